/*
 * Runs one service command from the permission check to the result code, and turns reply records
 * into dataset rows. Execute asks the allower, has TCommand build and send the request, maps the
 * outcome to a code and reports it to the message handler. Parameters must be added before
 * Execute, since it writes them into the request at once. For a reply's data, GetFieldType gives
 * each column a kind number, and InsertRecord stores the values by that number.
 */
#include "foundation/net/tcommoncommand.h"

#include "foundation/dataset/dataset.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Counted in bytes after the conversion to UTF-8, not in characters.
constexpr qsizetype MaxParamBytes = 255;
constexpr quint16 FallbackCodePage = 28591; // ISO 8859-1

// The Windows ANSI code page of the user's language, as the service server knows them.
quint16 defaultAnsiCodePage()
{
    // Goes by the system locale; a language not listed gets the ISO 8859-1 fallback.
    switch (QLocale::system().language()) {
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return 1250;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Belarusian:
    case QLocale::Macedonian:
    case QLocale::Serbian:
        return 1251;
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Spanish:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Danish:
    case QLocale::Swedish:
    case QLocale::NorwegianBokmal:
    case QLocale::Finnish:
        return 1252;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Hebrew:
        return 1255;
    case QLocale::Arabic:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    default:
        return FallbackCodePage;
    }
}

// At most MaxParamBytes of UTF-8, never ending inside a character.
QByteArray limitedUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= MaxParamBytes)
        return bytes;
    qsizetype end = MaxParamBytes;
    // bytes[end] is the first byte to be dropped; while it is a continuation byte (10xxxxxx) the
    // cut would split a character. With a two-byte character at indexes 254 and 255, end goes from
    // 255 to 254, and the whole character is left out.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

bool inNameList(const QString &name, const QString &list)
{
    if (name.isEmpty() || list.isEmpty())
        return false;
    // The added blanks make only whole names match: " ID " is not found in " USERID RECORDID ".
    return (u' ' + list + u' ').contains(u' ' + name + u' ', Qt::CaseInsensitive);
}

// The server writes time stamps as "yyyy-mm-dd hh:nn:ss", with fractions of a second cut off
// before this is called.
QDateTime replyDateTime(const QString &text)
{
    // Each format must match the whole text, so a stamp without seconds or without a time falls
    // through to a later one; a date alone means midnight.
    for (const QString &format :
         {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd"_s}) {
        const QDateTime value = QDateTime::fromString(text.trimmed(), format);
        if (value.isValid())
            return value;
    }
    return {};
}

// The case numbers are those GetFieldType returns, so the two must change together. Bad input is
// treated by kind: a number that cannot be read throws, a date that cannot be read is passed over.
void storeValue(Field &field, const TXMLField &source)
{
    const QString &text = source.FieldValue;
    switch (source.FieldType) {
    case 1: {
        // An empty number is stored as 0, not as null.
        if (text.isEmpty()) {
            field.setValue(0);
            return;
        }
        bool ok = false;
        // Integers are tried first because a double is exact only up to 2^53: 9007199254740993
        // would turn into 9007199254740992. A text such as 12.5 fails here and is read as a real
        // number below.
        const qint64 integer = text.toLongLong(&ok);
        if (ok) {
            field.setValue(integer);
            return;
        }
        QLocale numbers = QLocale::c();
        // With this option "1,234" counts as no number instead of being read as 1234.
        numbers.setNumberOptions(QLocale::RejectGroupSeparator);
        const double real = numbers.toDouble(text, &ok);
        if (!ok) {
            throw CommandReplyError(
                u"The reply field %1 holds no number: %2"_s.arg(source.FieldName, text.left(40)));
        }
        field.setValue(real);
        return;
    }
    case 2:
        // Only the exact text "t" is true; "T", "true" and an empty text give false.
        field.setAsBoolean(text == u"t");
        return;
    case 3: {
        // An empty text leaves the field as the insert made it, while "infinity" clears it
        // explicitly.
        if (text.isEmpty())
            return;
        if (text.compare(u"infinity", Qt::CaseInsensitive) == 0) {
            field.clear();
            return;
        }
        // "12:30:45.123" loses its ".123"; without a point indexOf gives -1, and left(-1) returns
        // the whole text.
        const QDateTime value = replyDateTime(text.left(text.indexOf(u'.')));
        if (value.isValid())
            field.setAsDateTime(value);
        return;
    }
    default:
        field.setAsString(text);
        return;
    }
}

} // namespace

// The other constructors all delegate down to this one, so the code page and the user agent are
// set whichever is used.
TCommonCommand::TCommonCommand()
    : CodePage(defaultAnsiCodePage())
{
    Command.SetUserAgentString(u"KV common command handler"_s);
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler)
    : TCommonCommand()
{
    SetProxyAuthHandler(std::move(ProxyAuthHandler));
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandler)
    : TCommonCommand(std::move(ProxyAuthHandler))
{
    // The parameter hides the member of the same name, hence the this-> on the left.
    this->MessageHandler = std::move(MessageHandler);
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TCommandAllower CommandAllower,
                               TDisabledCommandHandler DisabledCommandHandler)
    : TCommonCommand(std::move(ProxyAuthHandler))
{
    FCommandAllower = std::move(CommandAllower);
    FDisabledCommandHandler = std::move(DisabledCommandHandler);
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandler,
                               TCommandAllower CommandAllower,
                               TDisabledCommandHandler DisabledCommandHandler)
    : TCommonCommand(std::move(ProxyAuthHandler), std::move(CommandAllower),
                     std::move(DisabledCommandHandler))
{
    this->MessageHandler = std::move(MessageHandler);
}

TCommonCommand::~TCommonCommand() = default;

void TCommonCommand::SetHandler(TRecordHandler RecordHandler, TFieldHandler FieldHandler)
{
    XMLParser.SetHandlers(std::move(RecordHandler), std::move(FieldHandler));
}

void TCommonCommand::IncRecordPercenter()
{
    ++RecCounter;
    if (RecCounter == 10) {
        // Going back to 1 instead of 0 makes the next round one record shorter: the ticks come at
        // records 10, 19 and 28.
        RecCounter = 1;
        if (RecordProgressHandler)
            RecordProgressHandler();
    }
}

void TCommonCommand::ChangePercenterCaption(const QString &PCaption)
{
    if (ProgresssCaptionHandler)
        ProgresssCaptionHandler(PCaption);
}

void TCommonCommand::SetProxyAuthHandler(TProxyAuthHandler handler)
{
    Command.SetProxyAuthHandler(std::move(handler));
}

void TCommonCommand::SetDownloadBeginHandler(TWorkBeginHandler handler)
{
    Command.SetDownloadBeginHandler(std::move(handler));
}

void TCommonCommand::SetDownloadProgressHandler(TWorkHandler handler)
{
    Command.SetDownloadProgressHandler(std::move(handler));
}

void TCommonCommand::SetDownloadEndHandler(TWorkEndHandler handler)
{
    Command.SetDownloadEndHandler(std::move(handler));
}

int TCommonCommand::Execute(const QString &User, const QString &Password,
                            const QString &CommandWord, const QString &URL,
                            const QString &ProxyServer, int ProxyPort, bool UseProxy)
{
    // Without an allower every command word passes. A refusal returns before the request is built,
    // so the parameters and the last reply's fields stay as they were.
    if (FCommandAllower && !FCommandAllower(CommandWord)) {
        if (FDisabledCommandHandler)
            FDisabledCommandHandler(CommandWord);
        return CommandRefused;
    }
    Command.BuildCommand(u"1.0"_s, User, Password, CommandWord);
    Command.BuildKTP();
    // Has to run between the two calls: BuildKTP empties the container, and SendCommand closes it.
    if (FAddFileHandler)
        FAddFileHandler(Command);
    const bool replied = Command.SendCommand(URL, ProxyServer, ProxyPort, UseProxy);

    // ResponseCode is 0 after a failed exchange and would pass for Success, so the return value
    // decides first.
    int result = replied ? Command.ResponseCode : NoReply;
    // Checked last so that it overrides both a reply's code and NoReply; the caller can then tell
    // a proxy log-in problem from a silent server.
    if (Command.GetHTTPResponseCode() == 407)
        result = ProxyAuthenticationRequired;
    // After a failed exchange the message is empty. A CommandReplyError leaves this method
    // earlier, so the handler hears nothing of it.
    if (MessageHandler)
        MessageHandler(result, DecodeUTF8(Command.ResponseString));
    return result;
}

void TCommonCommand::AddParam(const QString &Name, const QString &Value)
{
    Command.AddParam(limitedUtf8(Name), limitedUtf8(Value));
}

QString TCommonCommand::DecodeUTF8(const QByteArray &Text)
{
    return QString::fromUtf8(Text);
}

quint8 TCommonCommand::GetFieldType(const QString &FieldName, quint8 &FieldAction,
                                    const QString &IntegerFields, const QString &BooleanFields,
                                    const QString &DateTimeFields)
{
    FieldAction = 2;
    // The order of the tests settles a name that is in several lists: date-time wins over boolean,
    // and boolean over integer.
    if (inNameList(FieldName, DateTimeFields))
        return 3;
    if (inNameList(FieldName, BooleanFields))
        return 2;
    if (inNameList(FieldName, IntegerFields))
        return 1;
    return 0;
}

void TCommonCommand::InsertRecord(DataSet &Dataset, const XmlRecord &DataRecord)
{
    ++Dataset.Tag;
    // Lowers Tag on every way out, exceptions included. As a count and not a flag, it also stays
    // right when a caller has raised it already.
    const auto lowerTag = qScopeGuard([&Dataset] { --Dataset.Tag; });
    Dataset.insert();
    try {
        for (const TXMLField &source : DataRecord) {
            // The two renamed columns must be mapped before the look-up, which goes by the
            // dataset's own names.
            QString column = source.FieldName;
            if (column.compare(u"type", Qt::CaseInsensitive) == 0)
                column = u"SType"_s;
            else if (column.compare(u"value", Qt::CaseInsensitive) == 0)
                column = u"PValue"_s;
            // A reply column the dataset does not have is skipped without an error.
            if (Field *field = Dataset.findField(column))
                storeValue(*field, source);
        }
        IncRecordPercenter();
        Dataset.post();
    } catch (...) {
        // A record that cannot be stored leaves no half-filled row behind.
        if (Dataset.state() == DataSetState::Insert)
            Dataset.cancel();
        throw;
    }
}
