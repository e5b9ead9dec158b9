// The printed side lists of the register: each panel's list with the filter line of its boxes.
#include "invoice/register/ui/registerlistpanels.h"

#include "data/datamodule/tdataform.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "printing/lists/sidelistreports.h"
#include "foundation/dataset/displayformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The click handler copies build but holds list by reference, so the dataset must still exist
// whenever the button can be clicked. The caption goes in with its key, so the button follows a
// change of language.
QPushButton *RegisterListPanel::printButton(const QString &name, DataSet &list,
                                            std::function<PreparedReport(TReportForm &)> build)
{
    QPushButton *print = button(name, {u"PrintCaption"_s, u"Print"_s}, [this, &list, build] {
        // The list is tested at the click and not when the button is built, so rows loaded later
        // count; a closed or empty list makes the click do nothing.
        if (m_services.previewReport && list.isActive() && !list.isEmpty())
            m_services.previewReport(build);
    });
    // Decided once, from the service present while the panel is being built; a previewReport set
    // afterwards would not enable the button.
    print->setEnabled(bool(m_services.previewReport));
    return print;
}

void RegisterListPanel::releaseDataModule()
{
    // The search goes through all nested child widgets, so a grid added to a panel later is
    // unbound too without being listed here.
    for (TKvDBGridXE *grid : findChildren<TKvDBGridXE *>())
        grid->setDataSet(nullptr);
}

QString RegisterListPanel::shortDate(const QDate &date) const
{
    return DisplayFormat::printDate(date);
}

PreparedReport TReportingListPanel::printList(TReportForm &form)
{
    // The key is passed as its own fallback, so the caption helpers need to supply only a key and
    // no default wording.
    const auto key = [this](const QString &k) { return text(k, k); };
    // Both dates are handed over even when the date box is unticked; the flag before them tells
    // the caption whether the interval applies.
    return printReportingList(form, m_services.data.QUILMOListQ,
                              intervalCaption(ui.ChbQUILMOList_DateFilter->isChecked(),
                                              shortDate(ui.DtpQUILMOList_BeginDate->date()),
                                              shortDate(ui.DtpQUILMOList_EndDate->date()), key));
}

PreparedReport TRemoteDeliveryListPanel::printList(TReportForm &form)
{
    const auto key = [this](const QString &k) { return text(k, k); };
    SideListPrint print;
    print.name = u"FrRemotePrintList"_s;
    print.title = text(u"RemotePrintListCaption"_s, u"Remote printing"_s);
    print.filter = remoteDeliveryListCaption(
        ui.ChbRemotePrintListDateFilter->isChecked(),
        shortDate(ui.DtpRemotePrintListBegin->date()), shortDate(ui.DtpRemotePrintListEnd->date()),
        ui.ChbRemotePrintStatusFilter->isChecked(), ui.CobRemotePrintStatusFilter->currentText(),
        false, {}, key);
    print.fields = {u"StatusDisplay"_s, u"VEVONEV"_s, u"EMAIL"_s, u"CustomerConcatedAddress"_s,
                    u"ROGZDAT"_s, u"RP_DATE"_s, u"FullInvoiceNumber"_s, u"ExpireDate"_s,
                    u"RP_COPIES"_s};
    // Widths pair with the fields by position, nine of each: StatusDisplay gets 25, VEVONEV 45 and
    // the last, RP_COPIES, 8. Adding, removing or moving a field needs the same change here.
    print.widths = {25, 45, 40, 50, 20, 20, 30, 22, 8};
    return printSideList(form, m_services.data.RemotePrintListQ, print);
}

PreparedReport TFeeListPanel::printList(TReportForm &form)
{
    const auto key = [this](const QString &k) { return text(k, k); };
    SideListPrint print;
    print.name = u"FrEnvFeeCodeList"_s;
    // The title is chosen by the position of the selected item, so reordering the items of this
    // box changes which title is printed.
    print.title = feeCodeListTitle(ui.CobEnvFeeListTypeFilter->currentIndex(), key);
    print.filter = feeCodeListCaption(
        ui.DtpEnvFeeQByCodeDateFilter->isChecked(),
        shortDate(ui.DtpEnvFeeQByCodeBeginDate->date()),
        shortDate(ui.DtpEnvFeeQByCodeEndDate->date()),
        ui.ChbEnvFeeQByCodeProductFilter->isChecked(), ui.EdEnvFeeQByCodeProductFilter->text(),
        ui.ChbEnvFeeQByCodeCustomerFilter->isChecked(), ui.EdEnvFeeQByCodeCustomerFilter->text(),
        key);
    // Of the lists described by a SideListPrint here, this is the only one that sets the flag; the
    // others keep its default.
    print.filterMarkup = true;
    print.fields = {u"ENVFEECODE"_s, u"NAME"_s,       u"CODETYPE"_s,      u"SUMPIECES"_s,
                    u"SUMQUANTITY"_s, u"SUMCHARGES"_s, u"SUMCHARGESTAX"_s, u"SUMBRUTTOCHARGES"_s};
    print.widths = {25, 80, 15, 20, 30, 30, 25, 32};
    return printSideList(form, m_services.data.EnvFeeCodeListQ, print);
}

PreparedReport TReverseChargeListPanel::printList(TReportForm &form)
{
    const auto key = [this](const QString &k) { return text(k, k); };
    SideListPrint print;
    print.name = u"FrConverseVatPayList"_s;
    print.title = text(u"ConverseTaxedProductsCaption"_s, u"Converse taxed products"_s);
    print.filter = intervalCaption(ui.ChbConverseVatPayListDateFilter->isChecked(),
                                   shortDate(ui.DtpConverseVatPayListBeginDate->date()),
                                   shortDate(ui.DtpConverseVatPayListEndDate->date()), key);
    print.fields = {u"VEVONEV"_s, u"TELJDAT"_s, u"CIKKNEV"_s, u"SUMWEIGHT"_s, u"SZJ"_s,
                    u"TAXBASE"_s, u"VEVOADOSZAM"_s, u"TAXBASEINTHOUSAND"_s};
    // Eight widths for eight fields in the same order, so the product name CIKKNEV, third in the
    // list, gets 70.
    print.widths = {50, 22, 70, 25, 20, 30, 30, 30};
    return printSideList(form, m_services.data.ConverseVatPayListQ, print);
}
