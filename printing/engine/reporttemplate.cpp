/*
 * Reads report templates from JSON files into bands and their objects, and finds these again by
 * name. loadTemplate is the way in; it hands the path to templateOf, which first loads the file's
 * base template, if it names one, and then applies the file's own changes to that result in a
 * fixed order. Small converters turn each JSON part into a value and supply the defaults for
 * absent keys. Unreadable files, unknown kinds and changes to unknown bands end in ReportError.
 * Templates from program resources are kept in a cache shared by all threads.
 */
#include "reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

// The message is held as UTF-8, so what() has to be decoded as UTF-8 when shown.
ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

// The pointer leads into the band's own list, so it holds only until objects are added or removed.
// With duplicate names the first one wins.
ReportObject *Band::findObject(const QString &objectName)
{
    for (ReportObject &object : objects)
        if (object.name.compare(objectName, Qt::CaseInsensitive) == 0)
            return &object;
    return nullptr;
}

Band *ReportTemplate::findBand(const QString &bandName)
{
    for (Band &band : bands)
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    return nullptr;
}

const Band *ReportTemplate::findBand(const QString &bandName) const
{
    return const_cast<ReportTemplate *>(this)->findBand(bandName);
}

// Searches the bands in order; a name used in two bands is found in the earlier one.
ReportObject *ReportTemplate::findObject(const QString &objectName)
{
    for (Band &band : bands)
        if (ReportObject *object = band.findObject(objectName))
            return object;
    return nullptr;
}

namespace {

// A kind that matches no entry is an error, since there is no default to fall back on; objects
// differ, as objectOf reads a missing kind as text.
BandKind bandKindOf(const QString &text, const QString &templateName)
{
    static const QList<std::pair<QString, BandKind>> kinds = {
        {u"ReportTitle"_s, BandKind::ReportTitle}, {u"PageHeader"_s, BandKind::PageHeader},
        {u"PageFooter"_s, BandKind::PageFooter},   {u"MasterHeader"_s, BandKind::MasterHeader},
        {u"MasterData"_s, BandKind::MasterData},   {u"MasterFooter"_s, BandKind::MasterFooter},
        {u"GroupHeader"_s, BandKind::GroupHeader}, {u"GroupFooter"_s, BandKind::GroupFooter},
        {u"Summary"_s, BandKind::Summary},         {u"Child"_s, BandKind::Child},
    };
    for (const auto &[name, kind] : kinds)
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return kind;
    throw ReportError(u"Report template %1: unknown band kind \"%2\"."_s.arg(templateName, text));
}

ObjectKind objectKindOf(const QString &text, const QString &templateName)
{
    static const QList<std::pair<QString, ObjectKind>> kinds = {
        {u"text"_s, ObjectKind::Text},       {u"line"_s, ObjectKind::Line},
        {u"shape"_s, ObjectKind::Shape},     {u"picture"_s, ObjectKind::Picture},
        {u"barcode"_s, ObjectKind::Barcode},
    };
    for (const auto &[name, kind] : kinds)
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return kind;
    throw ReportError(u"Report template %1: unknown object kind \"%2\"."_s.arg(templateName, text));
}

// Combines words such as "right|middle" into Qt flags; "center" is horizontal and "middle"
// vertical. Unknown words are skipped, and an axis left unset becomes left or top, so "center"
// alone gives centred at the top.
int alignmentOf(const QString &text)
{
    int result = 0;
    const QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString p = part.trimmed().toLower();
        if (p == u"left")
            result |= Qt::AlignLeft;
        else if (p == u"right")
            result |= Qt::AlignRight;
        else if (p == u"center")
            result |= Qt::AlignHCenter;
        else if (p == u"top")
            result |= Qt::AlignTop;
        else if (p == u"bottom")
            result |= Qt::AlignBottom;
        else if (p == u"middle")
            result |= Qt::AlignVCenter;
    }
    if (!(result & Qt::AlignHorizontal_Mask))
        result |= Qt::AlignLeft;
    if (!(result & Qt::AlignVertical_Mask))
        result |= Qt::AlignTop;
    return result;
}

// The order is x, y, width, height; a missing or non-numeric entry reads as 0.
QRectF rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

// Absent keys keep the defaults, and so do values of the wrong type: "bold": 1 is not a JSON
// boolean and reads as false. The frame default depends on the kind, off for text and on for the
// others, so the kind has to be read first.
ReportObject objectOf(const QJsonObject &json, const QString &templateName)
{
    ReportObject object;
    object.name = json.value(u"name"_s).toString();
    object.kind = objectKindOf(json.value(u"kind"_s).toString(u"text"_s), templateName);
    object.rect = rectOf(json.value(u"rect"_s));
    object.text = json.value(u"text"_s).toString();
    const QJsonObject font = json.value(u"font"_s).toObject();
    object.fontFamily = font.value(u"family"_s).toString(object.fontFamily);
    object.fontSize = font.value(u"size"_s).toDouble(object.fontSize);
    object.bold = font.value(u"bold"_s).toBool(false);
    object.italic = font.value(u"italic"_s).toBool(false);
    if (json.contains(u"color"_s))
        object.textColor = QColor(json.value(u"color"_s).toString());
    if (json.contains(u"fill"_s))
        object.fillColor = QColor(json.value(u"fill"_s).toString());
    object.frame = json.value(u"frame"_s).toBool(object.kind != ObjectKind::Text);
    object.frameWidth = json.value(u"frameWidth"_s).toDouble(1);
    object.cornerRadius = json.value(u"radius"_s).toDouble(0);
    object.alignment = alignmentOf(json.value(u"align"_s).toString());
    object.wordWrap = json.value(u"wordWrap"_s).toBool(true);
    object.html = json.value(u"html"_s).toBool(false);
    object.expressions = json.value(u"expressions"_s).toBool(true);
    object.canGrow = json.value(u"canGrow"_s).toBool(false);
    object.shrinkToFit = json.value(u"shrinkToFit"_s).toBool(false);
    object.visible = json.value(u"visible"_s).toBool(true);
    object.displayFormat = json.value(u"format"_s).toString();
    return object;
}

Band bandOf(const QJsonObject &json, const QString &templateName)
{
    Band band;
    band.name = json.value(u"name"_s).toString();
    band.kind = bandKindOf(json.value(u"kind"_s).toString(), templateName);
    band.height = json.value(u"height"_s).toDouble();
    band.dataSource = json.value(u"dataSource"_s).toString();
    band.child = json.value(u"child"_s).toString();
    band.groupCondition = json.value(u"condition"_s).toString();
    band.startNewPage = json.value(u"startNewPage"_s).toBool(false);
    band.printOnFirstPage = json.value(u"printOnFirstPage"_s).toBool(true);
    band.visible = json.value(u"visible"_s).toBool(true);
    for (const QJsonValue &object : json.value(u"objects"_s).toArray())
        band.objects.append(objectOf(object.toObject(), templateName));
    return band;
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            u"The report template %1 cannot be opened: %2"_s.arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose top level is an array is refused too, as the callers need an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ReportError(
            u"The report template %1 is not valid: %2 at offset %3"_s.arg(path, error.errorString())
                .arg(error.offset));
    return document.object();
}

ReportTemplate templateOf(const QString &path, int depth)
{
    // Depths 0 to 4 are allowed, so a chain may hold five files. A template naming itself as base
    // is read five times and then stops here instead of recursing without end.
    if (depth > 4)
        throw ReportError(u"The report template %1 is based on itself."_s.arg(path));
    const QJsonObject json = readJson(path);
    ReportTemplate result;
    const QString baseName = json.value(u"base"_s).toString();
    // The base is looked up in the folder of this file. The result starts as the complete base,
    // and everything below changes it.
    if (!baseName.isEmpty())
        result = templateOf(QFileInfo(path).dir().filePath(baseName + u".json"_s), depth + 1);
    result.name = json.value(u"name"_s).toString(QFileInfo(path).completeBaseName());
    const QJsonObject page = json.value(u"page"_s).toObject();
    // Without a page entry the base's page stays. With one, width, height, frame and columns are
    // all set anew, so an entry holding only margins also resets the size to 210 x 297; margins
    // themselves change only when four numbers are given.
    if (!page.isEmpty()) {
        result.pageSize =
            QSizeF(page.value(u"width"_s).toDouble(210), page.value(u"height"_s).toDouble(297));
        const QJsonArray m = page.value(u"margins"_s).toArray();
        if (m.size() == 4)
            result.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(),
                                       m.at(3).toDouble());
        result.pageFrame = page.value(u"frame"_s).toBool(false);
        result.columns = qMax(1, page.value(u"columns"_s).toInt(1));
    }
    for (const QJsonValue &name : json.value(u"variables"_s).toArray())
        if (!result.variables.contains(name.toString(), Qt::CaseInsensitive))
            result.variables.append(name.toString());
    // Done before this file's bands are read, so it removes only objects that came from the base,
    // in whichever band they stand; a new object may reuse a removed name.
    for (const QJsonValue &name : json.value(u"removeObjects"_s).toArray())
        for (Band &band : result.bands)
            band.objects.removeIf([&](const ReportObject &o) {
                return o.name.compare(name.toString(), Qt::CaseInsensitive) == 0;
            });
    for (const QJsonValue &value : json.value(u"bands"_s).toArray()) {
        const QJsonObject bandJson = value.toObject();
        Band band = bandOf(bandJson, result.name);
        const QString after = bandJson.value(u"after"_s).toString();
        // A band of a known name replaces the old one whole, objects included, and keeps its
        // place; "after" counts only for new names. Two new bands both placed after X end up as X,
        // second, first, because each goes directly behind X. An unknown "after" puts the band at
        // the end.
        if (Band *existing = result.findBand(band.name))
            *existing = band;
        else if (Band *previous = after.isEmpty() ? nullptr : result.findBand(after))
            result.bands.insert(previous - result.bands.data() + 1, band);
        else
            result.bands.append(band);
    }
    // Comes after the bands, so objects can also be added to a band this same file brings in.
    const QJsonObject additions = json.value(u"addObjects"_s).toObject();
    for (auto it = additions.begin(); it != additions.end(); ++it) {
        Band *band = result.findBand(it.key());
        if (!band)
            throw ReportError(
                u"Report template %1: no band \"%2\" to add to."_s.arg(result.name, it.key()));
        for (const QJsonValue &object : it.value().toArray())
            band->objects.append(objectOf(object.toObject(), result.name));
    }
    // Changes single settings and leaves the band's objects alone, unlike an entry under "bands".
    // A key that is absent keeps the value reached so far.
    const QJsonObject settings = json.value(u"bandSettings"_s).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        Band *band = result.findBand(it.key());
        if (!band)
            throw ReportError(
                u"Report template %1: no band \"%2\" to change."_s.arg(result.name, it.key()));
        const QJsonObject s = it.value().toObject();
        if (s.contains(u"child"_s))
            band->child = s.value(u"child"_s).toString();
        if (s.contains(u"height"_s))
            band->height = s.value(u"height"_s).toDouble();
        if (s.contains(u"visible"_s))
            band->visible = s.value(u"visible"_s).toBool();
    }
    return result;
}

} // namespace

ReportTemplate loadTemplate(const QString &path)
{
    // A program resource cannot change while the program runs: it is read once (the templates
    // of the documents are read again for every print and preview otherwise). Files are read
    // each time.
    if (!path.startsWith(u':'))
        return templateOf(path, 0);
    // The mutex guards the cache but is not held while a file is read, so a slow read does not
    // block other threads. Two threads may then read the same resource at once; the later insert
    // just stores an equal template. A read that throws stores nothing and is tried again next
    // time.
    static QMutex mutex;
    static QHash<QString, ReportTemplate> resources;
    {
        const QMutexLocker lock(&mutex);
        if (const auto it = resources.constFind(path); it != resources.cend())
            return *it;
    }
    ReportTemplate read = templateOf(path, 0);
    const QMutexLocker lock(&mutex);
    resources.insert(path, read);
    // Callers get a copy, so filling or changing their template does not alter the cached one.
    return read;
}
