#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// The texts of a language file: its keys (without the file's own Version and Language lines)
// and the texts they give.
struct LanguageFileTexts
{
    QSet<QString> keys;
    QSet<QString> texts;
};
LanguageFileTexts readLanguageFileTexts(const QString &fileName);

// What a user reads as unfinished on a window, each as "object name: what": a button, check box,
// radio button, group box, tab, menu or tree item without its caption, a label left empty that
// names a field (its buddy's or a form's label), a caption, hint or column title that is a text
// key instead of its text, and a column title that is empty or a field's raw name ("NAME",
// "AFA_ID"), a choice (combo box) without items, a box that only shows a value (read-only)
// with no caption before it, no buddy label and no grey hint, and an enabled text, date, time or
// number box to fill in that has neither caption (before it, as its buddy, in its form row, the
// title of the group it alone stands in, or shared with a captioned box before it in the same
// row), nor grey hint, nor hint; a grid's cell editor is named by its column. With the texts of
// the language file shown, a caption equal to one of its keys is
// a key too, and an upper-case title that is one of its texts ("VTSZ") is no raw name. Hidden
// controls and the windows the window holds are passed over.
QStringList unfinishedTexts(const QWidget &window, const LanguageFileTexts &language = {});

// Labels, buttons, check boxes and radio buttons whose text is wider than the control (a wrapped
// label: whose lines are higher than it; a label, check box or radio button: lower than its
// letters), and such controls placed by their own geometry (in no layout) that lie partly
// outside their parent or overlap another of the same parent, each as "object name: text (width
// of needed pixels)", "… outside its parent (…)" or "name overlaps name"; such a caption whole in
// its control that a panel around it clips (a row wider than its panel, up to the window), as
// "object name: text clipped by panel (shown of needed pixels)", unless a scroll area's scroll
// bar brings it into view; column titles wider than their header sections and items of a tree or
// list (a side menu) wider than the view, when it cannot scroll sideways and the item has no hint
// that shows it whole; a one-line caption, tree or list item or grid cell whose capitals'
// accents (the dots of "Ö") stand above its control or cell, as "object name: text accents cut
// at the top (pixels)".
QStringList cutTexts(const QWidget &window);

// Such captions, whole in their controls, that show only when a scroll area is scrolled sideways
// (a row wider than the panel that scrolls), as "object name: text shown only scrolled sideways,
// clipped by … (shown of needed pixels)".
QStringList sidewaysScrolledTexts(const QWidget &window);
