/*
 * Fixes the rules for stored password texts. New texts carry their scheme, cost, salt and hash,
 * while old MD5 digests must still open, and matches takes both kinds. Texts that are damaged or
 * outside the limits must be refused without an error. The cost of new texts follows an
 * environment variable, within a range.
 */
#include "data/users/passwordhash.h"
#include "data/users/users.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PasswordHash, NewTextIsSaltedSelfDescribingAndOpensOnlyWithItsPassword)
{
    const QString first = PasswordHash::make(u"Jelszó-1"_s);
    const QString second = PasswordHash::make(u"Jelszó-1"_s);
    // The same password gives two texts because each gets its own salt, so texts cannot be
    // compared to check a password; matches has to be used.
    EXPECT_NE(first, second);
    const QStringList parts = first.split(u'$');
    ASSERT_EQ(parts.size(), 4) << qPrintable(first);
    EXPECT_EQ(parts[0], u"pbkdf2-sha256"_s);
    EXPECT_EQ(parts[1].toInt(), PasswordHash::iterations());
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    // With a six-digit cost and padded base64 the length is 13+6+24+44 and three separators, 90 in
    // all, which leaves room in the column.
    EXPECT_LE(first.size(), 128); // USERLIST.USERPASSWORD

    EXPECT_TRUE(PasswordHash::matches(first, u"Jelszó-1"_s));
    EXPECT_TRUE(PasswordHash::matches(second, u"Jelszó-1"_s));
    EXPECT_FALSE(PasswordHash::matches(first, u"Jelszo-1"_s));
    EXPECT_FALSE(PasswordHash::matches(first, u"jelszó-1"_s));
    EXPECT_FALSE(PasswordHash::matches(first, QString()));
    EXPECT_FALSE(PasswordHash::isLegacy(first));
}

TEST(PasswordHash, OldDigestStillOpensInEitherLetterCase)
{
    const QString digest = GetMD5HashString(u"alma"_s);
    EXPECT_TRUE(PasswordHash::isLegacy(digest));
    EXPECT_TRUE(PasswordHash::matches(digest, u"alma"_s));
    EXPECT_TRUE(PasswordHash::matches(digest.toLower(), u"alma"_s));
    EXPECT_TRUE(PasswordHash::matches(digest + u"  "_s, u"alma"_s)); // a padded CHAR column
    EXPECT_FALSE(PasswordHash::matches(digest, u"körte"_s));
    EXPECT_FALSE(PasswordHash::matches(digest, QString()));
}

TEST(PasswordHash, DamagedOrForeignTextsOpenNothing)
{
    const QString good = PasswordHash::make(u"alma"_s);
    const QStringList parts = good.split(u'$');
    // Most of these keep the other parts of a good text and spoil a single one: the scheme, the
    // cost, the hash or the number of parts.
    const QString texts[] = {
        QString(),
        u"alma"_s,
        u"pbkdf2-sha256$1000$$"_s,
        u"pbkdf2-sha1$"_s + parts.mid(1).join(u'$'),
        u"pbkdf2-sha256$999$"_s + parts.mid(2).join(u'$'),      // too cheap
        u"pbkdf2-sha256$99999999$"_s + parts.mid(2).join(u'$'), // too costly
        u"pbkdf2-sha256$x$"_s + parts.mid(2).join(u'$'),
        parts.mid(0, 3).join(u'$') + u"$!!!!"_s, // not base64
        parts.mid(0, 3).join(u'$') + u"$YWJj"_s, // short hash
        good + u"$extra"_s,
        QString(32, u'G'), // not hex
        u"pbkdf2-sha256$"_s + QChar(0x0661) + u"000$"_s + parts.mid(2).join(u'$'),
        u"pbkdf2-sha256$+1000$"_s + parts.mid(2).join(u'$'),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(PasswordHash::matches(text, u"alma"_s));
    }
}

TEST(PasswordHash, TheOldDigestIsReadWithAsciiHexDigitsOnly)
{
    const QString digest = GetMD5HashString(u"alma"_s);
    // ARABIC-INDIC DIGIT FOUR, FULLWIDTH LATIN CAPITAL A, DEVANAGARI DIGIT ONE.
    for (const char16_t foreign : {u'\u0664', u'\uFF21', u'\u0967'}) {
        SCOPED_TRACE(int(foreign));
        // One character is swapped for another, so the length stays 32 and only the foreign digit
        // can decide. The copy is needed because replace changes the string in place.
        EXPECT_FALSE(PasswordHash::isLegacy(QString(digest).replace(5, 1, QChar(foreign))));
    }
    EXPECT_TRUE(PasswordHash::isLegacy(u"0123456789abcdefABCDEF0123456789"_s));
}

TEST(PasswordHash, CostIsTheInstallationsUnlessLoweredInRange)
{
    static_assert(PasswordHash::DefaultIterations >= 200000);
    // The variable belongs to the whole process, so the value found is kept and written back after
    // the table.
    const QByteArray before = qgetenv("LEDGORA_PASSWORD_HASH_ITERATIONS");
    // A null value stands for an unset variable. 999 is not raised to the limit of 1000 but falls
    // back to the default, as text that is no number does.
    const std::pair<QByteArray, int> rows[] = {
        {QByteArray(), PasswordHash::DefaultIterations},
        {"1000", 1000},
        {"999", PasswordHash::DefaultIterations},
        {"abc", PasswordHash::DefaultIterations},
        {"500000", 500000},
    };
    for (const auto &[value, expected] : rows) {
        SCOPED_TRACE(value.toStdString());
        if (value.isNull())
            qunsetenv("LEDGORA_PASSWORD_HASH_ITERATIONS");
        else
            qputenv("LEDGORA_PASSWORD_HASH_ITERATIONS", value);
        // A failed EXPECT does not leave the test, so the line that puts the variable back is
        // still reached.
        EXPECT_EQ(PasswordHash::iterations(), expected);
    }
    qputenv("LEDGORA_PASSWORD_HASH_ITERATIONS", before);
}
