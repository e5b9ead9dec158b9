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

constexpr auto BarcodeEditColour = "#FEFAD1"; // the edit's colour while it has the focus
constexpr int FoundFeedbackMs = 1000;
constexpr int UnknownFeedbackMs = 2000;

} // namespace

void TDraftPageFrame::buildBarcodePanel(QHBoxLayout *entry, DraftLineEntry &lines,
                                        std::function<void()> linesChanged)
{
    m_barcodeToggle = namedWidget<QPushButton>(m_editArea, u"BuBarcodeInit"_s);
    m_barcodeToggle->setCheckable(true);
    entry->addWidget(m_barcodeToggle);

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

    m_barcodeTimer = new QTimer(this);
    m_barcodeTimer->setSingleShot(true);
    connect(m_barcodeTimer, &QTimer::timeout, this, [this] {
        m_barcode->setStyleSheet(u"background-color: %1"_s.arg(QLatin1String(BarcodeEditColour)));
        m_barcodeQuantity->setValue(1);
    });
    connect(m_barcode, &QLineEdit::returnPressed, this, [this, &lines, linesChanged] {
        guarded([&] {
            const QString code = m_barcode->text().trimmed();
            if (code.isEmpty())
                return;
            const bool found = lines.addItemByBarcode(code, m_barcodeQuantity->value());
            m_barcode->clear();
            m_barcode->setStyleSheet(found ? u"background-color: lime"_s
                                           : u"background-color: red"_s);
            m_barcodeTimer->start(found ? FoundFeedbackMs : UnknownFeedbackMs);
            if (!found)
                balloon(u"EdBarcodeInput"_s, Provider()->GetValue(u"WarningCaption"_s),
                        Provider()->GetValue(u"NotItemThisBarcodeInformation"_s), itWarning);
            if (linesChanged)
                linesChanged();
        });
    });
    connect(m_barcodeToggle, &QPushButton::toggled, this,
            [this](bool shown) { guarded([&] { showBarcodeInput(shown); }); });
    connect(closeButton, &QToolButton::clicked, this,
            [this] { guarded([this] { showBarcodeInput(false); }); });
}

void TDraftPageFrame::showBarcodeInput(bool shown)
{
    if (!m_barcodePanel)
        return;
    if (shown && m_draftEditor) {
        TConfig &config = m_draftEditor->environment().config();
        m_barcodePanel->move(std::max(0, config.GetBarcodeInputLeft()),
                             std::max(0, config.GetBarcodeInputTop()));
        m_barcodePanel->show();
        m_barcodePanel->raise();
        m_barcode->setStyleSheet(u"background-color: %1"_s.arg(QLatin1String(BarcodeEditColour)));
        m_barcode->setFocus();
    } else {
        m_barcodePanel->hide();
        m_barcode->clear();
        m_barcodeTimer->stop();
        m_barcodeQuantity->setValue(1);
        m_barcode->setStyleSheet(QString());
    }
    if (m_barcodeToggle->isChecked() != m_barcodePanel->isVisible()) {
        const QSignalBlocker quiet(m_barcodeToggle);
        m_barcodeToggle->setChecked(m_barcodePanel->isVisible());
    }
}

bool TDraftPageFrame::barcodePanelEvent(QObject *watched, QEvent *event)
{
    if (!m_barcodePanel || (watched != m_barcodePanel && watched != m_barcodeTitle))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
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

void TDraftPageFrame::buildLineNote(QVBoxLayout *area, DraftDocumentEditor &editor)
{
    area->addWidget(caption(u"TetelNoteCaption"_s));
    m_lineNote = namedWidget<QPlainTextEdit>(m_editArea, u"DBMTetelMegjegyzes"_s);
    m_lineNote->setMaximumHeight(40);
    area->addWidget(m_lineNote);
    // The note of the line being typed: kept in the line, stored with it when it is complete.
    connect(m_lineNote, &QPlainTextEdit::textChanged, this, [this, &editor] {
        if (m_loading || !editor.draftOpen())
            return;
        guarded([&] {
            DataSet &lines = editor.lineSet();
            if (!lines.isActive() || lines.isEmpty() ||
                int(lines.fieldByName(u"ID"_s).asInteger()) != m_lineNoteId)
                return;
            if (lines.state() == DataSetState::Browse)
                lines.edit();
            setFittedText(lines.fieldByName(u"MEGJEGYZES"_s), m_lineNote->toPlainText());
            if (editor.environment().data.TetelKitoltve(lines))
                lines.post();
        });
    });
}

void TDraftPageFrame::showLineNote()
{
    if (!m_lineNote || !m_draftEditor)
        return;
    const DataSet &lines = m_draftEditor->lineSet();
    const bool line = m_draftEditor->draftOpen() && lines.isActive() && !lines.isEmpty();
    const int id = line ? int(lines.fieldByName(u"ID"_s).asInteger()) : 0;
    m_lineNote->setEnabled(line);
    if (id == m_lineNoteId && line)
        return;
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
    const QString other =
        m_draftEditor->draftOpen()
            ? m_draftEditor->header().fieldByName(u"EGYEBSZOVEG"_s).asString().trimmed()
            : QString();
    const bool attached = !other.isEmpty();
    m_templates->setProperty("SablonAttached", attached);
    m_templates->setIcon(attached ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                  : QIcon());
    m_templates->setToolTip(attached ? texts.GetValue(u"SablonAttachedCaption"_s) + u":\n"_s +
                                           other
                                     : texts.GetValue(u"SzolgReszletesesCaption"_s));
}

void TDraftPageFrame::buildProductFilters(QVBoxLayout *area, DraftLineEntry &lines)
{
    auto *row = new QHBoxLayout;
    m_categoryFilter = namedWidget<QCheckBox>(m_editArea, u"ChbCategoryFilter"_s);
    m_category = namedWidget<QComboBox>(m_editArea, u"DbcCategoryFilter"_s);
    m_inStockFilter = namedWidget<QCheckBox>(m_editArea, u"ChbOnlyInStockFilter"_s);
    m_detailSwitch = namedWidget<QToolButton>(m_editArea, u"SBinputvalueDetail"_s);
    m_detailSwitch->setCheckable(true);
    m_productDetails = namedWidget<QLabel>(m_editArea, u"PaInputValueDetail"_s);
    m_productDetails->setTextFormat(Qt::PlainText);
    row->addWidget(m_categoryFilter);
    row->addWidget(m_category, 1);
    row->addWidget(m_inStockFilter);
    row->addWidget(m_detailSwitch);
    row->addWidget(m_productDetails, 2);
    area->addLayout(row);

    const auto apply = [this, &lines] {
        if (m_loading)
            return;
        guarded([&] {
            m_category->setEnabled(m_categoryFilter->isChecked());
            lines.setProductFilter(m_categoryFilter->isChecked()
                                       ? m_category->currentData().toInt()
                                       : 0,
                                   m_inStockFilter->isChecked());
            lines.searchProduct(m_input->text());
            showProductDetails();
        });
    };
    connect(m_categoryFilter, &QCheckBox::clicked, this, apply);
    connect(m_inStockFilter, &QCheckBox::clicked, this, apply);
    connect(m_category, &QComboBox::currentIndexChanged, this, [this, apply] {
        if (m_categoryFilter->isChecked())
            apply();
    });
    connect(m_detailSwitch, &QToolButton::toggled, this, [this](bool detailed) {
        if (m_loading)
            return;
        guarded([&] {
            if (m_draftEditor)
                m_draftEditor->environment().config().SetInputvalueDetail(detailed);
            showProductDetails();
        });
    });
    connect(m_input, &QLineEdit::textEdited, this,
            [this] { guarded([this] { showProductDetails(); }); });
}

void TDraftPageFrame::showProductFilters(DraftLineEntry &lines)
{
    if (!m_categoryFilter || !m_draftEditor)
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    TConfig &config = m_draftEditor->environment().config();
    m_category->clear();
    for (const DraftLineEntry::Category &category : lines.categories())
        m_category->addItem(category.name, category.id);
    const int chosen = config.GetLastCategoryFilterID();
    const int at = m_category->findData(chosen);
    m_categoryFilter->setChecked(chosen > 0 && at >= 0);
    if (at >= 0)
        m_category->setCurrentIndex(at);
    m_category->setEnabled(m_categoryFilter->isChecked());
    m_inStockFilter->setChecked(config.GetOnlyInStockFilterOnProductSelect());
    m_detailSwitch->setChecked(config.GetInputvalueDetail());
    const TKorvProvider &texts = *Provider();
    m_categoryFilter->setText(texts.GetValue(u"CategoryCaption"_s) + u":"_s);
    m_inStockFilter->setText(texts.GetValue(u"OnlyInStockFilterCaption"_s));
    m_detailSwitch->setToolTip(texts.GetValue(u"LegendCaption"_s));
    m_detailSwitch->setText(u"i"_s);
    showProductDetails();
}

void TDraftPageFrame::showProductDetails()
{
    if (!m_productDetails || !m_draftEditor)
        return;
    const bool detailed = m_detailSwitch->isChecked();
    m_productDetails->setVisible(detailed);
    const DataSet *products = m_lineEntry ? m_lineEntry->productList() : nullptr;
    if (!detailed || !products || m_input->text().trimmed().isEmpty()) {
        m_productDetails->clear();
        return;
    }
    const DataSet &list = *products;
    if (!list.isActive() || list.isEmpty()) {
        m_productDetails->clear();
        return;
    }
    // The chosen product: its stock, VAT, net and gross list price.
    const TKorvProvider &texts = *Provider();
    const NumberFormat format;
    const double net = list.fieldByName(u"LISTPRICE"_s).asFloat();
    const double vat = list.fieldByName(u"TAX"_s).asFloat();
    const auto amount = [&](double value) {
        return KvFormatFloat(u"0.00"_s, 2, value, format);
    };
    m_productDetails->setText(
        texts.GetValue(u"KeszletCaption"_s) + u": "_s +
        KvFormatFloat(u"0.##"_s, 2, list.fieldByName(u"QUANTITY"_s).asFloat(), format) + u' ' +
        list.fieldByName(u"QU"_s).asString() + u"   "_s + texts.GetValue(u"AfaKulcsCaption"_s) +
        u": "_s + KvFormatFloat(u"0.##"_s, 2, vat, format) + u" %   "_s +
        texts.GetValue(u"NettoCaption"_s) + u": "_s + amount(net) + u"   "_s +
        texts.GetValue(u"GrossCaption"_s) + u": "_s + amount(net * (1 + vat / 100)));
}
