/*
 * Checks HungarianCollation::compare in two ways: against a fixed list in which each text sorts
 * before the next, and against the system's Hungarian collator on 20000 random pairs of words.
 */
#include "foundation/dataset/hungariancollation.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

TEST(HungarianCollation, SortsTheAlphabetsLettersAccentsAndCases)
{
    // Each entry sorts before the next one.
    const QStringList ordered = {
        u""_s,        u" "_s,   u"-"_s,   u"€"_s,    u"1a"_s, u"a"_s,   u"A"_s,   u"á"_s,
        u"Á"_s,       u"a b"_s, u"a-b"_s, u"a1"_s,   u"ab"_s, u"ál"_s,  u"asz"_s, u"aszal"_s,
        u"asszony"_s, u"cz"_s,  u"cs"_s,  u"Cs"_s,   u"CS"_s, u"ccs"_s, u"dzs"_s, u"e"_s,
        u"é"_s,       u"ez"_s,  u"oz"_s,  u"ózon"_s, u"ö"_s,  u"Ö"_s,   u"ő"_s,   u"Ő"_s,
        u"Ödön"_s,    u"őr"_s,  u"úr"_s,  u"ut"_s,   u"űr"_s, u"üt"_s,  u"zug"_s, u"zsák"_s,
    };
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
        SCOPED_TRACE((ordered[i] + u" < "_s + ordered[i + 1]).toStdString());
        EXPECT_LT(HungarianCollation::compare(ordered[i], ordered[i + 1]), 0);
        EXPECT_GT(HungarianCollation::compare(ordered[i + 1], ordered[i]), 0);
    }
    // A precomposed á equals an a followed by a combining accent; the third argument, true, makes
    // letter case count for nothing.
    EXPECT_EQ(HungarianCollation::compare(u"á"_s, u"a\u0301"_s), 0);
    EXPECT_EQ(HungarianCollation::compare(u"Őz"_s, u"őz"_s, true), 0);
    EXPECT_LT(HungarianCollation::compare(u"őz"_s, u"ŐZA"_s, true), 0);
}

TEST(HungarianCollation, AgreesWithTheSystemsHungarianCollator)
{
    const QCollator collator{QLocale(QLocale::Hungarian)};
    // Hungarian sorts the letter cs after cz; a collator without those rules puts it before, and
    // comparing with it would prove nothing.
    if (collator.compare(u"cz"_s, u"cs"_s) >= 0)
        GTEST_SKIP() << "the system collator has no Hungarian rules";
    const QString alphabet = u"aábcCdDeéfgGiílLnNoóöőOÓÖŐsSuúüűUÚÜŰyYzZtT -.,19äßæŁ€"_s;
    // The fixed seed and plain remainders give the same words on every run. Lengths go from 0 to
    // 5, so empty texts come up too.
    std::mt19937 random(20240305);
    const auto word = [&] {
        QString text;
        for (int length = int(random() % 6); length > 0; --length)
            text.append(alphabet[qsizetype(random() % alphabet.size())]);
        return text;
    };
    // Only the sign of a comparison has a meaning, so both results are reduced to -1, 0 or 1.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (int i = 0; i < 20000; ++i) {
        const QString a = word();
        const QString b = word();
        SCOPED_TRACE((a + u" / "_s + b).toStdString());
        ASSERT_EQ(sign(HungarianCollation::compare(a, b)), sign(collator.compare(a, b)));
    }
}
