// Started by the closing-copy tests: a workstation that closes a draft invoice into the stored
// tables and, once a number of its lines are written, says so on its output and waits to be
// killed while the document's transaction is still open.
//
// closingcopychild <program folder> <draft header id> <lines before waiting>

#include "data/datamodule/documentcopies.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int draftId = std::atoi(argv[2]);
    const int linesBeforeWaiting = std::atoi(argv[3]);
    try {
        ScriptedShell shell;
        shell.programFolder = folder;
        ScriptedDialogs dialogs;
        TKorvLanguage language;
        TKorvProvider provider;
        provider.setKorvLanguage(&language);
        const InstallationKey key = InstallationKey::openOrCreate(folder + u"/installation.key"_s);
        TDataForm form(shell, dialogs, provider, key);
        form.DataModuleCreate();
        FakeNeighbours neighbours;
        neighbours.db = &form.DataBase;
        neighbours.loginedUserId = 7;
        form.setMasterDataNeighbours(&neighbours);
        form.setDocumentRounding(&neighbours);
        IdlePages pages;
        FakeWebshop webshop(form.DataBase, form.productViewName());
        form.setDocumentPageState(&pages);
        form.setWebshopDataModule(&webshop);

        form.SzlakifT_TMP.open();
        if (!form.SzlakifT_TMP.locate(u"ID"_s, draftId))
            return 3;
        form.SzlakitT_TMP.open();

        int written = 0;
        const DataSet::Event applied = form.SzlakitT.afterPost;
        form.SzlakitT.afterPost = [&](DataSet &lines) {
            if (applied)
                applied(lines);
            if (++written == linesBeforeWaiting) {
                std::fputs("written\n", stdout);
                std::fflush(stdout);
                for (;;)
                    pause();
            }
        };
        form.documentCopies().CopyCertToCert(form.SzlakifT_TMP, form.SzlakitT_TMP, form.SzlakifT, form.SzlakitT, 0);
        std::fputs("copied\n", stdout);
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
