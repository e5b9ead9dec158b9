// Words of the pages in the real main window, in each language the program ships: the language
// page's note, the customer list's tax numbers.

#include "tests/shell/settings/pagetextstesting.h"

#include "foundation/dataset/datasetmodel.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The note under the list of languages speaks of the translation in the language chosen and
// names no mark, since none of the listed languages carries one.
TEST_P(PageTextsTest, TheLanguagePagesNoteNamesNoMarkOfTheList)
{
    struct Row
    {
        const char *file;
        QString note;
    };
    const Row rows[] = {
        {"KVI_hungarian",
         u"Ha a program fordításával kapcsolatban észrevételei vannak, vagy részt kíván venni a "
         "fordításban, jelezze ügyfélszolgálatunk felé."_s},
        {"KVI_english",
         u"If you have remarks on the translation of the program, or would like to take part in "
         "the translation, please tell our customer service."_s},
        {"KVI_germany",
         u"Wenn Sie Anmerkungen zur Übersetzung des Programms haben oder an der Übersetzung "
         "mitwirken möchten, wenden Sie sich bitte an unseren Kundendienst."_s},
    };
    const auto row = std::find_if(std::begin(rows), std::end(rows), [](const Row &r) {
        return QByteArrayView(r.file) == GetParam().file;
    });
    ASSERT_NE(row, std::end(rows));
    QWidget *page = mainForm().SettingsPage()->Page(u"Language"_s);
    ASSERT_NE(page, nullptr);
    auto *note = page->findChild<QLabel *>(u"LaTranslationNote"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), row->note);
    // The entries as the folder gives them: names alone, none marked.
    auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int index = 0; index < list->count(); ++index)
        entries.append(list->item(index)->text());
    EXPECT_EQ(entries, (QStringList{u"Magyar"_s, u"English"_s, u"Deutsch"_s}));
}

// The customer list's tax number column holds a whole tax number, whatever the length of its
// title in the language ("Steuernr. / ID" is shorter than the number).
TEST_P(PageTextsTest, TheCustomerListShowsTheTaxNumberWhole)
{
    db().execute(u"UPDATE CUSTOMER SET TAXNR='12345678-2-42' WHERE ID=9601"_s);
    showOnSmallDesktop();
    mainForm().tabSheetHandler(true, u"MTsCustomer"_s, true);
    QApplication::processEvents();
    ASSERT_NE(mainForm().CustomerFrame, nullptr);
    auto *grid = mainForm().CustomerFrame->findChild<TKvDBGridXE *>(u"DbgCustomerList"_s);
    ASSERT_NE(grid, nullptr);
    grid->dataSet()->refresh();
    QApplication::processEvents();
    const DataSetModel &model = *grid->dataModel();
    int column = -1;
    for (int index = 0; index < model.columnCount(); ++index) {
        if (model.fieldAt(index) && model.fieldAt(index)->name() == u"TAXNR"_s)
            column = index;
    }
    ASSERT_GE(column, 0);
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_EQ(model.index(0, column).data().toString(), u"12345678-2-42"_s);
    QStringList cut = textsCutInCells(*grid);
    cut.removeIf([](const QString &fault) { return !fault.contains(u"12345678"_s); });
    EXPECT_EQ(cut, QStringList());
}
