/*
 * Offers each account service operation as one call that takes the address and login and returns a
 * result code. Call setProxy first where a proxy is needed, then the command, and read the public
 * reply members only after Success. The object keeps the proxy, the last replies and the picture
 * paths between calls, but not the login.
 */
#pragma once

#include "webshop/commands/wscommand.h"

// The webshop account at the account service: registration, password and e-mail changes, the
// lost password, the account's and the store's data, and the order watch. Reached over https
// only; every parameter goes as UTF-8, so no character is lost on the way.
class TUserCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    // The caller chooses the password argument; the registration window's call leaves it empty.
    int RegisterUser(const QString &URL, const QString &Uname, const QString &Pwd,
                     const QString &Email, const QString &WebShopName);
    // Nothing is stored locally; the caller saves NewPwd once the result is Success.
    int ChangePassword(const QString &URL, const QString &Uname, const QString &Pwd,
                       const QString &NewPwd);
    int ChangeEmail(const QString &URL, const QString &Uname, const QString &Pwd,
                    const QString &NewEmail);
    // Takes no password; an empty Uname or Email is left out of the parameters.
    int LostPassword(const QString &URL, const QString &Uname, const QString &Email);
    // Fills the GET_USERINFO members below. It also serves as a login check, since it needs a
    // valid name and password and changes nothing in the store data.
    int GetUserInfo(const QString &URL, const QString &Uname, const QString &Pwd);
    // Fills the GET_SHOPINFO members below, and only on Success.
    int GetShopInfo(const QString &URL, const QString &Uname, const QString &Pwd);
    int SetShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                    const QString &SOwner, const QString &SOwnerEmail, const QString &STaxNr,
                    const QString &SZip, const QString &SCity, const QString &SAddress);
    // SLogo is a local path; if no such file exists, the texts are sent without a picture.
    int SetBasicShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                         const QString &SName, const QString &SLogo, const QString &SOwner,
                         const QString &SEmailFrom, const QString &SOwnerEmail,
                         const QString &SOrderEmail);
    // SProductImage is a local path too. The many neighbouring bool arguments are easy to swap
    // without a compiler error, so check their order when changing a call.
    int SetExtraShopInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                         const QString &SProductImage, bool SShowBruttoPrice, int SSmallImageWidth,
                         int SSmallImageHeight, bool SAutoRefreshCurrency, bool SCheckStockLevel,
                         bool SSetStockLevelOnOrder, bool SStockAllowCheckout,
                         const QString &SiteWidth, bool SShowWeight, const QString &SWeightQU,
                         bool SStockIndicator);
    int SetShopOwnerInfo(const QString &URL, const QString &Uname, const QString &Pwd,
                         const QString &SZip, const QString &SCity, const QString &SAddress,
                         const QString &STaxNumber, const QString &SMKEHCode,
                         const QString &SPhoneFax);
    int SetOrderWatch(const QString &URL, const QString &Uname, const QString &Pwd, int ProgramID);
    int DelOrderWatch(const QString &URL, const QString &Uname, const QString &Pwd, int ProgramID);

    // The proxy every command goes through, when set.
    void setProxy(const QString &server, int port, bool use);

    // GET_USERINFO
    QString PUserName, PURL, PPostCity, PPostZip, PPostAddr, PInvCity, PInvZip, PInvAddr, PTel,
        PFax, PContactPerson, PEmail, PWebShopName;
    // GET_SHOPINFO
    QString POwner, PTaxNumber, POwnerEmail, POwnerZip, POwnerCity, POwnerAddress;
    // The files sent with the store data.
    QString TmpLogo, TmpProductImage;

private:
    // The single way out for the commands; files is called with the command so that it can add
    // entries to it.
    int run(const QString &URL, const QString &Uname, const QString &Pwd, const QString &word,
            const Params &params, TAddFileHandler files = {});
    void addStoreImageFiles(TCommand &command, bool logo);

    // Only the proxy fields matter here; run() overwrites the address and login in its copy.
    WebshopAccount m_proxy;
};
