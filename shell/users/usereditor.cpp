/*
 * Keeps one user record under edit between InitForm, which starts each edit, and store. InitForm
 * loads the names, rights and technical user into members; the form's fields come back as
 * arguments, while the rights are taken from m_access. The technical user is held twice, as read
 * from the row and as offered with its keys opened, and keptForm compares the form with the second
 * to decide when to put back the first. The storing calls check the logged-in user first and
 * return a balloon on refusal, so an empty optional means success.
 */
#include "shell/users/usereditor.h"

#include "shell/login/passwordrules.h"

#include "data/users/userlist.h"
#include "data/users/users.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

// An empty answer counts as a missing translation, so the built-in text replaces what would be a
// blank balloon.
QString userText(const TKorvProvider &texts, const QString &key, const QString &fallback)
{
    const QString answer = texts.GetValue(key);
    return answer.isEmpty() ? fallback : answer;
}

// Opening and sealing a key both take its column name; sharing these constants keeps the two calls
// in step.
const QString SignatureKeyColumn = u"USERLIST.QUILMO_SIGNATUREKEY"_s;
const QString ExchangeKeyColumn = u"USERLIST.QUILMO_EXCHANGEKEY"_s;

TQuilmoAuthData trimmed(const TQuilmoAuthData &quilmo)
{
    TQuilmoAuthData result = quilmo;
    result.Login = result.Login.trimmed();
    result.Password = result.Password.trimmed();
    result.SignatureKey = result.SignatureKey.trimmed();
    result.ExchangeKey = result.ExchangeKey.trimmed();
    return result;
}

} // namespace

UserEditor::UserEditor(UserList &userList, Users &users, Connection &db, const TKorvProvider &texts,
                       const InstallationKey &installationKey, const TLoginedUserData &loginedUser)
    : m_userList(userList)
    , m_users(users)
    , m_db(db)
    , m_texts(texts)
    , m_installationKey(installationKey)
    , m_loginedUser(loginedUser)
    , m_copyList(std::make_unique<DataSet>())
{
    m_copyList->objectName = u"UserCopyListT"_s;
    // ID 0 is the built-in administrator and is left out. The query first runs in InitForm, not
    // here.
    m_copyList->setProvider(std::make_shared<QueryProvider>(
        db, u"SELECT ID, USERNAME FROM USERLIST WHERE ID<>0 ORDER BY USERNAME"_s));
}

UserEditor::~UserEditor() = default;

DataSet &UserEditor::copyList()
{
    return *m_copyList;
}

void UserEditor::InitForm(int formKind, bool supervisor)
{
    // The list outlives a single edit, so later edits refresh it to pick up users added or renamed
    // since.
    if (m_copyList->isActive())
        m_copyList->refresh();
    else
        m_copyList->open();
    fFormKind = formKind;
    fSuperVisor = supervisor;
    // Cleared before the new-user branch returns, so that a new user cannot inherit the id, names
    // or rights of the row edited before.
    m_access = AccessPoints();
    m_userId = -1;
    m_userName.clear();
    m_fullName.clear();
    if (formKind == NewUser) {
        // New users start with the built-in administrator's technical user.
        prepareQuilmo(0);
        return;
    }
    // Reads whatever row the list stands on, so the caller must have moved it to the user to edit.
    DataSet &users = m_userList.UserListT();
    m_userId = int(users.fieldByName(u"ID"_s).asInteger());
    m_userName = users.fieldByName(u"USERNAME"_s).asString();
    m_fullName = users.fieldByName(u"FULLNAME"_s).asString();
    // A supervisor row's boxes stay at their defaults, because store writes the fixed supervisor
    // rights for it without looking at them.
    if (!supervisor)
        m_access.LoadAccessPoints(GetAccountArray(users.fieldByName(u"ACCESS"_s).asString()));
    prepareQuilmo(m_userId);
}

bool UserEditor::copyPanelVisible() const
{
    return !fSuperVisor && m_copyList->isActive() && !m_copyList->isEmpty();
}

bool UserEditor::copyRightsFrom(int userId)
{
    // Without a valid answer the boxes stay as they were. Otherwise only m_access changes, and the
    // edited row is written later by store.
    const QVariant access = m_db.scalar(u"SELECT ACCESS FROM USERLIST WHERE ID=?"_s, {userId});
    if (!access.isValid())
        return false;
    m_access.LoadAccessPoints(GetAccountArray(access.toString()));
    return true;
}

std::optional<BalloonMessage> UserEditor::ValidateNewUser(const QString &userName,
                                                          const QString &password,
                                                          const QString &repetition)
{
    if (userName.trimmed().isEmpty()) {
        return PasswordRules::warning(u"EdUsername"_s,
                                      m_texts.GetValue(u"MissingDataInformation"_s), m_texts);
    }
    // A new user has no row of its own to leave out of the name check, hence -1.
    if (auto taken = refusedName(userName, -1))
        return taken;
    return PasswordRules::ValidateNewPassword(password, repetition, u"EdPassword1"_s,
                                              u"EdPassword2"_s, m_texts);
}

std::optional<BalloonMessage> UserEditor::refusedName(const QString &userName,
                                                      int exceptUserId) const
{
    // store calls this without ValidateNewUser, so an empty name has to be caught here too when an
    // existing user is modified.
    if (userName.trimmed().isEmpty()) {
        return PasswordRules::warning(u"EdUsername"_s,
                                      m_texts.GetValue(u"MissingDataInformation"_s), m_texts);
    }
    // Another account's name in another letter case would be one name to the people using it.
    if (UserNameTaken(m_db, userName, exceptUserId)) {
        return PasswordRules::warning(u"EdUsername"_s,
                                      userText(m_texts, u"ShellUserNameTakenWarning"_s,
                                               u"A beírt felhasználónév már létezik!"_s),
                                      m_texts);
    }
    return std::nullopt;
}

std::optional<BalloonMessage> UserEditor::refusedUnlessSupervisor(const QString &control) const
{
    // The flag is read through a reference at each call, so the answer follows the logged-in
    // user's data at that moment, not at construction.
    if (m_loginedUser.Supervisor)
        return std::nullopt;
    return PasswordRules::warning(
        control,
        userText(m_texts, u"ShellFunctionNotAllowedWarning"_s,
                 u"Ez a funkció nem engedélyezett az aktuális felhasználónak!"_s),
        m_texts);
}

std::optional<BalloonMessage> UserEditor::store(const QString &userName, const QString &password,
                                                const QString &fullName,
                                                const TQuilmoAuthData &quilmo)
{
    if (auto refusal = refusedUnlessSupervisor(u"BuOk"_s))
        return refusal;
    // The edited row's own id is excepted, otherwise saving a user under an unchanged name would
    // be refused as a duplicate.
    if (auto refusal = refusedName(userName, fFormKind == NewUser ? -1 : m_userId))
        return refusal;
    const TQuilmoAuthData credentials = keptForm(quilmo);
    if (fFormKind == NewUser) {
        m_userList.CreateNewUserAccount(userName, password,
                                        GetAccountString(m_access.SaveCheckedAccessPoints()),
                                        fullName, credentials, false);
        return std::nullopt;
    }
    // ModifyUserAccount is given no id and works on the list's current row, so the list must be
    // put back on the prepared one first.
    if (auto refusal = locateEditedRow(u"BuOk"_s))
        return refusal;
    const QString access = fSuperVisor ? GetAccountStringSuperVisor()
                                       : GetAccountString(m_access.SaveCheckedAccessPoints());
    m_userList.ModifyUserAccount(userName, QString(), access, fullName, credentials, fSuperVisor);
    return std::nullopt;
}

std::optional<BalloonMessage> UserEditor::locateEditedRow(const QString &control)
{
    // The row prepared, even when the list has moved since.
    DataSet &users = m_userList.UserListT();
    // The locate runs only when the list stands elsewhere. If the prepared row can no longer be
    // found, the caller gets a balloon and stores nothing.
    if (users.fieldByName(u"ID"_s).asInteger() != m_userId && !users.locate(u"ID"_s, m_userId))
        return PasswordRules::warning(control, m_texts.GetValue(u"MissingDataInformation"_s),
                                      m_texts);
    return std::nullopt;
}

std::optional<BalloonMessage> UserEditor::storeQuilmo(const TQuilmoAuthData &quilmo,
                                                      TQuilmoAuthData &tested)
{
    if (auto refusal = refusedUnlessSupervisor(u"BuTestQuilmoData"_s))
        return refusal;
    // A new user has no row to write yet, so only tested is filled, with the password as the
    // digest that a stored row would hold.
    if (fFormKind == NewUser) {
        tested = trimmed(quilmo);
        tested.Password = QuilmoSecrets::passwordHash(tested.Password);
        return std::nullopt;
    }
    if (auto refusal = locateEditedRow(u"BuTestQuilmoData"_s))
        return refusal;
    m_userList.StoreQuilmoAuthData(keptForm(quilmo));
    // Reading the row back renews both copies, so a later keptForm compares with what was just
    // stored and not with the values from before the test.
    prepareQuilmo(m_userId);
    tested = m_quilmo;
    return std::nullopt;
}

bool UserEditor::quilmoLocked(const TQuilmoAuthData &quilmo)
{
    // Blanks count as empty, matching the trimming done before storing. With three fields filled
    // and one blank the form stays open.
    return !quilmo.Login.trimmed().isEmpty() && !quilmo.Password.trimmed().isEmpty() &&
           !quilmo.SignatureKey.trimmed().isEmpty() && !quilmo.ExchangeKey.trimmed().isEmpty();
}

void UserEditor::prepareQuilmo(int userId)
{
    // Reset first, so that a missing row leaves the four fields empty instead of showing the
    // previous user's.
    m_storedQuilmo = TQuilmoAuthData();
    Cursor cursor = m_db.openCursor(u"SELECT QUILMO_LOGIN, QUILMO_PASSWORD, QUILMO_SIGNATUREKEY,"
                                    " QUILMO_EXCHANGEKEY FROM USERLIST WHERE ID=?"_s,
                                    {userId});
    if (cursor.next()) {
        m_storedQuilmo.Login = cursor.toString(0);
        // The password is kept only as its digest, which stands for it in the field.
        m_storedQuilmo.Password = cursor.toString(1);
        m_storedQuilmo.SignatureKey = cursor.toString(2);
        m_storedQuilmo.ExchangeKey = cursor.toString(3);
    }
    const std::optional<QString> signatureKey =
        QuilmoSecrets::openKey(m_storedQuilmo.SignatureKey, SignatureKeyColumn, m_installationKey);
    const std::optional<QString> exchangeKey =
        QuilmoSecrets::openKey(m_storedQuilmo.ExchangeKey, ExchangeKeyColumn, m_installationKey);
    // The flags are needed because an unopened key is offered as an empty string, which alone
    // could not be told from a key that was never set.
    m_signatureKeyUnreadable = !signatureKey;
    m_exchangeKeyUnreadable = !exchangeKey;
    m_quilmo = m_storedQuilmo;
    m_quilmo.SignatureKey = signatureKey.value_or(QString());
    m_quilmo.ExchangeKey = exchangeKey.value_or(QString());
}

TQuilmoAuthData UserEditor::keptForm(const TQuilmoAuthData &quilmo) const
{
    // Say the row holds the sealed text S, which opens to "abc". A field with " abc " is trimmed,
    // equals the offered key, and S goes back unchanged; "abd" differs and is passed on as typed.
    // An unreadable key was offered empty, so a field left empty also gives back S. The password
    // needs no such step, since it is offered exactly as stored.
    TQuilmoAuthData result = trimmed(quilmo);
    if (result.SignatureKey == m_quilmo.SignatureKey.trimmed())
        result.SignatureKey = m_storedQuilmo.SignatureKey;
    if (result.ExchangeKey == m_quilmo.ExchangeKey.trimmed())
        result.ExchangeKey = m_storedQuilmo.ExchangeKey;
    return result;
}

TQuilmoAuthData UserEditor::baseQuilmoData(const TQuilmoAuthData &current)
{
    TQuilmoAuthData data;
    Cursor cursor = m_db.openCursor(u"SELECT QUILMO_LOGIN, QUILMO_PASSWORD, QUILMO_SIGNATUREKEY,"
                                    " QUILMO_EXCHANGEKEY FROM SETUP WHERE ID=1"_s);
    // Login and password are taken as they stand, and current serves only for a key that cannot be
    // opened. Without the SETUP row all four fields come back empty, whatever current holds.
    if (cursor.next()) {
        data.Login = cursor.toString(0);
        data.Password = cursor.toString(1);
        data.SignatureKey =
            QuilmoSecrets::openKey(cursor.toString(2), u"SETUP.QUILMO_SIGNATUREKEY"_s,
                                   m_installationKey)
                .value_or(current.SignatureKey);
        data.ExchangeKey = QuilmoSecrets::openKey(cursor.toString(3), u"SETUP.QUILMO_EXCHANGEKEY"_s,
                                                  m_installationKey)
                               .value_or(current.ExchangeKey);
    }
    return data;
}

std::optional<BalloonMessage> UserEditor::copyQuilmoToOtherUsers(const TQuilmoAuthData &quilmo)
{
    if (auto refusal = refusedUnlessSupervisor(u"BuCopyNAVdata"_s))
        return refusal;
    const TQuilmoAuthData credentials = keptForm(quilmo);
    // Each user's copy is kept in the same form as the user's own: the password as its digest,
    // the keys sealed with the installation key (a key left as offered, as it was read).
    const QList<std::pair<QString, QString>> columns = {
        {u"QUILMO_LOGIN"_s, credentials.Login},
        {u"QUILMO_PASSWORD"_s, QuilmoSecrets::passwordHash(credentials.Password)},
        {u"QUILMO_SIGNATUREKEY"_s,
         QuilmoSecrets::sealKey(credentials.SignatureKey, SignatureKeyColumn, m_installationKey)},
        {u"QUILMO_EXCHANGEKEY"_s,
         QuilmoSecrets::sealKey(credentials.ExchangeKey, ExchangeKeyColumn, m_installationKey)},
    };
    // Each column is updated on its own, so a user with a login but no keys keeps the login and
    // receives the keys. The column name is joined into the statement because a placeholder can
    // stand only for a value; the names come from the fixed list above, and the value is bound.
    for (const auto &[column, value] : columns) {
        m_db.execute(u"UPDATE USERLIST SET "_s + column + u" = ? WHERE (("_s + column +
                         u" IS NULL) OR ("_s + column + u" = '')) AND (SUPERVISOR <> 1)"_s,
                     {value});
    }
    return std::nullopt;
}
