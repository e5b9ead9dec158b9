#pragma once

#include <QString>

class DeliveryNoteEditor;

// The storno and the deletion of a stored delivery note from the list: the right, the question,
// the claim of a user modifying it, the cooperative table locks, the withdrawal in one
// transaction (DocumentWithdrawal), the print question of the cancelling copy.
class DeliveryWithdrawal
{
public:
    explicit DeliveryWithdrawal(DeliveryNoteEditor &editor);

    // The list's Storno button: false when refused or nothing was stored.
    bool BuStornoClick(int noteId, const QString &fullNumber);
    // Cancels the note (no right test, no question); false when nothing was stored.
    bool StornoDelivery(int noteId, const QString &fullNumber);
    // The list's Delete button: false when refused or nothing was stored.
    bool BuDeleteClick(int noteId, const QString &fullNumber);

private:
    bool claimed(int noteId);
    bool ask(const QString &key, const QString &fullNumber);
    void failed(const std::exception &e);

    DeliveryNoteEditor &m_editor;
};
