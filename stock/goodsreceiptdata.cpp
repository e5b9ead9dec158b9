// The goods-receipt vouchers' data: draft and stored datasets, their defaults and price rules,
// numbering, deletion, last purchase prices and print data.

#include "stock/tstockdataform.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "webshop/wsdataform.h"
#include "foundation/dataset/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sets a field when the dataset has it (a header of the draft table lacks STOCKID).
void putValue(DataSet &ds, const QString &name, const QVariant &value)
{
    // A misspelt name is skipped as silently as a missing column, so a new default needs its field
    // name checked.
    if (Field *field = ds.findField(name))
        field->setValue(value);
}

} // namespace

// Binds the receipt datasets to their tables and queries and adds the fields that are not plain
// table columns. No rules are attached here: attachGoodsReceiptRules() does that and relies on
// fields added here, such as Egysegar_Calc and Fullsorszam. Every dataset set up here also joins
// m_dataSets.
void TStockDataForm::defineGoodsReceiptDataSets()
{
    // Returns the provider so that the detail helper below can set its master field on it.
    const auto table = [this](DataSet &ds, const QString &name, const QString &tableName) {
        ds.objectName = name;
        auto provider = std::make_shared<TableProvider>(m_data.DataBase, tableName, u"ID"_s);
        ds.setProvider(provider);
        m_dataSets.append(&ds);
        return provider;
    };
    // A line belongs to the header whose ID stands in its SZAMLAAZO. The fetch, the master link
    // and the index all name that column, so they have to be changed together.
    const auto detail = [&](DataSet &ds, DataSet &master, const QString &name,
                            const QString &tableName) {
        table(ds, name, tableName)->setFetchByMaster(u"SZAMLAAZO"_s);
        ds.setMasterSource(&master, u"ID"_s, u"SZAMLAAZO"_s);
        ds.setIndexFieldNames(u"SZAMLAAZO"_s);
    };
    const auto query = [this](DataSet &ds, const QString &name, const QString &sql) {
        ds.objectName = name;
        ds.setProvider(std::make_shared<QueryProvider>(m_data.DataBase, sql));
        m_dataSets.append(&ds);
    };

    table(BebizfT_TMP, u"BebizfT_TMP"_s, u"BEBIZF_TMP"_s);
    detail(BebiztT_TMP, BebizfT_TMP, u"BebiztT_TMP"_s, u"BEBIZT_TMP"_s);
    BebiztT_TMP.addField(u"AfaNev"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&m_data.TaxT, u"ID"_s, u"NAME"_s, u"AFAAZO"_s);
    BebiztT_TMP.addField(u"Ertek"_s, FieldType::String, 32, FieldKind::Calculated);
    // Ertek is refilled by onCalcFields, but this price is typed by the user and written by the
    // price handlers, so it is an Internal field and not a Calculated one.
    BebiztT_TMP.addField(u"Egysegar_Calc"_s, FieldType::Float, 0, FieldKind::Internal);
    table(BebizfT, u"BebizfT"_s, u"BEBIZF"_s);
    detail(BebiztT, BebizfT, u"BebiztT"_s, u"BEBIZT"_s);
    query(BebizlistQ, u"BebizlistQ"_s, u"select * from BEBIZF"_s);
    BebizlistQ.setFilterOptions(FilterOption::CaseInsensitive);
    BebizlistQ.addField(u"Fullsorszam"_s, FieldType::String, 32, FieldKind::Calculated);
    BebizlistQ.addField(u"SzallitoFullCim"_s, FieldType::String, 170, FieldKind::Calculated);
    BebizlistQ.addField(u"VevoFullCim"_s, FieldType::String, 170, FieldKind::Calculated);
    BebizlistQ.addField(u"SymbolDisplay"_s, FieldType::String, 4, FieldKind::Calculated);
    // The two print queries get their SQL in GetBebizPrintData(), which sets it just before it
    // opens them.
    query(Qprint_bebiz_fej, u"Qprint_bebiz_fej"_s, QString());
    query(Qprint_bebiz_tetel, u"Qprint_bebiz_tetel"_s, QString());
    // This dataset is given no provider, so its columns are declared here one by one.
    BebizStockTmpT.objectName = u"BebizStockTmpT"_s;
    BebizStockTmpT.addField(u"CIKKAZO"_s, FieldType::Integer);
    BebizStockTmpT.addField(u"CIKKNEV"_s, FieldType::String, 160);
    BebizStockTmpT.addField(u"KESZLET"_s, FieldType::Float);
    m_dataSets.append(&BebizStockTmpT);
}

// Fills a new header with its defaults, for the draft and the stored table alike, since putValue()
// passes over a column that one of them lacks. The book gives the prefix, the suffix and the
// number of copies; the voucher number SORSZAM is not set here.
void TStockDataForm::newReceiptHeader(DataSet &header, bool stored)
{
    putValue(header, u"ID"_s, m_data.GetNewID());
    putValue(header, u"USERID"_s, neighbours().LoginedUserId());
    const int book = m_data.GetDefaultCertificateBookID(ctIncomingCert);
    putValue(header, u"INCOMINGCERTBOOKID"_s, book);
    const TCertificateBookData bookData = m_data.GetCertificateBookDataByID(ctIncomingCert, book);
    putValue(header, u"PELDANYSZAM"_s, bookData.Copies);
    putValue(header, u"ELOTAG"_s, bookData.Prefix);
    putValue(header, u"UTOTAG"_s, bookData.Suffix);
    // These four dates carry midnight, while ROGZTIME keeps the time of day. FIZETVEDATUM is
    // filled although FIZETVE starts at 0, so the date alone does not mean that a voucher is paid.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (const QString &date : {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s, u"FIZETVEDATUM"_s})
        putValue(header, date, today);
    putValue(header, u"ROGZTIME"_s, QDateTime::currentDateTime());
    // The partner fields are found by the start of their names, so a new text column named VEVO…
    // or SZALLITO… is blanked without a change here. Fields of other types are left as they are.
    for (int i = 0; i < header.fieldCount(); ++i) {
        Field &field = header.field(i);
        if (field.type() == FieldType::String &&
            (field.name().startsWith(u"VEVO"_s, Qt::CaseInsensitive) ||
             field.name().startsWith(u"SZALLITO"_s, Qt::CaseInsensitive)))
            field.setValue(QString());
    }
    for (const QString &empty :
         {u"RENDELESSZAM"_s, u"FIZMOD"_s, u"MEGJEGYZES"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s,
          u"DEFAULTLEFTSYMBOL"_s, u"DEFAULTRIGHTSYMBOL"_s, u"EGYEBSZOVEG"_s, u"VALLIGSZAM"_s,
          u"BANKNEV"_s, u"VALLIGSZAMAZO"_s})
        putValue(header, empty, QString());
    for (const QString &zero : {u"SZAMLATIP"_s, u"FIZETVE"_s, u"NYOMTATVA"_s, u"LEZARVA"_s,
                                u"KEDVEZMENY"_s, u"MODKESZLET"_s, u"EXPORTSZAMLA"_s,
                                u"INVOICEFROMTHIS"_s, u"ROUNDTOFIVE"_s})
        putValue(header, zero, 0);

    TCurrencyData currency;
    m_data.GetDefaultCurrencyData(currency);
    int currencyId = currency.ID;
    QString left = currency.LeftSymbol;
    QString right = currency.RightSymbol;
    // An ID of 0 means that no default currency was found. HUF is then looked up in the currency
    // table, and failing that its first row is taken; the comma expression moves to that row
    // before it tests for emptiness. With the table closed or empty the ID stays 0. The search
    // moves the current row of the shared CurrencyT.
    if (currencyId == 0) {
        DataSet &currencies = m_data.CurrencyT;
        if (currencies.isActive() &&
            (currencies.locate(u"CODE"_s, u"HUF"_s, LocateOption::CaseInsensitive) ||
             (currencies.first(), !currencies.isEmpty()))) {
            currencyId = fieldInt(currencies, u"ID"_s);
            right = fieldText(currencies, u"RIGHTSYMBOL"_s);
            left = fieldText(currencies, u"LEFTSYMBOL"_s);
        }
    }
    // The voucher's currency and its base currency start out the same, which is why the exchange
    // rate EUROSZORZO below can start at 1.
    putValue(header, u"VALUTAID"_s, currencyId);
    putValue(header, u"LEFTSYMBOL"_s, left);
    putValue(header, u"RIGHTSYMBOL"_s, right);
    putValue(header, u"ALAPVALUTAID"_s, currencyId);
    putValue(header, u"DEFAULTLEFTSYMBOL"_s, left);
    putValue(header, u"DEFAULTRIGHTSYMBOL"_s, right);
    if (stored)
        putValue(header, u"STOCKID"_s, 0);
    putValue(header, u"EUROSZORZO"_s, 1.0);
    putValue(header, u"HUFMULTIPLIER"_s, m_data.GetHUFFactor());
}

// Fills a new draft line. It takes its voucher from the current row of BebizfT_TMP, so that row
// must be the right header before a line is inserted.
void TStockDataForm::newReceiptLine(DataSet &line)
{
    putValue(line, u"ID"_s, m_data.GetNewID());
    putValue(line, u"SZAMLAAZO"_s, rowValue(BebizfT_TMP, u"ID"_s));
    putValue(line, u"CIKKAZO"_s, 0);
    for (const QString &empty : {u"CIKKNEV"_s, u"SZJ"_s, u"GYARTSZAM"_s, u"MEGJEGYZES"_s,
                                 u"CIKKSZAM"_s, u"VONALKOD"_s})
        putValue(line, empty, QString());
    putValue(line, u"ME"_s, config().GetLastME());
    // A line of an export voucher starts with tax ID 0 and rate 0, whatever the default tax is.
    if (rowInt(BebizfT_TMP, u"EXPORTSZAMLA"_s) == 1) {
        putValue(line, u"AFAAZO"_s, 0);
        putValue(line, u"AFA"_s, 0);
    } else {
        TTaxData tax;
        m_data.GetDefaultTaxData(tax);
        putValue(line, u"AFAAZO"_s, tax.ID);
        putValue(line, u"AFA"_s, tax.Value);
    }
    putValue(line, u"MENNYISEG"_s, 1);
    // While the tag is 1 the price handlers do not answer each other, so both prices can be set to
    // 0 independently.
    BebiztT_TMP.Tag = 1;
    putValue(line, u"EGYSEGAR"_s, 0);
    putValue(line, u"Egysegar_Calc"_s, 0);
    BebiztT_TMP.Tag = 0;
    putValue(line, u"KEDVEZMENY"_s, 0);
}

// The unit price is typed gross or net (Egysegar_Calc) and stored net (EGYSEGAR); the tag keeps
// the two handlers from calling each other.
void TStockDataForm::applyPriceRules(DataSet &lines)
{
    // The rate is read at each call, not when the handlers are attached, so a changed AFA counts
    // at once: 27 gives 1.27.
    const auto vatFactor = [&lines] { return floatOrZero(lines, u"AFA"_s) / 100 + 1; };
    Field &net = lines.fieldByName(u"EGYSEGAR"_s);
    Field &typed = lines.fieldByName(u"Egysegar_Calc"_s);
    // Carries a net price set by code into the price shown: with gross entry and 27% VAT, 1000
    // becomes 1270; with net entry it is copied unchanged.
    net.onChange = [this, &lines, vatFactor](Field &field) {
        if (lines.Tag != 0)
            return;
        lines.Tag = 1;
        const double value = field.asFloat();
        lines.fieldByName(u"Egysegar_Calc"_s).setAsFloat(grossEntry() ? value * vatFactor() : value);
        lines.Tag = 0;
    };
    typed.onChange = [this, &lines, vatFactor](Field &field) {
        // A negative price is set to 0 before the net price is worked out. This stands ahead of
        // the tag test, so it also applies while the tag is set.
        if (field.asFloat() < 0) {
            field.setAsFloat(0);
            m_dialogs.Information(text(u"ValueNegativeError"_s));
        }
        if (lines.Tag != 0)
            return;
        // The reverse of the handler above: 1270 typed gross at 27% is stored as 1270 / 1.27 =
        // 1000. Without the tag, writing EGYSEGAR would recalculate the price the user has just
        // typed.
        lines.Tag = 1;
        const double value = field.asFloat();
        lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(grossEntry() ? value / vatFactor() : value);
        lines.Tag = 0;
    };
    // A new tax keeps the typed gross price and changes the net one: 1270 stored as 1000 at 27%
    // becomes about 1209.52 at 5%. The rate is written first because the factor is read from it,
    // and it is written even while the tag is set. With net entry the net price does not depend on
    // the rate, so it stays.
    lines.fieldByName(u"AFAAZO"_s).onChange = [this, &lines, vatFactor](Field &field) {
        editIfNeeded(lines);
        lines.fieldByName(u"AFA"_s).setAsFloat(m_data.GetAfaByAzo(int(field.asInteger())));
        if (lines.Tag != 0 || field.asInteger() == -100 || !grossEntry())
            return;
        lines.Tag = 1;
        lines.fieldByName(u"EGYSEGAR"_s)
            .setAsFloat(floatOrZero(lines, u"Egysegar_Calc"_s) / vatFactor());
        lines.Tag = 0;
    };
    lines.fieldByName(u"KEDVEZMENY"_s).onChange = [this](Field &field) {
        const double value = field.asFloat();
        if (qint64(value) > 100 || qint64(value) < 0) {
            field.clear();
            m_dialogs.Information(text(u"WrongNumberError"_s));
            return;
        }
        // Rounds to two decimals, so 12.346 becomes 12.35. Writing the field calls this handler
        // again; the tolerance ends that second round, because the value is then already rounded.
        const double twoDecimals = std::floor(value * 100 + 0.5) / 100;
        if (std::fabs(twoDecimals - value) > 1e-9)
            field.setAsFloat(twoDecimals);
    };
    // Typed text passes through one number reader for all three fields, and setting the result
    // sets off the change handlers above.
    for (const QString &name : {u"MENNYISEG"_s, u"Egysegar_Calc"_s, u"KEDVEZMENY"_s}) {
        lines.fieldByName(name).onSetText = [this](Field &field, const QString &typedText) {
            field.setAsFloat(requiredTypedNumber(
                typedText, [this](const QString &key) { return text(key); }));
        };
    }
}

// Hooks the defaults, price rules and checks onto the datasets. They share two switches: the Tag
// of the draft lines is 1 while code itself writes prices, and m_lineCheck is false while a line
// is being cancelled or deleted. Code that sets either must put it back, or the later checks stay
// off.
void TStockDataForm::attachGoodsReceiptRules()
{
    BebizfT_TMP.afterInsert = [this](DataSet &ds) { newReceiptHeader(ds, false); };
    BebizfT.afterInsert = [this](DataSet &ds) { newReceiptHeader(ds, true); };
    BebiztT_TMP.afterInsert = [this](DataSet &ds) { newReceiptLine(ds); };
    // Unlike a draft line, a stored line starts with an empty unit and without the default tax.
    BebiztT.afterInsert = [this](DataSet &ds) {
        putValue(ds, u"ID"_s, m_data.GetNewID());
        putValue(ds, u"SZAMLAAZO"_s, rowValue(BebizfT, u"ID"_s));
        putValue(ds, u"CIKKAZO"_s, 0);
        for (const QString &empty : {u"CIKKNEV"_s, u"SZJ"_s, u"GYARTSZAM"_s, u"ME"_s,
                                     u"MEGJEGYZES"_s, u"CIKKSZAM"_s, u"VONALKOD"_s})
            putValue(ds, empty, QString());
        for (const QString &zero : {u"AFAAZO"_s, u"AFA"_s, u"EGYSEGAR"_s, u"KEDVEZMENY"_s})
            putValue(ds, zero, 0);
        putValue(ds, u"MENNYISEG"_s, 1);
    };
    // A stored line shows the price as typed: gross or net.
    BebiztT_TMP.afterOpen = [this](DataSet &ds) {
        m_ws.ReopenProductListQ();
        // The tag does two things during this loop: writing Egysegar_Calc does not recalculate the
        // stored net price, and post() is not stopped by the completeness check in beforePost.
        ds.Tag = 1;
        ds.disableControls();
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            const double net = floatOrZero(ds, u"EGYSEGAR"_s);
            ds.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(grossEntry() ? net * (floatOrZero(ds, u"AFA"_s) / 100 + 1) : net);
            ds.post();
        }
        ds.first();
        ds.enableControls();
        ds.Tag = 0;
    };
    attachReceiptListRules();
    // The price rules sit on the field objects, so they are attached through a link that runs on
    // opening and not directly here.
    m_links.push_back(std::make_unique<OnOpenLink>(BebiztT_TMP, [this](DataSet &ds) {
        applyPriceRules(ds);
    }));
    BebiztT_TMP.beforePost = [this](DataSet &ds) {
        // The check is meant for lines the user posts: it is skipped while the main window is not
        // active, during a cancel or delete, and while code fills the prices.
        if (!neighbours().MainFormActive() || !m_lineCheck || ds.Tag != 0)
            return;
        if (!m_data.TetelKitoltve(ds)) {
            neighbours().ShowWarningBalloon(text(u"WarningCaption"_s) + u'!',
                                            text(u"MissingDataInformation"_s) + u" ("_s +
                                                text(u"IncomingCertItemCaption"_s) + u')');
            // The exception is what stops the post; the balloon has already told the user why.
            throw SilentAbort();
        }
    };
    // Cancelling must not run into the completeness check, since a half-filled line is just what a
    // user cancels.
    BebiztT_TMP.beforeCancel = [this](DataSet &) { m_lineCheck = false; };
    BebiztT_TMP.afterCancel = [this](DataSet &) { m_lineCheck = true; };
    BebiztT_TMP.beforeDelete = [this](DataSet &) {
        m_lineCheck = false;
        ConfirmationRequest request;
        request.text = text(u"DeleteConfirm"_s);
        if (m_dialogs.Confirmation(request) != crYes) {
            // After a "no" the deletion stops here and afterDelete does not run, so the check has
            // to be switched on again before the exception.
            m_lineCheck = true;
            throw SilentAbort();
        }
    };
    BebiztT_TMP.afterDelete = [this](DataSet &) { m_lineCheck = true; };
    BebiztT_TMP.onCalcFields = [this](DataSet &ds) {
        const double quantity = floatOrZero(ds, u"MENNYISEG"_s);
        const double price = floatOrZero(ds, u"Egysegar_Calc"_s);
        // Ertek is gross in both entry modes: 2 pieces typed at 1270 gross give 2540, and 2 typed
        // at 1000 net with 27% VAT give 2 * 1000 * 1.27 = 2540.
        const double value = grossEntry()
                                 ? quantity * price
                                 : quantity * price * (floatOrZero(ds, u"AFA"_s) / 100 + 1);
        ds.fieldByName(u"Ertek"_s)
            .setValue(KvFormatFloat(m_rounding.RoundData(ctIncomingCert).SubtotalData, value,
                                    neighbours().ProgramNumberFormat()));
    };
}

// The voucher list: its full numbers, addresses and symbols, and the payment date only of a
// paid voucher.
void TStockDataForm::attachReceiptListRules()
{
    // The number is padded to six digits: prefix "BE-", number 12 and suffix "2026" give
    // "BE-000012/2026". A longer number is not cut.
    BebizlistQ.onCalcFields = [](DataSet &ds) {
        const auto set = [&ds](const QString &name, const QString &value) {
            ds.fieldByName(name).setValue(value);
        };
        set(u"SymbolDisplay"_s, rowText(ds, u"LEFTSYMBOL"_s) + rowText(ds, u"RIGHTSYMBOL"_s));
        set(u"VevoFullCim"_s, rowText(ds, u"VEVOVAROS"_s) + u", "_s + rowText(ds, u"VEVOCIM"_s));
        set(u"SzallitoFullCim"_s,
            rowText(ds, u"SZALLITOVAROS"_s) + u", "_s + rowText(ds, u"SZALLITOCIM"_s));
        set(u"Fullsorszam"_s, rowText(ds, u"ELOTAG"_s) +
                                  u"%1"_s.arg(rowInt(ds, u"SORSZAM"_s), 6, 10, QChar(u'0')) +
                                  u'/' + rowText(ds, u"UTOTAG"_s));
    };
    // The gross total as money: the goods receipts' total format, in its currency's decimals at
    // least, with the thousands grouped.
    const RoundingByCurrency rounding(m_data.DataBase,
                                      [this] { return m_rounding.RoundData(ctIncomingCert); });
    // The handlers outlive this method, so they hold their own copy of the rounding object. It
    // asks m_rounding through its callback and does not keep the rounding known at start-up.
    m_links.push_back(std::make_unique<OnOpenLink>(BebizlistQ, [this, rounding](DataSet &ds) {
        if (Field *gross = ds.findField(u"SUMBRUTTO"_s))
            gross->onGetText = [this, rounding](const Field &f, bool) {
                // A voucher without a total shows nothing, which keeps it apart from one whose
                // total is 0.
                if (f.isNull())
                    return QString();
                // The currency comes from the row being shown, so vouchers in different currencies
                // can stand in one list, each with its own decimals.
                return KvFormatFloat(rounding(rowInt(f.dataSet(), u"VALUTAID"_s)).TotalData,
                                     f.asFloat(), neighbours().ProgramNumberFormat());
            };
        const auto shortDate = [](const QVariant &value) {
            return value.isNull() ? QString()
                                  : DisplayFormat::screenDate(value.toDate());
        };
        for (const QString &name : {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s})
            if (Field *field = ds.findField(name))
                field->onGetText = [shortDate](const Field &f, bool) {
                    return shortDate(f.value());
                };
        if (Field *paid = ds.findField(u"FIZETVEDATUM"_s))
            paid->onGetText = [&ds, shortDate](const Field &f, bool) {
                // New headers get today's date as payment date, so FIZETVE decides: any value but
                // 1 shows "-" and the stored date is ignored.
                if (rowInt(ds, u"FIZETVE"_s) != 1)
                    return u"-"_s;
                const QDate date = f.value().toDate();
                // A paid voucher whose date is invalid, or not later than 30 December 1899, shows
                // an empty cell.
                return date.isValid() && date > QDate(1899, 12, 30) ? shortDate(f.value())
                                                                    : QString();
            };
    }));
}

// One more than the highest number among the stored vouchers, whatever their book or suffix: after
// 41 comes 42. An empty table has no maximum, which reads as 0, so numbering starts at 1.
int TStockDataForm::GetNewBebizSorszam()
{
    return m_data.DataBase.scalar(u"select max(sorszam) Maxsorszam from bebizf"_s).toInt() + 1;
}

// A logical deletion keeps the lines and marks the header with SZAMLATIP 3; a real one removes the
// lines first and then the header.
void TStockDataForm::DelBebizByID(int BebizId, bool LogicalDel)
{
    const QString id = SqlLiteral::integer(BebizId);
    if (!LogicalDel)
        m_data.ExecuteSQL(u"DELETE FROM BEBIZT WHERE SZAMLAAZO="_s + id + u';', true);
    // While the configuration holds a ModBebiz_ID other than -1, the header is not touched. A real
    // deletion then removes only the lines, and a logical one changes nothing.
    if (config().GetModBebiz_ID() != -1)
        return;
    if (LogicalDel)
        m_data.ExecuteSQL(u"UPDATE BEBIZF SET SZAMLATIP=3 WHERE ID="_s + id + u';', true);
    else
        m_data.ExecuteSQL(u"DELETE FROM BEBIZF WHERE ID="_s + id + u';', true);
}

// Writes each line's net unit price into its product as the last purchase price, converted from
// CurrencyID to the product's own currency. If a product stands on several lines, the last one
// with a positive price wins. The table's current row is not restored afterwards.
void TStockDataForm::UpdateUtBeszAr(DataSet &SourceTable, int CurrencyID)
{
    if (!SourceTable.isActive())
        return;
    const QString busy = text(u"StockUpdatingLastPricesBusy"_s);
    m_dialogs.InitProgress(SourceTable.recordCount(),
                           busy.isEmpty() ? u"Utolsó beszerzési árak frissítése..."_s : busy);
    SourceTable.disableControls();
    try {
        for (SourceTable.first(); !SourceTable.eof(); SourceTable.next()) {
            const int product = fieldInt(SourceTable, u"CIKKAZO"_s);
            Cursor row = m_data.DataBase.openCursor(
                u"SELECT CURRENCYID FROM PRODUCT WHERE ID=?"_s, {product});
            // Lines without a product (CIKKAZO 0), or whose product no longer exists, are passed
            // over but still move the progress bar.
            if (product > 0 && row.next()) {
                const int productCurrency = int(row.toInt(0));
                row.close();
                const double price = m_ws.GetPriceInNewCurrency(
                    CurrencyID, productCurrency, floatOrZero(SourceTable, u"EGYSEGAR"_s));
                // A price of 0 or less never overwrites the last known purchase price.
                if (price > 0)
                    m_data.DataBase.execute(
                        u"UPDATE PRODUCT SET LASTINITIALCOST=? WHERE ID=?"_s, {price, product});
            }
            m_dialogs.StepItProgress();
        }
    } catch (...) {
        // The controls and the progress window are put back before the error goes on, so a failed
        // update does not leave the screen frozen. Prices already written by then are not undone
        // here.
        SourceTable.enableControls();
        m_dialogs.StopProgress();
        throw;
    }
    SourceTable.enableControls();
    m_dialogs.StopProgress();
    refreshProducts();
}

// Loads one voucher into the two print queries, from the draft or the stored tables, and sets the
// rounding of its book. The database works out the sums from the net unit price, so they do not
// depend on whether prices were typed gross or net.
void TStockDataForm::GetBebizPrintData(int BebizId, bool FromTMP)
{
    const QString headers = FromTMP ? u"BEBIZF_TMP"_s : u"BEBIZF"_s;
    const QString lines = FromTMP ? u"BEBIZT_TMP"_s : u"BEBIZT"_s;
    const QString id = SqlLiteral::integer(BebizId);
    const QString header =
        u"select id, elotag, sorszam, utotag, SzallitoNev, SZALLITOORSZAG, SzallitoIrsz, "
        "SZALLITOVAROS, SzallitoCim, SzallitoAdoszam, SzallitoBankElotag, SzallitoBank, VevoNev, "
        "Vevoazo, VEVOORSZAG, VevoIrsz, VEVOVAROS, VevoCim, VevoAdoszam, VevoBankElotag, VevoBank, "
        "VEVOSWIFTCODE, Kedvezmeny, Rendelesszam, Fizmod, Rogzdat, Fizhatido, TeljDat, "
        "Euroszorzo, ROUNDTOFIVE, Megjegyzes, SzamlaTip, EXPORTSZAMLA, Fizetve, Nyomtatva, "
        "Peldanyszam, Lezarva, Egyebszoveg, VallIgSzam, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, "
        "LEFTSYMBOL, RIGHTSYMBOL, INCOMINGCERTBOOKID, "_s +
        u"(select sum(mennyiseg*egysegar) from "_s + lines + u" where SzamlaAzo="_s + id +
        u") SumNetto, "_s + u"(select sum(mennyiseg*egysegar*afa/100) from "_s + lines +
        u" where SzamlaAzo="_s + id + u") SumAfa, "_s +
        u"(select sum(mennyiseg*egysegar*(afa/100+1)) from "_s + lines + u" where SzamlaAzo="_s +
        id + u") SumBrutto "_s + u"from "_s + headers + u" where id="_s + id + u';';
    const QString items =
        u"select id, SzamlaAzo, Cikknev, CikkAzo, SZJ, GyartSzam, ME, Mennyiseg, Egysegar, "
        "Kedvezmeny, Afa, AfaAzo, Megjegyzes, Cikkszam, Vonalkod, mennyiseg*egysegar nettoertek, "
        "mennyiseg*egysegar*afa/100 afaertek, mennyiseg*egysegar*(afa/100+1) bruttoertek from "_s +
        lines + u" where SzamlaAzo="_s + id + u" ORDER BY ID;"_s;
    for (auto [query, sql] : {std::pair{&Qprint_bebiz_fej, header},
                              std::pair{&Qprint_bebiz_tetel, items}}) {
        // An open query is closed first so that the new text is run and the previous voucher's
        // rows do not stay. The cast relies on defineGoodsReceiptDataSets() having given both
        // queries a QueryProvider.
        if (query->isActive())
            query->close();
        static_cast<QueryProvider *>(query->provider())->setCommandText(sql);
        query->open();
    }
    // The mask groups eleven digits as 8-1-2, so 12345678142 reads 12345678-1-42. It is set after
    // the opening, on the fields of the header just loaded.
    for (const QString &taxNumber : {u"SZALLITOADOSZAM"_s, u"VEVOADOSZAM"_s})
        if (Field *field = Qprint_bebiz_fej.findField(taxNumber))
            field->setEditMask(u"99999999-9-99;0;_"_s);

    // The book is read from the header row, so this has to follow the opening. The method is set
    // on the same m_rounding that the draft lines' values and the voucher list's totals use for
    // goods receipts.
    const int book = rowInt(Qprint_bebiz_fej, u"INCOMINGCERTBOOKID"_s);
    TRoundingMethodData method;
    m_data.GetRoundingMethodDataByID(m_data.GetRoundingMethodIDByBookID(book, ctIncomingCert),
                                     method);
    m_rounding.SetRounding(ctIncomingCert, method);
}
