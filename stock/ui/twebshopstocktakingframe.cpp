/*
 * Shows a webshop stock-taking on one tab and the closed ones, with printing, on the other. The
 * document object holds the state and the rules; the frame turns clicks into calls on it. After
 * each such call ShowDocument reads everything back, so the buttons, the lines and the closed list
 * follow the document and not the click. The product of a line travels in a hidden grid column,
 * from where the move commands read it.
 */
#include "stock/ui/twebshopstocktakingframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/columntitlewidth.h"
#include "foundation/ui/listcommandstate.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/ui/typednumberfield.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_document is built from the stored m_services and not from the parameter, which has already
// been moved from. m_services therefore has to be declared before m_document. The widgets must all
// exist before the calls at the end, which translate, colour and fill them.
TWebshopStockTakingFrame::TWebshopStockTakingFrame(WebshopStockTakingServices services,
                                                   QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
    , m_document(m_services.data, m_services.counters)
{
    setObjectName(u"WebshopInventoryFrame"_s);
    // Creates a command button and ties it to a member function. The member pointer is captured by
    // value, as the connection outlives this helper.
    const auto button = [this](QPushButton *&member, const QString &name,
                               void (TWebshopStockTakingFrame::*work)()) {
        member = namedWidget<QPushButton>(this, name);
        connect(member, &QPushButton::clicked, this,
                [this, work] { runGuarded(this, [this, work] { (this->*work)(); }); });
    };
    button(ui.BuNew, u"BuNewInventory"_s, &TWebshopStockTakingFrame::NewInventory);
    button(ui.BuCancel, u"BuCancelInventory"_s, &TWebshopStockTakingFrame::CancelInventory);
    button(ui.BuClose, u"BuCloseInventory"_s, &TWebshopStockTakingFrame::CloseInventory);
    ui.BuAdd = namedWidget<QPushButton>(this, u"BuAdd"_s);
    ui.BuRemove = namedWidget<QPushButton>(this, u"BuRemove"_s);
    ui.BuAddAll = namedWidget<QPushButton>(this, u"BuAddAll"_s);
    ui.BuRemoveAll = namedWidget<QPushButton>(this, u"BuRemoveAll"_s);
    ui.BuAdd->setText(u">"_s);
    ui.BuRemove->setText(u"<"_s);
    // The two flags are the direction and whether all lines move. BuRemoveAll carries false and
    // true, so its click ends in MoveAll(false). The flags are captured by value because the list
    // is gone after the loop.
    for (const auto &[b, toWebshop, all] :
         {std::tuple{ui.BuAdd, true, false}, std::tuple{ui.BuRemove, false, false},
          std::tuple{ui.BuAddAll, true, true}, std::tuple{ui.BuRemoveAll, false, true}})
        connect(b, &QPushButton::clicked, this, [this, toWebshop, all] {
            runGuarded(this, [this, toWebshop, all] {
                all ? MoveAll(toWebshop) : MoveCurrent(toWebshop);
            });
        });
    // Enter moves the typed amount to the webshop and steps to the next line, so a column of
    // quantities can be typed without the mouse. MoveCurrent rebuilds the grid but restores the
    // current row, so adding 1 is right: from row 3 the cursor goes to row 4. On the last row it
    // stays.
    ui.EdQuantity = namedWidget<QLineEdit>(this, u"EdQuantity"_s);
    connect(ui.EdQuantity, &QLineEdit::returnPressed, this, [this] {
        runGuarded(this, [this] {
            MoveCurrent(true);
            const int next = ui.DbgLines->currentRow() + 1;
            if (next < ui.DbgLines->rowCount())
                ui.DbgLines->setCurrentCell(next, 2);
        });
    });
    // Five columns, of which the last holds the product id: ProviderNeedSet hides it and
    // MoveCurrent reads it. Adding or moving a column means changing the indexes 2 and 4 used
    // elsewhere in this class.
    ui.DbgLines = namedWidget<QTableWidget>(this, u"DbgLines"_s);
    ui.DbgLines->setColumnCount(5);
    ui.DbgLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.DbgLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.DbgLines->horizontalHeader()->setStretchLastSection(false);
    ui.DbgLines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui.BuNew, ui.BuCancel, ui.BuClose, ui.EdQuantity,
                                          ui.BuRemove, ui.BuAdd, ui.BuAddAll, ui.BuRemoveAll})
        buttons->addWidget(w);
    ui.PcWebshopInventory = namedWidget<QTabWidget>(this, u"PcWebshopInventory"_s);
    auto *document = new QWidget;
    document->setObjectName(u"MTsNewWebshopInventory"_s);
    auto *documentLayout = new QVBoxLayout(document);
    documentLayout->addLayout(buttons);
    documentLayout->addWidget(ui.DbgLines, 1);
    auto *list = new QWidget;
    list->setObjectName(u"MTsWebshopInventoryList"_s);
    ui.DbgList = namedWidget<QTableWidget>(list, u"DbgWebshopInventoryList"_s);
    ui.DbgList->setColumnCount(3);
    ui.DbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.DbgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.DbgList->horizontalHeader()->setStretchLastSection(true);
    ui.BuPrintPreview = namedWidget<QPushButton>(list, u"BuPrintPreview"_s);
    ui.BuPrint = namedWidget<QPushButton>(list, u"BuPrint"_s);
    auto *printButtons = new QHBoxLayout;
    for (const auto &[b, preview] :
         {std::pair{ui.BuPrintPreview, true}, std::pair{ui.BuPrint, false}}) {
        // A closed stock-taking of the list prints: on while the list holds one.
        enableWhileListed(b, ui.DbgList->model(), bool(m_services.print));
        printButtons->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, preview] { runGuarded(this, [this, preview] { PrintDocument(preview); }); });
    }
    printButtons->addStretch(1);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(printButtons);
    listLayout->addWidget(ui.DbgList);
    // The tabs get their titles by index in ProviderNeedSet, so the document tab has to stay first
    // and the list second.
    ui.PcWebshopInventory->addTab(document, QString());
    ui.PcWebshopInventory->addTab(list, QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui.PcWebshopInventory);
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    paintByScheme();
    ShowDocument();
}

// The passed colour data is not used. The colours are taken from the registered scheme.
void TWebshopStockTakingFrame::SetColorByStyle(const TStyleColorData &)
{
    paintByScheme();
}

// Without a registered scheme of the ColorScheme type the widgets keep their present colours. Each
// palette is copied, changed and set back, so roles not named here stay as they were.
void TWebshopStockTakingFrame::paintByScheme()
{
    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    if (!scheme)
        return;
    for (QTableWidget *grid : {ui.DbgLines, ui.DbgList}) {
        QPalette shade = grid->palette();
        shade.setColor(QPalette::Base, toQColor(scheme->GridBackgroundColor()));
        shade.setColor(QPalette::AlternateBase, toQColor(scheme->GridInverseColor()));
        shade.setColor(QPalette::Text, toQColor(scheme->GridFontColor()));
        shade.setColor(QPalette::Highlight, toQColor(scheme->GridSelectedColor()));
        shade.setColor(QPalette::HighlightedText, toQColor(scheme->GridFontColor()));
        grid->setPalette(shade);
    }
    QPalette edit = ui.EdQuantity->palette();
    edit.setColor(QPalette::Base, toQColor(scheme->EditBoxColor()));
    ui.EdQuantity->setPalette(edit);
}

QString TWebshopStockTakingFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

// Puts the translated texts on the widgets. The column counts must already be set, because Qt
// applies header labels only to existing columns.
void TWebshopStockTakingFrame::ProviderNeedSet()
{
    ui.BuNew->setText(text(u"NewCaption"_s));
    ui.BuCancel->setText(text(u"ElvetCaption"_s));
    ui.BuClose->setText(text(u"LezarCaption"_s));
    ui.BuAddAll->setText(text(u"WebshopAddAllCaption"_s));
    ui.BuRemoveAll->setText(text(u"WebshopRemoveAllCaption"_s));
    ui.DbgLines->setHorizontalHeaderLabels({text(u"DenominationCaption"_s), text(u"StockCaption"_s),
                                            text(u"AddingCaption"_s),
                                            text(u"WebshopStockCaption"_s), QString()});
    // The product id is data for MoveCurrent, not for the user, which is why its title above is
    // empty.
    ui.DbgLines->setColumnHidden(4, true);
    ui.BuPrintPreview->setText(text(u"PrintPreviewShortCaption"_s));
    ui.BuPrint->setText(text(u"PrintShortCaption"_s));
    ui.PcWebshopInventory->setTabText(0, text(u"NewInventoryCaption"_s));
    ui.PcWebshopInventory->setTabText(1, text(u"LeltarListCaption"_s));
    ui.DbgList->setHorizontalHeaderLabels(
        {text(u"OtherSorszamCaption"_s), text(u"DateCaption"_s), text(u"NoteCaption"_s)});
    // The widths depend on the title texts, so this comes after the labels and is repeated for
    // each language.
    widenColumnsToTitles(ui.DbgList);
    widenColumnsToTitles(ui.DbgLines);
}

// Refills the second tab with the closed stock-takings in ascending number. An open one does not
// appear there until it is closed.
void TWebshopStockTakingFrame::CreateInventoryList()
{
    Cursor rows = m_services.data.DataBase.openCursor(
        u"SELECT INVNUMBER, INVDATE, NOTE FROM WSINVENTORY WHERE CLOSED=1 ORDER BY INVNUMBER"_s);
    ui.DbgList->setRowCount(0);
    while (rows.next()) {
        const int row = ui.DbgList->rowCount();
        ui.DbgList->insertRow(row);
        // The number is padded with zeros to six digits: 42 becomes 000042. PrintDocument reads
        // this cell back as a decimal number and gets 42 again, so the cell must hold nothing but
        // digits.
        ui.DbgList->setItem(
            row, 0, new QTableWidgetItem(QString::number(rows.toInt(0)).rightJustified(6, u'0')));
        ui.DbgList->setItem(
            row, 1,
            new QTableWidgetItem(rows.toDate(1).toString(DisplayFormat::screenDateFormat())));
        ui.DbgList->setItem(row, 2, new QTableWidgetItem(rows.toString(2)));
    }
    // As a list of rows always has a current one: the first.
    if (ui.DbgList->rowCount() > 0)
        ui.DbgList->setCurrentCell(0, 0);
}

// Prints the selected closed stock-taking or shows its preview. Nothing happens without a selected
// row or a print service.
void TWebshopStockTakingFrame::PrintDocument(bool preview)
{
    const int row = ui.DbgList->currentRow();
    if (row < 0 || !m_services.print)
        return;
    const WebshopStockTaking::Document document =
        m_document.closedDocument(ui.DbgList->item(row, 0)->text().toInt());
    // Number 0 stands for no document, in which case there is nothing to hand to the printer.
    if (document.number != 0)
        m_services.print(document, preview);
}

// Brings the whole frame in line with the document and is called after every command. With no open
// document only New is enabled among the document buttons, and the grid is empty.
void TWebshopStockTakingFrame::ShowDocument()
{
    const bool open = m_document.openDocument() != 0;
    // While a sending is pending the contents are frozen: moving and cancelling are off, but Close
    // stays on because it depends on the open document alone. New remains off, so there is one
    // open document at a time.
    const bool editable = open && !m_document.sendingPending();
    ui.BuNew->setEnabled(!open);
    ui.BuCancel->setEnabled(editable);
    ui.BuClose->setEnabled(open);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.BuAdd, ui.BuRemove, ui.BuAddAll,
                                                       ui.BuRemoveAll, ui.EdQuantity})
        w->setEnabled(editable);
    // The current row is read before the grid is rebuilt. With no current row, -1, the first one
    // is used.
    const int row = std::max(0, ui.DbgLines->currentRow());
    const QList<WebshopStockTaking::Line> lines =
        open ? m_document.lines() : QList<WebshopStockTaking::Line>();
    ui.DbgLines->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const WebshopStockTaking::Line &l = lines[i];
        // The order of the cells must match the header labels. Without a productName service the
        // name stays empty, but the id in the last cell still lets the line be moved.
        const QStringList cells{m_services.productName ? m_services.productName(l.productId)
                                                       : QString(),
                                QString::number(l.program), QString::number(l.added),
                                QString::number(l.webshop), QString::number(l.productId)};
        for (int c = 0; c < cells.size(); ++c)
            ui.DbgLines->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Returns to the same position, not to the same product. If row 7 was current and only 5 lines
    // are left, row 4 is selected.
    if (!lines.isEmpty())
        ui.DbgLines->setCurrentCell(std::min(row, int(lines.size()) - 1), 2);
    CreateInventoryList();
}

// Starts a document unless products are still unsent, in which case the user gets a warning and
// nothing changes. Without the unsentProducts service there is no such check.
void TWebshopStockTakingFrame::NewInventory()
{
    if (m_services.unsentProducts && m_services.unsentProducts()) {
        m_services.dialogs.Information(text(u"UnsentProductFunctionDisabledInformation"_s), false,
                                       itWarning);
        return;
    }
    m_document.newDocument();
    ShowDocument();
}

// Any answer other than yes leaves the document untouched.
void TWebshopStockTakingFrame::CancelInventory()
{
    if (m_services.dialogs.Confirmation(text(u"CancelLeltarConfirm"_s), false) != crYes)
        return;
    m_document.cancel();
    ShowDocument();
}

// Sends the moved quantities and closes the document. The check for unsent products comes before
// the question, so the user is not asked to confirm something that would then be refused.
void TWebshopStockTakingFrame::CloseInventory()
{
    if (m_services.unsentProducts && m_services.unsentProducts()) {
        m_services.dialogs.Information(text(u"UnsentProductFunctionDisabledInformation"_s), false,
                                       itWarning);
        return;
    }
    if (m_services.dialogs.Confirmation(text(u"CloseLeltarConfirm"_s), false) != crYes)
        return;
    // The document calls this back with the moved lines, which are reduced to pairs of product id
    // and added quantity. The result is an error code: 0 when the service reports success, 1 when
    // it fails or when no send service is set.
    const auto result = m_document.close([this](const QList<WebshopStockTaking::Moved> &moved) {
        QList<QPair<int, double>> quantities;
        for (const WebshopStockTaking::Moved &m : moved)
            quantities.append({m.productId, m.added});
        return m_services.send && m_services.send(quantities) ? 0 : 1;
    });
    // The closed service is told only after a real close. The display below is refreshed for every
    // result, so the buttons also match the document after a failed sending.
    if (result == WebshopStockTaking::CloseResult::Closed && m_services.closed)
        m_services.closed();
    ShowDocument();
}

// Moves the typed quantity of the current line, positive towards the webshop and negative back.
// With 3 in the box, the add button calls move with 3 and the remove button with -3.
void TWebshopStockTakingFrame::MoveCurrent(bool toWebshop)
{
    const int row = ui.DbgLines->currentRow();
    if (row < 0)
        return;
    const int product = ui.DbgLines->item(row, 4)->text().toInt();
    // Typed with the decimal comma or point; what is no number (or could be two) moves nothing,
    // is refused in words and stays to be corrected.
    const QString typed = ui.EdQuantity->text().trimmed();
    // An empty box also yields no number, so the test below looks at the text as well: empty goes
    // on with 0, while unreadable text ends the move.
    const std::optional<double> read = typedNumberOrRefuse(*ui.EdQuantity, true);
    if (!typed.isEmpty() && !read)
        return;
    const double quantity = read.value_or(0);
    // With an empty box one unit moves, in either direction.
    if (quantity == 0 && !toWebshop) {
        // The box is cleared only if the document accepted the move, so a rejected quantity stays
        // visible.
        if (m_document.move(product, -1))
            ui.EdQuantity->clear();
    } else if (m_document.move(product, toWebshop ? quantity : -quantity)) {
        ui.EdQuantity->clear();
    }
    ShowDocument();
}

// Moves all lines in the given direction. The quantity box is neither read nor cleared.
void TWebshopStockTakingFrame::MoveAll(bool toWebshop)
{
    m_document.moveAll(toWebshop);
    ShowDocument();
}

#include "moc_twebshopstocktakingframe.cpp"
