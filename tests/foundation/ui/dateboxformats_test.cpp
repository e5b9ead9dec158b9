// The date boxes take the screen's date format of the program's language.

#include "foundation/dataset/displayformat.h"
#include "foundation/ui/dateboxformats.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A box left with its locale's format, or with the screen's of before, takes the screen's; a
// box already in the screen's format keeps it, whose year is no longer than the locale's
// ("dd.MM.yyyy" is not "dd.MM.yy" with "yy" after it); a time after the date stays.
TEST(DateBoxFormatsTest, ABoxTakesTheScreensDateFormatOnce)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    DisplayFormat::setScreenDateLocale(german);
    const auto restore = qScopeGuard([&] { DisplayFormat::setScreenDateLocale(hungarian); });
    const struct
    {
        QString format;
        QLocale locale;
        QString screenBefore;
        QString expected;
    } cases[] = {
        {german.dateFormat(QLocale::ShortFormat), german, u"dd.MM.yyyy"_s, u"dd.MM.yyyy"_s},
        {u"dd.MM.yyyy"_s, german, u"dd.MM.yyyy"_s, u"dd.MM.yyyy"_s},
        {u"dd.MM.yyyy HH:mm"_s, german, u"dd.MM.yyyy"_s, u"dd.MM.yyyy HH:mm"_s},
        {u"yyyy.MM.dd"_s, hungarian, u"yyyy.MM.dd"_s, u"dd.MM.yyyy"_s},
        {u"yyyy.MM.dd HH:mm"_s, hungarian, u"yyyy.MM.dd"_s, u"dd.MM.yyyy HH:mm"_s},
    };
    for (const auto &shown : cases) {
        SCOPED_TRACE(shown.format.toStdString());
        QDateTimeEdit box;
        box.setDisplayFormat(shown.format);
        DateBoxFormats::follow(box, shown.locale, shown.screenBefore);
        EXPECT_EQ(box.displayFormat(), shown.expected);
        box.setDate(QDate(2026, 12, 17));
        // Polished again, the box keeps the date it shows.
        DateBoxFormats::follow(box, german, DisplayFormat::screenDateFormat());
        EXPECT_EQ(box.displayFormat(), shown.expected);
        EXPECT_TRUE(box.text().startsWith(u"17.12.2026"_s)) << box.text().toStdString();
    }
}
