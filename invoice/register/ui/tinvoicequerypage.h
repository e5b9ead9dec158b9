#pragma once

#include "invoice/register/invoicelistsettings.h"
#include "data/lists/listcounter.h"
#include "data/lists/listlocate.h"
#include "invoice/register/ui/groupfiltercontrols.h"

#include "foundation/shared/mainparams.h"
#include "foundation/ui/keyedtexts.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DataSet;
class DialogService;
struct DiagramServices;
class DocumentRounding;
class PaidDateField;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
class TReportForm;
class TWSDataForm;
struct PreparedReport;

// A row the user picked in the shared selection window: its "ID" and "NAME".
struct SelectedRecord
{
    int id = 0;
    QString name;
};

// What the Queries tab's page works with. The hooks are the actions on the list's current
// invoice that other parts of the program carry out; a button whose hook is unset stays
// disabled and says why in its tooltip.
struct InvoiceQueryPageServices
{
    TDataForm &data;
    TWSDataForm *webshop = nullptr;
    const TKorvProvider &texts;
    std::function<TConfig &()> config;
    // The main window's rounding of the kinds of document (the list's amounts are formatted in
    // the invoice rounding; a one-book list takes its book's rounding). Unset: the default.
    DocumentRounding *rounding = nullptr;
    // The main window's balloon at a control, and its closing.
    std::function<void(const QString &title, const QString &text, QWidget *control,
                       TInformationType icon)>
        balloon = {};
    std::function<void()> closeBalloon = {};
    // The shared selection window over the dataset (null without the webshop data module) with
    // its three columns, searching for the text; the picked row or nothing when cancelled.
    // Unset: the program's selection window.
    std::function<std::optional<SelectedRecord>(DataSet *rows, const QStringList &columns,
                                                const QString &search)>
        selectRecord = {};

    // The actions on the list's current invoice.
    std::function<void()> details = {};
    std::function<void()> preview = {};
    std::function<void()> print = {};
    std::function<void()> listPrint = {};
    std::function<void(bool correcting)> copy = {};
    std::function<void()> eInvoice = {};
    std::function<void()> remotePrint = {};
    std::function<void()> storno = {};
    std::function<void()> settle = {};
    std::function<void()> cashVoucher = {};
    // A delivery-note draft made from the current invoice.
    std::function<void()> toDelivery = {};
    // Previews a list report the report window builds (the invoice summary); unset: the
    // summary is listed on its panel only.
    std::function<void(std::function<PreparedReport(TReportForm &)> build)> previewReport = {};
    // Completes the services of the statistics' and top list's chart window: the line under a
    // printed chart, the printer check, the error message. Unset: the window's own.
    std::function<void(DiagramServices &chart)> chartServices = {};
    // The envelope and address-label window for these customers; unset: the list menu's
    // envelope item says it comes later.
    std::function<void(const QList<int> &customerIds)> envelopes = {};
    // The postal cheque of an invoice: printed after the question, or with setUp the cheque
    // window with its template; unset: the list menu's cheque item says it comes later.
    std::function<void(int invoiceId, bool setUp)> cheque = {};
};

// The "Queries" tab of the invoice page: the query tree on the left, and on the right the panel
// of the chosen node. The first node is the invoice list: its filters, the grid over the data
// module's list dataset, the totals of the current invoice, the quick search and the buttons
// of the actions on the current invoice.
class TInvoiceQueryPage : public QWidget
{
    Q_OBJECT
public:
    // The tree nodes each shown only with its own right: the invoice list, the top list, the
    // statistics and the invoice summary.
    static constexpr int InvoiceListNode = 0;
    static constexpr int TopListNode = 1;
    static constexpr int StatisticsNode = 2;
    static constexpr int InvoiceSumNode = 3;
    // The tree node of the receivables.
    static constexpr int ReceivablesNode = 5;
    // The tree node of the reminders sent.
    static constexpr int SentRemindersNode = 6;
    // The slow-list hint is given after a build of this many milliseconds.
    static constexpr qint64 SlowListMs = 10000;
    // The colour of a quick search that found nothing (a pale red).
    static constexpr int NotFoundColor = 0x758AFF;

    explicit TInvoiceQueryPage(InvoiceQueryPageServices services, QWidget *parent = nullptr);
    ~TInvoiceQueryPage() override;

    // Lets go of the data module's list before the data module goes.
    void ReleaseDataModule();
    // The receivables panel, shown at the tree's sixth node.
    void setReceivablesPanel(QWidget *panel);
    // The panel of another node of the tree (until set, the node says it comes in a later
    // release); chosen runs each time the node is chosen.
    static constexpr int RemoteDeliveryNode = 7;
    static constexpr int ReportingListNode = 10;
    static constexpr int FeeListNode = 8;
    static constexpr int ReverseChargeNode = 9;
    // release lets go of the data module's datasets with the page.
    // Shows or hides a node of the tree by the user's rights (a hidden current node leaves the
    // first shown node chosen; none shown, no panel). Without the list node the invoice list is
    // closed and never built.
    void setNodeVisible(int node, bool visible);
    bool invoiceListAllowed() const;
    void setNodePanel(int node, QWidget *panel, std::function<void()> chosen = {},
                      std::function<void()> release = {});
    // Texts of the page in the current language.
    void applyTexts();
    // The list's recording-time column, shown by the user's setting.
    void ShowRecordTimeColumn();
    // The captions of the buttons, filters and choice boxes (applyTexts runs it).
    void applyControlTexts();

    // The list: rebuilt from the filters; the refresh button; the mark that the list does not
    // show its filters any more (with the balloon at the refresh button when asked).
    void CreateSzamlalist(bool NeedValutaGroup);
    void CreateInvProductList(bool NeedValutaGroup);
    void BuRefreshInvoiceListClick();
    void SetInvoiceListNeedRefresh(bool Mark, bool ShowBalloon = true);
    bool InvoiceListNeedRefresh() const { return m_needRefresh; }
    // The list's new current row: the totals, the address line, the counter and the buttons.
    void DataForm_SzlalistQAfterScroll(DataSet &list);
    // The action buttons by the current row's state and the actions wired.
    void SetListActionStates();
    // The totals of the current invoice as the footer shows them: net, VAT and gross.
    QStringList footerTexts() const;

    // The filters as the panel holds them, with the payment mode's text.
    InvoiceListFilter currentFilter() const;
    const InvoiceListSettings &settings() const { return m_settings; }
    // The paid filter's choice box (the invoice page refills its items in the language).
    QComboBox *PaidFilterBox() const;
    // The book menu of the filter, filled from the invoice books.
    void FillInvoiceBookFilter(QMenu *menu);
    void InvoiceBookFilterItemClick(int bookId, const QString &caption);
    // The selection window over the products, customers or categories (the kinds of the
    // filter's selection buttons), searching for the text; nothing when cancelled.
    enum SelectKind { SelectProduct = 0, SelectCustomer = 1, SelectCategory = 2 };
    std::optional<SelectedRecord> pickRecord(int kind, const QString &search);

    // The tree's width: taken from the settings at set-up (collapsed below the least width), and
    // stored when the splitter moves (never below the least width).
    static constexpr int MinQueryTreeWidth = 46;
    static constexpr int CollapsedTreeRestoreWidth = 150;
    void RestoreQueryTreeWidth();
    void SplQueryMoved(int treeWidth);
    // The list's popup menu: each item follows its button's state; the optional columns carry
    // their check marks, and an action of a later release stays disabled with its reason.
    QMenu *InvoiceListMenu() const { return m_listMenu; }
    void InvoiceListPopup();
    // The optional columns of the list: the net and the VAT of each invoice, kept in the settings.
    void MiAdditionalColumn_INVOICELIST_NETSUMVALUEClick();
    void MiAdditionalColumn_INVOICELIST_TAXSUMVALUEClick();
    // Before the list export: when the filters changed since the list was built, asks whether
    // to go on (the export takes the filters as they are now); true to go on.
    bool ConfirmListExport(DialogService &dialogs) const;
    // The printed list's filter line, from the filter boxes as they are now.
    QString listFilterCaption() const;
    // The invoice books the list is built from, as the book filter's label shows them.
    QString listBookCaption() const;
    // The list menu's envelope item: the customers of the marked invoices when the marks are at
    // the current row (the marks are cleared then), else the current invoice's customer.
    void MiPrintEnvelopeClick();
    // The list menu's cheque items: the current invoice's cheque printed, or the cheque window.
    void MiPrintChequeClick();
    void MiChequeTemplateClick();

    // The page's customer-group filter, shared by its lists (the invoice list, the figures and
    // the receivables): a list's group box switches it on or off for every list; the group is
    // the one chosen in the group menu (the setting CustomerGroupFilterID) or, while none is
    // chosen, the default group. The lists are marked, not rebuilt.
    void ApplyListCustomerGroupFilter(bool on);
    CustomerGroupChoice ListCustomerGroup() const;
    // Another list of the page under the filter: show puts the filter's state on its controls
    // (at once, and whenever it changes), mark marks the list as not showing its filters.
    void addGroupFilterList(std::function<void(bool on, const CustomerGroupChoice &group)> show,
                            std::function<void()> mark = {});
    // The group menu (PmCustomerGroupFilter): one item per customer group, the chosen one
    // checked; filled each time it opens. A list's popup button ticks its box first.
    QMenu *CustomerGroupFilterMenu() const { return m_groupMenu; }
    void PmCustomerGroupFilterPopup();
    void CustomerGroupFilterItemClick(int groupId);
    void popupCustomerGroupFilterMenu(const QPoint &globalPoint);

    // Set by a build: how long it took (ms), for the slow-list hint and the tests.
    qint64 lastBuildMs() const { return m_lastBuildMs; }
    // Waits for the record counter's count of the list under way (in the background) and shows
    // it now; true when it counted.
    bool finishRowCount();
    // The slow-list hint after a build that took the given time.
    void ShowSlowListHint(qint64 elapsedMs);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // tinvoicequerypage.cpp: the tree, the panels, the list and its footer.
    void buildTree();
    QWidget *buildListPanel(QWidget *parent);
    void buildGrid(QWidget *parent);
    void buildFooter(QWidget *parent);
    void TvQueryChange();
    void applyRounding();
    void openListAtRemembered(const InvoiceListFilter &filter, bool needValutaGroup);
    void showDepositColumns();
    void listColumnSamples();
    void refreshGlyph();
    QString text(const QString &key, const QString &fallback) const;

    void dropInvoiceList();
    // tinvoicequerypagefigures.cpp: the top list, statistics and summary nodes.
    void buildFigurePanels();
    // tinvoicequerypagetree.cpp: the tree's width, the list's popup menu and optional columns.
    void buildListMenu();
    // tinvoicequerypagecheque.cpp: the cheque item's submenu.
    void addChequeItems();

    // tinvoicequerypagefilters.cpp: the filter panel and its handlers.
    QFrame *buildFilterPanel(QWidget *parent);
    void fillFilterBoxes();
    void restoreFilters();
    void connectFilters();
    void changeSettings(const std::function<void(InvoiceListSettings &)> &change,
                        bool mark = true);
    void CheckBoxClick(QCheckBox *box);
    void selectionButtonClick(int kind);
    void DTPszlalist_tolExit();
    void DTPszlalist_igExit();
    void enableCompanions();
    bool NumberKey(QKeyEvent &event);
    void showGroupFilter();
    // tinvoicequerypagegroups.cpp: the group filter shared by the lists.
    void buildGroupFilter();
    void ShowListCustomerGroupFilter(bool on);
    void markGroupFilteredLists();

    // tinvoicequerypagesearch.cpp: the order box, the quick search and the date search.
    QFrame *buildSearchBar(QWidget *parent);
    void CobOrder_InvoiceListChange();
    void showSearchControl(int order);
    void EdSearch_InvoiceListChange();
    void DtpSearch_InvoiceListChange();
    void setSearchColor(bool found);

    // tinvoicequerypageactions.cpp: the buttons under the list, the grid's keys and clicks.
    QFrame *buildActionButtons(QWidget *parent);
    void DbgInvoiceListKeyDown(QKeyEvent &event, bool &handled);
    void DbgInvoiceListCellClick(int column);

    InvoiceQueryPageServices m_services;
    InvoiceListSettings m_settings;
    bool m_needRefresh = true;
    bool m_restoring = false;
    bool m_building = false;
    bool m_depositColumns = true;
    int m_tmpSzamlalistaId = 0;
    qint64 m_lastBuildMs = 0;
    // The list's record counter, counted by the database in the background once the list is
    // open; the statements of the list last opened.
    std::unique_ptr<ListRowCounter> m_counter;
    ListRowPlace m_countPlace;
    QWidget *m_receivables = nullptr;
    QWidget *m_receivablesHolder = nullptr;
    QHash<int, std::function<void()>> m_nodeChosen;
    PaidDateField *m_paidDate = nullptr;
    QList<std::function<void()>> m_releases;
    QMenu *m_listMenu = nullptr;
    // The list menu's items, set again at a change of language.
    KeyedTexts m_menuTexts;
    QMenu *m_groupMenu = nullptr;
    GroupFilterControls m_listGroup;
    struct GroupFilterList
    {
        std::function<void(bool on, const CustomerGroupChoice &group)> show;
        std::function<void()> mark;
    };
    QList<GroupFilterList> m_groupLists;
    bool m_groupSemaphore = false; // the page itself sets the lists' group boxes

    struct
    {
        QSplitter *SplQuery = nullptr;
        QTreeWidget *TvQuery = nullptr;
        QLabel *PaTreeDisplay = nullptr;
        QStackedWidget *Panels = nullptr;
        QWidget *TREEPaInvoiceList = nullptr;
        QList<QLabel *> later; // the panels of nodes built in a later release
        // Filters.
        QFrame *PaFilter = nullptr;
        QPushButton *BuInvoiceBookFilter_InvoiceList = nullptr;
        QMenu *PmSelectInvoiceBooks = nullptr;
        QLabel *LaInvoiceBookFilter_InvoiceList = nullptr;
        QCheckBox *CBdatumhatar_szlalista = nullptr;
        QComboBox *CobDateFilterType = nullptr;
        QDateEdit *DTPszlalist_tol = nullptr;
        QDateEdit *DTPszlalist_ig = nullptr;
        QCheckBox *CBfizetett_szlalista = nullptr;
        QComboBox *CoBfizetve_szlalist = nullptr;
        QCheckBox *ChbPaymodeFilter = nullptr;
        QComboBox *CobPaymodeFilter = nullptr;
        QCheckBox *CBtype_szlalist = nullptr;
        QComboBox *CoBstorno_szlalist = nullptr;
        QCheckBox *CBSzlaValuta = nullptr;
        QComboBox *CbCurrencyList_InvoiceList = nullptr;
        QCheckBox *CeBszlalist_cikk = nullptr;
        QLineEdit *EdSzlalist_cikk = nullptr;
        QPushButton *BBszlalist_selectcikk = nullptr;
        QCheckBox *CeBszlalist_vevo = nullptr;
        QLineEdit *EdSzlalist_vevo = nullptr;
        QPushButton *BBszlalist_selectvevo = nullptr;
        QCheckBox *ChbCategoryFilter_InvoiceList = nullptr;
        QLineEdit *EdCategoryFilter_InvoiceList = nullptr;
        QPushButton *BuCategoryFilter_InvoiceList = nullptr;
        QCheckBox *ChbInvNumberFilter_InvoiceList = nullptr;
        QLineEdit *EdInvNumberStart_InvoiceList = nullptr;
        QLineEdit *EdInvNumberEnd_InvoiceList = nullptr;
        QCheckBox *ChbOSSFilter_InvoiceList = nullptr;
        QComboBox *CbOSSFilter_InvoiceList = nullptr;
        QCheckBox *ChbPrintTypeFilter_InvoiceList = nullptr;
        QComboBox *CobPrintTypeFilter_InvoiceList = nullptr;
        QCheckBox *ChbGroupFilter_InvoiceList = nullptr;
        QLabel *LaGroupFilter_InvoiceList = nullptr;
        QCheckBox *ChbValutaGroup = nullptr;
        QPushButton *BuRefreshInvoiceList = nullptr;
        // The list and its footer.
        TKvDBGridXE *DbgInvoiceList = nullptr;
        QLabel *PaListSumNetto = nullptr;
        QLabel *PaListSumAfa = nullptr;
        QLabel *PaListSumBrutto = nullptr;
        QLabel *Lvevocim_ertek_szlalist = nullptr;
        QLabel *PaRecordCount = nullptr;
        // Order and search.
        QComboBox *CobOrder_InvoiceList = nullptr;
        QLineEdit *EdSearch_InvoiceList = nullptr;
        QDateEdit *DtpSearch_InvoiceList = nullptr;
        // The actions.
        QPushButton *CobPreview = nullptr;
        QPushButton *BuPrintPreview = nullptr;
        QPushButton *BuPrint = nullptr;
        QPushButton *BuInvoiceList = nullptr;
        QPushButton *BuInvoice2Invoice = nullptr;
        QPushButton *BuHelyesbitoszamla = nullptr;
        QPushButton *BuEInvoice = nullptr;
        QPushButton *BuRemotePrint = nullptr;
        QPushButton *BuStorno = nullptr;
        QPushButton *BuFizetve = nullptr;
        QPushButton *BuIncomingChestCert = nullptr;
        QPushButton *BuInvoiceToDelivery = nullptr;
    } ui;
};
