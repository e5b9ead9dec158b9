/*
 * Leads the user from a row of a document list to a new cash voucher for that document.
 * CashVoucherOffer::run goes through its checks and questions in a fixed order and leaves at the
 * first one that fails or is declined. Only then does it work out the amount with
 * cashVoucherAmount and hand it to the open callback with the document's id. It stores nothing
 * itself.
 */
#include "cashvoucheroffer.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDate>

using namespace Qt::StringLiterals;

double cashVoucherAmount(const TRoundData &totalFormat, double net, double vat, bool feeInPrice,
                         double feeNet, double feeVat)
{
    // Only the total format is filled in; the other rounding data keep their defaults.
    TRoundDataStorage round;
    round.TotalData = totalFormat;
    double amount = double(ListDataSets::GetBruttoByNettoAfa(round, vat, net));
    // The fee becomes gross in a call of its own and is added afterwards, so it is not merged into
    // the net and VAT of the goods.
    if (!feeInPrice)
        amount += double(ListDataSets::GetBruttoByNettoAfa(round, feeVat, feeNet));
    return amount;
}

void CashVoucherOffer::run(DataSet &list)
{
    if (!list.isActive() || list.isEmpty())
        return;
    const auto field = [&list](const QString &name) -> const Field & {
        return list.fieldByName(name);
    };
    // A list without the column counts as 0, so lists that carry no product fee can use the same
    // code.
    const auto number = [&list](const QString &name) {
        return list.findField(name) ? list.fieldByName(name).asFloat() : 0.0;
    };
    // Book id 0 means that there is no default book, and the offer ends here even when no noBook
    // callback is set.
    if (data.GetDefaultCertificateBookID(kind.type) == 0) {
        if (noBook)
            noBook(texts.GetValue(u"WarningCaption"_s) + u'!',
                   texts.GetValue(u"NotOpenedChestBookInCurrentYearWarning"_s)
                       .replace(u"%d"_s, QString::number(QDate::currentDate().year())));
        return;
    }
    if (kind.incoming && !data.PaymodeInCash(field(u"FIZMOD"_s).asString())) {
        ConfirmationRequest request;
        request.text = texts.GetValue(u"NemKeszpenzesWarning"_s);
        if (dialogs.Confirmation(request) != crYes)
            return;
    }
    const int documentId = int(field(u"ID"_s).asInteger());
    QStringList lines;
    // A warning only: existing vouchers do not stop the offer, since the question below still
    // follows.
    if (existing && existing(documentId, field(u"LEFTSYMBOL"_s).asString(), lines,
                             field(u"RIGHTSYMBOL"_s).asString()))
        dialogs.ListInformation(texts.GetValue(kind.incoming ? u"Warn_BePenztarBizExists"_s
                                                             : u"Warn_KiPenztarBizExists"_s),
                                lines, litWarning, false);
    // A cash-in voucher is made from an invoice, a cash-out voucher from a goods receipt.
    ConfirmationRequest request;
    request.text =
        texts.GetValue(kind.incoming ? u"SzamlaToPenztarBiz"_s : u"IncomingCertToPenztarBiz"_s);
    if (dialogs.Confirmation(request) != crYes)
        return;
    // The product fee counts on an invoice whose prices do not hold it.
    const bool feeInPrice =
        !kind.incoming || !list.findField(u"ENVFEEINPRODUCTPRICE"_s) ||
        field(u"ENVFEEINPRODUCTPRICE"_s).asInteger() == 1;
    // With feeInPrice true the two fee values are ignored; that is the case for cash-out, for a
    // list without the ENVFEEINPRODUCTPRICE column and for the value 1.
    const double amount = cashVoucherAmount(
        rounding.RoundData(ctInvoice).TotalData, number(u"SUMNETTO"_s), number(u"SUMAFA"_s),
        feeInPrice, number(u"EnvFeeSum_netto"_s), number(u"EnvFeeSum_afa"_s));
    if (open)
        open(documentId, amount);
}
