#pragma once

#include "documents/editor/draftdocumenteditor.h"

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class FieldBinder;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Widgets the document pages' editor tabs share.
namespace DraftPageWidgets {

// A line edit bound to a field of the draft header; leaving it stores the header, so a typed
// value survives the program.
QLineEdit *boundEdit(QWidget *parent, FieldBinder &binder, DataSet &header, const QString &name,
                     const QString &field);

// The customer's and the issuer's blocks (name, zip, city, address, tax number), each a form of
// captioned edits made by edit(control name, field) and caption(key).
struct PartyBlocks
{
    QWidget *customer = nullptr;
    QWidget *supplier = nullptr;
    QLineEdit *customerName = nullptr;
    QLineEdit *customerZip = nullptr;
};
PartyBlocks partyBlocks(QWidget *parent,
                        const std::function<QLineEdit *(const QString &, const QString &)> &edit,
                        const std::function<QLabel *(const QString &)> &caption);

// The book button's menu (named menuName): filled with the books when it opens, a click
// choosing one.
void bookMenu(QPushButton *button, const QString &menuName,
              std::function<QList<DraftDocumentEditor::BookChoice>()> choices,
              std::function<void(int bookId)> choose);

} // namespace DraftPageWidgets
