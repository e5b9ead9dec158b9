#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A template that cannot be read or a report that cannot be built.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
};

enum class ObjectKind { Text, Line, Shape, Picture, Barcode };

// One object of a band: a text (memo), a line, a rectangle, a picture or an EAN-13 barcode.
// Geometry is in millimetres from the band's top left corner (on a laid-out page: from the
// page's top left corner). Handlers change the text, font, colours and visibility by name.
struct ReportObject
{
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    // Text objects: the text, with [expressions] unless expressions is false. Pictures: the file
    // path (may be an expression such as [LOGOPATH]). Barcodes: the 12 or 13 digits.
    QString text;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 8;
    bool bold = false;
    bool italic = false;
    QColor textColor = Qt::black;
    QColor fillColor = Qt::transparent;
    bool frame = false;
    double frameWidth = 1; // points
    QColor frameColor = Qt::black;
    double cornerRadius = 0;         // mm, shapes only
    int alignment = 0x0001 | 0x0020; // Qt::AlignLeft | Qt::AlignTop
    bool wordWrap = true;
    bool html = false;       // simple tags (<b>, <i>, <u>, <s>, <br>, <font color=...>)
    bool expressions = true; // false: square brackets print as they stand
    bool canGrow = false;    // the object and its band grow to the text's height
    // Text objects: a text that does not fit its box (a word wider than the box, or more lines
    // than its height holds) prints in smaller type, down to 5 pt: the column headings.
    bool shrinkToFit = false;
    bool visible = true;
    // Degrees counter-clockwise, in steps of 90: the object is drawn turned inside its box
    // (a quarter turn swaps its width and height).
    int rotation = 0;
    QString displayFormat; // number pattern for a value that a whole-text expression gives
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    GroupHeader,
    GroupFooter,
    Summary,
    Child
};

// A horizontal strip of a page that the engine prints once (title, summary), per page (page
// header and footer), per row of a data source (master data) or per group of rows.
struct Band
{
    QString name;
    BandKind kind = BandKind::Child;
    double height = 0;            // mm
    QString dataSource;           // master data: the rows it is printed for
    QString child;                // the band printed right after this one
    QString groupCondition;       // group header: the column whose change starts a group
    bool startNewPage = false;    // group header: every group after the first starts a page
    bool printOnFirstPage = true; // page header
    bool visible = true;
    QList<ReportObject> objects;

    ReportObject *findObject(const QString &objectName);
};

// A page layout of bands with its variables; a program resource read by loadTemplate.
struct ReportTemplate
{
    QString name;
    QSizeF pageSize{210, 297}; // mm
    QMarginsF margins{10, 10, 10, 10};
    bool pageFrame = false;
    double pageFrameWidth = 1;
    QColor pageFrameColor = Qt::black;
    int columns = 1; // master data printed in this many columns (labels)
    QStringList variables;
    QList<Band> bands;

    Band *findBand(const QString &bandName);
    const Band *findBand(const QString &bandName) const;
    // Case-insensitive, over every band.
    ReportObject *findObject(const QString &objectName);
};

// Reads a template from a JSON file or resource (":/reports/FRszamla.json"). A template may
// name a "base" template and then add objects to bands, remove objects and override band
// settings. Throws ReportError naming the template when it cannot be read. A resource is read
// once and kept for the program's run.
ReportTemplate loadTemplate(const QString &path);
