// The account commands against the stand-in account service.

#include "wscommandtesting.h"

#include "webshop/commands/wsusercommand.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Calls the account commands one by one and compares what the service received with the arguments
// given, or the command's fields with what the service replied. Results are numbers: 0 for
// success, 2 when the service refuses the password and 19 when the address is not https. The tests
// also cover the password reminder, which goes without a password, and the store images, which are
// sent under names of their own.
class UserCommandTest : public WebshopCommandTest
{
protected:
    QString url() { return service().userUrl(); }
};

TEST_F(UserCommandTest, EveryCommandWordWithItsParameters)
{
    auto user = command<TUserCommand>();
    // One row of the table: the command word the service should see, the call that should cause it
    // and the complete parameter list expected with it.
    struct Case
    {
        QString word;
        std::function<int()> run;
        QMap<QString, QString> params;
    };
    const QString p = u"jelszo"_s, u = u"bolt"_s;
    // The calls capture by reference and run later in the loop, so user, u and p must stay alive
    // until the loop ends. Accented, Cyrillic and euro characters are among the values to show
    // that text survives the trip.
    const Case cases[] = {
        {u"REGISTER"_s,
         [&] { return user->RegisterUser(url(), u, p, u"a@b.hu"_s, u"bolt"_s); },
         {{u"EMAIL"_s, u"a@b.hu"_s}, {u"WEBSHOPNAME"_s, u"bolt"_s}, {u"CLIENT"_s, u"Normal"_s}}},
        {u"PASSWD"_s,
         [&] { return user->ChangePassword(url(), u, p, u"őrző€ж"_s); },
         {{u"NEWPASSWD"_s, u"őrző€ж"_s}}},
        {u"CHANGE_EMAIL"_s,
         [&] { return user->ChangeEmail(url(), u, p, u"c@d.hu"_s); },
         {{u"NEW_EMAIL"_s, u"c@d.hu"_s}}},
        {u"SET_SHOPINFO"_s,
         [&] {
             return user->SetShopInfo(url(), u, p, u"Kovács Ödön"_s, u"k@o.hu"_s, u"123"_s,
                                      u"7600"_s, u"Pécs"_s, u"Fő u. 1"_s);
         },
         {{u"NAME"_s, u"Kovács Ödön"_s},
          {u"EMAIL"_s, u"k@o.hu"_s},
          {u"TAXNR"_s, u"123"_s},
          {u"ZIP"_s, u"7600"_s},
          {u"CITY"_s, u"Pécs"_s},
          {u"ADDRESS"_s, u"Fő u. 1"_s}}},
        {u"SET_STOREOWNERDATA"_s,
         [&] {
             return user->SetShopOwnerInfo(url(), u, p, u"7600"_s, u"Pécs"_s, u"Fő u. 1"_s,
                                           u"123"_s, u"M1"_s, u"+36"_s);
         },
         {{u"ZIP"_s, u"7600"_s},
          {u"CITY"_s, u"Pécs"_s},
          {u"ADDRESS"_s, u"Fő u. 1"_s},
          {u"TAXNUMBER"_s, u"123"_s},
          {u"MKEHCODE"_s, u"M1"_s},
          {u"PHONEFAX"_s, u"+36"_s}}},
        {u"SETORDERWATCH"_s,
         [&] { return user->SetOrderWatch(url(), u, p, 42); },
         {{u"PROGRAMID"_s, u"42"_s}}},
        {u"DELORDERWATCH"_s,
         [&] { return user->DelOrderWatch(url(), u, p, 42); },
         {{u"PROGRAMID"_s, u"42"_s}}},
        {u"GET_USERINFO"_s, [&] { return user->GetUserInfo(url(), u, p); }, {}},
        {u"GET_SHOPINFO"_s, [&] { return user->GetShopInfo(url(), u, p); }, {}},
    };
    // All cases share one command object, so a parameter left over from an earlier call would turn
    // up in the next request.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // A failed assertion ends the whole test here, and the trace names the command word it
        // stopped at.
        ASSERT_EQ(c.run(), 0);
        const auto sent = service().last(c.word);
        ASSERT_TRUE(sent);
        // The whole map is compared, so an extra parameter fails as surely as a missing one; the
        // two GET commands must send none.
        EXPECT_EQ(sent->params, c.params);
        EXPECT_EQ(sent->password, p);
    }
}

TEST_F(UserCommandTest, LostPasswordSendsNoPassword)
{
    // The service's account is changed first, so that it accepts a request that comes without a
    // password.
    service().setAccount(u"bolt"_s, QString());
    ASSERT_EQ(command<TUserCommand>()->LostPassword(url(), u"bolt"_s, u"a@b.hu"_s), 0);
    const auto sent = service().last(u"FORGOTTEN_PASSWD"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->password, QString());
    EXPECT_EQ(sent->params.value(u"EMAIL"_s), u"a@b.hu"_s);
    EXPECT_EQ(sent->params.value(u"UNAME"_s), u"bolt"_s);
}

TEST_F(UserCommandTest, AccountAndShopDataAreRead)
{
    // The replies are prepared before the calls, each tied to the command word that will return
    // it.
    service().setReplyParam(u"GET_USERINFO"_s, u"NAME"_s, u"Kiss Ödön"_s);
    service().setReplyParam(u"GET_USERINFO"_s, u"WEBSHOPNAME"_s, u"bolt"_s);
    service().setReplyParam(u"GET_SHOPINFO"_s, u"TAXNR"_s, u"12345678-1-02"_s);
    auto user = command<TUserCommand>();
    ASSERT_EQ(user->GetUserInfo(url(), u"bolt"_s, u"jelszo"_s), 0);
    // The command leaves the reply in its own fields, NAME in PUserName and WEBSHOPNAME in
    // PWebShopName, where the caller reads it after a 0 result.
    EXPECT_EQ(user->PUserName, u"Kiss Ödön"_s);
    EXPECT_EQ(user->PWebShopName, u"bolt"_s);
    ASSERT_EQ(user->GetShopInfo(url(), u"bolt"_s, u"jelszo"_s), 0);
    EXPECT_EQ(user->PTaxNumber, u"12345678-1-02"_s);

    // A wrong password is the service's answer, not the program's.
    EXPECT_EQ(user->GetUserInfo(url(), u"bolt"_s, u"rossz"_s), 2);
}

TEST_F(UserCommandTest, StoreImagesGoUnderTheirEntryNames)
{
    const QString logo = m_folder.filePath(u"logo.gif"_s);
    const QString image = m_folder.filePath(u"alap.jpg"_s);
    // Each file holds its own path as content, so the bytes received later tell which file was
    // really sent.
    for (const QString &path : {logo, image}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path.toUtf8());
    }
    auto user = command<TUserCommand>();
    ASSERT_EQ(user->SetBasicShopInfo(url(), u"bolt"_s, u"jelszo"_s, u"bolt"_s, logo, u"Ödön"_s,
                                     u"f@b.hu"_s, u"o@b.hu"_s, u"r@b.hu"_s),
              0);
    auto sent = service().last(u"SET_STOREBASICDATA"_s);
    ASSERT_TRUE(sent);
    // The local logo.gif travels as shoplogo.gif, and the LOGO parameter must name that same entry
    // for the service to find the image. The null check comes first because the next line
    // dereferences the entry.
    ASSERT_NE(sent->entry(u"shoplogo.gif"_s), nullptr);
    EXPECT_EQ(sent->entry(u"shoplogo.gif"_s)->bytes, logo.toUtf8());
    EXPECT_EQ(sent->params.value(u"LOGO"_s), u"shoplogo.gif"_s);

    ASSERT_EQ(user->SetExtraShopInfo(url(), u"bolt"_s, u"jelszo"_s, image, true, 120, 90, false,
                                     true, false, true, u"980"_s, false, u"kg"_s, true),
              0);
    sent = service().last(u"SET_STOREEXTRADATA"_s);
    ASSERT_TRUE(sent);
    // Here the entry name equals the local file name, and PRODUCTIMAGE repeats it.
    ASSERT_NE(sent->entry(u"alap.jpg"_s), nullptr);
    EXPECT_EQ(sent->params.value(u"PRODUCTIMAGE"_s), u"alap.jpg"_s);
    // Switches travel as the text 1 or 0, and numbers as plain digits, as the width 120 shows.
    EXPECT_EQ(sent->params.value(u"SHOWBRUTTOPRICE"_s), u"1"_s);
    EXPECT_EQ(sent->params.value(u"AUTOREFRESHCURRENCY"_s), u"0"_s);
    EXPECT_EQ(sent->params.value(u"SMALLIMAGEWIDTH"_s), u"120"_s);
}

TEST_F(UserCommandTest, PlainHttpIsNeverUsed)
{
    QString plain = url();
    plain.replace(u"https://"_s, u"http://"_s);
    auto user = command<TUserCommand>();
    // Both calls end with 19, and the empty list of received requests shows that the address is
    // refused before the password leaves the program.
    EXPECT_EQ(user->ChangePassword(plain, u"bolt"_s, u"jelszo"_s, u"uj"_s), 19);
    EXPECT_EQ(user->GetUserInfo(u"ftp://127.0.0.1/x"_s, u"bolt"_s, u"jelszo"_s), 19);
    EXPECT_TRUE(service().received().isEmpty());
}

} // namespace
