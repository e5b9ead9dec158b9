// The invoice data the online invoice reporting asks for: the technical user's credentials, small
// answers about stored invoices and drafts, and the state of the remote delivery of invoices.

#include "tdataform.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"

#include <QDate>
#include <QTime>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The kinds of remote-delivery status and the text of each.
constexpr int RemotePrintNotPrinted = 0;
// The two status constants are also positions in the key list of GetRemotePrintStatusText, so they
// must change together with it.
constexpr int RemotePrintReceived = 3;
// NYOMTATVA of an invoice delivered remotely.
constexpr int DeliveredRemotely = 2;
// The oldest open remote delivery, when there is none, is this many days back.
constexpr int NoRemotePrintDaysBack = 14;
// The hash of a made e-invoice.
constexpr int EInvoiceHashLength = 128;

const QString UnknownRemotePrintStatus = u"-/-"_s;

// Returns one of two fixed names, which is why callers can put it straight into their SQL; a table
// name cannot be bound as a parameter.
QString invoiceHeaderTable(bool fromTmp)
{
    return fromTmp ? u"SZLAKIF_TMP"_s : u"SZLAKIF"_s;
}

// Escapes the LIKE wildcards, so that the text is looked for as it stands.
QString likeContaining(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar ch : text) {
        // The backslash is escaped as well, because it is the escape character of the LIKE itself.
        // The text 50%_a becomes %50\%\_a% with the outer wildcards added.
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped.append(u'\\');
        escaped.append(ch);
    }
    return u'%' + escaped + u'%';
}

// A missing value and a NULL both become 0, which GetOldestRemotePrintDate tests as "no date".
TDateTime dateTimeOrZero(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? DateTimeValue::fromDateTime(value.toDateTime()) : 0;
}

} // namespace

// The reporting handler's view.

int QuilmoHandlerData::GetNewID()
{
    // The methods of this view pass their calls on unchanged, so fallback values and errors are
    // those of the TDataForm method of the same name.
    return m_dataForm.GetNewID();
}

int QuilmoHandlerData::GetCustomerTaxPayerType(int CustomerID)
{
    return m_dataForm.GetCustomerTaxPayerType(CustomerID);
}

int QuilmoHandlerData::GetInvoiceCast(int InvoiceID, bool FromTMP)
{
    return m_dataForm.GetInvoiceCast(InvoiceID, FromTMP);
}

int QuilmoHandlerData::GetInvoiceType(int InvoiceID, bool FromTMP)
{
    return m_dataForm.GetInvoiceType(InvoiceID, FromTMP);
}

int QuilmoHandlerData::GetReferenceID(int CertificateID, int CertificateType)
{
    return m_dataForm.GetReferenceID(CertificateID, CertificateType);
}

QString QuilmoHandlerData::GetProviderSecondaryData()
{
    return m_dataForm.GetProviderSecondaryData();
}

// Credentials.

void TDataForm::GetQuilmoAuthData(int UserID, TQuilmoAuthData &AuthData)
{
    // A negative user id asks for the firm's own credentials, kept in row 1 of SETUP; other ids
    // are looked up in USERLIST.
    const bool firmWide = UserID < 0;
    const QString table = firmWide ? u"SETUP"_s : u"USERLIST"_s;
    // Cleared before the query, so that a user without a row leaves empty fields and not the
    // credentials of an earlier call.
    AuthData.Login.clear();
    AuthData.Password.clear();
    AuthData.SignatureKey.clear();
    AuthData.ExchangeKey.clear();
    Cursor row = DataBase.openCursor(u"SELECT QUILMO_LOGIN, QUILMO_PASSWORD, QUILMO_SIGNATUREKEY, "
                                     "QUILMO_EXCHANGEKEY FROM %1 WHERE ID = ?;"_s.arg(table),
                                     {firmWide ? 1 : UserID});
    if (!row.next())
        return;
    // The column numbers follow the order of the SELECT list: login, password, signature key,
    // exchange key.
    AuthData.Login = row.toString(0);
    // Only the digest the authority's interface takes is kept; it stands for the password.
    AuthData.Password = row.toString(1);
    // A key that this workstation cannot open (sealed with another installation's key) is
    // handed on as missing, as an unset one is.
    AuthData.SignatureKey =
        QuilmoSecrets::openKey(row.toString(2), table + u".QUILMO_SIGNATUREKEY"_s,
                               m_installationKey)
            .value_or(QString());
    // The second argument names the table and column the sealed text came from, for example
    // SETUP.QUILMO_EXCHANGEKEY, so it has to follow the table chosen above.
    AuthData.ExchangeKey =
        QuilmoSecrets::openKey(row.toString(3), table + u".QUILMO_EXCHANGEKEY"_s, m_installationKey)
            .value_or(QString());
}

// Stored invoices and drafts.

int TDataForm::GetInvoiceCast(int InvoiceID, bool FromTMP)
{
    const int cast =
        DataBase
            .scalar(u"SELECT INVOICECAST FROM %1 WHERE ID = ?;"_s.arg(invoiceHeaderTable(FromTMP)),
                    {InvoiceID})
            .toInt();
    // An unset, zero or negative value counts as 1, and so does an invoice that is not found.
    return cast <= 0 ? 1 : cast;
}

int TDataForm::GetInvoiceType(int InvoiceID, bool FromTMP)
{
    const int kind =
        DataBase
            .scalar(u"SELECT SZAMLATIP FROM %1 WHERE ID = ?;"_s.arg(invoiceHeaderTable(FromTMP)),
                    {InvoiceID})
            .toInt();
    // Here 0 is a valid kind, so only negative values are replaced; an invoice that is not found
    // also gives 0.
    return kind < 0 ? 0 : kind;
}

int TDataForm::GetReferenceID(int CertificateID, int CertificateType)
{
    Q_UNUSED(CertificateType); // every kind refers through the invoice header
    return DataBase.scalar(u"SELECT REFERENCEID FROM SZLAKIF WHERE ID = ?;"_s, {CertificateID})
        .toInt();
}

QString TDataForm::GetProviderSecondaryData()
{
    return currentConfig().GetSzallito_SecondaryData();
}

void TDataForm::GetInvoiceBaseData(int InvoiceID, TInvoiceBaseData &BaseData)
{
    // Reset first, so after an unknown id the caller sees a default record; InvoiceID is filled
    // only when the row exists.
    BaseData = TInvoiceBaseData();
    Cursor row = DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, ROGZDAT, VEVONEV FROM SZLAKIF WHERE ID = ?;"_s,
        {InvoiceID});
    if (!row.next())
        return;
    BaseData.InvoiceID = InvoiceID;
    // The number is padded to six digits: prefix AB, number 123 and suffix 24 give AB000123/24. A
    // longer number is kept whole, since rightJustified does not cut it.
    BaseData.FullInvoiceNumber = row.toString(0) +
                                 QString::number(row.toInt(1)).rightJustified(6, u'0') + u'/' +
                                 QString::number(row.toInt(2));
    // A NULL date is handed on as 0 instead of being converted.
    BaseData.CreateDate = row.isNull(3) ? 0 : DateTimeValue::fromDateTime(row.toDateTime(3));
    BaseData.CustomerName = row.toString(4);
}

void TDataForm::GetInvoiceNumberData(int InvoiceID, bool FromTMP, TSzlaSorszam &NumberData)
{
    // Unlike GetInvoiceBaseData this can read a draft as well, and it returns the three parts
    // separately, without padding. An unknown id leaves the default record.
    NumberData = TSzlaSorszam();
    Cursor row = DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG FROM %1 WHERE ID = ?;"_s.arg(invoiceHeaderTable(FromTMP)),
        {InvoiceID});
    if (!row.next())
        return;
    NumberData.Elotag = row.toString(0);
    NumberData.Sorszam = qint32(row.toInt(1));
    NumberData.Utotag = qint32(row.toInt(2));
}

void TDataForm::GetInvoiceStoredVersionData(int InvoiceID, TStoredVersionData &VersionData)
{
    VersionData = TStoredVersionData();
    QString stamp =
        DataBase.scalar(u"SELECT PROGRAMVERSION FROM SZLAKIF WHERE ID = ?;"_s, {InvoiceID})
            .toString();
    if (stamp.isEmpty())
        return;
    // "version / number / tax-payer letter"; the number is not needed here.
    stamp.remove(u' ');
    // With blanks gone and slashes turned into commas, "4.2 / 17 / A" becomes "4.2,17,A" and
    // splits into three parts. A stamp already written with commas is read the same way.
    stamp.replace(u'/', u',');
    const QStringList parts = stamp.split(u',');
    VersionData.ProgramVersion = parts.value(0);
    // A shorter stamp still gives the version, while the tax-payer type keeps its default.
    if (parts.size() >= 3)
        VersionData.CustomerTaxPayerType = GetCustomerTaxPayerTypeByStr(parts.at(2));
}

QString TDataForm::GetInvoiceEInvoiceHash(int InvoiceID)
{
    // An invoice that is not an e-invoice gives an empty string, even if a hash is stored with it.
    return DataBase
        .scalar(u"SELECT EINVOICEHASH FROM SZLAKIF WHERE EINVOICE = 1 AND ID = ?;"_s, {InvoiceID})
        .toString();
}

TInvoiceIDs TDataForm::GetNotUploadedEInvoiceIDs(bool ExceptStorno)
{
    TInvoiceIDs ids;
    // Only a hash of full length shows that the e-invoice was made; a NULL hash has a NULL length
    // and drops out. An upload flag that was not set counts as not uploaded. ExceptStorno narrows
    // the list to invoice types 0 and 4.
    Cursor rows = DataBase.openCursor(
        u"SELECT ID FROM SZLAKIF WHERE %1EINVOICE = 1 AND CHAR_LENGTH(EINVOICEHASH) = %2 AND "
        "((EINVOICEUPLOADED = 0) OR (EINVOICEUPLOADED IS NULL));"_s.arg(
            ExceptStorno ? u"(SZAMLATIP IN (0,4)) AND "_s : QString(),
            QString::number(EInvoiceHashLength)));
    while (rows.next())
        ids.append(int(rows.toInt(0)));
    return ids;
}

double TDataForm::GetInvoiceAAMSumPriceInHUFByInterval(TDateTime FromDate, TDateTime ToDate)
{
    TVatData vat;
    GetVatDataByCode(u"AAM"_s, vat);
    // Without a stored rate for the code AAM no line can carry it, so the sum is 0 and the query
    // is spared.
    if (vat.ID < 1)
        return 0;
    // The bounds are widened to whole days, from 00:00:00 of the first to 23:59:59 of the last, so
    // times of day in the arguments make no difference.
    const QDateTime from(DateTimeValue::toDate(FromDate), QTime(0, 0));
    const QDateTime to(DateTimeValue::toDate(ToDate), QTime(23, 59, 59));
    // Each price is divided by the invoice's EUROSZORZO and multiplied by its HUFMULTIPLIER before
    // summing: 2 pieces at 10 with factors 1 and 400 add 8000. Drafts are not included, as only
    // the final tables are read.
    return DataBase
        .scalar(u"SELECT SUM(T.MENNYISEG * (T.EGYSEGAR / F.EUROSZORZO * F.HUFMULTIPLIER)) "
                "SUMVALUE FROM SZLAKIF F, SZLAKIT T WHERE (F.ID = T.SZAMLAAZO) AND (T.AFAAZO = ?) "
                "AND (F.ROGZDAT BETWEEN ? AND ?);"_s,
                {vat.ID, from, to})
        .toDouble();
}

TDateTime TDataForm::GetFirstInvoiceDate()
{
    // MIN over an empty table is NULL, so a database without invoices gives 0.
    return dateTimeOrZero(DataBase.scalar(u"SELECT MIN(ROGZDAT) FIRSTROGZDAT FROM SZLAKIF;"_s));
}

int TDataForm::GetInvoiceCount()
{
    return DataBase.scalar(u"SELECT COUNT(ID) CountId FROM SZLAKIF;"_s).toInt();
}

int TDataForm::GetIncomingCertCount()
{
    return DataBase.scalar(u"SELECT COUNT(ID) CountId FROM BEBIZF;"_s).toInt();
}

bool TDataForm::MediatedServiceOnInvoice(int InvoiceID, bool FromTmp)
{
    // A single line flagged as mediated service is enough for true.
    return DataBase
               .scalar(u"SELECT COUNT(ID) CountId FROM %1 WHERE (SZAMLAAZO = ?) AND "
                       "(MEDIATEDSERVICE = 1);"_s.arg(FromTmp ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s),
                       {InvoiceID})
               .toInt() > 0;
}

int TDataForm::GetCertIDByNoteText(int Kind, const QString &FindText)
{
    QString table;
    // The table name comes only from this fixed list; an unknown kind returns 0 before any SQL is
    // built.
    switch (Kind) {
    case 1:
        table = u"SZLAKIF"_s;
        break;
    case 2:
        table = u"AJANLF"_s;
        break;
    case 3:
        table = u"SZLEVF"_s;
        break;
    case 4:
        table = u"BEBIZF"_s;
        break;
    default:
        return 0;
    }
    // Of several matches the highest id wins, and no match gives 0. The pattern is bound as a
    // parameter, with its wildcards escaped by likeContaining. An empty search text becomes %% and
    // matches every note that is not NULL.
    return DataBase
        .scalar(u"SELECT MAX(ID) MAXID FROM %1 WHERE MEGJEGYZES LIKE ? ESCAPE '\\';"_s.arg(table),
                {likeContaining(FindText)})
        .toInt();
}

// Remote delivery.

TDateTime TDataForm::GetOldestRemotePrintDate(TDateTime FromDate)
{
    QString sql = u"SELECT MIN(RP_DATE) AS OLDESTDATE FROM SZLAKIF WHERE ((RP_STATUS = ?) OR "
                  "(RP_STATUS = ?)) AND (RP_DATE IS NOT NULL)"_s;
    QVariantList params{RemotePrintNotPrinted, RemotePrintReceived};
    // A start of 0 means no lower limit. The comparison is strict, so a delivery exactly at
    // FromDate is left out.
    if (FromDate > 0) {
        sql += u" AND (RP_DATE > ?)"_s;
        // Appended last, because the values must stand in the order of the question marks.
        params.append(DateTimeValue::toDateTime(FromDate));
    }
    const TDateTime oldest = dateTimeOrZero(DataBase.scalar(sql + u';', params));
    if (oldest != 0)
        return oldest;
    // Callers thus get a usable date even when nothing is open: on the 20th of a month this is the
    // 6th.
    return DateTimeValue::fromDate(QDate::currentDate().addDays(-NoRemotePrintDaysBack));
}

void TDataForm::SetRemotePrintCopies(int InvoiceID, int Copies)
{
    // ExecuteSQL takes finished text without parameters, so both numbers are written in as
    // literals. A database error is neither thrown nor logged here; a caller that must be sure has
    // to read the value back.
    ExecuteSQL(u"UPDATE SZLAKIF SET RP_COPIES=%1 WHERE ID=%2;"_s.arg(
                   SqlLiteral::integer(Copies), SqlLiteral::integer(InvoiceID)),
               false);
}

int TDataForm::GetRemotePrintCountByStatus(int RPStatus)
{
    // The status alone is not enough: the invoice must also be marked in NYOMTATVA as delivered
    // remotely.
    return DataBase
        .scalar(u"SELECT COUNT(ID) COUNTID FROM SZLAKIF WHERE (NYOMTATVA = ?) AND "
                "(RP_STATUS = ?);"_s,
                {DeliveredRemotely, RPStatus})
        .toInt();
}

QString TDataForm::GetRemotePrintStatusText(int RPStatus)
{
    // The status is the index into this list, so the order of the keys is fixed by the stored
    // values 0 to 4.
    static const QString keys[] = {
        u"RPInvoiceStatus_NotPrinted"_s,      u"RPInvoiceStatus_Printed"_s,
        u"RPInvoiceStatus_Expired"_s,         u"RPInvoiceStatus_Received"_s,
        u"RPInvoiceStatus_ReceivedExpired"_s,
    };
    // Checked before indexing, since the status comes from the caller and may lie outside the
    // list.
    if (RPStatus < 0 || RPStatus >= int(std::size(keys)))
        return UnknownRemotePrintStatus;
    return text(keys[RPStatus]);
}

QString TDataForm::GetRemotePrintBalloonInformationFromInvoiceList()
{
    // Describes the row the invoice list currently stands on, so the caller must have moved the
    // list there first.
    const DataSet &list = SzlalistQ;
    // The hook may be unset; the period then counts as 0 and the expiry line is left out.
    const int expireDays = remotePrintExpireDays ? remotePrintExpireDays() : 0;
    const QDate deliveryDate = list.fieldByName(u"RP_DATE"_s).asDateTime().date();
    const MasterDataNeighbours &windows = neighbours();

    QString information =
        text(u"StatusCaption"_s) + u": "_s +
        GetRemotePrintStatusText(int(list.fieldByName(u"RP_STATUS"_s).asInteger())) + u'\r' +
        text(u"RemotePrintDateCaption"_s) + u": "_s + windows.ShortDateText(deliveryDate) + u'\r';
    // The expiry date is the delivery date plus the period: delivery on the 1st with 8 days shows
    // the 9th.
    if (expireDays != 0) {
        information += text(u"ExpDateCaption"_s) + u": "_s +
                       windows.ShortDateText(deliveryDate.addDays(expireDays)) + u'\r';
    }
    // The last line carries no carriage return, so the text does not end in an empty line.
    information += text(u"PeldanyszamCaption"_s) + u": "_s +
                   QString::number(list.fieldByName(u"RP_COPIES"_s).asInteger());
    return information;
}
