#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// A notify event of the translation components: one assignable handler that receives the sender
// (the language, the window or frame, or null).
using TNotifyEvent = std::function<void(QObject *sender)>;

// The texts of one language: an ordered list of "key=text" lines filled from a language file (with
// the user's file laid over it) or by the built-in defaults, the flag picture of the language, and
// the registry of open windows and page frames whose providers a language change refreshes.
class TKorvLanguage : public QObject
{
    Q_OBJECT
public:
    explicit TKorvLanguage(QObject *owner = nullptr);
    ~TKorvLanguage() override;

    QString Language() const { return m_language; }

    // The flag picture as the bytes of a Windows bitmap file; empty when there is none.
    QByteArray Flag() const { return m_flag; }
    void setFlag(const QByteArray &bitmap); // a null array is ignored

    // Only stored: loading is loadlanguage's business.
    QString Filename() const { return m_filename; }
    void setFilename(const QString &fileName) { m_filename = fileName; }

    QStringList Items() const { return m_items; }
    // Texts set so are not a language file's: no key is reported missing from them.
    void setItems(const QStringList &items);

    TNotifyEvent OnNeedDefaults() const { return m_onNeedDefaults; }
    void setOnNeedDefaults(TNotifyEvent handler) { m_onNeedDefaults = std::move(handler); }
    TNotifyEvent OnNeedSet() const { return m_onNeedSet; }
    void setOnNeedSet(TNotifyEvent handler) { m_onNeedSet = std::move(handler); }

    // Loads Filename, its user file and its flag, then has every registered window set its texts.
    // Does nothing when the file does not exist; any failure on the way is logged and ends the
    // load with the steps done so far kept.
    void loadlanguage();
    // The same, with the texts, user file and flag another language already read from the same
    // file (the start-up window's) instead of reading them again; any other file is read.
    void loadlanguage(const TKorvLanguage &readBefore);
    // Empties the texts and has the built-in defaults installed through the providers'
    // need-defaults handlers, then has every registered window set its texts. Handler errors reach
    // the caller.
    void loaddeflanguage();
    // Takes the flag from the program's built-in bitmap of that name (case does not matter);
    // an unknown name leaves the flag as it was.
    void adddefflag(const QString &flagname);

    // The text of the key's own line, or else of the first line that begins with the key (ASCII
    // letters compared without case), after its first "=", trimmed; the empty text when no line
    // does. While a language file is loaded, a key that the file does not answer is logged, once
    // for each file and key.
    QString getvalue(const QString &id) const;
    // Whether a line of the key itself is there (not only one that begins with it). Keys asked
    // for in the order of the lines are found by looking a few lines past the last one found:
    // `from` is where to look first, moved past the line found.
    bool hasOwnLine(const QString &id) const;
    bool hasOwnLine(const QString &id, qsizetype &from) const;
    // Appends "id=value" behind the lines already there, so an earlier line of the key still wins.
    void setvalue(const QString &id, const QString &value);
    // Appends "id=value" lines behind the lines there, as setvalue does one by one.
    void appendLines(const QStringList &lines);

    void Addform(QObject *f);
    void AddFrame(QObject *f);
    void Removeform(QObject *f);  // the first occurrence; nothing when absent
    void RemoveFrame(QObject *f); // the first occurrence; nothing when absent

    // Lays a user file over the texts: each of its lines replaces, adds or (with an empty text)
    // removes that key's line. A missing file changes nothing; one that cannot be read throws
    // std::runtime_error.
    void loadusrfile(const QString &filename);

private:
    void loadFlagFile(const QString &fileName);
    void fileTextsLoaded();
    // Has the language's own handler and every registered window set the texts just loaded.
    void fileLoaded();
    void reportMissingKey(const QString &id) const;
    // The number of the line that answers the key, or -1.
    qsizetype answeringLine(const QString &id) const;
    // After lines were replaced or removed: the look-up order is made again when next needed.
    void textsReplaced();
    QList<QPointer<QObject>> registeredWindows() const;

    QString m_language;
    QByteArray m_flag;
    QString m_filename;
    QStringList m_items;
    // The first lines of m_items that came from the language file and its user file; 0 when
    // the texts are not a file's.
    qsizetype m_fileLineCount = 0;
    mutable QSet<QString> m_reportedKeys;
    // The first m_orderedLines lines (those of two or more characters) by their first two
    // characters, ASCII letters without case, then by number: a key's lines lie together. Made at
    // a look-up; lines appended since are looked at one by one until there are enough to order.
    mutable QList<quint64> m_lineOrder;
    mutable qsizetype m_orderedLines = 0;
    TNotifyEvent m_onNeedDefaults;
    TNotifyEvent m_onNeedSet;
    // A released window drops out by itself instead of being served after its end.
    QList<QPointer<QObject>> m_formList;
};
