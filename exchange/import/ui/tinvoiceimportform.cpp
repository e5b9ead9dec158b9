// The invoice import window.

#include "exchange/import/ui/tinvoiceimportform.h"

#include "exchange/import/invoicefileimport.h"
#include "exchange/import/ui/twsassignform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows the staged invoices with the lines of the current one, and starts pairing, deleting and
// converting from there. A refresh runs one way: loadInvoices fills the upper grid, loadLines the
// lower one, and SetButtonsSensitivity then sets the buttons from the current rows. Grid row n
// stands for element n of m_invoices or m_lines, so a grid and its list must be refilled together
// and never sorted apart. While m_loading is set, the selection signals of the half-filled grids
// are ignored. A conversion that succeeds closes the window.
QTableWidget *grid(QWidget *parent, const QString &name, int columns)
{
    auto *table = namedWidget<QTableWidget>(parent, name);
    table->setColumnCount(columns);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The state cell: the bits as text while not checked, a warning while something is unpaired,
// done once an invoice was closed from it, a tick when it is ready.
QTableWidgetItem *stateItem(int bits, bool done)
{
    // The item has no owner until the caller hands it to a table with setItem.
    auto *item = new QTableWidgetItem();
    QStyle *style = QApplication::style();
    if (bits < 0)
        item->setText(QString::number(bits));
    else if (bits != 0)
        item->setIcon(style->standardIcon(QStyle::SP_MessageBoxWarning));
    else if (done)
        item->setIcon(style->standardIcon(QStyle::SP_DialogOkButton));
    else
        item->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    // The number is kept beside the icon, since an icon cannot be read back as bits.
    item->setData(Qt::UserRole, bits);
    return item;
}

} // namespace

TInvoiceImportForm::TInvoiceImportForm(InvoiceImportServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceImportForm"_s);
    build();
    const TConfig &config = m_services.config();
    // setChecked does not emit clicked, the signal that build has connected, so restoring the
    // settings neither stores them again nor reloads the list. The boxes must exist by now, hence
    // build comes first.
    ChbShowImported->setChecked(config.GetShowImportedOnInvoiceImport());
    ChbCopyToImported->setChecked(config.GetInvoiceImport_CopyToImported());
    ChbHoldTheFocus->setChecked(config.GetInvoiceImport_HoldTheFocus());
    ChbDiscountInPrice->setChecked(config.GetInvoiceImport_DiscountInPrice());
    ChbUpdateCustomer->setChecked(config.GetUpdateCustomerDataFromImport());
    ChbUpdateProduct->setChecked(config.GetUpdateProductDataFromImport());
    setTexts();
}

TInvoiceImportForm::~TInvoiceImportForm() = default;

// Creates the widgets, lays them out and connects them last. No texts are set here except the
// arrow of the menu button; setTexts supplies the rest.
void TInvoiceImportForm::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    BuImportSzla = namedWidget<QPushButton>(this, u"BuImportSzla"_s);
    BuDelSzamla = namedWidget<QPushButton>(this, u"BuDelSzamla"_s);
    BuDelMenu = namedWidget<QPushButton>(this, u"BuDelMenu"_s);
    BuDelMenu->setText(u"▾"_s);
    top->addWidget(BuImportSzla);
    top->addStretch();
    top->addWidget(BuDelSzamla);
    top->addWidget(BuDelMenu);
    layout->addLayout(top);

    auto *middle = new QGridLayout();
    DbgInvoice = grid(this, u"DbgInvoice"_s, 6);
    DbgInvoiceDetail = grid(this, u"DbgInvoiceDetail"_s, 3);
    middle->addWidget(DbgInvoice, 0, 0);
    auto *assign = new QVBoxLayout();
    BuAssignVevo = namedWidget<QPushButton>(this, u"BuAssignVevo"_s);
    BuAssignFizmod = namedWidget<QPushButton>(this, u"BuAssignFizmod"_s);
    BuAssignValuta = namedWidget<QPushButton>(this, u"BuAssignValuta"_s);
    for (QPushButton *button : {BuAssignVevo, BuAssignFizmod, BuAssignValuta})
        assign->addWidget(button);
    assign->addStretch();
    auto *create = namedWidget<QFrame>(this, u"PaCreate"_s);
    auto *createLayout = new QVBoxLayout(create);
    BuAjanlat = namedWidget<QPushButton>(create, u"BuAjanlat"_s);
    BuEloSzla = namedWidget<QPushButton>(create, u"BuEloSzla"_s);
    BuSzamla = namedWidget<QPushButton>(create, u"BuSzamla"_s);
    for (QPushButton *button : {BuAjanlat, BuEloSzla, BuSzamla})
        createLayout->addWidget(button);
    assign->addWidget(create);
    middle->addLayout(assign, 0, 1);
    middle->addWidget(DbgInvoiceDetail, 1, 0);
    BuAssignTermek = namedWidget<QPushButton>(this, u"BuAssignTermek"_s);
    auto *lineButtons = new QVBoxLayout();
    lineButtons->addWidget(BuAssignTermek);
    lineButtons->addStretch();
    middle->addLayout(lineButtons, 1, 1);
    // The stretch of 1 gives spare height to the two grids, while the button and option rows keep
    // their size.
    layout->addLayout(middle, 1);

    // The group box has no member of its own; setTexts finds it by this object name, so the two
    // must agree.
    auto *maintenance = namedWidget<QGroupBox>(this, u"GbKarbAssign"_s);
    auto *maintenanceLayout = new QHBoxLayout(maintenance);
    BuKarbVevo = namedWidget<QPushButton>(maintenance, u"BuKarbVevo"_s);
    BuKarbFizmod = namedWidget<QPushButton>(maintenance, u"BuKarbFizmod"_s);
    BuKarbValuta = namedWidget<QPushButton>(maintenance, u"BuKarbValuta"_s);
    BuKarbTermek = namedWidget<QPushButton>(maintenance, u"BuKarbTermek"_s);
    for (QPushButton *button : {BuKarbVevo, BuKarbFizmod, BuKarbValuta, BuKarbTermek})
        maintenanceLayout->addWidget(button);
    layout->addWidget(maintenance);

    auto *options = new QGridLayout();
    ChbShowImported = namedWidget<QCheckBox>(this, u"ChbShowImported"_s);
    ChbCopyToImported = namedWidget<QCheckBox>(this, u"ChbCopyToImported"_s);
    ChbHoldTheFocus = namedWidget<QCheckBox>(this, u"ChbHoldTheFocus"_s);
    ChbDiscountInPrice = namedWidget<QCheckBox>(this, u"ChbDiscountInPrice"_s);
    ChbUpdateCustomer = namedWidget<QCheckBox>(this, u"ChbUpdateCustomer"_s);
    ChbUpdateProduct = namedWidget<QCheckBox>(this, u"ChbUpdateProduct"_s);
    options->addWidget(ChbShowImported, 0, 0);
    options->addWidget(ChbCopyToImported, 1, 0);
    options->addWidget(ChbHoldTheFocus, 2, 0);
    options->addWidget(ChbDiscountInPrice, 0, 1);
    options->addWidget(ChbUpdateCustomer, 1, 1);
    options->addWidget(ChbUpdateProduct, 2, 1);
    layout->addLayout(options);
    auto *bottom = new QHBoxLayout();
    BuCloseForm = namedWidget<QPushButton>(this, u"BuCloseForm"_s);
    bottom->addStretch();
    bottom->addWidget(BuCloseForm);
    layout->addLayout(bottom);
    resize(820, 620);

    // The menu stays empty here. Its entries are made in setTexts, because they consist of
    // translated captions.
    PmDelete = new QMenu(this);
    PmDelete->setObjectName(u"PmDelete"_s);

    // One place wires the buttons, so each click handler runs inside runGuarded. The work is moved
    // into the connection and lives as long as that does.
    const auto on = [this](QPushButton *button, std::function<void()> work) {
        connect(button, &QPushButton::clicked, this,
                [this, work = std::move(work)] { runGuarded(this, work); });
    };
    on(BuImportSzla, [this] { BuImportSzlaClick(); });
    on(BuDelSzamla,
       [this] { removeInvoices(ImportData::Removal::Invoice, u"DeleteConfirmation"_s); });
    // Unlike the delete button, this one is not switched off by SetButtonsSensitivity, so the
    // empty list is caught here.
    on(BuDelMenu, [this] {
        if (!m_invoices.isEmpty())
            PmDelete->popup(QCursor::pos());
    });
    on(BuAssignVevo, [this] { assignClick(PairingKind::Customer); });
    on(BuAssignFizmod, [this] { assignClick(PairingKind::PayMode); });
    on(BuAssignValuta, [this] { assignClick(PairingKind::Currency); });
    on(BuAssignTermek, [this] { assignClick(PairingKind::Product); });
    on(BuKarbVevo, [this] { maintainClick(PairingKind::Customer); });
    on(BuKarbFizmod, [this] { maintainClick(PairingKind::PayMode); });
    on(BuKarbValuta, [this] { maintainClick(PairingKind::Currency); });
    on(BuKarbTermek, [this] { maintainClick(PairingKind::Product); });
    // The service is read at the time of the click. One that was not supplied arrives as an empty
    // function, which convertClick ignores.
    on(BuSzamla, [this] { convertClick(m_services.toInvoice); });
    on(BuEloSzla, [this] { convertClick(m_services.toDeposit); });
    on(BuAjanlat, [this] { convertClick(m_services.toQuotation); });
    // Closing this way gives the rejected result, while convertClick ends with accept, so the two
    // endings can be told apart.
    on(BuCloseForm, [this] { reject(); });

    // Listens to clicked instead of toggled: only a tick by the user is stored, not a setChecked
    // from code.
    const auto setting = [this](QCheckBox *box, std::function<void(TConfig &, bool)> store) {
        connect(box, &QCheckBox::clicked, this, [this, store = std::move(store)](bool ticked) {
            runGuarded(this, [&] { store(m_services.config(), ticked); });
        });
    };
    // This option decides which invoices are listed, so the list is read again at once; the other
    // options only need storing.
    setting(ChbShowImported, [this](TConfig &c, bool on) {
        c.SetShowImportedOnInvoiceImport(on);
        loadInvoices();
    });
    setting(ChbCopyToImported, [](TConfig &c, bool on) { c.SetInvoiceImport_CopyToImported(on); });
    setting(ChbHoldTheFocus, [](TConfig &c, bool on) { c.SetInvoiceImport_HoldTheFocus(on); });
    setting(ChbDiscountInPrice,
            [](TConfig &c, bool on) { c.SetInvoiceImport_DiscountInPrice(on); });
    setting(ChbUpdateCustomer, [](TConfig &c, bool on) { c.SetUpdateCustomerDataFromImport(on); });
    setting(ChbUpdateProduct, [](TConfig &c, bool on) { c.SetUpdateProductDataFromImport(on); });

    // Refilling the grid moves the current cell as well. Without the m_loading test, loadLines
    // would run in the middle of loadInvoices, with rows and list out of step.
    connect(DbgInvoice, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { loadLines(); });
    });
    // Another line changes nothing but the product button, so the buttons are set again without
    // reading any data.
    connect(DbgInvoiceDetail, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { SetButtonsSensitivity(); });
    });
}

void TInvoiceImportForm::setTexts()
{
    const TKorvProvider &texts = *Provider();
    const auto t = [&texts](const char16_t *key) {
        return texts.GetValue(QString::fromUtf16(key));
    };
    setWindowTitle(t(u"SzamlaImportCaption"));
    BuImportSzla->setText(t(u"ImportSzlaCaption"));
    BuDelSzamla->setText(t(u"DelSzamlaCaption"));
    DbgInvoice->setHorizontalHeaderLabels({QString(), t(u"InvoiceShortCaption"),
                                           t(u"TeljkeltCaption"), t(u"VevoCaption"),
                                           t(u"ValutaCaption"), t(u"FizmodShortCaption")});
    DbgInvoiceDetail->setHorizontalHeaderLabels(
        {QString(), t(u"CikkCaption"), t(u"MennyisegCaption")});
    // Push buttons and check boxes share one table through their common base QAbstractButton. The
    // assign and the maintenance button of a kind use the same key.
    const std::pair<QAbstractButton *, const char16_t *> captions[] = {
        {BuAssignVevo, u"VevoCaption"},
        {BuAssignFizmod, u"FizmodShortCaption"},
        {BuAssignValuta, u"ValutaCaption"},
        {BuAssignTermek, u"TermekShortCaption"},
        {BuKarbVevo, u"VevoCaption"},
        {BuKarbFizmod, u"FizmodShortCaption"},
        {BuKarbValuta, u"ValutaCaption"},
        {BuKarbTermek, u"TermekShortCaption"},
        {BuAjanlat, u"AjanlatShortCaption"},
        {BuEloSzla, u"ImportDepositShortCaption"},
        {BuSzamla, u"SzamlaShortCaption"},
        {ChbShowImported, u"ShowImportedInvoiceCaption"},
        {ChbCopyToImported, u"ImportCopyToImportedCaption"},
        {ChbHoldTheFocus, u"ImportHoldTheFocusCaption"},
        {ChbDiscountInPrice, u"ImportDiscountInPriceCaption"},
        {ChbUpdateCustomer, u"UpdateCustomerDataByImportCaption"},
        {ChbUpdateProduct, u"UpdateProductDataByImportCaption"},
    };
    for (const auto &[button, key] : captions)
        button->setText(t(key));
    findChild<QGroupBox *>(u"GbKarbAssign"_s)->setTitle(t(u"KarbAssignCaption"));
    BuCloseForm->setText(t(u"CloseCaption"));
    // Old entries go first, so a second call, for instance after a change of language, does not
    // double the menu.
    PmDelete->clear();
    const struct
    {
        const char16_t *key;
        ImportData::Removal removal;
    } removals[] = {{u"DelSzamlaCaption", ImportData::Removal::Invoice},
                    {u"ImportRemoveUnpairedCaption", ImportData::Removal::Unpaired},
                    {u"ImportRemovePairedCaption", ImportData::Removal::PairedNotDone},
                    {u"ImportRemoveDoneCaption", ImportData::Removal::Done},
                    {u"ImportRemoveAllCaption", ImportData::Removal::All}};
    for (const auto &item : removals) {
        const QString key = QString::fromUtf16(item.key);
        // Copied into a local of its own because the action outlives this function; the lambdas
        // take it by value.
        const ImportData::Removal removal = item.removal;
        QAction *action = PmDelete->addAction(texts.GetValue(key));
        // The object name comes from the key and not from the translated text, so it is the same
        // in every language: ImportRemoveAllCaption gives MiImportRemoveAllCaption.
        action->setObjectName(u"Mi"_s + key);
        connect(action, &QAction::triggered, this, [this, removal] {
            runGuarded(this, [this, removal] {
                // Removing the single invoice asks the same question as the delete button; the
                // four removals by state or of everything share the other one.
                removeInvoices(removal, removal == ImportData::Removal::Invoice
                                            ? u"DeleteConfirmation"_s
                                            : u"ImportRemoveConfirmation"_s);
            });
        });
    }
}

// The constructor leaves the grids empty; the first load of the list happens here.
void TInvoiceImportForm::InitInvoiceImport()
{
    loadInvoices();
}

qint64 TInvoiceImportForm::currentInvoiceId() const
{
    // With no current row the result is 0, so 0 serves as "none" and SetButtonsSensitivity offers
    // no conversion for that id.
    const StagedInvoice *invoice = currentInvoice();
    return invoice ? invoice->invoiceId : 0;
}

// Points into m_invoices, so the result is valid only until the next loadInvoices. The range test
// covers row -1, which Qt gives when nothing is current, and a grid that still has rows its list
// has lost.
const StagedInvoice *TInvoiceImportForm::currentInvoice() const
{
    const int row = DbgInvoice->currentRow();
    return row >= 0 && row < m_invoices.size() ? &m_invoices.at(row) : nullptr;
}

// Points into m_lines and is lost with the next loadLines, which a change of the current invoice
// is enough to cause.
const StagedLine *TInvoiceImportForm::currentLine() const
{
    const int row = DbgInvoiceDetail->currentRow();
    return row >= 0 && row < m_lines.size() ? &m_lines.at(row) : nullptr;
}

void TInvoiceImportForm::selectInvoice(qint64 invoiceId)
{
    // An id that is not listed leaves the selection where it is; loadInvoices counts on that.
    for (int row = 0; row < m_invoices.size(); ++row) {
        if (m_invoices.at(row).invoiceId == invoiceId) {
            DbgInvoice->setCurrentCell(row, 1);
            return;
        }
    }
}

void TInvoiceImportForm::loadInvoices()
{
    // The list returns to the invoice that was current, when it is still listed.
    const qint64 current = currentInvoiceId();
    {
        // Held until the last cell is set, because changing the row count and the cells can move
        // the current cell and set off the handlers.
        m_loading = true;
        m_invoices = m_services.data.invoices(ChbShowImported->isChecked());
        // Going through 0 rows discards the old items and the old current cell, so no cell of a
        // former invoice can remain.
        DbgInvoice->setRowCount(0);
        DbgInvoice->setRowCount(int(m_invoices.size()));
        for (int row = 0; row < m_invoices.size(); ++row) {
            const StagedInvoice &invoice = m_invoices.at(row);
            DbgInvoice->setItem(row, 0, stateItem(invoice.checkBits, invoice.imported));
            auto *id = new QTableWidgetItem(QString::number(invoice.invoiceId));
            // An invoice marked for a quotation is shown in italics, with the quotation caption as
            // its tooltip.
            if (invoice.toQuotation) {
                QFont font = id->font();
                font.setItalic(true);
                id->setFont(font);
                id->setToolTip(Provider()->GetValue(u"AjanlatShortCaption"_s));
            }
            DbgInvoice->setItem(row, 1, id);
            DbgInvoice->setItem(
                row, 2, new QTableWidgetItem(invoice.performDate.toString(u"yyyy.MM.dd"_s)));
            DbgInvoice->setItem(row, 3, new QTableWidgetItem(invoice.customerName));
            DbgInvoice->setItem(row, 4, new QTableWidgetItem(invoice.currencyName));
            DbgInvoice->setItem(row, 5, new QTableWidgetItem(invoice.payModeName));
        }
        m_loading = false;
    }
    if (!m_invoices.isEmpty()) {
        // The first row is the fallback, then the former invoice is looked for. If 7 was removed
        // from 5, 7, 9, the selection rests on 5; if 7 is still there, it moves back to 7.
        DbgInvoice->setCurrentCell(0, 1);
        selectInvoice(current);
    }
    // With an empty list no cell becomes current and no signal comes, so without this call the
    // lines of the last invoice would stay on screen.
    loadLines();
}

void TInvoiceImportForm::loadLines()
{
    m_loading = true;
    // No current invoice gives an empty list, which clears the lower grid by the same path.
    m_lines = currentInvoice() ? m_services.data.lines(currentInvoiceId()) : QList<StagedLine>();
    DbgInvoiceDetail->setRowCount(0);
    DbgInvoiceDetail->setRowCount(int(m_lines.size()));
    for (int row = 0; row < m_lines.size(); ++row) {
        const StagedLine &line = m_lines.at(row);
        // A negative value means not checked and is passed on whole. Otherwise only the product
        // bit counts: a line lacking nothing but its currency pairing masks to 0 and gets the
        // tick, since that gap is shown on the invoice row.
        const int bits = line.checkBits < 0 ? line.checkBits
                                            : (line.checkBits & pairingBit(PairingKind::Product));
        DbgInvoiceDetail->setItem(row, 0, stateItem(bits, false));
        DbgInvoiceDetail->setItem(row, 1, new QTableWidgetItem(line.articleName));
        auto *quantity = new QTableWidgetItem(QString::number(line.quantity));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DbgInvoiceDetail->setItem(row, 2, quantity);
    }
    m_loading = false;
    // m_loading is already off, so this fires the handler that sets the buttons. Column 1 is
    // chosen because column 0 holds only the state.
    if (!m_lines.isEmpty())
        DbgInvoiceDetail->setCurrentCell(0, 1);
    // Needed for an invoice without lines, where no cell changes and the product button would keep
    // its last state.
    SetButtonsSensitivity();
}

void TInvoiceImportForm::SetButtonsSensitivity()
{
    const StagedInvoice *invoice = currentInvoice();
    const StagedLine *line = currentLine();
    // Besides the invoice being ready, each conversion button below needs its service to be
    // supplied; a missing one leaves its button off for good.
    const bool ready = invoice && invoice->ready() && invoice->invoiceId != 0;
    BuSzamla->setEnabled(ready && bool(m_services.toInvoice));
    BuEloSzla->setEnabled(ready && bool(m_services.toDeposit));
    BuAjanlat->setEnabled(ready && bool(m_services.toQuotation));
    // No invoice is treated like an unchecked one, so hasBit refuses every kind.
    const int bits = invoice ? invoice->checkBits : -1;
    // The test for above 0 is essential: -1 has all its bits set, so the mask alone would find
    // every pairing missing and switch on all the buttons.
    const auto hasBit = [bits](PairingKind kind) { return bits > 0 && (bits & pairingBit(kind)); };
    BuAssignVevo->setEnabled(hasBit(PairingKind::Customer));
    BuAssignFizmod->setEnabled(hasBit(PairingKind::PayMode));
    BuAssignValuta->setEnabled(hasBit(PairingKind::Currency));
    // Judged by the current line and not by the invoice. If only the second line lacks a product,
    // the button stays off until that line is selected.
    BuAssignTermek->setEnabled(line && line->checkBits > 0 &&
                               (line->checkBits & pairingBit(PairingKind::Product)));
    // Maintenance and deletion depend only on the list having rows, whatever the state of the
    // current invoice.
    const bool any = !m_invoices.isEmpty();
    for (QPushButton *button : {BuKarbVevo, BuKarbFizmod, BuKarbValuta, BuKarbTermek})
        button->setEnabled(any);
    BuDelSzamla->setEnabled(any);
}

void TInvoiceImportForm::BuImportSzlaClick()
{
    // A supplied chooseFile takes the place of the file dialog. Either way an empty path means
    // that the user chose nothing.
    const QString path =
        m_services.chooseFile
            ? m_services.chooseFile()
            : QFileDialog::getOpenFileName(this, BuImportSzla->text(), m_services.programFolder,
                                           u"xml, csv files (*.xml *.csv)"_s);
    if (!path.isEmpty())
        InvoiceImport(path);
}

// Returns true once the file was staged or held nothing new, and false for a foreign suffix or a
// refused file.
bool TInvoiceImportForm::InvoiceImport(const QString &path)
{
    const TKorvProvider &texts = *Provider();
    // Only the part after the last dot counts, in any case of letters: invoice.2.Xml gives XML.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != u"XML"_s && suffix != u"CSV"_s)
        return false; // not an invoice file: nothing read, nothing said
    // The warning is for information only; the import goes on after it.
    if (suffix == u"CSV"_s)
        m_services.dialogs.Information(texts.GetValue(u"ImportCsvWarning"_s), false, itWarning);
    InvoiceFileImport files(m_services.data, m_services.programFolder);
    const InvoiceFileImport::Outcome outcome =
        files.importFile(path, ChbCopyToImported->isChecked());
    // The list is read before the outcome is told, so it is already up to date behind the message.
    // It also happens after a refusal, where it changes nothing in the file's outcome.
    loadInvoices();
    if (outcome.kind == InvoiceFileImport::Outcome::Kind::Refused) {
        QString text = texts.GetValue(u"ErrorInInvoiceImport1"_s) + u' ' +
                       texts.GetValue(u"ErrorInInvoiceImport2"_s);
        if (outcome.errorLine > 0)
            text += u'\n' + texts.GetValue(u"ImportErrorLineInformation"_s)
                                .replace(u"%d"_s, QString::number(outcome.errorLine));
        m_services.dialogs.Information(text, false, itInformation);
        return false;
    }
    // A file with nothing new may name no invoice, and then the selection that loadInvoices
    // restored stays.
    if (!outcome.invoices.isEmpty())
        selectInvoice(outcome.invoices.first());
    return true;
}

void TInvoiceImportForm::removeInvoices(ImportData::Removal removal, const QString &questionKey)
{
    // The button and the menu entries both end up here, so the empty list is turned away before
    // any question is asked.
    if (m_invoices.isEmpty())
        return;
    ConfirmationRequest question;
    question.text = Provider()->GetValue(questionKey);
    // Any answer other than crYes leaves the staged rows alone.
    if (m_services.dialogs.Confirmation(question) != crYes)
        return;
    // The current invoice's id goes along with every kind of removal, and is taken before
    // loadInvoices replaces the list.
    m_services.data.remove(removal, currentInvoiceId());
    loadInvoices();
}

TWsAssignForm &TInvoiceImportForm::assignForm()
{
    // Made at the first use and kept for later ones. This window is its parent and deletes it.
    if (!m_assign)
        m_assign = new TWsAssignForm(m_services.data, m_services.dialogs, m_services.config,
                                     m_services.productView, this);
    return *m_assign;
}

void TInvoiceImportForm::assignClick(PairingKind kind)
{
    const StagedInvoice *invoice = currentInvoice();
    if (!invoice)
        return;
    // The key is the sender's own, not a local id. Key and name are copied out of the staged row
    // according to the kind; only a product takes them from the current line, the others from the
    // invoice.
    qint64 key = 0;
    QString name;
    switch (kind) {
    case PairingKind::Customer:
        key = invoice->customerId;
        name = invoice->customerName;
        break;
    case PairingKind::PayMode:
        key = invoice->payModeId;
        name = invoice->payModeName;
        break;
    case PairingKind::Currency:
        key = invoice->currencyId;
        name = invoice->currencyName;
        break;
    case PairingKind::Product: {
        // Prices follow the currency: it is paired first.
        if (invoice->checkBits > 0 && (invoice->checkBits & pairingBit(PairingKind::Currency))) {
            m_services.dialogs.Information(Provider()->GetValue(u"ValutaAssignInformation"_s),
                                           false, itWarning);
            return;
        }
        const StagedLine *line = currentLine();
        if (!line)
            return;
        key = line->articleId;
        name = line->articleName;
        break;
    }
    }
    // True means that the staged state may have changed, so the check bits are read again. The
    // reload replaces m_invoices and m_lines, so invoice and line must not be used after it.
    if (assignForm().InitAssign(false, kind, key, name, invoice->invoiceId))
        loadInvoices();
}

void TInvoiceImportForm::maintainClick(PairingKind kind)
{
    const StagedInvoice *invoice = currentInvoice();
    const StagedLine *line = currentLine();
    QString name;
    if (invoice) {
        // The name comes from the current row, and for a product from the current line. Without
        // such a row it stays empty, and the form opens all the same.
        name = kind == PairingKind::Customer   ? invoice->customerName
               : kind == PairingKind::PayMode  ? invoice->payModeName
               : kind == PairingKind::Currency ? invoice->currencyName
                                               : (line ? line->articleName : QString());
    }
    // Maintenance is not tied to one staged key: -1 is passed in its place and no invoice id is
    // given.
    if (assignForm().InitAssign(true, kind, -1, name))
        loadInvoices();
}

void TInvoiceImportForm::convertClick(const std::function<bool(qint64)> &conversion)
{
    const StagedInvoice *invoice = currentInvoice();
    // The buttons are normally off in these cases, but the test is repeated here because calling
    // an empty std::function throws.
    if (!conversion || !invoice || !invoice->ready())
        return;
    // A conversion that returns false leaves the window open with its selection, so the user can
    // go on from the same invoice.
    if (conversion(invoice->invoiceId))
        accept();
}

#include "moc_tinvoiceimportform.cpp"
