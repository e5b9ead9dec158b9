/*
 * Offers the invoice list or the invoiced products as a CSV file, and up to three further exports
 * in the layouts of other programs. A click handler asks for a file, stops if none is given,
 * refreshes the query through a callback where it uses one, and passes the query to the writer of
 * that format. The outcome comes back as an ExportResult, which report turns into a message and,
 * if asked, into closing the window. The window reaches settings, data, dialogs and the invoice
 * page only through m_services, in which several callbacks may be left empty.
 */
#include "exchange/listexport/ui/tinvoiceexportform.h"

#include "data/datamodule/tdataform.h"
#include "exchange/listexport/ab4export.h"
#include "exchange/listexport/hamarkaexport.h"
#include "exchange/listexport/invoicelistcsv.h"
#include "exchange/listexport/kontir2000records.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order matters: ProviderNeedSet and ArrangeSpecialExports use the widgets through their
// member pointers, which build sets. The texts are filled in once directly, and the same method is
// then given to the provider so that it can have them set again.
TInvoiceExportForm::TInvoiceExportForm(InvoiceExportServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceExportForm"_s);
    build();
    ProviderNeedSet();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ArrangeSpecialExports();
}

TInvoiceExportForm::~TInvoiceExportForm() = default;

QString TInvoiceExportForm::text(const QString &key, const QString &fallback) const
{
    return ExportFile::textOr(Provider(), key, fallback);
}

// Makes the widgets and connects them. Most captions are left to ProviderNeedSet; only the fixed
// names on the buttons of the special exports are set here.
void TInvoiceExportForm::build()
{
    setClientSize(460, 360);
    auto *layout = new QVBoxLayout(PaMain());
    LaInformation = namedWidget<QLabel>(PaMain(), u"LaInformation"_s);
    LaInformation->setWordWrap(true);
    layout->addWidget(LaInformation);

    auto *lists = new QHBoxLayout;
    RbInvoiceList = namedWidget<QRadioButton>(PaMain(), u"RbInvoiceList"_s);
    RbFullInvoiceList = namedWidget<QRadioButton>(PaMain(), u"RbFullInvoiceList"_s);
    RbInvoiceList->setChecked(true);
    lists->addWidget(RbInvoiceList);
    lists->addWidget(RbFullInvoiceList);
    layout->addLayout(lists);

    auto *csv = new QHBoxLayout;
    LaSeparator = namedWidget<QLabel>(PaMain(), u"LaSeparator"_s);
    CoBseparator = namedWidget<QComboBox>(PaMain(), u"CoBseparator"_s);
    CoBseparator->setEditable(true);
    CoBseparator->addItems({u";"_s, u","_s, u"/"_s, u":"_s});
    LaDelimiter = namedWidget<QLabel>(PaMain(), u"LaDelimiter"_s);
    CoBdelimiter = namedWidget<QComboBox>(PaMain(), u"CoBdelimiter"_s);
    CoBdelimiter->setEditable(true);
    CoBdelimiter->addItems({u"\""_s, u"'"_s});
    csv->addWidget(LaSeparator);
    csv->addWidget(CoBseparator);
    csv->addWidget(LaDelimiter);
    csv->addWidget(CoBdelimiter);
    layout->addLayout(csv);
    TConfig &config = m_services.config();
    // A stored text not found in the list, an empty one included, selects the first entry: a
    // semicolon for the separator, a double quote for the delimiter.
    const auto select = [](QComboBox *box, const QString &stored) {
        const int index = box->findText(stored);
        box->setCurrentIndex(index >= 0 ? index : 0);
    };
    select(CoBseparator, config.GetCSV_separator());
    select(CoBdelimiter, config.GetCSV_delimiter());
    // lineEdit() is null on a box that is not editable, so this depends on the setEditable calls
    // above. It holds a typed value to one character.
    for (QComboBox *box : {CoBseparator, CoBdelimiter})
        box->lineEdit()->setMaxLength(1);
    // Connected after the stored values are selected, so opening the window does not write to the
    // settings. From here each change is stored at once: the CSV writer is given the settings, not
    // the boxes, and Cancel does not take a change back.
    connect(CoBseparator, &QComboBox::currentTextChanged, this, [this](const QString &value) {
        runGuarded(this, [&] { m_services.config().SetCSV_separator(value.trimmed()); });
    });
    connect(CoBdelimiter, &QComboBox::currentTextChanged, this, [this](const QString &value) {
        runGuarded(this, [&] { m_services.config().SetCSV_delimiter(value.trimmed()); });
    });

    auto *names = new QHBoxLayout;
    RbOriginalFieldName = namedWidget<QRadioButton>(PaMain(), u"RbOriginalFieldName"_s);
    RbLanguagedFieldName = namedWidget<QRadioButton>(PaMain(), u"RbLanguagedFieldName"_s);
    RbOriginalFieldName->setChecked(true);
    names->addWidget(RbOriginalFieldName);
    names->addWidget(RbLanguagedFieldName);
    layout->addLayout(names);

    GbSpecialExport = namedWidget<QGroupBox>(PaMain(), u"GbSpecialExport"_s);
    auto *special = new QVBoxLayout(GbSpecialExport);
    PaExp1 = namedWidget<QFrame>(GbSpecialExport, u"PaExp1"_s);
    auto *kontir = new QHBoxLayout(PaExp1);
    BuExportToKontir2000_F = namedWidget<QPushButton>(PaExp1, u"BuExportToKontir2000_F"_s);
    BuExportToKontir2000_F->setText(u"Kontír 2000  [F]"_s);
    BuExportToKontir2000_B = namedWidget<QPushButton>(PaExp1, u"BuExportToKontir2000_B"_s);
    BuExportToKontir2000_B->setText(u"Kontír 2000 [Bank]"_s);
    CobKontir2000CompanyFilter = namedWidget<QComboBox>(PaExp1, u"CobKontir2000CompanyFilter"_s);
    CobKontir2000CompanyFilter->addItems({u"Korvana"_s, u"Mirelta"_s});
    EdKontir2000BankCondition = namedWidget<QLineEdit>(PaExp1, u"EdKontir2000BankCondition"_s);
    EdKontir2000BankCondition->setToolTip(
        QStringList{Provider()->GetValue(u"KontirBankConditionHint"_s),
                    Provider()->GetValue(u"KontirBankConditionGivenHint"_s),
                    Provider()->GetValue(u"KontirBankConditionMissingHint"_s)}
            .join(u'\n'));
    kontir->addWidget(BuExportToKontir2000_F);
    kontir->addWidget(BuExportToKontir2000_B);
    kontir->addWidget(CobKontir2000CompanyFilter);
    kontir->addWidget(EdKontir2000BankCondition);
    // The bank condition can be typed only with the first company chosen. addItems has already
    // selected index 0 and a new edit is enabled, so the two agree before the first signal.
    connect(CobKontir2000CompanyFilter, &QComboBox::currentIndexChanged, this,
            [this](int index) { EdKontir2000BankCondition->setEnabled(index == 0); });
    PaExp2 = namedWidget<QFrame>(GbSpecialExport, u"PaExp2"_s);
    auto *ab4 = new QHBoxLayout(PaExp2);
    BuExportToAB4 = namedWidget<QPushButton>(PaExp2, u"BuExportToAB4"_s);
    BuExportToAB4->setText(u"AB4"_s);
    ab4->addWidget(BuExportToAB4);
    ab4->addStretch(1);
    PaExp3 = namedWidget<QFrame>(GbSpecialExport, u"PaExp3"_s);
    auto *hamarka = new QHBoxLayout(PaExp3);
    BuExportToHA_MAR_KA = namedWidget<QPushButton>(PaExp3, u"BuExportToHA_MAR_KA"_s);
    BuExportToHA_MAR_KA->setText(u"HA-MAR-KA"_s);
    hamarka->addWidget(BuExportToHA_MAR_KA);
    hamarka->addStretch(1);
    special->addWidget(PaExp1);
    special->addWidget(PaExp2);
    special->addWidget(PaExp3);
    layout->addWidget(GbSpecialExport);

    auto *buttons = new QHBoxLayout;
    BuExport = namedWidget<QPushButton>(PaMain(), u"BuExport"_s);
    BuCancel = namedWidget<QPushButton>(PaMain(), u"BuCancel"_s);
    buttons->addStretch(1);
    buttons->addWidget(BuExport);
    buttons->addWidget(BuCancel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BuExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Both buttons share one handler; the flag tells the invoice file (false) from the bank file
    // (true).
    connect(BuExportToKontir2000_F, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportToKontir2000Click(false); }); });
    connect(BuExportToKontir2000_B, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportToKontir2000Click(true); }); });
    connect(BuExportToHA_MAR_KA, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportToHA_MAR_KAClick(); }); });
    connect(BuExportToAB4, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportToAB4Click(); }); });
}

// Sets texts and nothing else, so it may run again at any time after build without disturbing what
// the user has chosen. One caption serves twice: "Invoice export" on the button becomes "Invoice
// export (csv)" in the title.
void TInvoiceExportForm::ProviderNeedSet()
{
    const QString caption = text(u"InvoiceExportCaption"_s, u"Invoice export"_s);
    SetVisualCaption(caption + u" (csv)"_s);
    BuExport->setText(caption);
    BuCancel->setText(text(u"CancelButton"_s, u"Cancel"_s));
    LaSeparator->setText(text(u"SeparatorCaption"_s, u"Separator"_s) + u':');
    LaDelimiter->setText(text(u"DelimiterCaption"_s, u"Delimiter"_s) + u':');
    RbOriginalFieldName->setText(text(u"OriginalFieldNamesCaption"_s, u"Original field names"_s));
    RbLanguagedFieldName->setText(text(u"LanguagedFieldNamesCaption"_s, u"Captions"_s));
    RbInvoiceList->setText(text(u"SzamlalistaCaption"_s, u"Invoice list"_s));
    RbFullInvoiceList->setText(text(u"InvProductExportCaption"_s, u"Invoiced products"_s));
    LaInformation->setText(Provider()->GetValue(u"ExportHoldsListedItemsInformation"_s));
}

void TInvoiceExportForm::ArrangeSpecialExports()
{
    // Without a featureOn callback every special export counts as switched off.
    const auto on = [this](const QString &key) {
        return m_services.featureOn && m_services.featureOn(key);
    };
    PaExp1->setVisible(on(u"ExportToKontir2000"_s));
    // This export also needs the list filter: its handler calls listFilter unchecked, and calling
    // an empty std::function throws. Hiding the panel keeps the button out of reach.
    PaExp2->setVisible(on(u"ExportToAB4"_s) && bool(m_services.listFilter));
    PaExp3->setVisible(on(u"ExportToHA-MAR-KA"_s));
    // isHidden tells what was set on the panel itself. isVisible would be false for all three
    // here, since the window is not yet shown when the constructor calls this, and the group would
    // vanish even with an export switched on.
    GbSpecialExport->setVisible(!PaExp1->isHidden() || !PaExp2->isHidden() ||
                                !PaExp3->isHidden());
}

// Gives the chosen path, or an empty text when the user cancels, which the handlers take as the
// sign to stop.
QString TInvoiceExportForm::chooseFile(const QString &suggested, const QString &filter)
{
    const QString title = text(u"ExportfileSelectionDialogCaption"_s, QString());
    // A chooser from the services replaces the dialog entirely and gets the bare suggested name,
    // without a folder.
    if (m_services.chooseFile)
        return m_services.chooseFile(title, suggested, filter);
    // Starts from the stored export folder; if it is unset or gone, from the working directory of
    // the program.
    QString folder = m_services.config().GetDataexport_Path();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::currentPath();
    return QFileDialog::getSaveFileName(this, title, QDir(folder).filePath(suggested), filter);
}

// A failure is shown and leaves the window open whatever the flag says, so the user can choose
// another file. A success is announced, and the window closed, only with closeOnSuccess; otherwise
// it passes silently and a further export can follow.
void TInvoiceExportForm::report(const ExportResult &result, bool closeOnSuccess)
{
    if (!result.ok) {
        m_services.dialogs.Information(ExportFile::failureText(Provider(), result), false,
                                       itError);
        return;
    }
    if (closeOnSuccess) {
        m_services.dialogs.Information(text(u"CorrectExportMessage"_s, u"Exporting done!"_s),
                                       false, itOK);
        accept();
    }
}

// The file is asked for first, so cancelling costs no query. The rebuild then runs before the
// writer gets the query, and the products and the invoices each have their own callback and their
// own query.
void TInvoiceExportForm::BuExportClick()
{
    const bool products = RbFullInvoiceList->isChecked();
    const QString file = chooseFile(products ? u"Ledgora_Adatexport_Szamlakivonat_Termek.csv"_s
                                             : u"Ledgora_Adatexport_Szamlalista.csv"_s,
                                    u"CSV file (*.csv)"_s);
    if (file.isEmpty())
        return;
    TConfig &config = m_services.config();
    if (products) {
        if (m_services.rebuildProducts)
            m_services.rebuildProducts();
        report(InvoiceListCsv::write(m_services.data.InvProdQ, config, file,
                                     InvoiceListCsv::productColumns(),
                                     RbLanguagedFieldName->isChecked()),
               true);
        return;
    }
    if (m_services.rebuildList)
        m_services.rebuildList();
    // The invoice columns depend on two settings, read at the moment of the export; the product
    // columns take none.
    report(InvoiceListCsv::write(m_services.data.SzlalistQ, config, file,
                                 InvoiceListCsv::invoiceColumns(
                                     config.GetAC_INVOICELIST_NETSUMVALUE(),
                                     config.GetAC_INVOICELIST_TAXSUMVALUE()),
                                 RbLanguagedFieldName->isChecked()),
           true);
}

// Handles both files of this format from the same invoice query; the flag changes the suggested
// name and the kind of records. It ends without closing the window, so the invoice file and the
// bank file can be made one after the other.
void TInvoiceExportForm::BuExportToKontir2000Click(bool bank)
{
    const QString file = chooseFile(bank ? u"KVExportToKontir2000_Bank.txt"_s
                                         : u"KVExportToKontir2000.txt"_s,
                                    u"TXT file (*.txt)"_s);
    if (file.isEmpty())
        return;
    if (m_services.rebuildList)
        m_services.rebuildList();
    Kontir2000Records::Options options;
    // Goes by the position in the box, not by its text: index 1 is the second company, and
    // anything else, even no selection (-1), counts as the first.
    options.company = CobKontir2000CompanyFilter->currentIndex() == 1
                          ? Kontir2000Records::Company::Mirelta
                          : Kontir2000Records::Company::Korvana;
    options.bankCondition = EdKontir2000BankCondition->text();
    report(Kontir2000Records::write(m_services.data, m_services.data.SzlalistQ,
                                    bank ? Kontir2000Records::Kind::Bank
                                         : Kontir2000Records::Kind::Invoice,
                                    options, file),
           false);
}

void TInvoiceExportForm::BuExportToHA_MAR_KAClick()
{
    const QString file = chooseFile(u"Export_HA-MAR-KA.csv"_s, u"CSV file (*.csv)"_s);
    if (file.isEmpty())
        return;
    // Stored ahead of the writing, so the next dialog starts in this folder even if the export
    // fails.
    m_services.config().SetDataexport_Path(QFileInfo(file).absolutePath());
    report(HaMarKaExport::write(m_services.data, m_services.data.SzlalistQ, m_services.config(),
                                file),
           true);
}

// Makes two files in turn, the customers and then the items, each with its own file choice.
// Cancelling the first leaves nothing written; cancelling the second leaves the customers' file in
// place.
void TInvoiceExportForm::BuExportToAB4Click()
{
    TConfig &config = m_services.config();
    // Taken once, before the first dialog, so both files are drawn from the same filter.
    const InvoiceListFilter filter = m_services.listFilter();
    const QString customers = chooseFile(u"AB4TRUGY.csv"_s, u"CSV file (*.csv)"_s);
    if (customers.isEmpty())
        return;
    // Kept before the second choice, so the dialog for the items opens where the customers' file
    // went.
    config.SetDataexport_Path(QFileInfo(customers).absolutePath());
    const ExportResult first = Ab4Export::writeCustomers(m_services.data, config, filter,
                                                         m_services.currencyFirst, customers);
    const QString items = chooseFile(u"AB4FRGSZ.csv"_s, u"CSV file (*.csv)"_s);
    if (items.isEmpty())
        return;
    config.SetDataexport_Path(QFileInfo(items).absolutePath());
    // The items are written only if the customers' file succeeded. Otherwise the first result is
    // carried over, and the failure shown below is that of the first file.
    const ExportResult second =
        first.ok ? Ab4Export::writeItems(m_services.data, config, filter,
                                         m_services.currencyFirst, items)
                 : first;
    if (!second.ok) {
        m_services.dialogs.Information(ExportFile::failureText(Provider(), second), false,
                                       itError);
        accept();
    }
}

// Runs the window modally and returns once it is closed. The form takes over the services, so what
// their callbacks refer to has to live only until this call returns.
void ShowInvoiceExport(InvoiceExportServices services, QWidget *parent)
{
    TInvoiceExportForm form(std::move(services), parent);
    form.exec();
}

#include "moc_tinvoiceexportform.cpp"
