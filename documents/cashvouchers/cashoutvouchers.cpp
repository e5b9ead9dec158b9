// The cash-out vouchers: a new voucher for a goods receipt and the vouchers of one receipt.

#include "cashoutvouchers.h"
#include "cashvoucherrules.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QDateTime>
#include <QTime>

#include <utility>

using namespace Qt::StringLiterals;

CashOutVouchers::CashOutVouchers(CashVoucherEnvironment env)
    : CashVouchers(std::move(env), cashOutKind())
{
}

// Works like the cash-in counterpart on a goods receipt from BEBIZF: the receipt is found first,
// then a row is appended and filled, so a missing receipt aborts before there is a row.
void CashOutVouchers::NewKiPenztarBiz(int SzamlaAzo, double BefizOsszeg)
{
    // A voucher left unsaved by a failed save is not carried into the new one.
    Finish();
    Cursor receipt = m_env.data.DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, SZALLITONEV, "
        "LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, ROUNDTOFIVE FROM BEBIZF WHERE ID=?"_s,
        {SzamlaAzo});
    if (!receipt.next()) {
        m_env.dialogs.Information(text(u"InvoiceNotFoundWarning"_s));
        abortSilently();
    }
    // Both helpers read the cursor's current row by column name, so a name used below has to be in
    // the select list.
    const auto column = [&receipt](const char *name) {
        return receipt.toString(receipt.indexOf(QString::fromLatin1(name)));
    };
    const auto integer = [&receipt](const char *name) {
        return int(receipt.toInt(receipt.indexOf(QString::fromLatin1(name))));
    };
    DataSet &row = appendNew(SzamlaAzo, integer("VALUTAID"));
    // The receipt's number goes into ALAPSZAMLASZAM, and the kind is fixed at 0 because this
    // method has no invoice type to choose from.
    row.fieldByName(u"ALAPSZAMLASZAM"_s)
        .setAsString(CashVoucherRules::invoiceNumberText(0, column("ELOTAG"), integer("SORSZAM"),
                                                         integer("UTOTAG")));
    // The own firm pays as the receipt's buyer; the supplier receives.
    row.fieldByName(u"KIFIZETONEV"_s).setAsString(column("VEVONEV"));
    // The query reads the street address as one column, VEVOCIM, so it is joined as it stands,
    // without ConcateAddress.
    row.fieldByName(u"KIFIZETOCIM"_s)
        .setAsString(CashVoucherRules::joinedAddress(column("VEVOIRSZ"), column("VEVOVAROS"),
                                                     column("VEVOCIM")));
    row.fieldByName(u"ATVEVO"_s).setAsString(column("SZALLITONEV"));
    row.fieldByName(u"DATUM"_s).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The amount comes from the caller; the receipt only decides, by ROUNDTOFIVE being 1, whether
    // cashPayable is asked to round it.
    row.fieldByName(u"OSSZEG"_s).setAsFloat(cashPayable(BefizOsszeg, integer("ROUNDTOFIVE") == 1));
    row.fieldByName(u"LEFTSYMBOL"_s).setAsString(column("LEFTSYMBOL"));
    row.fieldByName(u"RIGHTSYMBOL"_s).setAsString(column("RIGHTSYMBOL"));
}

bool CashOutVouchers::KiPenzBizExists(int SzamlaAzo, const QString &LeftSymbol,
                                      QStringList &TmpPnztList, const QString &RightSymbol)
{
    return vouchersOfDocument(SzamlaAzo, LeftSymbol, TmpPnztList, RightSymbol);
}
