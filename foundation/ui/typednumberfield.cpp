/*
 * Decides whether typed text is a number and tells the user when it is refused. The checks read
 * the text through readTypedNumber, so a quiet test such as holdsRefusedNumber and the refusal
 * message judge it alike.
 */
#include "foundation/ui/typednumberfield.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/text/numberinput.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

QString typedNumberRefusalText(const QString &typed)
{
    return typedNumberRefusal(readTypedNumber(typed), typed,
                              [](const QString &key) { return mainText(key); });
}

bool refuseTypedNumber(QWidget *context, const QString &typed)
{
    const QString refusal = typedNumberRefusalText(typed);
    // An empty refusal text means the input was accepted, so true is returned only after the user
    // has been told.
    if (refusal.isEmpty())
        return false;
    if (DialogService *dialogs = uiEnvironment().dialogs)
        dialogs->Information(refusal, false, itWarning, iobtDisabled);
    else
        handleException(context, std::make_exception_ptr(TypedNumberRefused(refusal)));
    return true;
}

bool holdsRefusedNumber(const QObject *editor)
{
    // Null or another kind of widget gives a null cast and so false.
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    return line && line->property(NumberEditorProperty).toBool() &&
           !readTypedNumber(line->text()).isNumber();
}

bool leavesNumberCell(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

std::optional<double> typedNumberOrRefuse(QLineEdit &field, bool allowEmpty)
{
    const TypedNumber read = readTypedNumber(field.text());
    if (read.isNumber())
        return read.value;
    // An allowed empty field returns nullopt silently. A refusal returns nullopt too, but after a
    // message and with the text selected for retyping.
    if (allowEmpty && read.reading == TypedNumber::Reading::Empty)
        return std::nullopt;
    refuseTypedNumber(&field, field.text());
    field.setFocus();
    field.selectAll();
    return std::nullopt;
}
