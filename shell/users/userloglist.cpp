/*
 * Builds the user log's data set and shows stored log sentences in the current language. The log
 * holds finished sentences, so read collects the event texts from all language files, add keeps
 * them longest first, and shown looks for the text a sentence was made from and refills the
 * current text of the same key.
 */
#include "shell/users/userloglist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/translation/tkorvlanguage.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString EventKeyPrefix = u"UserLogRecord_"_s;

} // namespace

std::unique_ptr<DataSet> makeUserLogList(Connection &db)
{
    auto ds = std::make_unique<DataSet>();
    ds->objectName = u"UserLogT"_s;
    ds->addField(u"USERID"_s, FieldType::Integer);
    ds->addField(u"USERNAME"_s, FieldType::String, 32);
    ds->addField(u"LOGDATE"_s, FieldType::DateTime).setDisplayFormat(u"yyyy.mm.dd hh:nn:ss"_s);
    ds->addField(u"LOGTEXT"_s, FieldType::String, 255);
    auto provider = std::make_shared<TableProvider>(db, u"USERLOG"_s, QString());
    provider->setOrderBy(u"LOGDATE DESC"_s);
    ds->setProvider(provider);
    return ds;
}

UserLogTexts UserLogTexts::read(const QString &languageFolder)
{
    UserLogTexts texts;
    const QDir folder(languageFolder);
    for (const QString &name : folder.entryList({u"*.lng"_s}, QDir::Files)) {
        TKorvLanguage language;
        language.setFilename(folder.filePath(name));
        language.loadlanguage();
        for (const QString &line : language.Items()) {
            // Only the first equals sign separates, so a text may contain more; a line starting
            // with one has no key.
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0 && line.startsWith(EventKeyPrefix, Qt::CaseInsensitive))
                texts.add(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return texts;
}

void UserLogTexts::add(const QString &key, const QString &text)
{
    // An empty text would be a prefix of every sentence in shown.
    if (text.isEmpty())
        return;
    const std::pair<QString, QString> entry{key, text};
    const auto at =
        std::lower_bound(m_texts.begin(), m_texts.end(), entry, [](const auto &a, const auto &b) {
            // Longest first, so a short text cannot claim a sentence belonging to a longer one
            // that begins alike.
            return a.second.size() > b.second.size();
        });
    if (!m_texts.contains(entry))
        m_texts.insert(at, entry);
}

QString UserLogTexts::shown(const QString &stored,
                            const std::function<QString(const QString &)> &now) const
{
    for (const auto &[key, text] : m_texts) {
        qsizetype matched = -1;
        QStringList filled;
        if (text.contains(u"%s"_s)) {
            // The fixed parts are escaped to match literally. "User %s deleted" matches "User Anna
            // deleted" and captures "Anna"; a current text "Deleted: %s" then gives "Deleted:
            // Anna".
            QStringList parts = text.split(u"%s"_s);
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            const QString pattern = parts.join(u"(.*?)"_s);
            const QRegularExpressionMatch match =
                QRegularExpression(u"^"_s + pattern + u"$"_s).match(stored);
            if (match.hasMatch()) {
                matched = stored.size();
                filled = match.capturedTexts().mid(1);
            }
        } else if (stored.startsWith(text)) {
            matched = text.size();
        }
        if (matched < 0)
            continue;
        QString current = now(key);
        if (current.isEmpty())
            return stored;
        for (const QString &part : std::as_const(filled)) {
            // Values fill the places from left to right; surplus ones are dropped.
            const qsizetype at = current.indexOf(u"%s"_s);
            if (at >= 0)
                current.replace(at, 2, part);
        }
        // After a prefix match the rest of the sentence is kept untranslated.
        return current + stored.mid(matched);
    }
    return stored;
}
