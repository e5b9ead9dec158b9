#include "tkorvlanguage.h"

#include "foundation/text/codepage.h"
#include "tkorvprovider.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcTranslation, "ledgora.translation", QtWarningMsg)

// Keys compare their ASCII letters without case; every other character only matches itself.
char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

bool beginsWithKey(QStringView line, QStringView key)
{
    if (line.size() < key.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (asciiUpper(line[i].unicode()) != asciiUpper(key[i].unicode()))
            return false;
    }
    return true;
}

// The first two characters of a line or key, ASCII letters without case: the lines that can begin
// with a key of two or more characters are the lines of its pair.
quint64 leadingPair(QStringView text)
{
    return (quint64(asciiUpper(text[0].unicode())) << 16) | asciiUpper(text[1].unicode());
}

// Blanks and control characters, as a text line's ends are cleaned.
QStringView trimmedText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

// The line of the key that it begins with: nothing but blanks between the key and the "=".
bool isOwnLine(QStringView line, qsizetype keySize)
{
    for (qsizetype i = keySize; i < line.size(); ++i) {
        if (line[i] == u'=')
            return true;
        if (line[i].unicode() > 0x20)
            return false;
    }
    return false;
}

bool isExistingFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString decodeText(const QByteArray &bytes)
{
    struct Mark
    {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    const Mark marks[] = {
        {"\xEF\xBB\xBF", QStringConverter::Utf8},
        {"\xFF\xFE", QStringConverter::Utf16LE},
        {"\xFE\xFF", QStringConverter::Utf16BE},
    };
    for (const Mark &mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            // The mark is taken off here; whatever follows it is text, even a second mark.
            QStringDecoder decoder(mark.encoding, QStringConverter::Flag::ConvertInitialBom);
            return decoder(QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    return CodePage::fromWin1250(bytes);
}

// Lines end with CR LF, LF or CR; a break at the very end does not start another line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QStringView all(text);
    const qsizetype size = all.size();
    // The next LF at or after the line's start (searched again only once passed) and a CR before
    // it, both by the fast character search.
    qsizetype lineFeed = -1;
    qsizetype start = 0;
    while (start < size) {
        if (lineFeed < start) {
            lineFeed = all.indexOf(u'\n', start);
            if (lineFeed < 0)
                lineFeed = size;
        }
        const qsizetype carriageReturn = all.first(lineFeed).indexOf(u'\r', start);
        qsizetype end = lineFeed;
        qsizetype next = lineFeed + 1;
        if (carriageReturn >= 0) {
            end = carriageReturn;
            next = carriageReturn + 1 == lineFeed ? lineFeed + 1 : carriageReturn + 1;
        }
        lines.append(text.sliced(start, end - start));
        start = next;
    }
    return lines;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QStringList readTextLines(const QString &path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        throw std::runtime_error("Cannot read " + path.toStdString());
    return splitLines(decodeText(*bytes));
}

// The name of a "name=value" line; a line without "=" has none.
std::optional<QStringView> nameOf(QStringView line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return line.first(equals);
}

qsizetype indexOfName(const QStringList &lines, QStringView name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringView> lineName = nameOf(lines[i]);
        if (lineName && lineName->compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString valueOf(const QStringList &lines, QStringView name)
{
    const qsizetype index = indexOfName(lines, name);
    if (index < 0)
        return {};
    const QString &line = lines[index];
    return line.sliced(line.indexOf(u'=') + 1);
}

QString withExtension(const QString &fileName, QStringView extension)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    QString result = dot > slash ? fileName.first(dot) : fileName;
    result.append(extension);
    return result;
}

// The flag lies beside the language file: "KVI_english.lng" has "KVI_english.flg". Only the
// lower-case extension is recognised; any other name just gets "flg" appended.
QString flagFileName(const QString &languageFile)
{
    const qsizetype slash = languageFile.lastIndexOf(u'/');
    QString name = languageFile.sliced(slash + 1);
    const qsizetype extension = name.indexOf(u".lng");
    if (extension >= 0)
        name.truncate(extension + 1);
    return languageFile.first(slash + 1) + name + u"flg"_s;
}

quint32 readUInt32(const QByteArray &bytes, qsizetype offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

bool isWindowsBitmap(const QByteArray &bytes)
{
    constexpr qsizetype fileHeaderSize = 14;
    if (bytes.size() < fileHeaderSize + 12 || !bytes.startsWith("BM"))
        return false;
    const quint32 infoHeaderSize = readUInt32(bytes, fileHeaderSize);
    const bool knownHeader = infoHeaderSize == 12 || infoHeaderSize == 40 || infoHeaderSize == 52 ||
                             infoHeaderSize == 56 || infoHeaderSize == 108 || infoHeaderSize == 124;
    return knownHeader && readUInt32(bytes, 10) < quint32(bytes.size());
}

// The built-in flag "DEFFLAG": 35 by 22 pixels in 16 colours, a white field in a grey frame with
// a silver band, standing for a language that brings no flag of its own.
QByteArray defaultFlagBitmap()
{
    constexpr int width = 35;
    constexpr int height = 22;
    constexpr int bitsPerPixel = 4;
    constexpr int colourCount = 16;
    constexpr int rowSize = (width * bitsPerPixel + 31) / 32 * 4;
    constexpr int pixelOffset = 14 + 40 + colourCount * 4;
    constexpr int fileSize = pixelOffset + rowSize * height;
    // The Windows 16-colour palette, as blue, green, red.
    constexpr quint8 palette[colourCount][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
        {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
        {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
        {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
    };
    constexpr quint8 grey = 8;
    constexpr quint8 silver = 7;
    constexpr quint8 white = 15;

    QByteArray bitmap;
    bitmap.reserve(fileSize);
    const auto put16 = [&bitmap](quint32 value) {
        bitmap.append(char(value & 0xFF));
        bitmap.append(char((value >> 8) & 0xFF));
    };
    const auto put32 = [&put16](quint32 value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    bitmap.append("BM");
    put32(fileSize);
    put32(0);
    put32(pixelOffset);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(bitsPerPixel);
    put32(0); // uncompressed
    put32(rowSize * height);
    put32(2835); // 72 dots per inch
    put32(2835);
    put32(colourCount);
    put32(0);
    for (const auto &colour : palette) {
        bitmap.append(char(colour[0]));
        bitmap.append(char(colour[1]));
        bitmap.append(char(colour[2]));
        bitmap.append('\0');
    }
    for (int y = 0; y < height; ++y) {
        QByteArray row(rowSize, '\0');
        for (int x = 0; x < width; ++x) {
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const bool band = y >= height / 3 && y < height - height / 3;
            const quint8 colour = frame ? grey : band ? silver : white;
            row[x / 2] = char(quint8(row[x / 2]) | (x % 2 == 0 ? colour << 4 : colour));
        }
        bitmap.append(row);
    }
    return bitmap;
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

// Serves each provider that a window owns directly, in creation order; providers of derived
// classes are left out, and whatever a handler releases on the way is not touched again.
template <typename Serve>
void serveProviders(QObject *window, const Serve &serve)
{
    const QPointer<QObject> guard(window);
    QList<QPointer<TKorvProvider>> providers;
    for (QObject *child : window->children()) {
        if (typeid(*child) == typeid(TKorvProvider))
            providers.append(static_cast<TKorvProvider *>(child));
    }
    for (const QPointer<TKorvProvider> &provider : providers) {
        if (!guard)
            return;
        if (provider)
            serve(*provider);
    }
}

} // namespace

TKorvLanguage::TKorvLanguage(QObject *owner)
    : QObject(owner)
    , m_language(u"English"_s)
{}

TKorvLanguage::~TKorvLanguage() = default;

void TKorvLanguage::setFlag(const QByteArray &bitmap)
{
    if (!bitmap.isNull())
        m_flag = bitmap;
}

void TKorvLanguage::loadlanguage()
{
    if (!isExistingFile(m_filename))
        return;
    try {
        m_items = readTextLines(m_filename);
        textsReplaced();
        fileTextsLoaded();
        loadusrfile(withExtension(m_filename, u".usr"));
        fileTextsLoaded();
        loadFlagFile(flagFileName(m_filename));
        fileLoaded();
    } catch (...) {
        qCWarning(lcTranslation) << "Loading the language file" << m_filename
                                 << "stopped:" << currentExceptionText();
    }
}

void TKorvLanguage::loadlanguage(const TKorvLanguage &readBefore)
{
    if (readBefore.m_filename != m_filename || readBefore.m_fileLineCount == 0) {
        loadlanguage();
        return;
    }
    try {
        // Implicitly shared: the lines are not copied.
        m_items = readBefore.m_items;
        textsReplaced();
        m_fileLineCount = readBefore.m_fileLineCount;
        if (!readBefore.m_flag.isEmpty())
            m_flag = readBefore.m_flag;
        fileLoaded();
    } catch (...) {
        qCWarning(lcTranslation) << "Taking over the language file" << m_filename
                                 << "stopped:" << currentExceptionText();
    }
}

void TKorvLanguage::fileLoaded()
{
    if (m_onNeedSet)
        m_onNeedSet(this);
    for (const QPointer<QObject> &window : registeredWindows()) {
        if (!window)
            continue;
        try {
            serveProviders(window, [this](TKorvProvider &provider) {
                provider.setKorvLanguage(this);
                if (const TNotifyEvent handler = provider.OnNeedSet())
                    handler(this);
            });
        } catch (...) {
            // One window failing to set its texts must not keep the others in the old language.
            qCWarning(lcTranslation)
                << "A window could not set its texts:" << currentExceptionText();
        }
    }
}

void TKorvLanguage::fileTextsLoaded()
{
    m_fileLineCount = m_items.size();
}

void TKorvLanguage::setItems(const QStringList &items)
{
    m_items = items;
    textsReplaced();
    m_fileLineCount = 0;
}

void TKorvLanguage::loaddeflanguage()
{
    m_items.clear();
    textsReplaced();
    m_fileLineCount = 0;
    if (m_onNeedDefaults)
        m_onNeedDefaults(this);
    for (const QPointer<QObject> &window : registeredWindows()) {
        if (window) {
            serveProviders(window, [this](TKorvProvider &provider) {
                provider.setKorvLanguage(this);
                if (const TNotifyEvent handler = provider.OnNeedDefaults())
                    handler(this);
            });
        }
    }
    if (m_onNeedSet)
        m_onNeedSet(this);
    // The providers were bound by the first walk; this one only has them set their texts.
    for (const QPointer<QObject> &window : registeredWindows()) {
        if (window) {
            serveProviders(window, [this](TKorvProvider &provider) {
                if (const TNotifyEvent handler = provider.OnNeedSet())
                    handler(this);
            });
        }
    }
}

void TKorvLanguage::adddefflag(const QString &flagname)
{
    if (flagname.compare(u"DEFFLAG", Qt::CaseInsensitive) == 0)
        m_flag = defaultFlagBitmap();
}

QString TKorvLanguage::getvalue(const QString &id) const
{
    if (id.isEmpty())
        return {};
    // The line of the key itself answers; a key without a line of its own is answered by the
    // first line that begins with it ("Brutto" by "BruttoCaption"). So a language file that
    // lacks a key, but has a longer one that begins with it, does not answer for it: the
    // built-in text behind the file does.
    const qsizetype answer = answeringLine(id);
    if (m_fileLineCount > 0 && (answer < 0 || answer >= m_fileLineCount))
        reportMissingKey(id);
    if (answer < 0)
        return {};
    const QString &line = m_items[answer];
    const qsizetype equals = line.indexOf(u'=');
    return trimmedText(QStringView(line).sliced(equals + 1)).toString();
}

bool TKorvLanguage::hasOwnLine(const QString &id) const
{
    if (id.isEmpty())
        return false;
    const qsizetype line = answeringLine(id);
    return line >= 0 && isOwnLine(m_items[line], id.size());
}

bool TKorvLanguage::hasOwnLine(const QString &id, qsizetype &from) const
{
    // A language file lists the built-in keys in their order, other keys among them.
    constexpr qsizetype LinesAhead = 64;
    const qsizetype end = std::min(m_items.size(), std::max<qsizetype>(from, 0) + LinesAhead);
    for (qsizetype i = std::max<qsizetype>(from, 0); i < end && !id.isEmpty(); ++i) {
        if (beginsWithKey(m_items[i], id) && isOwnLine(m_items[i], id.size())) {
            from = i + 1;
            return true;
        }
    }
    return hasOwnLine(id);
}

qsizetype TKorvLanguage::answeringLine(const QString &id) const
{
    // Lines appended since the order was made are looked at one by one, up to a few.
    constexpr qsizetype UnorderedLines = 64;
    if (m_items.size() - m_orderedLines > UnorderedLines) {
        // Each line as its leading pair above its number, so that in order the lines of a pair
        // lie together by their numbers; the new lines are ordered and merged in.
        const qsizetype ordered = m_lineOrder.size();
        for (qsizetype i = m_orderedLines; i < m_items.size(); ++i) {
            if (m_items[i].size() >= 2)
                m_lineOrder.append((leadingPair(m_items[i]) << 32) | quint64(i));
        }
        std::sort(m_lineOrder.begin() + ordered, m_lineOrder.end());
        std::inplace_merge(m_lineOrder.begin(), m_lineOrder.begin() + ordered, m_lineOrder.end());
        m_orderedLines = m_items.size();
    }
    // The key's own line with the lowest number answers, else the lowest that begins with it.
    qsizetype ownLine = -1;
    qsizetype firstLine = -1;
    const auto consider = [&](qsizetype i) {
        if (!beginsWithKey(m_items[i], id))
            return;
        if (ownLine < 0 && isOwnLine(m_items[i], id.size()))
            ownLine = i;
        if (firstLine < 0)
            firstLine = i;
    };
    qsizetype unordered = m_orderedLines;
    if (id.size() < 2) {
        // Lines of one character are in no pair: a key that short looks at every line.
        unordered = 0;
    } else {
        const quint64 pair = leadingPair(id);
        for (auto at = std::lower_bound(m_lineOrder.cbegin(), m_lineOrder.cend(), pair << 32);
             at != m_lineOrder.cend() && (*at >> 32) == pair && ownLine < 0; ++at) {
            consider(qsizetype(*at & 0xFFFFFFFFu));
        }
    }
    for (qsizetype i = unordered; i < m_items.size() && ownLine < 0; ++i)
        consider(i);
    return ownLine >= 0 ? ownLine : firstLine;
}

void TKorvLanguage::textsReplaced()
{
    m_lineOrder.clear();
    m_orderedLines = 0;
}

void TKorvLanguage::reportMissingKey(const QString &id) const
{
    // Once for each file and key while the program runs, however often the file is loaded.
    const QString key = m_filename + u'\n' + id.toUpper();
    if (m_reportedKeys.contains(key))
        return;
    m_reportedKeys.insert(key);
    qCWarning(lcTranslation) << "The language file" << m_filename << "has no text for the key"
                             << id;
}

void TKorvLanguage::setvalue(const QString &id, const QString &value)
{
    m_items.append(id + u'=' + value);
}

void TKorvLanguage::appendLines(const QStringList &lines)
{
    m_items.append(lines);
}

void TKorvLanguage::Addform(QObject *f)
{
    m_formList.append(f);
}

void TKorvLanguage::AddFrame(QObject *f)
{
    m_formList.append(f);
}

void TKorvLanguage::Removeform(QObject *f)
{
    for (qsizetype i = 0; i < m_formList.size(); ++i) {
        if (m_formList[i].data() == f) {
            m_formList.removeAt(i);
            return;
        }
    }
}

void TKorvLanguage::RemoveFrame(QObject *f)
{
    Removeform(f);
}

void TKorvLanguage::loadusrfile(const QString &filename)
{
    if (!isExistingFile(filename))
        return;
    const QStringList userLines = readTextLines(filename);
    for (const QString &userLine : userLines) {
        const QStringView name = nameOf(userLine).value_or(QStringView());
        // A key written twice in the user file takes its first text both times.
        const QString value = valueOf(userLines, name);
        const qsizetype index = indexOfName(m_items, name);
        if (!value.isEmpty()) {
            const QString line = name.toString() + u'=' + value;
            if (index >= 0)
                m_items[index] = line;
            else
                m_items.append(line);
        } else if (index >= 0) {
            m_items.removeAt(index);
        }
    }
    textsReplaced();
}

void TKorvLanguage::loadFlagFile(const QString &fileName)
{
    const std::optional<QByteArray> bytes = readFile(fileName);
    if (bytes && isWindowsBitmap(*bytes))
        m_flag = *bytes;
}

QList<QPointer<QObject>> TKorvLanguage::registeredWindows() const
{
    // A copy: a handler may register or release windows while the walk goes on.
    return m_formList;
}

#include "moc_tkorvlanguage.cpp"
