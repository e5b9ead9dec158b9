// The invoice page's optional controls, shown or hidden by the settings, the payment voucher
// panel, the two-documents-on-one-page box, the user's rights and the webshop stock upload.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoicepagedisplays.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// The new controls go into rows that already exist, so BuCancelszamla, BuSablon, PaSumBrutto,
// PaSumNetto and DTPfizetvedatum must be created and laid out before this runs. Each control is
// placed by the index its neighbour has at that moment.
void TInvoiceFrame::buildDisplays()
{
    // The import button between the new and the discard buttons; two documents on one page
    // after the template button.
    QBoxLayout *buttons = rowOf(ui.BuCancelszamla);
    ui.BuInvoiceImport = new QPushButton(u"Import"_s, ui.BuCancelszamla->parentWidget());
    ui.BuInvoiceImport->setObjectName(u"BuInvoiceImport"_s);
    // Enabled once the shell hands the page its invoice import (SetInvoiceImport).
    ui.BuInvoiceImport->setEnabled(false);
    connect(ui.BuInvoiceImport, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (m_openImport)
                m_openImport();
        });
    });
    // Inserting at the discard button's own index pushes that button to the right: with the
    // discard button at 1, the import button takes 1 and the discard button moves to 2.
    buttons->insertWidget(buttons->indexOf(ui.BuCancelszamla), ui.BuInvoiceImport);
    ui.ChBonepagetwobiz = new QCheckBox(ui.BuSablon->parentWidget());
    m_texts.caption(ui.ChBonepagetwobiz, u"OnePageTwoChestCaption"_s);
    ui.ChBonepagetwobiz->setObjectName(u"ChBonepagetwobiz"_s);
    // Tag 0 means that a change comes from the user. SetOnePageTwoChest raises it to 1 while it
    // sets the box from code, and ChBonepagetwobizClick passes a change on only at 0.
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
    buttons->insertWidget(buttons->indexOf(ui.BuSablon) + 1, ui.ChBonepagetwobiz);
    // The clicked signal is not sent by setChecked, so applying the stored setting does not write
    // it back to the settings.
    connect(ui.ChBonepagetwobiz, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChBonepagetwobizClick(); }); });

    // The retention display and its mark beside the gross total.
    QBoxLayout *sums = rowOf(ui.PaSumBrutto);
    QWidget *sumsParent = ui.PaSumBrutto->parentWidget();
    ui.Panel37 = new QFrame(sumsParent);
    ui.Panel37->setObjectName(u"Panel37"_s);
    ui.Panel37->setFrameShape(QFrame::VLine);
    ui.PaRetentionDisplay = m_texts.caption(new QLabel(sumsParent), u"RetentionCaption"_s);
    ui.PaRetentionDisplay->setObjectName(u"PaRetentionDisplay"_s);
    m_texts.hint(ui.PaRetentionDisplay, u"RetentionKindsHint"_s);
    ui.ImRetention = new QLabel(u"◆"_s, sumsParent);
    ui.ImRetention->setObjectName(u"ImRetention"_s);
    m_texts.hint(ui.ImRetention, u"RetainedAmountOnInvoiceHint"_s);
    // Hidden until RefreshRetentionImage finds that the draft's header calls for the mark.
    ui.ImRetention->hide();
    ui.BuRetentionForm = new QPushButton(u"..."_s, sumsParent);
    ui.BuRetentionForm->setObjectName(u"BuRetentionForm"_s);
    m_texts.hint(ui.BuRetentionForm, u"RetentionCaption"_s);
    // Inside a dialog, an auto-default button could be pressed by Enter typed in another field.
    ui.BuRetentionForm->setAutoDefault(false);
    ui.BuRetentionForm->setEnabled(false);
    connect(ui.BuRetentionForm, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRetentionFormClick(); }); });
    const int first = sums->indexOf(ui.PaSumNetto);
    sums->insertWidget(first, ui.Panel37);
    sums->insertWidget(first, ui.BuRetentionForm);
    sums->insertWidget(first, ui.PaRetentionDisplay);
    sums->addWidget(ui.ImRetention);

    // The payment voucher data of the draft: a speed button and its panel.
    QBoxLayout *dates = rowOf(ui.DTPfizetvedatum);
    QWidget *datesParent = ui.DTPfizetvedatum->parentWidget();
    ui.BuVoucherData_Invoice = new QPushButton(datesParent);
    m_texts.caption(ui.BuVoucherData_Invoice, u"VoucherCaption"_s);
    ui.BuVoucherData_Invoice->setObjectName(u"BuVoucherData_Invoice"_s);
    ui.BuVoucherData_Invoice->setCheckable(true);
    m_texts.hint(ui.BuVoucherData_Invoice, u"PaymentVoucherDataHint"_s);
    ui.PaVoucherData_Invoice = new QFrame(datesParent);
    ui.PaVoucherData_Invoice->setObjectName(u"PaVoucherData_Invoice"_s);
    auto *voucherLayout = new QHBoxLayout(ui.PaVoucherData_Invoice);
    voucherLayout->setContentsMargins(0, 0, 0, 0);
    ui.DbeVoucherData_Invoice = new QLineEdit(ui.PaVoucherData_Invoice);
    ui.DbeVoucherData_Invoice->setObjectName(u"DbeVoucherData_Invoice"_s);
    // The limit also cuts a longer text that is set from the field, not just what is typed.
    ui.DbeVoucherData_Invoice->setMaxLength(32);
    voucherLayout->addWidget(ui.DbeVoucherData_Invoice);
    ui.PaVoucherData_Invoice->hide();
    dates->addWidget(ui.BuVoucherData_Invoice);
    dates->addWidget(ui.PaVoucherData_Invoice);
    connect(ui.BuVoucherData_Invoice, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuVoucherData_InvoiceClick(); }); });
    // The textEdited signal comes from the user's edits and not from setText, so filling the box
    // in BuVoucherData_InvoiceClick does not write to the draft. Each edit is stored at once,
    // which is why closing the panel needs no save.
    connect(ui.DbeVoucherData_Invoice, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [this, text] {
            InvoicePageDisplays::storeVoucherData(m_services.data.SzlakifT_TMP, text);
        });
    });
    connect(ui.DbeVoucherData_Invoice, &QLineEdit::returnPressed, this,
            [this] { runGuarded(this, [this] { DbeVoucherData_InvoiceEnter(); }); });

    // This comes last because the setters it calls use the widgets made above.
    ApplyDisplaySettings();
}

// Can be run again after the settings change, since each call sets a state and adds nothing. The
// widgets of buildDisplays must exist; the query page may not exist yet and is then skipped.
void TInvoiceFrame::ApplyDisplaySettings()
{
    TConfig &config = m_services.config();
    SetRetentionButton(config.GetRetentionFunctionEnabled());
    SetInvoiceImportDisplay(config.GetShowImportSzamlaButton());
    SetOnePageTwoChest(config.GetOnePageTwoChest());
    if (m_queryPage)
        m_queryPage->ShowRecordTimeColumn();
}

// The display, its button and the separator follow the setting together. The mark follows the
// draft's data instead, so it is worked out again and does not take the value of show.
void TInvoiceFrame::SetRetentionButton(bool show)
{
    ui.PaRetentionDisplay->setVisible(show);
    ui.BuRetentionForm->setVisible(show);
    ui.Panel37->setVisible(show);
    RefreshRetentionImage();
}

// The form works directly on the draft's header, so without an open draft nothing is opened. The
// gross total is recomputed first so that the form gets the current amount and not an earlier one.
void TInvoiceFrame::BuRetentionFormClick()
{
    if (!m_editor->header().draftOpen(0))
        return;
    DataSet &header = m_services.data.SzlakifT_TMP;
    // The gross total as the page shows it (the lines' prices carry their fees).
    const double gross = m_editor->totals().recompute(0, -1);
    // A null date becomes an invalid QDate, so the form can tell that no date has been set.
    const QDate date = header.fieldByName(u"RETENTIONDATE"_s).isNull()
                           ? QDate()
                           : header.fieldByName(u"RETENTIONDATE"_s).asDateTime().date();
    TRetentionEditForm form(header, this);
    // The balloon callback holds the form by reference. That works because the callback is a
    // member of the same local form and ends with it. A balloon without a control of its own is
    // anchored to the form.
    form.balloon = [this, &form](QWidget *control, const QString &title, const QString &text) {
        if (m_services.balloon)
            m_services.balloon(title, text, control ? control : &form, itInformation);
    };
    // The mark is worked out again only when the form reports true; otherwise it stays as it was.
    if (form.InitForm(header.fieldByName(u"LEFTSYMBOL"_s).asString(),
                      header.fieldByName(u"RIGHTSYMBOL"_s).asString(), date, gross))
        RefreshRetentionImage();
}

void TInvoiceFrame::RefreshRetentionImage()
{
    if (ui.ImRetention)
        ui.ImRetention->setVisible(
            InvoicePageDisplays::retentionMarkVisible(m_services.data.SzlakifT_TMP));
}

// Has to come after buildDisplays, which makes the button. An empty function turns the button off
// again, and the click handler tests the function once more before it calls it.
void TInvoiceFrame::SetInvoiceImport(std::function<void()> openImport)
{
    m_openImport = std::move(openImport);
    // The member is tested and not the parameter, whose content has just been moved away.
    ui.BuInvoiceImport->setEnabled(bool(m_openImport));
}

// Changes visibility only. Whether the button can be pressed is up to SetInvoiceImport, so it may
// be shown and still be grey.
void TInvoiceFrame::SetInvoiceImportDisplay(bool show)
{
    ui.BuInvoiceImport->setVisible(show);
}

// The setting is stored before the listener is told, so a listener that reads the settings already
// finds the new value.
void TInvoiceFrame::ChBonepagetwobizClick()
{
    const bool on = ui.ChBonepagetwobiz->isChecked();
    m_services.config().SetOnePageTwoChest(on);
    if (ui.ChBonepagetwobiz->property("Tag").toInt() == 0 && m_services.onePageTwoChestChanged)
        m_services.onePageTwoChestChanged(on);
}

// The tag is 1 only around setChecked. Signals of the box are delivered during that call, so the
// tag is back at 0 before the user can click.
void TInvoiceFrame::SetOnePageTwoChest(bool on)
{
    ui.ChBonepagetwobiz->setProperty("Tag", 1);
    ui.ChBonepagetwobiz->setChecked(on);
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
}

// Opens or closes the voucher panel by the button's state. A checkable button has already switched
// when clicked arrives, so isChecked gives the new state.
void TInvoiceFrame::BuVoucherData_InvoiceClick()
{
    const bool down = ui.BuVoucherData_Invoice->isChecked();
    ui.PaVoucherData_Invoice->setVisible(down);
    if (!down)
        return;
    const DataSet &header = m_services.data.SzlakifT_TMP;
    // The text is read again at each opening, so a draft changed in the meantime shows its own
    // value. Without a header row the box is emptied and disabled, because an edit would have no
    // record to go to.
    ui.DbeVoucherData_Invoice->setText(header.isActive() && !header.isEmpty()
                                           ? header.fieldByName(u"VOUCHERDATA"_s).asString()
                                           : QString());
    ui.DbeVoucherData_Invoice->setEnabled(header.isActive() && !header.isEmpty());
    ui.DbeVoucherData_Invoice->setFocus();
}

// Enter closes the panel. Releasing the button with setChecked does not send clicked, so
// BuVoucherData_InvoiceClick does not run and the panel has to be hidden here as well.
void TInvoiceFrame::DbeVoucherData_InvoiceEnter()
{
    ui.PaVoucherData_Invoice->hide();
    ui.BuVoucherData_Invoice->setChecked(false);
}

// Both editor tabs follow the one editorTabs right. When no rights can be determined for the user,
// the tabs and the query page keep the state they have.
void TInvoiceFrame::UserTiltHandler()
{
    ui.PcInvoice->setCurrentIndex(ui.PcInvoice->currentIndex());
    const std::optional<InvoicePageRights> rights = InvoicePageDisplays::rights(m_services.user);
    if (!rights)
        return;
    ui.PcInvoice->setTabVisible(ui.PcInvoice->indexOf(ui.MTsNewInvoice), rights->editorTabs);
    ui.PcInvoice->setTabVisible(ui.PcInvoice->indexOf(ui.MTsNewDepositInvoice),
                                rights->editorTabs);
    // A Queries tab not made yet takes the rights when it is made.
    if (m_queryPage)
        applyQueryRights(*m_queryPage);
}

void TInvoiceFrame::applyQueryRights(TInvoiceQueryPage &page)
{
    const std::optional<InvoicePageRights> rights = InvoicePageDisplays::rights(m_services.user);
    if (!rights)
        return;
    const std::pair<int, bool> nodes[] = {
        {TInvoiceQueryPage::InvoiceListNode, rights->invoiceList},
        {TInvoiceQueryPage::TopListNode, rights->topList},
        {TInvoiceQueryPage::StatisticsNode, rights->statistics},
        {TInvoiceQueryPage::InvoiceSumNode, rights->invoiceSummary},
    };
    // The allowed ones first: a hidden current node gives way to the first one shown.
    for (const bool shown : {true, false}) {
        // With the invoice list denied and the statistics allowed, the first pass shows the
        // statistics and the second hides the list, so a current list node finds the statistics
        // already there to move to.
        for (const auto &[node, allowed] : nodes) {
            if (allowed == shown)
                page.setNodeVisible(node, allowed);
        }
    }
}

// Returns false when there is no webshop stock service; otherwise the result is that of the
// upload.
bool TInvoiceFrame::UploadWSStock(int InvoiceID, bool DecInvoice)
{
    if (!m_services.webshopStock)
        return false;
    // An empty text, or the key itself coming back, counts as a missing translation, and the
    // English word is used so that the user never sees the bare key.
    QString caption = Provider()->GetValue(u"CommunicationCaption"_s);
    if (caption.isEmpty() || caption == u"CommunicationCaption"_s)
        caption = u"Communication"_s;
    InvoiceWebshopStock stock(m_services.data.DataBase, m_services.dialogs);
    return stock.upload(*m_services.webshopStock, InvoiceID, DecInvoice,
                        m_services.webshopStockRefresh, caption + u"..."_s);
}
