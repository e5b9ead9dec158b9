/*
 * Builds and fills the modal window of one deposit invoice on top of the widgets its base class
 * provides. The constructor adds the deposit's own labels and note box and sets the texts that do
 * not depend on an invoice. Prepare then takes the header from the current row of SzlalistQ, opens
 * the invoice's lines, formats them and works out the usable remainder, and InitInvoiceView shows
 * the result. FormActivate reads the same list row again for the active state, so the list has to
 * stay on the invoice while the window is open.
 */
#include "invoice/register/ui/tdepositinvoiceviewform.h"

#include "invoice/register/invoiceviews.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Null when the registry holds no scheme or one that is not a TColorDesigner; callers test for
// this and then leave the colours as they are.
const ColorScheme *scheme()
{
    return dynamic_cast<const TColorDesigner *>(ColorSchemeRegistry::instance());
}

// A child widget does not paint its Window colour by itself, so without the auto-fill flag the
// palette change would not show.
void fill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

TDepositInvoiceViewForm::TDepositInvoiceViewForm(TDataForm &data,
                                                 const InvoiceViewSettings &settings,
                                                 QWidget *parent)
    : TInvoiceViewBaseForm(data, settings, parent)
{
    // The widgets must exist before ProviderNeedSet runs, because it writes to the labels made
    // here. The direct call sets the first texts; the callback repeats it when the provider asks
    // for them again.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

void TDepositInvoiceViewForm::buildUi()
{
    setObjectName(u"DepositInvoiceViewForm"_s);
    setClientSize(988, 680);
    InvoiceViewParts &p = *m_parts;
    // The grid ends at 214 + 180 = 394, just above the note's label at 398, whose 18 pixels lead
    // to the note box at 416. A taller grid means moving both.
    p.DbgInvoiceItem->setGeometry(12, 214, 964, 180);

    ui.LaItemNote = new QLabel(u" Előleg rövid leírása (tétel megjegyzés):"_s, PaMain());
    ui.LaItemNote->setObjectName(u"LaItemNote"_s);
    ui.LaItemNote->setGeometry(12, 398, 400, 18);
    ui.DbmItemNote = new QPlainTextEdit(PaMain());
    ui.DbmItemNote->setObjectName(u"DbmItemNote"_s);
    ui.DbmItemNote->setGeometry(12, 416, 964, 48);
    ui.DbmItemNote->setReadOnly(true);

    ui.LaActiveInvoice = new QLabel(PaMain());
    ui.LaActiveInvoice->setObjectName(u"LaActiveInvoice"_s);
    ui.LaActiveInvoice->setGeometry(12, 596, 200, 24);
    ui.LaActDeposit = new QLabel(u"Felhasználható előleg összege:"_s, PaMain());
    ui.LaActDeposit->setObjectName(u"LaActDeposit"_s);
    ui.LaActDeposit->setGeometry(220, 596, 220, 24);
    ui.PaCurrentDepositDeposit = new QLabel(PaMain());
    ui.PaCurrentDepositDeposit->setObjectName(u"PaCurrentDepositDeposit"_s);
    ui.PaCurrentDepositDeposit->setGeometry(440, 596, 200, 24);
    ui.PaCurrentDepositDeposit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(p.BuClose1, &QPushButton::clicked, this, [this] { BuCloseClick(); });
    connect(p.BuPayInformation, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            m_parts->showPayments(m_data, m_data.SzlalistQ, text(u"InPaymentCaption"_s));
        });
    });
    // The line's short description follows the current line.
    m_lines->afterScroll = [this](DataSet &lines) {
        // A missing column or an empty list clears the box, so the note of an earlier line cannot
        // stay behind.
        const Field *note = lines.findField(u"MEGJEGYZES"_s);
        ui.DbmItemNote->setPlainText(note && !lines.isEmpty() ? note->asString() : QString());
    };
}

// Column titles and the active or inactive word are not set here; Prepare and FormActivate write
// those.
void TDepositInvoiceViewForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    SetVisualCaption(texts.GetValue(u"ViewSzamlaCaption"_s) + u" ("_s +
                     texts.GetValue(u"DepositInvoiceCaption"_s) + u')');
    m_parts->setCaptions(texts);
    // The label is looked up by its object name and skipped if absent, so renaming it would
    // silently leave its text unset.
    if (auto *label = findChild<QLabel *>(u"Lszallito_adoszam"_s))
        label->setText(texts.GetValue(u"TaxNumberCaption"_s) + u':');
    ui.LaItemNote->setText(u' ' + textOr(u"InvRegDepositItemNoteCaption"_s,
                                         u"Előleg rövid leírása (tétel megjegyzés):"_s));
    ui.LaActDeposit->setText(
        textOr(u"InvRegUsableDepositCaption"_s, u"Felhasználható előleg összege:"_s));
}

void TDepositInvoiceViewForm::Prepare(const InvoiceViewArgs &args)
{
    // Comes before any amount below is formatted with the rounding settings.
    roundInListedCurrency();
    const DataSet &list = m_data.SzlalistQ;
    // Export and reverse-charge deposit invoices are both shown without VAT.
    const bool withoutVat = args.exportInvoice || args.converseVatPay;
    m_parts->showHeader(list, args, withoutVat, m_settings,
                        [this](const QString &key) { return text(key); });
    m_parts->PaAfa->setText(withoutVat ? u"-"_s : args.sumAfa);
    m_parts->LaExport->setText(u'(' + textOr(u"DevizaCaption"_s, u"Deviza"_s) + u')');
    m_parts->showReportingState(list, [this](const QString &key) { return text(key); });

    // The same flag drives the header, the VAT sum and the line query, so all three agree. A
    // reverse-charge invoice with exportInvoice false still gives true, and the VAT sum shows a
    // dash.
    openLines(InvoiceViews::depositLineSql(args.invoiceId, withoutVat));
    // The order here is the column order of the grid, and the widths and the stretched index below
    // count on it.
    const std::pair<const char *, QString> labels[] = {
        {"SZJ", text(u"SZJCaption"_s)},
        {"CIKKNEV", text(u"NameCaption"_s)},
        {"MENNYISEG", text(u"MennyisegShortCaption"_s)},
        {"ME", text(u"MEshortCaption"_s)},
        {"AFANEV", text(u"AfaCaption"_s)},
        {"EGYSEGAR", textOr(u"NetShortPrefixCaption"_s, u"Ne."_s) + text(u"EgysegarCaption"_s)},
        {"ERTEK", text(u"BruttoErtekCaption"_s)}};
    QList<GridColumn> columns;
    for (const auto &[name, label] : labels) {
        if (Field *field = m_lines->findField(QString::fromLatin1(name)))
            field->setDisplayLabel(label);
        // Added even if the query has no such field, which keeps the later columns lined up with
        // their widths.
        columns.append(GridColumn{QString::fromLatin1(name)});
    }
    // FELHASZNALHATO is not a grid column but is formatted as well, because its display text
    // becomes the remainder shown below the lines. The handler therefore has to be in place before
    // that text is read.
    for (const char *name : {"EGYSEGAR", "ERTEK", "FELHASZNALHATO"}) {
        if (Field *field = m_lines->findField(QString::fromLatin1(name)))
            field->onGetText = [this](const Field &f, bool) {
                return KvFormatFloat(m_settings.rounding.SubtotalData, f.asFloat(),
                                     m_settings.numberFormat);
            };
    }
    m_parts->DbgInvoiceItem->setColumns(columns);
    // Seven widths for the seven columns, 930 in total in a grid 964 wide; index 1, the name
    // column CIKKNEV, is the stretched one.
    m_parts->DbgInvoiceItem->setColumnWidths({70, 400, 80, 50, 70, 130, 130});
    m_parts->DbgInvoiceItem->setStrechedColumnIndex(1);
    // The remainder is read from the current line, so the cursor has to be on the first one by
    // then.
    m_lines->first();

    // The remainder of the first line, gross.
    const Field *usable = m_lines->findField(u"FELHASZNALHATO"_s);
    ui.PaCurrentDepositDeposit->setText(InvoiceViews::depositRemainderText(
        rowText(list, u"LEFTSYMBOL"_s),
        usable && !m_lines->isEmpty() ? usable->displayText() : QString(),
        rowText(list, u"RIGHTSYMBOL"_s)));

    QColor header = m_parts->PinvoiceHeader->palette().color(QPalette::Window);
    if (const ColorScheme *colours = scheme())
        header = toQColor(ColorToLight(colours->MainBackgroundColor(), 5));
    // Tested after the scheme, so type 4 gets its fixed green whatever colour the scheme gave.
    if (args.szamlaTip == 4)
        header = QColor(192, 220, 192);
    fill(m_parts->PinvoiceHeader, header);
    QPalette typePalette = m_parts->Lszlatype->palette();
    typePalette.setColor(QPalette::WindowText, Qt::black);
    m_parts->Lszlatype->setPalette(typePalette);
    // Called directly so that the active state is also filled in when the window is prepared
    // without being shown.
    FormActivate();
}

int TDepositInvoiceViewForm::InitInvoiceView(const InvoiceViewArgs &args)
{
    Prepare(args);
    return exec();
}

void TDepositInvoiceViewForm::FormActivate()
{
    TBaseForm::FormActivate();
    const DataSet &list = m_data.SzlalistQ;
    const bool active = InvoiceViews::depositActive(rowInt(list, u"ACTIVE_INVOICE"_s),
                                                    rowInt(list, u"SZAMLATIP"_s));
    ui.LaActiveInvoice->setText(text(active ? u"ActiveCaption"_s : u"InactiveCaption"_s));
    // An inactive deposit only greys the caption; the amount beside it stays readable.
    ui.LaActDeposit->setEnabled(active);
    if (const ColorScheme *colours = scheme())
        fill(ui.PaCurrentDepositDeposit,
             toQColor(active ? colours->BorderBackgroundColor() : colours->MainBackgroundColor()));
}

#include "moc_tdepositinvoiceviewform.cpp"
