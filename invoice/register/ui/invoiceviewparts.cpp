/*
 * Lays out and fills the controls that the invoice views have in common, and gives those views a
 * base form with its own line dataset. The base form creates the dataset first and then the parts,
 * whose grid is bound to it. Header, reporting state and payments are read from a row of the
 * invoice list, while the sums arrive as finished text in InvoiceViewArgs. Captions are found by
 * object name, so the names given in the constructor are part of the contract with setCaptions.
 */
#include "invoice/register/ui/invoiceviewparts.h"

#include "foundation/ui/storedtext.h"
#include "invoice/register/invoicelistrows.h"
#include "invoice/register/invoiceviews.h"
#include "invoice/register/ui/invoicelistdelegate.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/taxnumber.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the new widget, so the raw pointers kept in InvoiceViewParts are never deleted
// by it. The object name is what findChild looks for later.
template <typename T>
T *make(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit *readOnlyEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *edit = make<QLineEdit>(parent, name, geometry);
    edit->setReadOnly(true);
    return edit;
}

QLabel *caption(QWidget *parent, const QString &name, const QRect &geometry)
{
    return make<QLabel>(parent, name, geometry);
}

// Tries the value as a date with time first and as a plain date second. When neither reading works
// the result is an invalid QDate, which formats as an empty string.
QDate dateOf(const QVariant &value)
{
    const QDate date = value.toDateTime().date();
    return date.isValid() ? date : value.toDate();
}

} // namespace

InvoiceViewArgs invoiceViewArgsOfRow(const DataSet &list, const QString &sumNetto,
                                     const QString &sumAfa, const QString &sumBrutto)
{
    InvoiceViewArgs args;
    args.invoiceId = rowInt(list, u"ID"_s);
    args.converseVatPay = rowInt(list, u"CONVERSEVATPAY"_s) == 1;
    args.exportInvoice = rowInt(list, u"EXPORTSZAMLA"_s) == 1;
    args.szamlaTip = rowInt(list, u"SZAMLATIP"_s);
    const QDate fulfilment = dateOf(rowValue(list, u"TELJDAT"_s));
    // 1899-12-30 is day zero of the Delphi date type, so a stored zero is turned into an invalid
    // date. A row with that TELJDAT thereby counts as a continuous supply, while 2024-03-15 passes
    // through unchanged.
    args.fulfilment = fulfilment == QDate(1899, 12, 30) ? QDate() : fulfilment;
    args.fullNumber = rowText(list, u"Fullsorszam"_s);
    args.sumNetto = sumNetto;
    args.sumAfa = sumAfa;
    args.sumBrutto = sumBrutto;
    return args;
}

// Creates all the controls at fixed positions on the panel. Captions without a member are reached
// later by their object name, and most texts stay empty until setCaptions, showHeader and
// showReportingState have run. The dataset is only referenced and must outlive its binding to the
// grid.
InvoiceViewParts::InvoiceViewParts(QWidget *panel, DataSet &lines)
    : m_panel(panel)
{
    PinvoiceHeader = caption(panel, u"PinvoiceHeader"_s, {12, 8, 420, 28});
    QFont big = PinvoiceHeader->font();
    // Number and type stand out by four points over the panel's font: a base of 9 gives 13.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    PinvoiceHeader->setFont(big);
    Lszlatype = caption(panel, u"Lszlatype"_s, {440, 8, 220, 28});
    Lszlatype->setFont(big);
    LaExport = caption(panel, u"LaExport"_s, {670, 8, 120, 28});

    caption(panel, u"L3Dszallito1"_s, {12, 44, 200, 18});
    EdSzallitoNev = readOnlyEdit(panel, u"EdSzallitoNev"_s, {12, 62, 476, 22});
    EdSzallitoCim = readOnlyEdit(panel, u"EdSzallitoCim"_s, {12, 86, 476, 22});
    caption(panel, u"Lszallito_adoszam"_s, {12, 110, 120, 18});
    EdSzallitoAdoszam = readOnlyEdit(panel, u"EdSzallitoAdoszam"_s, {132, 110, 356, 22});
    caption(panel, u"Lszallito_bankszamla"_s, {12, 134, 120, 18});
    EdSzallitoBank = readOnlyEdit(panel, u"EdSzallitoBank"_s, {132, 134, 356, 22});

    caption(panel, u"Label3Dvevo"_s, {500, 44, 200, 18});
    EdVevoNev = readOnlyEdit(panel, u"EdVevoNev"_s, {500, 62, 476, 22});
    EdVevoCim = readOnlyEdit(panel, u"EdVevoCim"_s, {500, 86, 476, 22});
    caption(panel, u"Lvevo_adoszam"_s, {500, 110, 120, 18});
    EdVevoAdoszam = readOnlyEdit(panel, u"EdVevoAdoszam"_s, {620, 110, 356, 22});
    caption(panel, u"Lvevo_bankszamla"_s, {500, 134, 120, 18});
    EdVevoBank = readOnlyEdit(panel, u"EdVevoBank"_s, {620, 134, 356, 22});

    caption(panel, u"Lszlakelt"_s, {12, 164, 110, 18});
    EdSzlakelt = readOnlyEdit(panel, u"EdSzlakelt"_s, {12, 182, 110, 22});
    caption(panel, u"Lteljdate"_s, {130, 164, 110, 18});
    Eteljdate = readOnlyEdit(panel, u"Eteljdate"_s, {130, 182, 110, 22});
    caption(panel, u"Lfizhat"_s, {248, 164, 110, 18});
    EdFizhat = readOnlyEdit(panel, u"EdFizhat"_s, {248, 182, 110, 22});
    caption(panel, u"Lfizmod"_s, {366, 164, 150, 18});
    EdFizmod = readOnlyEdit(panel, u"EdFizmod"_s, {366, 182, 150, 22});
    Lmegrszam = caption(panel, u"Lmegrszam"_s, {524, 164, 200, 18});
    EdMegrszam = readOnlyEdit(panel, u"EdMegrszam"_s, {524, 182, 200, 22});

    DbgInvoiceItem = make<TKvDBGridXE>(panel, u"DbgInvoiceItem"_s, {12, 214, 964, 250});
    DbgInvoiceItem->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    // The grid follows the dataset from here on, so reopening it with another statement needs no
    // new binding.
    DbgInvoiceItem->setDataSet(&lines);

    caption(panel, u"PaNote"_s, {12, 472, 300, 18});
    DBMnote = make<QPlainTextEdit>(panel, u"DBMnote"_s, {12, 490, 560, 60});
    DBMnote->setReadOnly(true);

    caption(panel, u"Lnetto"_s, {600, 472, 120, 20});
    PaNetto = caption(panel, u"PaNetto"_s, {720, 472, 256, 20});
    caption(panel, u"Lafa"_s, {600, 496, 120, 20});
    PaAfa = caption(panel, u"PaAfa"_s, {720, 496, 256, 20});
    caption(panel, u"Lbrutto"_s, {600, 520, 120, 20});
    PaBrutto = caption(panel, u"PaBrutto"_s, {720, 520, 256, 20});
    for (QLabel *sum : {PaNetto, PaAfa, PaBrutto})
        sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PaQUILMOStatus = make<QFrame>(panel, u"PaQUILMOStatus"_s, {12, 560, 24, 24});
    // The icon is a child of the frame, so hiding the frame hides it as well.
    IM_QUILMOStatus = make<QLabel>(PaQUILMOStatus, u"IM_QUILMOStatus"_s, {4, 4, 16, 16});
    BuPayInformation = make<QPushButton>(panel, u"BuPayInformation"_s, {44, 558, 120, 28});
    BuClose1 = make<QPushButton>(panel, u"BuClose1"_s, {876, 558, 100, 28});
}

// Takes number, type, fulfilment date and sums from args and the rest from the list's current row,
// so both must describe the same invoice. The text function supplies the translated words.
void InvoiceViewParts::showHeader(const DataSet &list, const InvoiceViewArgs &args, bool withoutVat,
                                  const InvoiceViewSettings &settings,
                                  const std::function<QString(const QString &)> &text)
{
    const auto field = [&list](const QString &name) { return rowText(list, name); };
    PinvoiceHeader->setText(u' ' + args.fullNumber);
    Lszlatype->setText(InvoiceViews::typeLabel(args.szamlaTip, text));
    // A type without a label of its own hides the control instead of leaving an empty one.
    Lszlatype->setVisible(!Lszlatype->text().trimmed().isEmpty());
    // The caption of the order number depends on the invoice type, which is why it is set here and
    // not in setCaptions.
    Lmegrszam->setText(InvoiceViews::orderNumberCaption(args.szamlaTip, text));
    LaExport->setText(u'(' + text(u"DevizaCaption"_s) + u')');
    LaExport->setVisible(args.exportInvoice);

    EdSzallitoNev->setText(field(u"SZALLITONEV"_s));
    // simplified() also closes up double spaces inside the address, so a missing postcode leaves
    // no gap at the front.
    EdSzallitoCim->setText(
        (field(u"SZALLITOIRSZ"_s) + u' ' + field(u"SzallitoFullCim"_s)).simplified());
    // Own and partner numbers have separate settings; with masking off the stored text is shown as
    // it is.
    const auto taxNumber = [&field](const QString &name, bool masked) {
        return masked ? shownTaxNumber(field(name)) : field(name);
    };
    EdSzallitoAdoszam->setText(taxNumber(u"SZALLITOADOSZAM"_s, settings.ownTaxNumberMasked));
    EdSzallitoBank->setText(
        (field(u"SZALLITOBANKELOTAG"_s) + u' ' + field(u"SZALLITOBANK"_s)).trimmed());
    EdVevoNev->setText(field(u"VEVONEV"_s));
    // Any value but 1 counts as domestic. The Hungarian address addition needs both a domestic
    // address and the setting, so a foreign customer does not get it even when it is switched on.
    const bool domestic = rowInt(list, u"ISFOREIGNADDR"_s) != 1;
    // The postcode leads the line, as in the supplier's line.
    EdVevoCim->setText(
        (field(u"VEVOIRSZ"_s) + u' ' + field(u"VEVOVAROS"_s) + u' ' +
         concateAddress(field(u"VEVOCIM"_s), field(u"C_ADDRTYPE"_s), field(u"C_HOUSENR"_s),
                        field(u"C_LOTNUMBER"_s), field(u"C_DIST"_s), field(u"C_BUILDING"_s),
                        field(u"C_STAIRWAY"_s), field(u"C_FLOOR"_s), field(u"C_DOORNR"_s),
                        domestic && settings.hunAddressAddition))
            .trimmed());
    EdVevoAdoszam->setText(taxNumber(u"VEVOADOSZAM"_s, settings.partnerTaxNumberMasked));
    EdVevoBank->setText((field(u"VEVOBANKELOTAG"_s) + u' ' + field(u"VEVOBANK"_s)).trimmed());
    EdMegrszam->setText(field(u"RENDELESSZAM"_s));
    EdFizmod->setText(field(u"FIZMOD"_s));
    // A missing date leaves the field empty, since an invalid QDate formats to an empty string.
    EdSzlakelt->setText(dateOf(rowValue(list, u"ROGZDAT"_s)).toString(settings.dateFormat));
    EdFizhat->setText(dateOf(rowValue(list, u"FIZHATIDO"_s)).toString(settings.dateFormat));
    // Uses the date already cleaned in args, not the raw TELJDAT, so that day zero is handled as a
    // continuous supply.
    Eteljdate->setText(InvoiceViews::fulfilmentText(args.fulfilment, text, settings.dateFormat));
    DBMnote->setPlainText(field(u"MEGJEGYZES"_s));
    DBMnote->setToolTip(storedTextTip(field(u"MEGJEGYZES"_s)));

    PaNetto->setText(args.sumNetto);
    // The VAT text goes through vatSumText because a view without VAT may need something other
    // than the footer's sum.
    PaAfa->setText(InvoiceViews::vatSumText(args.sumAfa, withoutVat));
    PaBrutto->setText(args.sumBrutto);
}

void InvoiceViewParts::showReportingState(const DataSet &list,
                                          const std::function<QString(const QString &)> &text)
{
    // A broken status never keeps the window from showing the invoice.
    try {
        const InvoiceListRow row = InvoiceListRow::fromDataSet(list);
        const int state = reportingGuiState(row);
        // State 0 means nothing to show. The icon and hint are still set below, but stay invisible
        // with their frame.
        PaQUILMOStatus->setVisible(state != 0);
        const bool solved = row.quilmoSolvedByUser == 1;
        IM_QUILMOStatus->setPixmap(InvoiceListDelegate::icon(reportingStateIcon(state, solved)));
        const QString solvedHint = text(u"InvRegSolvedByUserHint"_s);
        // A state the user marked as solved gets the solved hint, with a built-in Hungarian text
        // when the translation is empty. Otherwise the hint describes the state itself.
        IM_QUILMOStatus->setToolTip(solved ? (solvedHint.isEmpty()
                                                  ? u"Felhasználó által \"Megoldott\"-ra állítva"_s
                                                  : solvedHint)
                                           : reportingStateText(state, false, text));
    } catch (const std::exception &) {
        // Hiding the frame keeps a half-set icon or the previous invoice's state from being shown.
        PaQUILMOStatus->setVisible(false);
    }
}

void InvoiceViewParts::setCaptions(const TKorvProvider &texts)
{
    // Finds the label below the panel by name and skips a name that is not there. A misspelt name
    // therefore fails silently, so a renamed control must be renamed here too.
    const auto set = [this, &texts](const QString &name, const QString &key, bool colon) {
        if (auto *label = m_panel->findChild<QLabel *>(name))
            label->setText(texts.GetValue(key) + (colon ? u":"_s : QString()));
    };
    set(u"L3Dszallito1"_s, u"ProviderCaption"_s, true);
    set(u"Label3Dvevo"_s, u"VevoCaption"_s, true);
    set(u"Lszallito_bankszamla"_s, u"BankAccountCaption"_s, true);
    set(u"Lvevo_bankszamla"_s, u"BankAccountCaption"_s, true);
    set(u"Lvevo_adoszam"_s, u"TaxNumberCaption"_s, true);
    set(u"Lfizmod"_s, u"FizmodCaption"_s, true);
    set(u"Lteljdate"_s, u"TeljkeltCaption"_s, true);
    set(u"Lszlakelt"_s, u"SzlakeltCaption"_s, true);
    set(u"Lfizhat"_s, u"FizhatCaption"_s, true);
    set(u"PaNote"_s, u"NoteCaption"_s, true);
    set(u"Lnetto"_s, u"NettoCaption"_s, true);
    set(u"Lafa"_s, u"AfaCaption"_s, true);
    set(u"Lbrutto"_s, u"BruttoCaption"_s, true);
    // Buttons carry their text without the colon that the field captions get.
    BuPayInformation->setText(texts.GetValue(u"InPaymentCaption"_s));
    BuClose1->setText(texts.GetValue(u"CloseCaption"_s));
}

// Points the balloon at the payment button. The row supplies the invoice id and the currency signs
// to the left and right of amounts, so the list must stand on the invoice shown.
void InvoiceViewParts::showPayments(TDataForm &data, const DataSet &list, const QString &title)
{
    ShellBalloon::showAtControl(
        BuPayInformation, BalloonMessage{QString(), title,
                                         data.GetPayDataForInvoice(rowInt(list, u"ID"_s),
                                                                   rowText(list, u"LEFTSYMBOL"_s),
                                                                   rowText(list, u"RIGHTSYMBOL"_s)),
                                         BalloonIcon::Information});
}

// Settings are copied, so later changes such as roundInListedCurrency stay within this window. The
// data module is held by reference and must outlive the form.
TInvoiceViewBaseForm::TInvoiceViewBaseForm(TDataForm &data, const InvoiceViewSettings &settings,
                                           QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_settings(settings)
    , m_lines(std::make_unique<DataSet>())
{
    m_lines->objectName = u"SzlaviewQ"_s;
    // The provider starts with an empty statement; openLines sets the real one before the dataset
    // is opened.
    m_lines->setProvider(std::make_shared<QueryProvider>(m_data.DataBase, QString()));
    m_lines->setReadWhole(true);
    m_parts = std::make_unique<InvoiceViewParts>(PaMain(), *m_lines);
}

TInvoiceViewBaseForm::~TInvoiceViewBaseForm()
{
    // The members, m_lines among them, are destroyed before the base class deletes the child
    // widgets. Without this the grid would still point to a dataset that is gone.
    m_parts->DbgInvoiceItem->setDataSet(nullptr);
}

QString TInvoiceViewBaseForm::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QString TInvoiceViewBaseForm::textOr(const QString &key, const QString &fallback) const
{
    // An empty translation is treated the same as a missing one.
    const QString answer = text(key);
    return answer.isEmpty() ? fallback : answer;
}

void TInvoiceViewBaseForm::openLines(const QString &sql)
{
    // Closed first so that the new statement is not set under an open result; the call also works
    // for switching to other lines.
    m_lines->close();
    // The cast to a reference throws std::bad_cast if the dataset has been given another kind of
    // provider.
    dynamic_cast<QueryProvider &>(*m_lines->provider()).setCommandText(sql);
    m_lines->open();
}

// Reads the currency from the current row of the data module's list, so it has to run while that
// row is the invoice shown, and before the rounding is used. The result replaces the setting, and
// a second call starts from the adjusted value.
void TInvoiceViewBaseForm::roundInListedCurrency()
{
    m_settings.rounding = roundDataInCurrency(
        m_settings.rounding,
        currencyDecimals(m_data.DataBase, rowInt(m_data.SzlalistQ, u"VALUTAID"_s)));
}

#include "moc_invoiceviewparts.cpp"
