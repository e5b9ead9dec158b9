// The picture rules: name and size limits and the copy into the pictures folder.

#include "foundation/text/ean13.h"
#include "masterdata/products/productimages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using ProductImages::Check;
using ProductImages::Kind;

namespace {

// Exercises the picture rules on real files in temporary folders, then the check digit helpers for
// product codes. writeFile makes a file of an exact byte count, which checkFile measures and
// copyIn copies. Opening with WriteOnly cuts an existing file to nothing first, so writing the
// same path again really replaces its content. Each QTemporaryDir removes its folder when its test
// ends, so the tests share no files.
QString writeFile(const QString &folder, const QString &name, qint64 size)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
    return path;
}

} // namespace

TEST(ProductImages, LimitsOfNameAndSize)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source"_s);
    struct Case
    {
        QString name;
        qint64 size;
        Kind kind;
        Check expected;
    };
    // The sizes sit on both sides of each limit. Small pictures pass up to 25600 bytes, need
    // confirmation from 25601 to 51200 and are refused at 51201; big ones go straight from Ok at
    // 512000 to TooLarge at 512001. The extension counts in the name's length.
    const QList<Case> cases{
        {u"small.gif"_s, 25600, Kind::Small, Check::Ok},
        {u"small2.gif"_s, 25601, Kind::Small, Check::NeedsConfirmation},
        {u"small3.gif"_s, 51200, Kind::Small, Check::NeedsConfirmation},
        {u"small4.gif"_s, 51201, Kind::Small, Check::TooLarge},
        {u"big.jpg"_s, 512000, Kind::Big, Check::Ok},
        {u"big2.jpg"_s, 512001, Kind::Big, Check::TooLarge},
        {QString(60, u'a') + u".gif"_s, 10, Kind::Small, Check::Ok},      // 64 characters
        {QString(61, u'a') + u".gif"_s, 10, Kind::Small, Check::NameTooLong}, // 65
        {u"a..b.gif"_s, 10, Kind::Small, Check::BadName},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProductImages::checkFile(writeFile(source, c.name, c.size), c.kind), c.expected)
            << qPrintable(c.name);
}

TEST(ProductImages, CopyGoesIntoThePicturesFolderOnly)
{
    QTemporaryDir dir;
    const QString pictures = ProductImages::folder(dir.path());
    EXPECT_EQ(pictures, dir.filePath(u"Pictures"_s));
    const QString source = writeFile(dir.filePath(u"in"_s), u"kep.gif"_s, 100);
    EXPECT_EQ(ProductImages::copyIn(source, pictures), u"kep.gif"_s);
    EXPECT_EQ(QFileInfo(QDir(pictures).filePath(u"kep.gif"_s)).size(), 100);
    // Replacing keeps one file of the new content.
    writeFile(dir.filePath(u"in"_s), u"kep.gif"_s, 200);
    EXPECT_EQ(ProductImages::copyIn(source, pictures), u"kep.gif"_s);
    EXPECT_EQ(QFileInfo(QDir(pictures).filePath(u"kep.gif"_s)).size(), 200);
    // A source that cannot be read gives no name.
    EXPECT_TRUE(ProductImages::copyIn(dir.filePath(u"in/none.gif"_s), pictures).isEmpty());

    // Each of these names must give an empty path: parent steps, a separator, an empty name and 65
    // characters.
    for (const QString &bad : {u"../x.gif"_s, u"a/b.gif"_s, u".."_s, QString(), QString(65, u'a')})
        EXPECT_TRUE(ProductImages::filePath(pictures, bad).isEmpty()) << qPrintable(bad);
    // Five characters with the extension keep the buttons off, six turn them on.
    EXPECT_FALSE(ProductImages::buttonsEnabled(u"a.gif"_s));
    EXPECT_TRUE(ProductImages::buttonsEnabled(u"ab.gif"_s));
}

TEST(Ean13, GeneratedCodesCarryTheirCheckDigit)
{
    // The weights 1 and 3 alternate from the left: 5 + 27 + 9 = 41, and 9 more reach the next ten.
    EXPECT_EQ(Ean13::checkDigit(u"599000000000"_s), 9);
    EXPECT_TRUE(Ean13::valid(u"5990000000009"_s));
    EXPECT_FALSE(Ean13::valid(u"5990000000001"_s));
    // Twelve digits without their check digit are not a valid code.
    EXPECT_FALSE(Ean13::valid(u"599000000000"_s));
    for (int i = 0; i < 20; ++i) {
        const QString code = Ean13::generate();
        EXPECT_TRUE(Ean13::valid(code)) << qPrintable(code);
        EXPECT_TRUE(code.startsWith(u'2'));
    }
}
