#pragma once

#include "documents/editor/documentpagekind.h"
#include "foundation/ui/tbaseform.h"

#include <functional>
#include <memory>

class DataSet;
class QLabel;
class QPushButton;
class TDataForm;
class TKvDBGridXE;

// The read-only view of one stored delivery note of the list: its number (with the mark of a
// strict-reckoning book), its state (cancelling copy, cancelled, deleted), the order number or
// the cancelled note's number, its lines (the VAT of a line without a VAT row shown as "-")
// and its gross total; preview and print run the page's own actions on the same note.
class TDeliveryViewForm : public TBaseForm
{
    Q_OBJECT
public:
    // The view of another kind's stored document (a quotation) when kind names it.
    TDeliveryViewForm(TDataForm &data, QWidget *parent = nullptr,
                      const DocumentPageKind &kind = deliveryNoteKind());
    ~TDeliveryViewForm() override;

    void InitDeliveryView(int deliveryId, const QString &fullNumber, int deliveryType,
                          bool strictReckoning, bool deleted, const QString &sumBrutto);
    void setActions(std::function<void()> preview, std::function<void()> print);

    DataSet &lines() { return *m_lines; }
    QString stateText() const;
    QString titleText() const;

private:
    TDataForm &m_data;
    const DocumentPageKind &m_kind;
    std::unique_ptr<DataSet> m_lines;
    QLabel *m_title = nullptr, *m_state = nullptr, *m_orderCaption = nullptr;
    QLabel *m_orderNumber = nullptr, *m_total = nullptr;
    TKvDBGridXE *m_grid = nullptr;
    QPushButton *m_preview = nullptr, *m_print = nullptr, *m_close = nullptr;
};
