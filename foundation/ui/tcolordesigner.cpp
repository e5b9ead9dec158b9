/*
 * Recolours the widgets inside registered windows and page frames from one colour scheme. A
 * refresh walks the object tree of each window and then of each frame; ColorComponent decides how
 * far to go down, and colorOne picks the colours by class and tag. The lists hold guarded
 * pointers, so a destroyed widget is skipped. One registry pointer, shared by the whole program,
 * names the current registry.
 */
#include "foundation/ui/tcolordesigner.h"

#include "foundation/ui/componenttag.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tkvpagescroller.h"

#include <QFrame>
#include <QSplitter>

#include <typeinfo>

namespace {

ColorSchemeRegistry *registryInstance = nullptr;

// The class is matched by name through the meta-object, so derived frames count as well.
bool isPageFrame(const QObject *object)
{
    return object->inherits("TBaseFrame");
}

// Takes out one entry at most: a widget added twice stays listed once, and an unlisted one changes
// nothing.
template <typename List>
void removeFirst(List &list, QWidget *widget)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i) == widget) {
            list.removeAt(i);
            return;
        }
    }
}

} // namespace

ColorSchemeRegistry::~ColorSchemeRegistry() = default;

ColorSchemeRegistry *ColorSchemeRegistry::instance()
{
    return registryInstance;
}

void ColorSchemeRegistry::setInstance(ColorSchemeRegistry *registry)
{
    registryInstance = registry;
}

TColorDesigner::TColorDesigner(QObject *owner)
    : QObject(owner)
{}

TColorDesigner::~TColorDesigner()
{
    // Clears the shared pointer only if it names this object, so another registry set in the
    // meantime stays in place.
    if (registryInstance == this)
        registryInstance = nullptr;
}

void TColorDesigner::setActive(bool active)
{
    m_active = active;
    if (active)
        RefreshColors();
}

void TColorDesigner::Addform(QWidget *form)
{
    m_forms.append(form);
}

void TColorDesigner::RemoveForm(QWidget *form)
{
    removeFirst(m_forms, form);
}

void TColorDesigner::AddFrame(QWidget *frame)
{
    m_frames.append(frame);
}

void TColorDesigner::RemoveFrame(QWidget *frame)
{
    removeFirst(m_frames, frame);
}

void TColorDesigner::RefreshForm(QWidget *form)
{
    ColorComponent(form, true);
}

void TColorDesigner::RefreshFrame(QWidget *frame)
{
    ColorComponent(frame, true);
}

void TColorDesigner::RefreshColors()
{
    // Copies: colouring may create or release windows.
    const QList<QPointer<QWidget>> forms = m_forms;
    for (const QPointer<QWidget> &form : forms) {
        if (form)
            ColorComponent(form, true);
    }
    // No descent here: a page frame nested in a listed frame is skipped and gets its colours
    // through its own entry.
    const QList<QPointer<QWidget>> frames = m_frames;
    for (const QPointer<QWidget> &frame : frames) {
        if (frame)
            ColorComponent(frame, false);
    }
    if (OnRefreshColor)
        OnRefreshColor(this);
}

void TColorDesigner::RefreshColors(ColorScheme *scheme)
{
    // Stored before the refresh, because colorOne reads it for every grid it meets.
    m_gridScheme = scheme;
    RefreshColors();
}

// A window's components are everything inside it except what its page frames hold: each frame
// owns its own.
void TColorDesigner::ColorComponent(QObject *component, bool descent)
{
    if (!component)
        return;
    // Only the children are coloured, not the component itself; a page frame is likewise entered
    // but not recoloured.
    const QObjectList children = component->children();
    for (QObject *child : children) {
        if (isPageFrame(child)) {
            if (descent)
                ColorComponent(child, true);
            continue;
        }
        colorOne(child);
        ColorComponent(child, descent);
    }
}

void TColorDesigner::colorOne(QObject *object)
{
    // Exact classes only: a derived panel or grid paints itself.
    if (typeid(*object) == typeid(QFrame)) {
        auto *panel = static_cast<QFrame *>(object);
        QPalette palette = panel->palette();
        // A panel with another tag leaves through the default branch before anything is set, and
        // so keeps its palette.
        switch (componentTag(panel)) {
        case 1:
            palette.setColor(QPalette::Window, toQColor(BorderBackgroundColor()));
            palette.setColor(QPalette::WindowText, toQColor(BorderFontColor()));
            break;
        case 2:
            palette.setColor(QPalette::Window, toQColor(MainBackgroundColor()));
            break;
        case 3:
            palette.setColor(QPalette::Window, toQColor(ButtonNormalColor()));
            break;
        default:
            return;
        }
        // Without this the panel would not fill itself with the new Window colour.
        panel->setAutoFillBackground(true);
        panel->setPalette(palette);
    } else if (typeid(*object) == typeid(TKvDBGridXE)) {
        if (m_gridScheme)
            static_cast<TKvDBGridXE *>(object)->setColorDesigner(m_gridScheme);
    } else if (typeid(*object) == typeid(TKvPageScroller)) {
        static_cast<TKvPageScroller *>(object)->setMainColor(MainBackgroundColor());
    } else if (typeid(*object) == typeid(QSplitter)) {
        auto *splitter = static_cast<QSplitter *>(object);
        QPalette palette = splitter->palette();
        palette.setColor(QPalette::Button, toQColor(ButtonNormalColor()));
        palette.setColor(QPalette::Light, toQColor(ButtonOverColor()));
        palette.setColor(QPalette::ButtonText, toQColor(Colors::clBlack));
        splitter->setPalette(palette);
    }
}

#include "moc_tcolordesigner.cpp"
