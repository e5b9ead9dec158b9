#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class Connection;
class QDate;

// The state of one settings key as stored for one user.
struct TConfigKeyData
{
    qint32 Id = 0;                // CONFIGKEY.ID; 0 when the key is missing
    bool IsGlobal = false;        // ISGLOBAL is exactly 1
    QString KeyValue;             // the global value, which is also the administrator's
    bool MissingKey = true;       // no CONFIGKEY row has this name
    QString UserValue;            // the user's own value in DBCONFIG
    bool MissingUserValue = true; // the user has no DBCONFIG row for the key
};

// The settings store: named text values in the shared database, so that every workstation sees
// the same settings and every user can have values of his own. A global key has one value in
// CONFIGKEY; a per-user key has a value per user in DBCONFIG, which starts as a copy of the
// CONFIGKEY value. The store works for one user; user 0 is the administrator, who reads and
// writes the CONFIGKEY values of every key. What the store reads or writes stays in its cache,
// so changes made meanwhile by other workstations are seen only after ClearCache.
class TDbConfig
{
public:
    static constexpr int MaxValueLength = 255;   // CONFIGKEY.KEYVALUE, DBCONFIG.KEYVALUE
    static constexpr int MaxKeyNameLength = 128; // CONFIGKEY.KEYNAME

    TDbConfig(Connection &db, int userId);
    TDbConfig(const TDbConfig &) = delete;
    TDbConfig &operator=(const TDbConfig &) = delete;

    int userId() const { return m_userId; }

    // The first read of a key that is not stored creates it with the default and the scope.
    // Reads never throw: a database failure or a stored text that does not convert gives the
    // default (for a date, today), and a read that failed leaves the cache as it was.
    bool GetBool(const QString &key, bool defaultValue, bool isGlobal);
    int GetInteger(const QString &key, int defaultValue, bool isGlobal);
    QString GetString(const QString &key, const QString &defaultValue, bool isGlobal);
    double GetFloat(const QString &key, double defaultValue, bool isGlobal);
    QDate GetDate(const QString &key, bool isGlobal);

    // A write reaches the value that readers of the key see: CONFIGKEY for a global key or for
    // the administrator, the user's DBCONFIG row otherwise. It throws DbError when the database
    // refuses and SettingsError for a text over MaxValueLength characters; the cache then keeps
    // what the database holds.
    void SetBool(const QString &key, bool value, bool isGlobal);
    void SetInteger(const QString &key, int value, bool isGlobal);
    void SetString(const QString &key, const QString &value, bool isGlobal);
    void SetFloat(const QString &key, double value, bool isGlobal);
    void SetDate(const QString &key, const QDate &value, bool isGlobal);

    // Read from the database, never from the cache. Throw DbError.
    TConfigKeyData GetConfigKeyData(const QString &keyName);
    // Asks the database, unless a KeysHeld hold answered the key already.
    bool KeyExists(const QString &key);
    // Whether a key that is read only while stored (an optional setting) is stored, as this
    // store knows it: a key it read or wrote is; a key it found missing stays missing until it
    // writes the key or ClearCache. Like the values, a key another workstation stores meanwhile
    // is seen after ClearCache.
    bool OptionalKeyStored(const QString &key);

    // While a hold lasts, KeyExists answers each key from its first answer (one fill of a
    // document asks for the same optional settings again and again); a key this store writes
    // meanwhile exists from then on, and ClearCache forgets the answers. A hold inside another
    // uses the outer one's.
    class KeysHeld
    {
    public:
        explicit KeysHeld(TDbConfig &config)
            : m_config(config)
            , m_outermost(!config.m_keysHeld)
        {
            if (m_outermost)
                m_config.m_keysHeld.emplace();
        }
        ~KeysHeld()
        {
            if (m_outermost)
                m_config.m_keysHeld.reset();
        }
        KeysHeld(const KeysHeld &) = delete;
        KeysHeld &operator=(const KeysHeld &) = delete;

    private:
        TDbConfig &m_config;
        const bool m_outermost;
    };

    // Changes the stored scope of a key; DBCONFIG rows and the cache stay as they are. False when
    // the database refused.
    bool SetIsGlobal(const QString &key, bool isGlobal);

    void ClearCache();

private:
    std::optional<QString> readOrNothing(const QString &key, const QString &defaultText,
                                         bool isGlobal);
    QString ReadValue(const QString &key, const QString &defaultText, bool isGlobal);
    void WriteValue(const QString &key, const QString &text, bool isGlobal);
    bool insertKey(const QString &key, bool isGlobal, const QString &value);
    void insertUserValue(qint32 keyId, const QString &value);
    qint32 NextKeyId();
    void remember(const QString &key, const QString &text);

    // A key name as the cache matches it: by its case-folded form, without regard to case. A
    // plain ASCII name is compared and hashed without making the folded copy.
    struct FoldedName
    {
        QString name;
        static bool same(const QString &a, const QString &b);
        static size_t hash(const QString &name, size_t seed);
        friend bool operator==(const FoldedName &a, const FoldedName &b)
        {
            return same(a.name, b.name);
        }
        friend size_t qHash(const FoldedName &key, size_t seed) { return hash(key.name, seed); }
    };

    Connection &m_db;
    const int m_userId;
    QHash<FoldedName, QString> m_cache;             // names match without regard to case
    std::optional<QHash<QString, bool>> m_keysHeld; // KeyExists's answers while a hold lasts
    QSet<FoldedName> m_missingKeys;                 // optional keys found missing
    // Where this store last wrote each key (without regard to case): the key's id and whether its
    // value is the CONFIGKEY one; a write goes there first while the key is still so stored.
    struct WriteTarget
    {
        qint32 keyId = 0;
        bool keyValue = false;
    };
    QHash<FoldedName, WriteTarget> m_writeTargets;
    bool writtenTo(const WriteTarget &target, const QString &key, const QString &text);
};
