#pragma once

#include "foundation/ui/tbaseframe.h"
#include "stock/registers/tillreceipts.h"

#include <QString>

#include <functional>
#include <memory>

class CashRegisterSession;
class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TConfig;
class TKvDBGridXE;

// What the till receipts page needs of the main window: the receipts, the register session,
// the drafts of the invoice and delivery-note pages it makes documents on, and the balloon.
struct ReceiptPageServices
{
    // Held by the page: its list's grid lives as long as the list.
    std::shared_ptr<TillReceipts> receipts;
    DialogService &dialogs;
    std::function<TConfig &()> config;
    CashRegisterSession *session = nullptr; // null: no register link
    std::function<bool()> invoiceDraftOpen;
    std::function<bool()> deliveryDraftOpen;
    std::function<bool()> inventoryOpen;
    // Opens the page with a new draft made of the receipt.
    std::function<void(const TillReceipt &receipt)> toInvoice;
    std::function<void(const TillReceipt &receipt)> toDelivery;
    std::function<void(const QString &title, const QString &text, QWidget *control)> balloon;
    // The preview of the printed list of the listed receipts under the date range its box
    // gives, as the pickers show it (unset: the list button stays disabled).
    std::function<void(bool dateOn, const QString &from, const QString &to)> printList = {};
};

// The till receipts page: the list of the registers' receipts, a receipt's items, a receipt
// made into an invoice or delivery-note draft, the reversal, the file-exchange register's sales
// read on request and the open-PLU register's listening started and stopped.
// How a cell of the receipt list is drawn: a reversed receipt struck out in silver, the
// invoice column a mark (no text) when an invoice or delivery note was made of the receipt.
struct ReceiptCellLook
{
    QString text;
    bool struckOut = false;
    bool documentMark = false;
    // The grid's own drawing stands.
    bool plain = true;
};
// column: the field's name; receiptOk: RECEIPTOK of the row; invoiceId: INVOICEID of the row.
ReceiptCellLook receiptCellLook(const QString &column, const QString &text, int receiptOk,
                                int invoiceId);

struct TKvGridDrawCell;

class TReceiptFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TReceiptFrame(ReceiptPageServices services, QWidget *parent = nullptr);
    ~TReceiptFrame() override;

    void Init();
    bool NeedRefresh() const { return m_needRefresh; }
    void SetNeedRefresh(bool stale);
    void CreateReceiptList();
    void FrameEnter();
    // The event-handler button's caption follows the listening.
    void ShowListening(bool listening);
    // The register-read button: disabled for the open-PLU register in REMOTE_ONLY mode.
    void ApplyRegisterSettings();
    void release();

    void BuViewClick();
    void BuReceiptToInvoiceClick();
    void BuReceiptToDeliveryClick();
    void BuStornoReceiptClick();
    void BuECRRefreshClick();
    void BuECREventHandlerClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void paintCell(const TKvGridDrawCell &cell) const;
    void ProviderNeedSet();
    QString text(const QString &key) const;
    ReceiptListOptions listOptions() const;
    void staleBalloon();
    bool confirm(const QString &key);
    void warnOpenInventory(bool documentsMoveStock);
    int currentId() const;

    ReceiptPageServices m_services;
    bool m_needRefresh = true;
    bool m_firstRefresh = true;
    bool m_released = false;

public:
    struct
    {
        QLabel *LaTitle = nullptr;
        TKvDBGridXE *DbgReceiptList = nullptr;
        QCheckBox *ChbDateFilter = nullptr;
        QDateEdit *DtpDateFrom = nullptr;
        QDateEdit *DtpDateTo = nullptr;
        QDateEdit *DtpSearch = nullptr;
        QComboBox *CobOrderBy = nullptr;
        QLabel *LaTotal = nullptr;
        QLabel *LaTotalValue = nullptr;
        QPushButton *BuView = nullptr;
        QPushButton *BuListPrint = nullptr;
        QPushButton *BuRefreshReceiptList = nullptr;
        QPushButton *BuReceiptToInvoice = nullptr;
        QPushButton *BuReceiptToDelivery = nullptr;
        QPushButton *BuStornoReceipt = nullptr;
        QPushButton *BuECRRefresh = nullptr;
        QPushButton *BuECREventHandler = nullptr;
    } ui;
};
