/*
 * Builds the four widgets of a list's group filter and later repaints them from the chosen group.
 * The struct holds plain pointers; the parent given at creation owns the widgets. Showing needs a
 * set made beforehand, as it uses the pointers without checking them.
 */
#include "invoice/register/ui/groupfiltercontrols.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/storedtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

GroupFilterControls makeGroupFilterControls(QWidget *parent, const QString &list,
                                            QHBoxLayout *row)
{
    GroupFilterControls controls;
    controls.box = namedWidget<QCheckBox>(parent, u"ChbGroupFilter_"_s + list);
    controls.shape = namedWidget<QLabel>(parent, u"ShGroupFilter_"_s + list);
    controls.shape->setFixedSize(16, 16);
    // The shape's colour is its palette's Window colour, which a label paints only with this flag
    // set.
    controls.shape->setAutoFillBackground(true);
    controls.shape->setFrameShape(QFrame::Box);
    controls.label = namedWidget<QLabel>(parent, u"LaGroupFilter_"_s + list);
    // Group names come from data, so markup characters in them appear as typed.
    controls.label->setTextFormat(Qt::PlainText);
    controls.label->setText(u"-"_s);
    controls.popup = namedWidget<QToolButton>(parent, u"ImGroupFilterPopUp_"_s + list);
    controls.popup->setText(u"▾"_s);
    if (row) {
        row->addWidget(controls.box);
        row->addWidget(controls.shape);
        row->addWidget(controls.label);
        row->addWidget(controls.popup);
    }
    return controls;
}

void showGroupFilterControls(const GroupFilterControls &controls, bool on,
                             const CustomerGroupChoice &group, const QString &selectHint)
{
    {
        // setChecked emits toggled when the state changes; blocking it keeps a mere display update
        // from acting as a user's choice.
        const QSignalBlocker quiet(controls.box);
        controls.box->setChecked(on);
    }
    // A ticked box with group id 0 counts as no group: the label shows "-", the shape is
    // transparent and the hint asks for a selection.
    const bool shown = on && group.id > 0;
    controls.label->setText(shown ? group.name : u"-"_s);
    QPalette palette = controls.shape->palette();
    palette.setColor(QPalette::Window, shown ? toQColor(group.color) : QColor(Qt::transparent));
    controls.shape->setPalette(palette);
    const QString hint = shown ? group.name : selectHint;
    for (QWidget *part : {static_cast<QWidget *>(controls.shape),
                          static_cast<QWidget *>(controls.label),
                          static_cast<QWidget *>(controls.popup)})
        part->setToolTip(storedTextTip(hint));
    controls.box->update();
}
