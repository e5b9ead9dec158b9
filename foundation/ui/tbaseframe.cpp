/*
 * Finds page frames nested in a control and carries registration, release and language changes
 * through them. forEachNestedFrame stops at each frame it finds, and the visitors passed here call
 * that frame's own method, which walks the next level. Nested frames are thus handled before the
 * frame that holds them. Enabling and disabling use a separate walk over the direct children.
 */
#include "foundation/ui/tbaseframe.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/uienvironment.h"

#include <QGroupBox>
#include <QTabWidget>

#include <cstring>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

QList<QWidget *> childControls(QWidget *control)
{
    QList<QWidget *> controls;
    if (typeid(*control) == typeid(QTabWidget)) {
        // The pages are the tab sheets; the tab bar and the page stack are the control's own.
        const auto *pages = static_cast<QTabWidget *>(control);
        for (int i = 0; i < pages->count(); ++i)
            controls.append(pages->widget(i));
        return controls;
    }
    // Child windows such as dialogs are also in children(), but they are not part of the page.
    for (QObject *child : control->children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            controls.append(static_cast<QWidget *>(child));
    }
    return controls;
}

// typeid compares the exact class, so a class derived from QFrame or QWidget is not entered.
bool isWalkedContainer(const QWidget *control)
{
    const std::type_info &type = typeid(*control);
    return type == typeid(QFrame) || type == typeid(QWidget) || type == typeid(QGroupBox) ||
           type == typeid(QTabWidget);
}

bool hasClassName(const QObject *object, const char *name)
{
    // Compares the object's own class name, so a class derived from the named one does not match
    // if it has its own Q_OBJECT.
    return std::strcmp(object->metaObject()->className(), name) == 0;
}

} // namespace

void forEachNestedFrame(QWidget *control, const std::function<void(TBaseFrame *)> &visit)
{
    for (QWidget *child : childControls(control)) {
        if (auto *frame = qobject_cast<TBaseFrame *>(child))
            visit(frame);
        else if (isWalkedContainer(child))
            forEachNestedFrame(child, visit);
    }
}

TBaseFrame::TBaseFrame(QWidget *parent)
    : QFrame(parent)
    , m_provider(new TKorvProvider(this))
{
    m_provider->setObjectName(u"Provider"_s);
    m_provider->setGroupindex(0);
    resize(148, 82);
}

TBaseFrame::~TBaseFrame() = default;

void TBaseFrame::RegisterFrame()
{
    RegisterFrameTree(this);
}

bool TBaseFrame::CanFree()
{
    return true;
}

// Given one of its containers instead of itself, a frame registers only the frames inside that
// container and leaves its own entry alone.
void TBaseFrame::RegisterFrameTree(QWidget *control)
{
    forEachNestedFrame(control, [](TBaseFrame *frame) { frame->RegisterFrame(); });
    if (control != this)
        return;
    // A frame takes the scheme's colours at its next refresh, not now.
    if (ColorSchemeRegistry *scheme = ColorSchemeRegistry::instance())
        scheme->AddFrame(this);
    if (TKorvLanguage *language = uiEnvironment().language) {
        language->AddFrame(this);
        // The constructor binds no language, so the provider gets one here; when none is installed
        // it is left as it was.
        m_provider->setKorvLanguage(language);
    }
}

void TBaseFrame::UnregisterFrameTree(QWidget *control)
{
    // Each nested frame unregisters itself and its own nested frames. Their CanFree is not asked;
    // only the frame on which Free was called can refuse.
    forEachNestedFrame(control, [](TBaseFrame *frame) { frame->UnregisterFrameTree(frame); });
    if (control != this)
        return;
    if (ColorSchemeRegistry *scheme = ColorSchemeRegistry::instance())
        scheme->RemoveFrame(this);
    if (TKorvLanguage *language = uiEnvironment().language)
        language->RemoveFrame(this);
}

void TBaseFrame::SetLanguage()
{
    // A page made with frames of its own (the inventory on the stock page) sets their texts too.
    forEachNestedFrame(this, [](TBaseFrame *frame) { frame->SetLanguage(); });
    if (const TNotifyEvent handler = m_provider->OnNeedSet())
        handler(this);
}

void TBaseFrame::Free()
{
    if (!CanFree())
        return;
    // Must run while the child frames still exist, since the walk finds them through the widget
    // tree.
    UnregisterFrameTree(this);
    hide();
    deleteLater();
}

void TBaseFrame::ContentChange(QObject *)
{
    // The sender is not used; the handler learns only that something changed.
    if (m_frameChange && m_runOnChange)
        m_frameChange();
}

void TBaseFrame::Enable()
{
    SetControlsEnabled(this, true);
}

void TBaseFrame::Disable()
{
    SetControlsEnabled(this, false);
}

void TBaseFrame::SetControlsEnabled(QWidget *control, bool flag)
{
    for (QObject *object : control->children()) {
        if (!object->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(object);
        if (child->isWindow())
            continue;
        // A control disabled explicitly stays disabled when its parent is enabled again, so the
        // children of these containers need their own call. Enabling therefore also turns on
        // children that were disabled one by one, while a plain panel's children keep their own
        // setting.
        if (typeid(*child) == typeid(QGroupBox) || hasClassName(child, "TDateTimeFrame"))
            SetControlsEnabled(child, flag);
        child->setEnabled(flag);
    }
}

#include "moc_tbaseframe.cpp"
