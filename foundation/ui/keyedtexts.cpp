/*
 * Remembers which text key belongs to which control and fills in all the texts in one go. The
 * registering methods wrap the control's own setter in a lambda and hand it to text, which only
 * stores it. Nothing appears on screen until apply runs, and it can run again with another
 * provider to change the texts.
 */
#include "foundation/ui/keyedtexts.h"

#include "foundation/translation/tkorvprovider.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

QLabel *KeyedTexts::caption(QLabel *label, const QString &key, const QString &fallback)
{
    text(label, key, [label](const QString &value) { label->setText(value); }, fallback);
    return label;
}

QAbstractButton *KeyedTexts::caption(QAbstractButton *button, const QString &key,
                                     const QString &fallback)
{
    text(button, key, [button](const QString &value) { button->setText(value); }, fallback);
    return button;
}

QGroupBox *KeyedTexts::caption(QGroupBox *box, const QString &key)
{
    text(box, key, [box](const QString &value) { box->setTitle(value); });
    return box;
}

void KeyedTexts::formRow(QFormLayout *form, const QString &key, QWidget *field)
{
    auto *label = new QLabel;
    // The colon is added when the text is set, so the translated value and the fallback are held
    // without it.
    text(label, key, [label](const QString &value) { label->setText(value + u':'); });
    form->addRow(label, field);
}

void KeyedTexts::tab(QTabWidget *tabs, QWidget *page, const QString &key)
{
    // The page may be deleted or moved while the tabs live on, so it is held by QPointer and its
    // index looked up at each apply; a missing page gives -1 and is skipped.
    text(tabs, key, [tabs, page = QPointer<QWidget>(page)](const QString &value) {
        const int index = tabs->indexOf(page);
        if (index >= 0)
            tabs->setTabText(index, value);
    });
}

void KeyedTexts::hint(QWidget *control, const QString &key, const QString &fallback)
{
    text(control, key, [control](const QString &value) { control->setToolTip(value); }, fallback);
}

void KeyedTexts::placeholder(QLineEdit *edit, const QString &key)
{
    text(edit, key, [edit](const QString &value) { edit->setPlaceholderText(value); });
}

void KeyedTexts::listItem(QComboBox *list, int index, const QString &key,
                          const QString &fallback)
{
    text(
        list, key,
        [list, index](const QString &value) {
            // The list may have become shorter since registration. The index is fixed, so items
            // must keep their order.
            if (index < list->count())
                list->setItemText(index, value);
        },
        fallback);
}

void KeyedTexts::action(QAction *item, const QString &key, const QString &fallback)
{
    text(item, key, [item](const QString &value) { item->setText(value); }, fallback);
}

void KeyedTexts::windowTitle(QWidget *window, const QString &key)
{
    text(window, key, [window](const QString &value) { window->setWindowTitle(value); });
}

void KeyedTexts::text(QObject *owner, const QString &key,
                      std::function<void(const QString &)> setter, const QString &fallback)
{
    m_entries.append({owner, key, fallback, std::move(setter)});
}

void KeyedTexts::apply(const TKorvProvider &provider) const
{
    for (const Entry &entry : m_entries) {
        // The setters hold plain pointers to their controls, so one whose owner is gone must not
        // run.
        if (!entry.owner)
            continue;
        const QString value = provider.GetValue(entry.key);
        // The fallback stands in when the provider returns an empty text for the key.
        entry.set(value.isEmpty() ? entry.fallback : value);
    }
}
