#pragma once

#include "documents/goodsreceipts/goodsreceiptsummary.h"
#include "documents/editor/ui/documentlistfilterbar.h"

#include "foundation/dataset/dataset.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TConfig;
class TDataForm;
class TKorvProvider;

// The goods-receipt summary of the list tab: the date range of a chosen kind, the paid state
// with the payment-date range, the payment mode, the amount limits on net or gross values, the
// currency and the ordering (each remembered in the settings, the currency not), over the books
// of the list's book filter. "Summary" builds the receipts and their totals and hands them to
// the print preview.
class TGoodsReceiptSummaryPanel : public QWidget
{
    Q_OBJECT
public:
    // The preview of the printed summary over its rows under the filter line, with the total
    // lines; unset: the summary button stays disabled.
    using Print =
        std::function<void(DataSet &rows, const QString &filter, const QStringList &totals)>;

    TGoodsReceiptSummaryPanel(TDataForm &data, std::function<TConfig &()> config,
                              const TKorvProvider &texts, QWidget *parent = nullptr);

    void setPrint(Print print);
    // The product and supplier choices (the selection window); unset: nothing is chosen.
    void setPicker(DocumentListFilterBar::ChoicePicker picker) { m_picker = std::move(picker); }
    // The controls take their remembered settings and the lists their entries.
    void Init();
    GoodsReceiptSummaryFilter filter() const;
    // Builds the receipts and their totals and previews them; false when the filter holds no
    // receipt (nothing previewed).
    bool CreateSummary();
    DataSet &rows() { return m_rows; }
    const QStringList &totalLines() const { return m_totals; }
    void translate();

private:
    void build();
    void enableControls();
    // A limit edit left: a decimal number is remembered; anything else puts the remembered value
    // back.
    void limitLeft(QLineEdit *edit, double (TConfig::*get)() const, void (TConfig::*set)(const double &));
    void showLimit(QLineEdit *edit, double value);
    QString filterCaption() const;
    // The product, quantity and supplier rows (tgoodsreceiptsummarychoices.cpp).
    void buildChoices(const std::function<void(std::initializer_list<QWidget *>)> &line);
    void loadChoices();
    void enableChoices();
    void choiceTicked(bool product);
    void pickChoice(bool product);
    void applyChoices(GoodsReceiptSummaryFilter &f) const;
    void translateChoices();
    // The summary can be made: a ticked product or supplier box has its name.
    bool canCreate() const;

    TDataForm &m_data;
    const TKorvProvider &m_texts;
    std::function<TConfig &()> m_config;
    Print m_print;
    DataSet m_rows;
    QStringList m_totals;
    bool m_loading = false;
    QCheckBox *m_dateOn = nullptr, *m_paidOn = nullptr, *m_payModeOn = nullptr,
              *m_amountOn = nullptr, *m_gross = nullptr, *m_currencyOn = nullptr;
    QComboBox *m_dateKind = nullptr, *m_paid = nullptr, *m_payMode = nullptr,
              *m_currency = nullptr, *m_order = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr, *m_paidFrom = nullptr, *m_paidTo = nullptr;
    QLineEdit *m_minAmount = nullptr, *m_maxAmount = nullptr;
    QLabel *m_orderCaption = nullptr;
    QPushButton *m_create = nullptr;
    DocumentListFilterBar::ChoicePicker m_picker;
    QCheckBox *m_productOn = nullptr, *m_quantityOn = nullptr, *m_supplierOn = nullptr;
    QLineEdit *m_productName = nullptr, *m_supplierName = nullptr, *m_minQuantity = nullptr,
              *m_maxQuantity = nullptr;
    QPushButton *m_productButton = nullptr, *m_supplierButton = nullptr;
    QLabel *m_unit = nullptr;
    int m_productId = -1, m_supplierId = -1;
};
