#pragma once

#include "data/lists/listdatasets.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DataSet;
class ReceivablesBuild;
class DialogService;
class DocumentRounding;
class TConfig;
class TDataForm;
class TKorvProvider;

// The receivables panel's controls as the list reads them.
struct ReceivablesControls
{
    int creditType = 2; // 0 not yet due, 1 overdue, 2 all
    bool useDateFilter = false;
    QDate startDate;
    QDate endDate;
    int order = 0; // 0 days late, 1 date, 2 number, 3 customer, 4 amount, 5 due date
    bool groupFilter = false;
};

// The paint decision of one cell of the receivables grid.
struct ReceivablesCellPaint
{
    std::optional<TColor> brush; // the marked row's background; none: the grid's own
    std::optional<TColor> font;  // none: the grid's own
    bool bold = false;
    bool emptyText = false;           // the cell shows no text of its own
    std::optional<TColor> groupColor; // the customer group's colour fills the cell
    bool groupPicture = false;
    int reminderCount = 0; // written over the reminder picture when above 0
    bool retentionPicture = false;
};

// The colours of the list, from the settings (0x00BBGGRR).
struct ReceivablesColours
{
    TColor instalment = 0;
    TColor retention = 0;
    TColor unpayable = 0;
    TColor markedRow = 0; // the scheme's selected-item colour
};

enum class ReceivablesSearch { Empty, Found, NotFound };
// Moves the list to the first row whose field starts with the trimmed text, ignoring case. A
// text that is no value of a numeric field finds nothing.
ReceivablesSearch searchRows(DataSet &rows, const QString &field, const QString &typed);

// The receivables list of the invoice register over the data module's memory tables
// IncomingListT and IncomingSumByCurrencyT: building it, the type filter, the total in the
// default currency, row marks, the selection test, order and search, and the paint decision of
// its cells.
class ReceivablesList
{
public:
    // The search box's colour when no row starts with the typed text.
    static constexpr TColor NotFoundSearchColor = 0x758AFF;
    // A build longer than this advises the date filter.
    static constexpr qint64 SlowBuildMilliseconds = 10000;

    // The rows a build shows first; the invoices each later step reads.
    static constexpr int FirstRows = 100;
    static constexpr int HeadsPerStep = 2000;

    ReceivablesList(TDataForm &data, ListDataSets &lists, DialogService &dialogs,
                    DocumentRounding &rounding, const TKorvProvider &texts,
                    std::function<TConfig *()> config);
    ~ReceivablesList();

    // The milliseconds clock a build is timed with (tests set their own).
    void setClock(std::function<qint64()> milliseconds) { m_clock = std::move(milliseconds); }

    DataSet &rows() const;
    DataSet &sums() const;

    // The controls as a new page shows them: the stored type, date-range flag and start date
    // (a month back when none is stored), today as the end date.
    ReceivablesControls storedControls() const;
    static TCreditListFilter GetCreditListFilter(const ReceivablesControls &controls);

    // Rebuilds the list under the busy window and returns to the row shown before when it is
    // still there. Returns the milliseconds the build took. Where the order allows, only the
    // first rows of the order are read: the list is then completed by completeStep (or
    // completeNow), the sums empty until then.
    qint64 CreateCreditList(const ReceivablesControls &controls);
    // Whether the list holds every row and its sums.
    bool complete() const { return !m_build; }
    // Reads the next invoices of the list being completed; once every one is read, the next
    // step puts every row into the list (the marks kept) with the sums, on the row the user
    // moved to, else on the row shown before the build. Returns true once the list is
    // complete.
    bool completeStep(int heads = HeadsPerStep);
    // Completes the list under the busy window.
    void completeNow();
    // Leaves the list as far as it was read (its data module goes away).
    void abandonCompletion();
    // Called whenever a list being completed is complete.
    void setCompleted(std::function<void()> completed) { m_completed = std::move(completed); }
    // The milliseconds from the start of the last build to its completion.
    qint64 buildMilliseconds() const { return m_buildMilliseconds; }
    // Only the rows of the type (0 not yet due, 1 overdue, 2 all) show; the totals follow
    // without a rebuild; the type is stored.
    void CobCreditFilterChange(int creditType);
    // The visible receivables converted into the default currency, as the footer shows it;
    // empty while the list is being completed.
    QString DisplaySumCreditInDefaultCurrency();

    // Stored as the user changes them.
    void storeDateFilter(bool on);
    void storeStartDate(const QDate &date);

    // Whether a row is marked; with oneCustomerOnly, whether every marked row belongs to one
    // customer. The current row stays.
    bool CheckCreditListSelection(bool oneCustomerOnly);
    void SetCreditSelected(bool selected);
    // '+' marks every row, '-' clears every mark, '*' inverts every mark; the current row stays.
    void ChangeCreditListSelection(QChar command);
    // The Insert key: the current row's mark inverted, then the next row (the last row stays).
    void toggleCurrentAndNext();

    // The index of an order item; the field the search box looks in (empty: no search).
    static QString orderIndexName(int item);
    static QString searchFieldName(int item);
    void setOrder(int item);
    // Moves to the first row whose column of the order starts with the trimmed text, ignoring
    // case. A text that is no value of a numeric column finds nothing.
    ReceivablesSearch search(int orderItem, const QString &text);
    static TColor searchBoxColor(ReceivablesSearch result, TColor editBoxColor);

    // The current row's invoice; 0 without rows.
    int currentInvoiceId() const;
    // Moves the invoice list (SzlalistQ) to the invoice, for its preview or details; false when
    // the list does not hold it (its own filters hide it, or it is not open).
    bool findInInvoiceList(int invoiceId);
    // The retention text of the current row's invoice when it carries a retention.
    std::optional<QString> retentionBalloonText();

    ReceivablesColours colours(TColor markedRow) const;
    // A cell of the field in the painted row (value gives its fields); selectedOnly: the cell is
    // drawn as the grid's selected cell and nothing else.
    ReceivablesCellPaint cellPaint(const QString &fieldName,
                                   const std::function<QVariant(const QString &)> &value,
                                   const ReceivablesColours &colours, bool selectedOnly,
                                   bool groupColumnVisible) const;

private:
    TConfig *config() const;
    QString text(const QString &key, const QString &fallback) const;
    void forEachRow(const std::function<void(DataSet &)> &work);
    void finishBuild();

    TDataForm &m_data;
    ListDataSets &m_lists;
    DialogService &m_dialogs;
    DocumentRounding &m_rounding;
    const TKorvProvider &m_texts;
    std::function<TConfig *()> m_config;
    std::function<qint64()> m_clock;
    // The build being completed, its order, the row shown before it and the row shown once its
    // first rows were.
    std::unique_ptr<ReceivablesBuild> m_build;
    // The rows of the list before the build, let go of on a later turn (freeing many rows
    // takes longer than showing the first ones).
    std::unique_ptr<DataSet> m_releasing;
    std::function<void()> m_completed;
    int m_buildOrder = 0;
    int m_rememberedRow = 0;
    int m_firstRowsRow = 0;
    qint64 m_buildStarted = 0;
    qint64 m_buildMilliseconds = 0;
};
