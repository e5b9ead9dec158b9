#include "data/datamodule/tdataform.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString FullHash = QString(128, u'A');

class ReportingData : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (HasFailure())
            return;
        QStringList items = m_language.Items();
        items << u"RPInvoiceStatus_NotPrinted=Nem nyomtatott"_s
              << u"RPInvoiceStatus_Printed=Nyomtatva"_s << u"RPInvoiceStatus_Expired=Lejárt"_s
              << u"RPInvoiceStatus_Received=Átvett"_s
              << u"RPInvoiceStatus_ReceivedExpired=Átvett, lejárt"_s << u"StatusCaption=Állapot"_s
              << u"RemotePrintDateCaption=Távnyomtatás dátuma"_s << u"ExpDateCaption=Lejárat"_s
              << u"PeldanyszamCaption=Példányszám"_s;
        m_language.setItems(items);
    }

    // A row of the header table (SZLAKIF or SZLAKIF_TMP) with the columns given.
    int insertHeader(const QVariantMap &columns, const QString &table = u"SZLAKIF"_s)
    {
        const int id = newId();
        QVariantMap all = columns;
        all.insert(u"ID"_s, id);
        if (!all.contains(u"VALUTAID"_s))
            all.insert(u"VALUTAID"_s, 1);
        all.insert(u"ALAPVALUTAID"_s, 1);
        insertRow(table, all);
        return id;
    }
    int insertLine(int invoiceId, const QVariantMap &columns, const QString &table = u"SZLAKIT"_s)
    {
        const int id = newId();
        QVariantMap all = columns;
        all.insert(u"ID"_s, id);
        all.insert(u"SZAMLAAZO"_s, invoiceId);
        insertRow(table, all);
        return id;
    }
    void insertRow(const QString &table, const QVariantMap &columns)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(u"?"_s);
        db().execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.keys().join(u','),
                                                              marks.join(u',')),
                     columns.values());
    }
    static QDateTime day(int y, int m, int d, int h = 0, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }
    static TDateTime value(const QDateTime &dateTime)
    {
        return DateTimeValue::fromDateTime(dateTime);
    }
};

TEST_F(ReportingData, InvoiceSortAndKindReadWithTheirDefaults)
{
    struct Row
    {
        QVariant cast, kind;
        int readCast, readKind;
    };
    const Row rows[] = {
        {QVariant(), QVariant(), 1, 0}, // NULL: sort 1, kind 0
        {0, -1, 1, 0},
        {-3, -5, 1, 0},
        {3, 4, 3, 4},
    };
    for (const QString &table : {u"SZLAKIF"_s, u"SZLAKIF_TMP"_s}) {
        const bool fromTmp = table.endsWith(u"_TMP"_s);
        for (const Row &row : rows) {
            SCOPED_TRACE(
                (table + u' ' + row.cast.toString() + u' ' + row.kind.toString()).toStdString());
            const int id =
                insertHeader({{u"INVOICECAST"_s, row.cast}, {u"SZAMLATIP"_s, row.kind}}, table);
            EXPECT_EQ(form().GetInvoiceCast(id, fromTmp), row.readCast);
            EXPECT_EQ(form().GetInvoiceType(id, fromTmp), row.readKind);
            // The handler reads the same through its interface.
            IManageQuilmoHandlerData &handlerData = form().quilmoHandlerData();
            EXPECT_EQ(handlerData.GetInvoiceCast(id, fromTmp), row.readCast);
            EXPECT_EQ(handlerData.GetInvoiceType(id, fromTmp), row.readKind);
            // The other table does not hold the row.
            EXPECT_EQ(form().GetInvoiceCast(id, !fromTmp), 1);
            EXPECT_EQ(form().GetInvoiceType(id, !fromTmp), 0);
        }
    }
}

TEST_F(ReportingData, HandlerInterfaceAnswersFromTheDatabaseAndSettings)
{
    IManageQuilmoHandlerData &handlerData = form().quilmoHandlerData();
    const int referred = insertHeader({});
    const int storno = insertHeader({{u"REFERENCEID"_s, referred}});
    EXPECT_EQ(handlerData.GetReferenceID(storno, 1), referred);
    EXPECT_EQ(handlerData.GetReferenceID(storno, 7), referred); // every kind alike
    EXPECT_EQ(handlerData.GetReferenceID(referred, 1), 0);
    EXPECT_EQ(handlerData.GetReferenceID(99999, 1), 0);

    const int first = handlerData.GetNewID();
    EXPECT_GT(handlerData.GetNewID(), first);

    const int customer = newId();
    db().execute(u"INSERT INTO CUSTOMER (ID, TAXPAYERTYPE) VALUES (?, 2)"_s, {customer});
    EXPECT_EQ(handlerData.GetCustomerTaxPayerType(customer), 2);
    EXPECT_EQ(handlerData.GetCustomerTaxPayerType(99999), -1);

    EXPECT_EQ(handlerData.GetProviderSecondaryData(), QString());
    m_shell.config()->SetSzallito_SecondaryData(u"EORI 'HU' 123"_s);
    EXPECT_EQ(handlerData.GetProviderSecondaryData(), u"EORI 'HU' 123"_s);
}

TEST_F(ReportingData, InvoiceBaseAndNumberData)
{
    const int id = insertHeader({{u"ELOTAG"_s, u"SZ"_s},
                                 {u"SORSZAM"_s, 42},
                                 {u"UTOTAG"_s, 2024},
                                 {u"ROGZDAT"_s, day(2024, 3, 5, 10, 30)},
                                 {u"VEVONEV"_s, u"O'Brien Kft."_s}});
    TInvoiceBaseData base;
    form().GetInvoiceBaseData(id, base);
    EXPECT_EQ(base.InvoiceID, id);
    EXPECT_EQ(base.FullInvoiceNumber, u"SZ000042/2024"_s);
    EXPECT_EQ(DateTimeValue::toDateTime(base.CreateDate), day(2024, 3, 5, 10, 30));
    EXPECT_EQ(base.CustomerName, u"O'Brien Kft."_s);

    form().GetInvoiceBaseData(99999, base);
    EXPECT_EQ(base.InvoiceID, 0);
    EXPECT_EQ(base.FullInvoiceNumber, QString());
    EXPECT_EQ(base.CreateDate, 0);
    EXPECT_EQ(base.CustomerName, QString());

    const int draft = insertHeader({{u"ELOTAG"_s, u"E"_s}, {u"SORSZAM"_s, 7}, {u"UTOTAG"_s, 2025}},
                                   u"SZLAKIF_TMP"_s);
    TSzlaSorszam number;
    form().GetInvoiceNumberData(draft, true, number);
    EXPECT_EQ(number.Elotag, u"E"_s);
    EXPECT_EQ(number.Sorszam, 7);
    EXPECT_EQ(number.Utotag, 2025);
    form().GetInvoiceNumberData(id, false, number);
    EXPECT_EQ(number.Elotag, u"SZ"_s);
    EXPECT_EQ(number.Sorszam, 42);
    form().GetInvoiceNumberData(draft, false, number); // not a stored invoice
    EXPECT_EQ(number.Elotag, QString());
    EXPECT_EQ(number.Sorszam, 0);
    EXPECT_EQ(number.Utotag, 0);
}

TEST_F(ReportingData, StoredVersionStamp)
{
    struct Row
    {
        QVariant stamp;
        QString version;
        int taxPayerType;
    };
    const Row rows[] = {
        {u"3.12.1 / 5 / D"_s, u"3.12.1"_s, 1},
        {u"3.12.1/5/K"_s, u"3.12.1"_s, 2},
        {u"3.12.1 / 5 / N"_s, u"3.12.1"_s, 0},
        {u"3.12.1 / 5"_s, u"3.12.1"_s, -1}, // too few parts: tolerated
        {u"3.12.1"_s, u"3.12.1"_s, -1},
        {u""_s, QString(), -1},
        {QVariant(), QString(), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stamp.toString().toStdString());
        const int id = insertHeader({{u"PROGRAMVERSION"_s, row.stamp}});
        TStoredVersionData data;
        data.ProgramVersion = u"left over"_s;
        data.CustomerTaxPayerType = 5;
        form().GetInvoiceStoredVersionData(id, data);
        EXPECT_EQ(data.ProgramVersion, row.version);
        EXPECT_EQ(data.CustomerTaxPayerType, row.taxPayerType);
    }
    TStoredVersionData missing;
    form().GetInvoiceStoredVersionData(99999, missing);
    EXPECT_EQ(missing.ProgramVersion, QString());
    EXPECT_EQ(missing.CustomerTaxPayerType, -1);
}

TEST_F(ReportingData, EInvoicesWaitingForUpload)
{
    auto einvoice = [this](int kind, const QString &hash, const QVariant &uploaded) {
        return insertHeader({{u"SZAMLATIP"_s, kind},
                             {u"EINVOICE"_s, 1},
                             {u"EINVOICEHASH"_s, hash},
                             {u"EINVOICEUPLOADED"_s, uploaded}});
    };
    const int waiting = einvoice(0, FullHash, 0);
    const int waitingNull = einvoice(4, FullHash, QVariant());
    const int stornoWaiting = einvoice(1, FullHash, 0);
    einvoice(0, FullHash, 1);                                 // uploaded
    const int shortHash = einvoice(0, QString(127, u'B'), 0); // not made yet
    const int paper = insertHeader({{u"EINVOICE"_s, 0}, {u"EINVOICEHASH"_s, FullHash}});

    auto sorted = [](TInvoiceIDs ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted(form().GetNotUploadedEInvoiceIDs(true)), (TInvoiceIDs{waiting, waitingNull}));
    EXPECT_EQ(sorted(form().GetNotUploadedEInvoiceIDs(false)),
              (TInvoiceIDs{waiting, waitingNull, stornoWaiting}));

    EXPECT_EQ(form().GetInvoiceEInvoiceHash(waiting), FullHash);
    EXPECT_EQ(form().GetInvoiceEInvoiceHash(shortHash), QString(127, u'B'));
    EXPECT_EQ(form().GetInvoiceEInvoiceHash(paper), QString()); // not an e-invoice
    EXPECT_EQ(form().GetInvoiceEInvoiceHash(99999), QString());
}

TEST_F(ReportingData, ExemptSalesInForintsOverThePeriod)
{
    const int aam = db().scalar(u"SELECT ID FROM TAX WHERE NAME='AAM'"_s).toInt();
    ASSERT_GT(aam, 0);
    const int other = db().scalar(u"SELECT ID FROM TAX WHERE NAME='27%'"_s).toInt();
    auto invoice = [this](const QDateTime &entered, double factor, double hufMultiplier) {
        return insertHeader({{u"ROGZDAT"_s, entered},
                             {u"EUROSZORZO"_s, factor},
                             {u"HUFMULTIPLIER"_s, hufMultiplier}});
    };
    // Forint invoice on the first day at its start, euro invoice on the last day at its end.
    const int forint = invoice(day(2024, 3, 1), 1, 1);
    insertLine(forint, {{u"AFAAZO"_s, aam}, {u"MENNYISEG"_s, 2}, {u"EGYSEGAR"_s, 1000}});
    insertLine(forint, {{u"AFAAZO"_s, other}, {u"MENNYISEG"_s, 1}, {u"EGYSEGAR"_s, 500}});
    insertLine(forint, {{u"AFAAZO"_s, 0}, {u"MENNYISEG"_s, 1}, {u"EGYSEGAR"_s, 300}}); // no key
    const int euro = invoice(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), 1, 400);
    insertLine(euro, {{u"AFAAZO"_s, aam}, {u"MENNYISEG"_s, 3}, {u"EGYSEGAR"_s, 10}});
    const int before = invoice(day(2024, 2, 29, 23, 59), 1, 1);
    insertLine(before, {{u"AFAAZO"_s, aam}, {u"MENNYISEG"_s, 1}, {u"EGYSEGAR"_s, 70000}});
    const int after = invoice(day(2024, 4, 1), 1, 1);
    insertLine(after, {{u"AFAAZO"_s, aam}, {u"MENNYISEG"_s, 1}, {u"EGYSEGAR"_s, 90000}});

    // The times of the bounds do not matter: whole days count.
    EXPECT_DOUBLE_EQ(form().GetInvoiceAAMSumPriceInHUFByInterval(value(day(2024, 3, 1, 12)),
                                                                 value(day(2024, 3, 31, 8))),
                     2000 + 3 * 10 * 400);
    EXPECT_DOUBLE_EQ(form().GetInvoiceAAMSumPriceInHUFByInterval(value(day(2025, 1, 1)),
                                                                 value(day(2025, 12, 31))),
                     0);

    // Without a key named so there is nothing exempt.
    db().execute(u"UPDATE TAX SET NAME='AAM régi' WHERE ID=?"_s, {aam});
    EXPECT_DOUBLE_EQ(form().GetInvoiceAAMSumPriceInHUFByInterval(value(day(2024, 3, 1)),
                                                                 value(day(2024, 3, 31))),
                     0);
}

TEST_F(ReportingData, CountsFirstInvoiceAndMediatedServices)
{
    EXPECT_EQ(form().GetInvoiceCount(), 0);
    EXPECT_EQ(form().GetFirstInvoiceDate(), 0);
    EXPECT_EQ(form().GetIncomingCertCount(), 0);

    insertHeader({{u"ROGZDAT"_s, day(2023, 5, 2)}});
    const int invoice = insertHeader({{u"ROGZDAT"_s, day(2022, 11, 30, 9)}});
    insertHeader({}, u"BEBIZF"_s);
    EXPECT_EQ(form().GetInvoiceCount(), 2);
    EXPECT_EQ(DateTimeValue::toDateTime(form().GetFirstInvoiceDate()), day(2022, 11, 30, 9));
    EXPECT_EQ(form().GetIncomingCertCount(), 1);

    insertLine(invoice, {{u"MEDIATEDSERVICE"_s, 0}});
    EXPECT_FALSE(form().MediatedServiceOnInvoice(invoice, false));
    insertLine(invoice, {{u"MEDIATEDSERVICE"_s, 1}});
    EXPECT_TRUE(form().MediatedServiceOnInvoice(invoice, false));
    EXPECT_FALSE(form().MediatedServiceOnInvoice(invoice, true));

    const int draft = insertHeader({}, u"SZLAKIF_TMP"_s);
    insertLine(draft, {{u"MEDIATEDSERVICE"_s, 1}}, u"SZLAKIT_TMP"_s);
    EXPECT_TRUE(form().MediatedServiceOnInvoice(draft, true));
    EXPECT_FALSE(form().MediatedServiceOnInvoice(99999, true));
}

TEST_F(ReportingData, DocumentByRemarkTakesTheTextAsItStands)
{
    const int older = insertHeader({{u"MEGJEGYZES"_s, u"Rendelés 100% előleg, O'Brien"_s}});
    const int newer =
        insertHeader({{u"MEGJEGYZES"_s, u"Rendelés 100% előleg, O'Brien és társa"_s}});
    const int plain = insertHeader({{u"MEGJEGYZES"_s, u"Rendelés 1000 előleg"_s}});
    const int quotation = insertHeader({{u"MEGJEGYZES"_s, u"webshop #77"_s}}, u"AJANLF"_s);
    const int delivery = insertHeader({{u"MEGJEGYZES"_s, u"webshop #77"_s}}, u"SZLEVF"_s);
    const int receipt = insertHeader({{u"MEGJEGYZES"_s, u"webshop #77"_s}}, u"BEBIZF"_s);

    struct Row
    {
        int kind;
        QString text;
        int id;
    };
    const Row rows[] = {
        {1, u"O'Brien"_s, newer},
        {1, u"100%"_s, newer}, // the percent sign is a character, not "anything"
        {1, u"10_"_s, 0},      // so is the underscore
        {1, u"Rendelés 1000"_s, plain},
        {1, u"1%0"_s, 0}, // would match every remark above as a wildcard
        {1, u"' OR 1=1 OR MEGJEGYZES LIKE '"_s, 0},
        {1, u"nincs ilyen"_s, 0},
        {2, u"#77"_s, quotation},
        {3, u"#77"_s, delivery},
        {4, u"#77"_s, receipt},
        {5, u"#77"_s, 0},
        {0, u"#77"_s, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((QString::number(row.kind) + u' ' + row.text).toStdString());
        EXPECT_EQ(form().GetCertIDByNoteText(row.kind, row.text), row.id);
    }
    EXPECT_LT(older, newer);
}

TEST_F(ReportingData, OldestOpenRemoteDelivery)
{
    const TDateTime twoWeeksAgo = DateTimeValue::fromDate(QDate::currentDate().addDays(-14));
    EXPECT_EQ(form().GetOldestRemotePrintDate(0), twoWeeksAgo);

    insertHeader({{u"RP_STATUS"_s, 1}, {u"RP_DATE"_s, day(2024, 1, 2)}}); // printed: closed
    insertHeader({{u"RP_STATUS"_s, 2}, {u"RP_DATE"_s, day(2024, 1, 3)}}); // expired: closed
    insertHeader({{u"RP_STATUS"_s, 0}, {u"RP_DATE"_s, QVariant()}});
    EXPECT_EQ(form().GetOldestRemotePrintDate(0), twoWeeksAgo);

    insertHeader({{u"RP_STATUS"_s, 3}, {u"RP_DATE"_s, day(2024, 2, 10)}});
    insertHeader({{u"RP_STATUS"_s, 0}, {u"RP_DATE"_s, day(2024, 3, 15)}});
    EXPECT_EQ(form().GetOldestRemotePrintDate(0), value(day(2024, 2, 10)));
    EXPECT_EQ(form().GetOldestRemotePrintDate(-1), value(day(2024, 2, 10)));
    EXPECT_EQ(form().GetOldestRemotePrintDate(value(day(2024, 2, 10))), value(day(2024, 3, 15)));
    EXPECT_EQ(form().GetOldestRemotePrintDate(value(day(2024, 3, 15))), twoWeeksAgo);
}

TEST_F(ReportingData, RemoteDeliveryCountsCopiesAndStatusTexts)
{
    insertHeader({{u"NYOMTATVA"_s, 2}, {u"RP_STATUS"_s, 1}});
    insertHeader({{u"NYOMTATVA"_s, 2}, {u"RP_STATUS"_s, 1}});
    insertHeader({{u"NYOMTATVA"_s, 1}, {u"RP_STATUS"_s, 1}}); // printed here
    const int invoice = insertHeader({{u"NYOMTATVA"_s, 2}, {u"RP_STATUS"_s, 3}});
    EXPECT_EQ(form().GetRemotePrintCountByStatus(1), 2);
    EXPECT_EQ(form().GetRemotePrintCountByStatus(3), 1);
    EXPECT_EQ(form().GetRemotePrintCountByStatus(0), 0);

    form().SetRemotePrintCopies(invoice, 3);
    EXPECT_EQ(db().scalar(u"SELECT RP_COPIES FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt(), 3);
    form().SetRemotePrintCopies(99999, 5); // nothing to change, nothing raised

    const QString texts[] = {u"Nem nyomtatott"_s, u"Nyomtatva"_s, u"Lejárt"_s, u"Átvett"_s,
                             u"Átvett, lejárt"_s};
    for (int status = 0; status < 5; ++status)
        EXPECT_EQ(form().GetRemotePrintStatusText(status), texts[status]);
    EXPECT_EQ(form().GetRemotePrintStatusText(5), u"-/-"_s);
    EXPECT_EQ(form().GetRemotePrintStatusText(-1), u"-/-"_s);
}

TEST_F(ReportingData, RemoteDeliveryBalloonOfTheListRow)
{
    const int invoice =
        insertHeader({{u"RP_STATUS"_s, 3}, {u"RP_DATE"_s, day(2024, 3, 5)}, {u"RP_COPIES"_s, 2}});
    DataSet &list = form().SzlalistQ;
    list.close();
    auto *provider = dynamic_cast<QueryProvider *>(list.provider());
    ASSERT_TRUE(provider);
    provider->setCommandText(u"SELECT * FROM SZLAKIF WHERE ID=%1"_s.arg(invoice));
    list.open();

    EXPECT_EQ(form().GetRemotePrintBalloonInformationFromInvoiceList(),
              u"Állapot: Átvett\rTávnyomtatás dátuma: 2024. 03. 05.\rPéldányszám: 2"_s);
    int expireDays = 0;
    form().remotePrintExpireDays = [&expireDays] { return expireDays; };
    EXPECT_EQ(form().GetRemotePrintBalloonInformationFromInvoiceList(),
              u"Állapot: Átvett\rTávnyomtatás dátuma: 2024. 03. 05.\rPéldányszám: 2"_s);
    expireDays = 30;
    EXPECT_EQ(form().GetRemotePrintBalloonInformationFromInvoiceList(),
              u"Állapot: Átvett\rTávnyomtatás dátuma: 2024. 03. 05.\rLejárat: 2024. 04. 04.\r"
              "Példányszám: 2"_s);
}

class ReportingCredentials : public ReportingData
{
protected:
    // The installation key of the test's program folder, as the data module has it.
    InstallationKey key() const
    {
        return InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
    }
    // Keeps the credentials in the row as the user editor does.
    void store(const QString &table, int id, const TQuilmoAuthData &data)
    {
        const InstallationKey installationKey = key();
        db().execute(u"UPDATE %1 SET QUILMO_LOGIN=?, QUILMO_PASSWORD=?, QUILMO_SIGNATUREKEY=?, "
                     "QUILMO_EXCHANGEKEY=? WHERE ID=?"_s.arg(table),
                     {data.Login, QuilmoSecrets::passwordHash(data.Password),
                      QuilmoSecrets::sealKey(data.SignatureKey, table + u".QUILMO_SIGNATUREKEY"_s,
                                             installationKey),
                      QuilmoSecrets::sealKey(data.ExchangeKey, table + u".QUILMO_EXCHANGEKEY"_s,
                                             installationKey),
                      id});
    }
};

TEST_F(ReportingCredentials, FirmAndUserCredentialsComeWithThePasswordOnlyAsItsDigest)
{
    ASSERT_TRUE(db().scalar(u"SELECT COUNT(*) FROM SETUP WHERE ID=1"_s).toInt() == 1);
    ASSERT_TRUE(db().scalar(u"SELECT COUNT(*) FROM USERLIST WHERE ID=0"_s).toInt() == 1);
    store(u"SETUP"_s, 1,
          {u"ceg_tech"_s, u"Ceg'Jelszo1"_s, u"ceg-alairo-kulcs"_s, u"ceg-csere"_s, QString()});
    store(u"USERLIST"_s, 0,
          {u"sajat_tech"_s, u"Sajat'Jelszo2"_s, u"sajat-alairo"_s, u"sajat-csere"_s, QString()});

    // What the row keeps is neither the password nor the keys in clear.
    Cursor row = db().openCursor(u"SELECT QUILMO_PASSWORD, QUILMO_SIGNATUREKEY, "
                                 "QUILMO_EXCHANGEKEY FROM SETUP WHERE ID=1"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), QuilmoSecrets::passwordHash(u"Ceg'Jelszo1"_s));
    EXPECT_FALSE(row.toString(1).contains(u"ceg-alairo-kulcs"_s));
    EXPECT_FALSE(row.toString(2).contains(u"ceg-csere"_s));
    row.close();

    struct Case
    {
        int userId;
        QString login, password, signatureKey, exchangeKey;
    };
    const Case cases[] = {
        {-1, u"ceg_tech"_s, u"Ceg'Jelszo1"_s, u"ceg-alairo-kulcs"_s, u"ceg-csere"_s},
        {-5, u"ceg_tech"_s, u"Ceg'Jelszo1"_s, u"ceg-alairo-kulcs"_s, u"ceg-csere"_s},
        {0, u"sajat_tech"_s, u"Sajat'Jelszo2"_s, u"sajat-alairo"_s, u"sajat-csere"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userId);
        TQuilmoAuthData data;
        data.TaxNumber = u"12345678-1-42"_s;
        form().GetQuilmoAuthData(c.userId, data);
        EXPECT_EQ(data.Login, c.login);
        EXPECT_EQ(data.Password, QuilmoSecrets::passwordHash(c.password));
        EXPECT_NE(data.Password, c.password);
        EXPECT_EQ(data.Password.size(), 128);
        EXPECT_EQ(data.SignatureKey, c.signatureKey);
        EXPECT_EQ(data.ExchangeKey, c.exchangeKey);
        EXPECT_EQ(data.TaxNumber, u"12345678-1-42"_s); // not the data module's to fill
    }
}

TEST_F(ReportingCredentials, MissingOrForeignCredentialsReadEmpty)
{
    TQuilmoAuthData data{u"x"_s, u"y"_s, u"z"_s, u"w"_s, u"t"_s};
    form().GetQuilmoAuthData(99999, data); // no such user
    EXPECT_EQ(data.Login, QString());
    EXPECT_EQ(data.Password, QString());
    EXPECT_EQ(data.SignatureKey, QString());
    EXPECT_EQ(data.ExchangeKey, QString());
    EXPECT_EQ(data.TaxNumber, u"t"_s);

    // A key sealed under the other table's column does not open here.
    const InstallationKey installationKey = key();
    db().execute(
        u"UPDATE USERLIST SET QUILMO_LOGIN='u', QUILMO_SIGNATUREKEY=? WHERE ID=0"_s,
        {QuilmoSecrets::sealKey(u"titok"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s, installationKey)});
    form().GetQuilmoAuthData(0, data);
    EXPECT_EQ(data.Login, u"u"_s);
    EXPECT_EQ(data.SignatureKey, QString());
}

} // namespace
