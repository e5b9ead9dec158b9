// A workstation that logs in, starts an invoice draft and then hangs until it is killed, so that
// a test can stop it the hard way and look at what the database kept.
//
// draftwriter <program folder> <user name> <password>
// Prints "READY <header id>" once the header and its two lines are posted.

#include "data/datamodule/tdataform.h"
#include "data/users/userclock.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <QDir>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

// The exit code tells the caller why the program stopped early: 2 for a wrong number of arguments,
// 3 for a refused login and 1 for an exception. A run that succeeds returns no code, because it
// ends in the endless loop.
int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: draftwriter <program folder> <user name> <password>\n", stderr);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        ScriptedShell shell;
        shell.programFolder = folder;
        ScriptedDialogs dialogs;
        TKorvLanguage language;
        TKorvProvider provider;
        provider.setKorvLanguage(&language);
        const InstallationKey key =
            InstallationKey::openOrCreate(QDir(folder).filePath(u"installation.key"_s));
        TDataForm form(shell, dialogs, provider, key);
        form.DataModuleCreate();

        UserClock clock;
        TLoginedUserData user;
        Users users(form.DataBase, shell, dialogs, provider, user, clock);
        user = users.FillUserDataByLogin(QString::fromLocal8Bit(argv[2]),
                                         QString::fromLocal8Bit(argv[3]));
        // A refused login shows as a user record with an empty name, so it has to be tested before
        // LoginUser is given the id.
        if (user.UserName.isEmpty()) {
            std::fputs("login refused\n", stderr);
            return 3;
        }
        users.LoginUser(user.UserId);
        // The neighbours are set up after the login because they carry the id of the user found
        // there.
        FakeNeighbours neighbours;
        neighbours.db = &form.DataBase;
        neighbours.loginedUserId = user.UserId;
        form.setMasterDataNeighbours(&neighbours);
        form.setDocumentRounding(&neighbours);
        IdlePages pages;
        FakeWebshop webshop(form.DataBase, form.productViewName());
        form.setDocumentPageState(&pages);
        form.setWebshopDataModule(&webshop);

        form.SzlakifT_TMP.open();
        form.SzlakitT_TMP.open();
        form.SzlakifT_TMP.append();
        form.SzlakifT_TMP.fieldByName(u"VEVONEV"_s).setAsString(u"Félbehagyott Bt."_s);
        // The header is posted before a line is appended, so the lines join a draft whose header
        // row is already stored.
        form.SzlakifT_TMP.post();
        for (const QString &name : {u"alma"_s, u"körte"_s}) {
            form.SzlakitT_TMP.append();
            form.SzlakitT_TMP.fieldByName(u"CIKKNEV"_s).setAsString(name);
            form.SzlakitT_TMP.post();
        }
        std::printf("READY %lld\n", form.SzlakifT_TMP.fieldByName(u"ID"_s).asInteger());
        // Standard output to a pipe is fully buffered, so without the flush the READY line would
        // stay in this process and be lost when it is killed.
        std::fflush(stdout);
        // The loop keeps the form in scope, so its destructor does not run before the kill.
        for (;;)
            QThread::sleep(1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "draftwriter failed: %s\n", e.what());
        return 1;
    }
}
