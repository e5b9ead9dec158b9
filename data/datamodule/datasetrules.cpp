#include "datasetrules.h"

#include "foundation/db/connection.h"

#include <cmath>

using namespace Qt::StringLiterals;

OnOpenLink::OnOpenLink(DataSet &dataSet, std::function<void(DataSet &)> setup)
    : m_dataSet(dataSet)
    , m_setup(std::move(setup))
{
    m_dataSet.addLink(this);
    // A dataset waiting for its first use gets the set-up when it opens.
    if (!m_dataSet.opensWhenUsed() && m_dataSet.isActive())
        m_setup(m_dataSet);
}

OnOpenLink::~OnOpenLink()
{
    m_dataSet.removeLink(this);
}

void OnOpenLink::activeChanged(bool active)
{
    if (active)
        m_setup(m_dataSet);
}

namespace {

// Whether the whole part groups its digits by threes with the separator: "1.234.567" does,
// "15.5" does not.
bool groupsByThousands(QStringView whole, QChar separator)
{
    if (whole.startsWith(u'-') || whole.startsWith(u'+'))
        whole = whole.mid(1);
    const QList<QStringView> groups = whole.split(separator);
    if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

std::optional<double> typedNumber(const QString &text, const NumberFormat &format)
{
    QString plain;
    for (const QChar ch : text)
        if (!ch.isSpace())
            plain.append(ch);
    const QChar comma = u',';
    const QChar point = u'.';
    // The decimal comma is taken in every language. Where the language writes a decimal point
    // and groups by commas, a comma is the decimal one unless a point follows it: "15,5" is
    // never read as 155.
    QChar decimal = comma;
    std::optional<QChar> grouping;
    if (format.decimalSeparator == QString(point)) {
        const qsizetype lastComma = plain.lastIndexOf(comma);
        const qsizetype lastPoint = plain.lastIndexOf(point);
        if (lastComma < lastPoint) {
            decimal = point;
            grouping = comma;
        } else if (lastPoint >= 0) {
            grouping = point;
        }
    } else if (format.thousandSeparator == QString(point)) {
        grouping = point;
    } else if (plain.contains(point)) {
        // Neither the language's decimal nor its thousands separator.
        return std::nullopt;
    }
    if (grouping && plain.contains(*grouping)) {
        // A separator between the thousands stands between groups of three digits only
        // ("1.234,5"); "15.5" where the comma is the decimal one is refused, not read as 155.
        const qsizetype at = plain.indexOf(decimal);
        if (!groupsByThousands(at < 0 ? QStringView(plain) : QStringView(plain).left(at),
                               *grouping))
            return std::nullopt;
        plain.remove(*grouping);
    }
    if (plain.count(decimal) > 1)
        return std::nullopt;
    plain.replace(decimal, point);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool isEditing(const DataSet &dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

void editIfNeeded(DataSet &dataSet)
{
    if (!isEditing(dataSet))
        dataSet.edit();
}

void setIfPresent(DataSet &dataSet, const QString &name, const QVariant &value)
{
    if (Field *field = dataSet.findField(name))
        field->setValue(value);
}

bool anyRow(Connection &db, const QString &sql, const QVariantList &params)
{
    Cursor cursor = db.openCursor(sql, params);
    return cursor.next();
}

QuietListWalk::QuietListWalk(DataSet &list)
    : m_list(list)
    , m_position(list.bookmark())
    , m_tag(list.Tag)
{
    m_list.Tag = 1;
    m_list.disableControls();
}

QuietListWalk::~QuietListWalk()
{
    if (m_position.isValid() && m_list.bookmarkValid(m_position))
        m_list.gotoBookmark(m_position);
    m_list.enableControls();
    m_list.Tag = m_tag;
}
