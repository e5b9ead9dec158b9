/*
 * Swaps the texts that windows still show in one language for those of another. It works from the
 * "key=text" lines given at construction and a function that tells each key's text now. A caption
 * is looked up among the lines' texts, which gives the keys it may have come from, and those keys
 * give the new text. For whole windows the captions are walked twice through one visitor: first to
 * gather what is shown, so that only those texts are indexed, then to store the changes. The index
 * of keys by text is shared by both ways in.
 */
#include "shell/leftovertexts.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// A key's hash as the language compares keys: ASCII letters without case.
size_t foldedKeyHash(QStringView key)
{
    size_t hash = 14695981039346656037ULL;
    for (const QChar c : key) {
        // Only a to z are folded: 'a' (97) becomes 97 - 32 = 65, 'A', while 'ő' stays as it is.
        // The folding must stay the same as in sameKey, or two spellings of one key would hash
        // apart and a repeated key would go unnoticed.
        const char16_t unit = c >= u'a' && c <= u'z' ? c.unicode() - (u'a' - u'A') : c.unicode();
        hash = (hash ^ unit) * 1099511628211ULL;
    }
    return hash;
}

bool sameKey(QStringView a, QStringView b)
{
    const auto fold = [](QChar c) {
        return c >= u'a' && c <= u'z' ? c.unicode() - (u'a' - u'A') : c.unicode();
    };
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](QChar x, QChar y) { return fold(x) == fold(y); });
}

// The key and the text of a "key=text" line, both trimmed; false for a line without a key or a
// text.
bool keyAndText(const QString &line, QStringView &key, QStringView &text)
{
    const qsizetype equals = line.indexOf(u'=');
    // Covers both no equals sign (-1) and one at the very start (0). Only the first sign splits,
    // so "A=b=c" gives the key "A" and the text "b=c". Both views point into the line, which must
    // outlive them.
    if (equals <= 0)
        return false;
    key = QStringView(line).first(equals).trimmed();
    text = QStringView(line).sliced(equals + 1).trimmed();
    return !text.isEmpty();
}

// "Vevő:" is the text of "Vevő" with its colon; leading and trailing blanks are kept too.
QString captionCore(const QString &caption, QString *after = nullptr)
{
    QString core = caption.trimmed();
    if (core.endsWith(u':')) {
        core.chop(1);
        if (after)
            *after = u":"_s;
    }
    return core;
}

} // namespace

LeftoverTexts::LeftoverTexts(const QStringList &linesBefore)
    : m_lines(linesBefore)
{}

// Builds the index anew, from each text to the keys that had it. With a wanted set only those
// texts are kept; null keeps them all.
void LeftoverTexts::learn(const QSet<QString> *wanted) const
{
    m_keysOfText.emplace();
    QSet<size_t> wantedHashes;
    if (wanted) {
        // Hashes made with the same fixed seed as in the test below let most lines be turned down
        // without making a QString of their text.
        for (const QString &text : *wanted)
            wantedHashes.insert(qHash(QStringView(text), 0));
    }
    // Each key's first line with a text, by the key's hash; the line is compared on a match.
    QHash<size_t, qsizetype> firstLines;
    firstLines.reserve(m_lines.size());
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        QStringView key;
        QStringView text;
        if (!keyAndText(m_lines.at(index), key, text))
            continue;
        const size_t keyHash = foldedKeyHash(key);
        const auto first = firstLines.constFind(keyHash);
        if (first == firstLines.cend()) {
            // The line is noted before the wanted test, so a key's first text counts even when
            // nobody wants it. With "A=x", then "a=y" and only "y" wanted, the second line is
            // still a repeat and "y" gets no key.
            firstLines.insert(keyHash, index);
        } else {
            QStringView firstKey;
            QStringView firstText;
            keyAndText(m_lines.at(*first), firstKey, firstText);
            // An equal hash does not prove an equal key. A key that collided with another has no
            // entry of its own here, so its earlier lines can only be found by the scan that
            // follows.
            bool again = sameKey(key, firstKey);
            // Another key of the same hash: any earlier line of this key.
            for (qsizetype before = 0; !again && before < index; ++before) {
                QStringView otherKey;
                QStringView otherText;
                again =
                    keyAndText(m_lines.at(before), otherKey, otherText) && sameKey(key, otherKey);
            }
            if (again)
                continue;
        }
        if (wanted &&
            (!wantedHashes.contains(qHash(text, 0)) || !wanted->contains(text.toString())))
            continue;
        (*m_keysOfText)[text.toString()].append(key.toString());
    }
}

QString LeftoverTexts::translated(const QString &caption,
                                  const std::function<QString(const QString &key)> &now) const
{
    if (!m_keysOfText)
        learn(nullptr);
    QString after;
    const QString core = captionCore(caption, &after);
    const auto keys = m_keysOfText->constFind(core);
    // An unknown caption comes back unchanged, which the caller takes as nothing to store.
    if (core.isEmpty() || keys == m_keysOfText->cend())
        return caption;
    QString found;
    for (const QString &key : *keys) {
        // Keys without a text now have no say. If two keys had the old text and now give "Open"
        // and "Open", that is the answer; "Open" and "Opened" leave the caption alone.
        const QString text = now(key);
        if (text.isEmpty())
            continue;
        if (!found.isEmpty() && found != text)
            return caption; // the keys of the text part ways in the new language
        found = text;
    }
    if (found.isEmpty() || found == core)
        return caption;
    // For "  Vevő: " the size is 8 and the trimmed part 5, so lead is 2 and trail 8 - 2 - 5 = 1.
    // The new text goes between those blanks with its colon put back.
    const qsizetype lead = caption.indexOf(caption.trimmed());
    const qsizetype trail = caption.size() - lead - caption.trimmed().size();
    return caption.left(lead) + found + after + caption.right(trail);
}

void LeftoverTexts::translate(const QList<QWidget *> &windows,
                              const std::function<QString(const QString &key)> &now) const
{
    if (m_lines.isEmpty())
        return;
    // Only the texts the windows hold are looked up among the lines.
    QSet<QString> held;
    visitCaptions(
        windows,
        [&held](const QString &caption, const Store &) {
            // The core is gathered, not the caption, because translated looks up by core.
            if (const QString core = captionCore(caption); !core.isEmpty())
                held.insert(core);
        },
        false);
    learn(&held);
    if (m_keysOfText->isEmpty())
        return;
    visitCaptions(
        windows,
        [&](const QString &was, const Store &store) {
            const QString is = translated(was, now);
            if (is != was)
                store(is);
        },
        true);
}

// Hands each caption to the visitor with a function that writes a new text back to the same place.
// That function holds plain pointers and references to the widgets, so it is meant for use during
// the call, not for keeping.
void LeftoverTexts::visitCaptions(const QList<QWidget *> &windows,
                                  const std::function<void(const QString &, const Store &)> &set,
                                  bool notifyModels) const
{
    const auto actions = [&](const QList<QAction *> &items) {
        for (QAction *action : items) {
            if (action->isSeparator())
                continue;
            if (QMenu *submenu = action->menu())
                set(submenu->title(), [submenu](const QString &text) { submenu->setTitle(text); });
            set(action->text(), [action](const QString &text) { action->setText(text); });
            set(action->toolTip(), [action](const QString &text) { action->setToolTip(text); });
        }
    };
    QSet<DataSet *> labelled;
    for (QWidget *window : windows) {
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        // findChildren does not return the window itself.
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            set(widget->toolTip(), [widget](const QString &text) { widget->setToolTip(text); });
            if (widget->isWindow())
                set(widget->windowTitle(),
                    [widget](const QString &text) { widget->setWindowTitle(text); });
            actions(widget->actions());
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                set(label->text(), [label](const QString &text) { label->setText(text); });
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                set(button->text(), [button](const QString &text) { button->setText(text); });
            } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
                set(group->title(), [group](const QString &text) { group->setTitle(text); });
            } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
                for (int index = 0; index < tabs->count(); ++index)
                    set(tabs->tabText(index),
                        [tabs, index](const QString &text) { tabs->setTabText(index, text); });
            } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
                set(edit->placeholderText(),
                    [edit](const QString &text) { edit->setPlaceholderText(text); });
            } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
                set(menu->title(), [menu](const QString &text) { menu->setTitle(text); });
            } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
                // This branch must stay before the QAbstractItemView one, since a QTableWidget is
                // also such a view and would be caught there. A column without a header item has
                // no title to visit.
                for (int column = 0; column < table->columnCount(); ++column) {
                    if (QTableWidgetItem *title = table->horizontalHeaderItem(column))
                        set(title->text(), [title](const QString &text) { title->setText(text); });
                }
            } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
                // A grid's titles: its own, and the labels of its dataset's fields.
                auto *model = qobject_cast<DataSetModel *>(view->model());
                if (!model)
                    continue;
                for (int column = 0; column < model->columns().size(); ++column)
                    set(model->columns().at(column).title, [model, column](const QString &text) {
                        model->setColumnTitle(column, text);
                    });
                DataSet &data = model->dataSet();
                // Several grids can show one dataset; its field labels are visited only once in a
                // walk.
                if (labelled.contains(&data))
                    continue;
                labelled.insert(&data);
                for (int index = 0; index < data.fieldCount(); ++index) {
                    Field &field = data.field(index);
                    set(field.displayLabel(),
                        [&field](const QString &text) { field.setDisplayLabel(text); });
                }
                // Labels are changed on the fields, so the views are told to read the header
                // again: with 5 columns, sections 0 to 4. The gathering walk changes nothing and
                // sends no signal.
                if (notifyModels)
                    Q_EMIT model->headerDataChanged(Qt::Horizontal, 0,
                                                    std::max(0, model->columnCount() - 1));
            }
        }
    }
}
