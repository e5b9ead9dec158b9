#pragma once

#include "salesdocs/quotations/quotationconversions.h"
#include "salesdocs/quotations/quotationeditor.h"

#include "documents/editor/ui/documentpageservices.h"
#include "documents/editor/ui/tdraftpageframe.h"

#include <QList>

#include <functional>
#include <memory>

class FieldBinder;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TKvDBGridXE;
class DocumentListFilterBar;
class TQuotationCreditsPanel;
class TDeliveryViewForm;

// What the shell hands the quotation page.
struct QuotationFrameServices : DocumentPageServices
{
    // The imported invoice a quotation is built from, its release, the print's language choice.
    std::function<int()> importedInvoiceId;
    std::function<void()> importedInvoiceUsed;
    std::function<bool()> secondLanguageChosen;
};

// The quotation and pro forma page: the editor tab (header with the pro forma mode, supplier and
// customer blocks, dates, payment mode and due date, the VAT flags, line entry, the line grid,
// totals) and the list tab of stored quotations (modify, delete, print, preview, and the
// conversions of the hook the shell sets). The work is QuotationEditor's; the frame builds the
// named controls and forwards their events.
class TQuotationFrame : public TDraftPageFrame
{
    Q_OBJECT
public:
    explicit TQuotationFrame(QuotationFrameServices services, QWidget *parent = nullptr);
    ~TQuotationFrame() override;

    QuotationEditor &Editor() { return *m_editor; }
    void Init();
    void FindOpenQuotation();
    void CreateQuotationList();
    TQuotationCreditsPanel &Credits() { return *m_credits; }
    void ReleaseDataModule();
    // The conversions behind the list's conversion buttons (null: the buttons stay disabled).
    void setConversions(QuotationConversions *conversions);
    // The ids of the marked list rows in list order, joined by ","; empty when none is marked.
    QString GetSelectedQuotationIDs();
    // The read-only view of the current list row (none on an empty list).
    std::unique_ptr<TDeliveryViewForm> MakeQuotationView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // DocumentPageView
    void showEditing(bool editing) override;
    void showDraft() override;
    // The factor box's caption: the multiplier in the default currency.
    void showFactorCaption();
    void openTemplates(int documentCode) override;
    void queryNodeChosen(int node) override;

    void buildEditor(QWidget *sheet);
    void buildHead(QWidget *area);
    void buildCurrency(QVBoxLayout *area);
    void buildList(QWidget *sheet); // tquotationlistpage.cpp
    QLineEdit *boundEdit(const QString &name, const QString &field);
    void fillPaymentModes();
    void translate();
    void showMode();
    void updateListButtons();
    int currentRow() const;
    void printCurrent();
    void convert(QuotationConversions::Target target);
    void translateConversions(TKorvProvider &texts);

    QuotationFrameServices m_services;
    std::unique_ptr<QuotationEditor> m_editor;
    std::unique_ptr<FieldBinder> m_binder;
    QuotationConversions *m_conversions = nullptr;
    DocumentListFilterBar *m_filterBar = nullptr;
    TQuotationCreditsPanel *m_credits = nullptr;
    QPushButton *m_cancel = nullptr, *m_draftPreview = nullptr;
    QPushButton *m_bookButton = nullptr;
    QLabel *m_headerCaption = nullptr, *m_dueCaption = nullptr;
    QCheckBox *m_proForma = nullptr, *m_listProForma = nullptr;
    QCheckBox *m_foreign = nullptr, *m_reverse = nullptr;
    QLineEdit *m_customerName = nullptr;
    QComboBox *m_payment = nullptr, *m_currency = nullptr;
    QLabel *m_rateCaption = nullptr;
    QLabel *m_factorCaption = nullptr;
    QLineEdit *m_rate = nullptr, *m_factor = nullptr;
    QDateTimeEdit *m_issueDate = nullptr, *m_fulfilmentDate = nullptr, *m_dueDate = nullptr;
    TKvDBGridXE *m_list = nullptr;
    QWidget *m_supplierBlock = nullptr;
    // The list's row commands.
    QPushButton *m_modify = nullptr, *m_delete = nullptr, *m_print = nullptr, *m_preview = nullptr,
                *m_pay = nullptr, *m_view = nullptr, *m_listPrint = nullptr;
    QList<std::pair<QPushButton *, QuotationConversions::Target>> m_convertButtons;
};
