/*
 * Builds and wires the pieces that document pages have in common, from the head row down to the
 * hook-up of list and language. The functions keep no state of their own: the page passes in
 * callbacks, which are copied or moved into the signal connections, and gets back the widgets it
 * needs to reach later. The header data set and the line entry are captured by reference, so they
 * have to outlive the edits that use them. Work done in the slots runs inside runGuarded.
 */
#include "draftpagewidgets.h"

#include "documents/editor/draftlineentry.h"

#include "masterdata/customers/ui/fieldbinder.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/accentroom.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace DraftPageWidgets {

// The second test is needed because KOZADOSZAM itself ends in ADOSZAM: VEVOADOSZAM gets the mask,
// while a field containing KOZADOSZAM is bound plainly.
void bindHeaderField(FieldBinder &binder, QLineEdit *edit, const QString &field)
{
    // A tax number with its mask (the dashes) when the settings give it one.
    if (field.endsWith(u"ADOSZAM"_s, Qt::CaseInsensitive) &&
        !field.contains(u"KOZADOSZAM"_s, Qt::CaseInsensitive))
        binder.bindMasked(edit, field);
    else
        binder.bind(edit, field);
}

QLineEdit *boundEdit(QWidget *parent, FieldBinder &binder, DataSet &header, const QString &name,
                     const QString &field)
{
    auto *edit = namedWidget<QLineEdit>(parent, name);
    // Bound before the connection below: Qt calls slots in the order they were connected, so
    // whatever the binder hangs on editingFinished runs ahead of the post.
    bindHeaderField(binder, edit, field);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, &header] {
        runGuarded(edit, [&header] {
            // editingFinished also comes when the user merely passes through the edit; in Browse
            // state there is nothing to store, so the post is skipped.
            if (header.isActive() && header.state() != DataSetState::Browse)
                header.post();
        });
    });
    return edit;
}

PartyBlocks partyBlocks(QWidget *parent,
                        const std::function<QLineEdit *(const QString &, const QString &)> &edit,
                        const std::function<QLabel *(const QString &)> &caption)
{
    PartyBlocks blocks;
    const auto block = [&](const QString &blockName, const QString &titleKey,
                           const QString &prefix, const QString &fieldPrefix) {
        auto *widget = namedWidget<QWidget>(parent, blockName);
        auto *form = new QFormLayout(widget);
        form->addRow(caption(titleKey));
        QList<QLineEdit *> edits;
        for (const auto &[key, control, field] :
             {std::tuple{u"NameCaption"_s, u"Nev"_s, u"NEV"_s},
              std::tuple{u"ZipCaption"_s, u"Irsz"_s, u"IRSZ"_s},
              std::tuple{u"CityCaption"_s, u"Varos"_s, u"VAROS"_s},
              std::tuple{u"AddressCaption"_s, u"Cim"_s, u"CIM"_s},
              std::tuple{u"TaxNumberCaption"_s, u"Adoszam"_s, u"ADOSZAM"_s}}) {
            // Control and field names are put together from the two prefixes: the customer's
            // second row makes DBEVevoIrsz for VEVOIRSZ, the supplier's makes DBESzallitoIrsz for
            // SZALLITOIRSZ.
            edits.append(edit(u"DBE"_s + prefix + control, fieldPrefix + field));
            form->addRow(caption(key), edits.last());
        }
        return std::pair{widget, edits};
    };
    const auto [customer, customerEdits] = block(u"PaCustomer"_s, u"VevoCaption"_s, u"Vevo"_s,
                                                 u"VEVO"_s);
    const auto [supplier, supplierEdits] =
        block(u"PaSupplier"_s, u"SzallitoCaption"_s, u"Szallito"_s, u"SZALLITO"_s);
    blocks.customer = customer;
    blocks.supplier = supplier;
    // The indexes follow the order of the table above, name first and postal code second;
    // reordering its rows means changing these too.
    blocks.customerName = customerEdits[0];
    blocks.customerZip = customerEdits[1];
    return blocks;
}

EditorHead editorHead(QWidget *sheet, const QString &kind, const QString &numberName,
                      std::function<QList<DraftDocumentEditor::BookChoice>()> choices,
                      std::function<void(int bookId)> choose,
                      const std::function<QList<QWidget *>()> &between,
                      const std::function<QList<QWidget *>()> &after)
{
    EditorHead head;
    head.layout = new QVBoxLayout(sheet);
    head.buttons = new QHBoxLayout;
    head.newButton = namedWidget<QPushButton>(sheet, u"BuNew"_s + kind);
    head.cancel = namedWidget<QPushButton>(sheet, u"BuCancel"_s + kind);
    head.close = namedWidget<QPushButton>(sheet, u"BuClose"_s + kind);
    // The row is gathered in the order the widgets are made. Qt's default tab order follows
    // creation, so calling between and after at their places keeps Tab going from left to right.
    QList<QWidget *> row{head.newButton, head.cancel, head.close};
    if (between)
        row += between();
    head.number = namedWidget<QLabel>(sheet, numberName);
    head.book = namedWidget<QPushButton>(sheet, u"BuChange"_s + kind + u"Book"_s);
    bookMenu(head.book, u"Pm"_s + kind + u"Books"_s, std::move(choices), std::move(choose));
    row += {head.number, head.book};
    if (after)
        row += after();
    for (QWidget *w : row)
        head.buttons->addWidget(w);
    head.buttons->addStretch();
    head.layout->addLayout(head.buttons);
    head.editArea = namedWidget<QWidget>(sheet, u"Pa"_s + kind + u"Editor"_s);
    head.layout->addWidget(head.editArea, 1);
    return head;
}

void bookMenu(QPushButton *button, const QString &menuName,
              std::function<QList<DraftDocumentEditor::BookChoice>()> choices,
              std::function<void(int bookId)> choose)
{
    auto *menu = namedWidget<QMenu>(button, menuName);
    button->setMenu(menu);
    // Filled at each opening, so the captions and the check mark show the books as they are then,
    // not as they were at set-up.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, choices, choose] {
        runGuarded(menu, [&] {
            // clear() deletes the actions the menu owns, and their triggered connections go with
            // them, so repeated openings do not pile up handlers.
            menu->clear();
            for (const DraftDocumentEditor::BookChoice &choice : choices()) {
                QAction *item = menu->addAction(choice.caption);
                item->setCheckable(true);
                item->setChecked(choice.current);
                item->setData(choice.id);
                // The id is copied because choice is gone by the time the user clicks.
                QObject::connect(item, &QAction::triggered, menu, [menu, choose, id = choice.id] {
                    runGuarded(menu, [&] { choose(id); });
                });
            }
        });
    });
}

Totals totalsRow(QVBoxLayout *layout, QWidget *sheet, const QStringList &names,
                 const std::function<QLabel *(const QString &)> &caption)
{
    Totals totals;
    // value() gives an empty string for a missing index, so a short list of names leaves a label
    // unnamed instead of failing.
    totals.net = namedWidget<QLabel>(sheet, names.value(0));
    totals.vat = namedWidget<QLabel>(sheet, names.value(1));
    totals.gross = namedWidget<QLabel>(sheet, names.value(2));
    auto *row = new QHBoxLayout;
    row->addStretch();
    const QString keys[] = {u"NettoCaption"_s, u"AfaCaption"_s, u"BruttoCaption"_s};
    // Walks keys in step with the labels, so both must stay in the same order: the second pass
    // pairs AfaCaption with the VAT label.
    int at = 0;
    for (QLabel *l : {totals.net, totals.vat, totals.gross}) {
        // "Áfa": room above for the accent of its capital.
        QLabel *title = caption(keys[at++]);
        leaveRoomForAccents(title);
        leaveRoomForAccents(l);
        row->addWidget(title);
        row->addWidget(l);
    }
    layout->addLayout(row);
    return totals;
}

QWidget *withCaption(QWidget *parent, QWidget *caption, QWidget *field)
{
    auto *pair = new QWidget(parent);
    auto *row = new QHBoxLayout(pair);
    // Without margins the pair lines up with its neighbours in the row. Adding caption and field
    // to the layout makes them children of the new widget, so they move and go away with it.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption);
    row->addWidget(field);
    return pair;
}

QLineEdit *barcodeBox(QWidget *parent, DraftLineEntry &lines, std::function<void()> linesChanged,
                      std::function<void()> unknown)
{
    auto *box = namedWidget<QLineEdit>(parent, u"EdBarcodeInput"_s);
    QObject::connect(box, &QLineEdit::returnPressed, box, [box, &lines, linesChanged, unknown] {
        runGuarded(box, [&] {
            // linesChanged below runs even when the barcode was unknown and no line was added, and
            // it finds the box already empty.
            if (!lines.addItemByBarcode(box->text().trimmed(), 1) && unknown)
                unknown();
            box->clear();
            if (linesChanged)
                linesChanged();
        });
    });
    return box;
}

// refreshList and translate are called without a check, so both must be set. The list is not built
// here: a list sheet already in front gets its first refresh only when the user comes back to it.
void finishPage(QWidget *page, TKorvProvider &texts, QTabWidget *pages, QWidget *listSheet,
                std::function<void()> refreshList, std::function<void()> translate)
{
    QObject::connect(pages, &QTabWidget::currentChanged, page,
                     [page, pages, listSheet, refreshList = std::move(refreshList)] {
                         runGuarded(page, [&] {
                             if (pages->currentWidget() == listSheet)
                                 refreshList();
                         });
                     });
    // Unlike the connection above, this callback is not tied to the page, so whatever translate
    // captures must live as long as texts may call it. The argument is ignored, as the whole page
    // is translated again.
    texts.setOnNeedSet([translate](QObject *) { translate(); });
    translate();
}

} // namespace DraftPageWidgets
