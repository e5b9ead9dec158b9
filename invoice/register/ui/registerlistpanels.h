#pragma once

#include "invoice/register/registerlists.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "foundation/ui/keyedtexts.h"
#include "reporting/quilmotypes.h"
#include "printing/engine/reportengine.h"

#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class DataSet;
class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;
class QVBoxLayout;
class QuilmoReporting;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
class TQuilmoHandler;
struct TKvGridDrawCell;
class TRemotePrintCommand;
class TReportForm;
struct PreparedReport;

// What the register's side lists work with.
struct RegisterListPanelServices
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    std::function<TConfig &()> config;
    // The save dialog with its title, the proposed file name and the filter; the chosen path,
    // empty when cancelled. Unset: the platform's save dialog in the user's documents folder.
    std::function<QString(const QString &title, const QString &proposed, const QString &filter)>
        saveFileName = {};
    // The page's reporting operations (the handler and its windows); unset: no reporting, and
    // the reporting list's actions stay disabled.
    std::function<QuilmoReporting *()> reporting = {};
    // The remote delivery service's client, and the re-sending of a delivered invoice (true when
    // the service took it); unset: the remote delivery list is read from the database only.
    std::function<std::unique_ptr<TRemotePrintCommand>()> remoteCommand = {};
    std::function<bool(int invoiceId, int deliveryId)> reSend = {};
    // Previews a list report the report window builds; unset: the lists' print buttons are off.
    std::function<void(std::function<PreparedReport(TReportForm &)> build)> previewReport = {};
    // The selection window of a kind (TInvoiceQueryPage::SelectKind) with the search text;
    // unset: the lists' choose buttons are off.
    std::function<std::optional<SelectedRecord>(int kind, const QString &search)> select = {};
    // An information balloon at a control; unset: shown as a message.
    std::function<void(const QString &title, const QString &text, QWidget *control)> balloon = {};
    // The window of older invoices that may have to be reported; true when the user marked
    // some for reporting. Unset: the reporting window of the program.
    std::function<bool(TQuilmoHandler &handler, const TQuilmoInvoices &invoices)>
        affectedInvoices = {};
};

// Shared by the panels: the save dialog, the CSV export with its messages.
// Opens a web page of the lists in the browser: only an https address with a host and without
// a login part; false when refused or the browser could not be asked.
bool openListWebLink(const QUrl &address);

class RegisterListPanel : public QWidget
{
    Q_OBJECT
public:
    RegisterListPanel(RegisterListPanelServices services, QWidget *parent);

    // Builds the list again from the filters.
    virtual void refresh() = 0;
    // Lets go of the data module's lists before the data module goes (its grids unbound).
    void releaseDataModule();
    // Shows every text of the panel again in the language now loaded: captions, hints, list and
    // menu items, column titles, and the column titles its open lists take from their fields.
    void applyTexts();

protected:
    QString text(const QString &key, const QString &fallback) const;
    // A text of the panel by its key and default.
    struct KeyedText
    {
        QString key;
        QString fallback;
    };
    // Asks for the file (none: false, nothing written) and writes the list; the success or the
    // failure is told unless quiet. True when written.
    bool exportList(DataSet &list, const QString &title, const QString &proposed, QChar delimiter,
                    const QStringList &fields, bool quiet = false);
    // Opens the list over the statement, back at the row of the id kept (else the last row).
    // With reversedSql (the same rows in the opposite order), Last reads only the last rows; with
    // place, the list opens straight at the kept row (keyField: the ID) without reading up to it.
    void openList(DataSet &list, const QString &sql, const QString &keyField,
                  const QString &reversedSql = {}, const ListRowPlace *place = nullptr);
    // A button of the panel; its click runs the action guarded. The caption by its key follows a
    // change of language; the other one is no word ("...").
    QPushButton *button(const QString &name, const KeyedText &caption,
                        std::function<void()> action = {});
    QPushButton *button(const QString &name, const QString &caption,
                        std::function<void()> action = {});
    QCheckBox *checkBox(const QString &name, const KeyedText &caption, bool checked = false);
    QDateEdit *dayPicker(const QString &name, const QDate &date);
    // A choice of texts by their keys, or of names from the database (no language of theirs).
    QComboBox *choice(const QString &name, const QList<KeyedText> &items, int index = 0);
    QComboBox *choice(const QString &name, const QStringList &items, int index = 0);
    // The control's hint by its key.
    void hint(QWidget *control, const KeyedText &hint);
    // The widgets in a row under the ones before, the free width after them.
    static void addRow(QVBoxLayout *layout, const QList<QWidget *> &widgets);
    TKvDBGridXE *grid(const QString &name);
    // The grid's columns: field, width, title (empty: the field's label); a title with a key is
    // its default, shown in the language like the panel's other texts.
    struct Column
    {
        QString field;
        int width;
        QString title;
        QString titleKey = {};
    };
    void setColumns(TKvDBGridXE *grid, const QList<Column> &columns, int stretched);
    // The list's print button (registerlistprints.cpp): previews the printed list while the
    // list has rows; disabled, saying why, without a preview.
    QPushButton *printButton(const QString &name, DataSet &list,
                             std::function<PreparedReport(TReportForm &)> build);
    QString shortDate(const QDate &date) const;

    RegisterListPanelServices m_services;
    // The panel's texts by their keys, set again by applyTexts.
    KeyedTexts m_texts;
};

// The online reporting list (the query tree's reporting node): every invoice with its
// reporting state, waiting and failed ones too; send, send all waiting, status queries, status
// details, the solved mark and the CSV export.
class TReportingListPanel : public RegisterListPanel
{
    Q_OBJECT
public:
    // The printed list with the filter line of the boxes.
    PreparedReport printList(TReportForm &form);
    TReportingListPanel(RegisterListPanelServices services, QWidget *parent = nullptr);
    ~TReportingListPanel() override;

    void refresh() override;
    // The node is chosen: the list is built again; when the last reporting operation is older
    // than the handler's limit, the waiting invoices are sent and the open states asked.
    void nodeChosen();
    // The clock nodeChosen measures the limit by (unset: the system's).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    RegisterLists::ReportingListFilter filter() const;
    void BuQUILMOUploadClick();
    void BuQUILMOUploadAllClick();
    void BuQUILMOOnlineRefreshClick();
    void BuQUILMOStatusDetailClick();
    void BuQUILMOSolvedByUserClick();
    bool BuQUILMOListExportClick();
    void rowChanged();
    // Looks for older invoices that may have to be reported but never were; when the user
    // marks some for reporting, the waiting ones are sent and the open states asked.
    void BuCheckOldInvoicesWhichPossibleAffectedByQuilmoClick();
    void MiQUILMOGetTransactionIDClick();
    // The solved mark explained in a balloon at its legend picture.
    void IM_QUILMO_SolvedByUserClick();
    // The web pages of the legend: the help on online invoicing (the status pictures) and the
    // tax authority's online invoice site (the logo).
    static QUrl helpAddress();
    static QUrl authorityAddress();
    // The pop-up's solved item follows the solved button.
    void PmQUILMOListPopup();
    QMenu *PmQUILMOList() const { return m_menu; }

private:
    // The pop-up menu, the search button and the legend (treportinglistmenu.cpp).
    QWidget *buildLegendAndMenu();
    QString describeInvoice(int invoiceId) const;
    std::function<QDateTime()> m_now;
    bool refuseEmpty();
    int currentId() const;
    QString currentNumber() const;

    struct
    {
        QCheckBox *ChbHideQuilmoDoneInvoicesOnList = nullptr;
        QCheckBox *ChbHideQuilmoSolvedByUserInvoicesOnList = nullptr;
        QCheckBox *ChbQUILMOList_DateFilter = nullptr;
        QDateEdit *DtpQUILMOList_BeginDate = nullptr;
        QDateEdit *DtpQUILMOList_EndDate = nullptr;
        QCheckBox *ChbQUILMO_RefreshWithCheckInterruptedInvoices = nullptr;
        TKvDBGridXE *DbgQUILMOList = nullptr;
        QPushButton *BuRefrshQUILMOList = nullptr;
        QPushButton *BuQUILMOOnlineRefresh = nullptr;
        QPushButton *BuQUILMOUpload = nullptr;
        QPushButton *BuQUILMOUploadAll = nullptr;
        QPushButton *BuQUILMOStatusDetail = nullptr;
        QPushButton *BuQUILMOSolvedByUser = nullptr;
        QPushButton *BuQUILMOListExport = nullptr;
        QPushButton *BuCheckOldInvoicesWhichPossibleAffectedByQuilmo = nullptr;
        QToolButton *IM_QUILMO_SolvedByUser = nullptr;
        QToolButton *ImQUILMOlogo = nullptr;
    } ui;
    QMenu *m_menu = nullptr;
};

// The product-fee list and the reverse-charge list with their filters and CSV exports.
class TFeeListPanel : public RegisterListPanel
{
    Q_OBJECT
public:
    // The printed list with the filter line of the boxes.
    PreparedReport printList(TReportForm &form);
    TFeeListPanel(RegisterListPanelServices services, QWidget *parent = nullptr);
    ~TFeeListPanel() override;

    void refresh() override;
    RegisterLists::FeeListFilter filter() const;
    bool ExportEnvFeeList();
    // The chosen product and customer, as their choice boxes hold them.
    void setProduct(int id, const QString &name);
    void setCustomer(int id, const QString &name);
    // The product and customer boxes: ticked with nothing chosen yet, the selection window
    // opens at once; its cancel unticks the box. Unticking keeps the choice for the next tick.
    void ChbEnvFeeQByCodeProductFilterClick();
    void ChbEnvFeeQByCodeCustomerFilterClick();
    void BuEnvFeeQByCodeProductFilterClick();
    void BuEnvFeeQByCodeCustomerFilterClick();

private:
    void choiceBoxClick(bool product);
    void chooseButtonClick(bool product);

    int m_productId = -1;
    int m_customerId = -1;
    struct
    {
        QCheckBox *DtpEnvFeeQByCodeDateFilter = nullptr;
        QDateEdit *DtpEnvFeeQByCodeBeginDate = nullptr;
        QDateEdit *DtpEnvFeeQByCodeEndDate = nullptr;
        QCheckBox *ChbEnvFeeQByCodeProductFilter = nullptr;
        QLineEdit *EdEnvFeeQByCodeProductFilter = nullptr;
        QCheckBox *ChbEnvFeeQByCodeCustomerFilter = nullptr;
        QLineEdit *EdEnvFeeQByCodeCustomerFilter = nullptr;
        QPushButton *BuEnvFeeQByCodeProductFilter = nullptr;
        QPushButton *BuEnvFeeQByCodeCustomerFilter = nullptr;
        QComboBox *CbEnvFeeQByCodeCurrencyFilter = nullptr;
        QComboBox *CobEnvFeeListTypeFilter = nullptr;
        QComboBox *CobOrder_EnvFeeList = nullptr;
        TKvDBGridXE *KvDBGridXE1 = nullptr;
        QPushButton *BuRefreshEnvFeeCodeList = nullptr;
        QPushButton *BuExportEnvFeeEPRList = nullptr;
    } ui;
};

class TReverseChargeListPanel : public RegisterListPanel
{
    Q_OBJECT
public:
    // The printed list with the filter line of the boxes.
    PreparedReport printList(TReportForm &form);
    TReverseChargeListPanel(RegisterListPanelServices services, QWidget *parent = nullptr);
    ~TReverseChargeListPanel() override;

    void refresh() override;
    RegisterLists::ReverseChargeFilter filter() const;
    bool ExportReverseChargeList();

private:
    struct
    {
        QCheckBox *ChbConverseVatPayListDateFilter = nullptr;
        QDateEdit *DtpConverseVatPayListBeginDate = nullptr;
        QDateEdit *DtpConverseVatPayListEndDate = nullptr;
        QComboBox *CobOrder_ConverseVatPayList = nullptr;
        TKvDBGridXE *DbgConverseVatPayList = nullptr;
        QPushButton *BuRefreshConverseVatPayList = nullptr;
        QPushButton *BuConverseVatPayListExport = nullptr;
    } ui;
};

// The remote delivery list: the delivered invoices with their delivery states, the online
// refresh of the states from the service, the re-sending of a listed invoice, the CSV export.
class TRemoteDeliveryListPanel : public RegisterListPanel
{
    Q_OBJECT
public:
    // The printed list with the filter line of the boxes.
    PreparedReport printList(TReportForm &form);
    TRemoteDeliveryListPanel(RegisterListPanelServices services, QWidget *parent = nullptr);
    ~TRemoteDeliveryListPanel() override;

    void refresh() override { RefreshRemotePrintList(false); }
    // With online, the states are asked from the service first; true when it named deliveries.
    bool RefreshRemotePrintList(bool online);
    // The node is chosen: the first time in this run the states are asked online.
    void CheckRemotePrintStatusOnOpen();
    bool BuRemoteRePrintClick();
    bool ExportRemotePrintList();
    // The customer filter: ticked with no customer yet, the choice opens at once; a cancelled
    // choice unticks it.
    void ChbCustomerFilter_RPListClick();
    void BuCustomerFilter_RPListClick();
    int customerFilterId() const { return m_customerId; }
    // The quick search of the customer and e-mail orders: the rows holding the text (with the
    // new search method) and the first one beginning with it.
    void EdSearch_RemotePrintListChange();

private:
    // Expired deliveries are written in italic silver (white on the current row).
    void DbgRemotePrintListDrawColumnCell(const TKvGridDrawCell &cell);

    int m_customerId = 0;
    struct
    {
        QCheckBox *ChbRemotePrintListDateFilter = nullptr;
        QDateEdit *DtpRemotePrintListBegin = nullptr;
        QDateEdit *DtpRemotePrintListEnd = nullptr;
        QCheckBox *ChbRemotePrintStatusFilter = nullptr;
        QComboBox *CobRemotePrintStatusFilter = nullptr;
        QComboBox *CobOrder_RemotePrintList = nullptr;
        QLineEdit *EdSearch_RemotePrintList = nullptr;
        QCheckBox *ChbOnlineRefreshAfterReprint_RPList = nullptr;
        QCheckBox *ChbCustomerFilter_RPList = nullptr;
        QLineEdit *EdCustomerFilter_RPList = nullptr;
        QPushButton *BuCustomerFilter_RPList = nullptr;
        TKvDBGridXE *DbgRemotePrintList = nullptr;
        QPushButton *BuRemotePrintListOnlineRefresh = nullptr;
        QPushButton *BuRefreshRemotePrinteList = nullptr;
        QPushButton *BuRemoteRePrint = nullptr;
        QPushButton *BuExportRemotePrintList = nullptr;
    } ui;
};
