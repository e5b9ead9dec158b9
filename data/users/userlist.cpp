/*
 * Builds the data set over USERLIST and carries out the account edits on it. Handlers attached to
 * the data set supply new IDs, default rights, the delete question and the calculated columns, so
 * they also act on edits made directly through the data set. The edit methods put a row into
 * insert or edit state, fill its fields through shared helpers and post it. Passwords and
 * technical-user secrets are converted to their stored form just before they go into a field.
 */
#include "data/users/userlist.h"

#include "data/users/builtinadministrator.h"
#include "data/users/passwordhash.h"
#include "data/users/quilmoauthdata.h"
#include "data/users/users.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

void labelUserList(DataSet &users, const TKorvProvider &texts)
{
    users.fieldByName(u"LOGINTO"_s).setDisplayLabel(texts.GetValue(u"ComputerNameCaption"_s));
    users.fieldByName(u"USERNAME"_s).setDisplayLabel(texts.GetValue(u"UsernameCaption"_s));
    users.fieldByName(u"UsernameDisplay"_s).setDisplayLabel(texts.GetValue(u"UsernameCaption"_s));
    users.fieldByName(u"FULLNAME"_s).setDisplayLabel(texts.GetValue(u"RealNameCaption"_s));
    users.fieldByName(u"SupervisorDisplay"_s).setDisplayLabel(texts.GetValue(u"TypeCaption"_s));
}

// The handlers hold references to the connection, dialogs, texts and logged-in user, so these must
// outlive the returned data set.
std::unique_ptr<DataSet> makeUserList(Connection &db, DialogService &dialogs,
                                      const TKorvProvider &texts,
                                      const TLoginedUserData &loginedUser)
{
    auto ds = std::make_unique<DataSet>();
    ds->objectName = u"UserListT"_s;
    // The three calculated fields have no column in USERLIST; onCalcFields below fills them for
    // each row.
    ds->addField(u"SupervisorDisplay"_s, FieldType::String, 32, FieldKind::Calculated);
    ds->addField(u"Logined"_s, FieldType::Boolean, 0, FieldKind::Calculated);
    ds->addField(u"UsernameDisplay"_s, FieldType::String, 64, FieldKind::Calculated);
    ds->setProvider(std::make_shared<TableProvider>(db, u"USERLIST"_s, u"ID"_s));

    ds->afterOpen = [&texts](DataSet &users) { labelUserList(users, texts); };
    ds->afterInsert = [&db](DataSet &users) {
        // The ID is drawn from the generator as soon as the row is inserted, before posting. An
        // insert that is cancelled leaves a gap in the numbers.
        users.fieldByName(u"ID"_s).setValue(
            db.scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt());
        // A new row starts with '0' for each right, so it allows nothing until ACCESS is set.
        users.fieldByName(u"ACCESS"_s).setValue(QString(AccessFlagCount, u'0'));
    };
    ds->beforeDelete = [&dialogs, &texts](DataSet &users) {
        const QString text = texts.GetValue(u"DeleteConfirm"_s) + u" ("_s +
                             users.fieldByName(u"USERNAME"_s).asString() + u')';
        // Any answer but yes leaves through the silent abort, which stops the deletion before it
        // happens.
        if (dialogs.Confirmation(text, false) != crYes)
            abortSilently();
    };
    ds->onCalcFields = [&texts, &loginedUser](DataSet &users) {
        // A null SUPERVISOR is kept apart from 0: such a row gets an empty kind instead of the
        // ordinary user's caption, and its name is shown without an addition.
        const QVariant supervisor = users.fieldByName(u"SUPERVISOR"_s).value();
        const bool isSupervisor = !supervisor.isNull() && supervisor.toInt() == 1;
        QString display;
        if (!supervisor.isNull() && supervisor.toInt() == 0)
            display = texts.GetValue(u"UserCaption"_s);
        else if (isSupervisor)
            display = texts.GetValue(u"SupervisorCaption"_s);
        users.fieldByName(u"SupervisorDisplay"_s).setValue(display);
        // loginedUser is read through the reference at each calculation, so a later login shows
        // once the rows are calculated again.
        users.fieldByName(u"Logined"_s)
            .setValue(users.fieldByName(u"ID"_s).asInteger() == loginedUser.UserId);
        const QString userName = users.fieldByName(u"USERNAME"_s).asString();
        // A supervisor named "anna" is shown as "anna  (caption)", another user as plain "anna";
        // USERNAME itself is untouched.
        users.fieldByName(u"UsernameDisplay"_s)
            .setValue(isSupervisor
                          ? userName + u"  ("_s + texts.GetValue(u"SupervisorCaption"_s) + u')'
                          : userName);
    };
    return ds;
}

} // namespace

UserList::UserList(Connection &db, DialogService &dialogs, const TKorvProvider &texts,
                   const TLoginedUserData &loginedUser, const InstallationKey &installationKey)
    : m_db(db)
    , m_installationKey(installationKey)
    , m_texts(texts)
    , m_userListT(makeUserList(db, dialogs, texts, loginedUser))
{}

void UserList::TextsChanged()
{
    DataSet &users = *m_userListT;
    // A closed list needs nothing now, because afterOpen sets the labels when it is next opened.
    if (!users.isActive())
        return;
    labelUserList(users, m_texts);
    // The kinds of user are worked out as the rows are read.
    if (users.state() == DataSetState::Browse)
        users.refresh();
}

UserList::~UserList() = default;

// Fills the current row but neither opens it for editing nor posts it. The caller does both, and
// sets USERPASSWORD itself where needed.
void UserList::setAccountFields(const QString &userName, const QString &access,
                                const QString &fullName, const TQuilmoAuthData &quilmo,
                                bool supervisor)
{
    DataSet &users = *m_userListT;
    users.fieldByName(u"USERNAME"_s).setValue(userName);
    users.fieldByName(u"FULLNAME"_s).setValue(fullName);
    users.fieldByName(u"ACCESS"_s).setValue(access);
    users.fieldByName(u"SUPERVISOR"_s).setValue(supervisor ? 1 : 0);
    setQuilmoFields(quilmo);
}

// Writes the four technical-user columns of the row being edited. The tax number in the structure
// is not stored here. Values already hashed or sealed go through unchanged, so data read from the
// row can be handed back as it is.
void UserList::setQuilmoFields(const TQuilmoAuthData &quilmo)
{
    DataSet &users = *m_userListT;
    users.fieldByName(u"QUILMO_LOGIN"_s).setValue(quilmo.Login);
    users.fieldByName(u"QUILMO_PASSWORD"_s).setValue(QuilmoSecrets::passwordHash(quilmo.Password));
    // The key is sealed together with this column name, so opening it takes exactly the same text;
    // a changed name would make stored keys unreadable.
    users.fieldByName(u"QUILMO_SIGNATUREKEY"_s)
        .setValue(QuilmoSecrets::sealKey(quilmo.SignatureKey, u"USERLIST.QUILMO_SIGNATUREKEY"_s,
                                         m_installationKey));
    users.fieldByName(u"QUILMO_EXCHANGEKEY"_s)
        .setValue(QuilmoSecrets::sealKey(quilmo.ExchangeKey, u"USERLIST.QUILMO_EXCHANGEKEY"_s,
                                         m_installationKey));
}

void UserList::CreateNewUserAccount(const QString &userName, const QString &password,
                                    const QString &access, const QString &fullName,
                                    const TQuilmoAuthData &quilmo, bool supervisor)
{
    // Trimming serves only this test: the name and the password are stored with their outer
    // blanks.
    if (userName.trimmed().isEmpty() || password.trimmed().isEmpty())
        return;
    // Must be asked before the append and post below, while the table still shows whether it had
    // any account.
    const bool firstAccount = !m_db.scalar(u"SELECT FIRST 1 ID FROM USERLIST"_s).isValid();
    DataSet &users = *m_userListT;
    users.append();
    // Replaces the generator's number that afterInsert has just set, so it has to follow append.
    if (firstAccount)
        users.fieldByName(u"ID"_s).setValue(0);
    users.fieldByName(u"USERPASSWORD"_s).setValue(PasswordHash::make(password));
    setAccountFields(userName, access, fullName, quilmo, supervisor);
    users.post();
}

void UserList::ModifyUserAccount(const QString &userName, const QString &password,
                                 const QString &access, const QString &fullName,
                                 const TQuilmoAuthData &quilmo, bool supervisor)
{
    Q_UNUSED(password)
    m_userListT->edit();
    // USERPASSWORD is left out, so the row keeps its stored password text.
    setAccountFields(userName, access, fullName, quilmo, supervisor);
    m_userListT->post();
}

void UserList::StoreQuilmoAuthData(const TQuilmoAuthData &quilmo)
{
    m_userListT->edit();
    setQuilmoFields(quilmo);
    m_userListT->post();
}

bool UserList::IsCurrentPassword(int userId, const QString &password)
{
    // The leading :: selects the free function, which the member of the same name would otherwise
    // hide.
    return ::IsCurrentPassword(m_db, userId, password);
}

bool UserList::SetUserPassword(int userId, const QString &password)
{
    DataSet &users = *m_userListT;
    // Read afresh: an account another workstation deleted since the list was read must not be
    // "changed" in the list alone while the database has no row for it.
    if (users.isActive())
        users.refresh();
    else
        users.open();
    // Besides testing that the row exists, this makes it the current one, which the edit below
    // works on. The list stays on that row afterwards.
    if (!users.locate(u"ID"_s, userId))
        return false;
    users.edit();
    users.fieldByName(u"USERPASSWORD"_s).setValue(PasswordHash::make(password));
    users.post();
    // Done after the post, so that a post that throws leaves the mark standing and the password
    // change is still demanded.
    if (userId == BuiltInAdministrator::UserId)
        BuiltInAdministrator::clearPasswordMustChange(m_db);
    return true;
}
