#pragma once

#include "documents/editor/documentpagekind.h"
#include "documents/editor/documentpageview.h"
#include "documents/editor/ui/draftentrycontrols.h"

#include "foundation/ui/tbaseframe.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class DraftDocumentEditor;
class DraftLineEntry;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QToolButton;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class TKvDBGridXE;
class QPushButton;
class QTabWidget;
class TKorvProvider;
struct TLoginedUserData;

// The frame of a document page with an editor tab and a list tab (delivery note, quotation):
// the two tab sheets of the kind, their rights, and the page view the editor talks to for the
// number, totals, the blocked New button, balloons at named controls and the editor tab.
class TDraftPageFrame : public TBaseFrame, protected DocumentPageView
{
    Q_OBJECT
public:
    // The main window's balloon at a control.
    using Balloon = std::function<void(const QString &title, const QString &text,
                                       QWidget *control, TInformationType icon)>;

    // The rights of the kind's two tabs show or hide them.
    void UserTiltHandler();
    // The function keys' commands, as the page's buttons do them: a new line in the open draft,
    // else a new document; the close of the open draft (nothing without one). Both bring the
    // editor tab to the front.
    void NewDocumentOrLine();
    void CloseOpenDraft();
    // The editors the party buttons open (the main window's; unset: the button stays hidden):
    // the customer editor over the draft's customer (0: a new one from the header), saving
    // enters it into the draft; the issuer's data editor (supervisors); the issuer's bank
    // accounts, answering the chosen one's id (0: none).
    struct PartyEditors
    {
        std::function<bool(int customerId)> editCustomer;
        std::function<bool()> editIssuer;
        std::function<int()> selectBank;
    };
    void setPartyEditors(PartyEditors editors);
    bool BuSelectVevoClick();
    bool BuSelectszallitoClick();
    bool BuSelectProviderBankClick();
    // The main window's VAT and unit pickers and product editor for the line grid.
    void setLineEditors(DraftEntryControls::Editors editors);
    // The new line with the pick panel over the products ("Új /...", its hotkey).
    bool BuNewSelectItemClick();
    DraftEntryControls &EntryControls() { return *m_entryControls; }
    // The query tree's stored width applied again.
    void SetQueryTreeWidth();
    // The page's editor tab in front (a new document started from another page).
    void ShowEditor() { showEditorTab(); }

protected:
    // pagesName names the tab widget (e.g. "PcDelivery"), mainSheet the main window's tab.
    TDraftPageFrame(const DocumentPageKind &kind, const TLoginedUserData &user, Balloon balloon,
                    std::function<void(const QString &sheet)> showMainTab,
                    const QString &pagesName, const QString &mainSheet, QWidget *parent);

    // DocumentPageView, over the widgets below.
    void balloon(const QString &controlName, const QString &title, const QString &text,
                 TInformationType icon) override;
    void showNumber(const QString &text) override;
    void showTotals(const QString &net, const QString &vat, const QString &gross) override;
    void blockNew(const QString &hint) override;
    void showEditorTab() override;

    // The editor tab's shared rows, over the page's editor and line entry: the line entry (the
    // search box, the barcode box, new and delete line; each change then runs linesChanged),
    // the line grid named gridName, the note on the header's MEGJEGYZES, and the footer totals
    // (their three label names).
    void buildLineRows(QVBoxLayout *area, DraftDocumentEditor &editor, DraftLineEntry &lines,
                       const QString &gridName, std::function<void()> linesChanged);
    void buildTotals(QVBoxLayout *layout, const QStringList &names);
    // The line grid's columns: the price before the discount and the discount only when
    // discounts are used, the VAT column only when vatShown (not on a document without VAT).
    void arrangeLineColumns(bool vatShown);

    // The panels beside the line grid (tdraftpageframepanels.cpp). The floating barcode panel
    // (PaBarcodeInput, its toggle BuBarcodeInit in the entry row): a scanned code adds the
    // quantity of the spin to the lines, the box turning green (found) or red (unknown, with
    // the warning) until the spin returns to 1; the panel is dragged by its body and keeps its
    // place (BarcodeInputLeft/Top).
    void buildBarcodePanel(QHBoxLayout *entry, DraftLineEntry &lines,
                           std::function<void()> linesChanged);
    void showBarcodeInput(bool shown);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The current line's note (DBMTetelMegjegyzes).
    void buildLineNote(QVBoxLayout *area, DraftDocumentEditor &editor);
    void showLineNote();
    // The templates button (SBmorefunctions): the other-text window of the document code, the
    // button showing whether a text is attached.
    void buildTemplatesButton(QHBoxLayout *row, int documentCode);
    void showTemplatesButton();
    virtual void openTemplates(int documentCode) { (void)documentCode; }
    // The party buttons (tdraftpageframeparties.cpp): BuSelectVevo in the customer's block,
    // BuSelectszallito in the issuer's, BuSelectProviderBank at the end of the party row.
    void buildPartyButtons(QWidget *customerBlock, QWidget *supplierBlock, QHBoxLayout *partyRow);
    // The keyboard entry over the grid and the partner's block (tdraftpageframeentry.cpp).
    void buildEntryControls(std::function<void()> linesChanged);
    // The number columns without exponent (the quotation has no price before the discount).
    virtual QStringList exponentFreeColumns() const;
    void showPartyButtons();
    // The panels after the draft was shown or dropped.
    void showDraftPanels();

    // The list tab's query tree beside its panels (tdraftpageframequery.cpp), its width kept in
    // the page's setting; a node per panel, captioned by its key; the first is chosen.
    void buildQueryTree(std::function<int()> storedWidth, std::function<void(int width)> storeWidth);
    void addQueryNode(QWidget *panel, const QString &captionKey);
    virtual void queryNodeChosen(int node) { (void)node; }
    void translateQueryTree(const TKorvProvider &texts);
    // A label of the editor whose text follows the language (translateCaptions).
    QLabel *caption(const QString &key);
    void translateCaptions(const TKorvProvider &texts);
    void guarded(const std::function<void()> &work);

    const TLoginedUserData &m_user;
    QTabWidget *m_pages = nullptr;
    QWidget *m_editorSheet = nullptr, *m_listSheet = nullptr;
    QWidget *m_editArea = nullptr; // the parent of the captions
    QPushButton *m_new = nullptr, *m_close = nullptr;
    QLabel *m_number = nullptr, *m_net = nullptr, *m_vat = nullptr, *m_gross = nullptr;
    QLineEdit *m_input = nullptr, *m_barcode = nullptr;
    TKvDBGridXE *m_lines = nullptr;
    QPlainTextEdit *m_note = nullptr;
    bool m_loading = false; // the draft is being shown: the fields' handlers stay quiet

private:
    bool barcodePanelEvent(QObject *watched, QEvent *event);

    const DocumentPageKind &m_kind;
    DraftDocumentEditor *m_draftEditor = nullptr;
    DraftLineEntry *m_lineEntry = nullptr;
    QPushButton *m_barcodeToggle = nullptr;
    QFrame *m_barcodePanel = nullptr;
    QLabel *m_barcodeTitle = nullptr;
    QSpinBox *m_barcodeQuantity = nullptr;
    QTimer *m_barcodeTimer = nullptr;
    QPoint m_barcodeGrab;
    bool m_barcodeDragging = false;
    QPlainTextEdit *m_lineNote = nullptr;
    int m_lineNoteId = 0;
    QToolButton *m_templates = nullptr;
    PartyEditors m_partyEditors;
    DraftEntryControls *m_entryControls = nullptr;
    QSplitter *m_querySplitter = nullptr;
    QTreeWidget *m_queryTree = nullptr;
    QStackedWidget *m_queryPanels = nullptr;
    QList<std::pair<QTreeWidgetItem *, QString>> m_queryNodes;
    std::function<int()> m_queryStoredWidth;
    DraftEntryControls::Editors m_lineEditors;
    QPushButton *m_selectCustomer = nullptr, *m_selectIssuer = nullptr, *m_selectBank = nullptr;
    QPushButton *m_newLine = nullptr;
    Balloon m_balloon;
    std::function<void(const QString &)> m_showMainTab;
    QString m_mainSheet;
    QList<std::pair<QLabel *, QString>> m_captions;
};
