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

// A key as the language compares keys: ASCII letters without case.
QString foldedKey(QStringView key)
{
    QString folded(key.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar c : key)
        *out++ = c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    return folded;
}

} // namespace

LeftoverTexts::LeftoverTexts(const QStringList &linesBefore)
{
    QSet<QString> seen;
    seen.reserve(linesBefore.size());
    m_keysOfText.reserve(linesBefore.size());
    for (const QString &line : linesBefore) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = QStringView(line).first(equals).trimmed();
        const QStringView text = QStringView(line).sliced(equals + 1).trimmed();
        if (text.isEmpty())
            continue;
        QString folded = foldedKey(key);
        if (seen.contains(folded))
            continue;
        seen.insert(std::move(folded));
        m_keysOfText[text.toString()].append(key.toString());
    }
}

QString LeftoverTexts::translated(const QString &caption,
                                  const std::function<QString(const QString &key)> &now) const
{
    // "Vevő:" is the text of "Vevő" with its colon; leading and trailing blanks are kept too.
    QString core = caption.trimmed();
    QString after;
    if (core.endsWith(u':')) {
        core.chop(1);
        after = u":"_s;
    }
    const auto keys = m_keysOfText.constFind(core);
    if (core.isEmpty() || keys == m_keysOfText.cend())
        return caption;
    QString found;
    for (const QString &key : *keys) {
        const QString text = now(key);
        if (text.isEmpty())
            continue;
        if (!found.isEmpty() && found != text)
            return caption; // the keys of the text part ways in the new language
        found = text;
    }
    if (found.isEmpty() || found == core)
        return caption;
    const qsizetype lead = caption.indexOf(caption.trimmed());
    const qsizetype trail = caption.size() - lead - caption.trimmed().size();
    return caption.left(lead) + found + after + caption.right(trail);
}

void LeftoverTexts::translate(const QList<QWidget *> &windows,
                              const std::function<QString(const QString &key)> &now) const
{
    if (m_keysOfText.isEmpty())
        return;
    const auto set = [&](const QString &was, const std::function<void(const QString &)> &store) {
        const QString is = translated(was, now);
        if (is != was)
            store(is);
    };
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
                if (labelled.contains(&data))
                    continue;
                labelled.insert(&data);
                for (int index = 0; index < data.fieldCount(); ++index) {
                    Field &field = data.field(index);
                    set(field.displayLabel(),
                        [&field](const QString &text) { field.setDisplayLabel(text); });
                }
                Q_EMIT model->headerDataChanged(Qt::Horizontal, 0,
                                                std::max(0, model->columnCount() - 1));
            }
        }
    }
}
