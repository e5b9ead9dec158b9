// The document pages' new line left with Esc in the real main window (offscreen): no hindrance
// to the next new line, and a line saved without its product refused in the page's own words.

#include "tests/documents/editor/documententrypagetesting.h"

namespace {

// "Új", Esc in the pick panel, "Új" again: the new line nothing was written into does not stand
// in the way; the panel opens again and the product taken makes one line. A line left without
// its name is refused in the page's own words.
TEST_F(DocumentEntryPageTest, ANewLineLeftWithEscIsNoHindranceToTheNextNewLine)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    // The program in Hungarian, as it ships.
    TKorvLanguage &language = app.MainForm()->Language();
    language.setFilename(
        QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_hungarian.lng"_s));
    language.loadlanguage();
    const QString missing = u"Hiányzik egy kötelező adat, vagy a megadott adat hibás!"_s;
    BalloonWidget *balloon = app.MainForm()->InformationBalloon();
    const auto refused = [&] {
        return balloon && balloon->isVisible() && balloon->message().startsWith(missing);
    };
    const QString lineCaptions[] = {u"Szállítólevél-tétel"_s, u"Árajánlat tétele"_s,
                                    u"Bevételezési bizonylat tétele"_s};
    for (int at = 0; at < 3; ++at) {
        const PageCase &c = Pages[at];
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        auto *panel = control<QFrame>(page, u"PaInputValue"_s);
        auto *newItem = control<QPushButton>(page, u"BuNewSelectItem"_s);
        // Clicked (the focus leaves the grid) or pressed by its key (the focus stays).
        for (int round = 0; round < 2; ++round) {
            if (round == 0)
                QTest::mouseClick(newItem, Qt::LeftButton);
            else
                newItem->click();
            ASSERT_FALSE(panel->isHidden()) << round;
            key(Qt::Key_Escape);
            EXPECT_TRUE(panel->isHidden());
            EXPECT_FALSE(refused()) << balloon->message().toStdString();
            EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines).toInt(), 0);
        }
        newItem->click();
        ASSERT_FALSE(panel->isHidden());
        EXPECT_FALSE(refused()) << balloon->message().toStdString();
        auto *name = control<QLineEdit>(*panel, u"Einput"_s);
        name->setFocus();
        keys(u"al"_s);
        key(Qt::Key_Return);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines).toInt(), 1);

        // A new line saved without its product is refused, naming the page's line.
        control<QPushButton>(page, u"BuNewTetel"_s)->click();
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        ASSERT_TRUE(refused());
        EXPECT_EQ(balloon->message(), missing + u" ("_s + lineCaptions[at] + u")"_s);
        balloon->hide();
        cancelDraft(page, c);
    }
}

} // namespace
