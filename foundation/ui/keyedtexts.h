#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;
class TKorvProvider;

// The captions and hints of a window that come from language keys: each is named where the
// window builds its control, and all of them are set again whenever the window's provider asks
// for its texts, so a change of language reaches them too. A text may carry its default, shown
// while the language has no text for the key; without one the key's empty text is shown.
class KeyedTexts
{
public:
    // The text of a label, a button or check box, or the title of a group box.
    QLabel *caption(QLabel *label, const QString &key, const QString &fallback = {});
    QAbstractButton *caption(QAbstractButton *button, const QString &key,
                             const QString &fallback = {});
    QGroupBox *caption(QGroupBox *box, const QString &key);
    // The label of a form row: a new label (the key's text with a colon after it) for the field.
    void formRow(QFormLayout *form, const QString &key, QWidget *field);
    // The caption of a tab, found by its page when the texts are set.
    void tab(QTabWidget *tabs, QWidget *page, const QString &key);
    // The control's hint (tool tip).
    void hint(QWidget *control, const QString &key, const QString &fallback = {});
    // The grey hint an empty edit field shows.
    void placeholder(QLineEdit *edit, const QString &key);
    // The text of a list's item at that position.
    void listItem(QComboBox *list, int index, const QString &key, const QString &fallback = {});
    // The text of a menu item.
    void action(QAction *item, const QString &key, const QString &fallback = {});
    // The window's title.
    void windowTitle(QWidget *window, const QString &key);
    // Any other text: handed to the setter.
    void text(QObject *owner, const QString &key, std::function<void(const QString &)> setter,
              const QString &fallback = {});

    // Sets every text named so far from the provider; a control gone since is passed over.
    void apply(const TKorvProvider &provider) const;

private:
    struct Entry
    {
        QPointer<QObject> owner;
        QString key;
        QString fallback;
        std::function<void(const QString &)> set;
    };
    QList<Entry> m_entries;
};
