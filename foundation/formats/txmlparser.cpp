/*
 * Converts between a dataset and an XML document of one field list followed by records. The
 * generating methods all pass through writeDocument, which has buildDocument choose the columns,
 * check their names and walk the records in memory before the stream is touched. ParseStream goes
 * the other way: FIELDLIST fills FRecord with the help of the field handler, and each Element then
 * refills its values and passes it to the record handler. The field list therefore has to come
 * before its records, and handlers have to be set before parsing. FRecord outlives a call, so a
 * document without a field list is read with the previous columns.
 */
#include "txmlparser.h"

#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/xmllib/xmllibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The pointer leads into utf8's own buffer and is valid only while that array lives and is
// unchanged; a temporary argument lasts until the end of the calling statement.
const xmlChar *toXml(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

// Characters a value may hold but XML 1.0 cannot carry, not even as a reference: control
// characters other than tab and line breaks, unpaired surrogates, U+FFFE and U+FFFF. They are
// left out so that the document stays readable.
QByteArray xmlText(const QString &text)
{
    // Works on UTF-16 units: a valid surrogate pair is copied whole, a lone half is dropped, and
    // "A", U+0001, "B" becomes "AB".
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += ch;
            clean += text.at(++i);
            continue;
        }
        const char16_t code = ch.unicode();
        const bool allowed = code >= 0x20 ? !ch.isSurrogate() && code != 0xFFFE && code != 0xFFFF
                                          : code == u'\t' || code == u'\n' || code == u'\r';
        if (allowed)
            clean += ch;
    }
    return clean.toUtf8();
}

// Serialises into memory without indentation or a declaration of its own.
class DocumentWriter
{
public:
    void startElement(const QByteArray &name)
    {
        check(libxml().xmlTextWriterStartElement(m_out.writer(), toXml(name)));
    }
    // Has to be called while the start tag is still open, that is, after startElement and before
    // any text or child element.
    void attribute(const QByteArray &name, const QString &value)
    {
        check(libxml().xmlTextWriterWriteAttribute(m_out.writer(), toXml(name),
                                                   toXml(xmlText(value))));
    }
    // An empty text writes nothing, so the element closes as <NAME/>.
    void text(const QString &text)
    {
        if (!text.isEmpty())
            check(libxml().xmlTextWriterWriteString(m_out.writer(), toXml(xmlText(text))));
    }
    void endElement() { check(libxml().xmlTextWriterEndElement(m_out.writer())); }

    QByteArray finish() { return m_out.finish(); }

private:
    static void check(int result) { XmlMemoryWriter::check(result); }

    XmlMemoryWriter m_out;
};

// Enables the dataset's controls again however the walk ends.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    // A copy would enable the controls a second time for a single disabling.
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet &m_dataSet;
};

// Both the list and each name are wrapped in commas so that only whole names match: "ID,NAME"
// becomes ",id,name,", in which a column AM is not found. Blanks are not trimmed, so "ID, NAME"
// does not select NAME, and list entries without a column are ignored. The pointers refer to the
// dataset's own fields.
QList<const Field *> keptColumns(const DataSet &source, const QString &fieldsList)
{
    const QString wanted = u',' + fieldsList.toLower() + u',';
    QList<const Field *> columns;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &field = source.field(i);
        if (fieldsList.isEmpty() || wanted.contains(u',' + field.name().toLower() + u','))
            columns.append(&field);
    }
    return columns;
}

// Null is written as an empty element for every type, so that it never reads back as 0.
QString valueText(const Field &field)
{
    if (field.isNull())
        return QString();
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
        return field.asString();
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QString::number(field.asInteger());
    case FieldType::Boolean:
        return field.asBoolean() ? u"true"_s : u"false"_s;
    case FieldType::Float:
    case FieldType::Bcd:
        return generalFloatText(field.asFloat(), NumberFormat{u"."_s, QString()});
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime value = field.asDateTime();
        // A date whose numeric value is 0 is treated like null and gives an empty element.
        if (DateTimeValue::fromDateTime(value) == 0)
            return QString();
        // Seconds are cut off, not rounded: 14:07:59 is written as 14:07. Date columns get the
        // hour and minute part as well.
        return value.toString(u"yyyy-MM-dd HH:mm"_s);
    }
    case FieldType::Time:
    case FieldType::Blob:
        break;
    }
    // Reached by the types that leave the switch with break, Time and Blob, which are written as
    // their display text.
    return field.displayText();
}

QByteArray buildDocument(DataSet &source, const QString &fieldsList)
{
    // All names are checked before the dataset is moved or anything is written. elementNames runs
    // parallel to columns, so index i means the same column in both.
    const QList<const Field *> columns = keptColumns(source, fieldsList);
    QList<QByteArray> elementNames;
    for (const Field *column : columns) {
        QByteArray name = column->name().toUtf8();
        // Zero means a valid name, and the second argument forbids surrounding blanks. A column
        // called "ORDER NO" or "1ST" ends the whole export here.
        if (libxml().xmlValidateName(toXml(name), 0) != 0)
            throw std::invalid_argument(
                u"The column name \"%1\" cannot be an XML element name."_s.arg(column->name())
                    .toStdString());
        elementNames.append(name);
    }

    DocumentWriter writer;
    writer.startElement("RootNode");
    writer.startElement("FIELDLIST");
    // The attributes are numbered F0, F1 and so on by position among the kept columns, not by
    // position in the dataset.
    for (qsizetype i = 0; i < columns.size(); ++i)
        writer.attribute("F" + QByteArray::number(i), columns[i]->name());
    writer.endElement();

    {
        ControlsDisabled quiet(source);
        // The field pointers stay the same while next() changes the record they read from. The
        // former position is not restored; with no records, the document holds just the field
        // list.
        for (source.first(); !source.eof(); source.next()) {
            writer.startElement("Element");
            for (qsizetype i = 0; i < columns.size(); ++i) {
                writer.startElement(elementNames[i]);
                writer.text(valueText(*columns[i]));
                writer.endElement();
            }
            writer.endElement();
        }
    }
    writer.endElement();
    return Declaration + writer.finish();
}

void writeDocument(QIODevice &stream, DataSet &source, const QString &fieldsList)
{
    // An exception while building leaves the stream untouched, as nothing has been written yet.
    const QByteArray document = buildDocument(source, fieldsList);
    // A short write counts as a failure just like -1; in that case part of the document may
    // already be in the stream.
    if (stream.write(document) != document.size())
        throw std::runtime_error(
            u"The XML document could not be written: %1"_s.arg(stream.errorString()).toStdString());
}

} // namespace

TXMLParser::TXMLParser()
{
    SetHandlers(nullptr, nullptr);
}

void TXMLParser::SetHandlers(TRecordHandler ExtRecordHandler, TFieldHandler ExtFieldHandler)
{
    // Both handlers are replaced at each call, so passing only one resets the other to its
    // default. Neither member is left empty, since calling an empty std::function would throw;
    // ParseStream can thus call them without a test.
    RecordHandler = ExtRecordHandler ? std::move(ExtRecordHandler) : [](const XmlRecord &) {};
    FieldHandler = ExtFieldHandler ? std::move(ExtFieldHandler)
                                   : [](const QString &, quint8 &FieldAction) -> quint8 {
        FieldAction = 2;
        return 0;
    };
}

bool TXMLParser::ParseFile(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            u"%1 could not be opened: %2"_s.arg(FileName, file.errorString()).toStdString());
    return ParseStream(file);
}

bool TXMLParser::ParseStream(QIODevice &Source)
{
    const QByteArray data = Source.readAll();
    // Returns before the parser sees the data and leaves FRecord as it was.
    if (data.isEmpty())
        return true;
    const XmlDocument document(data);
    // Only direct children of the root are visited, in document order; those with other names are
    // passed over.
    for (XmlElement child = document.root().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.name();
        if (name.compare(u"FIELDLIST", Qt::CaseInsensitive) == 0) {
            // A further field list replaces the columns for the records after it.
            FRecord.clear();
            // Column names come from the attribute values; the attribute names F0, F1 are not
            // looked at.
            for (const QString &column : child.attributeValues()) {
                TXMLField field;
                field.FieldName = column;
                // The copy keeps the running function alive if it calls SetHandlers; a replacement
                // takes effect from the next column.
                const TFieldHandler handler = FieldHandler;
                field.FieldType = handler(field.FieldName, field.FieldAction);
                FRecord.push_back(std::move(field));
            }
        } else if (name.compare(u"Element", Qt::CaseInsensitive) == 0) {
            // Without this, a column missing from the current record would still show the previous
            // record's value.
            for (TXMLField &field : FRecord)
                field.FieldValue.clear();
            for (XmlElement value = child.firstChildElement(); !value.isNull();
                 value = value.nextSiblingElement()) {
                const QString column = value.name();
                // The first column of that name takes the value, so a second column with the same
                // name stays empty. Elements that match no column are ignored.
                const auto target =
                    std::find_if(FRecord.begin(), FRecord.end(),
                                 [&](const TXMLField &field) { return field.FieldName == column; });
                if (target == FRecord.end())
                    continue;
                // When a record repeats an element, the last plain text wins; one without plain
                // text leaves the value as it stands.
                if (std::optional<QString> text = value.plainText())
                    target->FieldValue = std::move(*text);
            }
            // A copy, so that a handler may replace the handlers while it runs.
            const TRecordHandler handler = RecordHandler;
            // The handler gets a reference to FRecord itself, which the next Element overwrites,
            // so it must copy whatever it wants to keep.
            handler(FRecord);
        }
    }
    return true;
}

void TXMLParser::Generate(QIODevice &XMLStream, DataSet &Source, bool FirstRecord, quint16 CodePage)
{
    // The empty list makes keptColumns accept every column.
    GenerateFields(XMLStream, Source, FirstRecord, CodePage, QString());
}

// Integers keep their sign here as well: a negative id (a row the server has not seen yet)
// written without it would name another row.
void TXMLParser::GenerateFields(QIODevice &XMLStream, DataSet &Source, bool FirstRecord,
                                quint16 CodePage, const QString &FieldsList)
{
    Q_UNUSED(FirstRecord)
    Q_UNUSED(CodePage)
    writeDocument(XMLStream, Source, FieldsList);
}

void TXMLParser::GenerateFieldsNoABS(QIODevice &XMLStream, DataSet &Source, bool FirstRecord,
                                     quint16 CodePage, const QString &FieldsList)
{
    // Takes the same path as GenerateFields, so equal arguments give the same document; a change
    // in writeDocument affects both.
    Q_UNUSED(FirstRecord)
    Q_UNUSED(CodePage)
    writeDocument(XMLStream, Source, FieldsList);
}
