#pragma once

#include "data/lists/listdatasets.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
struct TKvGridDrawCell;

// The columns of a receivables or payables grid.
void setDueListColumns(TKvDBGridXE &grid);

// The colours of expired rows: unpaid invoices, invoices paid in part (with a retention or
// not) and unpaid goods receipts, as the settings hold them.
struct DueListColours
{
    QColor unpaidInvoice, instalment, retention, unpaidReceipt;
};
DueListColours dueListColours(const TConfig &config);
// The colour of a row's text: an expired row's colour by its kind (invalid: the grid's own);
// rows not expired keep the grid's colour.
QColor dueListRowColour(bool expired, int certType, bool instalment, bool retention,
                        const DueListColours &colours);
// Draws a cell of a receivables or payables grid: an expired row bold in its colour.
void drawDueListCell(const TKvGridDrawCell &cell, const DueListColours &colours);

// Whether the due list is shown once built: not when nothing is expired on either side and
// only expired items are asked for.
bool dueListWanted(const TCreditDebitResult &counts, bool onlyExpired);

// The due receivables and payables window: per side the counts of the expired, not yet expired
// and all unpaid documents, the filter box (it filters the shared table and its totals per
// currency), the list and its totals, and the box that shows the window at start-up.
class TDueListWindow : public QDialog
{
    Q_OBJECT
public:
    TDueListWindow(TDataForm &data, ListDataSets &lists, TConfig &config,
                   const TKorvProvider &texts, QWidget *parent = nullptr);

    // Builds both lists with the receivables filter, writes the counts and brings the side of
    // direction (1 receivables, 2 payables) forward; shows the window (window-modal) when
    // showInWindow and dueListWanted say so. True when shown.
    bool CheckUnpayedCert(int direction, bool showInWindow, const TCreditListFilter &filter);
    // The preview of the printed receivables (true) or payables list as the window filters
    // them; unset: the print buttons stay disabled.
    void setPrint(std::function<void(bool receivables)> print);

private:
    struct Side
    {
        QWidget *sheet = nullptr;
        QLabel *expired = nullptr, *notExpired = nullptr, *all = nullptr;
        QLabel *expiredCaption = nullptr, *notExpiredCaption = nullptr, *allCaption = nullptr;
        QComboBox *filter = nullptr;
        TKvDBGridXE *list = nullptr, *totals = nullptr;
        QPushButton *print = nullptr;
    };
    Side buildSide(const QString &name, bool receivables);
    void translate();

    TDataForm &m_data;
    ListDataSets &m_lists;
    TConfig &m_config;
    const TKorvProvider &m_texts;
    QTabWidget *m_tabs = nullptr;
    Side m_credits, m_debits;
    QCheckBox *m_atStartUp = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_loading = false;
    DueListColours m_colours;
    std::function<void(bool receivables)> m_print;
};
