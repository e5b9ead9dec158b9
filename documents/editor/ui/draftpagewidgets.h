#pragma once

#include "documents/editor/draftdocumenteditor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class DraftLineEntry;
class FieldBinder;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TKorvProvider;
class QVBoxLayout;
class QWidget;

// Widgets the document pages' editor tabs share.
namespace DraftPageWidgets {

// Binds the edit to a field of the draft header; a tax number (not the community one) through
// its mask, so that it shows its dashes when the settings give it one.
void bindHeaderField(FieldBinder &binder, QLineEdit *edit, const QString &field);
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

// The editor tab's head row and the edit area below it, alike on every document page: the new,
// cancel and close buttons ("BuNew<kind>", "BuCancel<kind>", "BuClose<kind>"), the widgets that
// between makes, the number (numberName), the book button ("BuChange<kind>Book") with its menu
// ("Pm<kind>Books", see bookMenu), the widgets that after makes, and the edit area
// ("Pa<kind>Editor") taking the rest of the sheet. Each widget is made in the row's order.
struct EditorHead
{
    QVBoxLayout *layout = nullptr;
    QHBoxLayout *buttons = nullptr;
    QPushButton *newButton = nullptr, *cancel = nullptr, *close = nullptr, *book = nullptr;
    QLabel *number = nullptr;
    QWidget *editArea = nullptr;
};
EditorHead editorHead(QWidget *sheet, const QString &kind, const QString &numberName,
                      std::function<QList<DraftDocumentEditor::BookChoice>()> choices,
                      std::function<void(int bookId)> choose,
                      const std::function<QList<QWidget *>()> &between = {},
                      const std::function<QList<QWidget *>()> &after = {});

// The book button's menu (named menuName): filled with the books when it opens, a click
// choosing one.
void bookMenu(QPushButton *button, const QString &menuName,
              std::function<QList<DraftDocumentEditor::BookChoice>()> choices,
              std::function<void(int bookId)> choose);

// A caption and its field side by side in a widget of their own, made in parent: kept together
// in a row that wraps.
QWidget *withCaption(QWidget *parent, QWidget *caption, QWidget *field);

// The totals row under the lines, added to layout: the net, VAT and gross labels (made in sheet,
// named as names gives them in that order), each after its caption made by caption(key), kept
// to the right.
struct Totals
{
    QLabel *net = nullptr, *vat = nullptr, *gross = nullptr;
};
Totals totalsRow(QVBoxLayout *layout, QWidget *sheet, const QStringList &names,
                 const std::function<QLabel *(const QString &)> &caption);

// The barcode box (EdBarcodeInput): Enter adds one piece of the product with that barcode to
// the lines and runs linesChanged; an unknown barcode gets the warning through unknown. The box
// is emptied either way.
QLineEdit *barcodeBox(QWidget *parent, DraftLineEntry &lines, std::function<void()> linesChanged,
                      std::function<void()> unknown);

// The last steps of a document page's set-up: the list is built again (refreshList) whenever
// the list sheet comes to the front of pages, and the page's texts follow the language of texts
// (translate, run once now).
void finishPage(QWidget *page, TKorvProvider &texts, QTabWidget *pages, QWidget *listSheet,
                std::function<void()> refreshList, std::function<void()> translate);

} // namespace DraftPageWidgets
