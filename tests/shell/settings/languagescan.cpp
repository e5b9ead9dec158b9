/*
 * Walks the controls of a window, hands each text it finds to a test and returns the ones reported
 * as "object name: text". HungarianScan holds the walk, the replaceable test and the growing
 * result; the functions below it choose which of its two passes to run and with which test. The
 * date functions share only its choice of controls: they read other places, grid cells among them,
 * and compare each date with the allowed patterns. The last function prepares a program folder by
 * copying language files into it.
 */
#include "tests/shell/settings/languagescan.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One object serves one scan: a different test has to be set before a pass runs, and both passes
// append to the same list, in walking order and with repeats kept.
class HungarianScan
{
public:
    // Whether a text is to be reported; by default one with a letter only Hungarian writes.
    std::function<bool(const QString &)> wrong = [](const QString &text) {
        static const QRegularExpression hungarianLetter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
        return text.contains(hungarianLetter);
    };
    void check(const QObject *owner, const QString &text)
    {
        // Empty texts are dropped before the test is asked, so callers may pass a missing hint or
        // header unchecked.
        if (!text.isEmpty() && wrong(text))
            found.append(owner->objectName() + u": "_s + text);
    }
    // The window's own controls: not those of the windows it holds (each its own window).
    static QList<const QWidget *> controlsOf(const QWidget &window)
    {
        QList<const QWidget *> controls;
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            // A menu is a window of its own, shown for the control that holds it.
            const QWidget *holder =
                qobject_cast<const QMenu *>(widget) ? widget->parentWidget() : widget;
            // The comparison is with window.window(), so a page inside a larger window can be
            // scanned too: its children report that outer window, not the page.
            if (holder && holder->window() == window.window())
                controls.append(widget);
        }
        return controls;
    }
    void captions(const QWidget &window)
    {
        for (const QWidget *widget : controlsOf(window)) {
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                check(label, label->text());
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                check(button, button->text());
            else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
                check(group, group->title());
            else if (const auto *tabs = qobject_cast<const QTabWidget *>(widget)) {
                for (int index = 0; index < tabs->count(); ++index)
                    check(tabs, tabs->tabText(index));
            }
            check(widget, widget->toolTip());
        }
    }
    void otherTexts(const QWidget &window)
    {
        // The title is read here because controlsOf returns descendants only, never the window
        // itself.
        check(&window, window.windowTitle());
        for (const QWidget *widget : controlsOf(window)) {
            if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
                for (int item = 0; item < list->count(); ++item)
                    check(list, list->itemText(item));
            } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
                // Only the placeholder is read; what stands in the field may be data.
                check(edit, edit->placeholderText());
            } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
                // A view may have no model yet. Only its headers are read, as the cells hold data.
                if (const QAbstractItemModel *model = view->model()) {
                    for (int column = 0; column < model->columnCount(); ++column)
                        check(view, model->headerData(column, Qt::Horizontal).toString());
                }
            }
            for (const QAction *action : widget->actions()) {
                check(widget, action->text());
                // An action without a hint of its own answers with one made from its text; when
                // the two are equal an empty string goes to check, so the text is not reported
                // twice.
                check(widget, action->toolTip() == action->text() ? QString()
                                                                  : action->toolTip());
            }
        }
    }

    QStringList found;
};

} // namespace

QStringList hungarianCaptions(const QWidget &window)
{
    HungarianScan scan;
    scan.captions(window);
    return scan.found;
}

QStringList hungarianTexts(const QWidget &window)
{
    HungarianScan scan;
    scan.captions(window);
    scan.otherTexts(window);
    return scan.found;
}

QStringList hungarianTexts(const QString &text)
{
    HungarianScan scan;
    // Its empty name makes the result start with the separator: "Kerekítés" comes back as ":
    // Kerekítés".
    QObject unnamed;
    scan.check(&unnamed, text);
    return scan.found;
}

QStringList foreignTexts(const QWidget &window, const QSet<QString> &ownTexts,
                         const QSet<QString> &otherTexts, bool hungarianLettersToo)
{
    // Captions by their letters too; the items of lists and the like by the texts only (they
    // may hold data, a customer's or a country's name).
    // The letters no other shipped language writes (German has "ö" and "ü" too).
    static const QRegularExpression onlyHungarian(u"[áéíóőúűÁÉÍÓŐÚŰ]"_s);
    // Reduces a caption to the bare form the sets are searched for: "&Customer: " loses the mark,
    // the blanks and then the colon, leaving "Customer". A text found in both sets counts as this
    // language's own.
    const auto otherLanguage = [&](const QString &text) {
        QString plain = text;
        plain.remove(u'&');
        plain = plain.trimmed();
        if (plain.endsWith(u':'))
            plain.chop(1);
        return otherTexts.contains(plain) && !ownTexts.contains(plain);
    };
    HungarianScan captions;
    captions.wrong = [&](const QString &text) {
        return (hungarianLettersToo && text.contains(onlyHungarian)) || otherLanguage(text);
    };
    captions.captions(window);
    // A second scan, since the letter test must not reach list items and the other texts that may
    // hold data.
    HungarianScan others;
    others.wrong = otherLanguage;
    others.otherTexts(window);
    return captions.found + others.found;
}

QStringList otherFormDates(const QString &text, const QStringList &ownFormats)
{
    // Year first with points (and blanks), or day and month first with points or slashes.
    static const QRegularExpression date(
        u"(?<![\\d.])(?:\\d{4}\\. ?\\d{1,2}\\. ?\\d{1,2}\\.?|\\d{1,2}[./]\\d{1,2}[./]\\d{4})(?![\\d])"_s);
    QStringList found;
    for (auto match = date.globalMatch(text); match.hasNext();) {
        const QString written = match.next().captured();
        // A date is accepted if one pattern reads it and writes it back unchanged: "17/12/2026"
        // passes with "dd/MM/yyyy", "17.12.2026" does not. The closing point of "2026.12.17."
        // belongs to the match, so the pattern needs it too. Impossible days, and every date when
        // no pattern is given, are reported.
        const bool own = std::any_of(ownFormats.begin(), ownFormats.end(), [&](const QString &f) {
            const QDate day = QDate::fromString(written, f);
            return day.isValid() && day.toString(f) == written;
        });
        if (!own)
            found.append(written);
    }
    return found;
}

QStringList otherFormDates(const QWidget &window, const QStringList &ownFormats)
{
    QStringList found;
    const auto check = [&](const QObject *owner, const QString &text) {
        for (const QString &date : otherFormDates(text, ownFormats))
            found.append(owner->objectName() + u": "_s + date);
    };
    for (const QWidget *widget : HungarianScan::controlsOf(window)) {
        // Asks whether the control would show once the window does, so a window not yet shown can
        // be scanned while hidden controls are left out.
        if (!widget->isVisibleTo(&window))
            continue;
        // The line edit inside a date box is skipped further down, because the box has already
        // given the same text and the inner field would repeat it under another name.
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            check(label, label->text());
        else if (const auto *box = qobject_cast<const QDateTimeEdit *>(widget))
            check(box, box->text());
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget);
                 edit && !qobject_cast<const QDateTimeEdit *>(edit->parentWidget()))
            check(edit, edit->text());
        else if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
            for (int item = 0; item < list->count(); ++item)
                check(list, list->itemText(item));
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            const QAbstractItemModel *model = view->model();
            // Trees are walked level by level from the invalid index, which stands for the root; a
            // flat grid ends after that first round.
            QList<QModelIndex> parents{QModelIndex()};
            while (model && !parents.isEmpty()) {
                const QModelIndex parent = parents.takeFirst();
                // The limit of 30 rows holds for each parent, not for the whole view.
                for (int row = 0; row < std::min(model->rowCount(parent), 30); ++row) {
                    for (int column = 0; column < model->columnCount(parent); ++column) {
                        const QModelIndex cell = model->index(row, column, parent);
                        check(view, cell.data().toString());
                        // Children are looked for under the first column only, so a row's branch
                        // is queued once.
                        if (column == 0 && model->hasChildren(cell))
                            parents.append(cell);
                    }
                }
            }
        }
    }
    // A date repeated in many cells of one grid is listed once.
    found.removeDuplicates();
    return found;
}

QStringList copyShippedLanguageFiles(const QString &programFolder, const QStringList &names)
{
    const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
    QDir(programFolder).mkpath(u"Language"_s);
    const QDir language(QDir(programFolder).filePath(u"Language"_s));
    QStringList failed;
    for (const QString &name : names) {
        // QFile::copy does not overwrite, so a name already present in the target folder stays as
        // it was and is returned as failed.
        if (!QFile::copy(shipped.filePath(name), language.filePath(name)))
            failed.append(name);
    }
    return failed;
}
