#pragma once

#include "documents/editor/draftdocumenteditor.h"

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class DraftLineEntry;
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

// The barcode box (EdBarcodeInput): Enter adds one piece of the product with that barcode to
// the lines and runs linesChanged; an unknown barcode gets the warning through unknown. The box
// is emptied either way.
QLineEdit *barcodeBox(QWidget *parent, DraftLineEntry &lines, std::function<void()> linesChanged,
                      std::function<void()> unknown);

} // namespace DraftPageWidgets
