#include "userpagetesting.h"
#include "passwordtesting.h"

#include "shell/users/accesspoints.h"
#include "shell/users/usereditor.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/shared/balloonmessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {


QString flagsText(const TAccountPointArray &flags)
{
    return GetAccountString(flags);
}

QString rights(std::initializer_list<int> list)
{
    QString text(AccessFlagCount, u'0');
    for (const int right : list)
        text[right] = u'1';
    return text;
}

QList<int> checkedBoxes(const AccessPoints &access)
{
    QList<int> checked;
    for (const int box : AccessPoints::boxes()) {
        if (access.isChecked(box))
            checked.append(box);
    }
    std::sort(checked.begin(), checked.end());
    return checked;
}

} // namespace

// --- The rights boxes -----------------------------------------------------------------------

TEST(AccessPointsTest, StartsWithOnlyTheMainBoxesProductsCustomersAndWebshopEnabled)
{
    const AccessPoints access;
    QList<int> enabled;
    for (const int box : AccessPoints::boxes()) {
        EXPECT_FALSE(access.isChecked(box)) << box;
        if (access.isEnabled(box))
            enabled.append(box);
    }
    std::sort(enabled.begin(), enabled.end());
    EXPECT_EQ(enabled, (QList<int>{0, 1, 2, 3, 5, 6, 7, 39, 47, 48}));
    EXPECT_EQ(flagsText(access.SaveCheckedAccessPoints()), QString(64, u'0'));
}

TEST(AccessPointsTest, AMemberCanBeTickedOnlyAfterItsMainBox)
{
    AccessPoints access;
    EXPECT_FALSE(access.click(9));
    EXPECT_FALSE(access.isChecked(9));

    EXPECT_TRUE(access.click(0));
    for (const int member : {9, 10, 11, 12, 13, 59})
        EXPECT_TRUE(access.isEnabled(member)) << member;
    EXPECT_TRUE(access.click(9));
    EXPECT_TRUE(access.isChecked(9));
}

TEST(AccessPointsTest, ClearingTheInvoiceMainBoxClearsAndDisablesAllSixMembers)
{
    AccessPoints access;
    access.click(0);
    for (const int member : {9, 10, 11, 12, 13, 59})
        access.click(member);

    access.click(0);

    for (const int member : {9, 10, 11, 12, 13, 59}) {
        EXPECT_FALSE(access.isChecked(member)) << member;
        EXPECT_FALSE(access.isEnabled(member)) << member;
    }
    EXPECT_EQ(flagsText(access.SaveCheckedAccessPoints()), QString(64, u'0'));
}

TEST(AccessPointsTest, ClearingTheLastTickedMemberClearsTheMainBox)
{
    struct Case
    {
        int group;
        QList<int> members;
    };
    const QList<Case> cases = {
        {0, {9, 59}},  {1, {14, 15}}, {2, {16, 17}}, {3, {18, 46}},
        {5, {22, 23}}, {6, {24, 61}}, {7, {42, 39}}, // "Vevők" counts with the maintenance boxes
        {4, {20, 21}},                               // "Leltár" is the main box of its two members
    };
    for (const Case &c : cases) {
        AccessPoints access;
        if (c.group == 4)
            access.click(5);
        access.click(c.group);
        for (const int member : c.members)
            access.click(member);

        access.click(c.members[0]);
        EXPECT_TRUE(access.isChecked(c.group)) << c.group << " cleared while a member is ticked";
        access.click(c.members[1]);
        EXPECT_FALSE(access.isChecked(c.group)) << c.group;
        for (const int member : AccessPoints::membersOf(c.group))
            EXPECT_FALSE(access.isEnabled(member)) << c.group << " member " << member;
    }
}

TEST(AccessPointsTest, TheWebshopBoxCountsAsAMemberOfTheSettingsGroupButIsNotClearedByIt)
{
    AccessPoints access;
    access.click(6);
    access.click(24);
    access.click(AccessPoints::WebshopBox);

    access.click(24);
    EXPECT_TRUE(access.isChecked(6)); // the webshop box is still ticked

    access.click(6);
    EXPECT_FALSE(access.isChecked(24));
    EXPECT_TRUE(access.isChecked(AccessPoints::WebshopBox));
    EXPECT_TRUE(access.isEnabled(AccessPoints::WebshopBox));
}

TEST(AccessPointsTest, TheWebshopBoxUnlocksAndClearsOrdersAndTheWebshopStockTaking)
{
    AccessPoints access;
    EXPECT_FALSE(access.isEnabled(AccessPoints::OrdersBox));
    EXPECT_FALSE(access.isEnabled(56));

    access.click(AccessPoints::WebshopBox);
    EXPECT_TRUE(access.click(AccessPoints::OrdersBox));
    EXPECT_TRUE(access.click(56));
    EXPECT_TRUE(access.click(57));

    access.click(AccessPoints::WebshopBox);
    for (const int box : {AccessPoints::OrdersBox, 56, 57}) {
        EXPECT_FALSE(access.isChecked(box)) << box;
        EXPECT_FALSE(access.isEnabled(box)) << box;
    }
}

TEST(AccessPointsTest, StoresTheFlagsByTheirRules)
{
    struct Case
    {
        const char *name;
        QString loaded;
        QString saved;
    };
    const QList<Case> cases = {
        // "Termékek" stores both 38 and 48.
        {"products", rights({48}), rights({38, 48})},
        // The orders without the webshop box are not stored.
        {"orders without webshop", rights({51, 56, 57, 58}), rights({})},
        // The webshop box gives its copies 49, 53, 54 and 55.
        {"webshop", rights({47, 51}), rights({47, 49, 51, 53, 54, 55})},
        // Rights without a box (8, 36, 50, 52, 60, 62, 63) are never stored.
        {"everything", QString(64, u'1'),
         [] {
             QString all(64, u'1');
             for (const int none : {8, 36, 50, 52, 60, 62, 63})
                 all[none] = u'0';
             return all;
         }()},
        // A member is stored whether its box is enabled or not.
        {"member without its group", rights({10}), rights({10})},
        {"stock taking", rights({5, 4, 20, 22}), rights({4, 5, 20, 22})},
    };
    for (const Case &c : cases) {
        AccessPoints access;
        access.LoadAccessPoints(GetAccountArray(c.loaded));
        EXPECT_EQ(flagsText(access.SaveCheckedAccessPoints()), c.saved) << c.name;
    }
}

TEST(AccessPointsTest, LoadingFlagsOverTickedBoxesGivesTheFlagsThemselves)
{
    AccessPoints access;
    access.click(0);
    access.click(9);

    // The new flags keep the invoice page but not the new invoices.
    access.LoadAccessPoints(GetAccountArray(rights({0, 10})));

    EXPECT_EQ(checkedBoxes(access), (QList<int>{0, 10}));
    EXPECT_TRUE(access.isEnabled(9));
    EXPECT_EQ(flagsText(access.SaveCheckedAccessPoints()), rights({0, 10}));
}

// --- The editor's logic on the database ---------------------------------------------------

class UserEditorTest : public UserPageTest
{
protected:
    void SetUp() override
    {
        UserPageTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        logIn(0);
    }

    std::unique_ptr<UserEditor> editor()
    {
        return std::make_unique<UserEditor>(list(), desk().users, desk().db, desk().texts, key(),
                                            desk().loginedUser);
    }

    BalloonMessage warning(const QString &control, const QString &text)
    {
        return {control, u"Warning!"_s, text, BalloonIcon::Warning};
    }
};

TEST_F(UserEditorTest, StoresANewOrdinaryUserWithItsRightsAndPasswordDigest)
{
    db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN = 'tech-admin' WHERE ID = 0"_s);
    const auto edit = editor();
    edit->InitForm(UserEditor::NewUser, false);
    EXPECT_EQ(edit->quilmo().Login, u"tech-admin"_s); // the administrator's technical user
    edit->accessPoints().click(0);
    edit->accessPoints().click(9);
    edit->accessPoints().click(AccessPoints::ProductsBox);

    ASSERT_EQ(edit->ValidateNewUser(u"cecília"_s, u" titok1"_s, u" titok1"_s), std::nullopt);
    EXPECT_EQ(edit->store(u"cecília"_s, u" titok1"_s, u"Kiss Cecília"_s, edit->quilmo()),
              std::nullopt);

    const int id =
        db().scalar(u"SELECT ID FROM USERLIST WHERE USERNAME = ?"_s, {u"cecília"_s}).toInt();
    const QVariantMap row = stored(id);
    EXPECT_GT(id, fonok);
    EXPECT_EQ(row.value(u"FULLNAME"_s).toString(), u"Kiss Cecília"_s);
    EXPECT_TRUE(isNewForm(row.value(u"USERPASSWORD"_s).toString(), u" titok1"_s));
    EXPECT_EQ(row.value(u"ACCESS"_s).toString(), rights({0, 9, 38, 48}));
    EXPECT_EQ(row.value(u"SUPERVISOR"_s).toInt(), 0);
    EXPECT_EQ(row.value(u"QUILMO_LOGIN"_s).toString(), u"tech-admin"_s);
    // The list shows the new row.
    EXPECT_TRUE(list().UserListT().locate(u"USERNAME"_s, u"cecília"_s));
}

TEST_F(UserEditorTest, RefusesANewUserByItsFirstFault)
{
    struct Case
    {
        QString name;
        QString password;
        QString repetition;
        std::optional<BalloonMessage> refusal;
    };
    const QString missing = u"Is missing a required data, or the data entered is wrong!"_s;
    const QString exists = u"A beírt felhasználónév már létezik!"_s;
    const QList<Case> cases = {
        {u""_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, missing)},
        {u"   "_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, missing)},
        // A taken name, whatever the password, also when its user is logged in elsewhere.
        {u"anna"_s, u"jelszo1"_s, u"jelszo1"_s, warning(u"EdUsername"_s, exists)},
        {u"anna"_s, u"egészen más"_s, u"egészen más"_s, warning(u"EdUsername"_s, exists)},
        {u"béla"_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, exists)},
        {u"admin"_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, exists)},
        {u" ANNA "_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, exists)},
        {u"BÉLA"_s, u"titok12"_s, u"titok12"_s, warning(u"EdUsername"_s, exists)},
        {u"cecília"_s, u""_s, u""_s, warning(u"EdPassword1"_s, missing)},
        {u"cecília"_s, u"abcde"_s, u"abcde"_s,
         warning(u"EdPassword1"_s, u"Minimum length 6 character"_s)},
        {u"cecília"_s, u"titok12"_s, u"  "_s, warning(u"EdPassword2"_s, missing)},
        {u"cecília"_s, u"titok12"_s, u"titok13"_s,
         warning(u"EdPassword2"_s, u"Wrong repetition!"_s)},
        {u"cecília"_s, u"titok12"_s, u"titok12 "_s, std::nullopt},
    };
    const auto edit = editor();
    edit->InitForm(UserEditor::NewUser, false);
    for (const Case &c : cases) {
        EXPECT_EQ(edit->ValidateNewUser(c.name, c.password, c.repetition), c.refusal)
            << c.name.toStdString() << " / " << c.password.toStdString();
    }
    EXPECT_EQ(userCount(), 4);
}

TEST_F(UserEditorTest, ModifiesAnOrdinaryRowsRightsAndNamesButNotItsPassword)
{
    select(anna);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, false);
    EXPECT_EQ(edit->userName(), u"anna"_s);
    EXPECT_EQ(edit->fullName(), u"anna teljes neve"_s);
    EXPECT_EQ(checkedBoxes(edit->accessPoints()), (QList<int>{0, 9}));

    edit->accessPoints().click(9); // the last invoice member: the invoice page goes too
    edit->accessPoints().click(1);
    edit->accessPoints().click(15);

    ASSERT_EQ(edit->store(u"anna2"_s, u"whatever"_s, u"Kovács Anna"_s, {}), std::nullopt);

    const QVariantMap row = stored(anna);
    EXPECT_EQ(row.value(u"USERNAME"_s).toString(), u"anna2"_s);
    EXPECT_EQ(row.value(u"FULLNAME"_s).toString(), u"Kovács Anna"_s);
    EXPECT_EQ(row.value(u"ACCESS"_s).toString(), rights({1, 15}));
    EXPECT_EQ(row.value(u"USERPASSWORD"_s).toString(), GetMD5HashString(u"jelszo1"_s));
    EXPECT_EQ(row.value(u"SUPERVISOR"_s).toInt(), 0);

    // Read back, the rights tick the same boxes.
    const auto again = editor();
    again->InitForm(UserEditor::ModifyUser, false);
    EXPECT_EQ(checkedBoxes(again->accessPoints()), (QList<int>{1, 15}));
}

// A supervisor renames no user to nothing or to another account's name in any letter case; the
// database keeps the rule too.
TEST_F(UserEditorTest, ARenameToNothingOrToAnotherUsersNameIsRefused)
{
    const QString missing = u"Is missing a required data, or the data entered is wrong!"_s;
    const QString exists = u"A beírt felhasználónév már létezik!"_s;
    select(anna);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, false);
    EXPECT_EQ(edit->store(u"  "_s, QString(), u"Kovács Anna"_s, {}),
              warning(u"EdUsername"_s, missing));
    EXPECT_EQ(edit->store(u"Admin"_s, QString(), u"Kovács Anna"_s, {}),
              warning(u"EdUsername"_s, exists));
    EXPECT_EQ(stored(anna).value(u"USERNAME"_s).toString(), u"anna"_s);
    // Its own name in another case is no clash.
    EXPECT_EQ(edit->store(u"Anna"_s, QString(), u"Kovács Anna"_s, {}), std::nullopt);
    EXPECT_EQ(stored(anna).value(u"USERNAME"_s).toString(), u"Anna"_s);

    EXPECT_THROW(db().execute(u"UPDATE USERLIST SET USERNAME='ADMIN ' WHERE ID=?"_s, {anna}),
                 DbError);
}

TEST_F(UserEditorTest, ASupervisorRowIsStoredWithEveryRightAndStaysASupervisor)
{
    select(fonok);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, true);
    EXPECT_FALSE(edit->copyPanelVisible());
    edit->accessPoints().click(0); // whatever the boxes show

    ASSERT_EQ(edit->store(u"főnök"_s, QString(), u"Nagy Főnök"_s, {}), std::nullopt);

    const QVariantMap row = stored(fonok);
    EXPECT_EQ(row.value(u"ACCESS"_s).toString(), QString(64, u'1'));
    EXPECT_EQ(row.value(u"SUPERVISOR"_s).toInt(), 1);
    EXPECT_EQ(row.value(u"FULLNAME"_s).toString(), u"Nagy Főnök"_s);
}

TEST_F(UserEditorTest, StoresTheRowItPreparedEvenWhenTheListHasMoved)
{
    select(anna);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, false);
    select(0);

    ASSERT_EQ(edit->store(u"anna"_s, QString(), u"Kovács Anna"_s, {}), std::nullopt);

    EXPECT_EQ(stored(anna).value(u"FULLNAME"_s).toString(), u"Kovács Anna"_s);
    EXPECT_EQ(stored(0).value(u"USERNAME"_s).toString(), u"admin"_s);
    EXPECT_EQ(stored(0).value(u"ACCESS"_s).toString(), QString(64, u'1'));
}

TEST_F(UserEditorTest, CopiesRightsFromAnotherUserOfTheList)
{
    db().execute(u"UPDATE USERLIST SET ACCESS = ? WHERE ID = ?"_s,
                 {rights({0, 10, 47, 51, 6, 24}), bela});
    select(anna);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, false);

    // Every user but the built-in administrator, by name.
    EXPECT_TRUE(edit->copyPanelVisible());
    DataSet &users = edit->copyList();
    QStringList names;
    for (users.first(); !users.eof(); users.next())
        names.append(users.fieldByName(u"USERNAME"_s).asString());
    EXPECT_EQ(names, (QStringList{u"anna"_s, u"béla"_s, u"főnök"_s}));

    ASSERT_TRUE(edit->copyRightsFrom(bela));
    EXPECT_EQ(flagsText(edit->accessPoints().SaveCheckedAccessPoints()),
              rights({0, 6, 10, 24, 47, 49, 51, 53, 54, 55}));

    // A user without a row changes nothing.
    EXPECT_FALSE(edit->copyRightsFrom(9999));
    EXPECT_EQ(checkedBoxes(edit->accessPoints()), (QList<int>{0, 6, 10, 24, 47, 51}));

    ASSERT_EQ(edit->store(u"anna"_s, QString(), u"anna"_s, {}), std::nullopt);
    EXPECT_EQ(stored(anna).value(u"ACCESS"_s).toString(),
              rights({0, 6, 10, 24, 47, 49, 51, 53, 54, 55}));
}

TEST_F(UserEditorTest, TheCopyPanelNeedsAnOrdinaryRowAndOtherUsers)
{
    db().execute(u"DELETE FROM USERLIST WHERE ID <> 0"_s);
    list().UserListT().refresh();
    const auto edit = editor();
    edit->InitForm(UserEditor::NewUser, false);
    EXPECT_FALSE(edit->copyPanelVisible());

    addUser(u"dóra"_s, rights({}), false);
    edit->InitForm(UserEditor::NewUser, false);
    EXPECT_TRUE(edit->copyPanelVisible());
}

TEST_F(UserEditorTest, CopiesTheTechnicalUserOnlyIntoEmptyFieldsOfOrdinaryUsers)
{
    db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN = 'béla-tech' WHERE ID = ?"_s, {bela});
    const auto edit = editor();
    select(0);
    edit->InitForm(UserEditor::ModifyUser, true);
    TQuilmoAuthData quilmo;
    quilmo.Login = u"  O'Neil tech "_s;
    quilmo.Password = u"jelszó"_s;
    quilmo.SignatureKey = u"aláíró"_s;
    quilmo.ExchangeKey = u"csere"_s;

    ASSERT_EQ(edit->copyQuilmoToOtherUsers(quilmo), std::nullopt);

    const QVariantMap annaRow = stored(anna);
    EXPECT_EQ(annaRow.value(u"QUILMO_LOGIN"_s).toString(), u"O'Neil tech"_s);
    EXPECT_EQ(annaRow.value(u"QUILMO_PASSWORD"_s).toString(),
              QuilmoSecrets::passwordHash(u"jelszó"_s));
    EXPECT_EQ(QuilmoSecrets::openKey(annaRow.value(u"QUILMO_SIGNATUREKEY"_s).toString(),
                                     u"USERLIST.QUILMO_SIGNATUREKEY"_s, key()),
              u"aláíró"_s);
    const QVariantMap belaRow = stored(bela);
    EXPECT_EQ(belaRow.value(u"QUILMO_LOGIN"_s).toString(), u"béla-tech"_s);
    EXPECT_EQ(QuilmoSecrets::openKey(belaRow.value(u"QUILMO_EXCHANGEKEY"_s).toString(),
                                     u"USERLIST.QUILMO_EXCHANGEKEY"_s, key()),
              u"csere"_s);
    for (const int supervisor : {0, fonok}) {
        EXPECT_TRUE(stored(supervisor).value(u"QUILMO_LOGIN"_s).toString().isEmpty());
        EXPECT_TRUE(stored(supervisor).value(u"QUILMO_PASSWORD"_s).toString().isEmpty());
    }

    // What the editor shows for anna is what was copied.
    select(anna);
    edit->InitForm(UserEditor::ModifyUser, false);
    EXPECT_EQ(edit->quilmo().Login, u"O'Neil tech"_s);
    EXPECT_EQ(edit->quilmo().ExchangeKey, u"csere"_s);
}

TEST_F(UserEditorTest, TakesTheFirmsTechnicalUserFromTheSetupRow)
{
    db().execute(u"UPDATE SETUP SET QUILMO_LOGIN = 'ceg', QUILMO_SIGNATUREKEY = ? WHERE ID = 1"_s,
                 {key().seal(u"cégkulcs"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s)});
    const auto edit = editor();
    const TQuilmoAuthData firm = edit->baseQuilmoData();
    EXPECT_EQ(firm.Login, u"ceg"_s);
    EXPECT_EQ(firm.SignatureKey, u"cégkulcs"_s);
}

// Keys sealed on a workstation with another installation key cannot be opened here: the editor
// offers them empty and marked, and stores them back untouched unless the user typed a new one.
TEST_F(UserEditorTest, KeysSealedOnAnotherWorkstationSurviveAnEditThatLeavesThem)
{
    const InstallationKey workstationA =
        InstallationKey::openOrCreate(folder() + u"/workstation-a.key"_s);
    const QString signatureKey =
        workstationA.seal(u"alairo-A"_s, u"USERLIST.QUILMO_SIGNATUREKEY"_s);
    const QString exchangeKey = workstationA.seal(u"csere-A"_s, u"USERLIST.QUILMO_EXCHANGEKEY"_s);
    db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN = 'anna-tech', QUILMO_SIGNATUREKEY = ?, "
                 "QUILMO_EXCHANGEKEY = ? WHERE ID = ?"_s,
                 {signatureKey, exchangeKey, anna});
    list().UserListT().refresh();

    select(anna);
    const auto edit = editor();
    edit->InitForm(UserEditor::ModifyUser, false);
    EXPECT_EQ(edit->quilmo().Login, u"anna-tech"_s);
    EXPECT_EQ(edit->quilmo().SignatureKey, QString());
    EXPECT_TRUE(edit->signatureKeyUnreadable());
    EXPECT_TRUE(edit->exchangeKeyUnreadable());

    // Only the rights change.
    edit->accessPoints().click(1);
    ASSERT_EQ(edit->store(u"anna"_s, QString(), u"anna"_s, edit->quilmo()), std::nullopt);
    EXPECT_EQ(stored(anna).value(u"QUILMO_SIGNATUREKEY"_s).toString(), signatureKey);
    EXPECT_EQ(stored(anna).value(u"QUILMO_EXCHANGEKEY"_s).toString(), exchangeKey);

    // A key typed here replaces its own field only.
    select(anna);
    edit->InitForm(UserEditor::ModifyUser, false);
    TQuilmoAuthData changed = edit->quilmo();
    changed.ExchangeKey = u" csere-B "_s;
    ASSERT_EQ(edit->store(u"anna"_s, QString(), u"anna"_s, changed), std::nullopt);
    EXPECT_EQ(stored(anna).value(u"QUILMO_SIGNATUREKEY"_s).toString(), signatureKey);
    EXPECT_EQ(QuilmoSecrets::openKey(stored(anna).value(u"QUILMO_EXCHANGEKEY"_s).toString(),
                                     u"USERLIST.QUILMO_EXCHANGEKEY"_s, key()),
              u"csere-B"_s);

    // Copied to the other users as it is stored, so that it opens where it was sealed.
    select(anna);
    edit->InitForm(UserEditor::ModifyUser, false);
    ASSERT_EQ(edit->copyQuilmoToOtherUsers(edit->quilmo()), std::nullopt);
    EXPECT_EQ(workstationA.open(stored(bela).value(u"QUILMO_SIGNATUREKEY"_s).toString(),
                                u"USERLIST.QUILMO_SIGNATUREKEY"_s),
              u"alairo-A"_s);
}

TEST_F(UserEditorTest, AFirmKeyThatCannotBeOpenedHereLeavesTheFieldAsItWas)
{
    const InstallationKey workstationA =
        InstallationKey::openOrCreate(folder() + u"/workstation-a.key"_s);
    db().execute(u"UPDATE SETUP SET QUILMO_LOGIN = 'ceg', QUILMO_SIGNATUREKEY = ?, "
                 "QUILMO_EXCHANGEKEY = ? WHERE ID = 1"_s,
                 {workstationA.seal(u"cegkulcs"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s),
                  key().seal(u"cegcsere"_s, u"SETUP.QUILMO_EXCHANGEKEY"_s)});
    TQuilmoAuthData current;
    current.SignatureKey = u"eddigi"_s;
    current.ExchangeKey = u"eddigi csere"_s;

    const TQuilmoAuthData firm = editor()->baseQuilmoData(current);
    EXPECT_EQ(firm.Login, u"ceg"_s);
    EXPECT_EQ(firm.SignatureKey, u"eddigi"_s);
    EXPECT_EQ(firm.ExchangeKey, u"cegcsere"_s);
}

TEST_F(UserEditorTest, TheTechnicalUserIsLockedOnlyWhenAllFourFieldsAreFilled)
{
    const auto data = [](const QString &a, const QString &b, const QString &c, const QString &d) {
        TQuilmoAuthData quilmo;
        quilmo.Login = a;
        quilmo.Password = b;
        quilmo.SignatureKey = c;
        quilmo.ExchangeKey = d;
        return quilmo;
    };
    EXPECT_TRUE(UserEditor::quilmoLocked(data(u"a"_s, u"b"_s, u"c"_s, u"d"_s)));
    EXPECT_FALSE(UserEditor::quilmoLocked(data(u"a"_s, u"b"_s, u"  "_s, u"d"_s)));
    EXPECT_FALSE(UserEditor::quilmoLocked(data(u""_s, u"b"_s, u"c"_s, u"d"_s)));
}

TEST_F(UserEditorTest, ANonSupervisorStoresNothing)
{
    logIn(anna);
    const BalloonMessage refused = warning(u"BuOk"_s, NotAllowed);

    const auto edit = editor();
    edit->InitForm(UserEditor::NewUser, false);
    edit->accessPoints().click(0);
    EXPECT_EQ(edit->store(u"cecília"_s, u"titok12"_s, u"Kiss Cecília"_s, {}), refused);
    EXPECT_EQ(userCount(), 4);

    // Not even his own rights.
    select(anna);
    edit->InitForm(UserEditor::ModifyUser, false);
    edit->accessPoints().LoadAccessPoints(GetAccountArray(QString(64, u'1')));
    EXPECT_EQ(edit->store(u"anna"_s, QString(), u"anna"_s, {}), refused);
    EXPECT_EQ(stored(anna).value(u"ACCESS"_s).toString(), rights({0, 9, 36}));

    TQuilmoAuthData quilmo;
    quilmo.Login = u"tech"_s;
    EXPECT_EQ(edit->copyQuilmoToOtherUsers(quilmo),
              (BalloonMessage{u"BuCopyNAVdata"_s, u"Warning!"_s, NotAllowed}));
    EXPECT_TRUE(stored(bela).value(u"QUILMO_LOGIN"_s).toString().isEmpty());
}
