#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// After a change of language: the captions a window set once, when it was built, and does not
// set again, are put into the new language. A caption that is the text a key had in the language
// before gets the key's text now (a colon after it kept). Captions of a text that several keys
// shared with different texts now are left as they are, and so is what a user types or a list
// holds (edit fields, list boxes, trees, grid cells): those are data, not captions.
class LeftoverTexts
{
public:
    // The "key=text" lines of the language before the change; a key's first line counts (keys
    // compared as the language compares them: ASCII letters without case).
    explicit LeftoverTexts(const QStringList &linesBefore);

    // The captions of the windows and what they hold, with now giving a key's text.
    void translate(const QList<QWidget *> &windows,
                   const std::function<QString(const QString &key)> &now) const;

    // The caption in the new language; the caption itself when it is no text of the old one.
    QString translated(const QString &caption,
                       const std::function<QString(const QString &key)> &now) const;

private:
    using Store = std::function<void(const QString &)>;
    // The keys of each text of the lines (only of the texts wanted, when given), each key by its
    // first line.
    void learn(const QSet<QString> *wanted) const;
    // Every caption of the windows and what they hold, with how to store its new text.
    void visitCaptions(const QList<QWidget *> &windows,
                       const std::function<void(const QString &, const Store &)> &set,
                       bool notifyModels) const;

    QStringList m_lines;
    mutable std::optional<QHash<QString, QStringList>> m_keysOfText;
};
