// Cash vouchers: the defaults of a new cash-in or cash-out voucher, the next voucher number of a
// cash book and the print queries of one voucher.

#include "tdataform.h"
#include "datasetrules.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/dataset/provider.h"

#include <QDateTime>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The names must be columns of the given table; the two insert handlers pass different lists, as
// their tables differ.
void setEmptyTexts(DataSet &dataSet, std::initializer_list<QString> names)
{
    for (const QString &name : names)
        dataSet.fieldByName(name).setAsString(QString());
}

// The statement text belongs to the provider, so it can be changed only if the provider is a
// QueryProvider. A missing provider fails the cast as well and ends in the same exception. The
// reference stays owned by the dataset.
QueryProvider &printQueryOf(DataSet &dataSet)
{
    auto *provider = dynamic_cast<QueryProvider *>(dataSet.provider());
    if (!provider)
        throw std::logic_error("The print query has no statement behind it.");
    return *provider;
}

} // namespace

// Meant to be called once for the form: another call would add the SymbolDisplay field and the
// amount links a second time. The handlers capture the form and use its book look-ups when a
// voucher is inserted.
void TDataForm::attachCashVoucherRules()
{
    for (DataSet *vouchers : {&BepenztarbizT, &KipenztarbizT}) {
        vouchers->addField(u"SymbolDisplay"_s, FieldType::String, 8, FieldKind::Calculated);
        // Joins the two symbol columns without a space. One of them being empty leaves just the
        // other.
        vouchers->onCalcFields = [](DataSet &dataSet) {
            dataSet.fieldByName(u"SymbolDisplay"_s)
                .setAsString(dataSet.fieldByName(u"LEFTSYMBOL"_s).asString() +
                             dataSet.fieldByName(u"RIGHTSYMBOL"_s).asString());
        };
    }

    BepenztarbizT.afterInsert = [this](DataSet &voucher) {
        voucher.fieldByName(u"ID"_s).setAsInteger(GetNewID());
        // The book has to be settled first, because currency, prefix, serial and year below are
        // all copied from it.
        const int bookId = GetDefaultCertificateBookID(ctChestIn);
        const TCertificateBookData book = GetCertificateBookDataByID(ctChestIn, bookId);
        voucher.fieldByName(u"CHESTINBOOKID"_s).setAsInteger(bookId);
        voucher.fieldByName(u"CURRENCYID"_s).setAsInteger(book.CurrencyID);
        voucher.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
        // The proposed serial is the book's counter plus one, 13 for a counter of 12. Stored
        // vouchers are not looked at here; GetNewPenztarBizSorszam does that.
        voucher.fieldByName(u"SORSZAM"_s).setAsInteger(book.Number + 1);
        voucher.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
        voucher.fieldByName(u"SZAMLAAZO"_s).setAsInteger(0);
        voucher.fieldByName(u"CERTTYPE"_s).setAsInteger(0);
        setEmptyTexts(voucher, {u"KIBOCSATONEV"_s, u"KIBOCSATOCIM"_s, u"BEFIZETONEV"_s,
                           u"BEFIZETOCIM"_s, u"JOGCIM"_s, u"PENZTAROSNEV"_s, u"KASSZAAZONOSITO"_s,
                           u"SZAMLASZAM"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s});
        voucher.fieldByName(u"BEFIZDATUM"_s).setAsDateTime(QDateTime::currentDateTime());
        voucher.fieldByName(u"BEFIZOSSZEG"_s).setAsFloat(0);
    };

    // The same steps as for cash-in, with the cash-out book and this table's own columns, among
    // them the base invoice and the attachment count set to 0.
    KipenztarbizT.afterInsert = [this](DataSet &voucher) {
        voucher.fieldByName(u"ID"_s).setAsInteger(GetNewID());
        const int bookId = GetDefaultCertificateBookID(ctChestOut);
        const TCertificateBookData book = GetCertificateBookDataByID(ctChestOut, bookId);
        voucher.fieldByName(u"CHESTOUTBOOKID"_s).setAsInteger(bookId);
        voucher.fieldByName(u"CERTTYPE"_s).setAsInteger(0);
        voucher.fieldByName(u"CURRENCYID"_s).setAsInteger(book.CurrencyID);
        voucher.fieldByName(u"ELOTAG"_s).setAsString(book.Prefix);
        voucher.fieldByName(u"SORSZAM"_s).setAsInteger(book.Number + 1);
        voucher.fieldByName(u"UTOTAG"_s).setAsInteger(book.Suffix);
        voucher.fieldByName(u"DATUM"_s).setAsDateTime(QDateTime::currentDateTime());
        setEmptyTexts(voucher, {u"PENZTAR"_s, u"KIFIZETONEV"_s, u"KIFIZETOCIM"_s, u"JOGCIM"_s,
                           u"ATVEVO"_s, u"ALAPSZAMLASZAM"_s, u"SZOVEG"_s, u"LEFTSYMBOL"_s,
                           u"RIGHTSYMBOL"_s});
        voucher.fieldByName(u"OSSZEG"_s).setAsFloat(0);
        voucher.fieldByName(u"ALAPSZAMLAAZO"_s).setAsInteger(0);
        voucher.fieldByName(u"MELLEKLET"_s).setAsInteger(0);
    };

    // Amounts are typed in the program's number format; text that is no number is ignored.
    const std::pair<DataSet *, QString> amounts[] = {{&BepenztarbizT, u"BEFIZOSSZEG"_s},
                                                     {&KipenztarbizT, u"OSSZEG"_s}};
    for (const auto &[vouchers, amountField] : amounts) {
        // The field name is copied into the handler, since the array it comes from ends with this
        // method while the handler lives on. The links are owned by m_masterDataLinks.
        m_masterDataLinks.push_back(std::make_unique<OnOpenLink>(
            *vouchers, [this, amountName = amountField](DataSet &dataSet) {
                dataSet.fieldByName(amountName).onSetText =
                    [this](Field &field, const QString &typed) { setTypedNumber(field, typed); };
            }));
    }
}

// Numbers by prefix and year within the voucher table, not by book id, so two books sharing both
// would share one sequence. The book's counter is not used.
Tpenztarbizsorszam TDataForm::GetNewPenztarBizSorszam(bool Incoming,
                                                      const TCertificateBookData &BookData)
{
    const QString table = Incoming ? u"BEPENZTARBIZ"_s : u"KIPENZTARBIZ"_s;
    // Without a voucher the maximum is null and reads as 0, so the first one gets 1; a highest
    // serial of 41 gives 42.
    const int highest =
        DataBase
            .scalar(u"SELECT MAX(SORSZAM) MaxSorszam FROM %1 WHERE (ELOTAG=%2) AND (UTOTAG=%3);"_s
                        .arg(table, SqlLiteral::text(BookData.Prefix),
                             SqlLiteral::integer(BookData.Suffix)))
            .toInt();
    Tpenztarbizsorszam number;
    number.Elotag = BookData.Prefix;
    number.Sorszam = highest + 1;
    number.Utotag = BookData.Suffix;
    return number;
}

// Loads one voucher into its print query and then sets the rounding of its kind to that of the
// voucher's book, so that both are ready for printing.
void TDataForm::openVoucherPrintQuery(DataSet &printQuery, const QString &table,
                                      const QString &bookColumn, TMainCertificateType kind,
                                      int VoucherID)
{
    // The query is closed before its statement is replaced, so that the open below runs the new
    // one.
    if (printQuery.isActive())
        printQuery.close();
    printQueryOf(printQuery)
        .setCommandText(u"SELECT * FROM %1 WHERE id=%2;"_s.arg(table,
                                                               SqlLiteral::integer(VoucherID)));
    printQuery.open();
    // The book is known only once the voucher is open. A voucher that does not exist gives book 0,
    // and the rounding is still set, from whatever method that id leads to.
    const int bookId = printQuery.isEmpty() ? 0 : int(printQuery.fieldByName(bookColumn).asInteger());
    TRoundingMethodData method;
    GetRoundingMethodDataByID(GetRoundingMethodIDByBookID(bookId, kind), method);
    // This changes the form's shared rounding for the kind, and it stays in force after the call.
    rounding().SetRounding(kind, method);
}

// The book column and the kind must belong together, as the kind decides where the book id is
// looked up.
void TDataForm::GetBePenztarBizData(int VoucherID)
{
    openVoucherPrintQuery(bepenztarbiz_printQ, u"bepenztarbiz"_s, u"CHESTINBOOKID"_s, ctChestIn,
                          VoucherID);
}

void TDataForm::GetKiPenztarBizData(int VoucherID)
{
    openVoucherPrintQuery(Kipenztarbiz_printQ, u"kipenztarbiz"_s, u"CHESTOUTBOOKID"_s, ctChestOut,
                          VoucherID);
}
