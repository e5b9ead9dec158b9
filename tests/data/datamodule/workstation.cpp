/*
 * Builds one workstation that is ready for use when its constructor returns. The shell's identity
 * and the default texts are filled in before the data module is made from them. The user session
 * comes last, because it works on that module's database.
 */
#include "workstation.h"

#include "foundation/translation/defaulttexts.h"

using namespace Qt::StringLiterals;

DataModuleWorkstation::DataModuleWorkstation(const QString &programFolder,
                                             const QString &computer, int userId,
                                             const QString &userName)
    : m_installationKey(InstallationKey::openOrCreate(programFolder + u"/installation.key"_s))
{
    shell.programFolder = programFolder;
    shell.computer = computer;
    shell.userName = userName;
    texts.setKorvLanguage(&language);
    UStringConst::SetStringDefaults(texts);
    UStringConst2::SetStringDefaults(texts);
    form = std::make_unique<TDataForm>(shell, dialogs, texts, m_installationKey);
    form->DataModuleCreate();
    loginedUser.UserId = userId;
    loginedUser.UserName = userName;
    users = std::make_unique<Users>(form->DataBase, shell, dialogs, texts, loginedUser, clock);
    users->LoginUser(userId);
}
