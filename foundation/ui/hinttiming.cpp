/*
 * Keeps one tooltip delay and answers it through a proxy around the application's style. The proxy
 * reads the shared value at each query, so a new delay needs no new style once the proxy is in
 * place.
 */
#include "foundation/ui/hinttiming.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

int g_wakeUpDelay = HintTiming::StartWakeUpDelay;

class HintTimingStyle final : public QProxyStyle
{
public:
    explicit HintTimingStyle(QStyle *base)
        : QProxyStyle(base)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return g_wakeUpDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The style shown, looked through the hint timing's proxy.
const QStyle *shownStyle()
{
    const QStyle *style = QApplication::style();
    // The class has no Q_OBJECT macro, so qobject_cast would not work here.
    if (const auto *timing = dynamic_cast<const HintTimingStyle *>(style))
        return timing->baseStyle();
    return style;
}

} // namespace

namespace HintTiming {

void setWakeUpDelay(int milliseconds)
{
    g_wakeUpDelay = milliseconds;
    if (!dynamic_cast<const HintTimingStyle *>(QApplication::style()))
        setApplicationStyle(applicationStyleName());
}

int wakeUpDelay()
{
    return g_wakeUpDelay;
}

bool setApplicationStyle(const QString &name)
{
    QStyle *base = QStyleFactory::create(name);
    // An unknown name leaves the current style untouched.
    if (!base)
        return false;
    QApplication::setStyle(new HintTimingStyle(base));
    return true;
}

QString applicationStyleName()
{
    return shownStyle()->name();
}

} // namespace HintTiming
