#pragma once

#include "foundation/shared/datetimevalue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DataSet;
class DialogService;
class ListNeighbours;
class ReceivablesBuild;
struct ReceivablesQuery;
class ShellServices;
class TDataForm;
class TKorvProvider;
struct TRoundDataStorage;

struct TCreditListFilter
{
    int CreditType = 0; // not used by the list building
    bool UseDateFilter = false;
    TDate StartDate = 0;
    TDate EndDate = 0;
    int OrderType = 0; // 0 DAY, 1 ROGZDAT, 2 SORSZAM, 3 NEV, 4 SUMBRUTTO, 5 FIZHATIDO
};

struct TCreditDebitResult
{
    int IncomingCount = 0;
    int OutgoingCount = 0;
    int ExpiredIncomingCount = 0;
    int ExpiredOutgoingCount = 0;
};

// What the data module adds to the rows of its register lists: display labels when a list
// opens, calculated fields, display texts of dates and amounts, the hand-over to the owning page
// when the current row changes; and the receivables and payables overview built into the memory
// tables IncomingListT, OutgoingListT and IncomingSumByCurrencyT. It hooks itself onto the
// data module's list datasets for as long as it lives.
class ListDataSets
{
public:
    ListDataSets(TDataForm &dataForm, ShellServices &shell, DialogService &dialogs,
                 TKorvProvider &provider, ListNeighbours &neighbours);
    ~ListDataSets();
    ListDataSets(const ListDataSets &) = delete;
    ListDataSets &operator=(const ListDataSets &) = delete;

    // After a change of language: the open lists take their labels and display texts in it (a
    // list opened later takes them when it opens).
    void RefreshLanguage();

    // Receivables for target 0 or 1, payables for target 0 or 2.
    void SetCreditDebitList(int CreditDebitTarget, int CreditInputType, int DebitInputType,
                            const TCreditListFilter &CreditListFilter,
                            TCreditDebitResult &CheckResult, bool NeedCustomerGroupFilter);
    void CalcIncomingSum();
    // The customer groups' colours that the receivables' look-up CustomerGroupColor shows, read
    // anew (each build of the list reads them).
    void ReadCustomerGroupColors();
    // The receivables list's reading for the filter: the date range, the customer group (the
    // page's chosen one when asked), the type of rows and the order.
    ReceivablesQuery IncomingListQuery(const TCreditListFilter &filter,
                                       bool needCustomerGroupFilter) const;
    // A build of IncomingListT for the query, as of today.
    std::unique_ptr<ReceivablesBuild> IncomingListBuild(const ReceivablesQuery &query);
    // Once a build loaded every row: the sums per currency, and the order.
    void IncomingListLoaded(int orderType);
    void CalcOutgoingSum(int InputType);
    // 0 only rows not yet due, 1 only expired rows, 2 every row.
    void SetIncomingFilter(int InputType);
    void SetOutgoingFilter(int InputType);
    // Whether a row of the webshop customers is selected; the position is kept.
    static bool MoreCustomerSelected(DataSet &Customers);
    // The number of selected invoices, or 1 as soon as one is found without NeedAllCount.
    int MoreInvoiceSelected(bool NeedAllCount);
    // The rows of a list marked in its boolean field, or 1 as soon as one is found without
    // NeedAllCount. Only the rows read so far can carry a mark: no further row is read, and the
    // cursor does not move.
    static int CountMarkedRows(const DataSet &List, const QString &MarkField, bool NeedAllCount);
    static void GoFirstSelected(DataSet &DataSet, const QString &SelectFieldname);
    // Moves to the row whose KeyField is Key among the rows read so far; reads no more.
    static bool LocateAmongReadRows(DataSet &List, const QString &KeyField, int Key);

    // "SZ000042/2024": the serial with at least six digits, the suffix padded when asked.
    static QString FullNumber(const QString &Prefix, qint64 Serial, const QString &Suffix,
                              bool PadSuffix);
    // Net and VAT each rounded to the decimals of the total format, then added.
    static long double GetBruttoByNettoAfa(const TRoundDataStorage &RoundData, long double Afa,
                                           long double Netto);

private:
    // Quotations are pro formas (the setting): their gross is their VAT table's total.
    bool proForma() const;
    void defineInvoiceList();
    void defineDocumentLists();
    void defineVoucherLists();
    void defineOtherLists();
    void defineMemoryTables();
    // Runs apply after every open of the list, once its fields exist (labels, display texts),
    // and again at a change of language.
    void onOpen(DataSet &dataSet, std::function<void(DataSet &)> apply);
    // Gives the list's columns their labels now, after every open and at a change of language,
    // kept while the list is closed: a grid over a list not yet opened shows them as titles.
    void labelled(DataSet &dataSet, std::function<void(DataSet &)> labels);
    void receivables(const TCreditListFilter &filter, TCreditDebitResult &result,
                     bool needCustomerGroupFilter);
    void payables(int debitInputType, TCreditDebitResult &result);
    // The language's text of the key; the fallback while the language has none.
    QString text(const QString &key, const QString &fallback = {}) const;

    TDataForm &m_data;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    ListNeighbours &m_neighbours;
    // The rounding of a receivables amount: the base rounding, never below the decimals given.
    TRoundDataStorage receivablesRounding(quint8 decimals) const;
    // The decimals of a receivables row's amounts: its invoice's total decimals (its book's
    // rounding, never fewer than its currency's), read once per book and currency while the
    // list stands.
    quint8 receivableDecimals(const DataSet &row) const;
    quint8 receivableDecimals(int bookId, int currencyId) const;

    QHash<int, int> m_customerGroupColors;
    mutable QHash<std::pair<int, int>, quint8> m_receivableDecimals;
    std::vector<std::pair<DataSet *, std::function<void(DataSet &)>>> m_onOpen;
    std::vector<std::pair<DataSet *, std::function<void(DataSet &)>>> m_labelled;
    // The code of the currency the fee list was last opened in, named in its amounts' labels.
    QString m_feeCurrencyCode;
};
