/*
 * Builds and fills the window that shows one issued invoice or, in storno mode, the invoice that
 * would cancel it. The constructor makes the controls and connects the buttons; InitInvoiceView
 * then fills the header and status displays, opens the lines and hangs text callbacks on the line
 * fields. The list's current row in the data module is read again by button handlers and on
 * activation, so it has to stay on the shown invoice while the window is open. DoStorno chooses
 * the line query, the signs of the fee terms and whether showStornoInvoice runs last.
 */
#include "invoice/register/ui/tinvoiceviewform.h"

#include "invoice/register/invoicelistrows.h"
#include "invoice/register/invoiceviews.h"
#include "invoice/register/ui/invoicelistdelegate.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/einvoice/teinvoiceprinter.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Makes a flat button for a 16 by 16 picture and leaves the icon to the caller, because some
// pictures are known only once a row is shown. The parent owns the button.
QPushButton *imageButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

// Makes a bare named frame, so that a picture and its companions can be shown or hidden by one
// setVisible call on the frame.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

} // namespace

TInvoiceViewForm::TInvoiceViewForm(TDataForm &data, DialogService &dialogs,
                                   const InvoiceViewSettings &settings, QWidget *parent)
    : TInvoiceViewBaseForm(data, settings, parent)
    , m_dialogs(dialogs)
{
    // buildUi has to come first, because ProviderNeedSet writes to ui members without a null
    // check. The callback repeats the captions whenever the provider asks for them; the direct
    // call sets them the first time.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

// Places the controls that this class adds to the shared parts in m_parts and connects both sets.
// No invoice is known yet, so the handlers read m_args and the list row when they are clicked, not
// here.
void TInvoiceViewForm::buildUi()
{
    setObjectName(u"InvoiceViewForm"_s);
    setClientSize(988, 640);
    setKeyPreview(true);
    InvoiceViewParts &p = *m_parts;

    ui.LaConverseVatPay = new QLabel(PaMain());
    ui.LaConverseVatPay->setObjectName(u"LaConverseVatPay"_s);
    ui.LaConverseVatPay->setGeometry(790, 8, 186, 28);
    ui.IM_eInvoice = new QLabel(PaMain());
    ui.IM_eInvoice->setObjectName(u"IM_eInvoice"_s);
    ui.IM_eInvoice->setGeometry(956, 40, 16, 16);
    ui.IM_eInvoice->setPixmap(InvoiceListDelegate::icon(u"IM_eInvoice"_s));

    ui.PaRetentionDisplay = panel(PaMain(), u"PaRetentionDisplay"_s, {172, 558, 40, 28});
    ui.BuRetention = imageButton(ui.PaRetentionDisplay, u"BuRetention"_s, {0, 0, 40, 28});
    ui.BuRetention->setIcon(InvoiceListDelegate::icon(u"IM_RWarranty_ON"_s));
    ui.PaRemotePrintDisplay = panel(PaMain(), u"PaRemotePrintDisplay"_s, {216, 558, 40, 28});
    ui.IM_RemotePrint = imageButton(ui.PaRemotePrintDisplay, u"IM_RemotePrint"_s, {0, 0, 40, 28});
    ui.PaEInvoiceDisplay = panel(PaMain(), u"PaEInvoiceDisplay"_s, {260, 558, 40, 28});
    // The frame is widened from 40 to 72 because the folder button beside the picture ends at 42 +
    // 28 = 70; at 40 it would be cut off.
    ui.PaEInvoiceDisplay->resize(72, 28);
    ui.BuJumpToFile = new QPushButton(u"..."_s, ui.PaEInvoiceDisplay);
    ui.BuJumpToFile->setObjectName(u"BuJumpToFile"_s);
    ui.BuJumpToFile->setGeometry(42, 2, 28, 24);
    // This picture and the not-uploaded one share the same rectangle. showStatusDisplays shows
    // exactly one of them, by the row's upload state.
    ui.IM_EInvoice_OK = imageButton(ui.PaEInvoiceDisplay, u"IM_EInvoice_OK"_s, {0, 0, 40, 28});
    ui.IM_EInvoice_OK->setIcon(InvoiceListDelegate::icon(u"IM_eInvoice"_s));
    ui.IM_EInvoice_NotUploaded =
        imageButton(ui.PaEInvoiceDisplay, u"IM_EInvoice_NotUploaded"_s, {0, 0, 40, 28});
    ui.IM_EInvoice_NotUploaded->setIcon(InvoiceListDelegate::icon(u"IM_eInvoice_error"_s));
    ui.BuImperative = new QPushButton(PaMain());
    ui.BuImperative->setObjectName(u"BuImperative"_s);
    ui.BuImperative->setGeometry(336, 558, 40, 28);
    ui.BuImperative->setIcon(InvoiceListDelegate::icon(u"IM_Imperative"_s));
    ui.LaSpaceLeft = imageButton(PaMain(), u"LaSpaceLeft"_s, {380, 558, 28, 28});
    ui.IM_EnvFeeSum = imageButton(PaMain(), u"IM_EnvFeeSum"_s, {412, 558, 40, 28});
    ui.IM_EnvFeeSum->setText(u"KT"_s);
    ui.LaSumWeight = new QLabel(PaMain());
    ui.LaSumWeight->setObjectName(u"LaSumWeight"_s);
    ui.LaSumWeight->setGeometry(460, 562, 250, 20);

    // Wraps a handler so that it runs inside runGuarded. The work is copied into the returned
    // lambda, because the slot is called long after buildUi has returned.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(p.BuClose1, &QPushButton::clicked, this, [this] { BuCloseClick(); });
    connect(p.BuPayInformation, &QPushButton::clicked, this, guarded([this] {
                m_parts->showPayments(m_data, m_data.SzlalistQ,
                                      textOr(u"InvRegPaymentsCaption"_s, u"Befizetés(ek)"_s));
            }));
    // The amounts are asked for at the click with the row's own currency symbols, so the balloon
    // follows the list row as it is at that moment.
    connect(ui.BuRetention, &QPushButton::clicked, this, guarded([this] {
                const DataSet &list = m_data.SzlalistQ;
                balloonAt(ui.BuRetention,
                          textOr(u"RetentionAmountsCaption"_s, u"Visszatartott összeg(ek)"_s),
                          m_data.GetRetentionDataForInvoice(
                              rowInt(list, u"ID"_s), rowText(list, u"LEFTSYMBOL"_s),
                              rowText(list, u"RIGHTSYMBOL"_s), 0, false));
            }));
    connect(ui.IM_RemotePrint, &QPushButton::clicked, this, guarded([this] {
                balloonAt(ui.PaRemotePrintDisplay, text(u"RemotePrintedInvoiceCaption"_s),
                          m_data.GetRemotePrintBalloonInformationFromInvoiceList());
            }));
    // One handler serves both e-invoice pictures, so the stored hash can be read whether or not
    // the invoice was uploaded.
    const auto showHash = guarded([this] {
        m_dialogs.ListInformation(
            textOr(u"InvRegInvoiceHashCaption"_s, u"A számlához tartozó (SHA3-512) hash:"_s),
            m_data.GetInvoiceEInvoiceHash(m_args.invoiceId), litInformation, true);
    });
    connect(ui.IM_EInvoice_OK, &QPushButton::clicked, this, showHash);
    connect(ui.IM_EInvoice_NotUploaded, &QPushButton::clicked, this, showHash);
    connect(ui.BuJumpToFile, &QPushButton::clicked, this, guarded([this] { BuJumpToFileClick(); }));
    connect(ui.BuImperative, &QPushButton::clicked, this, guarded([this] {
                const DataSet &list = m_data.SzlalistQ;
                m_dialogs.ListInformation(
                    textOr(u"ImperativesCaption"_s, u"Fizetési felszólítások"_s) + u" ("_s +
                        rowText(list, u"VEVONEV"_s) + u')',
                    m_data.GetImperativeDataForCustomer(rowInt(list, u"VEVOAZO"_s)), litWarning,
                    false);
            }));
    connect(ui.LaSpaceLeft, &QPushButton::clicked, this, guarded([this] {
                balloonAt(ui.LaSpaceLeft,
                          textOr(u"ImperativesCaption"_s, u"Fizetési felszólítások"_s),
                          m_data.GetSentImperativeDataForInvoice(m_args.invoiceId));
            }));
    // The balloon points at the gross total, not at the button that was clicked.
    connect(ui.IM_EnvFeeSum, &QPushButton::clicked, this, guarded([this] {
                balloonAt(m_parts->PaBrutto, text(u"EnvironmentalFeeCaption"_s),
                          m_data.GetEnvironmentalFeDataInformationFromInvoiceList());
            }));
    // Passes on just the column. itemCellClicked reads the rest from the current record of
    // m_lines, so it relies on the grid having moved that record to the clicked row.
    connect(p.DbgInvoiceItem, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        runGuarded(this, [this, index] { itemCellClicked(index.column()); });
    });
    // The fee column shows the product-fee mark instead of the count.
    p.DbgInvoiceItem->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        // The callback runs for the cells of other columns too, and a cell may come without a
        // field; both cases are left as they are.
        if (!cell.field || cell.field->name().compare(u"ENVFEECOUNT"_s, Qt::CaseInsensitive) != 0)
            return;
        // Covers what the cell holds so that the count does not show under the mark. The rectangle
        // is drawn in by one pixel on each side, which leaves the cell's edge untouched.
        cell.painter->fillRect(cell.rect.adjusted(1, 1, -1, -1),
                               cell.painter->background().color().isValid()
                                   ? cell.painter->background()
                                   : QBrush(Qt::white));
        if (cell.value(u"ENVFEECOUNT"_s).toInt() > 0) {
            // A local copy, so the grey painting below changes this pixmap and not the icon held
            // elsewhere.
            QPixmap mark = InvoiceListDelegate::icon(u"IM_note"_s);
            if (!fEnvFeeEnabled) {
                // SourceIn keeps the mark's transparency and replaces its colours, which gives a
                // grey silhouette when the fee display is off for this invoice. The painter ends
                // with this block, before the pixmap is drawn into the cell.
                QPainter grey(&mark);
                grey.setCompositionMode(QPainter::CompositionMode_SourceIn);
                grey.fillRect(mark.rect(), Qt::gray);
            }
            cell.painter->drawPixmap(cell.rect.topLeft() + QPoint(1, 1), mark);
        }
    };
}

// Sets the texts that depend on the language. It may run again at any later time, so it touches
// captions and tooltips but no invoice data.
void TInvoiceViewForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    SetVisualCaption(texts.GetValue(u"ViewSzamlaCaption"_s));
    m_parts->setCaptions(texts);
    // The label is looked up by object name and may be absent, in which case its caption is
    // skipped.
    if (auto *label = findChild<QLabel *>(u"Lszallito_adoszam"_s))
        label->setText(texts.GetValue(u"ProviderTaxNumberCaption"_s) + u':');
    ui.LaSpaceLeft->setToolTip(texts.GetValue(u"SorszamCaption"_s));
    ui.LaConverseVatPay->setText(u'(' + texts.GetValue(u"ConverseVatPayCaption"_s) + u')');
}

// The order matters: the arguments and m_withoutVat are stored first because the later steps read
// them, and the lines must be open before prepareLineTexts can find their fields.
void TInvoiceViewForm::InitInvoiceView(const InvoiceViewArgs &args)
{
    m_args = args;
    roundInListedCurrency();
    const DataSet &list = m_data.SzlalistQ;
    const QDate recorded = rowValue(list, u"ROGZDAT"_s).toDateTime().date();
    // Both the export flag and the recording date go into this decision. The result shapes the
    // header, the line query and, in storno mode, the VAT sum.
    m_withoutVat = InvoiceViews::isOldExportInvoice(args.exportInvoice, recorded);
    ui.IM_eInvoice->setVisible(rowInt(list, u"EINVOICE"_s) == 1);
    // Reverse charge is told apart from an ordinary invoice: the mark beside the number.
    ui.LaConverseVatPay->setVisible(args.converseVatPay);
    // The fee column needs both the program setting and the row's own flag. This differs from
    // fEnvFeeEnabled, which looks at the row alone and decides between the coloured and the grey
    // mark.
    m_feeShown = m_settings.envFeeEnabled && rowInt(list, u"ENVFEE_ENABLED"_s) == 1;
    showStatusDisplays();
    m_parts->showHeader(list, args, m_withoutVat, m_settings,
                        [this](const QString &key) { return text(key); });

    // DoStorno goes into the query itself, so switching the mode after this point would leave the
    // lines of the other mode in the grid.
    openLines(InvoiceViews::invoiceLineSql(args.invoiceId, m_withoutVat, m_data.fUnitPriceInBrutto,
                                           args.converseVatPay, DoStorno));
    prepareLineTexts();
    // The storno values are written last, so that they replace what showHeader put into the same
    // fields. The reporting state belongs to the issued invoice and is left out in storno mode.
    if (DoStorno)
        showStornoInvoice();
    else
        m_parts->showReportingState(list, [this](const QString &key) { return text(key); });
}

// Decides from the list row which status buttons are seen. The visibility of IM_EnvFeeSum has a
// second use: prepareLineTexts adds the product fee to the line amounts only while that button is
// shown.
void TInvoiceViewForm::showStatusDisplays()
{
    const DataSet &list = m_data.SzlalistQ;
    const InvoiceListRow row = InvoiceListRow::fromDataSet(list);
    // A row with payType 2 keeps its payment button even when fizetve is not 1; other rows need
    // fizetve 1.
    m_parts->BuPayInformation->setEnabled(row.fizetve == 1 || row.payType == 2);
    ui.PaRetentionDisplay->setVisible(row.hasRetention());
    ui.PaRemotePrintDisplay->setVisible(row.nyomtatva == 2);
    // The same pictures as the list's print column.
    InvoiceListRow remote = row;
    // Works on a copy with both values forced, so that the cell painter returns the remote-print
    // picture whatever the row holds. The row itself must stay unchanged, because its eInvoice
    // value is tested just below.
    remote.eInvoice = 0;
    remote.nyomtatva = 2;
    ui.IM_RemotePrint->setIcon(InvoiceListDelegate::icon(
        invoiceListCellPaint(remote, ilcPrinted, InvoiceListColours()).icon));
    ui.PaEInvoiceDisplay->setVisible(row.eInvoice == 1);
    ui.IM_EInvoice_OK->setVisible(row.eInvoiceUploaded == 1);
    ui.IM_EInvoice_NotUploaded->setVisible(row.eInvoiceUploaded != 1);

    // One query decides on both reminder buttons, the width of the customer name and the cursor,
    // so these cannot disagree.
    const bool reminders = !m_data.GetSentImperativeDataForInvoice(row.id).isEmpty();
    ui.BuImperative->setVisible(reminders);
    ui.LaSpaceLeft->setVisible(reminders);
    m_parts->EdVevoNev->setFixedWidth(reminders ? 449 : 476);
    ui.LaSpaceLeft->setCursor(reminders ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // Net and VAT are added before the test: 100 and 27 give 127 and show the button, while a row
    // with both at 0 hides it.
    ui.IM_EnvFeeSum->setVisible(rowValue(list, u"EnvFeeSum_netto"_s).toDouble() +
                                    rowValue(list, u"EnvFeeSum_afa"_s).toDouble() !=
                                0);
    // The weight is queried only when the setting is on; otherwise the label is emptied.
    // QString::number writes a point whatever the locale, so it is replaced by the configured
    // separator: 12.34 becomes "12,3 kg" where that is a comma.
    ui.LaSumWeight->setText(
        m_settings.sumWeightEnabled
            ? text(u"TotalWeightCaption"_s) + u": "_s +
                  QString::number(m_data.GetSumWeight(ctInvoice, row.id, false), 'f', 1)
                      .replace(u'.', m_settings.numberFormat.decimalSeparator) +
                  u" kg"_s
            : QString());
}

// Prepares the line fields and the grid. The amounts are not computed here: the callbacks set on
// EGYSEGAR and ERTEK work out their text whenever the grid asks for it.
void TInvoiceViewForm::prepareLineTexts()
{
    const DataSet &list = m_data.SzlalistQ;
    const std::pair<const char *, const char *> labels[] = {{"SZJ", "SZJCaption"},
                                                            {"CIKKNEV", "NameCaption"},
                                                            {"MENNYISEG", "MennyisegShortCaption"},
                                                            {"ME", "MEshortCaption"},
                                                            {"AFANEV", "AfaCaption"},
                                                            {"EGYSEGAR", "EgysegarCaption"},
                                                            {"ERTEK", "BruttoErtekCaption"},
                                                            {"ENVFEECOUNT", ""}};
    for (const auto &[field, key] : labels) {
        // A field missing from the query is skipped. An empty key stands for a column without a
        // translated heading, which gets "#".
        if (Field *f = m_lines->findField(QString::fromLatin1(field)))
            f->setDisplayLabel(*key ? text(QString::fromLatin1(key)) : u"#"_s);
    }
    const bool feeInPrice = rowInt(list, u"ENVFEEINPRODUCTPRICE"_s) == 1;
    // A multiplier for the fee terms below: 0 leaves the amounts as stored, 1 adds the fee and a
    // negative value takes it off.
    const int feeFunction = rowInt(list, u"ENVFEEFUNCTION"_s);
    // A listed cancelling copy stores its unit prices positive beside negative quantities.
    const bool cancellingCopy = m_args.szamlaTip == 1 && !DoStorno;
    const bool cancelling = DoStorno;
    // Gives the fee of the line that the field currently stands on, or nothing when the invoice
    // has no fee sum or its prices already contain the fee. isVisibleTo is used because isVisible
    // would be false until the window itself is on screen.
    const auto feeOf = [this, feeInPrice](const Field &f) -> std::optional<TItemPriceSum> {
        if (!ui.IM_EnvFeeSum->isVisibleTo(this) || feeInPrice)
            return std::nullopt;
        const DataSet &lines = f.dataSet();
        return m_data.GetEnvFeePriceFromItem(1, int(lines.fieldByName(u"ID"_s).asInteger()),
                                             lines.fieldByName(u"AFA"_s).asFloat(), false);
    };
    if (Field *price = m_lines->findField(u"EGYSEGAR"_s)) {
        // The flags and feeOf are captured by value, since the callback outlives this method;
        // m_settings is read through this each time. The callback changes the text alone, not the
        // field's stored value.
        price->onGetText = [=, this](const Field &f, bool) {
            double term = 0;
            // The unit price takes the net fee of one unit, without the quantity. With a net fee
            // of 10 and feeFunction 1 the term is 10, or -10 for a cancelling copy or in storno
            // mode.
            if (const auto fee = feeOf(f))
                term = feeFunction * fee->SumNetto * (cancellingCopy || cancelling ? -1 : 1);
            return InvoiceViews::lineAmountText(f.asFloat(), term, m_settings.rounding,
                                                cancellingCopy, m_settings.numberFormat);
        };
    }
    if (Field *value = m_lines->findField(u"ERTEK"_s)) {
        value->onGetText = [=, this](const Field &f, bool) {
            double term = 0;
            // The line value takes the gross fee times the quantity: a gross fee of 12.7 and
            // quantity 3 give 38.1 with feeFunction 1. In a cancelling copy the quantity is -3 and
            // already turns this to -38.1, so just storno mode needs the extra factor.
            if (const auto fee = feeOf(f))
                term = std::fabs(fee->SumBrutto) *
                       f.dataSet().fieldByName(u"MENNYISEG"_s).asFloat() * feeFunction *
                       (cancelling ? -1 : 1);
            return InvoiceViews::lineAmountText(f.asFloat(), term, m_settings.rounding, false,
                                                m_settings.numberFormat);
        };
    }
    QList<GridColumn> columns;
    // The widths are those of the columns shown: a hidden column has none.
    QList<int> widths;
    const std::pair<const char *, int> shownColumns[] = {
        {"SZJ", 70}, {"CIKKNEV", 380}, {"ENVFEECOUNT", 20}, {"MENNYISEG", 80},
        {"ME", 50},  {"AFANEV", 70},   {"EGYSEGAR", 130},   {"ERTEK", 130}};
    for (const auto &[name, width] : shownColumns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        // The fee column stays in the list even when hidden, so all eight columns are set but
        // seven widths are given. Without it the widths add up to 910, with it to 930.
        column.visible = column.fieldName != u"ENVFEECOUNT"_s || m_feeShown;
        columns.append(column);
        if (column.visible)
            widths.append(width);
    }
    m_parts->DbgInvoiceItem->setColumns(columns);
    m_parts->DbgInvoiceItem->setColumnWidths(widths);
    // Column 1 is CIKKNEV, the line's name, which takes up the width that is left over.
    m_parts->DbgInvoiceItem->setStrechedColumnIndex(1);
    m_parts->DbgInvoiceItem->ForceResize();
}

// Shows the product fee of the clicked line. Clicks on other columns, on closed lines or on a line
// with a fee count of 0 do nothing.
void TInvoiceViewForm::itemCellClicked(int column)
{
    const QList<GridColumn> columns = m_parts->DbgInvoiceItem->columns();
    if (column < 0 || column >= columns.size() || columns[column].fieldName != u"ENVFEECOUNT"_s ||
        !m_lines->isActive() || m_lines->fieldByName(u"ENVFEECOUNT"_s).asInteger() <= 0)
        return;
    // The text for an invoice whose fee display is off is the starting value; the real fee data
    // replaces it when the display is on.
    QString info = textOr(u"InvRegEnvFeeHiddenInformation"_s,
                          u"Az adott számlánál ki lett kapcsolva a környezetvédelmi termékdíj "
                          "megjelenítés!"_s);
    if (fEnvFeeEnabled) {
        // The call takes a width, but nothing below reads it.
        int width = 0;
        info =
            m_data.GetInvoiceItemEnvFeeData(int(m_lines->fieldByName(u"ID"_s).asInteger()), false,
                                            m_lines->fieldByName(u"MENNYISEG"_s).asFloat(), width);
    }
    ShellBalloon::showAtPoint(QCursor::pos(),
                              BalloonMessage{QString(), text(u"EnvironmentalFeeCaption"_s), info,
                                             BalloonIcon::Information});
}

// Opens the e-invoice folder; the invoice's PDF is the one of its stored names whose digest is
// the stored one.
void TInvoiceViewForm::BuJumpToFileClick()
{
    const QString directory = m_settings.eInvoiceDirectory;
    if (directory.isEmpty())
        return;
    // An empty answer means that no stored PDF matched, and the e-invoice directory itself is
    // opened instead.
    const QString pdf =
        TEInvoicePrinter::StoredPdfPath(directory, m_args.fullNumber, m_args.invoiceId,
                                        m_data.GetInvoiceEInvoiceHash(m_args.invoiceId));
    // The folder is opened, not the file: for /e/2020/a.pdf that is /e/2020. If it cannot be
    // opened, the balloon gives the user the path to find by hand.
    if (!openWebPage(
            QUrl::fromLocalFile(pdf.isEmpty() ? directory : QFileInfo(pdf).absolutePath())))
        balloonAt(ui.BuJumpToFile, text(u"InformationCaption"_s) + u'!',
                  QDir::toNativeSeparators(pdf.isEmpty() ? directory : pdf));
}

// Reads the row's fee flag again at each activation. The cell painting and itemCellClicked depend
// on it, and until the first activation it is false.
void TInvoiceViewForm::FormActivate()
{
    TBaseForm::FormActivate();
    fEnvFeeEnabled = rowInt(m_data.SzlalistQ, u"ENVFEE_ENABLED"_s) == 1;
}

void TInvoiceViewForm::balloonAt(QWidget *control, const QString &title, const QString &text)
{
    ShellBalloon::showAtControl(control,
                                BalloonMessage{QString(), title, text, BalloonIcon::Information});
}

#include "moc_tinvoiceviewform.cpp"
