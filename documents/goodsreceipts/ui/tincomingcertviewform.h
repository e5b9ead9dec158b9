#pragma once

#include "foundation/ui/tbaseform.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>

class DataSet;
class DocumentViewHead;
class QLabel;
class QListWidget;
class QPushButton;
class TDataForm;
class TKvDBGridXE;

// The read-only view of one stored goods receipt of the list: its number, the supplier's and
// the own firm's blocks, the supplier's invoice number, payment mode, dates (a fulfilment date
// of zero shown as continuous performance), the foreign-currency mark, its lines with their
// gross values, its net, VAT and gross totals and the cash-out vouchers that paid it. One
// window, refilled on every showing; its only button closes it.
class TIncomingCertViewForm : public TBaseForm
{
    Q_OBJECT
public:
    // The cash-out vouchers of a receipt, one line each (with the receipt currency's symbols);
    // false when it has none.
    using VoucherLines = std::function<bool(int receiptId, const QString &leftSymbol,
                                            QStringList &lines, const QString &rightSymbol)>;

    explicit TIncomingCertViewForm(TDataForm &data, QWidget *parent = nullptr);
    ~TIncomingCertViewForm() override;

    void setVoucherLines(VoucherLines lines) { m_voucherLines = std::move(lines); }
    void InitIncomingCertView(int receiptId, bool exportCert, const QString &sumBrutto,
                              const QString &sumAfa, const QString &sumNetto,
                              const QDate &fulfilment, const QString &number);

    DataSet &lines() { return *m_lines; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void translate();

    TDataForm &m_data;
    std::unique_ptr<DataSet> m_lines;
    VoucherLines m_voucherLines;
    DocumentViewHead *m_head = nullptr;
    QLabel *m_title = nullptr, *m_foreign = nullptr;
    QLabel *m_orderCaption = nullptr, *m_orderNumber = nullptr, *m_payModeCaption = nullptr,
           *m_payMode = nullptr, *m_issueCaption = nullptr, *m_issue = nullptr,
           *m_dueCaption = nullptr, *m_due = nullptr, *m_fulfilmentCaption = nullptr,
           *m_fulfilment = nullptr;
    QLabel *m_netCaption = nullptr, *m_net = nullptr, *m_vatCaption = nullptr, *m_vat = nullptr,
           *m_grossCaption = nullptr, *m_gross = nullptr;
    QWidget *m_voucherPanel = nullptr;
    QLabel *m_voucherCaption = nullptr;
    QListWidget *m_vouchers = nullptr;
    TKvDBGridXE *m_grid = nullptr;
    QPushButton *m_close = nullptr;
};
