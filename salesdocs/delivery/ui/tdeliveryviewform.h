#pragma once

#include "documents/editor/documentpagekind.h"
#include "foundation/ui/tbaseform.h"

#include <functional>
#include <memory>

class DataSet;
class DocumentViewHead;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TDataForm;
class TKvDBGridXE;

// The read-only view of one stored delivery note of the list: its number (with the mark of a
// strict-reckoning book), its state (cancelling copy, cancelled, deleted), the customer's and
// the supplier's blocks with the note, the order number or the cancelled note's number, the
// issue and fulfilment dates, its lines (the VAT of a line without a VAT row shown as "-"), its
// gross total and, when asked, its total weight; preview and print run the page's own actions
// on the same note, the conversions and the modification run the page's and close the view. A
// quotation's view lists the payments recorded on it behind its "created documents" button.
class TDeliveryViewForm : public TBaseForm
{
    Q_OBJECT
public:
    // The view of another kind's stored document (a quotation) when kind names it.
    TDeliveryViewForm(TDataForm &data, QWidget *parent = nullptr,
                      const DocumentPageKind &kind = deliveryNoteKind());
    ~TDeliveryViewForm() override;

    // foreignCurrency: the "(Deviza)" mark beside the number (a foreign-currency quotation).
    void InitDeliveryView(int deliveryId, const QString &fullNumber, int deliveryType,
                          bool strictReckoning, bool deleted, const QString &sumBrutto,
                          bool foreignCurrency = false);
    // The gross total, the VAT and the unit prices (the setting "Szallito_BruttoAr"); set
    // before InitDeliveryView.
    void setPricesShown(bool shown) { m_pricesShown = shown; }
    void setActions(std::function<void()> preview, std::function<void()> print);
    // A page action on the same document (a conversion, a modification) as a button before the
    // preview, enabled as the page's button is; it runs the page's button and closes the view.
    void addPageAction(const QString &name, const QString &captionKey, QPushButton *pageButton);
    // The total weight line under the lines (the setting "SumWeightCalculateEnabled"); set
    // before InitDeliveryView.
    void setWeightShown(bool shown) { m_weightShown = shown; }
    QString weightText() const;
    // The quotation's payments, one line each; empty without any. The button that shows them
    // is enabled only then.
    QStringList paymentLines() const { return m_payments; }
    void showPayments();

    DataSet &lines() { return *m_lines; }
    QString stateText() const;
    QString titleText() const;

private:
    void arrangeColumns();

    TDataForm &m_data;
    const DocumentPageKind &m_kind;
    std::unique_ptr<DataSet> m_lines;
    QLabel *m_title = nullptr, *m_state = nullptr, *m_orderCaption = nullptr;
    QLabel *m_orderNumber = nullptr, *m_total = nullptr, *m_totalCaption = nullptr;
    QLabel *m_strict = nullptr, *m_foreign = nullptr;
    QLabel *m_issueCaption = nullptr, *m_issue = nullptr, *m_fulfilmentCaption = nullptr,
           *m_fulfilment = nullptr, *m_weight = nullptr;
    DocumentViewHead *m_head = nullptr;
    TKvDBGridXE *m_grid = nullptr;
    // The page's actions on the document (and a quotation's payments), in a row above the
    // window's own buttons.
    QHBoxLayout *m_actions = nullptr;
    QPushButton *m_preview = nullptr, *m_print = nullptr, *m_close = nullptr;
    QPushButton *m_payButton = nullptr;
    QStringList m_payments;
    bool m_weightShown = false;
    bool m_pricesShown = true;
};
