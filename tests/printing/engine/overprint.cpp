/*
 * Finds texts on a prepared page that are painted over one another. Each visible text is reduced
 * to the rectangle its words cover, which can be much smaller than its box, and these rectangles
 * are then compared in pairs. Boxes may therefore overlap freely as long as their words don't.
 */
#include "overprint.h"

#include "printing/engine/textmeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The plain text an object paints, without its markup.
QString paintedText(const ReportObject &object)
{
    if (!object.html)
        return plainReportText(object.text);
    QTextDocument document;
    document.setHtml(safeReportHtml(object.text));
    return document.toPlainText();
}

// Boxes that merely touch (a rule between two cells, rounding at the edge) are no overprint.
constexpr double Touching = 0.3; // mm

} // namespace

QRectF inkOf(const ReportObject &object)
{
    if (object.kind != ObjectKind::Text || !object.visible || object.text.trimmed().isEmpty())
        return {};
    const QRectF box = object.rect;
    // Width is measured on a copy without markup, so tags don't count as letters, while height is
    // measured on the object as it stands. Both are capped by the box, because what runs over its
    // edge is cut.
    ReportObject plain = object;
    plain.text = paintedText(object);
    plain.html = false;
    const double width = std::min(measureTextWidth(plain), box.width());
    const double height = std::min(measureTextHeight(object), box.height());
    if (width <= 0 || height <= 0)
        return {};
    const Qt::Alignment align = Qt::Alignment(object.alignment);
    // Left and top are the defaults when no other flag is set. A text 20 mm wide in a box from 10
    // to 60 starts at 10, at 40 when aligned right, and at 25 when centred.
    double left = box.left();
    if (align & Qt::AlignRight)
        left = box.right() - width;
    else if (align & Qt::AlignHCenter)
        left = box.center().x() - width / 2;
    double top = box.top();
    if (align & Qt::AlignBottom)
        top = box.bottom() - height;
    else if (align & Qt::AlignVCenter)
        top = box.center().y() - height / 2;
    return QRectF(left, top, width, height);
}

QStringList overprintedTexts(const PreparedPage &page)
{
    QList<std::pair<const ReportObject *, QRectF>> inks;
    // Each rectangle is drawn in by Touching on all four sides, so two texts have to overlap by
    // more than 0.6 mm in both directions to be reported.
    for (const ReportObject &object : page.objects)
        if (const QRectF ink = inkOf(object); !ink.isEmpty())
            inks.append({&object, ink.adjusted(Touching, Touching, -Touching, -Touching)});
    QStringList found;
    const auto named = [](const ReportObject &object) {
        return object.name + u" \""_s + paintedText(object).simplified() + u'"';
    };
    // Starting j after i reports each pair once, with the object that comes earlier in the page's
    // list named first.
    for (qsizetype i = 0; i < inks.size(); ++i)
        for (qsizetype j = i + 1; j < inks.size(); ++j)
            if (inks[i].second.intersects(inks[j].second))
                found << named(*inks[i].first) + u" over "_s + named(*inks[j].first);
    return found;
}
