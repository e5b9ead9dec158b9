/*
 * Reads and writes typed settings as text in two tables, CONFIGKEY and DBCONFIG. The typed getters
 * turn their default into text and go through readOrNothing to ReadValue, which answers from the
 * cache or asks the database, storing what is missing on the way; the setters go through
 * WriteValue. The stored scope and the user id decide which table counts, and the isGlobal
 * argument matters only when a key is created. Both paths end in remember, which keeps the caches
 * in step with a successful read or write.
 */
#include "tdbconfig.h"

#include "settingserror.h"
#include "settingtext.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/text/codepage.h"

#include <QDate>
#include <QVarLengthArray>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSettings, "ledgora.settings")

namespace {

// SQLCODE of a duplicate primary key: another workstation took the same new key id.
constexpr int DuplicateKeySqlCode = -803;
// Counts all inserts, the first one included: after the first, at most two more.
constexpr int KeyIdAttempts = 3;

bool plainAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Only A to Z move, by 32: 'A' (0x41) becomes 'a' (0x61), while digits and '_' stay as they are.
char16_t foldedAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The text as the WIN1250 columns give it back, so that the cache never differs from the
// database for a character the code page lacks.
QString storedForm(const QString &text)
{
    return CodePage::fromWin1250(CodePage::toWin1250(text));
}

// Both limits are inclusive: a value of 255 characters passes and one of 256 throws. The message
// quotes only the first 40 characters of an overlong key name.
void checkFits(const QString &key, const QString &text)
{
    if (key.size() > TDbConfig::MaxKeyNameLength) {
        throw SettingsError(u"The settings key name \"%1\" is longer than %2 characters."_s.arg(
            key.left(40) + u"..."_s, QString::number(TDbConfig::MaxKeyNameLength)));
    }
    if (text.size() > TDbConfig::MaxValueLength) {
        throw SettingsError(
            u"The value of the setting \"%1\" is %2 characters long; at most %3 can be stored."_s
                .arg(key, QString::number(text.size()),
                     QString::number(TDbConfig::MaxValueLength)));
    }
}

} // namespace

bool TDbConfig::FoldedName::same(const QString &a, const QString &b)
{
    // A name read as it is stored (the usual case) matches at once. Plain ASCII letters fold
    // one to one: the names are compared as they stand up to the first other character, and
    // from there by their folded copies.
    if (a == b)
        return true;
    if (a.size() == b.size()) {
        const QChar *left = a.constData();
        const QChar *right = b.constData();
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t l = left[i].unicode();
            const char16_t r = right[i].unicode();
            // One side beyond ASCII does not yet mean a difference: the Kelvin sign U+212A folds
            // to a plain 'k'. So the loop stops here and leaves the answer to the full folding
            // below.
            if (l >= 0x80 || r >= 0x80)
                break;
            if (foldedAscii(l) != foldedAscii(r))
                return false;
        }
        if (i == a.size())
            return true;
    } else if (plainAscii(a) && plainAscii(b)) {
        // ASCII folding keeps the length, so two ASCII names of different length cannot match.
        // With other characters the length proves nothing, because folding may change it.
        return false;
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

// The hash of the case-folded name, whichever way it is made.
size_t TDbConfig::FoldedName::hash(const QString &name, size_t seed)
{
    // Names of up to 64 characters are folded on the stack, without a heap allocation.
    QVarLengthArray<char16_t, 64> folded(name.size());
    const QChar *from = name.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = from[i].unicode();
        // Names that same() calls equal must hash equally, even when one is plain ASCII and the
        // other is not. Both returns therefore hash the folded characters with the same seed;
        // changing one alone would make lookups miss.
        if (c >= 0x80)
            return qHash(name.toCaseFolded(), seed);
        folded[i] = foldedAscii(c);
    }
    return qHash(QStringView(folded.constData(), folded.size()), seed);
}

// The user id stays fixed for the life of the store, which is why the cache is keyed by the
// setting's name alone.
TDbConfig::TDbConfig(Connection &db, int userId)
    : m_db(db)
    , m_userId(userId)
{}

bool TDbConfig::GetBool(const QString &key, bool defaultValue, bool isGlobal)
{
    const auto text = readOrNothing(key, SettingText::fromBool(defaultValue), isGlobal);
    return text ? SettingText::toBool(*text) : defaultValue;
}

// The default serves twice: when the read failed, and when toInteger rejects the stored text.
// Rejected text is not repaired; it stays in the database and in the cache until the key is
// written.
int TDbConfig::GetInteger(const QString &key, int defaultValue, bool isGlobal)
{
    const auto text = readOrNothing(key, SettingText::fromInteger(defaultValue), isGlobal);
    return text ? SettingText::toInteger(*text).value_or(defaultValue) : defaultValue;
}

// An empty stored text is a value and comes back empty; the default replaces only a failed read.
QString TDbConfig::GetString(const QString &key, const QString &defaultValue, bool isGlobal)
{
    return readOrNothing(key, defaultValue, isGlobal).value_or(defaultValue);
}

double TDbConfig::GetFloat(const QString &key, double defaultValue, bool isGlobal)
{
    const auto text = readOrNothing(key, SettingText::fromFloat(defaultValue), isGlobal);
    return text ? SettingText::toFloat(*text).value_or(defaultValue) : defaultValue;
}

QDate TDbConfig::GetDate(const QString &key, bool isGlobal)
{
    // Taken once, so that the text stored for a new key and the fallback are the same day even
    // around midnight. Once stored, that day is what later reads give, not the current one.
    const QDate today = QDate::currentDate();
    const auto text = readOrNothing(key, SettingText::fromDate(today), isGlobal);
    return text ? SettingText::toDate(*text).value_or(today) : today;
}

void TDbConfig::SetBool(const QString &key, bool value, bool isGlobal)
{
    WriteValue(key, SettingText::fromBool(value), isGlobal);
}

void TDbConfig::SetInteger(const QString &key, int value, bool isGlobal)
{
    WriteValue(key, SettingText::fromInteger(value), isGlobal);
}

void TDbConfig::SetString(const QString &key, const QString &value, bool isGlobal)
{
    WriteValue(key, value, isGlobal);
}

void TDbConfig::SetFloat(const QString &key, double value, bool isGlobal)
{
    WriteValue(key, SettingText::fromFloat(value), isGlobal);
}

void TDbConfig::SetDate(const QString &key, const QDate &value, bool isGlobal)
{
    WriteValue(key, SettingText::fromDate(value), isGlobal);
}

TConfigKeyData TDbConfig::GetConfigKeyData(const QString &keyName)
{
    // The user id is tested in the join condition, not in WHERE, so a key without a value for this
    // user still gives a row, with USERVALUE null.
    Cursor cursor = m_db.openCursor(
        u"SELECT CONFIGKEY.ID, CONFIGKEY.ISGLOBAL, CONFIGKEY.KEYVALUE, DBCONFIG.KEYVALUE AS "
        u"USERVALUE "
        "FROM CONFIGKEY LEFT OUTER JOIN DBCONFIG ON (CONFIGKEY.ID=DBCONFIG.CONFIGKEYID) "
        "AND DBCONFIG.USERID=? WHERE CONFIGKEY.KEYNAME=?"_s,
        {m_userId, keyName});
    TConfigKeyData data;
    if (!cursor.next())
        return data;
    data.MissingKey = false;
    data.Id = qint32(cursor.toInt(0));
    // NULL or a number other than 1 means per user; the conditions in writtenTo follow the same
    // rule.
    data.IsGlobal = !cursor.isNull(1) && cursor.toInt(1) == 1;
    data.KeyValue = cursor.isNull(2) ? QString() : cursor.toString(2);
    data.MissingUserValue = cursor.isNull(3);
    data.UserValue = data.MissingUserValue ? QString() : cursor.toString(3);
    return data;
}

bool TDbConfig::KeyExists(const QString &key)
{
    if (m_keysHeld) {
        if (const auto held = m_keysHeld->constFind(key); held != m_keysHeld->cend())
            return *held;
    }
    Cursor cursor = m_db.openCursor(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME=?"_s, {key});
    const bool exists = cursor.next();
    if (m_keysHeld)
        m_keysHeld->insert(key, exists);
    return exists;
}

bool TDbConfig::OptionalKeyStored(const QString &key)
{
    const FoldedName folded{key};
    if (m_cache.contains(folded))
        return true;
    if (m_missingKeys.contains(folded))
        return false;
    // Only a negative answer is recorded here. A stored key is asked for again until its value has
    // been read or written and so is in the cache.
    const bool exists = KeyExists(key);
    if (!exists)
        m_missingKeys.insert(folded);
    return exists;
}

bool TDbConfig::SetIsGlobal(const QString &key, bool isGlobal)
{
    try {
        m_db.execute(u"UPDATE CONFIGKEY SET ISGLOBAL=? WHERE KEYNAME=?"_s, {isGlobal ? 1 : 0, key});
        return true;
    } catch (const DbError &error) {
        qCWarning(lcSettings) << "Scope of setting" << key << "not changed:" << error.message();
        return false;
    }
}

void TDbConfig::ClearCache()
{
    m_cache.clear();
    m_missingKeys.clear();
    m_writeTargets.clear();
    if (m_keysHeld)
        m_keysHeld->clear();
}

std::optional<QString> TDbConfig::readOrNothing(const QString &key, const QString &defaultText,
                                                bool isGlobal)
{
    try {
        return ReadValue(key, defaultText, isGlobal);
    } catch (const std::exception &error) {
        // ReadValue remembers a text only after its database calls succeeded, so the next read
        // after a failure asks the database again.
        qCWarning(lcSettings) << "Setting" << key << "read as its default:" << error.what();
        return std::nullopt;
    }
}

QString TDbConfig::ReadValue(const QString &key, const QString &defaultText, bool isGlobal)
{
    const auto cached = m_cache.constFind(FoldedName{key});
    if (cached != m_cache.cend())
        return *cached;

    TConfigKeyData data = GetConfigKeyData(key);
    if (data.MissingKey) {
        checkFits(key, defaultText);
        // Only the CONFIGKEY row is made here, even for a per-user key; the user's own row follows
        // at a later uncached read or at his first write.
        if (insertKey(key, isGlobal, defaultText)) {
            remember(key, defaultText);
            return storedForm(defaultText);
        }
        data = GetConfigKeyData(key); // another workstation has just created it
    }

    QString result;
    if (data.IsGlobal || m_userId == 0) {
        result = data.KeyValue;
    } else if (data.MissingUserValue) {
        // From this copy on the user's value stands alone: later changes of the CONFIGKEY value no
        // longer reach him.
        insertUserValue(data.Id, data.KeyValue);
        result = data.KeyValue;
    } else {
        result = data.UserValue;
    }
    remember(key, result);
    return result;
}

bool TDbConfig::writtenTo(const WriteTarget &target, const QString &key, const QString &text)
{
    // Only while the key is stored as it was: the same id and name, the same scope, and for a
    // user's value the user's row; otherwise nothing is written.
    const int written =
        target.keyValue
            ? m_db.execute(m_userId == 0 ? u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE ID=? AND "
                                           "KEYNAME=?"_s
                                         : u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE ID=? AND "
                                           "KEYNAME=? AND ISGLOBAL=1"_s,
                           {text, target.keyId, key})
            : m_db.execute(u"UPDATE DBCONFIG SET KEYVALUE=? WHERE CONFIGKEYID=? AND USERID=? AND "
                           "KEYVALUE IS NOT NULL AND EXISTS (SELECT 1 FROM CONFIGKEY WHERE ID=? "
                           "AND KEYNAME=? AND (ISGLOBAL IS NULL OR ISGLOBAL<>1))"_s,
                           {text, target.keyId, m_userId, target.keyId, key});
    return written > 0;
}

void TDbConfig::WriteValue(const QString &key, const QString &text, bool isGlobal)
{
    checkFits(key, text);
    // Where this store wrote the key before, while it is still stored so.
    if (const auto known = m_writeTargets.constFind(FoldedName{key});
        known != m_writeTargets.cend()) {
        if (writtenTo(*known, key, text)) {
            remember(key, text);
            return;
        }
        // Dropped before the key is looked up again, so that an exception further down leaves no
        // outdated target behind. This happens, for example, when the key's scope was changed
        // since the last write.
        m_writeTargets.remove(FoldedName{key});
    }
    TConfigKeyData data = GetConfigKeyData(key);
    bool created = false;
    if (data.MissingKey) {
        created = insertKey(key, isGlobal, text);
        // Needed in both cases: insertKey does not hand back the new id, and a key created by
        // another workstation may have another scope than the one asked for here.
        data = GetConfigKeyData(key);
        if (data.MissingKey)
            throw SettingsError(u"The setting \"%1\" could not be created."_s.arg(key));
    }

    // For key id 12 stored per user, user 7 gets {12, false} and writes to DBCONFIG, while user 0
    // gets {12, true} and writes to CONFIGKEY.
    const WriteTarget target{data.Id, data.IsGlobal || m_userId == 0};
    if (target.keyValue) {
        // A key just created already holds the text. Otherwise, if the guarded update finds no
        // row, the value is written by name alone, without regard to the scope.
        if (!created && !writtenTo(target, key, text))
            m_db.execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME=?"_s, {text, key});
    } else if (data.MissingUserValue) {
        insertUserValue(data.Id, text);
    } else if (!writtenTo(target, key, text)) {
        m_db.execute(u"UPDATE DBCONFIG SET KEYVALUE=? WHERE CONFIGKEYID=? AND USERID=?"_s,
                     {text, data.Id, m_userId});
    }
    // Reached only when the database took the text, so a refused write leaves the old cached value
    // in place.
    remember(key, text);
    m_writeTargets.insert(FoldedName{key}, target);
}

// True when this call created the key, false when another workstation created it meanwhile.
bool TDbConfig::insertKey(const QString &key, bool isGlobal, const QString &value)
{
    // Each attempt asks for a new id. If the highest is 41, two workstations may both try 42; the
    // one refused either finds its key created by the other or tries again with a fresh number.
    for (int attempt = 1;; ++attempt) {
        try {
            m_db.execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                         "VALUES (?, ?, ?, ?, '')"_s,
                         {NextKeyId(), isGlobal ? 1 : 0, key, value});
            return true;
        } catch (const DbError &error) {
            // Other errors pass straight through, and so does a duplicate at the third attempt.
            if (error.sqlCode() != DuplicateKeySqlCode || attempt == KeyIdAttempts)
                throw;
            if (KeyExists(key))
                return false;
        }
    }
}

void TDbConfig::insertUserValue(qint32 keyId, const QString &value)
{
    m_db.execute(u"INSERT INTO DBCONFIG (USERID, CONFIGKEYID, KEYVALUE) VALUES (?, ?, ?)"_s,
                 {m_userId, keyId, value});
}

qint32 TDbConfig::NextKeyId()
{
    const QVariant maxId = m_db.scalar(u"SELECT MAX(ID) FROM CONFIGKEY"_s);
    // A highest id of 41 gives 42; without a valid result numbering starts at 1. Nothing reserves
    // the number, so insertKey must be ready for a duplicate.
    return maxId.isValid() ? qint32(maxId.toLongLong() + 1) : 1;
}

void TDbConfig::remember(const QString &key, const QString &text)
{
    m_cache.insert(FoldedName{key}, storedForm(text));
    m_missingKeys.remove(FoldedName{key});
    // Without this, a hold that had answered "missing" earlier would go on denying a key that has
    // since been stored.
    if (m_keysHeld)
        m_keysHeld->insert(key, true);
}
