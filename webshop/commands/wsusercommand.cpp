/*
 * Turns each account or store operation into a command word and a list of named parameters, and
 * sends both through run(), which joins the caller's address and login with the stored proxy. The
 * two Get commands then copy the reply into public members. The two commands with pictures first
 * store a local path in a Tmp member, because the file handler given to run() reads it from there.
 * Results are the codes that send() returns.
 */
#include "webshop/commands/wsusercommand.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Handed to AddFileToKTP for both the logo and the product image, so the two are added as the same
// kind of entry.
constexpr quint32 StoreImageEntry = 2;

// The service's switches travel as text: true becomes "1" and false "0".
QString flag(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

} // namespace

// Fills only the proxy part of the account and sends nothing. Call it before a command that has to
// use the proxy, since run() copies these values when it starts.
void TUserCommand::setProxy(const QString &server, int port, bool use)
{
    m_proxy.proxyServer = server;
    m_proxy.proxyPort = port;
    m_proxy.useProxy = use;
}

// Works on a copy of m_proxy, so the address, user name and password of one call do not stay in
// this object for the next. An omitted file handler is passed on empty.
int TUserCommand::run(const QString &URL, const QString &Uname, const QString &Pwd,
                      const QString &word, const Params &params, TAddFileHandler files)
{
    WebshopAccount account = m_proxy;
    account.url = URL;
    account.userName = Uname;
    account.password = Pwd;
    return send(account, word, params, std::move(files));
}

// CLIENT is a fixed value; the address and shop name are passed as given, so any normalising such
// as lower case is the caller's task.
int TUserCommand::RegisterUser(const QString &URL, const QString &Uname, const QString &Pwd,
                               const QString &Email, const QString &WebShopName)
{
    return run(URL, Uname, Pwd, u"REGISTER"_s,
               {{u"EMAIL"_s, Email}, {u"WEBSHOPNAME"_s, WebShopName}, {u"CLIENT"_s, u"Normal"_s}});
}

// Pwd logs in and must still be the current password; the new one travels only as a parameter.
int TUserCommand::ChangePassword(const QString &URL, const QString &Uname, const QString &Pwd,
                                 const QString &NewPwd)
{
    return run(URL, Uname, Pwd, u"PASSWD"_s, {{u"NEWPASSWD"_s, NewPwd}});
}

int TUserCommand::ChangeEmail(const QString &URL, const QString &Uname, const QString &Pwd,
                              const QString &NewEmail)
{
    return run(URL, Uname, Pwd, u"CHANGE_EMAIL"_s, {{u"NEW_EMAIL"_s, NewEmail}});
}

// Logs in with an empty password, as the user does not have it. Only the values that were filled
// in become parameters: with an e-mail but no user name, the list holds EMAIL alone, not an empty
// UNAME.
int TUserCommand::LostPassword(const QString &URL, const QString &Uname, const QString &Email)
{
    Params params;
    if (!Email.isEmpty())
        params.append({u"EMAIL"_s, Email});
    if (!Uname.isEmpty())
        params.append({u"UNAME"_s, Uname});
    return run(URL, Uname, QString(), u"FORGOTTEN_PASSWD"_s, params);
}

// The members are written only after Success. On any other result they keep what an earlier call
// left in them, so check the result before reading them.
int TUserCommand::GetUserInfo(const QString &URL, const QString &Uname, const QString &Pwd)
{
    const int result = run(URL, Uname, Pwd, u"GET_USERINFO"_s, {});
    if (result != Success)
        return result;
    // Pairs each reply name with the member that takes it; a new field needs a line here and a
    // member in the header.
    const std::pair<const char *, QString *> fields[] = {
        {"NAME", &PUserName},
        {"URL", &PURL},
        {"POSTCITY", &PPostCity},
        {"POSTZIP", &PPostZip},
        {"POSTADDR", &PPostAddr},
        {"INVOICECITY", &PInvCity},
        {"INVOICEZIP", &PInvZip},
        {"INVOICEADDR", &PInvAddr},
        {"TEL", &PTel},
        {"FAX", &PFax},
        {"CONTACTPERSON", &PContactPerson},
        {"EMAIL", &PEmail},
        {"WEBSHOPNAME", &PWebShopName},
    };
    for (const auto &[name, target] : fields)
        *target = replyParam(QString::fromLatin1(name));
    return result;
}

// Reply names such as NAME and EMAIL also occur in GET_USERINFO but go to the owner members here,
// so one object can hold both replies at once. As there, a failed call leaves the members
// untouched.
int TUserCommand::GetShopInfo(const QString &URL, const QString &Uname, const QString &Pwd)
{
    const int result = run(URL, Uname, Pwd, u"GET_SHOPINFO"_s, {});
    if (result != Success)
        return result;
    const std::pair<const char *, QString *> fields[] = {
        {"NAME", &POwner},   {"TAXNR", &PTaxNumber}, {"EMAIL", &POwnerEmail},
        {"ZIP", &POwnerZip}, {"CITY", &POwnerCity},  {"ADDRESS", &POwnerAddress},
    };
    for (const auto &[name, target] : fields)
        *target = replyParam(QString::fromLatin1(name));
    return result;
}

// Uses the same six parameter names that GetShopInfo reads back. The owner members are not
// updated; call GetShopInfo again to refresh them.
int TUserCommand::SetShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                              const QString &SOwner, const QString &SOwnerEmail,
                              const QString &STaxNr, const QString &SZip, const QString &SCity,
                              const QString &SAddress)
{
    return run(URL, Uname, Pwd, u"SET_SHOPINFO"_s,
               {{u"NAME"_s, SOwner},
                {u"EMAIL"_s, SOwnerEmail},
                {u"TAXNR"_s, STaxNr},
                {u"ZIP"_s, SZip},
                {u"CITY"_s, SCity},
                {u"ADDRESS"_s, SAddress}});
}

// Runs as the file handler of the two store commands; logo selects which Tmp path is used. A path
// that is empty or does not name an existing file adds nothing, and the command itself still goes
// on.
void TUserCommand::addStoreImageFiles(TCommand &command, bool logo)
{
    if (logo) {
        // The entry name is fixed, whatever the local file is called, and has to match the LOGO
        // parameter in SetBasicShopInfo.
        if (QFileInfo(TmpLogo).isFile())
            command.AddFileToKTP(TmpLogo, u"shoplogo.gif"_s, StoreImageEntry);
        return;
    }
    // The product image keeps its own name, so that name is checked to be a bare file name before
    // it becomes an entry name.
    const QFileInfo image(TmpProductImage);
    if (image.isFile() && isBareFileName(image.fileName()))
        command.AddFileToKTP(image.absoluteFilePath(), image.fileName(), StoreImageEntry);
}

int TUserCommand::SetBasicShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                                   const QString &SName, const QString &SLogo,
                                   const QString &SOwner, const QString &SEmailFrom,
                                   const QString &SOwnerEmail, const QString &SOrderEmail)
{
    // Set before run(), because the handler below reads the path from this member and not from the
    // argument.
    TmpLogo = SLogo;
    return run(URL, Uname, Pwd, u"SET_STOREBASICDATA"_s,
               {{u"WEBSHOPNAME"_s, SName},
                {u"LOGO"_s, u"shoplogo.gif"_s},
                {u"OWNER"_s, SOwner},
                {u"OWNEREMAIL"_s, SOwnerEmail},
                {u"EMAILFROM"_s, SEmailFrom},
                {u"ORDEREMAIL"_s, SOrderEmail}},
               [this](TCommand &command) { addStoreImageFiles(command, true); });
}

// Switches go as "1" or "0" and the image sizes as decimal text, while SiteWidth and SWeightQU are
// already text and go unchanged.
int TUserCommand::SetExtraShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                                   const QString &SProductImage, bool SShowBruttoPrice,
                                   int SSmallImageWidth, int SSmallImageHeight,
                                   bool SAutoRefreshCurrency, bool SCheckStockLevel,
                                   bool SSetStockLevelOnOrder, bool SStockAllowCheckout,
                                   const QString &SiteWidth, bool SShowWeight,
                                   const QString &SWeightQU, bool SStockIndicator)
{
    // As with the logo, the full path has to be in place before the handler runs. The parameter
    // carries only the last part, so "pics/none.png" is sent as "none.png", the same name the file
    // gets as an entry.
    TmpProductImage = SProductImage;
    return run(URL, Uname, Pwd, u"SET_STOREEXTRADATA"_s,
               {{u"SHOWBRUTTOPRICE"_s, flag(SShowBruttoPrice)},
                {u"AUTOREFRESHCURRENCY"_s, flag(SAutoRefreshCurrency)},
                {u"CHECKSTOCKLEVEL"_s, flag(SCheckStockLevel)},
                {u"SETSTOCKLEVELONORDER"_s, flag(SSetStockLevelOnOrder)},
                {u"STOCKALLOWCHECKOUT"_s, flag(SStockAllowCheckout)},
                {u"SHOWWEIGHT"_s, flag(SShowWeight)},
                {u"STOCKINDICATOR"_s, flag(SStockIndicator)},
                {u"SMALLIMAGEWIDTH"_s, QString::number(SSmallImageWidth)},
                {u"SMALLIMAGEHEIGHT"_s, QString::number(SSmallImageHeight)},
                {u"PRODUCTIMAGE"_s, QFileInfo(SProductImage).fileName()},
                {u"SITEWIDTH"_s, SiteWidth},
                {u"WEIGHTQU"_s, SWeightQU}},
               [this](TCommand &command) { addStoreImageFiles(command, false); });
}

// The tax number is called TAXNUMBER here but TAXNR in SET_SHOPINFO; the two names are not
// interchangeable.
int TUserCommand::SetShopOwnerInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                                   const QString &SZip, const QString &SCity,
                                   const QString &SAddress, const QString &STaxNumber,
                                   const QString &SMKEHCode, const QString &SPhoneFax)
{
    return run(URL, Uname, Pwd, u"SET_STOREOWNERDATA"_s,
               {{u"ZIP"_s, SZip},
                {u"CITY"_s, SCity},
                {u"ADDRESS"_s, SAddress},
                {u"TAXNUMBER"_s, STaxNumber},
                {u"MKEHCODE"_s, SMKEHCode},
                {u"PHONEFAX"_s, SPhoneFax}});
}

// DelOrderWatch sends the same PROGRAMID parameter, so a watch is set and removed by the same
// number.
int TUserCommand::SetOrderWatch(const QString &URL, const QString &Uname, const QString &Pwd,
                                int ProgramID)
{
    return run(URL, Uname, Pwd, u"SETORDERWATCH"_s, {{u"PROGRAMID"_s, QString::number(ProgramID)}});
}

int TUserCommand::DelOrderWatch(const QString &URL, const QString &Uname, const QString &Pwd,
                                int ProgramID)
{
    return run(URL, Uname, Pwd, u"DELORDERWATCH"_s, {{u"PROGRAMID"_s, QString::number(ProgramID)}});
}
