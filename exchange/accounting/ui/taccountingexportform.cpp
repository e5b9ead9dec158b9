/*
 * Shows a window with the export settings of one bookkeeping program and runs the export picked in
 * it. The constructor builds the tabs of that program only; widgets are registered by name, and
 * the export methods read them back by the same names. A click goes through runExport to a method
 * that fills an options struct and calls the exporter inside exportWith, which bars a second run
 * and turns an ExportError into a message. The window hands itself to the exporter as its
 * progress, so start, step and finish drive the bar and the stop button. ShowAccountingExport
 * wraps it all, keeping the list's position and clearing the marks afterwards.
 */
#include "exchange/accounting/ui/taccountingexportform.h"

#include "data/datamodule/tdataform.h"
#include "exchange/accounting/kontirexport.h"
#include "exchange/accounting/ntaxexport.h"
#include "exchange/accounting/rlb60export.h"
#include "exchange/accounting/tensoftexport.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "data/lists/listmarks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace {

// The text of a key with "%s" and "%d" filled in order.
QString filled(QString text, const QStringList &args)
{
    // Each round fills the leftmost placeholder of either kind, so the arguments go by position
    // and not by type: "%d of %s" with "3" and "x" gives "3 of x". Arguments left over are
    // dropped, and placeholders left over stay in the text.
    for (const QString &arg : args) {
        const qsizetype s = text.indexOf(u"%s"_s);
        const qsizetype d = text.indexOf(u"%d"_s);
        // A missing kind has index -1, which must not win the minimum: with s = -1 and d = 5 the
        // answer is 5, with s = 4 and d = 9 it is 4. Only when both are missing does -1 come
        // through and end the loop.
        const qsizetype at = s < 0 ? d : (d < 0 ? s : std::min(s, d));
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

// Indexed by the numeric value of AccountingProgram, so the order has to follow that enum, and a
// new program needs its caption key here.
const char *const ProgramCaptions[] = {"AccExpRlbCaption", "AccExpKontirCaption",
                                       "AccExpNtaxCaption", "AccExpTenSoftCaption"};

} // namespace

// The source is built on m_host.data and not on the parameter, which has been moved from by then.
// This needs m_host declared ahead of m_source in the class, as members are initialised in the
// order of their declaration.
TAccountingExportForm::TAccountingExportForm(AccountingProgram program, AccountingExportHost host,
                                             QWidget *parent)
    : TBaseForm(parent)
    , m_program(program)
    , m_host(std::move(host))
    , m_source(m_host.data)
{
    setObjectName(u"AccountingExportForm"_s);
    setVisualCaption(text(QString::fromLatin1(ProgramCaptions[int(program)])));
    setClientSize(640, 520);
    auto *layout = new QVBoxLayout(PaMain());
    // The tabs must exist before the switch, because every builder adds its pages to m_pages.
    m_pages = add(new QTabWidget(PaMain()), u"PcPages"_s);
    layout->addWidget(m_pages, 1);
    switch (program) {
    case AccountingProgram::Rlb60:
        buildRlb();
        break;
    case AccountingProgram::Kontir:
        buildKontir();
        break;
    case AccountingProgram::Ntax:
        buildNtax();
        break;
    case AccountingProgram::TenSoft:
        buildTenSoft();
        break;
    }
    // Makes m_progress and m_abort, which the lines below put into the layout, so it has to run
    // before them.
    buildProgress();
    loadSettings();
    keepSettings();
    layout->addWidget(m_progress);
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_abort);
    strip->addStretch();
    // start() and finish() look this button up by its name to lock and unlock it.
    auto *close = add(new QPushButton(text(u"CloseCaption"_s), PaMain()), u"BuClose1"_s);
    connect(close, &QPushButton::clicked, this, [this] { BuCloseClick(); });
    strip->addWidget(close);
    layout->addLayout(strip);
}

// A key without a translation is shown as it stands, so a gap in the texts appears as the key and
// not as an empty caption.
QString TAccountingExportForm::text(const QString &key) const
{
    const QString value = m_host.texts.GetValue(key);
    return value.isEmpty() ? key : value;
}

// Gives the widget its object name and enters it in m_controls under the same name. The names have
// to be unique within the window, as the export methods find their input by them.
template <typename W>
W *TAccountingExportForm::add(W *widget, const QString &name)
{
    widget->setObjectName(name);
    m_controls.insert(name, widget);
    return widget;
}

namespace {

// Hands the new form layout out through the reference. The builders with two pages pass the same
// variable twice, so rows added after the second call land on the second page.
QWidget *page(QTabWidget *pages, const QString &caption, QFormLayout *&form)
{
    auto *widget = new QWidget(pages);
    form = new QFormLayout(widget);
    pages->addTab(widget, caption);
    return widget;
}

} // namespace

// The name serves twice: as the object name of the button and as the value runExport() branches
// on. A new export button therefore needs a branch there too.
QPushButton *TAccountingExportForm::exportButton(QFormLayout *form, const QString &key,
                                                 const QString &name)
{
    auto *button = add(new QPushButton(text(key), form->parentWidget()), name);
    form->addRow(button);
    // An ExportError is dealt with in exportWith(); any other exception is thrown on from there
    // and reaches runGuarded here.
    connect(button, &QPushButton::clicked, this,
            [this, name] { runGuarded(this, [this, name] { runExport(name); }); });
    return button;
}

// The entries run from 0 to 4 decimals in order, so the index of the chosen entry is itself the
// number of decimals. The export methods pass it on unconverted; an entry put in between would
// shift the meaning.
QComboBox *TAccountingExportForm::roundingCombo(QWidget *parent, const QString &name, int index)
{
    auto *combo = add(new QComboBox(parent), name);
    for (int decimals = 0; decimals <= 4; ++decimals)
        combo->addItem(text(u"AccExpRound%1"_s.arg(decimals)));
    combo->setCurrentIndex(index);
    return combo;
}

// Two pages: the first writes a table with a single or double export button, the second a text
// file. The cash accounting and country code boxes stand on the first page but exportRlbText()
// reads them as well.
void TAccountingExportForm::buildRlb()
{
    QFormLayout *form = nullptr;
    QWidget *dbf = page(m_pages, text(u"AccExpDbfPage"_s), form);
    for (const auto &[name, key] : {std::pair{u"ChbCashAccounting"_s, u"AccExpCashAccounting"_s},
                                    {u"ChbCountryCode"_s, u"AccExpCountryCode"_s},
                                    {u"ChbPaymentDatePrior"_s, u"AccExpPaymentDatePrior"_s},
                                    {u"ChbONYIL"_s, u"AccExpOnyil"_s},
                                    {u"ChbForeignCurrencyExport"_s, u"AccExpForeignCurrency"_s},
                                    {u"ChbOldMethod"_s, u"AccExpOldMethod"_s}})
        form->addRow(add(new QCheckBox(text(key), dbf), name));
    // The exporter gets the index of the entry and not its text, so the order system, point, comma
    // must stay.
    auto *separator = add(new QComboBox(dbf), u"CobDecimalSeparator"_s);
    separator->addItems({text(u"AccExpSeparatorSystem"_s), text(u"AccExpSeparatorPoint"_s),
                         text(u"AccExpSeparatorComma"_s)});
    form->addRow(text(u"AccExpDecimalSeparator"_s), separator);
    QPushButton *single = exportButton(form, u"AccExpSingleExport"_s, u"BuSingleExport"_s);
    exportButton(form, u"AccExpDoubleExport"_s, u"BuDoubleExport"_s);
    auto *old = static_cast<QCheckBox *>(control(u"ChbOldMethod"_s));
    auto *foreign = static_cast<QCheckBox *>(control(u"ChbForeignCurrencyExport"_s));
    foreign->setToolTip(text(u"AccExpForeignCurrencyHint"_s));
    // The old method locks these three boxes. Disabling keeps their ticks, so they come back as
    // they were when the old method is switched off.
    connect(old, &QCheckBox::toggled, this, [this](bool on) {
        for (const QString &name :
             {u"ChbONYIL"_s, u"ChbForeignCurrencyExport"_s, u"ChbCountryCode"_s})
            control(name)->setEnabled(!on);
    });
    // The currency layout exists for the double export only, so the single button is locked while
    // this box is ticked.
    connect(foreign, &QCheckBox::toggled, single, &QPushButton::setDisabled);

    QWidget *csv = page(m_pages, text(u"AccExpCsvPage"_s), form);
    auto *type = add(new QComboBox(csv), u"CobAccountingType"_s);
    type->addItems({text(u"AccExpTypeCash"_s), text(u"AccExpTypeBank"_s),
                    text(u"AccExpTypeCustomer"_s), text(u"AccExpTypeSupplier"_s),
                    text(u"AccExpTypeMixed"_s)});
    // Preselects the customer entry, the third of the list; the index is what goes to the
    // exporter.
    type->setCurrentIndex(2);
    form->addRow(text(u"AccExpAccountingType"_s), type);
    for (const auto &[name, key, value] :
         {std::tuple{u"EdTartozik_FSZ"_s, u"AccExpDebit"_s, u"311"_s},
          {u"EdKovetel_FSZ"_s, u"AccExpCredit"_s, u"913"_s},
          {u"EdAfa_FSZ"_s, u"AccExpVat"_s, u"467"_s}}) {
        auto *edit = add(new QLineEdit(value, csv), name);
        edit->setMaxLength(10);
        form->addRow(text(key), edit);
    }
    auto *version =
        add(new QCheckBox(text(u"AccExpVersionToExport"_s), csv), u"ChbVersionToExport"_s);
    auto *versionText = add(new QLineEdit(u"V1.1"_s, csv), u"EdVersionNumber"_s);
    // The signal comes only when the box changes. The box starts unticked, so the field has to be
    // disabled by hand to agree with it.
    versionText->setEnabled(false);
    connect(version, &QCheckBox::toggled, versionText, &QLineEdit::setEnabled);
    form->addRow(version, versionText);
    exportButton(form, u"AccExpDoubleExport"_s, u"BuDoubleExport_CSV"_s);
}

// Two pages that end in the same method: exportKontir() reads the fields of both, whichever of the
// three buttons was pressed. All the controls named here must therefore exist even for an export
// that belongs to the other page.
void TAccountingExportForm::buildKontir()
{
    QFormLayout *form = nullptr;
    QWidget *win = page(m_pages, u"Kontír 2000 / FB"_s, form);
    for (const auto &[name, key, value, length] :
         {std::tuple{u"Ed_s25"_s, u"AccExpDebit"_s, u"311"_s, 10},
          {u"Ed_s27"_s, u"AccExpCredit"_s, u"911"_s, 10},
          {u"Ed_s30"_s, u"AccExpVat"_s, u"467"_s, 10},
          {u"EdNote"_s, u"AccExpNote"_s, u"Vevő tartozás"_s, 15}}) {
        auto *edit = add(new QLineEdit(value, win), name);
        edit->setMaxLength(length);
        form->addRow(text(key), edit);
    }
    for (const auto &[name, key] : {std::pair{u"BuExportToKontir2000_DOS"_s, u"AccExpDosExport"_s},
                                    {u"BuExportToKontir2000_WIN"_s, u"AccExpWinExport"_s}}) {
        exportButton(form, key, name);
    }

    QWidget *net = page(m_pages, u"Kontír.NET"_s, form);
    // The host may leave out the user name function; then, as with an empty name, the field starts
    // with "-".
    const QString user = m_host.userName ? m_host.userName() : QString();
    auto *userEdit = add(new QLineEdit(user.isEmpty() ? u"-"_s : user, net), u"EdUser_KNET"_s);
    userEdit->setMaxLength(32);
    form->addRow(text(u"AccExpUser"_s), userEdit);
    auto *type = add(new QComboBox(net), u"CobAccountingType_KNET"_s);
    type->addItems({text(u"AccExpTypeCash"_s), text(u"AccExpTypeBank"_s),
                    text(u"AccExpTypeCustomer"_s), text(u"AccExpTypeSupplier"_s),
                    text(u"AccExpTypeMixed"_s), text(u"AccExpTypeAsset"_s)});
    form->addRow(text(u"AccExpAccountingType"_s), type);
    for (const auto &[name, key, length] : {std::tuple{u"EdTartozik_KNET"_s, u"AccExpDebit"_s, 10},
                                            {u"EdKovetel_KNET"_s, u"AccExpCredit"_s, 10},
                                            {u"EdAfa_KNET"_s, u"AccExpVat"_s, 10},
                                            {u"EdNoteKNET"_s, u"AccExpNote"_s, 30}}) {
        auto *edit = add(new QLineEdit(net), name);
        edit->setMaxLength(length);
        form->addRow(text(key), edit);
    }
    // postingTypeChanged() sets the debit, credit and note fields but not this one, so the VAT
    // account gets its start value here and keeps its text when the type changes.
    static_cast<QLineEdit *>(control(u"EdAfa_KNET"_s))->setText(u"467"_s);
    auto *collective =
        add(new QCheckBox(text(u"AccExpCollectiveCode"_s), net), u"ChbAfaGyujtokod_KNET"_s);
    // Ticked before its signal is connected, which is in order because the code field and the pick
    // button start out enabled.
    collective->setChecked(true);
    auto *code = add(new QLineEdit(u"25"_s, net), u"EdAfaGyujtokod_KNET"_s);
    // The collective codes the bookkeeping program knows, to pick from.
    auto *codes = add(new QToolButton(net), u"SbAfaGyujtokod_KNET"_s);
    codes->setText(u"..."_s);
    codes->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(codes);
    // Each action holds its own copy of the code, as the loop variable is gone when the menu is
    // used. The caption key is made from the code, so "25" needs the text AccExpCode25.
    for (const QString &entry : {u"25"_s, u"78"_s, u"76"_s, u"79"_s, u"51"_s})
        connect(menu->addAction(text(u"AccExpCode"_s + entry)), &QAction::triggered, code,
                [code, entry] { code->setText(entry); });
    codes->setMenu(menu);
    connect(collective, &QCheckBox::toggled, code, &QLineEdit::setEnabled);
    connect(collective, &QCheckBox::toggled, codes, &QToolButton::setEnabled);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(code, 1);
    codeRow->addWidget(codes);
    form->addRow(collective, codeRow);
    auto *bank = add(new QCheckBox(text(u"AccExpBankData"_s), net), u"ChbBankData_KNET"_s);
    bank->setChecked(true);
    form->addRow(bank);
    form->addRow(text(u"AccExpRounding"_s), roundingCombo(net, u"CobRoundingKNET"_s, 0));
    exportButton(form, u"AccExpNetExport"_s, u"BuExportToKontirNET"_s);
    // The index is set before the signal is connected, so the direct call below fills the fields
    // once. It must come after the three fields are made, since it finds them by name.
    type->setCurrentIndex(2);
    postingTypeChanged(2);
    connect(type, &QComboBox::currentIndexChanged, this,
            [this](int index) { runGuarded(this, [this, index] { postingTypeChanged(index); }); });
}

// Overwrites debit, credit and note with the defaults of the posting type, including whatever the
// user typed there before.
void TAccountingExportForm::postingTypeChanged(int type)
{
    const Kontir::PostingDefaults defaults = Kontir::postingDefaults(type);
    static_cast<QLineEdit *>(control(u"EdTartozik_KNET"_s))->setText(defaults.debit);
    static_cast<QLineEdit *>(control(u"EdKovetel_KNET"_s))->setText(defaults.credit);
    static_cast<QLineEdit *>(control(u"EdNoteKNET"_s))->setText(defaults.note);
}

void TAccountingExportForm::buildNtax()
{
    QFormLayout *form = nullptr;
    QWidget *p = page(m_pages, u"NTAX"_s, form);
    // Read-only, so a folder cannot be typed in; the browse button puts the chosen one here and
    // exportNtax() takes it from here.
    auto *folder = add(new QLineEdit(p), u"EdDestinationDir"_s);
    folder->setReadOnly(true);
    auto *browse = add(new QPushButton(u"..."_s, p), u"BuSelectDir"_s);
    auto *row = new QHBoxLayout;
    row->addWidget(folder, 1);
    row->addWidget(browse);
    form->addRow(text(u"AccExpDestination"_s), row);
    connect(browse, &QPushButton::clicked, this, [this, folder] {
        runGuarded(this, [this, folder] {
            const QString chosen = chooseFolder(text(u"AccExpNtaxFolderTitle"_s), folder->text());
            // An empty answer means the dialog was cancelled; the former folder stays in the field
            // and in the settings.
            if (chosen.isEmpty())
                return;
            folder->setText(chosen);
            // The folder is stored as soon as it is chosen, whether or not an export follows. A
            // host without a config function simply goes without the storing.
            if (m_host.config)
                m_host.config().SetNTAX_DestinationDir(chosen);
        });
    });
    auto *unique = add(new QCheckBox(text(u"AccExpUniqueDir"_s), p), u"ChbCreateUniqueDir"_s);
    unique->setChecked(true);
    form->addRow(unique);
    // The third value is both the preselected index and the number of decimals: none for forints,
    // two for other currencies.
    for (const auto &[name, key, index] :
         {std::tuple{u"CobHUFRounding"_s, u"AccExpHufRounding"_s, 0},
          {u"CobDEVRounding"_s, u"AccExpDevRounding"_s, 2}}) {
        form->addRow(text(key), roundingCombo(p, name, index));
    }
    for (const auto &[name, key, value] :
         {std::tuple{u"EdTartozikFKSZ"_s, u"AccExpDebit"_s, u"311"_s},
          {u"EdKovetelFKSZ"_s, u"AccExpCredit"_s, u"911"_s},
          {u"EdDevizaAfakod"_s, u"AccExpExportVatCode"_s, u"39"_s},
          {u"EdFADAfakod"_s, u"AccExpReverseVatCode"_s, u"116"_s}})
        form->addRow(text(key), add(new QLineEdit(value, p), name));
    auto *rateDate = add(new QCheckBox(text(u"AccExpFulfilmentRateDate"_s), p),
                         u"ChbFulfillmentDateToCurrencyDate"_s);
    rateDate->setToolTip(text(u"AccExpFulfilmentRateDateHint"_s));
    form->addRow(rateDate);
    exportButton(form, u"AccExpNtaxExport"_s, u"BuExportToNTAX"_s);
}

// The length limits follow the options of the exporter: one character for the site code, two
// digits for the cash desk.
void TAccountingExportForm::buildTenSoft()
{
    QFormLayout *form = nullptr;
    QWidget *p = page(m_pages, u"Ten-Soft"_s, form);
    auto *site = add(new QLineEdit(p), u"Ed_TelephelyKod"_s);
    site->setMaxLength(1);
    form->addRow(text(u"AccExpSiteCode"_s), site);
    auto *desk = add(new QLineEdit(p), u"Ed_PenztarSorszam"_s);
    desk->setMaxLength(2);
    form->addRow(text(u"AccExpCashDesk"_s), desk);
    auto *forint = add(new QCheckBox(text(u"AccExpPriceInHuf"_s), p), u"ChbPriceInHUF"_s);
    forint->setChecked(true);
    form->addRow(forint);
    exportButton(form, u"AccExpTenSoftSingle"_s, u"BuExportToSingleAccounting"_s);
    auto *twofold =
        add(new QPushButton(text(u"AccExpTenSoftDouble"_s), p), u"BuExportToDoubleAccounting"_s);
    twofold->setEnabled(false);
    form->addRow(twofold);
}

void TAccountingExportForm::buildProgress()
{
    m_progress = add(new QProgressBar(PaMain()), u"PbProgress"_s);
    m_progress->setVisible(false);
    m_abort = add(new QPushButton(text(u"AccExpAbort"_s), PaMain()), u"BuAbort"_s);
    m_abort->setEnabled(false);
    // The click only sets a flag. The export ends when the exporter next calls step() and gets
    // false back.
    connect(m_abort, &QPushButton::clicked, this, [this] { m_stopAsked = true; });
}

// Called by the exporter with the number of steps ahead. Clearing the flag here keeps a stop asked
// in an earlier run from ending this one at its first step.
void TAccountingExportForm::start(int maximum)
{
    m_stopAsked = false;
    // A range from 0 to 0 would turn the Qt bar into a busy indicator, so an empty list gets a
    // maximum of 1.
    m_progress->setRange(0, std::max(maximum, 1));
    m_progress->setValue(0);
    // The bar itself replaces %p with the percentage: step 3 of 12 shows as 25%.
    m_progress->setFormat(text(u"SubmitToAccountingProgramCaption"_s) + u"... %p%"_s);
    m_progress->setVisible(true);
    m_abort->setEnabled(true);
    // Only the stop button answers while the walk goes on.
    m_pages->setEnabled(false);
    control(u"BuClose1"_s)->setEnabled(false);
}

// Answers true to go on and false when a stop was asked. Events are handled inside this call, so
// slots can run in the middle of an export; the locked pages and m_running keep them from starting
// another.
bool TAccountingExportForm::step()
{
    m_progress->setValue(m_progress->value() + 1);
    // The stop button is heard while the walk goes on.
    QApplication::processEvents();
    return !m_stopAsked;
}

// Takes back what start() locked. The stop flag is left as it is until the next start().
void TAccountingExportForm::finish()
{
    m_progress->setVisible(false);
    m_abort->setEnabled(false);
    m_pages->setEnabled(true);
    control(u"BuClose1"_s)->setEnabled(true);
}

// The text of the key is looked up first and its placeholders filled after, so the arguments
// themselves are never taken for keys.
void TAccountingExportForm::reportFailure(const ExportError &error)
{
    QString message = text(error.key);
    message = filled(message, error.args);
    m_host.dialogs.Information(text(u"ExportErrorMessage"_s) + u"\r"_s + message, false, itError);
}

// Runs the work at once, on the same thread, and answers true only when it came to its end. False
// means that an export is already running or that an ExportError was reported; the callers then
// return and leave the window open for another try.
bool TAccountingExportForm::exportWith(const std::function<void()> &work)
{
    if (m_running)
        return false;
    m_running = true;
    try {
        work();
    } catch (const ExportError &error) {
        // Cleared before the message opens, because done() refuses to close the window while the
        // flag is set.
        m_running = false;
        reportFailure(error);
        return false;
    } catch (...) {
        // Without this reset an unexpected exception would leave the window unable to close or to
        // start another export.
        m_running = false;
        throw;
    }
    m_running = false;
    return true;
}

QString TAccountingExportForm::chooseFile(const QString &proposed, const QString &filter)
{
    // Without a program folder the bare file name is proposed. An empty answer means cancelled,
    // and the callers check for it before they read any option.
    const QString path =
        m_host.programFolder.isEmpty() ? proposed : m_host.programFolder + u'/' + proposed;
    // A host that brings its own file chooser replaces the Qt dialog altogether.
    if (m_host.saveFile)
        return m_host.saveFile(windowTitle(), path, filter);
    return QFileDialog::getSaveFileName(this, windowTitle(), path, filter);
}

QString TAccountingExportForm::chooseFolder(const QString &title, const QString &start)
{
    if (m_host.chooseFolder)
        return m_host.chooseFolder(title, start);
    return QFileDialog::getExistingDirectory(this, title, start);
}

void TAccountingExportForm::closingMessage(int count)
{
    m_host.dialogs.Information(
        filled(text(u"SubmitToAccountingProgramDoneInformation"_s), {QString::number(count)}),
        false, itOK);
}

// Qt sends accept() and reject() through here, so neither Escape nor the window's close button can
// end the dialog in the middle of an export. The export methods call accept() only after
// exportWith() has cleared the flag.
void TAccountingExportForm::done(int result)
{
    if (!m_running)
        TBaseForm::done(result);
}

// The numbers passed on choose the variant: 0 single and 1 double for the table; 0, 1 and 2 for
// the DOS, Windows and .NET kinds. A name without a branch does nothing.
void TAccountingExportForm::runExport(const QString &buttonName)
{
    if (buttonName == u"BuSingleExport")
        exportRlbTable(0);
    else if (buttonName == u"BuDoubleExport")
        exportRlbTable(1);
    else if (buttonName == u"BuDoubleExport_CSV")
        exportRlbText();
    else if (buttonName == u"BuExportToKontir2000_DOS")
        exportKontir(0);
    else if (buttonName == u"BuExportToKontir2000_WIN")
        exportKontir(1);
    else if (buttonName == u"BuExportToKontirNET")
        exportKontir(2);
    else if (buttonName == u"BuExportToNTAX")
        exportNtax();
    else if (buttonName == u"BuExportToSingleAccounting")
        exportTenSoft();
}

namespace {
// This and the two helpers below cast without a check, so the name given to control() must belong
// to a widget of the matching kind.
bool checked(QWidget *box)
{
    return static_cast<QCheckBox *>(box)->isChecked();
}
QString edited(QWidget *edit)
{
    return static_cast<QLineEdit *>(edit)->text();
}
int chosen(QWidget *combo)
{
    return static_cast<QComboBox *>(combo)->currentIndex();
}
} // namespace

// Writes the table for the single (0) or double (1) export. The file is asked for first, so a
// cancelled dialog leaves nothing to undo.
void TAccountingExportForm::exportRlbTable(int layout)
{
    const bool single = layout == 0;
    const QString file =
        single ? chooseFile(u"kszamlak.dbf"_s, u"RLB-60 - kszamlak.dbf (kszamlak.dbf)"_s)
               : chooseFile(u"kszlaket.dbf"_s, u"RLB-60 - kszlaket.dbf (kszlaket.dbf)"_s);
    if (file.isEmpty())
        return;
    Rlb60::Options options;
    options.cashAccounting = checked(control(u"ChbCashAccounting"_s));
    options.countryCode = checked(control(u"ChbCountryCode"_s));
    options.paymentDatePrior = checked(control(u"ChbPaymentDatePrior"_s));
    options.ecSalesList = checked(control(u"ChbONYIL"_s));
    options.foreignCurrency = checked(control(u"ChbForeignCurrencyExport"_s));
    options.oldMethod = checked(control(u"ChbOldMethod"_s));
    options.decimalSeparator = chosen(control(u"CobDecimalSeparator"_s));
    options.programDecimal = m_host.programDecimal;
    options.today = QDate::currentDate();
    options.issuedCaption = text(u"SzlakeltCaption"_s);
    options.customerCaption = text(u"VevoCaption"_s);
    Rlb60::Layout kind = Rlb60::Layout::Single;
    // Only a double export by the new method leaves Layout::Single, and only then does the
    // currency box choose between the two double layouts. For the old method the exporter gets
    // Single together with the oldMethod option, whichever button was pressed.
    if (!single && !options.oldMethod)
        kind = options.foreignCurrency ? Rlb60::Layout::DoubleWithCurrency : Rlb60::Layout::Double;
    Rlb60::Result result;
    // The lambda may hold its locals by reference because exportWith() finishes it before
    // returning. A failure has been reported by then, so there is nothing more to show here.
    if (!exportWith([&] {
            result = Rlb60::exportTable(m_source, m_host.data.SzlalistQ, fOnlySelectedRecords, this,
                                        file, kind, options);
        }))
        return;
    const QString done = filled(text(u"SubmitToAccountingProgramDoneInformation"_s),
                                {QString::number(result.count)});
    // Rejected entries turn the plain closing message into a warning with their list; the count of
    // what was written is given either way.
    if (result.rejected.isEmpty())
        closingMessage(result.count);
    else
        m_host.dialogs.ListInformation(done + u' ' +
                                           text(u"SubmitToAccountingProgramDoneWarning"_s),
                                       result.rejected, litWarning, true);
    accept();
}

void TAccountingExportForm::exportRlbText()
{
    const QString file = chooseFile(u"export.csv"_s, u"RLB-60 - export.csv (*.csv)"_s);
    if (file.isEmpty())
        return;
    // Only the options of the text export are set; the others, such as the decimal separator, keep
    // the defaults of the struct.
    Rlb60::Options options;
    options.cashAccounting = checked(control(u"ChbCashAccounting"_s));
    options.countryCode = checked(control(u"ChbCountryCode"_s));
    options.versionField = checked(control(u"ChbVersionToExport"_s));
    options.version = edited(control(u"EdVersionNumber"_s)).trimmed();
    options.accountingType = chosen(control(u"CobAccountingType"_s));
    options.debit = edited(control(u"EdTartozik_FSZ"_s));
    options.credit = edited(control(u"EdKovetel_FSZ"_s));
    options.vatAccount = edited(control(u"EdAfa_FSZ"_s));
    if (!exportWith([&] {
            Rlb60::exportText(m_source, m_host.data.SzlalistQ, fOnlySelectedRecords, this, file,
                              options);
        }))
        return;
    m_host.dialogs.Information(text(u"CorrectExportMessage"_s), false, itOK);
    accept();
}

// One method for three formats: kind indexes the file names and filters and picks the exporter
// below, so the three have to stay in the same order.
void TAccountingExportForm::exportKontir(int kind)
{
    static const char16_t *const names[] = {u"feladas_kontir_dos.txt", u"feladas_kontir_win.txt",
                                            u"feladas_kontir_net.xml"};
    static const char16_t *const filters[] = {u"Infotéka - Kontír 2000 - DOS (feladas_dos.txt)",
                                              u"Infotéka - Kontír 2000 - WINDOWS (feladas_win.txt)",
                                              u"Infotéka - Kontír.NET (*.xml)"};
    const QString file =
        chooseFile(QString::fromUtf16(names[kind]), QString::fromUtf16(filters[kind]));
    if (file.isEmpty())
        return;
    // The fields of both pages are copied for every kind, so the branches below differ only in the
    // function they call.
    Kontir::Options options;
    options.debit = edited(control(u"Ed_s25"_s));
    options.credit = edited(control(u"Ed_s27"_s));
    options.vatAccount = edited(control(u"Ed_s30"_s));
    options.note = edited(control(u"EdNote"_s));
    options.user = edited(control(u"EdUser_KNET"_s));
    options.postingType = chosen(control(u"CobAccountingType_KNET"_s));
    options.netDebit = edited(control(u"EdTartozik_KNET"_s));
    options.netCredit = edited(control(u"EdKovetel_KNET"_s));
    options.netVatAccount = edited(control(u"EdAfa_KNET"_s));
    options.netNote = edited(control(u"EdNoteKNET"_s));
    options.collectiveCodeOn = checked(control(u"ChbAfaGyujtokod_KNET"_s));
    options.collectiveCode = edited(control(u"EdAfaGyujtokod_KNET"_s));
    options.bankData = checked(control(u"ChbBankData_KNET"_s));
    options.rounding = chosen(control(u"CobRoundingKNET"_s));
    options.ownSpecial = m_host.ownSpecial;
    // The company and user name functions are optional in the host; without one the exporter gets
    // an empty string.
    options.companyName = m_host.companyName ? m_host.companyName() : QString();
    options.userName = m_host.userName ? m_host.userName() : QString();
    options.programName = m_host.programName;
    options.programVersion = m_host.programVersion;
    options.programDecimal = m_host.programDecimal;
    options.now = QDateTime::currentDateTime();
    int count = 0;
    DataSet &list = m_host.data.SzlalistQ;
    if (!exportWith([&] {
            if (kind == 0)
                count =
                    Kontir::exportDos(m_source, list, fOnlySelectedRecords, this, file, options);
            else if (kind == 1)
                count =
                    Kontir::exportWin(m_source, list, fOnlySelectedRecords, this, file, options);
            else
                count =
                    Kontir::exportNet(m_source, list, fOnlySelectedRecords, this, file, options);
        }))
        return;
    closingMessage(count);
    accept();
}

// Has no file dialog of its own, as the folder was chosen on the page. The exporter answers the
// folder it used along with the count, and m_ntaxFolder keeps it.
void TAccountingExportForm::exportNtax()
{
    Ntax::Options options;
    options.destination = edited(control(u"EdDestinationDir"_s));
    options.uniqueFolder = checked(control(u"ChbCreateUniqueDir"_s));
    options.hufDecimals = chosen(control(u"CobHUFRounding"_s));
    options.currencyDecimals = chosen(control(u"CobDEVRounding"_s));
    options.debit = edited(control(u"EdTartozikFKSZ"_s));
    options.credit = edited(control(u"EdKovetelFKSZ"_s));
    options.exportVatCode = edited(control(u"EdDevizaAfakod"_s));
    options.reverseChargeVatCode = edited(control(u"EdFADAfakod"_s));
    options.fulfilmentIsRateDate = checked(control(u"ChbFulfillmentDateToCurrencyDate"_s));
    options.now = QDateTime::currentDateTime();
    Ntax::Result result;
    if (!exportWith([&] {
            result = Ntax::exportFiles(m_source, m_host.data.SzlalistQ, fOnlySelectedRecords, this,
                                       options);
        }))
        return;
    m_ntaxFolder = result.folder;
    closingMessage(result.count);
    accept();
}

void TAccountingExportForm::exportTenSoft()
{
    TenSoft::Options options;
    // Trimmed before the test, so a single space counts as a missing code. The check stands before
    // the folder dialog, so the user is not asked for a folder in vain.
    options.siteCode = edited(control(u"Ed_TelephelyKod"_s)).trimmed();
    if (options.siteCode.isEmpty()) {
        m_host.dialogs.Information(text(u"AccExpSiteCodeMissing"_s), false, itWarning);
        return;
    }
    options.cashDesk = edited(control(u"Ed_PenztarSorszam"_s));
    options.priceInForint = checked(control(u"ChbPriceInHUF"_s));
    options.destination = chooseFolder(text(u"AccExpTenSoftFolderTitle"_s), m_tenSoftFolder);
    if (options.destination.isEmpty())
        return;
    // Remembered and stored before the export runs, so after a failure the next try opens in the
    // same folder.
    m_tenSoftFolder = options.destination;
    if (m_host.config)
        m_host.config().SetTenSoft_DestinationDir(options.destination);
    int count = 0;
    if (!exportWith([&] {
            count = TenSoft::exportFiles(m_source, m_host.data.SzlalistQ, fOnlySelectedRecords,
                                         this, options);
        }))
        return;
    closingMessage(count);
    accept();
}

// Runs the window modally over the list. With at least one marked invoice only the marked ones are
// exported, otherwise the exporter is told not to limit itself to marks.
void ShowAccountingExport(AccountingProgram program, const AccountingExportHost &host,
                          QWidget *parent)
{
    DataSet &list = host.data.SzlalistQ;
    // The exporters work on this same list and may move its current row, so the place is noted
    // first. An inactive list has no row to note and gets an empty bookmark.
    const Bookmark position = list.isActive() ? list.bookmark() : Bookmark{};
    auto *window = new TAccountingExportForm(program, host, parent);
    // Set between construction and exec(), as the export methods read it when a button is pressed.
    window->fOnlySelectedRecords = anySelected(list);
    window->exec();
    // Copied out before Free(), after which the window must not be touched.
    const bool marked = window->fOnlySelectedRecords;
    window->Free();
    // The bookmark is tested again because the row it points to may no longer be there after the
    // window has closed.
    if (position.isValid() && list.bookmarkValid(position))
        list.gotoBookmark(position);
    if (marked) {
        // The marks go first and the host is told after, so whatever it redraws finds the list
        // already without them. The callback is optional.
        clearMarks(list);
        if (host.listChanged)
            host.listChanged();
    }
}

#include "moc_taccountingexportform.cpp"
