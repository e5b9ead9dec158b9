// The document page's keyboard entry: the pick panel over the products and the customers, the
// line grid's column rules, the line buttons that go with them and the partner's marks.
#include "tdraftpageframe.h"

#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/draftlineentry.h"
#include "documents/editor/ui/draftlinegrid.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Gathers the page's widgets, data access and callbacks into one DraftEntryControls and hands the
// entry work to it. The controls call back into the page when lines, totals or header change, and
// the page asks them for a new line or passes them the line editors. The editor and the line entry
// must exist before buildEntryControls, which dereferences both; the line editors may be set
// before or after it.
QStringList TDraftPageFrame::exponentFreeColumns() const
{
    return {u"MENNYISEG"_s, u"Egysegar_Calc"_s};
}

void TDraftPageFrame::buildEntryControls(std::function<void()> linesChanged)
{
    DraftDocumentEditor &editor = *m_draftEditor;
    // The partner fields are looked up by object name, and findChild gives null for a missing one,
    // so they must be built and named before this runs. The texts are a callback, so the provider
    // is asked for at each use.
    DraftEntryControls::Page page{
        .host = m_editorSheet,
        .grid = m_lines,
        .lines = *m_lineEntry,
        .data = editor.environment().data,
        .webshop = editor.environment().webshop,
        .dialogs = editor.environment().dialogs,
        .user = m_user,
        .config = editor.environment().config,
        .texts = [this]() -> const TKorvProvider & { return *Provider(); },
        .partnerName = findChild<QLineEdit *>(u"DBEVevoNev"_s),
        .partnerZip = findChild<QLineEdit *>(u"DBEVevoIrsz"_s),
        .partnerAddress = findChild<QLineEdit *>(u"DBEVevoCim"_s),
        .partnerBlock = findChild<QWidget *>(u"PaCustomer"_s),
        .exponentFree = exponentFreeColumns(),
        .vatColumnRuled = {},
        .linesChanged = linesChanged,
        .totalsChanged = [this] { m_draftEditor->recomputeTotals(); },
        .headerChanged = [this] { showDraft(); },
        .balloon = m_balloon,
        .filterSuffix = m_kind.page == pgSzallitolevel ? u"_NewDelivery"_s : u"_NewQuotation"_s,
        .discountColour = m_kind.page == pgSzallitolevel,
    };
    m_entryControls = new DraftEntryControls(std::move(page), this);
    // The marks stand under the customer's name.
    if (auto *block = findChild<QWidget *>(u"PaCustomer"_s))
        if (auto *form = qobject_cast<QFormLayout *>(block->layout())) {
            // Row 2 counts from zero, so the marks become the third row; a form with fewer rows
            // gets them at its end.
            auto *marks = new QHBoxLayout;
            m_entryControls->newPartnerMark()->setParent(block);
            m_entryControls->dunningMark()->setParent(block);
            marks->addWidget(m_entryControls->newPartnerMark());
            marks->addWidget(m_entryControls->dunningMark());
            marks->addStretch();
            form->insertRow(2, marks);
        }
    // Whether a draft is open is asked at the time of the call, since this connection outlasts a
    // single draft.
    if (QLineEdit *zip = findChild<QLineEdit *>(u"DBEVevoIrsz"_s))
        m_entryControls->fillCityWhenZipTyped(
            zip, [this] { return m_draftEditor->draftOpen(); },
            [this](const std::function<void()> &work) { guarded(work); });
}

bool TDraftPageFrame::BuNewSelectItemClick()
{
    if (!m_draftEditor || !m_draftEditor->draftOpen())
        return false;
    return m_entryControls->newLineWithPick();
}

void TDraftPageFrame::setLineEditors(DraftEntryControls::Editors editors)
{
    // Copied first, because the move below may leave the parameter empty.
    m_lineEditors = editors;
    if (m_entryControls)
        m_entryControls->setEditors(std::move(editors));
}
