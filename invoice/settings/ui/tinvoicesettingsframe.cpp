#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/ui/tnewinvoicebookform.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The e-invoice group's frame while the function is on and while it is off.
constexpr int EInvoiceOnColor = 16333361; // BGR
constexpr int EInvoiceOnHeight = 91;
constexpr int EInvoiceOffHeight = 42;

QColor bgrColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QWidget *tabPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    return page;
}

// The book grid: a default book bold, an inactive one italic, struck out and silver; the
// default, bank and OSS columns show a mark instead of their value.
void drawBookCell(const TKvGridDrawCell &cell)
{
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
    const bool isDefault = cell.value(u"ISDEFAULT"_s).toInt() == 1;
    const bool inactive = cell.value(u"ISACTIVE"_s).toInt() != 1;
    QFont font = painter.font();
    font.setBold(isDefault);
    font.setItalic(inactive);
    font.setStrikeOut(inactive);
    painter.setFont(font);
    painter.setPen(inactive ? QColor(Qt::lightGray)
                            : (cell.current ? palette.color(QPalette::HighlightedText)
                                            : palette.color(QPalette::Text)));
    const QString field = cell.field ? cell.field->name() : QString();
    QString shown = cell.text;
    int flags = Qt::AlignLeft;
    if (field == u"ISDEFAULT"_s) {
        shown = isDefault ? u"★"_s : QString();
        flags = Qt::AlignHCenter;
    } else if (field == u"BANKDATAID"_s) {
        shown = cell.value(u"BANKDATAID"_s).toInt() > 0 ? u"🏦"_s : QString();
    } else if (field == u"OSS"_s) {
        shown = cell.value(u"OSS"_s).toInt() == 1 ? u"EU"_s : QString();
        flags = Qt::AlignHCenter;
    } else if (field == u"CurrencyCode"_s) {
        flags = Qt::AlignHCenter;
    } else if (field == u"FIRSTNUMBER"_s || field == u"NUMBER"_s || field == u"SUFFIX"_s ||
               field == u"COPIES"_s) {
        flags = Qt::AlignRight;
    }
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0), flags | Qt::AlignTop | Qt::TextSingleLine,
                     shown);
}

} // namespace

TInvoiceSettingsFrame::TInvoiceSettingsFrame(InvoiceSettingsServices services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceSettingsFrame"_s);
    execBookDialog = [](TNewInvoiceBookForm &dialog) { dialog.exec(); };
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

TInvoiceSettingsFrame::~TInvoiceSettingsFrame()
{
    ReleaseDataModule();
}

void TInvoiceSettingsFrame::ReleaseDataModule()
{
    if (ui.DbgInvoiceBook)
        ui.DbgInvoiceBook->setDataSet(nullptr);
}

QString TInvoiceSettingsFrame::text(const QString &key, const QString &fallback) const
{
    const QString value = Provider() ? Provider()->GetValue(key) : QString();
    return value.isEmpty() || value == key ? (fallback.isEmpty() ? key : fallback) : value;
}

QCheckBox *TInvoiceSettingsFrame::option(QWidget *parent, const QString &name,
                                         const QString &captionKey, const QString &fallback,
                                         bool (TConfig::*get)() const,
                                         void (TConfig::*set)(const bool &),
                                         std::function<void(bool)> after, bool guarded)
{
    auto *box = namedWidget<QCheckBox>(parent, name);
    parent->layout()->addWidget(box);
    m_options.append({box, captionKey, fallback, get, set, guarded, std::move(after)});
    const int index = int(m_options.size()) - 1;
    connect(box, &QCheckBox::clicked, this, [this, index] {
        runGuarded(this, [this, index] { optionClicked(m_options.at(index)); });
    });
    return box;
}

QLineEdit *TInvoiceSettingsFrame::textField(QWidget *parent, const QString &name, int maxLength)
{
    auto *field = namedWidget<QLineEdit>(parent, name);
    field->setMaxLength(maxLength);
    return field;
}

void TInvoiceSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcInvoiceSettings = namedWidget<QTabWidget>(this, u"PcInvoiceSettings"_s);
    layout->addWidget(ui.PcInvoiceSettings);
    ui.TsInvoiceSettings1 = buildBooksTab();
    ui.TsRemotePrintSettings = buildRemotePrintTab();
    ui.TsEInvoiceSettings = buildEInvoiceTab();
    ui.TsInvoiceSettings2 = buildMoreTab1();
    ui.TsInvoiceSettings3 = buildMoreTab2();
    ui.TsInvoiceSettings4 = buildMoreTab3();
    for (QWidget *tab : {ui.TsInvoiceSettings1, ui.TsRemotePrintSettings, ui.TsEInvoiceSettings,
                         ui.TsInvoiceSettings2, ui.TsInvoiceSettings3, ui.TsInvoiceSettings4}) {
        static_cast<QVBoxLayout *>(tab->layout())->addStretch();
        ui.PcInvoiceSettings->addTab(tab, QString());
    }
}

QWidget *TInvoiceSettingsFrame::buildBooksTab()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings1"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaInvoiceBookInformation"_s);
    note->setWordWrap(true);
    ui.information.append(note);
    tab->layout()->addWidget(note);

    ui.DbgInvoiceBook = namedWidget<TKvDBGridXE>(tab, u"DbgInvoiceBook"_s);
    ui.DbgInvoiceBook->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgInvoiceBook->setColumns({
        GridColumn{u"ISDEFAULT"_s, u"!"_s},
        GridColumn{u"NAME"_s},
        GridColumn{u"PREFIX"_s},
        GridColumn{u"FIRSTNUMBER"_s},
        GridColumn{u"NUMBER"_s},
        GridColumn{u"SUFFIX"_s},
        GridColumn{u"CurrencyCode"_s, u"¤"_s},
        GridColumn{u"RoundingMethodDisplay"_s},
        GridColumn{u"COPIES"_s},
        GridColumn{u"BANKDATAID"_s, u"B"_s},
        GridColumn{u"OSS"_s},
    });
    ui.DbgInvoiceBook->setColumnWidths({18, 160, 50, 70, 70, 50, 40, 140, 50, 20, 32});
    ui.DbgInvoiceBook->setStrechedColumnIndex(1);
    ui.DbgInvoiceBook->OnDrawColumnCell = [](const TKvGridDrawCell &cell) { drawBookCell(cell); };
    connect(ui.DbgInvoiceBook, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyInvoiceBookClick(); }); });
    tab->layout()->addWidget(ui.DbgInvoiceBook);

    auto *buttons = new QHBoxLayout();
    ui.BuNewInvoiceBook = namedWidget<QPushButton>(tab, u"BuNewInvoiceBook"_s);
    ui.BuModifyInvoiceBook = namedWidget<QPushButton>(tab, u"BuModifyInvoiceBook"_s);
    ui.BuDeleteInvoiceBook = namedWidget<QPushButton>(tab, u"BuDeleteInvoiceBook"_s);
    for (QPushButton *button :
         {ui.BuNewInvoiceBook, ui.BuModifyInvoiceBook, ui.BuDeleteInvoiceBook}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(buttons);
    connect(ui.BuNewInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNewInvoiceBookClick(); }); });
    connect(ui.BuModifyInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuModifyInvoiceBookClick(); }); });
    connect(ui.BuDeleteInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDeleteInvoiceBookClick(); }); });

    ui.ChbActiveFilter = option(
        tab, u"ChbActiveFilter"_s, u"ShowInactiveItemsCaption"_s, u"Show inactive items"_s,
        &TConfig::GetShowInactiveInvoiceBooks, &TConfig::SetShowInactiveInvoiceBooks,
        [this](bool on) { InvoiceSettings::showInactiveBooks(m_services.data, on); });
    ui.ChbInvoiceSuffixToCertSuffix = option(
        tab, u"ChbInvoiceSuffixToCertSuffix"_s, QString(),
        u"A többi bizonylat utótagjának (aktuális év) automatikus igazítása az új számlatömb "
        "utótagjához"_s,
        &TConfig::GetInvoiceSuffixToCertSuffix, &TConfig::SetInvoiceSuffixToCertSuffix);
    return tab;
}

QWidget *TInvoiceSettingsFrame::buildRemotePrintTab()
{
    QWidget *tab = tabPage(u"TsRemotePrintSettings"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaRemotePrintInformation"_s);
    note->setWordWrap(true);
    ui.information.append(note);
    tab->layout()->addWidget(note);
    ui.ChbPrintSecondCopyOnRemotePrint = option(
        tab, u"ChbPrintSecondCopyOnRemotePrint"_s, QString(),
        u"Másodpéldány automatikus nyomtatása a távszámlázáskor a kijelölt nyomtatóra"_s,
        &TConfig::GetPrintSecondCopyOnRemotePrint, &TConfig::SetPrintSecondCopyOnRemotePrint);
    return tab;
}

QWidget *TInvoiceSettingsFrame::buildEInvoiceTab()
{
    QWidget *tab = tabPage(u"TsEInvoiceSettings"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaEInvoiceInformation"_s);
    note->setWordWrap(true);
    ui.information.append(note);
    tab->layout()->addWidget(note);

    ui.GbEInvoice = namedWidget<QGroupBox>(tab, u"GbEInvoice"_s);
    auto *group = new QVBoxLayout(ui.GbEInvoice);
    ui.ShEInvoice = namedWidget<QFrame>(ui.GbEInvoice, u"ShEInvoice"_s);
    ui.ShEInvoice->setFrameShape(QFrame::Box);
    auto *shape = new QGridLayout(ui.ShEInvoice);
    ui.ChbEInvoiceEnabled = namedWidget<QCheckBox>(ui.ShEInvoice, u"ChbEInvoiceEnabled"_s);
    ui.ImEInvoice = namedWidget<QLabel>(ui.ShEInvoice, u"ImEInvoice"_s);
    ui.ImEInvoice->setText(u"✔"_s);
    ui.LaEInvoiceDir = namedWidget<QLabel>(ui.ShEInvoice, u"LaEInvoiceDir"_s);
    ui.EdEInvoiceDir = namedWidget<QLineEdit>(ui.ShEInvoice, u"EdEInvoiceDir"_s);
    ui.EdEInvoiceDir->setReadOnly(true);
    ui.BuOpenEInvoiceDir = namedWidget<QPushButton>(ui.ShEInvoice, u"BuOpenEInvoiceDir"_s);
    ui.BuOpenEInvoiceDir->setAutoDefault(false);
    shape->addWidget(ui.ChbEInvoiceEnabled, 0, 0, 1, 2);
    shape->addWidget(ui.ImEInvoice, 0, 2);
    shape->addWidget(ui.LaEInvoiceDir, 1, 0);
    shape->addWidget(ui.EdEInvoiceDir, 1, 1);
    shape->addWidget(ui.BuOpenEInvoiceDir, 1, 2);
    group->addWidget(ui.ShEInvoice);
    tab->layout()->addWidget(ui.GbEInvoice);
    connect(ui.ChbEInvoiceEnabled, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbEInvoiceEnabledClick(); }); });
    connect(ui.BuOpenEInvoiceDir, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            const QString folder = config().GetEInvoiceStorage();
            if (m_services.openFolder)
                m_services.openFolder(folder);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
    });

    // The installation's account at the maker's services (e-invoice upload, remote delivery).
    ui.GbServiceAccount = namedWidget<QGroupBox>(tab, u"GbServiceAccount"_s);
    ui.GbServiceAccount->setTitle(u"Szolgáltatói fiók (e-számla feltöltés, távnyomtatás)"_s);
    auto *account = new QFormLayout(ui.GbServiceAccount);
    ui.EdUploadAccountId = textField(ui.GbServiceAccount, u"EdUploadAccountId"_s);
    ui.EdUploadAccountId->setValidator(
        new QIntValidator(0, std::numeric_limits<int>::max(), ui.EdUploadAccountId));
    ui.EdUploadAccountCode = textField(ui.GbServiceAccount, u"EdUploadAccountCode"_s);
    ui.EdUploadAccountCode->setEchoMode(QLineEdit::Password);
    ui.EdUploadAccountCode->setMaxLength(64);
    account->addRow(u"Fiókazonosító:"_s, ui.EdUploadAccountId);
    account->addRow(u"Fiókkód:"_s, ui.EdUploadAccountCode);
    tab->layout()->addWidget(ui.GbServiceAccount);
    connect(ui.EdUploadAccountId, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            if (ui.EdUploadAccountId->isModified())
                config().SetUploadAccountId(ui.EdUploadAccountId->text().toInt());
            ui.EdUploadAccountId->setModified(false);
        });
    });
    // The stored code is written again only when the user typed a new one.
    connect(ui.EdUploadAccountCode, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            if (ui.EdUploadAccountCode->isModified())
                config().SetUploadAccountCode(ui.EdUploadAccountCode->text().trimmed());
            ui.EdUploadAccountCode->setModified(false);
        });
    });
    return tab;
}

QWidget *TInvoiceSettingsFrame::buildMoreTab1()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings2"_s);
    const auto textRow = [this, tab](QLabel *&label, QLineEdit *&field, const QString &labelName,
                                     const QString &fieldName, void (TConfig::*set)(const QString &),
                                     bool trim) {
        label = namedWidget<QLabel>(tab, labelName);
        field = textField(tab, fieldName);
        tab->layout()->addWidget(label);
        tab->layout()->addWidget(field);
        QLineEdit *edit = field;
        connect(field, &QLineEdit::editingFinished, this, [this, edit, set, trim] {
            runGuarded(this, [this, edit, set, trim] {
                (config().*set)(trim ? edit->text().trimmed() : edit->text());
            });
        });
    };
    textRow(ui.LaFigyelmeztetoszoveg, ui.Efigyelmeztetoszoveg, u"LaFigyelmeztetoszoveg"_s,
            u"Efigyelmeztetoszoveg"_s, &TConfig::SetFigyelmeztetoszoveg, true);
    textRow(ui.LaKiseroszoveg, ui.Ekiseroszoveg, u"LaKiseroszoveg"_s, u"Ekiseroszoveg"_s,
            &TConfig::SetKiseroSzoveg, true);

    ui.ChbEnableLawOnInvoice =
        option(tab, u"ChbEnableLawOnInvoice"_s, u"EnableLawDisplayCaption"_s,
               u"Legal text on invoices"_s, &TConfig::GetEnableLawOnInvoice,
               &TConfig::SetEnableLawOnInvoice, {}, true);
    ui.ChbBindingKozadoszam =
        option(tab, u"ChbBindingKozadoszam"_s, u"ChbDevizaInvoiceWithoutKA"_s,
               u"Közösségi adószám kötelező a devizaszámlákon"_s,
               &TConfig::GetBindingKozadoszamOnInvoice, &TConfig::SetBindingKozadoszamOnInvoice,
               {}, true);
    ui.ChbEnableVatInHufOnInvoice =
        option(tab, u"ChbEnableVatInHufOnInvoice"_s, QString(),
               u"Áfa összeg kiírása Ft-ban, devizában történő számlázás esetén "_s,
               &TConfig::GetEnableVatInHufOnInvoice, &TConfig::SetEnableVatInHufOnInvoice, {},
               true);
    option(tab, u"ChBexportszamla_sett"_s, u"DevizaDefaultSettCaption"_s,
           u"Export invoice by default"_s, &TConfig::GetExportSzamlaDef,
           &TConfig::SetExportSzamlaDef);

    ui.GbDepositRemainder = namedWidget<QGroupBox>(tab, u"GbDepositRemainder"_s);
    new QVBoxLayout(ui.GbDepositRemainder);
    option(ui.GbDepositRemainder, u"ChbDepositRemainderRoundToZero"_s, QString(),
           u"Automatikus kerekítés"_s, &TConfig::GetDepositRemainderRoundToZero,
           &TConfig::SetDepositRemainderRoundToZero);
    ui.BuDepositRemainderClear =
        namedWidget<QPushButton>(ui.GbDepositRemainder, u"BuDepositRemainderClear"_s);
    ui.BuDepositRemainderClear->setAutoDefault(false);
    ui.GbDepositRemainder->layout()->addWidget(ui.BuDepositRemainderClear);
    connect(ui.BuDepositRemainderClear, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDepositRemainderClearClick(); }); });
    tab->layout()->addWidget(ui.GbDepositRemainder);

    ui.GbCheckAAMThreshold = namedWidget<QGroupBox>(tab, u"GbCheckAAMThreshold"_s);
    ui.GbCheckAAMThreshold->installEventFilter(this);
    auto *aam = new QGridLayout(ui.GbCheckAAMThreshold);
    ui.ChbCheckAAMThreshold = namedWidget<QCheckBox>(ui.GbCheckAAMThreshold,
                                                     u"ChbCheckAAMThreshold"_s);
    ui.LaCheckAAMThreshold_BeginDate =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_BeginDate"_s);
    ui.DtpCheckAAMThreshold_BeginDate =
        namedWidget<QDateEdit>(ui.GbCheckAAMThreshold, u"DtpCheckAAMThreshold_BeginDate"_s);
    ui.DtpCheckAAMThreshold_BeginDate->setCalendarPopup(true);
    ui.DtpCheckAAMThreshold_BeginDate->setDisplayFormat(u"yyyy.MM.dd"_s);
    ui.LaCheckAAMThreshold_Value =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_Value"_s);
    ui.SpeCheckAAMThreshold_Value =
        namedWidget<QSpinBox>(ui.GbCheckAAMThreshold, u"SpeCheckAAMThreshold_Value"_s);
    ui.SpeCheckAAMThreshold_Value->setRange(0, 999999999);
    ui.LaCheckAAMThreshold_Words =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_Words"_s);
    ui.BuCheckAAMThresholdNow =
        namedWidget<QPushButton>(ui.GbCheckAAMThreshold, u"BuCheckAAMThresholdNow"_s);
    ui.BuCheckAAMThresholdNow->setAutoDefault(false);
    aam->addWidget(ui.ChbCheckAAMThreshold, 0, 0, 1, 3);
    aam->addWidget(ui.LaCheckAAMThreshold_BeginDate, 1, 0);
    aam->addWidget(ui.DtpCheckAAMThreshold_BeginDate, 1, 1);
    aam->addWidget(ui.LaCheckAAMThreshold_Value, 2, 0);
    aam->addWidget(ui.SpeCheckAAMThreshold_Value, 2, 1);
    aam->addWidget(ui.BuCheckAAMThresholdNow, 2, 2);
    aam->addWidget(ui.LaCheckAAMThreshold_Words, 3, 0, 1, 3);
    tab->layout()->addWidget(ui.GbCheckAAMThreshold);
    connect(ui.ChbCheckAAMThreshold, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbCheckAAMThresholdClick(); }); });
    connect(ui.DtpCheckAAMThreshold_BeginDate, &QDateEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            config().SetCheckAAMThreshold_BeginDate(ui.DtpCheckAAMThreshold_BeginDate->date());
        });
    });
    connect(ui.SpeCheckAAMThreshold_Value, &QSpinBox::valueChanged, this,
            [this] { runGuarded(this, [this] { SpeCheckAAMThresholdValueChange(); }); });
    connect(ui.BuCheckAAMThresholdNow, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCheckAAMThresholdNowClick(); }); });

    auto *templateGroup = namedWidget<QGroupBox>(tab, u"GbDefaultTemplate"_s);
    templateGroup->setTitle(u"Alapértelmezett sablon"_s);
    auto *templateLayout = new QHBoxLayout(templateGroup);
    auto *templateNote = new QLabel(
        u"Az alapértelmezett sablont immáron minden számlatömbnél külön lehet beállítani, így még "
        "jobban paraméterezhető egy-egy számla"_s,
        templateGroup);
    templateNote->setWordWrap(true);
    ui.BuDefaultTemplate = namedWidget<QPushButton>(templateGroup, u"BuDefaultTemplate"_s);
    ui.BuDefaultTemplate->setText(u"»"_s);
    templateLayout->addWidget(templateNote, 1);
    templateLayout->addWidget(ui.BuDefaultTemplate);
    tab->layout()->addWidget(templateGroup);
    connect(ui.BuDefaultTemplate, &QPushButton::clicked, this,
            [this] { ui.PcInvoiceSettings->setCurrentIndex(0); });
    return tab;
}

QWidget *TInvoiceSettingsFrame::buildMoreTab2()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings3"_s);
    struct Row
    {
        const char16_t *name;
        const char16_t *key;
        const char16_t *fallback;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(const bool &);
    };
    const auto add = [this, tab](const Row &row, std::function<void(bool)> after = {}) {
        return option(tab, QString::fromUtf16(row.name), QString::fromUtf16(row.key),
                      QString::fromUtf16(row.fallback), row.get, row.set, std::move(after));
    };
    add({u"ChbTermekNote2SzamlaNote", u"TermekMegjegyzes_To_SzamlaMegjegyzes",
         u"Product remark into the invoice remark", &TConfig::GetCikkMegj_To_Megj,
         &TConfig::SetCikkMegj_To_Megj});
    add({u"ChbWarningPriceIsTooSmall", u"PriceIsTooSmallCaption", u"Warning of a too small price",
         &TConfig::GetWarningPriceIsTooSmall, &TConfig::SetWarningPriceIsTooSmall});
    add({u"ChBcikkszam_megj", u"CikkszamToMegjegyzes", u"Product number into the remark",
         &TConfig::GetCikkszam_To_Megj, &TConfig::SetCikkszam_To_Megj});
    add({u"ChBshowszlaimport", u"ShowSzlaImportCaption", u"Show the invoice import button",
         &TConfig::GetShowImportSzamlaButton, &TConfig::SetShowImportSzamlaButton},
        [this](bool) { displaysChanged(); });
    ui.ChBonepagetwobiz =
        add({u"ChBonepagetwobiz", u"OnePageTwoPenztarbizCaption",
             u"Two cash vouchers on one page", &TConfig::GetOnePageTwoChest,
             &TConfig::SetOnePageTwoChest},
            [this](bool on) {
                if (ui.ChBonepagetwobiz->property("Tag").toInt() == 0 &&
                    m_services.onePageTwoChestChanged)
                    m_services.onePageTwoChestChanged(on);
            });
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
    add({u"ChbEnvelopePrintOnInvoiceClose", u"", u"Számla lezárásakor boríték nyomtatása",
         &TConfig::GetEnvelopePrintOnInvoiceClose, &TConfig::SetEnvelopePrintOnInvoiceClose});
    add({u"ChbInvPrefDateDifference", u"InvPrefDateDifferenceCaption",
         u"Warning of a date difference", &TConfig::GetWarningInvPrefDateDifference,
         &TConfig::SetWarningInvPrefDateDifference});
    add({u"ChbShowProductionNumber", u"ShowProductionNumberInCertCaption",
         u"Show the production number", &TConfig::GetShowProductionNumber_In_Invoice,
         &TConfig::SetShowProductionNumber_In_Invoice});

    ui.LaPayDueDeadlineRelativeFrom = namedWidget<QLabel>(tab, u"LaPayDueDeadlineRelativeFrom"_s);
    ui.RbInvoiceDate = namedWidget<QRadioButton>(tab, u"RbInvoiceDate"_s);
    ui.RbFulfilmentDate = namedWidget<QRadioButton>(tab, u"RbFulfilmentDate"_s);
    auto *relative = new QHBoxLayout();
    relative->addWidget(ui.LaPayDueDeadlineRelativeFrom);
    relative->addWidget(ui.RbInvoiceDate);
    relative->addWidget(ui.RbFulfilmentDate);
    relative->addStretch();
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(relative);
    connect(ui.RbInvoiceDate, &QRadioButton::clicked, this,
            [this] { runGuarded(this, [this] { config().SetPayDueDateRelativeFrom(0); }); });
    connect(ui.RbFulfilmentDate, &QRadioButton::clicked, this,
            [this] { runGuarded(this, [this] { config().SetPayDueDateRelativeFrom(1); }); });

    add({u"ChBpenztarbizonylat", u"ChestCertOnInvoiceCloseCaption",
         u"Cash voucher after closing a cash invoice", &TConfig::GetPenztarbizonylat_After_Szamla,
         &TConfig::SetPenztarbizonylat_After_Szamla});
    add({u"ChBvevoMegToMegj", u"VevoMegjegyzes_To_SzamlaMegjegyzes",
         u"Customer remark into the invoice remark", &TConfig::GetVevoMegj_To_Megj,
         &TConfig::SetVevoMegj_To_Megj});
    add({u"ChBvonalkod_megj", u"VonalkodToMegjegyzes", u"Barcode into the remark",
         &TConfig::GetVonalkod_To_Megj, &TConfig::SetVonalkod_To_Megj});
    add({u"ChBconfirm_fizmod", u"ConfirmFizmodCaption", u"Confirm the pay mode",
         &TConfig::GetConfirm_Fizmod, &TConfig::SetConfirm_Fizmod});
    add({u"CBValutaMegj", u"ValutaMegjegyzes", u"Currency remark", &TConfig::GetValutaMegjegyzes,
         &TConfig::SetValutaMegjegyzes});
    add({u"ChbHUNAddressAddition", u"",
         u"Bontott cím adatainak automatikus kiegészítése nyomtatásokon (pl: kerület, em., "
         u"ajtó)     -     külföldi címeknél nem lesz használva",
         &TConfig::GetHUNAddressAddition, &TConfig::SetHUNAddressAddition});
    add({u"ChbWarningIfPaidDateIsLaterThanToday", u"",
         u"Figyelmeztet, ha a \"fizetve\" dátum nagyobb lenne mint az aktuális dátum",
         &TConfig::GetWarningIfPaidDateIsLaterThanToday,
         &TConfig::SetWarningIfPaidDateIsLaterThanToday});
    add({u"ChbShowInvoiceRogzTime", u"", u"Számla rögzítési idejének mutatása a listában",
         &TConfig::GetShowInvoiceRogzTime, &TConfig::SetShowInvoiceRogzTime});
    add({u"ChbWarningIfPaidDateIsEarlierThanInvDate", u"",
         u"Figyelmeztet, ha a \"fizetve\" dátum kisebb lenne mint a kiállítás dátuma",
         &TConfig::GetWarningIfPaidDateIsEarlierThanInvDate,
         &TConfig::SetWarningIfPaidDateIsEarlierThanInvDate});
    return tab;
}

QWidget *TInvoiceSettingsFrame::buildMoreTab3()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings4"_s);
    option(tab, u"ChbChangeCalculator"_s, u"ChageCalculationInformation"_s,
           u"Change calculator"_s, &TConfig::GetChangeCalculatorEnabled,
           &TConfig::SetChangeCalculatorEnabled);

    ui.GbConverseVatPay = namedWidget<QGroupBox>(tab, u"GbConverseVatPay"_s);
    new QVBoxLayout(ui.GbConverseVatPay);
    ui.EdConverseVatPayText = textField(ui.GbConverseVatPay, u"EdConverseVatPayText"_s);
    ui.GbConverseVatPay->layout()->addWidget(ui.EdConverseVatPayText);
    connect(ui.EdConverseVatPayText, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this,
                   [this] { config().SetConverseVatPayText(ui.EdConverseVatPayText->text()); });
    });
    option(ui.GbConverseVatPay, u"ChbConverseVatPadDefault"_s, u"ConverseVatPayDefault"_s,
           u"Reverse charge by default"_s, &TConfig::GetConverseVatPay_Default,
           &TConfig::SetConverseVatPay_Default);
    tab->layout()->addWidget(ui.GbConverseVatPay);

    ui.GbPriceLimitInCash = namedWidget<QGroupBox>(tab, u"GbPriceLimitInCash"_s);
    new QHBoxLayout(ui.GbPriceLimitInCash);
    ui.ChbPriceLimitInCash = option(
        ui.GbPriceLimitInCash, u"ChbPriceLimitInCash"_s, u"PriceLimitInCashEnabledCaption"_s,
        u"Cash invoice limit"_s, &TConfig::GetPriceLimitInCash_Enabled,
        &TConfig::SetPriceLimitInCash_Enabled, [this](bool on) {
            ui.SePriceLimitInCash->setEnabled(on);
            ui.LaPriceLimitInCash->setEnabled(on);
        });
    ui.SePriceLimitInCash = namedWidget<QSpinBox>(ui.GbPriceLimitInCash, u"SePriceLimitInCash"_s);
    ui.SePriceLimitInCash->setRange(0, 9999);
    ui.SePriceLimitInCash->setToolTip(u"Készpénzes számla maximális értéke (...ezer forint)"_s);
    ui.LaPriceLimitInCash = namedWidget<QLabel>(ui.GbPriceLimitInCash, u"LaPriceLimitInCash"_s);
    ui.GbPriceLimitInCash->layout()->addWidget(ui.SePriceLimitInCash);
    ui.GbPriceLimitInCash->layout()->addWidget(ui.LaPriceLimitInCash);
    tab->layout()->addWidget(ui.GbPriceLimitInCash);
    connect(ui.SePriceLimitInCash, &QSpinBox::valueChanged, this, [this] { refreshCashLimit(); });
    connect(ui.SePriceLimitInCash, &QSpinBox::editingFinished, this, [this] {
        runGuarded(this, [this] { config().SetPriceLimitInCash(ui.SePriceLimitInCash->value()); });
    });

    option(tab, u"ChbPaySpotOnDepositInvoice"_s, QString(), u"Előleg számlán is"_s,
           &TConfig::GetPaySpotOnDepositInvoice, &TConfig::SetPaySpotOnDepositInvoice);
    option(tab, u"ChBazaz_megj"_s, u"AzazMegjelenites"_s, u"Amount in words"_s,
           &TConfig::GetAzazMegjelenites, &TConfig::SetAzazMegjelenites);
    option(tab, u"ChbFizetveEnabled"_s, u"PayedSpotOnInvoice"_s, u"Paid mark on invoices"_s,
           &TConfig::GetFizetveEnabled, &TConfig::SetFizetveEnabled);
    option(tab, u"ChbAfaVisszaEnabled"_s, u"AfaVisszaEnabledCaption"_s, u"VAT back"_s,
           &TConfig::GetAfaVisszaEnabled, &TConfig::SetAfaVisszaEnabled);
    option(tab, u"ChbRetention"_s, QString(),
           u"Garanciális és jóteljesítési visszatartás kezelése"_s,
           &TConfig::GetRetentionFunctionEnabled, &TConfig::SetRetentionFunctionEnabled,
           [this](bool) { displaysChanged(); });
    option(tab, u"ChbOriginalTextEnabledOnInvoice"_s, QString(),
           u"\"EREDETI\" felirat engedélyezése"_s, &TConfig::GetOriginalTextEnabledOnInvoice,
           &TConfig::SetOriginalTextEnabledOnInvoice);
    option(tab, u"ChbInheritedDepositVatCode"_s, QString(),
           u"A végszámlán az \"Előleg\" tétel áfakulcsa mindenképpen öröklődik az eredeti "
           "előlegszámláról"_s,
           &TConfig::GetInheritedDepositVatCode, &TConfig::SetInheritedDepositVatCode);
    option(tab, u"ChbInvoiceTitleHUNAddition"_s, QString(),
           u"Számlával egy tekintet alá eső okiratokon a számla típusára vonatkozó kiegészítés "
           "megjelenítése"_s,
           &TConfig::GetInvoiceTitleHUNAddition, &TConfig::SetInvoiceTitleHUNAddition);
    option(tab, u"ChbNumberOfCopiesEnabledOnInvoice"_s, QString(),
           u"Példányszám megjelenítése a számlákon"_s,
           &TConfig::GetNumberOfCopiesEnabledOnInvoice,
           &TConfig::SetNumberOfCopiesEnabledOnInvoice);
    option(tab, u"ChbCopyTextEnabledOnInvoice"_s, QString(),
           u"\"MÁSOLAT\" felirat engedélyezése"_s, &TConfig::GetCopyTextEnabledOnInvoice,
           &TConfig::SetCopyTextEnabledOnInvoice);

    // The legal texts of export invoices now belong to the VAT rates: only a note is shown, the
    // old controls stay loaded but hidden.
    ui.GbForexInvoiceLegalText = namedWidget<QGroupBox>(tab, u"GbForexInvoiceLegalText"_s);
    auto *legal = new QHBoxLayout(ui.GbForexInvoiceLegalText);
    auto *legalNote = new QLabel(
        u"A deviza számlához tartozó jogi megjegyzéseket már nem itt, hanem az áfakulcsoknál lehet "
        "megadni. Így minden kulcshoz külön szöveg tartozhat."_s,
        ui.GbForexInvoiceLegalText);
    legalNote->setWordWrap(true);
    ui.BuGotoVatRates = namedWidget<QPushButton>(ui.GbForexInvoiceLegalText, u"BuGotoVatRates"_s);
    ui.BuGotoVatRates->setText(u"»"_s);
    ui.BuGotoVatRates->setToolTip(u"Ugrás az áfakulcsokhoz"_s);
    legal->addWidget(legalNote, 1);
    legal->addWidget(ui.BuGotoVatRates);
    connect(ui.BuGotoVatRates, &QPushButton::clicked, this,
            [this] { ui.PcInvoiceSettings->setCurrentIndex(0); });
    ui.EdExportInvoiceLegalText = textField(ui.GbForexInvoiceLegalText,
                                            u"EdExportInvoiceLegalText"_s);
    ui.ChbExportInvoiceLegalTextEnabled =
        namedWidget<QCheckBox>(ui.GbForexInvoiceLegalText, u"ChbExportInvoiceLegalTextEnabled"_s);
    ui.EdExportInvoiceLegalTextAddition =
        textField(ui.GbForexInvoiceLegalText, u"EdExportInvoiceLegalTextAddition"_s);
    ui.ChbExportInvoiceLegalTextAdditionEnabled = namedWidget<QCheckBox>(
        ui.GbForexInvoiceLegalText, u"ChbExportInvoiceLegalTextAdditionEnabled"_s);
    ui.SeTaxnumberBindingLimit = namedWidget<QSpinBox>(tab, u"SeTaxnumberBindingLimit"_s);
    ui.SeTaxnumberBindingLimit->setRange(0, 999999999);
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui.EdExportInvoiceLegalText, ui.ChbExportInvoiceLegalTextEnabled,
             ui.EdExportInvoiceLegalTextAddition, ui.ChbExportInvoiceLegalTextAdditionEnabled,
             ui.SeTaxnumberBindingLimit})
        hidden->hide();
    tab->layout()->addWidget(ui.GbForexInvoiceLegalText);
    return tab;
}

void TInvoiceSettingsFrame::ProviderNeedSet()
{
    ui.PcInvoiceSettings->setTabText(0, text(u"InvoiceBookSettingsCaption"_s,
                                             u"Invoice book settings"_s));
    ui.PcInvoiceSettings->setTabText(1, text(u"RemotePrintCaption"_s, u"Remote print"_s));
    ui.PcInvoiceSettings->setTabText(2, text(u"EInvoiceCaption"_s, u"E-Invoice"_s));
    const QString more = text(u"EgyebSettingsCaption"_s, u"More settings"_s);
    for (int tab = 3; tab < 6; ++tab)
        ui.PcInvoiceSettings->setTabText(tab, more + u' ' + QString::number(tab - 2));
    for (const BoolOption &option : std::as_const(m_options))
        option.box->setText(option.captionKey.isEmpty() ? option.fallback
                                                        : text(option.captionKey, option.fallback));
    ui.BuNewInvoiceBook->setText(text(u"NewSzamlatombCaption"_s, u"New invoice book"_s));
    ui.BuModifyInvoiceBook->setText(text(u"ModifyInvoiceBookCaption"_s, u"Modify"_s));
    ui.BuDeleteInvoiceBook->setText(text(u"DeleteInvoiceBookCaption"_s, u"Delete"_s));
    ui.ChbEInvoiceEnabled->setText(u"Az Elektronikus számla (E-Számla) funkció bekapcsolása"_s);
    ui.GbEInvoice->setTitle(text(u"ElectronicInvoiceCaption"_s, u"Electronic invoice"_s));
    ui.LaEInvoiceDir->setText(text(u"FolderCaption"_s, u"Folder"_s) + u':');
    ui.BuOpenEInvoiceDir->setText(u"…"_s);
    ui.GbEInvoice->setToolTip(
        u"Bekapcsolva a számla lezárásakor minden e-mail címmel rendelkező vevőnek felajánlható az "
        "e-számla. Az e-számlák jelölve vannak és szűrhetők a számlalistában. Az e-számla csak "
        "elektronikus PDF formájában érvényes; SHA3-512 lenyomata a számla nézetében kérhető le.\n"_s +
        config().GetEInvoiceStorage());
    ui.LaFigyelmeztetoszoveg->setText(text(u"FigyelmeztetoSzoveg"_s, u"Warning text"_s) + u':');
    ui.LaKiseroszoveg->setText(text(u"KiseroSzovegCaption"_s, u"Accompanying text"_s));
    ui.GbDepositRemainder->setTitle(u"Előleg maradékok"_s);
    ui.GbDepositRemainder->setToolTip(
        u"Bekapcsolva az előleg levonásakor a kerekítési határérték (1 egység) alatti maradék "
        "automatikusan nullázódik."_s);
    ui.BuDepositRemainderClear->setText(u"Régi maradékok nullázása"_s);
    ui.GbCheckAAMThreshold->setTitle(u"Alanyi adómentességi (AAM) határ figyelése"_s);
    ui.GbCheckAAMThreshold->setToolTip(
        u"A számlázott adómentes összeget a figyelt időszak kezdetétől egy évig figyeli."_s);
    ui.ChbCheckAAMThreshold->setText(u"Alanyi adómentességi (AAM) határ figyelése"_s);
    ui.LaCheckAAMThreshold_BeginDate->setText(u"Figyelt időszak kezdete:"_s);
    ui.LaCheckAAMThreshold_Value->setText(u"Éves számlázható érték:"_s);
    ui.BuCheckAAMThresholdNow->setText(u"Ellenőrzés most"_s);
    ui.LaPayDueDeadlineRelativeFrom->setText(
        text(u"PayDueDeadlineRelativeFromCaption"_s, u"Payment deadline relative to"_s) + u':');
    ui.RbInvoiceDate->setText(text(u"SzlakeltCaption"_s, u"Invoice date"_s));
    ui.RbFulfilmentDate->setText(text(u"FulFilmentCaption"_s, u"Fulfilment date"_s));
    ui.GbConverseVatPay->setTitle(text(u"ConversevatPayCaption"_s, u"Reverse charge"_s));
    ui.EdConverseVatPayText->setToolTip(text(u"ConverseVatPayTextInformation"_s, QString()));
    ui.GbConverseVatPay->setToolTip(text(u"ConverseVatPayTextInformation"_s, QString()));
    ui.GbPriceLimitInCash->setTitle(text(u"PriceLimitInCashCaption"_s, u"Cash limit"_s));
    ui.GbForexInvoiceLegalText->setTitle(
        text(u"ForexInvoiceLegalTextCaption"_s, u"Export invoice legal text"_s));
    refreshCashLimit();
    SetAccessDeniedText();
}

void TInvoiceSettingsFrame::Load()
{
    TConfig &settings = config();
    DataSet &books = m_services.data.InvoiceBooksT;
    for (DataSet *lookup : {&m_services.data.CurrencyT, &m_services.data.RoundingMethodT}) {
        if (!lookup->isActive())
            lookup->open();
    }
    if (!books.isActive())
        books.open();
    if (ui.DbgInvoiceBook->dataSet() != &books)
        ui.DbgInvoiceBook->setDataSet(&books);

    for (const BoolOption &option : std::as_const(m_options)) {
        option.box->setProperty("Tag", 1);
        option.box->setChecked((settings.*option.get)());
        option.box->setProperty("Tag", 0);
    }
    InvoiceSettings::showInactiveBooks(m_services.data, ui.ChbActiveFilter->isChecked());

    ui.Efigyelmeztetoszoveg->setText(settings.GetFigyelmeztetoszoveg());
    ui.EdUploadAccountId->setText(
        settings.GetUploadAccountId() > 0 ? QString::number(settings.GetUploadAccountId()) : QString());
    ui.EdUploadAccountCode->setText(settings.OpenUploadAccountCode().value_or(QString()));
    ui.EdUploadAccountCode->setPlaceholderText(settings.OpenUploadAccountCode()
                                                   ? QString()
                                                   : u"(a tárolt kód nem nyitható meg)"_s);
    ui.Ekiseroszoveg->setText(settings.GetKiseroSzoveg());
    (settings.GetPayDueDateRelativeFrom() == 1 ? ui.RbFulfilmentDate : ui.RbInvoiceDate)
        ->setChecked(true);
    ui.EdConverseVatPayText->setText(settings.GetConverseVatPayText());
    ui.SePriceLimitInCash->setValue(settings.GetPriceLimitInCash());
    ui.SePriceLimitInCash->setEnabled(ui.ChbPriceLimitInCash->isChecked());
    ui.LaPriceLimitInCash->setEnabled(ui.ChbPriceLimitInCash->isChecked());
    refreshCashLimit();
    ui.EdExportInvoiceLegalText->setText(settings.GetExportInvoiceLegalText());
    ui.ChbExportInvoiceLegalTextEnabled->setChecked(settings.GetExportInvoiceLegalTextEnabled());
    ui.EdExportInvoiceLegalTextAddition->setText(settings.GetExportInvoiceLegalTextAddition());
    ui.ChbExportInvoiceLegalTextAdditionEnabled->setChecked(
        settings.GetExportInvoiceLegalTextAdditionEnabled());
    ui.SeTaxnumberBindingLimit->setValue(settings.GetTaxnumberBindingLimit());

    ui.ChbEInvoiceEnabled->setChecked(settings.GetEInvoiceEnabled() == 1);
    ui.EdEInvoiceDir->setText(settings.GetEInvoiceStorage());
    showEInvoice(ui.ChbEInvoiceEnabled->isChecked());

    // The AAM watch: no warning while loading.
    ui.ChbCheckAAMThreshold->setProperty("Tag", 1);
    ui.ChbCheckAAMThreshold->setChecked(settings.GetCheckAAMThreshold());
    enableAamFields(ui.ChbCheckAAMThreshold->isChecked());
    ui.ChbCheckAAMThreshold->setProperty("Tag", 0);
    ui.DtpCheckAAMThreshold_BeginDate->setDate(
        InvoiceSettings::loadAamBeginDate(settings, QDate::currentDate()));
    {
        const QSignalBlocker quiet(ui.SpeCheckAAMThreshold_Value);
        ui.SpeCheckAAMThreshold_Value->setValue(settings.GetCheckAAMThreshold_Value());
    }
    ui.LaCheckAAMThreshold_Words->setText(
        InvoiceSettings::aamAmountWords(ui.SpeCheckAAMThreshold_Value->value()));
    ui.PcInvoiceSettings->setCurrentIndex(0);
}

void TInvoiceSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(AllowedFunctionThisUser(Right, m_services.user));
}

void TInvoiceSettingsFrame::optionClicked(const BoolOption &option)
{
    if (FrameLoadingProgress() || option.box->property("Tag").toInt() == 1)
        return;
    if (option.guarded && !option.box->isChecked()) {
        const QString question = text(
            u"EnableLawDisplayConfirmation"_s,
            u"Ezen funkció kikapcsolása előtt olvassa el a leírást a súgóban! Biztosan kikapcsolja "
            "ezt a funkciót?"_s);
        if (m_services.dialogs.Confirmation(question, false) != crYes)
            option.box->setChecked(true);
    }
    const bool on = option.box->isChecked();
    (config().*option.set)(on);
    if (option.after)
        option.after(on);
}

void TInvoiceSettingsFrame::SetOnePageTwoChest(bool on)
{
    ui.ChBonepagetwobiz->setProperty("Tag", 1);
    ui.ChBonepagetwobiz->setChecked(on);
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
}

void TInvoiceSettingsFrame::displaysChanged()
{
    if (m_services.invoiceDisplaysChanged)
        m_services.invoiceDisplaysChanged();
}

void TInvoiceSettingsFrame::showEInvoice(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.ImEInvoice, ui.LaEInvoiceDir, ui.EdEInvoiceDir, ui.BuOpenEInvoiceDir})
        widget->setVisible(on);
    const QColor color = on ? bgrColor(EInvoiceOnColor) : QColor(Qt::lightGray);
    ui.ShEInvoice->setStyleSheet(u"QFrame#ShEInvoice { border: 1px solid %1; }"_s.arg(color.name()));
    ui.ShEInvoice->setFixedHeight(on ? EInvoiceOnHeight : EInvoiceOffHeight);
}

void TInvoiceSettingsFrame::ChbEInvoiceEnabledClick()
{
    const bool on = ui.ChbEInvoiceEnabled->isChecked();
    config().SetEInvoiceEnabled(on ? 1 : 0);
    ui.EdEInvoiceDir->setText(config().GetEInvoiceStorage());
    showEInvoice(on);
}

void TInvoiceSettingsFrame::enableAamFields(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.LaCheckAAMThreshold_BeginDate, ui.DtpCheckAAMThreshold_BeginDate,
             ui.LaCheckAAMThreshold_Value, ui.SpeCheckAAMThreshold_Value,
             ui.LaCheckAAMThreshold_Words, ui.BuCheckAAMThresholdNow})
        widget->setEnabled(on);
}

void TInvoiceSettingsFrame::ChbCheckAAMThresholdClick()
{
    const bool on = ui.ChbCheckAAMThreshold->isChecked();
    config().SetCheckAAMThreshold(on);
    enableAamFields(on);
    if (!on || ui.ChbCheckAAMThreshold->property("Tag").toInt() == 1)
        return;
    const QString warning = InvoiceSettings::aamTaxNumberWarning(config().GetSzallito_adoszam());
    if (!warning.isEmpty())
        balloonAt(ui.GbCheckAAMThreshold, text(u"WarningCaption"_s, u"Warning"_s) + u'!', warning,
                  1);
}

bool TInvoiceSettingsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A click anywhere on the AAM group toggles its box.
    if (watched == ui.GbCheckAAMThreshold && event->type() == QEvent::MouseButtonRelease &&
        ui.GbCheckAAMThreshold->isEnabled()) {
        ui.ChbCheckAAMThreshold->click();
        return true;
    }
    return TBaseSettingsFrame::eventFilter(watched, event);
}

void TInvoiceSettingsFrame::resizeEvent(QResizeEvent *event)
{
    TBaseSettingsFrame::resizeEvent(event);
    for (QLabel *note : std::as_const(ui.information))
        note->setFixedWidth(qMax(0, width() - 76));
}

void TInvoiceSettingsFrame::SpeCheckAAMThresholdValueChange()
{
    const int value = ui.SpeCheckAAMThreshold_Value->value();
    config().SetCheckAAMThreshold_Value(value);
    ui.LaCheckAAMThreshold_Words->setText(InvoiceSettings::aamAmountWords(value));
}

void TInvoiceSettingsFrame::BuCheckAAMThresholdNowClick()
{
    const InvoiceSettings::AamSummary summary = InvoiceSettings::aamSummary(
        m_services.data, ui.DtpCheckAAMThreshold_BeginDate->date(),
        ui.SpeCheckAAMThreshold_Value->value(), QDate::currentDate());
    TRoundData total{u"#,##0.00"_s, 2};
    if (m_services.rounding)
        total = m_services.rounding->RoundData(ctInvoice).TotalData;
    balloonAt(ui.GbCheckAAMThreshold, u"Adómentesen számlázott összeg"_s,
              InvoiceSettings::aamSummaryText(summary, total), 0);
}

void TInvoiceSettingsFrame::refreshCashLimit()
{
    if (ui.LaPriceLimitInCash)
        ui.LaPriceLimitInCash->setText(InvoiceSettings::cashLimitText(
            text(u"AzazCaption"_s, u"That is"_s), ui.SePriceLimitInCash->value()));
}

void TInvoiceSettingsFrame::BuDepositRemainderClearClick()
{
    ConfirmationRequest request;
    request.text = u"A kerekítési határérték alatti esetleges maradékkal rendelkező aktív "
                   "előlegszámlák nullázva lesznek és \"Inaktív\" státuszba kerülnek!\rBiztosan "
                   "folytatja?"_s;
    request.confirmationType = ctWarning;
    if (m_services.dialogs.Confirmation(request) != crYes)
        return;
    InvoiceSettings::clearDepositRemainders(m_services.data.DataBase);
    m_services.dialogs.Information(
        u"OK, a funkció lefutott, a látható eredményhez frissítse a számlalistát!"_s);
}

void TInvoiceSettingsFrame::balloonAt(QWidget *control, const QString &title,
                                      const QString &message, int icon)
{
    if (m_services.showBalloon)
        m_services.showBalloon(title, message, control, icon);
}

void TInvoiceSettingsFrame::refusalAt(QWidget *control, const InvoiceBookRefusal &refusal)
{
    QString title = text(refusal.titleKey, refusal.titleKey);
    QString message;
    if (refusal.textKey.isEmpty()) {
        message = refusal.lines.join(u'\n');
    } else {
        title += u'!';
        message = text(refusal.textKey, refusal.textFallback);
    }
    balloonAt(control, title, message, 1);
}

void TInvoiceSettingsFrame::runBookDialog(bool newBook)
{
    TNewInvoiceBookForm dialog(m_services.data, config(), m_services.dialogs, this);
    dialog.showBalloon = [this](const QString &title, const QString &message, QWidget *control) {
        balloonAt(control, title, message, 1);
    };
    if (newBook)
        dialog.PrepareNew();
    else
        dialog.PrepareModify();
    execBookDialog(dialog);
    ui.DbgInvoiceBook->viewport()->update();
}

void TInvoiceSettingsFrame::BuNewInvoiceBookClick()
{
    const QStringList others =
        m_services.otherLoggedInUsers ? m_services.otherLoggedInUsers() : QStringList();
    if (const auto refusal = InvoiceSettings::newBookRefusal(
            m_services.user, others, InvoiceSettings::invoiceDraftOpen(m_services.data))) {
        refusalAt(ui.BuNewInvoiceBook, *refusal);
        return;
    }
    runBookDialog(true);
}

void TInvoiceSettingsFrame::BuModifyInvoiceBookClick()
{
    if (const auto refusal =
            InvoiceSettings::modifyBookRefusal(InvoiceSettings::invoiceDraftOpen(m_services.data))) {
        refusalAt(ui.BuModifyInvoiceBook, *refusal);
        return;
    }
    if (m_services.data.InvoiceBooksT.isEmpty())
        return;
    runBookDialog(false);
}

void TInvoiceSettingsFrame::BuDeleteInvoiceBookClick()
{
    if (const auto refusal = InvoiceSettings::deleteBookRefusal(m_services.data)) {
        refusalAt(ui.BuDeleteInvoiceBook, *refusal);
        return;
    }
    InvoiceSettings::deleteCurrentBook(m_services.data);
}
