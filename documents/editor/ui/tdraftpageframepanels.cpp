// The document page's panels beside the line grid: the floating barcode panel with its
// quantity, the current line's note, the templates button, and the product search's filters and
// details.
#include "tdraftpageframe.h"

#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/documentpageparts.h"
#include "documents/editor/draftlineentry.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds and runs the panels around the line grid: a draggable barcode box that adds lines, a note
// editor bound to the current line, and the templates button. The build methods create the widgets
// and connect them; the show methods bring them back in step with the draft. The barcode box keeps
// its place in the configuration, written when a drag ends and read when the box is shown. The
// note editor depends on m_lineNoteId and m_loading, which keep text loaded by the page from being
// written back as if typed.
constexpr auto BarcodeEditColour = "#FEFAD1"; // the edit's colour while it has the focus
constexpr int FoundFeedbackMs = 1000;
constexpr int UnknownFeedbackMs = 2000;

} // namespace

// The line entry is captured by reference in the Return handler, so it must live as long as the
// barcode edit can send signals.
void TDraftPageFrame::buildBarcodePanel(QHBoxLayout *entry, DraftLineEntry &lines,
                                        std::function<void()> linesChanged)
{
    m_barcodeToggle = namedWidget<QPushButton>(m_editArea, u"BuBarcodeInit"_s);
    m_barcodeToggle->setCheckable(true);
    entry->addWidget(m_barcodeToggle);

    // A child of the page that is put in no layout, so it floats over the other widgets and its
    // position counts in page coordinates.
    m_barcodePanel = namedWidget<QFrame>(this, u"PaBarcodeInput"_s);
    m_barcodePanel->setFrameShape(QFrame::Box);
    m_barcodePanel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_barcodePanel);
    auto *header = new QHBoxLayout;
    m_barcodeTitle = namedWidget<QLabel>(m_barcodePanel, u"LaBarcodeInput"_s);
    auto *closeButton = namedWidget<QToolButton>(m_barcodePanel, u"BuCloseBarcodeInput"_s);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    header->addWidget(m_barcodeTitle, 1);
    header->addWidget(closeButton);
    layout->addLayout(header);
    auto *row = new QHBoxLayout;
    m_barcode = namedWidget<QLineEdit>(m_barcodePanel, u"EdBarcodeInput"_s);
    m_barcodeQuantity = namedWidget<QSpinBox>(m_barcodePanel, u"SpeBarcodeQuantity"_s);
    // The lower bound of 1 means a scan cannot pass a zero or negative quantity.
    m_barcodeQuantity->setRange(1, 999999);
    m_barcodeQuantity->setValue(1);
    row->addWidget(m_barcode, 1);
    row->addWidget(m_barcodeQuantity);
    layout->addLayout(row);
    m_barcodePanel->resize(260, 80);
    m_barcodePanel->hide();
    // Dragged by the panel or its title; the place is kept for the next time.
    m_barcodePanel->installEventFilter(this);
    m_barcodeTitle->installEventFilter(this);

    // One timer ends the colour feedback and resets the quantity. Starting it again restarts the
    // count: a code found 400 ms after another keeps the lime colour until 1400 ms after the
    // first.
    m_barcodeTimer = new QTimer(this);
    m_barcodeTimer->setSingleShot(true);
    connect(m_barcodeTimer, &QTimer::timeout, this, [this] {
        m_barcode->setStyleSheet(u"background-color: %1"_s.arg(QLatin1String(BarcodeEditColour)));
        // The quantity goes back to 1 here and not right after the scan, so a second code entered
        // before the timeout is added with the same quantity.
        m_barcodeQuantity->setValue(1);
    });
    connect(m_barcode, &QLineEdit::returnPressed, this, [this, &lines, linesChanged] {
        guarded([&] {
            // Return on an empty or blank edit does nothing: no lookup, no colour and no warning.
            const QString code = m_barcode->text().trimmed();
            if (code.isEmpty())
                return;
            const bool found = lines.addItemByBarcode(code, m_barcodeQuantity->value());
            // Cleared whether or not the code was found, so the next scan does not append to the
            // old one.
            m_barcode->clear();
            m_barcode->setStyleSheet(found ? u"background-color: lime"_s
                                           : u"background-color: red"_s);
            m_barcodeTimer->start(found ? FoundFeedbackMs : UnknownFeedbackMs);
            if (!found)
                balloon(u"EdBarcodeInput"_s, Provider()->GetValue(u"WarningCaption"_s),
                        Provider()->GetValue(u"NotItemThisBarcodeInformation"_s), itWarning);
            // Runs after an unknown code too, so the callback must cope with unchanged lines.
            if (linesChanged)
                linesChanged();
        });
    });
    // The toggled signal also fires when the check state is set by code, which is why
    // showBarcodeInput blocks it while it corrects the button.
    connect(m_barcodeToggle, &QPushButton::toggled, this,
            [this](bool shown) { guarded([&] { showBarcodeInput(shown); }); });
    connect(closeButton, &QToolButton::clicked, this,
            [this] { guarded([this] { showBarcodeInput(false); }); });
}

// Opens or closes the barcode box and then brings the toggle in line with it. A request to show it
// without a draft editor takes the closing branch, so the toggle springs back.
void TDraftPageFrame::showBarcodeInput(bool shown)
{
    if (!m_barcodePanel)
        return;
    if (shown && m_draftEditor) {
        TConfig &config = m_draftEditor->environment().config();
        // A stored place left of or above the page is pulled to its edge: -15 becomes 0.
        m_barcodePanel->move(std::max(0, config.GetBarcodeInputLeft()),
                             std::max(0, config.GetBarcodeInputTop()));
        m_barcodePanel->show();
        m_barcodePanel->raise();
        m_barcode->setStyleSheet(u"background-color: %1"_s.arg(QLatin1String(BarcodeEditColour)));
        m_barcode->setFocus();
    } else {
        m_barcodePanel->hide();
        m_barcode->clear();
        // A timeout still pending would put the focus colour back on the edit after it was reset
        // here.
        m_barcodeTimer->stop();
        m_barcodeQuantity->setValue(1);
        m_barcode->setStyleSheet(QString());
    }
    if (m_barcodeToggle->isChecked() != m_barcodePanel->isVisible()) {
        // Without the blocker, setChecked would emit toggled and call this method again.
        const QSignalBlocker quiet(m_barcodeToggle);
        m_barcodeToggle->setChecked(m_barcodePanel->isVisible());
    }
}

// Handles the mouse for the panel and its title alike; true means the event is consumed and goes
// no further.
bool TDraftPageFrame::barcodePanelEvent(QObject *watched, QEvent *event)
{
    if (!m_barcodePanel || (watched != m_barcodePanel && watched != m_barcodeTitle))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The grab is the cursor's global position less the panel's place. With the panel at (100,
        // 50) and a press at (640, 400) it is (540, 350); moving to (660, 410) then puts the panel
        // at (120, 60).
        m_barcodeGrab = mouse->globalPosition().toPoint() - m_barcodePanel->pos();
        m_barcodeDragging = true;
        return true;
    }
    case QEvent::MouseMove:
        if (m_barcodeDragging) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_barcodePanel->move(mouse->globalPosition().toPoint() - m_barcodeGrab);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_barcodeDragging) {
            m_barcodeDragging = false;
            // Stored at the release and not at each move, so one drag writes the place once.
            if (m_draftEditor) {
                TConfig &config = m_draftEditor->environment().config();
                config.SetBarcodeInputLeft(m_barcodePanel->x());
                config.SetBarcodeInputTop(m_barcodePanel->y());
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TDraftPageFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (barcodePanelEvent(watched, event))
        return true;
    return TBaseFrame::eventFilter(watched, event);
}

// The editor is captured by reference and must outlive the note's connection. Each change of text
// goes straight into the line set's current record.
void TDraftPageFrame::buildLineNote(QVBoxLayout *area, DraftDocumentEditor &editor)
{
    area->addWidget(caption(u"TetelNoteCaption"_s));
    m_lineNote = namedWidget<QPlainTextEdit>(m_editArea, u"DBMTetelMegjegyzes"_s);
    m_lineNote->setMaximumHeight(40);
    area->addWidget(m_lineNote);
    // The note of the line being typed: kept in the line, stored with it when it is complete.
    connect(m_lineNote, &QPlainTextEdit::textChanged, this, [this, &editor] {
        // showLineNote raises m_loading while it fills the edit; its text must not come back as an
        // edit of the line.
        if (m_loading || !editor.draftOpen())
            return;
        guarded([&] {
            DataSet &lines = editor.lineSet();
            // The current line may have moved on before the note was reloaded. Without the ID
            // check the text of one line would land in another.
            if (!lines.isActive() || lines.isEmpty() ||
                int(lines.fieldByName(u"ID"_s).asInteger()) != m_lineNoteId)
                return;
            // A line already being inserted or edited keeps its state; edit() is for one at rest.
            if (lines.state() == DataSetState::Browse)
                lines.edit();
            setFittedText(lines.fieldByName(u"MEGJEGYZES"_s), m_lineNote->toPlainText());
            // An incomplete line stays unposted with the note in its field. A complete one is
            // posted at each change and reopened by the next.
            if (editor.environment().data.TetelKitoltve(lines))
                lines.post();
        });
    });
}

// Loads the note when the current line changes. With no open draft or no line the edit is emptied
// and disabled, and the remembered ID becomes 0.
void TDraftPageFrame::showLineNote()
{
    if (!m_lineNote || !m_draftEditor)
        return;
    const DataSet &lines = m_draftEditor->lineSet();
    const bool line = m_draftEditor->draftOpen() && lines.isActive() && !lines.isEmpty();
    const int id = line ? int(lines.fieldByName(u"ID"_s).asInteger()) : 0;
    m_lineNote->setEnabled(line);
    // Setting the text again for the same line would throw the cursor back to the start while the
    // user types.
    if (id == m_lineNoteId && line)
        return;
    // The rollback restores the former value on every way out, an exception included.
    QScopedValueRollback<bool> loading(m_loading, true);
    m_lineNoteId = id;
    m_lineNote->setPlainText(line ? lines.fieldByName(u"MEGJEGYZES"_s).asString() : QString());
}

void TDraftPageFrame::buildTemplatesButton(QHBoxLayout *row, int documentCode)
{
    m_templates = namedWidget<QToolButton>(m_editArea, u"SBmorefunctions"_s);
    row->addWidget(m_templates);
    connect(m_templates, &QToolButton::clicked, this, [this, documentCode] {
        guarded([&] {
            if (!m_draftEditor || !m_draftEditor->draftOpen())
                return;
            openTemplates(documentCode);
            // A header still being edited after the templates were open is posted before the
            // button is redrawn from it.
            DataSet &header = m_draftEditor->header();
            if (header.isActive() && header.state() != DataSetState::Browse)
                header.post();
            showTemplatesButton();
        });
    });
}

void TDraftPageFrame::showTemplatesButton()
{
    if (!m_templates || !m_draftEditor)
        return;
    const TKorvProvider &texts = *Provider();
    m_templates->setText(texts.GetValue(u"SablonsCaption"_s));
    // The text is trimmed, so a field with nothing but spaces counts as no attached text.
    const QString other =
        m_draftEditor->draftOpen()
            ? m_draftEditor->header().fieldByName(u"EGYEBSZOVEG"_s).asString().trimmed()
            : QString();
    const bool attached = !other.isEmpty();
    // A dynamic property, which lets other code or a style sheet tell the state without reading
    // the header.
    m_templates->setProperty("SablonAttached", attached);
    m_templates->setIcon(attached ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                  : QIcon());
    m_templates->setToolTip(attached ? texts.GetValue(u"SablonAttachedCaption"_s) + u":\n"_s +
                                           other
                                     : texts.GetValue(u"SzolgReszletesesCaption"_s));
}
