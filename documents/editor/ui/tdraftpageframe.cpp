/*
 * Lays out the two tabs of a document page and the editor rows its pages share, and joins them to
 * the draft. Input in the widgets runs through guarded() into DraftLineEntry or
 * DraftDocumentEditor, and the page view methods carry numbers, totals and balloons back to the
 * widgets. The constructor makes only the tabs and their empty sheets. buildLineRows() stores the
 * editor and line entry that later methods use, and it expects m_editArea to be set, as the parent
 * of its widgets. Labels made by caption() stay empty until translateCaptions() runs.
 */
#include "tdraftpageframe.h"

#include "documents/editor/documentpageparts.h"
#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/draftlineentry.h"
#include "documents/editor/ui/draftpagewidgets.h"

#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// kind and user are held by reference, so both must outlive the frame.
TDraftPageFrame::TDraftPageFrame(const DocumentPageKind &kind, const TLoginedUserData &user,
                                 Balloon balloon,
                                 std::function<void(const QString &sheet)> showMainTab,
                                 const QString &pagesName, const QString &mainSheet,
                                 QWidget *parent)
    : TBaseFrame(parent)
    , m_user(user)
    , m_kind(kind)
    , m_balloon(std::move(balloon))
    , m_showMainTab(std::move(showMainTab))
    , m_mainSheet(mainSheet)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = namedWidget<QTabWidget>(this, pagesName);
    layout->addWidget(m_pages);
    m_editorSheet = namedWidget<QWidget>(m_pages, kind.editorSheet);
    m_listSheet = namedWidget<QWidget>(m_pages, kind.listSheet);
    m_pages->addTab(m_editorSheet, QString());
    m_pages->addTab(m_listSheet, QString());
}

void TDraftPageFrame::buildLineRows(QVBoxLayout *area, DraftDocumentEditor &editor,
                                    DraftLineEntry &lines, const QString &gridName,
                                    std::function<void()> linesChanged)
{
    using namespace Qt::StringLiterals;
    auto *entry = new QHBoxLayout;
    m_input = namedWidget<QLineEdit>(m_editArea, u"EInputValue"_s);
    auto *newLine = namedWidget<QPushButton>(m_editArea, u"BuNewTetel"_s);
    // Stored before arrangeLineColumns() runs below, which reads the discount setting through
    // m_draftEditor. The handlers also hold editor and lines by reference, so both must live as
    // long as these widgets can emit.
    m_draftEditor = &editor;
    m_lineEntry = &lines;
    m_newLine = newLine;
    auto *deleteLine = namedWidget<QPushButton>(m_editArea, u"BuDelTetel"_s);
    newLine->setText(u"+"_s);
    deleteLine->setText(u"-"_s);
    // The product of a new line, by its name or a name of its own.
    entry->addWidget(caption(u"TermekShortCaption"_s));
    entry->addWidget(m_input, 2);
    entry->addWidget(newLine);
    entry->addWidget(deleteLine);
    buildBarcodePanel(entry, lines, linesChanged);
    area->addLayout(entry);
    connect(newLine, &QPushButton::clicked, this, [this, &lines] {
        guarded([&] {
            if (lines.newLine())
                m_input->setFocus();
        });
    });
    connect(deleteLine, &QPushButton::clicked, this, [this, &lines, linesChanged] {
        guarded([&] {
            lines.deleteLine();
            linesChanged();
        });
    });
    // textEdited comes only from the user's typing, so the clear() after a taken product starts no
    // search.
    connect(m_input, &QLineEdit::textEdited, this, [this, &lines](const QString &text) {
        guarded([&] { lines.searchProduct(text); });
    });
    // Enter takes the chosen product, or a line of the typed name.
    connect(m_input, &QLineEdit::returnPressed, this, [this, &lines, linesChanged] {
        guarded([&] {
            // Searched again on Enter, so the selection belongs to the text as it stands now. If
            // no line entry can begin, the typed text stays in the box.
            const DraftLineEntry::Selection shown = lines.searchProduct(m_input->text());
            if (!lines.beginLineEntry())
                return;
            lines.takeProduct(shown.enterText);
            m_input->clear();
            linesChanged();
        });
    });

    m_lines = namedWidget<TKvDBGridXE>(m_editArea, gridName);
    arrangeLineColumns(true);
    area->addWidget(m_lines, 1);
    buildEntryControls(linesChanged);
    // The positions build on each other: caption 0, input 1, new 2, delete 3. Inserting at 3 puts
    // the select button between new and delete and moves delete to 4, so 5 is the place right
    // after delete. Both buttons come from m_entryControls, hence buildEntryControls() first.
    entry->insertWidget(3, m_entryControls->newSelectButton());
    entry->insertWidget(5, m_entryControls->saveButton());
    connect(m_lines, &TKvDBGridXE::clicked, this, [this, &editor] {
        guarded([&] {
            editor.recomputeTotals();
            showLineNote();
        });
    });
    buildLineNote(area, editor);

    m_note = namedWidget<QPlainTextEdit>(m_editArea, u"DBMMegjegyzes"_s);
    m_note->setMaximumHeight(60);
    area->addWidget(m_note);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this, &editor] {
        // textChanged is also emitted when the program sets the text; without this test, showing a
        // draft would put its header into edit.
        if (m_loading || !editor.draftOpen())
            return;
        guarded([&] {
            DataSet &h = editor.header();
            // Only a browsing header is switched to edit; one already being edited or inserted
            // keeps its state.
            if (h.state() == DataSetState::Browse)
                h.edit();
            setFittedText(h.fieldByName(u"MEGJEGYZES"_s), m_note->toPlainText());
        });
    });
}

void TDraftPageFrame::arrangeLineColumns(bool vatShown)
{
    // The price before the discount and the discount only when discounts are used; the shown
    // unit price (gross when unit prices are shown gross) is the one typed into.
    const bool reduction =
        m_draftEditor ? m_draftEditor->environment().config().GetUseReduction() : true;
    const auto column = [](const QString &field, bool visible = true) {
        GridColumn c;
        c.fieldName = field;
        c.visible = visible;
        return c;
    };
    const QList<GridColumn> wanted{column(u"SZJ"_s),
                                   column(u"CIKKNEV"_s),
                                   column(u"ME"_s),
                                   column(u"MENNYISEG"_s),
                                   column(u"Egysegar_Origin"_s, reduction),
                                   column(u"AfaNev"_s, vatShown),
                                   column(u"KEDVEZMENY"_s, reduction),
                                   column(u"Egysegar_Calc"_s),
                                   column(u"Ertek"_s)};
    // The grid's columns are set again only when a field name or a visibility differs, so a
    // repeated call changes nothing. Unequal sizes make same false at once, which also keeps the
    // index within both lists.
    const QList<GridColumn> now = m_lines->columns();
    bool same = now.size() == wanted.size();
    for (qsizetype i = 0; same && i < now.size(); ++i)
        same = now[i].fieldName == wanted[i].fieldName && now[i].visible == wanted[i].visible;
    if (!same)
        m_lines->setColumns(wanted);
}

void TDraftPageFrame::buildTotals(QVBoxLayout *layout, const QStringList &names)
{
    // The row's captions are made through caption(), so they follow the language; showTotals()
    // needs the three labels stored here.
    const DraftPageWidgets::Totals totals = DraftPageWidgets::totalsRow(
        layout, m_editorSheet, names, [this](const QString &key) { return caption(key); });
    m_net = totals.net;
    m_vat = totals.vat;
    m_gross = totals.gross;
}

void TDraftPageFrame::showDraftPanels()
{
    showLineNote();
    showPartyButtons();
    showTemplatesButton();
    // The barcode title and toggle are used without a null test, so the line rows must be built
    // before this runs.
    m_barcodeTitle->setText(u"         "_s + Provider()->GetValue(u"VonalkodCaption"_s));
    m_barcodeToggle->setText(Provider()->GetValue(u"VonalkodCaption"_s));
    m_barcodeToggle->setToolTip(Provider()->GetValue(u"BarcodeInputHintCaption"_s));
    // Without an open draft the barcode panel is put away; an open draft does not bring it up by
    // itself.
    if (m_draftEditor && !m_draftEditor->draftOpen())
        showBarcodeInput(false);
    if (m_entryControls && m_draftEditor) {
        m_entryControls->showPartner(m_draftEditor->draftOpen());
        m_entryControls->translate();
    }
}

void TDraftPageFrame::UserTiltHandler()
{
    // A negative user id or a supervisor sees both tabs without the rights being asked; for
    // others, a right that TiltFunctionThisUser() reports hides its tab.
    const bool all = m_user.UserId < 0 || m_user.Supervisor;
    m_pages->setTabVisible(m_pages->indexOf(m_editorSheet),
                           all || !TiltFunctionThisUser(m_kind.editRight, m_user));
    m_pages->setTabVisible(m_pages->indexOf(m_listSheet),
                           all || !TiltFunctionThisUser(m_kind.listRight, m_user));
}

void TDraftPageFrame::NewDocumentOrLine()
{
    m_pages->setCurrentWidget(m_editorSheet);
    // click() does nothing on a disabled button, so a New button blocked by blockNew() blocks this
    // command too.
    if (m_draftEditor && m_draftEditor->draftOpen())
        m_entryControls->newSelectButton()->click();
    else
        m_new->click();
}

void TDraftPageFrame::CloseOpenDraft()
{
    m_pages->setCurrentWidget(m_editorSheet);
    if (m_close && m_draftEditor && m_draftEditor->draftOpen())
        m_close->click();
}

void TDraftPageFrame::guarded(const std::function<void()> &work)
{
    runGuarded(this, work);
}

QLabel *TDraftPageFrame::caption(const QString &key)
{
    auto *label = new QLabel(m_editArea);
    // The pointer is kept for later translations, so the label must not be deleted while the frame
    // can still be translated.
    m_captions.append({label, key});
    return label;
}

void TDraftPageFrame::translateCaptions(const TKorvProvider &texts)
{
    for (const auto &[label, key] : std::as_const(m_captions))
        label->setText(texts.GetValue(key));
    translateQueryTree(texts);
}

void TDraftPageFrame::balloon(const QString &controlName, const QString &title,
                              const QString &text, TInformationType icon)
{
    // A disabled control gets no balloon at all, whereas a name that is not found puts the balloon
    // at the frame itself.
    QWidget *control = findChild<QWidget *>(controlName);
    if (control && !control->isEnabled())
        return;
    if (m_balloon)
        m_balloon(title, text, control ? control : this, icon);
}

void TDraftPageFrame::showNumber(const QString &text)
{
    m_number->setText(text);
}

void TDraftPageFrame::showTotals(const QString &net, const QString &vat, const QString &gross)
{
    m_net->setText(net);
    m_vat->setText(vat);
    m_gross->setText(gross);
}

void TDraftPageFrame::blockNew(const QString &hint)
{
    m_new->setEnabled(false);
    m_new->setToolTip(hint);
}

void TDraftPageFrame::showEditorTab()
{
    // The main window's tab is asked for first, as this page may lie behind another one; then the
    // editor sheet comes forward within it.
    if (m_showMainTab)
        m_showMainTab(m_mainSheet);
    m_pages->setCurrentWidget(m_editorSheet);
}

#include "moc_tdraftpageframe.cpp"
