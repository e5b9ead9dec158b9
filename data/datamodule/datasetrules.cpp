/*
 * Gives the data module's rules their shared tools for set-up at opening, typed numbers, guarded
 * edits and silent row walks. OnOpenLink and QuietListWalk act through their lifetime: the
 * constructor registers or silences, the destructor undoes it, so the dataset must outlive them.
 */
#include "datasetrules.h"

#include "foundation/db/connection.h"
#include "foundation/text/numberinput.h"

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

// The format is ignored; reading is the same for every language.
std::optional<double> typedNumber(const QString &text, const NumberFormat &)
{
    return readTypedNumber(text).number();
}

double requiredTypedNumber(const QString &typed,
                           const std::function<QString(const QString &)> &text)
{
    const TypedNumber read = readTypedNumber(typed);
    if (!read.isNumber())
        throw TypedNumberRefused(typedNumberRefusal(read, typed, text));
    return read.value;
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

// Steps to the first row at most, so a large result isn't walked.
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
    // The row is restored while controls are still off and Tag is still 1, so this jump stays as
    // quiet as the walk.
    if (m_position.isValid() && m_list.bookmarkValid(m_position))
        m_list.gotoBookmark(m_position);
    m_list.enableControls();
    m_list.Tag = m_tag;
}
