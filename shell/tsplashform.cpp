#include "shell/tsplashform.h"

#include "shell/core/programidentity.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The program's orange and a white page, as the windows' headers have them.
const QColor BandColor(0xF2, 0x79, 0x00);

QProgressBar *createGauge(QWidget *parent)
{
    auto *gauge = new QProgressBar(parent);
    gauge->setObjectName(u"Gauge"_s);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setFixedHeight(14);
    return gauge;
}

QLabel *createLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void paintBackground(QWidget *window)
{
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    window->setPalette(palette);
}

// The start-up windows stand in the middle of the screen, where the questions of the start show
// over them, whatever the desktop does with a window of their kind.
void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QWidget *createBand(QWidget *parent)
{
    auto *band = new QWidget(parent);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, BandColor);
    band->setPalette(palette);
    band->setFixedHeight(8);
    return band;
}

// Keeps the windows that ask or tell something during the start above the start-up window: a
// modal window shown while it is up becomes its transient, which the window system stacks above
// it (the start-up window does not stay on top of everything, so nothing hides behind it).
// While such a window is up, the start-up window's texts that it overlaps are hidden (their
// place kept): the question is centred over the window whatever its size, and would otherwise
// leave a strip of a text showing beside its edge. They show again, painted at once, when the
// question is gone: the start goes on without an event loop.
class ModalWindowsAbove : public QObject
{
public:
    explicit ModalWindowsAbove(QWidget &startWindow)
        : QObject(&startWindow)
        , m_startWindow(startWindow)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // The show event comes before the window system maps the window: its transient
            // parent is known to the window system from the start.
            if (widget != &m_startWindow && widget->isWindow() && widget->isModal() &&
                m_startWindow.isVisible())
                questionShown(*widget);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The question is placed and sized as it shows.
            if (m_questions.contains(widget))
                hideOverlappedTexts();
            break;
        case QEvent::Hide:
            questionGone(widget);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void questionShown(QWidget &question)
    {
        QWindow *window = question.windowHandle();
        QWindow *start = m_startWindow.windowHandle();
        if (window && start && !window->transientParent() && window != start)
            window->setTransientParent(start);
        if (!m_questions.contains(&question)) {
            m_questions.append(&question);
            connect(&question, &QObject::destroyed, this,
                    [this, gone = &question] { questionGone(gone); });
        }
        hideOverlappedTexts();
    }

    void questionGone(QWidget *question)
    {
        if (m_questions.removeAll(question) == 0)
            return;
        hideOverlappedTexts();
        if (m_startWindow.isVisible())
            m_startWindow.repaint();
    }

    // Where a label's text stands on the screen.
    static QRect textOnScreen(const QLabel &label)
    {
        const QRect text =
            label.style()
                ->itemTextRect(label.fontMetrics(), label.contentsRect(), int(label.alignment()),
                               label.isEnabled(), label.text())
                .intersected(label.contentsRect());
        return QRect(label.mapToGlobal(text.topLeft()), text.size());
    }

    void hideOverlappedTexts()
    {
        const QList<QLabel *> labels = m_startWindow.findChildren<QLabel *>();
        for (QLabel *label : labels) {
            const bool hiddenHere = m_hiddenTexts.contains(label);
            // The questions are the window's children: their own texts stay.
            if (label->window() != &m_startWindow || (label->isHidden() && !hiddenHere))
                continue;
            const QRect text = textOnScreen(*label);
            const bool overlapped =
                std::any_of(m_questions.cbegin(), m_questions.cend(), [&text](QWidget *question) {
                    return question->frameGeometry().intersects(text);
                });
            if (overlapped && !hiddenHere) {
                QSizePolicy policy = label->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                label->setSizePolicy(policy);
                label->hide();
                m_hiddenTexts.append(label);
            } else if (!overlapped && hiddenHere) {
                m_hiddenTexts.removeAll(label);
                label->show();
            }
        }
    }

    QWidget &m_startWindow;
    QList<QWidget *> m_questions;
    QList<QLabel *> m_hiddenTexts;
};

} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    new ModalWindowsAbove(*this);
    setObjectName(u"SplashForm"_s);
    setWindowTitle(ProgramIdentity::applicationTitle());
    paintBackground(this);
    setFixedSize(520, 280);
    centreOnScreen(this);

    ui.LaTitle = createLabel(this, u"LaTitle"_s);
    ui.LaTitle->setText(ProgramIdentity::applicationTitle());
    QFont titleFont = ui.LaTitle->font();
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    ui.LaTitle->setFont(titleFont);
    ui.Gauge = createGauge(this);
    ui.LaPercent = createLabel(this, u"LaPercent"_s);
    ui.LaPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.LaPercent->setMinimumWidth(40);
    ui.LaLoadInfo = createLabel(this, u"LaLoadInfo"_s);
    ui.LaVersion = createLabel(this, u"LaVersion"_s);
    ui.LaVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.LaVersion->setText(u"Ver. "_s + ProgramIdentity::version() + u" - Network"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createBand(this), 0, 0, 1, 2);
    auto *body = new QGridLayout;
    body->setContentsMargins(28, 24, 28, 20);
    body->setVerticalSpacing(8);
    body->addWidget(ui.LaTitle, 0, 0, 1, 2);
    body->setRowStretch(1, 1);
    body->addWidget(ui.LaLoadInfo, 2, 0, 1, 2);
    body->addWidget(ui.Gauge, 3, 0);
    body->addWidget(ui.LaPercent, 3, 1);
    body->addWidget(ui.LaVersion, 4, 0, 1, 2);
    layout->addLayout(body, 1, 0, 1, 2);
    layout->addWidget(createBand(this), 2, 0, 1, 2);

    AddProgress(0);
    SetLoadInfoText(u"Ablakok inicializálása"_s);
}

TSplashForm::~TSplashForm() = default;

bool TSplashForm::showOnScreen()
{
    show();
    takeWindowSystemEvents();
    return isOnScreen();
}

bool TSplashForm::isOnScreen() const
{
    return windowHandle() && windowHandle()->isExposed();
}

void TSplashForm::takeWindowSystemEvents()
{
    // What the window system has sent so far (the window mapped and exposed), without waiting
    // for more: the start waits on nothing before the login window. Neither the user's input nor
    // the requests of other programs are taken before the main window is ready for them.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                QEventLoop::ExcludeSocketNotifiers);
}

void TSplashForm::AddProgress(int Percent)
{
    // The bar would paint itself at once on a new value, and again below with the percentage:
    // it is painted once, with the rest of the step.
    ui.Gauge->setUpdatesEnabled(false);
    ui.Gauge->setValue(std::clamp(Percent, 0, 100));
    ui.Gauge->setUpdatesEnabled(true);
    ui.LaPercent->setText(QString::number(ui.Gauge->value()) + u'%');
    refresh({ui.Gauge, ui.LaPercent});
}

void TSplashForm::SetLoadInfoText(const QString &Text)
{
    ui.LaLoadInfo->setText(u"> "_s + Text + u" ..."_s);
    refresh({ui.LaLoadInfo});
}

void TSplashForm::refresh(std::initializer_list<QWidget *> changed)
{
    // The start-up runs before the message loop: the window paints now or not at all. Only what
    // changed is painted again (with the window's background under it), not the whole window.
    // A window the window system has not exposed yet takes its events first: it is painted
    // whole once it is on the screen.
    if (isVisible() && !isOnScreen())
        takeWindowSystemEvents();
    for (QWidget *widget : changed)
        widget->repaint();
    emit progressShown();
}

TUpgradeSplashForm::TUpgradeSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    new ModalWindowsAbove(*this);
    setObjectName(u"UpgradeSplashForm"_s);
    setWindowTitle(ProgramIdentity::applicationTitle());
    paintBackground(this);
    setFixedSize(420, 120);
    centreOnScreen(this);
    ui.Gauge = createGauge(this);
    ui.LaLoadInfo = createLabel(this, u"LaLoadInfo"_s);
    ui.LaLoadInfo->setText(u"> Adatbázis upgrade..."_s);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createBand(this), 0, 0);
    auto *body = new QGridLayout;
    body->setContentsMargins(20, 16, 20, 16);
    body->addWidget(ui.LaLoadInfo, 0, 0);
    body->addWidget(ui.Gauge, 1, 0);
    layout->addLayout(body, 1, 0);
}

TUpgradeSplashForm::~TUpgradeSplashForm() = default;

void TUpgradeSplashForm::AddProgress(int Percent)
{
    ui.Gauge->setValue(std::clamp(Percent, 0, 100));
    repaint();
}

void TUpgradeSplashForm::SetLoadInfoText(const QString &Text)
{
    ui.LaLoadInfo->setText(u"> "_s + Text);
    repaint();
}

void TUpgradeSplashForm::SetLoadInfoText(const QString &Text, int Percent)
{
    ui.Gauge->setValue(std::clamp(Percent, 0, 100));
    SetLoadInfoText(Text);
}

#include "moc_tsplashform.cpp"
