/*
 * Lets the user choose which invoices go into an XML file and writes it in one of two variants.
 * The constructor builds the controls; one button reaches GenerateAEAExport through
 * CheckAEAExportFilter, the other goes there directly. The check and the export both read the
 * controls through filterOf, so they work from the same settings. The form itself gathers input
 * and reports the outcome, while TaxAuditXml does the checking and the writing.
 */
#include "exchange/listexport/ui/ttaxauditexportform.h"

#include "exchange/listexport/taxauditxml.h"
#include "foundation/shared/balloonmessage.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTaxAuditExportForm::TTaxAuditExportForm(TaxAuditExportServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"TaxAuditExportForm"_s);
    build();
    SetVisualCaption(Provider()->GetValue(u"TaxAuditDataSupplyCaption"_s));
}

TTaxAuditExportForm::~TTaxAuditExportForm() = default;

// Has to run before filterOf reads the controls, since the public pointers are null until then.
// The object names given here are also how a warning finds its control.
void TTaxAuditExportForm::build()
{
    setClientSize(460, 300);
    auto *layout = new QVBoxLayout(PaMain());
    auto *form = new QFormLayout;
    ChbAEADateFilter = namedWidget<QCheckBox>(PaMain(), u"ChbAEADateFilter"_s);
    ChbAEADateFilter->setChecked(true);
    CobAEADateType = namedWidget<QComboBox>(PaMain(), u"CobAEADateType"_s);
    // The order of these items matters: the index, not the caption, goes to the filter as
    // dateKind, so the first key is kind 0 and the third is kind 2.
    for (const QString &key : {u"SzlakeltCaption"_s, u"FulfilmentDateItem"_s,
                               u"FizetveCaption"_s})
        CobAEADateType->addItem(Provider()->GetValue(key));
    auto *dates = new QHBoxLayout;
    DtpAEADateFrom = namedWidget<QDateEdit>(PaMain(), u"DtpAEADateFrom"_s);
    DtpAEADateTo = namedWidget<QDateEdit>(PaMain(), u"DtpAEADateTo"_s);
    DtpAEADateFrom->setDate({2016, 1, 1});
    DtpAEADateTo->setDate({2016, 12, 31});
    dates->addWidget(ChbAEADateFilter);
    dates->addWidget(CobAEADateType);
    dates->addWidget(DtpAEADateFrom);
    dates->addWidget(DtpAEADateTo);
    layout->addLayout(dates);
    auto *numbers = new QHBoxLayout;
    ChbAEANumberFilter = namedWidget<QCheckBox>(PaMain(), u"ChbAEANumberFilter"_s);
    EdAEANumberFrom = namedWidget<QLineEdit>(PaMain(), u"EdAEANumberFrom"_s);
    EdAEANumberTo = namedWidget<QLineEdit>(PaMain(), u"EdAEANumberTo"_s);
    EdAEANumberFrom->setText(u"1"_s);
    EdAEANumberTo->setText(u"100"_s);
    // The validator limits typing to whole numbers from 0 to 999999999 but lets a field be
    // emptied, so the filter can receive an empty text.
    for (QLineEdit *edit : {EdAEANumberFrom, EdAEANumberTo})
        edit->setValidator(new QIntValidator(0, 999999999, edit));
    numbers->addWidget(ChbAEANumberFilter);
    numbers->addWidget(EdAEANumberFrom);
    numbers->addWidget(EdAEANumberTo);
    layout->addLayout(numbers);
    ChbCashAccountingAEA = namedWidget<QCheckBox>(PaMain(), u"ChbCashAccountingAEA"_s);
    ChbCashAccountingAEA->setText(Provider()->GetValue(u"AccExpCashAccounting"_s));
    form->addRow(ChbCashAccountingAEA);
    CobRoundingAEA_SPEC = namedWidget<QComboBox>(PaMain(), u"CobRoundingAEA_SPEC"_s);
    // The index equals the number of decimals: item 3 shows the text of AccExpRound3 and reaches
    // the filter as roundingIndex 3.
    for (int decimals = 0; decimals <= 4; ++decimals)
        CobRoundingAEA_SPEC->addItem(
            Provider()->GetValue(u"AccExpRound"_s + QString::number(decimals)));
    form->addRow(CobRoundingAEA_SPEC);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BuAEAExport = namedWidget<QPushButton>(PaMain(), u"BuAEAExport"_s);
    BuAEAExport->setText(Provider()->GetValue(u"TaxAuditXmlFileCaption"_s));
    BuAEAExportSpecial = namedWidget<QPushButton>(PaMain(), u"BuAEAExportSpecial"_s);
    BuAEAExportSpecial->setText(Provider()->GetValue(u"ExportForAccountingCaption"_s));
    buttons->addWidget(BuAEAExport);
    buttons->addWidget(BuAEAExportSpecial);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(BuAEAExport, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (CheckAEAExportFilter())
                GenerateAEAExport(false);
        });
    });
    connect(BuAEAExportSpecial, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { GenerateAEAExport(true); }); });
}

namespace {

// Takes a snapshot of the controls; the number limits are passed on as typed text. The text
// function keeps the provider's pointer, so the filter must not be used after the provider is
// gone; with a null provider it gives empty texts.
TaxAuditXml::Filter filterOf(const TTaxAuditExportForm &form, int bookId, bool accounting)
{
    TaxAuditXml::Filter filter;
    filter.dateOn = form.ChbAEADateFilter->isChecked();
    filter.dateKind = form.CobAEADateType->currentIndex();
    filter.from = form.DtpAEADateFrom->date();
    filter.to = form.DtpAEADateTo->date();
    filter.numberOn = form.ChbAEANumberFilter->isChecked();
    filter.numberFrom = form.EdAEANumberFrom->text();
    filter.numberTo = form.EdAEANumberTo->text();
    filter.bookId = bookId;
    filter.cashAccounting = form.ChbCashAccountingAEA->isChecked();
    filter.accountingVariant = accounting;
    filter.roundingIndex = form.CobRoundingAEA_SPEC->currentIndex();
    const TKorvProvider *texts = form.Provider();
    filter.text = [texts](const QString &key) { return texts ? texts->GetValue(key) : QString(); };
    return filter;
}

} // namespace

// True only when some filter is set, the date question, if asked, was answered with yes, and no
// warning came back.
bool TTaxAuditExportForm::CheckAEAExportFilter()
{
    const TaxAuditXml::FilterCheck check =
        TaxAuditXml::check(filterOf(*this, m_services.invoiceBookId, false));
    if (check.noFilter)
        return false;
    bool ok = true;
    // A yes only keeps ok as it was; the warnings below are still shown and can still stop the
    // export.
    if (check.dateKindQuestion) {
        ConfirmationRequest request;
        request.text = Provider()->GetValue(u"TaxAuditIssueDateFilterConfirm"_s);
        ok = m_services.dialogs.Confirmation(request) == crYes;
    }
    const QString title =
        ExportFile::textOr(Provider(), u"WarningCaption"_s, u"Warning"_s) + u'!';
    // Each warning gets its own balloon, not just the first. warning.control is matched against
    // the object names of the child widgets, so renaming a control in build() would cut it off
    // from its balloon.
    for (const TaxAuditXml::FilterWarning &warning : check.warnings) {
        ok = false;
        ShellBalloon::showAtControl(findChild<QWidget *>(warning.control),
                                    {warning.control, title, warning.text, BalloonIcon::Warning});
    }
    return ok;
}

bool TTaxAuditExportForm::GenerateAEAExport(bool accounting)
{
    const TaxAuditXml::Filter filter = filterOf(*this, m_services.invoiceBookId, accounting);
    const QString title =
        Provider()->GetValue(accounting ? u"TaxAuditAccountingExportCaption"_s
                                        : u"TaxAuditDataSupplyCaption"_s);
    const QString name = accounting ? u"NAV_AEA_SPECIAL.xml"_s : u"NAV_AEA.xml"_s;
    const QString filterText =
        accounting ? u' ' + Provider()->GetValue(u"XmlFileFilterCaption"_s) + u" [*.xml] (*.xml)"_s
                   : Provider()->GetValue(u"TaxAuditDataSupplyCaption"_s) + u" XML [*.xml] (*.xml)"_s;
    // The chooseFile hook replaces the system dialog when set; otherwise the dialog starts in the
    // home directory with the suggested name.
    const QString path =
        m_services.chooseFile
            ? m_services.chooseFile(title, name, filterText)
            : QFileDialog::getSaveFileName(this, title, QDir::home().filePath(name), filterText);
    if (path.isEmpty())
        return false;
    const TaxAuditXml::Result result =
        TaxAuditXml::write(m_services.data, filter, m_services.today(), path);
    if (!result.file.ok) {
        m_services.dialogs.Information(ExportFile::failureText(Provider(), result.file), false,
                                       itError);
        return false;
    }
    // A file with problems still counts as written: the user gets the list instead of the plain
    // message, and the result is true in both cases. In the plain message %d gives way to the
    // number of invoices.
    if (result.problems.isEmpty())
        m_services.dialogs.Information(
            Provider()->GetValue(u"TaxAuditXmlWrittenInformation"_s)
                    .replace(u"%d"_s, QString::number(result.invoices)) +
                u'\r' + QDir::toNativeSeparators(path),
            false, itOK);
    else
        m_services.dialogs.ListInformation(
            Provider()->GetValue(u"TaxAuditXmlFeeDataNotFullyWrittenWarning"_s),
            result.problems, litWarning, true);
    return true;
}

#include "moc_ttaxauditexportform.cpp"
