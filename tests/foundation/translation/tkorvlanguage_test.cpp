/*
 * Drives a language object through real files in a temporary folder and checks what it answers.
 * Texts are kept as "key=text" lines, and a look-up searches them by key or by the beginning of
 * one. A load runs in a fixed order: the lines of the language file, the user file's changes, the
 * flag, then the set handlers of the language and of the providers in each registered window. The
 * tests therefore write all files and register windows before calling loadlanguage, and handlers
 * note their calls in m_events so that the order can be compared. Falling back to the defaults
 * empties the lines and lets handlers fill them again.
 */
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// One look-up and its answer. An empty expected text stands for "no answer"; the comparison does
// not tell a null string from an empty one.
struct Row
{
    QString key;
    QString expected;
};

// A one-pixel Windows bitmap whose pixel has the given blue value, so flags can be told apart.
QByteArray tinyBitmap(char blue)
{
    // The layout is a 14-byte file header, a 40-byte info header and one row of pixels. A row is
    // padded to a multiple of four bytes, so the single 3-byte pixel takes 4 and the whole picture
    // 58.
    QByteArray bmp("BM");
    // Bitmap headers are little-endian, so the lowest byte goes first whatever the byte order of
    // the machine.
    const auto put32 = [&bmp](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&bmp](quint16 value) {
        bmp.append(char(value & 0xFF));
        bmp.append(char(value >> 8));
    };
    put32(14 + 40 + 4);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(1);
    put32(1);
    put16(1);
    put16(24);
    // Six zero values fill the rest of the info header: 4 + 4 + 4 + 2 + 2 bytes are written before
    // them, and 24 more make the 40 announced above.
    for (int i = 0; i < 6; ++i)
        put32(0);
    bmp.append(blue);
    // Green, red and the padding byte. The length must be given, since as a plain C string this
    // would count as empty and the file would be three bytes short.
    bmp.append("\0\0\0", 3);
    return bmp;
}

// Writes the byte order out by hand, so both variants come out the same on any machine. No mark is
// added; the caller puts it in front.
QByteArray utf16(std::u16string_view text, bool bigEndian)
{
    QByteArray bytes;
    for (const char16_t c : text) {
        const char high = char(c >> 8);
        const char low = char(c & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// Reads a little-endian number of the given size by starting at its highest byte: the bytes 23 00
// (hex) give 0, then 0 * 256 + 0x23 = 35. The range must lie inside the data, which the caller
// checks first.
quint32 headerValue(const QByteArray &bmp, int offset, int size)
{
    quint32 value = 0;
    // The cast to quint8 keeps bytes from 0x80 up from being widened as negative numbers, which
    // would set all the higher bits.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bmp[offset + i]);
    return value;
}

class KorvLanguage : public ::testing::Test
{
protected:
    // Creates the file in the test's folder or overwrites one of the same name, and returns its
    // full path for setFilename. The file object closes on return, so the bytes are on the disk
    // before a load reads them.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file that exists but whose reading fails.
    QString unreadable(const QString &name)
    {
        // The link leads to the process's own memory, where a read from address zero fails
        // although the file opens. An empty result means that the system offers no such file or
        // the link could not be made, and callers must then leave the case out.
        const QString path = m_dir.filePath(name);
        if (!QFile::exists(u"/proc/self/mem"_s) || !QFile::link(u"/proc/self/mem"_s, path))
            return {};
        return path;
    }

    // Google Test builds the fixture anew for each test, so no file, line or recorded event
    // carries over to the next one. The folder is deleted with it.
    QTemporaryDir m_dir;
    TKorvLanguage m_language;
    // What the handlers append, in the order in which they were called.
    QStringList m_events;
};

} // namespace

TEST_F(KorvLanguage, StartsEnglishAndEmpty)
{
    EXPECT_EQ(m_language.Language(), u"English"_s);
    EXPECT_TRUE(m_language.Items().isEmpty());
    EXPECT_TRUE(m_language.Flag().isEmpty());
    EXPECT_TRUE(m_language.Filename().isEmpty());
    EXPECT_EQ(m_language.getvalue(u"WarningCaption"_s), QString());
}

TEST_F(KorvLanguage, LooksUpTheFirstLineThatBeginsWithTheKey)
{
    // The order of the lines matters: DeleteCaption stands twice with different texts, so the
    // answer shows which line was taken.
    m_language.setItems({
        u"Version=3"_s,
        u"BruttoCaption=Bruttó"_s,
        u"DeleteCaption = Törlés \t"_s,
        u"FormulaCaption=a=b"_s,
        u"ÁrCaption=Ár"_s,
        u"NoEqualsSignHere  "_s,
        u"SpaceCaption=\u00A0x\u00A0"_s,
        u"=orphan"_s,
        u"DeleteCaption=Second"_s,
    });
    const Row rows[] = {
        {u"deletecaption"_s, u"Törlés"_s}, // blanks and tab around the text dropped
        {u"DELETECAPTION"_s, u"Törlés"_s}, // the first of two lines wins
        {u"DeleteCaption"_s, u"Törlés"_s},
        {u"Brutto"_s, u"Bruttó"_s},      // a beginning is enough
        {u"FormulaCaption"_s, u"a=b"_s}, // only the first "=" separates
        {u"ÁrCaption"_s, u"Ár"_s},
        {u"árCaption"_s, QString()},                // accented letters keep their case
        {u"NoEqualsSign"_s, u"NoEqualsSignHere"_s}, // a line without "=" answers whole
        {u"SpaceCaption"_s, u"\u00A0x\u00A0"_s},    // no-break spaces are not blanks
        {QString(), QString()},                     // even though a line begins with "="
        {u"Unknown"_s, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(m_language.getvalue(row.key), row.expected);
    }
}

TEST_F(KorvLanguage, SetValueAppendsSoAnEarlierLineStillAnswers)
{
    // setvalue does not look for an existing line with the key. Both stay in the list, and the one
    // added first keeps answering.
    m_language.setvalue(u"OKCaption"_s, u"OK"_s);
    m_language.setvalue(u"OKCaption"_s, u"Rendben"_s);
    EXPECT_EQ(m_language.Items(), (QStringList{u"OKCaption=OK"_s, u"OKCaption=Rendben"_s}));
    EXPECT_EQ(m_language.getvalue(u"okcaption"_s), u"OK"_s);
}

// A language of some thousand lines: a look-up finds its line among them, and what changes the
// lines (appending, a user file, new texts) is seen by the next look-up.
TEST_F(KorvLanguage, LooksUpAmongManyLinesAndSeesEveryChange)
{
    QByteArray file;
    for (int i = 0; i < 3000; ++i)
        file += "Text" + QByteArray::number(i) + "Caption=" + QByteArray::number(i) + "\n";
    // All three keys begin with "zo" when case is ignored, and the longest stands first. A search
    // by beginning alone would answer "zona" for each of them.
    file += "ZoneCaption=zona\nZone=ovezet\nzo=rovid\n";
    m_language.setFilename(write(u"KVI_test.lng"_s, file));
    m_language.loadlanguage();
    // A line whose key is exactly the one asked for goes before lines that merely begin with it;
    // only without such a line does file order decide. "Text15" has no line of its own, so
    // Text15Caption answers, ahead of Text150Caption and the others further down.
    const Row rows[] = {
        {u"text0caption"_s, u"0"_s},
        {u"TEXT2999CAPTION"_s, u"2999"_s},
        {u"Text15"_s, u"15"_s}, // the first line in file order that begins with it
        {u"Zone"_s, u"ovezet"_s}, // its own line, though a longer key's line comes first
        {u"ZO"_s, u"rovid"_s},
        {u"Text3000Caption"_s, QString()},
        {u"Tex"_s, u"0"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(m_language.getvalue(row.key), row.expected);
    }

    // Appended lines answer the keys no earlier line has, few or many of them.
    m_language.setvalue(u"Text7Caption"_s, u"later"_s);
    m_language.setvalue(u"NewCaption"_s, u"Új"_s);
    EXPECT_EQ(m_language.getvalue(u"Text7Caption"_s), u"7"_s);
    EXPECT_EQ(m_language.getvalue(u"newcaption"_s), u"Új"_s);
    // Adds many lines after look-ups have already been made, so an answer drawn from an outdated
    // view of the list would show up here.
    for (int i = 0; i < 200; ++i)
        m_language.setvalue(u"Added%1"_s.arg(i), QString::number(i));
    EXPECT_EQ(m_language.getvalue(u"Added199"_s), u"199"_s);
    EXPECT_EQ(m_language.getvalue(u"NewCaption"_s), u"Új"_s);

    // A user file removes and replaces lines; new texts replace all of them.
    m_language.loadusrfile(write(u"KVI_test.usr"_s, "Text5Caption=\nText6Caption=hat\n"));
    EXPECT_EQ(m_language.getvalue(u"Text5Caption"_s), QString());
    EXPECT_EQ(m_language.getvalue(u"Text6Caption"_s), u"hat"_s);
    EXPECT_EQ(m_language.getvalue(u"Text5"_s), u"50"_s);
    EXPECT_EQ(m_language.getvalue(u"ZoneCaption"_s), u"zona"_s); // one line earlier now
    m_language.setItems({u"Text1Caption=egy"_s});
    EXPECT_EQ(m_language.getvalue(u"Text1Caption"_s), u"egy"_s);
    EXPECT_EQ(m_language.getvalue(u"Text2Caption"_s), QString());
}

TEST_F(KorvLanguage, ReadsEachEncodingOfTheLanguageFile)
{
    struct File
    {
        const char *name;
        QByteArray bytes;
    };
    // The same text in four encodings. A mark at the start selects UTF-8 or either UTF-16 order;
    // without one the bytes are read in the Central European code page, where FB is ű and F5 is ő.
    // Read as Latin-1 they would turn into û and õ.
    const File files[] = {
        {"ANSI", QByteArray("Name=\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p")},
        {"UTF-8", QByteArray("\xEF\xBB\xBFName=\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 "
                             "t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p")},
        {"UTF-16LE", "\xFF\xFE" + utf16(u"Name=Árvíztűrő tükörfúrógép", false)},
        {"UTF-16BE", "\xFE\xFF" + utf16(u"Name=Árvíztűrő tükörfúrógép", true)},
    };
    for (const File &file : files) {
        SCOPED_TRACE(file.name);
        m_language.setFilename(write(u"KVI_test.lng"_s, file.bytes));
        m_language.loadlanguage();
        EXPECT_EQ(m_language.Items(), QStringList{u"Name=Árvíztűrő tükörfúrógép"_s});
    }
}

TEST_F(KorvLanguage, SplitsLinesAtEveryKindOfLineEnd)
{
    struct File
    {
        const char *bytes;
        QStringList lines;
    };
    // A CR directly followed by LF is one line end, any other CR or LF is one by itself. So
    // "\n\r\n\r" splits into LF, CR LF and CR and gives three empty lines. Text after the last
    // line end counts as a line, but a line end at the very end does not open another empty one.
    const File files[] = {
        {"Version=1\r\nName=Magyar\nA=1\rB=2\r\n\r\n",
         {u"Version=1"_s, u"Name=Magyar"_s, u"A=1"_s, u"B=2"_s, QString()}},
        {"A=1\rB=2\rC=3", {u"A=1"_s, u"B=2"_s, u"C=3"_s}}, // CR only, no end at the end
        {"A=1\r\r\nB=2\n\nC=3\r", {u"A=1"_s, QString(), u"B=2"_s, QString(), u"C=3"_s}},
        {"\n\r\n\r", {QString(), QString(), QString()}},
        {"A=1", {u"A=1"_s}},
    };
    for (const File &file : files) {
        SCOPED_TRACE(file.bytes);
        m_language.setFilename(write(u"KVI_test.lng"_s, file.bytes));
        m_language.loadlanguage();
        EXPECT_EQ(m_language.Items(), file.lines);
    }
}

TEST_F(KorvLanguage, MalformedTextStillLoads)
{
    // The lengths are given because some of these contain zero bytes, at which a plain C string
    // would end.
    const QByteArray files[] = {
        QByteArray("\xEF\xBB\xBFK=\xFF\xFE\xC3", 8),   // broken UTF-8 after its mark
        QByteArray("\xFF\xFEK\0=\0x\0\xD8", 9),        // odd byte count, lone surrogate half
        QByteArray("\xFF\xFE", 2),                     // nothing but the mark
        QByteArray("\0\x01\x02K=\x81\x83\x88\x90", 9), // control and undefined bytes
    };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        // Puts a known line back in each round. Its absence after the load proves that the file
        // was taken; what the damaged bytes turn into is left open.
        m_language.setItems({u"Old=1"_s});
        m_language.setFilename(write(u"KVI_test.lng"_s, bytes));
        m_language.loadlanguage();
        EXPECT_EQ(m_language.getvalue(u"Old"_s), QString());
    }
}

TEST_F(KorvLanguage, MissingOrUnreadableFileChangesNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"KVI_folder.lng"_s));
    QStringList names = {
        m_dir.filePath(u"KVI_none.lng"_s),
        m_dir.filePath(u"KVI_folder.lng"_s), // a folder is not a language file
        QString(),
    };
    // Where no unreadable file can be made, the test goes on with the other names instead of being
    // skipped.
    if (const QString locked = unreadable(u"KVI_locked.lng"_s); !locked.isEmpty())
        names.append(locked);
    m_language.setOnNeedSet([this](QObject *) { m_events.append(u"set"_s); });
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Lines and flag are set before the file name, so a load that clears them before it finds
        // the file unusable would be noticed.
        m_language.setItems({u"Old=1"_s});
        m_language.setFlag(tinyBitmap(1));
        m_language.setFilename(name);
        m_language.loadlanguage();
        EXPECT_EQ(m_language.Items(), QStringList{u"Old=1"_s});
        EXPECT_EQ(m_language.Flag(), tinyBitmap(1));
    }
    // A load that fails does not call the set handler either, so windows keep the texts they show.
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(KorvLanguage, UserFileReplacesAddsAndRemovesLines)
{
    // The literal is broken after the mark because a hex escape takes every hex digit that
    // follows: "\xBFde" would swallow the first two letters of the key.
    write(u"KVI_test.usr"_s, "\xEF\xBB\xBF"
                             "deletecaption=\n"
                             "NameCaption=Megnevez\xC3\xA9s\n"
                             "NewCaption=\xC3\x9Aj\n"
                             "NewCaption=Second\n"
                             "MissingCaption=\n");
    // This file has no mark while the user file is UTF-8, so each must be decoded by its own rule.
    // loadlanguage finds the user file by itself, under the same name with the extension "usr".
    m_language.setFilename(write(u"KVI_test.lng"_s, "DeleteCaption=T\xF6rl\xE9s\n"
                                                    "NameCaption=N\xE9v\n"
                                                    "KeepCaption=Marad\n"));
    m_language.loadlanguage();
    // The name is matched without case; a key given twice takes its first text both times.
    EXPECT_EQ(m_language.Items(), (QStringList{u"NameCaption=Megnevezés"_s, u"KeepCaption=Marad"_s,
                                               u"NewCaption=Új"_s}));
}

TEST_F(KorvLanguage, UserFileKeysComeBeforeWhatIsAppendedLater)
{
    write(u"KVI_test.usr"_s, "DeleteCaption=\nWarningCaption=Figyelem\n");
    m_language.setFilename(write(u"KVI_test.lng"_s, "DeleteCaption=T\xF6rl\xE9s\n"));
    m_language.loadlanguage();
    // The user file removed the only DeleteCaption line, so the appended text answers.
    // WarningCaption was added by the user file before this point, and the earlier line wins.
    m_language.setvalue(u"DeleteCaption"_s, u"Delete"_s);
    m_language.setvalue(u"WarningCaption"_s, u"Warning"_s);
    EXPECT_EQ(m_language.getvalue(u"DeleteCaption"_s), u"Delete"_s);
    EXPECT_EQ(m_language.getvalue(u"WarningCaption"_s), u"Figyelem"_s);
}

TEST_F(KorvLanguage, LoadUsrFileAlone)
{
    m_language.setItems({u"A=1"_s});
    // A user file that does not exist is the normal case: no error and no change.
    m_language.loadusrfile(m_dir.filePath(u"none.usr"_s));
    EXPECT_EQ(m_language.Items(), QStringList{u"A=1"_s});

    const QString unreadableFile = unreadable(u"locked.usr"_s);
    if (unreadableFile.isEmpty())
        GTEST_SKIP() << "no file here that exists and cannot be read";
    // Called directly, loadusrfile passes the read error on, and the lines stay as they were.
    EXPECT_THROW(m_language.loadusrfile(unreadableFile), std::runtime_error);
    EXPECT_EQ(m_language.Items(), QStringList{u"A=1"_s});
}

TEST_F(KorvLanguage, UnreadableUserFileEndsTheLoadAfterTheTexts)
{
    if (unreadable(u"KVI_test.usr"_s).isEmpty())
        GTEST_SKIP() << "no file here that exists and cannot be read";
    // A valid flag lies ready, so the empty flag below can only mean that the load stopped before
    // reading it.
    write(u"KVI_test.flg"_s, tinyBitmap(2));
    m_language.setFilename(write(u"KVI_test.lng"_s, "A=1\n"));
    m_language.setOnNeedSet([this](QObject *) { m_events.append(u"set"_s); });
    // Here the error of the user file does not reach the caller, unlike with loadusrfile alone.
    // The texts read before it remain, but flag and set handlers are left out.
    m_language.loadlanguage();
    EXPECT_EQ(m_language.Items(), QStringList{u"A=1"_s});
    EXPECT_TRUE(m_language.Flag().isEmpty());
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(KorvLanguage, FlagLiesBesideTheLanguageFile)
{
    struct Case
    {
        QString languageFile;
        QString flagFile;
        bool loaded;
    };
    // The flag's name comes from the language file's name by replacing a lower-case ".lng" and
    // what follows it: "KVI_odd.lng.bak" gives "KVI_odd.flg". Without that extension "flg" is
    // added with no dot, which gives "KVI_upper.LNGflg".
    const Case cases[] = {
        {u"KVI_english.lng"_s, u"KVI_english.flg"_s, true},
        {u"KVI_upper.LNG"_s, u"KVI_upper.flg"_s, false},   // only the lower-case extension
        {u"KVI_upper.LNG"_s, u"KVI_upper.LNGflg"_s, true}, // counts; otherwise "flg" is added
        {u"KVI_odd.lng.bak"_s, u"KVI_odd.flg"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flagFile.toStdString());
        // A new folder for each case, so that a flag written for an earlier case cannot be found
        // by a later one.
        QTemporaryDir dir;
        QFile flag(dir.filePath(c.flagFile));
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
        flag.write(tinyBitmap(2));
        // Closing writes the buffered bytes out; the load opens the file separately and could
        // otherwise find it empty.
        flag.close();
        QFile language(dir.filePath(c.languageFile));
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write("A=1\n");
        language.close();

        m_language.setFlag(tinyBitmap(1));
        m_language.setFilename(language.fileName());
        m_language.loadlanguage();
        // The blue value tells the flags apart: 2 comes from the file, 1 is the one set before the
        // load and still in place.
        EXPECT_EQ(m_language.Flag(), tinyBitmap(c.loaded ? 2 : 1));
    }
}

TEST_F(KorvLanguage, FlagThatIsNoBitmapKeepsThePreviousOne)
{
    write(u"KVI_test.flg"_s, "not a picture");
    m_language.setFlag(tinyBitmap(1));
    m_language.setFilename(write(u"KVI_test.lng"_s, "A=1\n"));
    m_language.loadlanguage();
    EXPECT_EQ(m_language.Flag(), tinyBitmap(1));
    // An empty picture is refused in the same way as a broken one, so setFlag cannot be used to
    // clear the flag.
    m_language.setFlag(QByteArray());
    EXPECT_EQ(m_language.Flag(), tinyBitmap(1));
}

TEST_F(KorvLanguage, BuiltInFlag)
{
    m_language.setFlag(tinyBitmap(1));
    // An unknown name leaves the current flag in place.
    m_language.adddefflag(u"nosuchflag"_s);
    EXPECT_EQ(m_language.Flag(), tinyBitmap(1));

    m_language.adddefflag(u"defflag"_s);
    const QByteArray flag = m_language.Flag();
    // 54 bytes are the two headers together. This must hold before the header fields below are
    // read, so it ends the test if it fails.
    ASSERT_GE(flag.size(), 54);
    EXPECT_TRUE(flag.startsWith("BM"));
    EXPECT_EQ(headerValue(flag, 2, 4), quint32(flag.size()));
    // Bytes 18 and 22 hold width and height, 28 the bits per pixel and 46 the number of palette
    // colours: 35 by 22 pixels with 4 bits each, which fits 16 colours.
    EXPECT_EQ(headerValue(flag, 18, 4), 35u);
    EXPECT_EQ(headerValue(flag, 22, 4), 22u);
    EXPECT_EQ(headerValue(flag, 28, 2), 4u);
    EXPECT_EQ(headerValue(flag, 46, 4), 16u);
}

TEST_F(KorvLanguage, LoadSetsTheTextsOfEveryRegisteredWindow)
{
    QObject first;
    QObject second;
    QObject removed;
    // On the heap, because this window is deleted while it is still registered.
    auto *released = new QObject;
    const auto provider = [this](QObject *window, const QString &name) {
        // The window is the parent and owns the provider; the language finds providers through the
        // windows registered with it.
        auto *p = new TKorvProvider(window);
        p->setOnNeedSet([this, name](QObject *sender) {
            m_events.append(name + (sender == &m_language ? u""_s : u" (wrong sender)"_s));
        });
        return p;
    };
    TKorvProvider *firstA = provider(&first, u"first A"_s);
    provider(&first, u"first B"_s);
    TKorvProvider *secondA = provider(&second, u"second A"_s);
    provider(&removed, u"removed"_s);
    provider(released, u"released"_s);
    // Classes derived from the provider are not served.
    class DerivedProvider : public TKorvProvider
    {
    public:
        using TKorvProvider::TKorvProvider;
    };
    auto *derived = new DerivedProvider(&second);
    derived->setOnNeedSet([this](QObject *) { m_events.append(u"derived"_s); });

    // Forms and frames share one list in the order of registration. "first" is entered twice on
    // purpose and is then served twice.
    m_language.Addform(&first);
    m_language.AddFrame(&removed);
    m_language.AddFrame(&second);
    m_language.Addform(released);
    m_language.Addform(&first);
    m_language.RemoveFrame(&removed);
    // Deleted without being removed first: the load must pass over the entry and not touch the
    // dead window.
    delete released;
    m_language.setOnNeedSet([this](QObject *sender) {
        m_events.append(sender == &m_language ? u"language"_s : u"language (wrong sender)"_s);
    });

    m_language.setFilename(write(u"KVI_test.lng"_s, "A=1\n"));
    m_language.loadlanguage();

    // The language's own handler runs before the windows, and within a window the providers follow
    // in the order of their creation.
    EXPECT_EQ(m_events, (QStringList{u"language"_s, u"first A"_s, u"first B"_s, u"second A"_s,
                                     u"first A"_s, u"first B"_s}));
    // The load also binds each provider it serves to the language, which is how a provider can
    // answer look-ups afterwards.
    EXPECT_EQ(firstA->KorvLanguage(), &m_language);
    EXPECT_EQ(secondA->KorvLanguage(), &m_language);
    EXPECT_EQ(derived->KorvLanguage(), nullptr);
}

// The start-up window reads the kept language file before the program does: the program's
// language takes those texts, its user file and flag instead of reading the file again, and
// sets every window's texts as a load does. A language read from another file is no stand-in.
TEST_F(KorvLanguage, TakesTheTextsReadBeforeFromTheSameFileOnly)
{
    const struct
    {
        const char *name;
        bool sameFile;
        QStringList items;
        // Expected blue value of the flag: 2 is the one read before, 1 the one put on the disk
        // afterwards.
        char flag;
    } cases[] = {
        {"the same file", true, {u"NameCaption=Megnevezés"_s, u"KeepCaption=Marad"_s}, 2},
        {"another file", false, {u"NameCaption=Other"_s}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written again in each round, because the round before left the changed versions in the
        // folder.
        write(u"KVI_test.usr"_s, "\xEF\xBB\xBFNameCaption=Megnevez\xC3\xA9s\n");
        write(u"KVI_test.flg"_s, tinyBitmap(2));
        const QString file = write(u"KVI_test.lng"_s, "NameCaption=N\xE9v\nKeepCaption=Marad\n");
        TKorvLanguage readBefore;
        readBefore.setFilename(c.sameFile ? file : write(u"KVI_other.lng"_s, "A=1\n"));
        readBefore.loadlanguage();
        // What lies on the disk now is not read again.
        write(u"KVI_test.lng"_s, "NameCaption=Other\n");
        write(u"KVI_test.usr"_s, "");
        write(u"KVI_test.flg"_s, tinyBitmap(1));

        TKorvLanguage language;
        QObject window;
        auto *provider = new TKorvProvider(&window);
        QStringList events;
        provider->setOnNeedSet([&events](QObject *) { events.append(u"window"_s); });
        language.Addform(&window);
        language.setOnNeedSet([&events](QObject *) { events.append(u"language"_s); });
        language.setFilename(file);
        // With the same file the texts of readBefore are taken, including its user file's
        // "Megnevezés". Otherwise the disk is read as it is now: one line with "Other", an empty
        // user file and flag 1.
        language.loadlanguage(readBefore);

        EXPECT_EQ(language.Items(), c.items);
        EXPECT_EQ(language.Flag(), tinyBitmap(c.flag));
        EXPECT_EQ(events, (QStringList{u"language"_s, u"window"_s}));
        EXPECT_EQ(provider->KorvLanguage(), &language);
        // The texts are the language's own: what it appends does not reach the other.
        language.setvalue(u"AddedCaption"_s, u"Added"_s);
        EXPECT_EQ(readBefore.getvalue(u"AddedCaption"_s), QString());
    }
}

TEST_F(KorvLanguage, AWindowThatFailsDoesNotStopTheOthers)
{
    QObject failing;
    QObject other;
    auto *thrower = new TKorvProvider(&failing);
    thrower->setOnNeedSet([](QObject *) { throw std::runtime_error("caption missing"); });
    // A second provider in the failing window. It is created after the one that throws and is not
    // reached: the error ends the work on its window only.
    auto *skipped = new TKorvProvider(&failing);
    skipped->setOnNeedSet([this](QObject *) { m_events.append(u"skipped"_s); });
    auto *served = new TKorvProvider(&other);
    served->setOnNeedSet([this](QObject *) { m_events.append(u"other"_s); });
    m_language.Addform(&failing);
    m_language.Addform(&other);

    m_language.setFilename(write(u"KVI_test.lng"_s, "A=1\n"));
    // Errors from set handlers stay inside the load, and the lines that were read are kept.
    EXPECT_NO_THROW(m_language.loadlanguage());
    EXPECT_EQ(m_events, QStringList{u"other"_s});
    EXPECT_EQ(m_language.Items(), QStringList{u"A=1"_s});
}

TEST_F(KorvLanguage, DefaultsAreInstalledThroughTheProviders)
{
    QObject window;
    auto *mainProvider = new TKorvProvider(&window);
    mainProvider->setOnNeedDefaults([this, mainProvider](QObject *sender) {
        m_events.append(sender == &m_language ? u"defaults"_s : u"defaults (wrong sender)"_s);
        // This works only if the provider is already bound to the language when its defaults
        // handler runs, since an unbound provider ignores SetValue.
        mainProvider->SetValue(u"WarningCaption"_s, u"Warning"_s);
    });
    mainProvider->setOnNeedSet([this](QObject *) { m_events.append(u"provider set"_s); });
    m_language.setOnNeedDefaults([this](QObject *) { m_events.append(u"language defaults"_s); });
    m_language.setOnNeedSet([this](QObject *) { m_events.append(u"language set"_s); });
    m_language.Addform(&window);

    m_language.setItems({u"Old=1"_s});
    m_language.setFlag(tinyBitmap(1));
    m_language.setFilename(u"KVI_kept.lng"_s);
    m_language.loaddeflanguage();

    // All defaults are collected before any set handler runs, so a window never sets its texts
    // from a half-filled list.
    EXPECT_EQ(m_events, (QStringList{u"language defaults"_s, u"defaults"_s, u"language set"_s,
                                     u"provider set"_s}));
    // The old lines are dropped before the handlers fill in theirs, while flag and file name
    // outlast the fallback.
    EXPECT_EQ(m_language.Items(), QStringList{u"WarningCaption=Warning"_s});
    EXPECT_EQ(m_language.Flag(), tinyBitmap(1));
    EXPECT_EQ(m_language.Filename(), u"KVI_kept.lng"_s);
}

TEST_F(KorvLanguage, DefaultHandlerErrorsReachTheCaller)
{
    QObject window;
    auto *provider = new TKorvProvider(&window);
    provider->setOnNeedDefaults([](QObject *) { throw std::runtime_error("no defaults"); });
    m_language.Addform(&window);
    // Unlike an error while setting texts, a failure to supply defaults is passed on to the
    // caller.
    EXPECT_THROW(m_language.loaddeflanguage(), std::runtime_error);
}

TEST_F(KorvLanguage, SecondLanguageWithoutFileHasNoTexts)
{
    // The second language has no windows and no handlers, so falling back leaves it empty.
    m_language.setFilename(m_dir.filePath(u"KVI_germany.lng"_s));
    m_language.loadlanguage();
    m_language.loaddeflanguage();
    EXPECT_TRUE(m_language.Items().isEmpty());
    EXPECT_EQ(m_language.getvalue(u"SzamlaCaption"_s), QString());
}

namespace {

// Global because Qt takes a plain function as message handler, which cannot carry a reference to
// the test.
QStringList g_translationWarnings;

void keepTranslationWarnings(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Other categories are dropped, so unrelated Qt messages cannot disturb the count.
    if (QByteArrayView(context.category) == "ledgora.translation")
        g_translationWarnings.append(message);
}

} // namespace

// A key that the language file lacks, removes through the user file, or has only as the beginning
// of a longer key, is answered by the built-in text appended behind the file, and reported once.
TEST_F(KorvLanguage, AKeyTheFileLacksTakesTheBuiltInTextAndIsLoggedOnce)
{
    write(u"KVI_test.usr"_s, "WarningCaption=\r\n");
    // "EditSzlev" stands here only as the beginning of EditSzlev1. The literal is broken before
    // "dos" because the hex escape would take the "d" as another digit.
    m_language.setFilename(write(u"KVI_test.lng"_s,
                                 "\xEF\xBB\xBFVersion=1\r\nLanguage=Magyar\r\n"
                                 "EditSzlev1=M\xC3\xB3""dos\xC3\xADtja?\r\n"
                                 "BruttoCaption=Brutt\xC3\xB3\r\n"
                                 "a line without a key\r\n"
                                 "WarningCaption=Figyelem\r\n"));
    // Runs at the end of each load, so the built-in texts come after the file's lines and answer
    // only where the file has no line with the exact key.
    m_language.setOnNeedSet([this](QObject *) {
        m_language.setvalue(u"EditSzlev"_s, u"Modify delivery note"_s);
        m_language.setvalue(u"EditSzlev1"_s, u"Modify this delivery note?"_s);
        m_language.setvalue(u"WarningCaption"_s, u"Warning"_s);
    });
    g_translationWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepTranslationWarnings);
    m_language.loadlanguage();
    const Row rows[] = {
        {u"EditSzlev"_s, u"Modify delivery note"_s},
        {u"EditSzlev1"_s, u"Módosítja?"_s},
        {u"WarningCaption"_s, u"Warning"_s},
        {u"Brutto"_s, u"Bruttó"_s}, // answered by the file's longer key, as it always was
        {u"UnknownCaption"_s, QString()},
    };
    // Fifteen look-ups in all, of which only the first for each lacking key may log.
    for (int round = 0; round < 3; ++round) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.key.toStdString());
            EXPECT_EQ(m_language.getvalue(row.key), row.expected);
        }
    }
    const QStringList afterFile = g_translationWarnings;
    m_language.loadlanguage(); // the same file again: reported already
    EXPECT_EQ(m_language.getvalue(u"EditSzlev"_s), u"Modify delivery note"_s);
    m_language.loaddeflanguage();
    m_language.getvalue(u"UnknownCaption"_s); // no file, nothing missing from it
    // Restored before the first ASSERT, which would leave the test at once and keep the collecting
    // handler installed for later ones.
    qInstallMessageHandler(previous);

    // The three are in the order of the first round. "Brutto" is not among them, since a line of
    // the file answered it.
    ASSERT_EQ(afterFile.size(), 3) << afterFile.join(u'\n').toStdString();
    EXPECT_TRUE(afterFile[0].contains(u"\"EditSzlev\""_s));
    EXPECT_TRUE(afterFile[1].contains(u"\"WarningCaption\""_s));
    EXPECT_TRUE(afterFile[2].contains(u"\"UnknownCaption\""_s));
    EXPECT_EQ(g_translationWarnings.size(), 3);
}
