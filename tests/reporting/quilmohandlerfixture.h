#pragma once

// The fixture of the handler's tests: a new installation's database, the stand-in authority on
// 127.0.0.1, the window side of the handler and of the reporting runs as recorders, and closed
// invoices written as the close writes them.

#include "tests/reporting/quilmotesting.h"

#include "reporting/quilmohandler.h"
#include "reporting/quilmoreporting.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/testrows.h"

#include <QDate>
#include <QtGlobal>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The tests trust the stand-in's CA through its file alone; the machine's CA store is not read
// (each HTTPS request would parse it again, which makes the runs of many requests slow). Set
// before main, while the process has no other thread.
inline const bool QuilmoTestsSkipTheSystemCaStore = [] {
    // An inline variable exists once in the program, so these calls run once even if several test
    // files include this header.
    qputenv("SSL_CERT_FILE", "/dev/null");
    qputenv("SSL_CERT_DIR", "/nonexistent");
    return true;
}();

// The window side of the handler: the logged-in user's credentials, a status text or two, and
// what reached the system log.
class RecordingHandlerGUI final : public IManageQuilmoHandlerGUI
{
public:
    void GetQuilmoInnerStatusBylanguage(int, QString &) override {}
    void GetQuilmoInvoiceStatusByLanguage(int status, QString &text) override
    {
        // Other statuses leave the caller's string as it was.
        if (status == 3)
            text = u"Sikeresen lejelentve"_s;
    }
    void GetQuilmoGUIStatusByLanguage(int status, QString &text) override
    {
        // The text for 6 is longer than the one for invoice status 3 above, so a recorded line
        // shows which of the two lookups it came from.
        if (status == 6)
            text = u"Sikeresen lejelentve a NAV felé"_s;
        else if (status == 2)
            text = u"Hiba a lejelentés közben"_s;
    }
    void GetQuilmoBusinessValidationMessageByLanguage(int, QString &) override {}
    void GetQuilmoTechnicalValidationResultByLanguage(TQuilmoTechnicalValidationResult r,
                                                      QString &text) override
    {
        if (r == TQuilmoTechnicalValidationResult::Error)
            text = u"Hiba"_s;
    }
    QString GetQuilmoTechnicalValidationMessageByLanguage(TInvoiceStatusTechnicalValidationCode,
                                                          const QString &message) override
    {
        return message;
    }
    void GetQuilmoBusinessValidationResultByLanguage(TQuilmoBusinessValidationResult r,
                                                     QString &text) override
    {
        if (r == TQuilmoBusinessValidationResult::Warning)
            text = u"Figyelmeztetés"_s;
    }
    QString GetQuilmoXSDValidationErrorByLanguage(int) override { return {}; }
    TQuilmoAuthData GetCurrentQuilmoAuthData() override { return auth; }
    QString GetCurrentTaxNumber() override { return auth.TaxNumber; }
    void AddQuilmoErrorToSystemLog(const QString &text) override { systemLog << text; }
    void HandleAuthDataNotExists() override {}
    void QuilmoCallProgress() override
    {
        // Empty unless a test sets it. The call is made in the middle of the handler's work, so a
        // test can step in there.
        if (onProgress)
            onProgress();
    }

    TQuilmoAuthData auth;
    QStringList systemLog;
    std::function<void()> onProgress;
};

// The data module's part over the test's connection.
class ConnectionHandlerData final : public IManageQuilmoHandlerData
{
public:
    explicit ConnectionHandlerData(Connection &db)
        : m_db(db)
    {}
    int GetNewID() override
    {
        // RDB$DATABASE has a single row, so one value is drawn. Generators stand outside
        // transactions, so two connections never draw the same id, even when one rolls back.
        return m_db.scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    }
    // Whatever customer is asked about counts as type 1, which agrees with customer 801 of the
    // fixture.
    int GetCustomerTaxPayerType(int) override { return 1; }
    int GetInvoiceCast(int, bool) override { return 1; }
    int GetInvoiceType(int id, bool) override
    {
        // A null column converts to 0, as in bare rows that set no type.
        return m_db.scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID = ?"_s, {id}).toInt();
    }
    int GetReferenceID(int id, int) override
    {
        return m_db.scalar(u"SELECT REFERENCEID FROM SZLAKIF WHERE ID = ?"_s, {id}).toInt();
    }
    QString GetProviderSecondaryData() override { return {}; }

private:
    // Held by reference, so the connection has to outlive this object.
    Connection &m_db;
};

// What the reporting runs showed, in order.
class RecordingReportingUI final : public IQuilmoReportingUI
{
public:
    void Busy(const QString &) override {}
    void HideBusy() override {}
    void Information(const QString &text) override { shown << u"info: "_s + text; }
    void Success(const QString &text) override { shown << u"success: "_s + text; }
    void Warning(const QString &text) override { shown << u"warning: "_s + text; }
    void Error(const QString &text) override { shown << u"error: "_s + text; }
    void ErrorList(const QString &title, const QString &text) override
    {
        shown << u"errorlist: "_s + title + u" | "_s + text;
    }
    bool ConfirmList(const QString &q, const QString &) override
    {
        // The question is recorded but not the list that goes with it.
        shown << u"confirm: "_s + q;
        return answer;
    }
    bool Confirm(const QString &q) override
    {
        shown << u"confirm: "_s + q;
        return answer;
    }
    void Balloon(BalloonAt, const QString &, const QString &text, bool) override
    {
        shown << u"balloon: "_s + text;
    }
    void ShowQuilmoStatus(const QString &statusText, const QString &messageText, int guiStatus,
                          int invoiceIndex) override
    {
        // The separators keep empty parts visible: no message, GUI status 6 and index 0 end the
        // line in " |  | 6 | 0".
        shown << u"status: "_s + statusText + u" | "_s + messageText + u" | "_s +
                     QString::number(guiStatus) + u" | "_s + QString::number(invoiceIndex);
    }
    void CopyToClipboard(const QString &text) override { clipboard = text; }
    // The language's text when one is set and has the key, else the caller's own text.
    QString Text(const QString &key, const QString &fallback) override
    {
        const QString text = language ? language(key) : QString();
        return text.isEmpty() ? fallback : text;
    }
    bool FirstInformationDone() override { return firstDone; }
    void SetFirstInformationDone() override { firstDone = true; }
    bool SimplifiedFeedback() override { return false; }

    QStringList shown;
    QString clipboard;
    bool answer = true;
    // Starts as true, so the runs find the first information already given; a test that wants it
    // must clear this.
    bool firstDone = true;
    std::function<QString(const QString &key)> language;
};

// Builds a status answer with one result for each pair. The extra XML goes into the result with
// index 2 and is dropped when the list has none, so a test for a warning needs at least that
// index.
inline QByteArray results(const QList<QPair<int, QByteArray>> &statuses,
                          const QByteArray &extra = {})
{
    QByteArray xml = "<processingResults>";
    for (const auto &[index, status] : statuses)
        xml += "<processingResult><index>" + QByteArray::number(index) + "</index><invoiceStatus>" +
               status + "</invoiceStatus>" + (index == 2 ? extra : QByteArray()) +
               "</processingResult>";
    return xml + "<originalRequestVersion>3.0</originalRequestVersion></processingResults>";
}

class QuilmoHandlerTest : public SchemaDatabaseTest
{
protected:
    static QuilmoTestAuthority::User user()
    {
        return {u"techuser01"_s, u"Jelszó-123"_s, u"sig-key-0123456789abcdef"_s,
                u"ExKey0123456789A"_s, u"12345676"_s};
    }

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal failure here skips the test body, which could do nothing without the CA file.
        ASSERT_TRUE(m_certFolder.isValid());
        m_caFile = m_certFolder.filePath(u"test-ca.pem"_s);
        m_ca.writeCertificate(m_caFile);
        // m_handler is still null at this point, so no host is passed on; makeHandler below reads
        // it from m_authority.
        startAuthority();
        const auto u = user();
        // The handler's side gets the hash of the password, while the authority was given the
        // plain one from user().
        m_gui.auth = {u.login, QuilmoSecrets::passwordHash(u.password), u.signatureKey,
                      u.exchangeKey, u.taxNumber};
        // The ids of the installed rows are looked up by their codes. A lookup without a result
        // gives 0, which would show up later in the invoices.
        m_huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE = 'HUF'"_s).toInt();
        m_transfer = db().scalar(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s).toInt();
        m_piece = db().scalar(u"SELECT ID FROM ME WHERE ME = 'db'"_s).toInt();
        m_vat27 = db().scalar(u"SELECT ID FROM TAX WHERE NAME = '27%'"_s).toInt();
        // closedInvoice and the gate's draft refer to book 900, and closedInvoice to customer 801.
        insert(u"INVOICEBOOKS"_s, {{u"ID"_s, 900}, {u"MOREINFO"_s, u"Számlatömb"_s}});
        insert(u"CUSTOMER"_s,
               {{u"ID"_s, 801}, {u"NAME"_s, u"Belföldi Kft"_s}, {u"TAXPAYERTYPE"_s, 1}});
        m_handler = makeHandler(db(), m_gui, m_data);
    }

    void startAuthority()
    {
        // The new authority is built before the assignment destroys the old one, and its host may
        // differ. Just m_handler is told about it; a second handler made by a test keeps the host
        // it had.
        m_authority = std::make_unique<QuilmoTestAuthority>(m_ca, user());
        if (m_handler)
            m_handler->SetServiceHost(m_authority->host());
    }

    std::unique_ptr<TQuilmoHandler> makeHandler(Connection &c, RecordingHandlerGUI &gui,
                                                std::unique_ptr<ConnectionHandlerData> &data)
    {
        // The handler receives plain pointers, so the caller keeps data and gui alive for as long
        // as the handler.
        data = std::make_unique<ConnectionHandlerData>(c);
        auto handler = std::make_unique<TQuilmoHandler>(c, folder());
        handler->SetManageQuilmoHandlerGUI(&gui);
        handler->SetManageQuilmoHandlerData(data.get());
        handler->SetQuilmoRequestSoftwareProvider(&m_software);
        // Without an authority the handler still gets a local address.
        handler->SetServiceHost(m_authority ? m_authority->host() : u"https://127.0.0.1:9"_s);
        handler->SetCAFile(m_caFile);
        // Comes after the GUI is set, since that object holds the credentials; gui.auth has to be
        // filled before makeHandler is called.
        handler->SetAuthData();
        return handler;
    }

    void insert(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }

    // A closed invoice as the close stores it (numbered, lines copied), before any reporting.
    int closedInvoice(int id, const QVariantMap &overrides = {})
    {
        // The id also serves as the running number, so invoice 1 is A000001/2026, the number by
        // which tests look for it at the authority.
        QVariantMap row{
            {u"ID"_s, id},
            {u"ROGZDAT"_s, QDate::currentDate()},
            {u"TELJDAT"_s, QDate::currentDate()},
            {u"FIZHATIDO"_s, QDate::currentDate().addDays(8)},
            {u"SORSZAM"_s, id},
            {u"ELOTAG"_s, u"A"_s},
            {u"UTOTAG"_s, 2026},
            {u"VALUTAID"_s, m_huf},
            {u"ALAPVALUTAID"_s, m_huf},
            {u"EUROSZORZO"_s, 1.0},
            {u"HUFMULTIPLIER"_s, 0.0},
            {u"SZAMLATIP"_s, 0},
            {u"INVOICECAST"_s, 1},
            {u"INVOICEBOOKID"_s, 900},
            {u"FIZMODID"_s, m_transfer},
            {u"SZALLITOADOSZAM"_s, u"12345676-2-41"_s},
            {u"SZALLITONEV"_s, u"Ledgora Minta Kft"_s},
            {u"SZALLITOIRSZ"_s, u"1055"_s},
            {u"SZALLITOVAROS"_s, u"Budapest"_s},
            {u"SZALLITOCIM"_s, u"Kossuth Lajos tér 1."_s},
            {u"PROVIDER_COUNTRYCODE"_s, u"HU"_s},
            {u"VEVOAZO"_s, 801},
            {u"VEVONEV"_s, u"Belföldi Kft"_s},
            {u"VEVOADOSZAM"_s, u"87654321-2-13"_s},
            {u"VEVOIRSZ"_s, u"6000"_s},
            {u"VEVOVAROS"_s, u"Kecskemét"_s},
            {u"VEVOCIM"_s, u"Fő utca 2."_s},
            {u"CUSTOMER_COUNTRYCODE"_s, u"HU"_s},
            {u"EINVOICE"_s, 0},
        };
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            row.insert(it.key(), it.value());
        insert(u"SZLAKIF"_s, row);
        // The line id is derived from the invoice's, 71 for invoice 7, so lines of different
        // invoices don't collide. Two pieces at 1000 with 27 % VAT come to 2540 gross.
        insert(u"SZLAKIT"_s, {{u"ID"_s, id * 10 + 1},
                              {u"SZAMLAAZO"_s, id},
                              {u"CIKKAZO"_s, 0},
                              {u"CIKKNEV"_s, u"Könyv"_s},
                              {u"MENNYISEG"_s, 2.0},
                              {u"EGYSEGAR"_s, 1000.0},
                              {u"AFAAZO"_s, m_vat27},
                              {u"AFA"_s, 27.0},
                              {u"MEID"_s, m_piece},
                              {u"ME"_s, u"db"_s}});
        return id;
    }

    // Bare waiting invoice rows, enough for the lists and counts.
    void waitingRows(int first, int count)
    {
        for (int id = first; id < first + count; ++id)
            bare(id, {{u"QUILMOINNERSTATUS"_s, 1}});
    }

    // A header row with only what the table requires and the given columns.
    void bare(int id, QVariantMap values)
    {
        // Written after the caller's values, so the id argument and the currency win over the same
        // keys in the map.
        values.insert(u"ID"_s, id);
        values.insert(u"VALUTAID"_s, m_huf);
        values.insert(u"ALAPVALUTAID"_s, m_huf);
        insert(u"SZLAKIF"_s, values);
    }

    QVariant column(int id, const QString &name)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the id
        // is bound. The QVariant lets a test tell null from 0.
        return db().scalar(u"SELECT %1 FROM SZLAKIF WHERE ID = ?"_s.arg(name), {id});
    }
    int operations(const QString &name) const
    {
        int n = 0;
        // Needs a living authority, so it must not be called after a test has reset m_authority.
        // Requests to an earlier authority are not counted.
        for (const auto &r : m_authority->received())
            n += r.operation == name ? 1 : 0;
        return n;
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    QTemporaryDir m_certFolder;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    std::unique_ptr<QuilmoTestAuthority> m_authority;
    TestSoftware m_software;
    RecordingHandlerGUI m_gui;
    std::unique_ptr<ConnectionHandlerData> m_data;
    // Declared after the software, GUI and data objects it points to, so it is destroyed before
    // them.
    std::unique_ptr<TQuilmoHandler> m_handler;
    RecordingReportingUI m_ui;
    int m_huf = 0;
    int m_transfer = 0;
    int m_piece = 0;
    int m_vat27 = 0;
};
