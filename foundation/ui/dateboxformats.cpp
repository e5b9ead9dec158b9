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
    for (const QString &date : {locale.dateFormat(QLocale::ShortFormat), screenBefore}) {
        if (date.isEmpty() || !format.startsWith(date))
            continue;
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
    return false;
}
