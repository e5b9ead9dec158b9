/*
 * Builds the common window frame and routes Qt's events to the overridable Form handlers, which
 * run inside runGuarded. The first showing registers the window with the colour scheme and the
 * language through FormShow; later showings only repeat the layout and activation steps. Closing
 * runs through done, where FormClose decides whether the window stays, hides, minimises or is
 * released. One event filter serves both key preview and dragging by the header panels.
 */
#include "foundation/ui/tbaseform.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tbaseframe.h"
#include "foundation/ui/uienvironment.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The header's orange (0x0079F2 as blue, green, red) with bold white text.
const QColor HeaderColor(0xF2, 0x79, 0x00);

} // namespace

TBaseForm::TBaseForm(QWidget *parent)
    : QDialog(parent)
    , m_provider(new TKorvProvider(this))
    , m_mouseMove(this)
{
    m_provider->setObjectName(u"Provider"_s);
    m_provider->setGroupindex(0);
    // Bound now so that texts set before the first showing read the language already; the
    // window enters the language's list when it registers.
    m_provider->setKorvLanguage(uiEnvironment().language);

    m_paMain = createPanel(this, u"PaMain"_s, 2);

    m_paHeader = createCaptionPanel(m_paMain, u"PaHeader"_s, 1, Qt::AlignLeft | Qt::AlignVCenter);
    QPalette headerPalette = m_paHeader->palette();
    headerPalette.setColor(QPalette::Window, HeaderColor);
    headerPalette.setColor(QPalette::WindowText, Qt::white);
    m_paHeader->setPalette(headerPalette);
    QFont headerFont = m_paHeader->font();
    headerFont.setBold(true);
    m_paHeader->setFont(headerFont);
    m_paHeader->setGeometry(0, 0, 542, 0);
    m_paHeader->hide();

    m_buClose = new QPushButton(u"X"_s, m_paHeader);
    m_buClose->setObjectName(u"BuClose"_s);
    m_buClose->setGeometry(0, 2, 16, 15);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press the
    // close button.
    m_buClose->setAutoDefault(false);
    QPalette closePalette = m_buClose->palette();
    closePalette.setColor(QPalette::ButtonText, Qt::gray);
    m_buClose->setPalette(closePalette);
    m_buClose->raise();
    connect(m_buClose, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCloseClick(); }); });

    bindHeaderDrag(m_paHeader);

    setWindowTitle(u"BaseForm"_s);
    setClientSize(542, 306);
}

TBaseForm::~TBaseForm() = default;

QString TBaseForm::VisualCaption() const
{
    return panelCaption(m_paHeader).trimmed();
}

void TBaseForm::SetVisualCaption(const QString &value)
{
    setWindowTitle(value);
}

void TBaseForm::RegisterForm()
{
    forEachNestedFrame(this, [](TBaseFrame *frame) { frame->RegisterFrame(); });
    if (ColorSchemeRegistry *scheme = ColorSchemeRegistry::instance()) {
        scheme->Addform(this);
        scheme->RefreshForm(this);
    }
    TKorvLanguage *language = uiEnvironment().language;
    if (language)
        language->Addform(this);
    // Bound again because the language may have been installed or changed since the constructor
    // ran. The handler comes after it, so that the texts are read in this language.
    m_provider->setKorvLanguage(language);
    if (const TNotifyEvent handler = m_provider->OnNeedSet())
        handler(nullptr);
}

void TBaseForm::Free()
{
    // The window leaves both lists before its deletion is scheduled, so neither is left holding
    // it. deleteLater lets a handler of this window that called Free finish first.
    if (ColorSchemeRegistry *scheme = ColorSchemeRegistry::instance())
        scheme->RemoveForm(this);
    if (TKorvLanguage *language = uiEnvironment().language)
        language->Removeform(this);
    hide();
    deleteLater();
}

void TBaseForm::BuCloseClick()
{
    if (isModal())
        done(mrCancel);
    else
        close();
}

void TBaseForm::bindHeaderDrag(QWidget *panel)
{
    if (!panel || m_dragPanels.contains(panel))
        return;
    // Panels destroyed since the last call have left null pointers behind; they are dropped here
    // so that the list does not grow.
    m_dragPanels.removeIf([](const QPointer<QObject> &gone) { return gone.isNull(); });
    m_dragPanels.append(panel);
    panel->installEventFilter(this);
}

void TBaseForm::done(int result)
{
    // FormClose may read the new result, so it is set first and put back if the close is refused:
    // with 0 before, done(2) and caNone leave 0.
    const int before = this->result();
    setResult(result);
    TCloseAction action = caHide;
    // A handler that fails has its error shown; the window then closes as asked.
    runGuarded(this, [&] { FormClose(action); });
    if (action == caNone) {
        setResult(before);
        return;
    }
    QDialog::done(result);
    // QDialog::done has hidden the window by now, so showMinimized brings it back as a minimised
    // one.
    if (action == caMinimize)
        showMinimized();
    else if (action == caFree)
        Free();
}

// QDialog sends both Escape and a close of the window here, so these also pass through done and
// FormClose. If the window stays visible, QDialog ignores the close event.
void TBaseForm::reject()
{
    done(mrCancel);
}

void TBaseForm::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

// Lifts the limits set by setFixedSize, so it must come after setClientSize; a later setClientSize
// fixes the size again.
void TBaseForm::setUserResizable()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TBaseForm::FormShow()
{
    if (!m_started) {
        // Set before registering, so a RegisterForm that fails or shows the window again does not
        // lead to a second registration.
        m_started = true;
        RegisterForm();
    }
    FormResize();
}

void TBaseForm::FormResize()
{
    // Keeps the button 3 pixels from the right edge: a header 542 wide and a button 16 wide give x
    // = 523.
    m_buClose->move(m_paHeader->width() - m_buClose->width() - 3, m_buClose->y());
}

void TBaseForm::FormClose(TCloseAction &) {}

void TBaseForm::FormActivate() {}

bool TBaseForm::FormKeyDown(QKeyEvent *)
{
    return false;
}

void TBaseForm::PaHeaderMouseDown(QMouseEvent *event)
{
    if (m_moveable) {
        const QPoint at = event->position().toPoint();
        m_mouseMove.OnMouseDown(event->buttons(), at.x(), at.y());
    }
}

void TBaseForm::PaHeaderMouseMove(QMouseEvent *event)
{
    if (m_moveable) {
        const QPoint at = event->position().toPoint();
        m_mouseMove.OnMouseMove(event->buttons(), at.x(), at.y());
    }
}

void TBaseForm::PaHeaderMouseUp(QMouseEvent *event)
{
    if (m_moveable) {
        const QPoint at = event->position().toPoint();
        // On a release, buttons() holds the buttons still down, without the one just released.
        m_mouseMove.OnMouseUp(event->buttons(), at.x(), at.y());
    }
}

bool TBaseForm::event(QEvent *event)
{
    // A showing already runs FormActivate from showEvent, so it may run twice for one showing;
    // overrides must allow for repeats.
    if (event->type() == QEvent::WindowActivate)
        runGuarded(this, [this] { FormActivate(); });
    return QDialog::event(event);
}

void TBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and must not run FormShow again.
    if (event->spontaneous())
        return;
    if (m_keyPreview) {
        // Repeated at each showing to reach controls added since the last one. Qt keeps a single
        // entry for the same filter object, so a drag panel's events do not arrive twice.
        for (QWidget *control : findChildren<QWidget *>())
            control->installEventFilter(this);
    }
    // Both handlers share one guard, so an exception from FormShow skips FormActivate.
    runGuarded(this, [this] {
        FormShow();
        FormActivate();
    });
}

void TBaseForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_paMain->setGeometry(rect());
    // The panels have no layout, so they are fitted by hand. The header keeps its height and must
    // have its new width before FormResize places the close button from it.
    m_paHeader->setGeometry(0, 0, m_paMain->width(), m_paHeader->height());
    runGuarded(this, [this] { FormResize(); });
}

void TBaseForm::keyPressEvent(QKeyEvent *event)
{
    bool taken = false;
    if (m_keyPreview)
        runGuarded(this, [&] { taken = FormKeyDown(event); });
    // A key that was taken stops here; otherwise QDialog would still act on it, for example
    // closing on Escape. If FormKeyDown fails, taken stays false and the key goes on.
    if (!taken)
        QDialog::keyPressEvent(event);
}

bool TBaseForm::eventFilter(QObject *watched, QEvent *event)
{
    // findChildren also reaches controls inside child windows, so the window() test keeps their
    // keys out of this window's handler.
    if (m_keyPreview && event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        bool taken = false;
        runGuarded(this, [&] { taken = FormKeyDown(static_cast<QKeyEvent *>(event)); });
        if (taken)
            return true;
    }
    // The drag handlers do not consume the event, so the panel still receives its own mouse
    // events.
    if (m_dragPanels.contains(watched)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            runGuarded(this, [&] { PaHeaderMouseDown(mouse); });
            break;
        case QEvent::MouseMove:
            runGuarded(this, [&] { PaHeaderMouseMove(mouse); });
            break;
        case QEvent::MouseButtonRelease:
            runGuarded(this, [&] { PaHeaderMouseUp(mouse); });
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_tbaseform.cpp"
