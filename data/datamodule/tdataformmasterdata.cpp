// Look-ups of the VAT keys, quantity units, payment modes and rounding methods that every
// document line and total is built from, with the checks that guard their use; the firm's bank
// accounts and the service templates.

#include "tdataform.h"
#include "datasetrules.h"
#include "documenttables.h"
#include "draftlines.h"
#include "masterdataheld.h"
#include "booksheld.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/texthelpers.h"

#include <QLoggingCategory>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Turns single rows of the master data tables into plain structs or values, and answers a missing
// row with a neutral result such as a blank struct, 0, -1, an empty text or a built-in rounding
// method. Two optional stores sit in front of the database: m_masterDataHeld for the default unit,
// the default key and the rates, m_booksHeld for rounding methods, book roundings and account
// currencies. Where a store is absent, the look-ups go straight to the database. Some fallbacks
// use the shared datasets TaxT and MeT or the settings, so those look-ups also depend on what is
// open and loaded.
Q_LOGGING_CATEGORY(lcMasterData, "ledgora.datamodule.masterdata", QtInfoMsg)

namespace {

const QString TaxMask = u"99999999-9-99;0;_"_s;

// The default unit and the default VAT key: the first row marked default.
const QString DefaultUnitSql = u"SELECT FIRST 1 ID, ME FROM ME WHERE ISDEFAULT = 1"_s;
// GetDefaultTaxData reads these columns by position, so their order must stay ID, NAME, TAXVALUE,
// ECRID. defaultsSql wraps the same text as a subquery, which is why it has no closing semicolon.
const QString DefaultTaxSql =
    u"SELECT FIRST 1 ID, NAME, TAXVALUE, ECRID FROM TAX WHERE ISDEFAULT=1"_s;

// Texts compared with a column go in as literals, not parameters: a parameter takes the
// column's size, so a longer text would fail the statement instead of matching nothing.

// The first column of the statement's first row as an integer; 0 when no row or NULL.
int firstInteger(Connection &db, const QString &sql, const QVariantList &params = {})
{
    // A stored 0, a NULL and a missing row look the same to the caller, so this suits counts and
    // ids for which 0 means none.
    return db.scalar(sql, params).toInt();
}

QString bookTable(TMainCertificateType kind)
{
    // The names are put into the SQL text as they are, so they must stay fixed words from this
    // list. An empty result means a kind without books, and a caller has to test for it before
    // building a statement.
    switch (kind) {
    case ctInvoice:
        return u"INVOICEBOOKS"_s;
    case ctDelivery:
        return u"DELIVERYBOOKS"_s;
    case ctQuotation:
        return u"QUOTATIONBOOKS"_s;
    case ctIncomingCert:
        return u"INCOMINGCERTBOOKS"_s;
    case ctChestIn:
        return u"CHESTINBOOKS"_s;
    case ctChestOut:
        return u"CHESTOUTBOOKS"_s;
    default:
        return QString();
    }
}

void setMask(DataSet *dataSet, const QString &fieldName, bool masked)
{
    // Callers may pass a null dataset, and a dataset without the field is skipped as well. An
    // empty mask takes off one that was set earlier, so the same call switches masking on and off.
    if (!dataSet)
        return;
    if (Field *field = dataSet->findField(fieldName))
        field->setEditMask(masked ? TaxMask : QString());
}

} // namespace

QString TDataForm::MasterDataHeld::defaultsSql(const QString &leading)
{
    // RDB$DATABASE has exactly one row in Firebird, and the left joins keep it even when no unit
    // or key is marked default, so the statement gives one row with NULLs in place of what is
    // missing. A caller's own columns go in as leading, which must end with a comma.
    return u"SELECT %1U.ID, U.ME, D.ID, D.NAME, D.TAXVALUE, D.ECRID FROM RDB$DATABASE "
           "LEFT JOIN (%2) U ON 1=1 LEFT JOIN (%3) D ON 1=1"_s.arg(leading, DefaultUnitSql,
                                                                  DefaultTaxSql);
}

void TDataForm::MasterDataHeld::readDefaults()
{
    // A read that found no default counts as done too, so a database without one is not asked
    // again at every look-up.
    if (defaultsRead)
        return;
    defaultsRead = true;
    static const QString sql = defaultsSql(QString());
    Cursor row = m_data.DataBase.openCursor(sql);
    if (row.next())
        takeDefaults(row, 0);
}

void TDataForm::MasterDataHeld::takeDefaults(const Cursor &row, int first)
{
    // Set here as well because the row may come from a wider statement with leading columns;
    // readDefaults then has nothing left to ask. With two leading columns, first is 2 and the
    // unit's id stands in column 2.
    defaultsRead = true;
    // A NULL id means that the join found no default. The optional then stays empty, which sends
    // GetDefaultQU to its fallback, as the key below does for GetDefaultTaxData.
    if (!row.isNull(first))
        defaultUnit = TQUData{int(row.toInt(first)), row.toString(first + 1)};
    if (!row.isNull(first + 2)) {
        // The struct takes the cash register id before the name and rate, so the offsets run 2, 5,
        // 3, 4 and not in column order.
        defaultTax = TTaxData{int(row.toInt(first + 2)), int(row.toInt(first + 5)),
                              row.toString(first + 3), row.toDouble(first + 4)};
        // The key's rate as GetAfaByAzo reads it: the same column.
        vatRates.insert(defaultTax->ID, defaultTax->Value);
    }
}

// Columns are found by name, so the same code reads a SELECT * row with an empty prefix and a
// joined row whose columns were named by roundingMethodColumns with the same prefix. Flags count
// as set only when they are exactly 1, so a NULL reads as false.
void fillRoundingMethod(const Cursor &row, TRoundingMethodData &data, const QString &prefix)
{
    auto at = [&row, &prefix](const QString &name) { return row.indexOf(prefix + name); };
    auto integer = [&row, &at](const QString &name) { return int(row.toInt(at(name))); };
    data.ID = integer(u"ID"_s);
    data.Name = row.toString(at(u"NAME"_s));
    data.IsDefault = integer(u"ISDEFAULT"_s) == 1;
    data.UnitPriceRound = integer(u"UNITPRICEROUND"_s);
    data.SubtotalRound = integer(u"SUBTOTALROUND"_s);
    data.TotalRound = integer(u"TOTALROUND"_s);
    data.PayableRound = integer(u"PAYABLEROUND"_s);
    data.Sensitivity = row.toDouble(at(u"SENSITIVITY"_s));
    data.RoundTo5Enabled = integer(u"ROUNDTO5ENABLED"_s) == 1;
    data.RoundTo5OnlyCash = integer(u"ROUNDTO5ONLYCASH"_s) == 1;
}

QString roundingMethodColumns(const QString &alias, const QString &prefix)
{
    // Must name every column that fillRoundingMethod reads. Alias R and prefix RM_ give "R.ID
    // RM_ID, R.NAME RM_NAME" and so on, which keeps these columns apart from equal names in the
    // other joined tables.
    QStringList columns;
    for (const QString &name :
         {u"ID"_s, u"NAME"_s, u"ISDEFAULT"_s, u"UNITPRICEROUND"_s, u"SUBTOTALROUND"_s,
          u"TOTALROUND"_s, u"PAYABLEROUND"_s, u"SENSITIVITY"_s, u"ROUNDTO5ENABLED"_s,
          u"ROUNDTO5ONLYCASH"_s})
        columns.append(alias + u'.' + name + u' ' + prefix + name);
    return columns.join(u", "_s);
}

TConfig &TDataForm::currentConfig() const
{
    // The shell's settings come first, then the user-zero ones. Having neither is an error in the
    // order of calls, so it throws instead of answering with made-up settings; customerTaxMask
    // takes the gentler way.
    TConfig *config = m_shell.config() ? m_shell.config() : m_userZeroConfig.get();
    if (!config)
        throw std::logic_error("The settings are read before the data module has started");
    return *config;
}

void TDataForm::GetVatDataByID(int VatID, TVatData &VatData)
{
    VatData = TVatData();
    // The id is set before the query, so an unknown key comes back with the id asked for and
    // everything else blank. A filled ID is therefore no proof that the key exists.
    VatData.ID = VatID;
    Cursor row = DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE, ISDEFAULT, INFOREIGNSALES, "
                                     "ADDITIONALTEXT, ISACTIVE FROM TAX WHERE ID = ?;"_s,
                                     {VatID});
    if (!row.next())
        return;
    VatData.Title = row.toString(1);
    // The rate keeps its fraction: a 5.5 % key is 5.5 %, not 6 %.
    VatData.Value = row.toDouble(2);
    VatData.IsDefault = row.toInt(3) == 1;
    VatData.InForeignSales = row.toInt(4) == 1;
    VatData.AdditionalText = row.toString(5);
    VatData.IsActive = row.toInt(6) == 1;
}

void TDataForm::GetVatDataByCode(const QString &VatCode, TVatData &VatData)
{
    VatData.ID = 0;
    VatData.Title.clear();
    VatData.Value = 0;
    VatData.IsActive = false;
    VatData.IsDefault = false;
    // Both sides are put in capitals, so "aam" finds a key named "AAM". An ID of 0 afterwards
    // means that no key has this name.
    Cursor row =
        DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE, ISDEFAULT, ISACTIVE FROM TAX "
                            "WHERE UPPER(NAME) = %1;"_s.arg(SqlLiteral::text(VatCode.toUpper())));
    if (!row.next())
        return;
    VatData.ID = int(row.toInt(0));
    VatData.Title = row.toString(1);
    VatData.Value = row.toDouble(2);
    VatData.IsDefault = row.toInt(3) == 1;
    VatData.IsActive = row.toInt(4) == 1;
}

void TDataForm::GetDefaultTaxData(TTaxData &TaxData)
{
    // Tries three sources in turn: the key marked default, the last used key in the open TaxT, and
    // the key with the highest id. If none has a row, TaxData stays blank.
    TaxData = TTaxData();
    auto fillFrom = [&TaxData](Cursor &row) {
        TaxData.ID = int(row.toInt(0));
        TaxData.Title = row.toString(1);
        TaxData.Value = row.toDouble(2);
        TaxData.ECRID = int(row.toInt(3));
    };
    // With the store present an empty defaultTax already means that no key is marked, so the query
    // in the other branch would only repeat the answer.
    if (m_masterDataHeld) {
        m_masterDataHeld->readDefaults();
        if (m_masterDataHeld->defaultTax) {
            TaxData = *m_masterDataHeld->defaultTax;
            return;
        }
    } else {
        Cursor byDefault = DataBase.openCursor(DefaultTaxSql);
        if (byDefault.next()) {
            fillFrom(byDefault);
            return;
        }
    }
    // Works on the shared TaxT itself and so can move its current row. An open but empty table
    // ends the search, as the newest-key query below would find nothing either.
    if (TaxT.isActive()) {
        const int lastId =
            m_draftLines ? m_draftLines->lastVatKey() : currentConfig().GetLastAfaID();
        // An id below 1 means that no key was used yet; the last row of the table then stands in
        // for it.
        if (lastId < 1) {
            if (TaxT.isEmpty())
                return;
            TaxT.last();
        } else {
            TaxT.locate(u"ID"_s, lastId);
            if (TaxT.isEmpty())
                return;
        }
        TaxData.ID = int(TaxT.fieldByName(u"ID"_s).asInteger());
        TaxData.Title = TaxT.fieldByName(u"NAME"_s).asString();
        TaxData.Value = TaxT.fieldByName(u"TAXVALUE"_s).asFloat();
        return;
    }
    // Reached only when TaxT is closed. In an empty table MAX(ID) is NULL, the comparison matches
    // nothing and TaxData stays blank.
    Cursor newest = DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE, ECRID FROM TAX "
                                        "WHERE ID=(SELECT MAX(ID) FROM TAX);"_s);
    if (newest.next())
        fillFrom(newest);
}

void TDataForm::GetTaxDataByECRID(int ECRID, TTaxData &TaxData)
{
    TaxData = TTaxData();
    Cursor row =
        DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE, ECRID FROM TAX WHERE ECRID=?;"_s, {ECRID});
    if (!row.next())
        return;
    TaxData.ID = int(row.toInt(0));
    TaxData.Title = row.toString(1);
    TaxData.Value = row.toDouble(2);
    TaxData.ECRID = int(row.toInt(3));
}

int TDataForm::GetECRIDByTaxID(int TaxID)
{
    // Answers 0 both for an unknown key and for one without a register id.
    return firstInteger(DataBase, u"SELECT ECRID FROM TAX WHERE ID=?;"_s, {TaxID});
}

QString TDataForm::GetAfaNevByAzo(int AfaAzo)
{
    const QVariant name = DataBase.scalar(u"SELECT NAME FROM TAX WHERE ID=?;"_s, {AfaAzo});
    // Without a valid value the name is the text "0", not an empty one, so callers cannot test for
    // an unknown key with isEmpty().
    return name.isValid() ? name.toString() : u"0"_s;
}

double TDataForm::GetAfaByAzo(int AfaAzo)
{
    if (m_masterDataHeld) {
        // Looks for the entry and not for its value: a rate of 0 is a real answer, and testing the
        // value would send zero-rate keys to the database every time.
        if (const auto held = m_masterDataHeld->vatRates.constFind(AfaAzo);
            held != m_masterDataHeld->vatRates.cend())
            return *held;
    }
    const double rate =
        DataBase.scalar(u"SELECT TAXVALUE FROM TAX WHERE ID=?;"_s, {AfaAzo}).toDouble();
    if (m_masterDataHeld)
        m_masterDataHeld->vatRates.insert(AfaAzo, rate);
    return rate;
}

int TDataForm::GetAfaazoByAfanev(const QString &Afanev, double &Afa)
{
    // The name is accepted with or without its percent sign: "27" finds both "27" and "27%". Both
    // texts go in through one arg call, so that a percent sign in a name is not taken for a
    // placeholder.
    Cursor row =
        DataBase.openCursor(u"SELECT ID, TAXVALUE FROM TAX WHERE (NAME=%1) OR (NAME=%2);"_s.arg(
            SqlLiteral::text(Afanev), SqlLiteral::text(Afanev + u'%')));
    if (!row.next()) {
        // An unknown name is no key at all: a made-up rate would reach the document unnoticed.
        Afa = 0;
        return -1;
    }
    Afa = row.toDouble(1);
    return int(row.toInt(0));
}

double TDataForm::GetUsedTaxByInvoiceID(int InvoiceID)
{
    // Reads the rate of one line, so it speaks for the whole document only where all its lines
    // share a rate. A document without lines gives 0.
    return DataBase.scalar(u"SELECT AFA FROM SZLAKIT WHERE SZAMLAAZO=?;"_s, {InvoiceID}).toDouble();
}

int TDataForm::GetExportVatKeyID(TMainCertificateType CertificateType, bool FromTmp,
                                 int CertificateID)
{
    // The document kind and FromTmp together choose the line table. A kind without tables gives 0,
    // the same answer as a document without lines.
    const std::optional<DocumentTables> tables = documentTables(CertificateType, FromTmp);
    if (!tables)
        return 0;
    return firstInteger(DataBase, u"SELECT AFAAZO FROM %1 WHERE SZAMLAAZO=?;"_s.arg(tables->lines),
                        {CertificateID});
}

bool TDataForm::GetUseAfa(int AfaAzo, bool Torleshez)
{
    // Torleshez chooses which use counts: with it, products that carry the key; without it,
    // document lines whose header has SZAMLATIP 0.
    if (Torleshez)
        return anyRow(DataBase, u"SELECT ID FROM PRODUCT WHERE TAXID=?;"_s, {AfaAzo});
    return anyRow(DataBase,
                  u"SELECT SZLAKIT.ID FROM SZLAKIT, SZLAKIF WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID) "
                  "AND (SZLAKIT.AFAAZO=?) AND (SZLAKIF.SZAMLATIP=0);"_s,
                  {AfaAzo});
}

bool TDataForm::IsWSTax(int TaxID)
{
    Cursor row = DataBase.openCursor(u"SELECT INWEBSHOP, WEBID FROM TAX WHERE ID=?;"_s, {TaxID});
    // The row must exist before its columns are read, so the order of the tests matters. The flag
    // alone is not enough: the key also needs a positive WEBID.
    return row.next() && row.toInt(0) == 1 && row.toInt(1) > 0;
}

// Since the 2021 rules a zero-rate key must name its exemption; a firm exempt as a small
// taxpayer can have its products moved to the AAM key in one go.
void TDataForm::CheckInvalidVatCodes()
{
    // The condition here and in the UPDATE below must stay the same, or the number shown in the
    // question and in the closing message would not be that of the products moved.
    const int count = firstInteger(
        DataBase, u"SELECT COUNT(ID) IDCOUNT FROM PRODUCT WHERE TAXID IN (SELECT ID FROM TAX "
                  "WHERE (TAXVALUE = 0) AND ((NAME = '0%') OR (UPPER(NAME) = 'MENTES')));"_s);
    if (count == 0)
        return;
    const QString question =
        u"Figyelem! Az új jogszabályoknak megfelelően 0%-os áfánál meg kell adni a mentesség "
        "okát is (pl: AAM, TAM)!  "_s +
        QString::number(count) +
        u" ilyen érintett terméket találtunk! Ha Ön alanyi adómentes, akkor ezt az átvezetést a "
        "program automatikusan is elvégezheti. Indítható ez az átvezetés most? "
        "(0%,Mentes > AAM)"_s;
    if (m_dialogs.Confirmation(question, false) != crYes)
        return;
    double rate = 0;
    // Gives -1 when there is no such key. Stopping there keeps the update from writing an id that
    // no key has. The rate is needed only for the call.
    const int aamId = GetAfaazoByAfanev(u"AAM"_s, rate);
    if (aamId <= 0)
        return;
    // The product holds its rate next to the key id, so TAX is set to 0 together with TAXID;
    // changing one alone would leave the two in disagreement.
    ExecuteSQL(
        u"UPDATE PRODUCT SET TAXID = %1, TAX = 0, STATUS = 1 WHERE TAXID IN (SELECT ID "
        "FROM TAX WHERE (TAXVALUE = 0) AND ((NAME = '0%') OR (UPPER(NAME) = 'MENTES')));"_s.arg(
            SqlLiteral::integer(aamId)),
        false);
    m_dialogs.Information(
        u"%1 terméknél az átvezetés megtörtént, ellenőrizze a listában!"_s.arg(count), false, itOK);
    DataSet &products = webshopModule().ProductT();
    // The products are already updated at this point, so a failed refresh must not look like a
    // failed change. It is caught and only logged.
    try {
        ForceRefreshTable(products);
    } catch (const std::exception &e) {
        // The category starts at info level, so this message shows only when debug output is
        // switched on for it.
        qCDebug(lcMasterData) << "Refreshing the products failed:" << e.what();
    }
}

QString TDataForm::customerTaxMask() const
{
    // Before the settings are read (no workstation yet): none.
    TConfig *config = m_shell.config() ? m_shell.config() : m_userZeroConfig.get();
    return config && config->GetMaskedTaxNumber_Vevo() ? TaxMask : QString();
}

void TDataForm::SetTaxMask()
{
    // Can run again after a change of settings, since a switched-off option clears its mask. It
    // needs loaded settings and the links to the neighbours and the webshop module; without one of
    // these it fails before any mask is set.
    const TConfig &config = currentConfig();
    const bool partner = config.GetMaskedTaxNumber_Vevo();
    const bool own = config.GetMaskedTaxNumber_Szallito();
    DataSet *incomingDraft = neighbours().IncomingCertDraftHeader();

    // The customer lists still waiting for their first use are not read for it (every customer,
    // at the login): they take the mask when they open (customerTaxMask()).
    for (DataSet *customers : {&webshopModule().CustomerT(), webshopModule().CustomerPageList()}) {
        if (customers && !customers->opensWhenUsed())
            setMask(customers, u"TAXNR"_s, partner);
    }
    for (DataSet *draft : {&SzlakifT_TMP, &Elo_SzlakifT_TMP, &SzlevfT_TMP, &AjanlfT_TMP}) {
        // On these drafts the firm is the supplier, so the partner's number is VevoAdoszam and the
        // firm's own is SzallitoAdoszam.
        setMask(draft, u"VevoAdoszam"_s, partner);
        setMask(draft, u"SzallitoAdoszam"_s, own);
    }
    // On a goods receipt the partner is the supplier.
    setMask(incomingDraft, u"SzallitoAdoszam"_s, partner);
    // The header may be null, which setMask accepts.
    setMask(incomingDraft, u"VevoAdoszam"_s, own);
}

void TDataForm::GetDefaultQU(TQUData &QUData)
{
    // Looks first for the unit marked default, then in the open MeT. QUData stays blank when
    // neither has a unit.
    QUData = TQUData();
    if (m_masterDataHeld) {
        m_masterDataHeld->readDefaults();
        if (m_masterDataHeld->defaultUnit) {
            QUData = *m_masterDataHeld->defaultUnit;
            return;
        }
    } else {
        Cursor row = DataBase.openCursor(DefaultUnitSql);
        if (row.next()) {
            QUData.ID = int(row.toInt(0));
            QUData.Name = row.toString(1);
            return;
        }
    }
    if (!MeT.isActive() || MeT.isEmpty())
        return;
    // A unit named "db" in any letter case is preferred, and the first row serves when there is
    // none. Either step may move the current row of the shared MeT.
    if (!MeT.locate(u"ME"_s, u"db"_s, LocateOption::CaseInsensitive))
        MeT.first();
    QUData.ID = int(MeT.fieldByName(u"ID"_s).asInteger());
    QUData.Name = MeT.fieldByName(u"ME"_s).asString();
}

QString TDataForm::GetMEbyCikkazo(int CikkAzo)
{
    // The product stores its unit as text, so this needs no look-up in ME. An unknown product
    // gives an empty text.
    return DataBase.scalar(u"SELECT QU FROM PRODUCT WHERE ID=?;"_s, {CikkAzo}).toString();
}

int TDataForm::GetMEIDByName(const QString &MEName)
{
    // Compared as EscapeString leaves it (carriage returns dropped, trimmed); its doubled
    // apostrophes are undone, since the name travels as a parameter.
    return firstInteger(DataBase, u"SELECT ID FROM ME WHERE ME = %1;"_s.arg(SqlLiteral::text(
                                      EscapeString(MEName).replace(u"''"_s, u"'"_s))));
}

int TDataForm::GetUnassignedQUCount()
{
    return firstInteger(DataBase, u"SELECT COUNT(ID) IDCOUNT FROM ME WHERE NAVQUID IS NULL;"_s);
}

bool TDataForm::CheckUsedME(int MEID)
{
    // Only saved lines in SZLAKIT are counted, so a unit used just in an open draft does not show
    // up here.
    return firstInteger(DataBase, u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT WHERE MEID = ?;"_s,
                        {MEID}) > 0;
}

QString TDataForm::GetDefaultPaymode()
{
    return DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ISDEFAULT=1;"_s).toString();
}

// A table name cannot be a statement parameter, so it goes through SqlLiteral::identifier; the one
// argument fills both places of %1. An empty table gives an empty text.
QString TDataForm::GetLastFizmod(const QString &TableName)
{
    // The newest document is the one with the highest id.
    return DataBase
        .scalar(u"SELECT FIZMOD FROM %1 WHERE ID=(SELECT MAX(ID) FROM %1);"_s.arg(
            SqlLiteral::identifier(TableName)))
        .toString();
}

void TDataForm::GetPaymentDataByID(int PaymentID, TPaymentData &PaymentData)
{
    PaymentData = TPaymentData();
    // As in GetVatDataByID, the id is kept even when no row is found, so a blank Name is the sign
    // of an unknown payment mode.
    PaymentData.ID = PaymentID;
    Cursor row = DataBase.openCursor(u"SELECT FIZMOD, FIZHAT, FIZETVE, ISDEFAULT, INSPECIE, "
                                     "NAVPAYMENTMETHODID FROM FIZMOD WHERE ID=?;"_s,
                                     {PaymentID});
    if (!row.next())
        return;
    PaymentData.Name = row.toString(0);
    PaymentData.Deadline = int(row.toInt(1));
    PaymentData.Payed = row.toInt(2) == 1;
    PaymentData.IsDefault = row.toInt(3) == 1;
    PaymentData.InSpecie = row.toInt(4) == 1;
    PaymentData.NAVPaymentMethodID = int(row.toInt(5));
}

void TDataForm::CreateFizModList(QStringList &List)
{
    // A closed table leaves the caller's list as it was instead of emptying it.
    if (!FizmodT.isActive())
        return;
    List.clear();
    // Walks the shared dataset itself and leaves it at its end, so a caller that needs the current
    // row must restore it.
    for (FizmodT.first(); !FizmodT.eof(); FizmodT.next())
        List.append(FizmodT.fieldByName(u"FIZMOD"_s).asString());
}

bool TDataForm::PaymodeInCash(const QString &PayMode)
{
    // The name must match exactly. An unknown mode gives 0 and so counts as not cash.
    return firstInteger(DataBase, u"SELECT INSPECIE FROM FIZMOD WHERE FIZMOD=%1;"_s.arg(
                                      SqlLiteral::text(PayMode))) == 1;
}

QString TDataForm::GetFirstInCashPaymode()
{
    return DataBase.scalar(u"SELECT FIZMOD FROM FIZMOD WHERE INSPECIE=1;"_s).toString();
}

int TDataForm::GetUnassignedPaymentMethodCount()
{
    return firstInteger(
        DataBase, u"SELECT COUNT(ID) IDCOUNT FROM FIZMOD WHERE NAVPAYMENTMETHODID IS NULL;"_s);
}

bool TDataForm::CheckUsedPaymentMethod(int FizmodID)
{
    return firstInteger(DataBase, u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIF WHERE FIZMODID = ?;"_s,
                        {FizmodID}) > 0;
}

void TDataForm::GetCustomerPaymentDataByID(int CustomerID, TCustomerPaymentData &PaymentData)
{
    PaymentData = TCustomerPaymentData();
    Cursor row = DataBase.openCursor(
        u"SELECT PAYMENTID, PAYMENTDEADLINE FROM CUSTOMER WHERE ID=?;"_s, {CustomerID});
    if (!row.next())
        return;
    PaymentData.PaymentID = int(row.toInt(0));
    PaymentData.PaymentDeadline = int(row.toInt(1));
}

// The method used when the table has no fitting row. ID 0 and the bracketed name show that it was
// not read from the table.
void TDataForm::GetRoundingMethodDataBase(TRoundingMethodData &Data)
{
    Data = TRoundingMethodData();
    Data.ID = 0;
    Data.Name = u"<BASE_CONFIG>"_s;
    Data.Sensitivity = 0.009;
    Data.RoundTo5Enabled = false;
    Data.RoundTo5OnlyCash = true;
}

void TDataForm::GetRoundingMethodDataByDefault(TRoundingMethodData &Data)
{
    Cursor row = DataBase.openCursor(u"SELECT * FROM ROUNDINGMETHOD WHERE ISDEFAULT=1;"_s);
    if (!row.next()) {
        GetRoundingMethodDataBase(Data);
        return;
    }
    Data = TRoundingMethodData();
    fillRoundingMethod(row, Data);
}

void TDataForm::GetRoundingMethodDataByID(int RoundingMethodID, TRoundingMethodData &Data)
{
    // Without m_booksHeld a null map is passed and the lambda supplies the data. For an unknown id
    // the lambda returns the base method, so Data.ID is then 0 and not the id asked for.
    Data = BooksHeld::kept(m_booksHeld ? &m_booksHeld->roundingMethods : nullptr,
                           RoundingMethodID, [&] {
                               TRoundingMethodData read;
                               Cursor row = DataBase.openCursor(
                                   u"SELECT * FROM ROUNDINGMETHOD WHERE ID=?;"_s,
                                   {RoundingMethodID});
                               if (row.next())
                                   fillRoundingMethod(row, read);
                               else
                                   GetRoundingMethodDataBase(read);
                               return read;
                           });
}

int TDataForm::GetRoundingMethodIDByBookID(int BookID, TMainCertificateType CertType)
{
    const QString table = bookTable(CertType);
    if (table.isEmpty())
        return 0;
    if (m_booksHeld && CertType == ctInvoice) {
        // Called for its side effect: it is relied on to put the book's rounding id among
        // invoiceBookRoundings. A book that is still absent afterwards gives 0.
        GetInvoiceBookDataByID(BookID);
        return m_booksHeld->invoiceBookRoundings.value(BookID);
    }
    const auto read = [&] {
        return firstInteger(DataBase, u"SELECT ROUNDINGMETHODID FROM %1 WHERE ID=?;"_s.arg(table),
                            {BookID});
    };
    return BooksHeld::kept(m_booksHeld && CertType == ctInvoice
                               ? &m_booksHeld->invoiceBookRoundings
                               : nullptr,
                           BookID, read);
}

bool TDataForm::GetUseRoundingMethod(int RoundingMethodID)
{
    // One book of any of the six kinds is enough, and the search stops at the first table that has
    // one. Every kind listed must have a name in bookTable, or the statement would lack its table.
    for (TMainCertificateType kind :
         {ctInvoice, ctDelivery, ctQuotation, ctIncomingCert, ctChestIn, ctChestOut}) {
        if (firstInteger(DataBase,
                         u"SELECT COUNT(ID) RCOUNTER FROM %1 WHERE ROUNDINGMETHODID=?;"_s.arg(
                             bookTable(kind)),
                         {RoundingMethodID}) > 0)
            return true;
    }
    return false;
}

double TDataForm::RoundCurrency(const QString &CurrencyCode, double Value)
{
    const Currency amount = Currency::fromValue(Value);
    quint8 digits = 2;
    // The size of the amount is tested before the currency: 0.05 in JPY takes 4, 150 in JPY takes
    // 3 and 150 in EUR keeps 2.
    if (Value < 0.1)
        digits = 4;
    else if (CurrencyCode == u"JPY"_s || CurrencyCode == u"KRW"_s || CurrencyCode == u"IDR"_s)
        digits = 3;
    return KvRoundToCurrency(amount, digits);
}

bool TDataForm::GetNeedRoundToFive(int CurrencyID, const QString &PayMode,
                                   const TRoundDataStorage &RoundData)
{
    // The cash test comes last because PaymodeInCash asks the database. With RoundToFiveOnlyCash
    // set, a forint amount paid by a non-cash mode is not rounded; without it, the payment mode is
    // not looked at.
    if (!RoundData.RoundToFive || !neighbours().IsHUFCurrency(CurrencyID))
        return false;
    return !RoundData.RoundToFiveOnlyCash || PaymodeInCash(PayMode);
}

// Finds the columns by name, so it can read a SELECT * row whatever the order of the table's
// columns.
void fillBankData(const Cursor &row, TBankData &data)
{
    data.ID = int(row.toInt(row.indexOf(u"ID"_s)));
    data.BankName = row.toString(row.indexOf(u"BANKNAME"_s));
    data.AccountNumber = row.toString(row.indexOf(u"ACCOUNTNUMBER"_s));
    data.IBAN = row.toString(row.indexOf(u"IBAN"_s));
    data.SwiftCode = row.toString(row.indexOf(u"SWIFTCODE"_s));
    data.CurrencyID = int(row.toInt(row.indexOf(u"CURRENCYID"_s)));
}

void TDataForm::GetProviderBankData(TBankData &BankData)
{
    BankData = TBankData();
    Cursor row = DataBase.openCursor(u"SELECT * FROM PROVIDERBANKDATA WHERE DEFAULTRECORD=1;"_s);
    if (row.next())
        fillBankData(row, BankData);
    else
        fillBankDataFromSettings(BankData);
}

void TDataForm::GetBankDataByID(int BankDataID, TBankData &BankData)
{
    BankData = TBankData();
    Cursor row = DataBase.openCursor(u"SELECT * FROM PROVIDERBANKDATA WHERE ID=?;"_s, {BankDataID});
    // An unknown id gives the account from the settings, not a blank one. Its ID is 0, which is
    // how a caller can tell it from the account asked for.
    if (row.next())
        fillBankData(row, BankData);
    else
        fillBankDataFromSettings(BankData);
}

int TDataForm::GetCurrencyIDOfAccount(const QString &AccountNumber)
{
    // The account number is both the key of the store and the value compared, so spacing and
    // hyphens must be as in the table. An account not found there gives 0.
    return BooksHeld::kept(m_booksHeld ? &m_booksHeld->accountCurrencies : nullptr, AccountNumber,
                           [&] {
                               return DataBase
                                   .scalar(u"SELECT FIRST 1 CURRENCYID FROM PROVIDERBANKDATA WHERE "
                                           "ACCOUNTNUMBER=?"_s,
                                           {AccountNumber})
                                   .toInt();
                           });
}

// The firm's account as the issuer settings hold it, before accounts were kept in a table.
void TDataForm::fillBankDataFromSettings(TBankData &BankData)
{
    const TConfig &config = currentConfig();
    // No table row stands behind this account, so its ID is 0. The currency is the default one, as
    // it is not among the values read from the settings here.
    BankData.ID = 0;
    BankData.BankName = config.GetSzallito_BankNev();
    BankData.IBAN = config.GetSzallito_IBAN_elotag();
    BankData.AccountNumber = config.GetSzallito_bankszamla();
    BankData.SwiftCode = config.GetSzallito_SwiftCode();
    BankData.CurrencyID = defaultCurrencyId();
}

QString TDataForm::GetTemplateNameById(int TemplateId)
{
    // An unknown id gives an empty text, here and in GetTemplateById, so it cannot be told from a
    // template stored empty.
    return DataBase.scalar(u"SELECT SABLONNAME FROM SZOLGSABLON WHERE ID=?;"_s, {TemplateId})
        .toString();
}

QString TDataForm::GetTemplateById(int TemplateId)
{
    return DataBase.scalar(u"SELECT SABLON FROM SZOLGSABLON WHERE ID=?;"_s, {TemplateId})
        .toString();
}
