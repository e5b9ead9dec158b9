// The cash-in vouchers: a new voucher for an issued invoice and the vouchers of one invoice.

#include "cashinvouchers.h"
#include "cashvoucherrules.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QDateTime>
#include <QTime>

#include <utility>

using namespace Qt::StringLiterals;

// The kind handed over here is what ties the shared base class to the cash-in vouchers.
CashInVouchers::CashInVouchers(CashVoucherEnvironment env)
    : CashVouchers(std::move(env), cashInKind())
{
}

// Reads the invoice, appends a voucher row and fills it from the invoice's columns. The invoice is
// looked up before appendNew, so the abort for a missing one comes while there is no half-filled
// row to take back.
void CashInVouchers::NewBePenztarBiz(int InvoiceType, int SzamlaAzo, double BefizOsszeg)
{
    // A voucher left unsaved by a failed save is not carried into the new one.
    Finish();
    Cursor invoice = m_env.data.DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, ISFOREIGNADDR, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, "
        "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, "
        "CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR, SZALLITONEV, "
        "SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, "
        "PROVIDER_DISTRICT, PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, "
        "PROVIDER_DOORNR, LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, ROUNDTOFIVE FROM SZLAKIF WHERE ID=?"_s,
        {SzamlaAzo});
    if (!invoice.next()) {
        m_env.dialogs.Information(text(u"InvoiceNotFoundWarning"_s));
        abortSilently();
    }
    // Values are fetched by column name from the cursor's current row, so the order of the long
    // select list does not matter, but each name used below must stand in it.
    const auto column = [&invoice](const char *name) {
        return invoice.toString(invoice.indexOf(QString::fromLatin1(name)));
    };
    const auto integer = [&invoice](const char *name) {
        return int(invoice.toInt(invoice.indexOf(QString::fromLatin1(name))));
    };
    const bool hungarian = m_env.config().GetHUNAddressAddition();

    DataSet &row = appendNew(SzamlaAzo, integer("VALUTAID"));
    row.fieldByName(u"SZAMLASZAM"_s)
        .setAsString(CashVoucherRules::invoiceNumberText(InvoiceType, column("ELOTAG"),
                                                         integer("SORSZAM"), integer("UTOTAG")));

    // The invoice's supplier issues the voucher, and its buyer is the one who pays in.
    row.fieldByName(u"KIBOCSATONEV"_s).setAsString(column("SZALLITONEV"));
    // The query reads no lot number for the supplier, so an empty text holds that place and keeps
    // the district and the later parts in their positions.
    row.fieldByName(u"KIBOCSATOCIM"_s)
        .setAsString(CashVoucherRules::joinedAddress(
            column("SZALLITOIRSZ"), column("SZALLITOVAROS"),
            m_env.windows.ConcateAddress(column("SZALLITOCIM"), column("PROVIDER_ADDRESSTYPE"),
                                         column("PROVIDER_HOUSENR"), QString(),
                                         column("PROVIDER_DISTRICT"), column("PROVIDER_BUILDING"),
                                         column("PROVIDER_STAIRWAYNR"), column("PROVIDER_FLOOR"),
                                         column("PROVIDER_DOORNR"), hungarian)));
    row.fieldByName(u"BEFIZETONEV"_s).setAsString(column("VEVONEV"));
    // ISFOREIGNADDR 1 turns the Hungarian address additions off for the buyer even when the
    // setting is on; with the setting off the flag makes no difference. The supplier's address
    // follows the setting alone.
    row.fieldByName(u"BEFIZETOCIM"_s)
        .setAsString(CashVoucherRules::joinedAddress(
            column("VEVOIRSZ"), column("VEVOVAROS"),
            m_env.windows.ConcateAddress(
                column("VEVOCIM"), column("CUSTOMER_ADDRESSTYPE"), column("CUSTOMER_HOUSENR"),
                column("CUSTOMER_LOTNUMBER"), column("CUSTOMER_DISTRICT"),
                column("CUSTOMER_BUILDING"), column("CUSTOMER_STAIRWAYNR"),
                column("CUSTOMER_FLOOR"), column("CUSTOMER_DOORNR"),
                hungarian && integer("ISFOREIGNADDR") != 1)));
    // Today's date at midnight, so the field carries no time of day.
    row.fieldByName(u"BEFIZDATUM"_s).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The amount is the caller's, not a sum read from the invoice; the invoice contributes its
    // ROUNDTOFIVE flag, and only the value 1 asks cashPayable for rounding.
    row.fieldByName(u"BEFIZOSSZEG"_s)
        .setAsFloat(cashPayable(BefizOsszeg, integer("ROUNDTOFIVE") == 1));
    row.fieldByName(u"LEFTSYMBOL"_s).setAsString(column("LEFTSYMBOL"));
    row.fieldByName(u"RIGHTSYMBOL"_s).setAsString(column("RIGHTSYMBOL"));
}

bool CashInVouchers::BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol,
                                     QStringList &TmpPnztList, const QString &RightSymbol)
{
    return vouchersOfDocument(SzamlaAzo, LeftSymbol, TmpPnztList, RightSymbol);
}
