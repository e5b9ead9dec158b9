// The delivery-note page of the real main window, offscreen, where a careless reading would go
// wrong: several drafts, a claim taken at the same moment by another user, a factor typed for
// one note, a close that fails at a step, a print that fails after the close, and the invoice
// the note was made from cancelled at another workstation before the close.

#include "deliverypagetesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDate>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using DeliveryFaultsTest = DeliveryPageTest;

TEST_F(DeliveryFaultsTest, YesToTheSeveralDraftsQuestionDeletesThemAndWithdrawsAModification)
{
    LedgoraApplication &app = startedAsAdministrator();
    TDeliveryFrame &page = deliveryPage(app);
    for (int id : {9901, 9902})
        db().execute(u"INSERT INTO SZLEVF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES "
                     "(?, 0, 1, 1)"_s,
                     {id});
    app.MainForm()->config()->SetModSzlev_ID(4242);

    // No keeps them and blocks New with the warning as its hint.
    m_dialogs.confirmationAnswers = {crNo};
    auto *newButton = control<QPushButton>(page, u"BuNewDelivery"_s);
    newButton->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 2);
    EXPECT_FALSE(newButton->isEnabled());
    EXPECT_FALSE(newButton->toolTip().isEmpty());
    EXPECT_EQ(app.MainForm()->config()->GetModSzlev_ID(), 4242);

    // Yes deletes them, and a close of the next note is no modification of note 4242.
    newButton->setEnabled(true);
    m_dialogs.confirmationAnswers = {crYes};
    newButton->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE ID IN (9901, 9902)"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1); // the new note
    EXPECT_EQ(app.MainForm()->config()->GetModSzlev_ID(), -1);
}

TEST_F(DeliveryFaultsTest, AClaimAnotherUserTookAtTheSameMomentIsWithdrawn)
{
    // Another workstation's user 5 claims the same note the moment this user writes his claim
    // (made before the program starts, so that its statements know the trigger).
    // (The administrator's own value is the key's row itself.)
    db().execute(u"CREATE TRIGGER OTHER_CLAIM FOR CONFIGKEY AFTER INSERT OR UPDATE AS BEGIN "
                 "IF (NEW.KEYNAME = 'ModSzlev_ID' AND NEW.KEYVALUE <> '-1' AND NOT EXISTS "
                 "(SELECT 1 FROM DBCONFIG WHERE USERID=5 AND CONFIGKEYID=NEW.ID)) THEN INSERT "
                 "INTO DBCONFIG (CONFIGKEYID, USERID, KEYVALUE) VALUES (NEW.ID, 5, NEW.KEYVALUE); "
                 "END"_s);
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    db().execute(u"UPDATE DELIVERYBOOKS SET STRICTRECONING=0"_s);

    page.RefreshDeliveryList();
    app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note);
    m_dialogs.confirmationAnswers = {crYes};
    m_dialogs.shown.clear();
    control<QPushButton>(page, u"BuEditDelivery"_s)->click();

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(app.MainForm()->config()->GetModSzlev_ID(), -1);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(
        page.Provider()->GetValue(u"CertificateUnderEditingWarning"_s)));

    // This user's next note is a new one: the other user's note stays as it is.
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 2);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF WHERE ID=?"_s, {note}), 1);
}

TEST_F(DeliveryFaultsTest, AFactorTypedForOneNoteRepricesItAloneAndZeroIsRefused)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 4000, u"5990001"_s);
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    DeliveryNoteEditor &editor = page.Editor();

    // The currency: 4000 becomes 10 and the note keeps the rate line.
    ASSERT_TRUE(editor.changeCurrency(u"Euró"_s));
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s).toDouble(), 10);
    EXPECT_TRUE(db().scalar(u"SELECT MEGJEGYZES FROM SZLEVF_TMP"_s)
                    .toString()
                    .startsWith(u"1 Euró = 400"_s));

    // 0 or below: refused, nothing changes.
    for (const double wrong : {0.0, -0.5}) {
        EXPECT_FALSE(editor.applyFactor(wrong));
        EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLEVF_TMP"_s).toDouble(), 0.0025);
        EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s).toDouble(), 10);
    }
    // A factor for this note reprices its lines from the product and leaves the currency alone.
    ASSERT_TRUE(editor.applyFactor(0.004));
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLEVF_TMP"_s).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s).toDouble(), 16);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT CVALUE FROM CURRENCY WHERE ID=9801"_s).toDouble(),
                     0.0025);
}

TEST_F(DeliveryFaultsTest, ANewNoteTakesTheCurrencyOfItsBooksBankAccount)
{
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, IBAN, SWIFTCODE, DEFAULTRECORD, "
                 "ACCOUNTNUMBER, CURRENCYID) VALUES (9811, 'Bank', 'HU', 'BANKHUHB', 0, "
                 "'11111111-22222222-33333333', 9801)"_s);
    db().execute(u"UPDATE DELIVERYBOOKS SET BANKDATAID=9811"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TDeliveryFrame &page = deliveryPage(app);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLEVF_TMP"_s), 9801);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLEVF_TMP"_s).toDouble(), 0.0025);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITOBANK FROM SZLEVF_TMP"_s).toString(),
              u"11111111-22222222-33333333"_s);
    EXPECT_EQ(control<QComboBox>(page, u"CbCurrencyList_NewDelivery"_s)->currentText(), u"Euró"_s);
}

TEST_F(DeliveryFaultsTest, TheBookMenuShowsEachBooksNextNumberAndRenumbersTheDraft)
{
    const int year = QDate::currentDate().year();
    db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE, "
                 "ISDEFAULT, CURRENCYID) SELECT 9821, 'Bolt', 'SZB', 11, ?, 3, 1, 0, CURRENCYID "
                 "FROM DELIVERYBOOKS WHERE ISDEFAULT=1"_s,
                 {year});
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    typedDraft(app, page);

    // The default book has a note (counter 1: next 2), the shop's book none (its counter).
    const QList<DeliveryNoteEditor::BookChoice> books = page.Editor().bookChoices();
    ASSERT_EQ(books.size(), 2);
    const QString y = QString::number(year);
    EXPECT_TRUE(books[0].caption.contains(u"     (000002/"_s + y + u")"_s))
        << books[0].caption.toStdString();
    EXPECT_TRUE(books[0].current);
    EXPECT_EQ(books[1].caption.left(5), u"Bolt "_s);
    EXPECT_TRUE(books[1].caption.contains(u"(SZB000011/"_s + y + u")"_s))
        << books[1].caption.toStdString();
    EXPECT_FALSE(books[1].current);

    // The book's issuer data come from the settings.
    TConfig &config = *app.MainForm()->config();
    config.SetSzallito_nev(u"Kovács Kft."_s);
    config.SetSzallito_irszam(u"1111"_s);
    config.SetSzallito_varos(u"Budapest"_s);
    config.SetSzallito_cim(u"Fő utca 1."_s);
    config.SetSzallito_adoszam(u"12345678-2-41"_s);
    ASSERT_TRUE(page.Editor().chooseBook(9821));
    EXPECT_EQ(scalar(u"SELECT DELIVERYBOOKID FROM SZLEVF_TMP"_s), 9821);
    EXPECT_EQ(scalar(u"SELECT PELDANYSZAM FROM SZLEVF_TMP"_s), 3);
    EXPECT_EQ(control<QLabel>(page, u"LaDeliveryNumber"_s)->text().trimmed(), u"SZB000011/"_s + y);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF WHERE DELIVERYBOOKID=9821"_s), 11);
}

TEST_F(DeliveryFaultsTest, AFailedStepLeavesTheDraftAndAFailedPrintLeavesNone)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.MainForm()->config()->SetSzlev_ModifyKeszlet(true);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    page.Editor().setStepObserver([](const QString &step) {
        if (step == u"stock"_s)
            throw std::runtime_error("injected");
    });
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE BARCODE='5990001'"_s), 10);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ISDEFAULT=1"_s), 1);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseDelivery"_s)->isEnabled());

    // The close again, with a print that fails: the note is stored once and no draft is left to
    // close a second time.
    page.Editor().setStepObserver({});
    app.PrinterInstalled = true;
    deliveryPrintHook() = [](TReportForm &, int, int, bool) -> bool {
        throw std::runtime_error("printer gone");
    };
    m_dialogs.confirmationAnswers = {crYes, crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE BARCODE='5990001'"_s), 9);
    EXPECT_FALSE(control<QPushButton>(page, u"BuCloseDelivery"_s)->isEnabled());
}

// The note was made from an invoice that another workstation cancelled before this close: the
// user is told which invoice and by which cancelling invoice; nothing is stored and the draft
// stays to be dealt with.
TEST_F(DeliveryFaultsTest, TheInvoiceTheNoteWasMadeFromCancelledMeanwhileStopsTheClose)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.MainForm()->config()->SetSzlev_ModifyKeszlet(true);
    const int invoice = scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s);
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, INVOICEFROMTHIS, "
                 "VALUTAID, ALAPVALUTAID) VALUES (?, 'SZ', 3, 2026, 0, 0, 1, 1)"_s,
                 {invoice});
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    app.MainForm()->config()->SetSzlaToSzlevID(invoice);
    // The other workstation's cancellation, after the draft was made.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=?"_s, {invoice});
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, REFERENCEID, "
                 "VALUTAID, ALAPVALUTAID) VALUES (gen_id(IDGEN,1), 'SZ', 4, 2026, 1, ?, 1, 1)"_s,
                 {invoice});

    m_dialogs.confirmationAnswers = {crYes};
    m_dialogs.shown.clear();
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();

    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    const QString told = m_dialogs.shown.last().text;
    EXPECT_TRUE(told.contains(u"SZ000003/2026"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"SZ000004/2026"_s)) << told.toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE LEZARVA=0"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLAKIF WHERE ID=?"_s, {invoice}), 0);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE BARCODE='5990001'"_s), 10);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseDelivery"_s)->isEnabled());
}

} // namespace
