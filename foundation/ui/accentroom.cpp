/*
 * Measures how far accented capitals rise above a font's ascent and keeps that much top margin on
 * a label. The keeper object is the label's child, so it lives as long as the label and follows
 * its font changes.
 */
#include "foundation/ui/accentroom.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps the room while the label's font changes (a page's font set after it was made).
class AccentRoomKeeper final : public QObject
{
public:
    explicit AccentRoomKeeper(QLabel *label)
        : QObject(label)
        , m_label(label)
        , m_top(label->contentsMargins().top())
    {
        label->installEventFilter(this);
        apply();
    }

    void apply()
    {
        const QMargins margins = m_label->contentsMargins();
        // Starting from the label's own margin, not the current one, lets the room shrink again
        // when a smaller font is set.
        const int top = std::max(m_top, accentRoom(m_label->font()));
        if (margins.top() != top)
            m_label->setContentsMargins(margins.left(), top, margins.right(), margins.bottom());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::Polish))
            apply();
        return false;
    }

private:
    QLabel *m_label;
    int m_top; // the label's own margin
};

} // namespace

int accentRoom(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The rectangle's top is negative above the baseline: ascent 12 and top -14 give 2 pixels, top
    // -11 gives 0.
    return std::max(0, -(metrics.ascent() + metrics.tightBoundingRect(u"ÖŐÁÉÜŰ"_s).top()));
}

void leaveRoomForAccents(QLabel *label)
{
    // A second call finds the keeper already there; another one would take the widened margin for
    // the label's own.
    if (!label->findChild<AccentRoomKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        new AccentRoomKeeper(label);
}
