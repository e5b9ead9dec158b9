/*
 * Swaps the date part of a date box's display format for the screen's date format and keeps
 * whatever follows it. An application-wide event filter does this as a box is polished, and
 * followEverywhere does it for the boxes of existing windows; both end in follow. A format that
 * begins with neither candidate date stays as it is.
 */
#include "foundation/ui/dateboxformats.h"

#include "foundation/dataset/displayformat.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QWidget>

DateBoxFormats::DateBoxFormats(QObject *owner)
    : QObject(owner)
{
    qApp->installEventFilter(this);
}

DateBoxFormats::~DateBoxFormats()
{
    qApp->removeEventFilter(this);
}

void DateBoxFormats::follow(QDateTimeEdit &box, const QLocale &locale, const QString &screenBefore)
{
    const QString format = box.displayFormat();
    const QString screen = DisplayFormat::screenDateFormat();
    // The date the format begins with: the whole of it ("dd.MM.yy" is not the date of
    // "dd.MM.yyyy", whose year runs on), the longer form first.
    const auto begins = [&format](const QString &date) {
        return !date.isEmpty() && format.startsWith(date) &&
               (format.size() == date.size() || format.at(date.size()) != date.back());
    };
    QStringList dates{locale.dateFormat(QLocale::ShortFormat), screenBefore};
    // Were "d.M.yyyy" tried before "d.M.yyyy.", it would match too and leave the last dot in the
    // tail.
    if (dates.first().size() < dates.last().size())
        dates.swapItemsAt(0, 1);
    for (const QString &date : std::as_const(dates)) {
        if (!begins(date))
            continue;
        // With the screen's "yyyy.MM.dd", "yyyy. MM. dd. HH:mm" becomes "yyyy.MM.dd HH:mm".
        const QString wanted = screen + format.mid(date.size());
        if (wanted != format)
            box.setDisplayFormat(wanted);
        return;
    }
}

void DateBoxFormats::followEverywhere(const QLocale &before, const QString &screenBefore)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QDateTimeEdit *box : window->findChildren<QDateTimeEdit *>())
            follow(*box, before, screenBefore);
    }
}

bool DateBoxFormats::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            follow(*box, box->locale(), DisplayFormat::screenDateFormat());
    }
    // The box still needs its own Polish event.
    return false;
}
