// The refresh driver against the stand-in webshop service: the full refresh in its order with
// each step's real outcome in the log, the sync stamps from the server's time, and a refresh
// the service drops out of halfway, resumed later.

#include "refreshtesting.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;

namespace {

// The driver is built with hooks that record what it reports into the members below: command
// words, message codes and log lines. A test runs one refresh or upload, then compares these
// records with the requests the service received, with the database and with the dialogs shown.
// Setting downAt makes the service fail from a chosen command on, in the middle of a running
// refresh.
class RefreshDriverTest : public RefreshTest
{
protected:
    void SetUp() override
    {
        RefreshTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFailure())
            return;
        // Turned on so that a test expecting no box does not pass merely because messages are
        // switched off.
        m_config->SetShowCommunicationInformation(true);
        m_config->SetShowCommunicationInformationDelay(0);
        m_language.setItems({u"OKCaption=OK"_s, u"RefreshStepFailedCaption=Sikertelen"_s,
                             u"ProductFrameCaption=Termék"_s, u"CategoryCaption=Kategória"_s,
                             u"DataDownloadSuccessMessage=Letöltve"_s});
        service().setReplyParam(u"GET_USERINFO"_s, u"WEBSHOPNAME"_s, u"Bolt Kft."_s);
        service().setReplyParam(u"GET_USERINFO"_s, u"URL"_s, u"https://bolt.example"_s);
        service().setReplyParam(u"GET_SHOPINFO"_s, u"NAME"_s, u"Kiss Ödön"_s);
    }

    // Built on the first call and then kept, so whatever a test sets before that call is in place
    // when the driver is made. Later calls return the same object, which lets one test fail a
    // refresh and resume it on the same driver.
    WebshopRefreshDriver &driver()
    {
        if (!m_driver) {
            WebshopRefreshHooks hooks;
            // Called with the command word before its request goes out, so a fault set here
            // already hits that very command. The fault stays until a test clears it, and the
            // commands after it fail too.
            hooks.allower = [this](const QString &word) {
                words.append(word);
                if (word == downAt)
                    service().setFault(Fault::NoContainer);
                return true;
            };
            hooks.messages = [this](int code, const QString &) { messages.append(code); };
            hooks.openLog = [this](RefreshLog &log) {
                ++logsOpened;
                m_shownLog = &log;
            };
            // The lines are copied here because the driver no longer has a log once Refresh
            // returns. openLog must have run first, since the pointer it set is read.
            hooks.closeLog = [this](bool all) {
                logLines = m_shownLog->lines();
                closedAllSucceeded = all;
                m_shownLog = nullptr;
            };
            m_driver = makeDriver(hooks);
        }
        return *m_driver;
    }

    // Formats in UTC, so the expected text does not depend on the time zone of the machine:
    // 1765000000 gives "2025.12.06 05:46:40".
    static QString stamp(qint64 seconds)
    {
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
            .toString(u"yyyy.MM.dd hh:mm:ss"_s);
    }

    std::unique_ptr<WebshopRefreshDriver> m_driver;
    // Not owned, and set only between openLog and closeLog.
    RefreshLog *m_shownLog = nullptr;
    QStringList words;
    QList<int> messages;
    QString downAt; // the command from which on the service answers no more
    int logsOpened = 0;
    QStringList logLines;
    // Empty means that no log was closed, which is different from a log closed with a failure.
    std::optional<bool> closedAllSucceeded;
};

TEST_F(RefreshDriverTest, FullRefreshRunsEveryStepInOrderAndStampsTheServerTime)
{
    // The two replies carry different times, so the stamp checks below can tell which of them was
    // used.
    service().setReplyParam(u"GET_PRODUCT"_s, u"TIME"_s, u"1700000000"_s);
    service().setReplyParam(u"GET_DELIVEYDEADLINE"_s, u"TIME"_s, u"1765000000"_s);

    ASSERT_TRUE(driver().Refresh());

    // Thirteen commands make eleven log lines: the first GET_USERINFO is the store data check and
    // has none, and GET_PRODUCT and GET_DELIVEYDEADLINE share the product line.
    const QStringList order = {u"GET_USERINFO"_s,   u"GET_CATEGORY"_s,  u"GET_MANUFACTURER"_s,
                               u"GET_CURRENCY"_s,   u"GET_TAX"_s,       u"GET_SHIPPING"_s,
                               u"GET_PAYMENT"_s,    u"GET_LANGUAGES"_s, u"GET_PRODUCTOPTIONS"_s,
                               u"GET_USERINFO"_s,   u"GET_PRODUCT"_s,   u"GET_DELIVEYDEADLINE"_s,
                               u"GET_SHOPINFO"_s};
    EXPECT_EQ(words, order);
    ASSERT_EQ(logsOpened, 1);
    ASSERT_EQ(logLines.size(), 11); // every step after the store data check has its line
    for (const QString &line : logLines)
        EXPECT_TRUE(line.endsWith(u"[OK]"_s)) << line.toStdString();
    EXPECT_TRUE(logLines[0].startsWith(u"Kategória"_s));
    EXPECT_EQ(closedAllSucceeded, true);
    EXPECT_EQ(driver().log(), nullptr);

    // The stamps take the server time of the last reply, not the product reply's.
    EXPECT_EQ(ws().GetProductSyncDate(), stamp(1765000000));
    EXPECT_EQ(ws().GetProductImageSyncDate(), stamp(1765000000));
    EXPECT_EQ(ws().GetStoreName(), u"Bolt Kft."_s);
    EXPECT_EQ(ws().GetURL(), u"https://bolt.example"_s);
    EXPECT_EQ(ws().GetStoreOwnerName(), u"Kiss Ödön"_s);
    EXPECT_FALSE(ws().GetCategorySyncDate().isEmpty());
    // Only the parent of the sample tree has children.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE HASCHILD=1"_s), 1);
    // Zeros are counted on their own, so a category left with a null flag would fail here.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE HASCHILD=0"_s),
              count(u"SELECT COUNT(*) FROM CATEGORY"_s) - 1);
    // A full refresh shows no success boxes.
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(RefreshDriverTest, AServiceGoneHalfwayMarksOnlyTheStepsThatSucceededAndResumes)
{
    // A real date, so that the reset value checked below cannot be mistaken for one that was there
    // from the start.
    ws().SetProductSyncDate(u"2026.01.01 10:00:00"_s);
    downAt = u"GET_PRODUCT"_s;

    EXPECT_FALSE(driver().Refresh());
    ASSERT_EQ(logLines.size(), 11);
    // The nine commands logged before GET_PRODUCT were answered while the service was still up.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(logLines[i].endsWith(u"[OK]"_s)) << logLines[i].toStdString();
    EXPECT_TRUE(logLines[9].startsWith(u"Termék"_s));
    EXPECT_TRUE(logLines[9].endsWith(u"[Sikertelen]"_s)) << logLines[9].toStdString();
    EXPECT_TRUE(logLines[10].endsWith(u"[Sikertelen]"_s)) << logLines[10].toStdString();
    EXPECT_EQ(closedAllSucceeded, false);
    // The full download reset the stamps, and the failure left them reset: the next refresh
    // fetches everything again.
    EXPECT_EQ(ws().GetProductSyncDate(), u"1970.01.01"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID>0"_s), 0);

    // The service is back: an incremental refresh sends the reset stamp and completes.
    service().setFault(Fault::None);
    downAt.clear();
    service().setReplyParam(u"GET_DELIVEYDEADLINE"_s, u"TIME"_s, u"1765000000"_s);
    ASSERT_EQ(driver().ProductRefresh(true, false, false, false), 0);
    EXPECT_EQ(service().last(u"GET_PRODUCT"_s)->params.value(u"DATE"_s), u"1970.01.01"_s);
    EXPECT_EQ(ws().GetProductSyncDate(), stamp(1765000000));
    EXPECT_GT(count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID>0"_s), 0);
    // The count covers the failed refresh as well, which must not have added a box of its own.
    ASSERT_EQ(m_dialogs.shown.size(), 1); // the success message, as an information box
    EXPECT_EQ(m_dialogs.shown[0].text, u"Letöltve"_s);
}

TEST_F(RefreshDriverTest, AFailedStoreDataCheckStopsTheFullRefreshBeforeTheLog)
{
    // Only the program's side changes, so the service refuses the very first command and no other
    // command is tried.
    m_config->SetPassword(u"rossz"_s);
    EXPECT_FALSE(driver().Refresh());
    EXPECT_EQ(words, QStringList{u"GET_USERINFO"_s});
    EXPECT_EQ(logsOpened, 0);
    EXPECT_EQ(messages, QList<int>{2}); // told through the message handler
}

TEST_F(RefreshDriverTest, ALongPasswordReachesTheServiceWhole)
{
    const QString password = u"hosszu-jelszo-harminc-karakter"_s; // over 20 characters
    // Both sides get the same 30 characters, so a password cut on the way would fail the login as
    // well as the comparison.
    service().setAccount(u"bolt"_s, password);
    m_config->SetPassword(password);
    EXPECT_TRUE(driver().GetStoreData(true, false));
    EXPECT_EQ(service().last(u"GET_USERINFO"_s)->password, password);
}

TEST_F(RefreshDriverTest, AnIncrementalRefreshWithoutAStampAsksForEverything)
{
    // An empty stamp leaves DATE out of the request, while a reset stamp is sent as 1970.01.01.
    ws().SetProductSyncDate({});
    ASSERT_EQ(driver().ProductRefresh(false, false, false, false), 0);
    EXPECT_FALSE(service().last(u"GET_PRODUCT"_s)->params.contains(u"DATE"_s));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(RefreshDriverTest, AnAutomaticUploadIsQuietAndLeavesTheSettingAsItWas)
{
    linkTaxAndCurrency();
    data().DataBase.execute(u"UPDATE CURRENCY SET STATUS=1 WHERE ID=?"_s, {currencyId()});
    ASSERT_EQ(driver().UploadCurrency(true, true), 0);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    // SetUp turned the setting on; it must still be on after a run that showed nothing.
    EXPECT_TRUE(m_config->GetShowCommunicationInformation());
    EXPECT_EQ(service().count(u"SET_DEFAULTCURRENCY"_s), 1);
}

TEST_F(RefreshDriverTest, AProductUploadSendsTheMarkedProductsAndAFailedOneKeepsTheMarks)
{
    linkTaxAndCurrency();
    m_language.setItems({u"DataSentSuccessMessage=Elküldve"_s});
    // Marked new for the webshop the way the products page marks it.
    const int fresh = addProduct(u"Kalapács"_s, 500, currencyId(), 2, 1);
    // A product not yet sent carries its own ID negated as WEBID, so product 57 would have -57
    // until the service gives it a number.
    data().DataBase.execute(u"UPDATE PRODUCT SET TAXID=?, WEBID=(ID*-1), IMAGESTATUS=1, "
                            "BIGIMAGESTATUS=1 WHERE ID=?"_s, {taxId(), fresh});
    // Reads the row anew at each call: status, webshop number and image status, in this order.
    const auto state = [this, fresh] {
        return QList<int>{value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(),
                          value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(),
                          value(u"SELECT IMAGESTATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt()};
    };

    service().setFault(Fault::ErrorCode);
    EXPECT_NE(driver().UploadProducts(true, false), 0);
    // Nothing may change on failure, because these marks are what makes the next upload send the
    // product again.
    EXPECT_EQ(state(), (QList<int>{2, -fresh, 1}));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    service().setFault(Fault::None);
    ASSERT_EQ(driver().UploadProducts(true, false), 0);
    const auto sent = service().last(u"SET_PRODUCT"_s);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->records(u"i.product.xml"_s).size(), 1);
    // Success clears both marks and replaces the negative number with the one the service
    // assigned.
    EXPECT_EQ(state(), (QList<int>{0, service().webIdOf(u"product"_s, fresh), 0}));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.last().text, u"Elküldve"_s);

    // The automatic upload after an edit tells nothing and leaves the setting as it was.
    data().DataBase.execute(u"UPDATE PRODUCT SET STATUS=1 WHERE ID=?"_s, {fresh});
    ASSERT_EQ(driver().UploadProducts(true, true), 0);
    // Still the one box from the manual upload above.
    EXPECT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_config->GetShowCommunicationInformation());
    EXPECT_EQ(state().first(), 0);
}

TEST_F(RefreshDriverTest, RegisterSyncSendsEveryCurrencyAndKeyAsNew)
{
    const int currencies = count(u"SELECT COUNT(*) FROM CURRENCY"_s);
    const int keys = count(u"SELECT COUNT(*) FROM TAX"_s);
    driver().RegisterSync();
    EXPECT_EQ(service().last(u"SET_CURRENCY"_s)->records(u"i.currency.xml"_s).size(), currencies);
    EXPECT_EQ(service().last(u"SET_TAX"_s)->records(u"i.tax.xml"_s).size(), keys);
    // Each row must have received a positive number from the webshop's reply.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CURRENCY WHERE WEBID<=0"_s), 0);
}

TEST(RefreshLogTest, EachLineShowsItsOwnOutcome)
{
    RefreshLog log(u"OK"_s, u"Sikertelen"_s);
    log.addStep(u"Kategória"_s);
    // The arrow marks the step still running; finishing it puts the outcome in its place.
    EXPECT_EQ(log.text(), u"Kategória <---"_s);
    log.finishStep(false);
    log.addStep(u"Gyártó"_s);
    log.finishStep(true);
    log.addStep(u"Deviza"_s); // never finished: a later step starting marks it failed
    log.addStep(u"Áfa"_s);
    EXPECT_EQ(log.lines(), (QStringList{u"Kategória [Sikertelen]"_s, u"Gyártó [OK]"_s,
                                        u"Deviza [Sikertelen]"_s, u"Áfa <---"_s}));
    // Three advances more than the bar holds, so the position has to stay within its range by
    // itself.
    for (int i = 0; i < RefreshLog::BarMaximum + 3; ++i)
        log.advance();
    EXPECT_LE(log.position(), RefreshLog::BarMaximum);
}

} // namespace
