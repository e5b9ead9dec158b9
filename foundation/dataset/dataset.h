#pragma once

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class DataSet;
class DataSetProvider;
class DataSetPrivate;

// A misuse of a dataset: a closed dataset, a missing field or index, writing outside Edit or
// Insert, a bookmark whose row is gone.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

enum class FieldType {
    String,   // text with a size in characters
    Integer,
    SmallInt,
    LargeInt,
    Float,
    Bcd,      // fixed-point amount; held as double
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,     // long text
    Blob,     // bytes
};

enum class FieldKind {
    Data,       // a column of the provider's rows
    Calculated, // computed by OnCalcFields on every read; never stored or sent
    Lookup,     // value of another dataset's field found by key; never sent
    Internal,   // held and edited in the dataset only, never sent; lost on Refresh
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class IndexOption { Descending = 0x1, CaseInsensitive = 0x2 };
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

enum class FilterOption { CaseInsensitive = 0x1 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// One column of a dataset: its definition, its handlers, and access to its value in the current
// row of the owning dataset.
class Field
{
public:
    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }
    int index() const { return m_index; }
    DataSet &dataSet() const { return *m_dataSet; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    Field &setDisplayLabel(const QString &label);
    bool isVisible() const { return m_visible; }
    Field &setVisible(bool visible);
    bool isReadOnly() const { return m_readOnly; }
    Field &setReadOnly(bool readOnly);
    int displayWidth() const { return m_displayWidth; }
    Field &setDisplayWidth(int characters);
    // "#,##0.00"-style number formats and "yyyy.mm.dd"-style date formats for display text.
    const QString &displayFormat() const { return m_displayFormat; }
    Field &setDisplayFormat(const QString &format);
    // Masks such as "99999999-9-99;0;_": controls use them; the dataset keeps them.
    const QString &editMask() const { return m_editMask; }
    Field &setEditMask(const QString &mask);
    Qt::Alignment alignment() const { return m_alignment; }
    Field &setAlignment(Qt::Alignment alignment);

    // A look-up field: the value of resultField in the row of lookupDataSet whose lookupKeyFields
    // equal this dataset's keyFields ("A;B" lists).
    Field &setLookup(DataSet *lookupDataSet, const QString &lookupKeyFields,
                     const QString &resultField, const QString &keyFields);

    // Value in the current row. Writing needs Edit or Insert state (or a calculated field during
    // OnCalcFields) and throws otherwise.
    QVariant value() const;
    void setValue(const QVariant &value);
    QVariant oldValue() const; // value as last loaded or posted
    bool isNull() const;
    void clear(); // null

    QString asString() const;   // null -> ""
    void setAsString(const QString &value);
    qint64 asInteger() const;   // null -> 0
    void setAsInteger(qint64 value);
    double asFloat() const;     // null -> 0
    void setAsFloat(double value);
    bool asBoolean() const;     // null -> false
    void setAsBoolean(bool value);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &value);

    // Text for display (through onGetText, else displayFormat) and for editing.
    QString displayText() const;
    QString text() const;
    void setText(const QString &text); // through onSetText when set, else converts

    // Handlers. onValidate runs before a value is stored and may replace it or throw;
    // onChange runs after every assignment, programmatic ones too.
    std::function<void(Field &field, QVariant &value)> onValidate;
    std::function<void(Field &field)> onChange;
    std::function<QString(const Field &field, bool displayText)> onGetText;
    std::function<void(Field &field, const QString &text)> onSetText;

private:
    friend class DataSet;
    friend class DataSetPrivate;
    Field() = default;

    DataSet *m_dataSet = nullptr;
    QString m_name;
    FieldType m_type = FieldType::String;
    FieldKind m_kind = FieldKind::Data;
    int m_size = 0;
    int m_index = -1;
    QString m_displayLabel;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_displayWidth = 0;
    QString m_displayFormat;
    QString m_editMask;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    DataSet *m_lookupDataSet = nullptr;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QString m_keyFields;
};

// A remembered row. Stays valid while the row exists, whatever the index, filter or other rows do.
struct Bookmark
{
    quint64 rowId = 0;       // 0: no bookmark
    int loadPosition = -1;   // position in load order; used after Close/Open
    bool isValid() const { return rowId != 0 || loadPosition >= 0; }
    bool operator==(const Bookmark &) const = default;
};

// Bound controls (grids, edits) follow a dataset through a link. DisableControls silences links,
// never events.
class DataLink
{
public:
    virtual ~DataLink();
    virtual void activeChanged(bool active) { Q_UNUSED(active) }
    // The row set or the layout changed (open, refresh, filter, index, rows added or removed).
    virtual void dataSetChanged() {}
    // Rows read on demand were added at the end of the view; the rest is unchanged.
    virtual void rowsAppended() { dataSetChanged(); }
    // Rows read on demand, backwards, were added at the start of the view: every row shown so
    // far moved down by count, the cursor with them.
    virtual void rowsPrepended(int count)
    {
        Q_UNUSED(count)
        dataSetChanged();
    }
    // The cursor moved; view positions 0-based.
    virtual void dataSetScrolled(int oldRow, int newRow) { Q_UNUSED(oldRow) Q_UNUSED(newRow) }
    // A value of the current row changed; field is null when the whole row changed.
    virtual void recordChanged(const Field *field) { Q_UNUSED(field) }
    virtual void editingChanged(DataSetState state) { Q_UNUSED(state) }
    // Before a post: controls write back what the user typed.
    virtual void updateData() {}
    // The dataset is being destroyed: the link must not reach it any more (a window that
    // outlives its dataset, as at the end of the program, lets go of it here).
    virtual void dataSetDestroyed() {}
};

// An in-memory table with a cursor: the stand-in for the client datasets and memory tables.
// Rows come from a provider (or from code, for memory tables); each Post and Delete is applied
// through the provider at once when autoApply is on.
class DataSet
{
public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    QString objectName;     // e.g. "FizmodT"; used in messages
    int Tag = 0;            // carried, never read by the class

    // Definition. Fields may be declared before Open; a provider defines the missing data
    // fields from its columns at Open.
    Field &addField(const QString &name, FieldType type, int size = 0,
                    FieldKind kind = FieldKind::Data);
    void removeField(const QString &name);
    int fieldCount() const;
    Field &field(int index) const;
    Field &fieldByName(const QString &name) const; // case-insensitive; throws when absent
    Field *findField(const QString &name) const;   // nullptr when absent
    // A field's display label by its name, kept also while the dataset has no such field
    // (closed, or not opened yet): a field of that name made later takes it, and a grid over
    // the closed dataset titles its column with it. Opens nothing.
    void setFieldLabel(const QString &fieldName, const QString &label);
    QString keptFieldLabel(const QString &fieldName) const; // empty: none kept
    QStringList fieldNames() const;

    void setProvider(std::shared_ptr<DataSetProvider> provider);
    DataSetProvider *provider() const;
    bool autoApply() const;
    void setAutoApply(bool on); // default true
    // Several posts of one row sent as one change: while held, the posts and deletes of an
    // auto-applying dataset wait in it (a post of a row whose change waits joins that change),
    // and apply() sends them. Leaving the scope without apply() (an exception) leaves them
    // waiting, for the caller's cancelUpdates or a later applyUpdates.
    class WritesHeld
    {
    public:
        explicit WritesHeld(DataSet &dataSet);
        ~WritesHeld();
        WritesHeld(const WritesHeld &) = delete;
        WritesHeld &operator=(const WritesHeld &) = delete;
        void apply(); // ends the hold; a failure throws and leaves the changes waiting

    private:
        DataSet &m_dataSet;
        bool m_wasAutoApply;
    };
    // Open reads a query's first rows and the rest as they are needed: moving past the rows
    // read, Last, RecordCount, a Locate or bookmark not found among them, an index, a filter, a
    // master link or Append. A dataset that writes back, or one set to read whole, reads every
    // row at Open, as does one opened inside a transaction scope. When the provider reads its
    // rows backwards too, Last drops the rows read and reads the last rows instead; the rows
    // before them are read as the cursor moves up to them, as First or a count needs them.
    bool readWhole() const;
    void setReadWhole(bool on); // default false

    // Cursor.
    void open();
    // Opens on the last row: when the provider reads backwards and the rows may be read later,
    // only the last rows are read (the first ones are not read first, as open() and Last would);
    // else as open() and Last.
    void openAtEnd();
    // Opens on a place in the middle of the rows, when the provider reads from there both ways
    // (DataSetProvider::readsAround) and the rows may be read later: the rows from that place
    // on are read first and the cursor is on the first of them; the rows before it are read
    // nearest first as the cursor moves up to them (rowsWaitBefore), the rows after it as it
    // moves down. An open dataset reads its rows again so, unless changes wait or a cursor over
    // its rows edits. False when it could not (then it opened as open() does, or stayed as it was).
    bool openAround();
    void close(); // drops an edit; and an open waiting for the first use
    // Opens the first time anything reads the dataset (its state, a row, a value, a count, a
    // search, a bound control), not now; a filter or an index may be set before. Close cancels.
    void openWhenUsed();
    bool opensWhenUsed() const; // the open still waits
    bool isActive() const;
    DataSetState state() const;
    void first();
    void last();
    // First without reading the rows that wait before the first row read (a list opened around a
    // row or at its end): the rows read so far go and reading starts again from the first row,
    // as last() does from the last; as first() when it cannot (changes wait, a cursor edits).
    void firstFromTheStart();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const; // rows in the view (filter and master range applied; an unposted
                             // new row counts)
    int recNo() const;       // 1-based position in the view; 0 when empty (after Last with rows
                             // unread before: among the rows read)
    int fetchedRecordCount() const; // rows of the view read so far; reads no more
    bool canFetchMore() const;      // rows wait unread
    bool rowsWaitBefore() const;    // rows unread come before the first row read (after Last)
    bool rowsWaitAfter() const;     // rows unread come after the last row read
    // Reads the next rows (or, when none wait there, the rows before the first one read); links
    // learn of them by rowsAppended (rowsPrepended).
    void fetchMore();
    void fetchMoreBefore(); // the rows before the first one read, nearest first
    void setRecNo(int recNo);

    // Editing. Moving the cursor, Insert, Refresh and a filter or index change first post a
    // changed row; a new row untouched since OnNewRecord is dropped instead. Close drops the edit.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove(); // Delete
    // Reads the rows again and stays on the same key (else the same position). Throws while
    // changes are pending. Memory tables keep their rows.
    void refresh();
    void emptyDataSet(); // memory tables: removes every row without sending anything
    bool isModified() const; // a value was assigned since Edit, or since OnNewRecord

    // Apply: sends pending inserts, updates and deletes in order. A failure throws DbError
    // and keeps that change and the later ones pending.
    void applyUpdates();
    void cancelUpdates(); // drops pending changes and reloads nothing
    int pendingCount() const;
    // Takes back the pending inserts and deletes as though they had not been posted: a row whose
    // insert waits leaves the rows, a row whose delete waits comes back (after the others) with
    // the values the table holds. Pending updates stay. The number of changes taken back.
    int revertPendingRows();
    int pendingUpdateCount() const;
    // How many posts of changed rows were queued since the rows were read, those folded into a
    // change of the row that waits included.
    quint64 queuedUpdateCount() const;

    // Filters. An empty filter text passes every row. Both survive Close/Open.
    QString filter() const;
    void setFilter(const QString &filterText); // throws std::invalid_argument on bad syntax
    bool filtered() const;
    void setFiltered(bool on);
    FilterOptions filterOptions() const;
    void setFilterOptions(FilterOptions options);
    std::function<bool(DataSet &dataSet)> onFilterRecord; // beside the text, when Filtered
    void refilter(); // apply onFilterRecord again

    // Indexes and sort order. Ties keep load order; nulls first; Hungarian collation for text.
    void addIndex(const QString &name, const QString &fields, IndexOptions options = {},
                  const QString &descendingFields = QString());
    QStringList indexNames() const;
    QString indexName() const;
    void setIndexName(const QString &name); // empty: load order
    QString indexFieldNames() const;
    void setIndexFieldNames(const QString &fields); // "A;B", ascending

    // Locate: first row in view order whose fields ("A;B") equal the values; moves the cursor
    // only when found.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});

    Bookmark bookmark() const;
    // The bookmark of the row at a view position (0-based), for grids marking rows other than
    // the current one; invalid for an unposted new row or a position outside the view.
    Bookmark bookmarkAt(int viewRow) const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    void gotoBookmark(const Bookmark &bookmark); // throws when the row is gone or filtered out

    // Master-detail: shows only the rows whose detailFields equal masterFields of the master's
    // current row; follows the master's cursor; Insert sets the link before OnNewRecord.
    void setMasterSource(DataSet *master, const QString &masterFields,
                         const QString &detailFields);
    DataSet *masterSource() const;
    // For a walk or a fill over many rows: while held, the details of this dataset do not
    // follow its current row (each move would read them again); the last release makes them
    // follow it, read anew, when the row moved or changed meanwhile. Details must not be written
    // through their datasets while held: they still show the rows of the row they last followed.
    void holdDetails();
    void releaseDetails();
    class DetailsHeld
    {
    public:
        explicit DetailsHeld(DataSet &master)
            : m_master(master)
        {
            m_master.holdDetails();
        }
        ~DetailsHeld(); // a failing read of the details is logged, not thrown
        DetailsHeld(const DetailsHeld &) = delete;
        DetailsHeld &operator=(const DetailsHeld &) = delete;

    private:
        DataSet &m_master;
    };

    // A dataset over the same rows with its own cursor, filter and index.
    void cloneCursor(DataSet &source);

    void disableControls();
    void enableControls(); // the last one tells the links dataSetChanged once
    bool controlsDisabled() const;
    void addLink(DataLink *link);
    void removeLink(DataLink *link);

    // Values of the row at a view position (0-based), for grids painting rows other than the
    // current one. Calculated and look-up fields are computed for that row.
    QVariant valueAt(int viewRow, int fieldIndex) const;
    QString displayTextAt(int viewRow, int fieldIndex) const;

    // Events. Replaceable at any time. A SilentAbort thrown by a Before handler stops the
    // operation and propagates to the caller.
    using Event = std::function<void(DataSet &dataSet)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event onCalcFields;

    // Used by providers while loading: appends a row of data-field values in field order
    // (only Data fields), without events. Outside Open, each row shows at once unless the rows
    // come between beginLoad() and endLoad(), which shows them together.
    void loadRow(const QVariantList &dataValues);
    // Takes the values over; the vector keeps its capacity, so that clear() makes it ready for
    // the next row.
    void loadRow(std::vector<QVariant> &&dataValues);
    void beginLoad();
    void endLoad();
    // A row the caller wrote to the table itself, with a value for every field in field order:
    // the data fields' and the internal ones' (what the dataset would hold had the row been
    // appended and posted through it); the calculated and look-up ones are computed as for
    // any row. No events; the links learn of it as of a row loaded.
    void addWrittenRow(std::vector<QVariant> &&values);

private:
    friend class Field;
    friend class DataSetPrivate;
    std::unique_ptr<DataSetPrivate> d;
};
