// The register lists of the data module: labels, calculated fields, display texts and row
// changes of each list.

#include "listdatasets.h"
#include "listamounts.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listneighbours.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// Prepares the data module's register lists: it adds their calculated fields, fills these row by
// row, and gives the fields their labels and display texts. The constructor runs the define
// methods once, while the data sets themselves belong to the data form. Row values come from
// onCalcFields. Labels and text handlers come from callbacks registered through onOpen or
// labelled, which run after an opening and again from RefreshLanguage. Most row changes go from
// afterScroll to ListNeighbours, which also supplies rounding methods, date texts and the number
// format. Since the handlers refer back to the ListDataSets object, its destructor takes them off
// the lists.
ListNeighbours::~ListNeighbours() = default;

namespace {

using Labels = QList<std::pair<QString, QString>>;

// A column the query does not select gives an invalid QVariant, which counts as null and converts
// to 0, 0.0 or an empty text. The row calculations therefore work on lists with fewer columns, but
// a mistyped name also passes silently as an empty value.
QVariant valueOf(const DataSet &dataSet, const QString &name)
{
    const Field *field = dataSet.findField(name);
    return field ? field->value() : QVariant();
}

double floatOf(const DataSet &dataSet, const QString &name)
{
    return valueOf(dataSet, name).toDouble();
}

// A null reads as 0, so code that chooses by a number treats null as case 0: a row with a null
// SZAMLATIP is labelled as a normal invoice.
qint64 integerOf(const DataSet &dataSet, const QString &name)
{
    return valueOf(dataSet, name).toLongLong();
}

QString textOf(const DataSet &dataSet, const QString &name)
{
    return valueOf(dataSet, name).toString();
}

// Used only from onCalcFields handlers, for names the same list was given through addCalculated. A
// new calculated value needs both: the field added in the define method and the value set here.
void setCalculated(DataSet &dataSet, const QString &name, const QVariant &value)
{
    dataSet.fieldByName(name).setValue(value);
}

// A field that already exists is kept with its own type and size, so adding it twice does no harm.
// The size counts for strings only; any other type is added with size 0, whatever the caller
// passes.
void addCalculated(DataSet &dataSet, const QString &name, FieldType type = FieldType::String,
                   int size = 60)
{
    if (!dataSet.findField(name))
        dataSet.addField(name, type, type == FieldType::String ? size : 0, FieldKind::Calculated);
}

// A null gives an invalid date, which callers can test with isValid; otherwise the time of day is
// dropped, so comparisons between days are not upset by it.
QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    return value.toDateTime().date();
}

// The labels stay with the list while it is closed and go to its fields when it opens.
void applyLabels(DataSet &dataSet, const Labels &labels)
{
    for (const auto &[name, label] : labels)
        dataSet.setFieldLabel(name, label);
}

} // namespace

// Registers apply for two uses: it is chained behind any afterOpen handler the list already has,
// and it is kept in m_onOpen for RefreshLanguage. A list may be registered several times, and the
// callbacks then run in the order of registration. Each must bear repeating, since it runs on
// every opening and every language change.
void ListDataSets::onOpen(DataSet &dataSet, std::function<void(DataSet &)> apply)
{
    // The stored copy has to be made before the next statement moves apply into the handler; the
    // other way round RefreshLanguage would be left with an emptied function.
    m_onOpen.emplace_back(&dataSet, apply);
    // The capture copies the old handler before the assignment replaces it, which is what keeps
    // the chain whole. Assigning afterOpen directly after this would drop every callback
    // registered so far.
    dataSet.afterOpen = [previous = dataSet.afterOpen, apply = std::move(apply)](DataSet &ds) {
        if (previous)
            previous(ds);
        apply(ds);
    };
}

// For lists whose labels are needed before they are opened: the callback runs at once, on each
// opening, and on a language change whether the list is open or closed. It must therefore cope
// with a data set that is not active.
void ListDataSets::labelled(DataSet &dataSet, std::function<void(DataSet &)> labels)
{
    labels(dataSet);
    m_labelled.emplace_back(&dataSet, labels);
    onOpen(dataSet, std::move(labels));
}

// Repeats the registered callbacks so that labels are fetched again in the new language. The two
// passes exclude each other: an open list is served by its m_onOpen entries, which include those
// of labelled, and a closed one by m_labelled, so no label callback runs twice.
void ListDataSets::RefreshLanguage()
{
    // The callbacks are called directly and not through afterOpen. A list with two registrations
    // has two entries here, and calling the whole chain for each would run both callbacks twice.
    for (const auto &[dataSet, apply] : m_onOpen) {
        if (dataSet->isActive() && dataSet->fieldCount() > 0)
            apply(*dataSet);
    }
    for (const auto &[dataSet, labels] : m_labelled) {
        if (!dataSet->isActive())
            labels(*dataSet);
    }
}

// The define methods need the members already set: labelled calls its callback during
// construction, and that reads captions from the provider. The provider must thus be ready for use
// when this object is made.
ListDataSets::ListDataSets(TDataForm &dataForm, ShellServices &shell, DialogService &dialogs,
                           TKorvProvider &provider, ListNeighbours &neighbours)
    : m_data(dataForm)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_provider(provider)
    , m_neighbours(neighbours)
{
    defineInvoiceList();
    defineDocumentLists();
    defineVoucherLists();
    defineOtherLists();
    defineMemoryTables();
}

// The data sets belong to the data form and may live on after this object, while their handlers
// hold its address. Without this an opening, a scroll or a row calculation would call into a
// destroyed object.
ListDataSets::~ListDataSets()
{
    // Every list that a define method gives a handler has to stand here; a list newly given one
    // must be added. The order does not matter.
    DataSet *const hooked[] = {&m_data.SzlalistQ,
                               &m_data.SzlevlistaQ,
                               &m_data.AjanlatlistaQ,
                               &m_data.BepenztarbizlistaQ,
                               &m_data.KipenztarbizlistaQ,
                               &m_data.InvProdQ,
                               &m_data.QuotationCreditListQ,
                               &m_data.ConverseVatPayListQ,
                               &m_data.ConverseVatPayListQ__,
                               &m_data.RemotePrintListQ,
                               &m_data.EnvFeeCodeListQ,
                               &m_data.ImperativeListQ,
                               &m_data.QUILMOListQ,
                               &m_data.ReceiptListQ,
                               &m_data.IncomingListT,
                               &m_data.OutgoingListT,
                               &m_data.IncomingSumByCurrencyT,
                               &m_data.OutgoingSumQ};
    for (DataSet *list : hooked) {
        list->afterOpen = nullptr;
        list->afterScroll = nullptr;
        list->onCalcFields = nullptr;
    }
}

// An empty translation counts as a missing one, so the fallback is shown: without a text for
// InvRegRecordedColumnCaption the column is headed Rögzítve.
QString ListDataSets::text(const QString &key, const QString &fallback) const
{
    const QString value = m_provider.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

// Prefix A, serial 42 and suffix 7 give A000042/7, or A000042/0007 with PadSuffix. Padding never
// cuts: the serial 1234567 keeps all its seven digits. The slash is written even when the suffix
// is empty. It uses no state of the object, so handlers that capture nothing can call it.
QString ListDataSets::FullNumber(const QString &Prefix, qint64 Serial, const QString &Suffix,
                                 bool PadSuffix)
{
    return Prefix + QString::number(Serial).rightJustified(6, u'0') + u'/' +
           (PadSuffix ? Suffix.rightJustified(4, u'0') : Suffix);
}

// Net and VAT are rounded separately and then added, so the gross equals the sum of the two
// rounded amounts. With no decimals, 100.4 and 27.4 give 100 + 27 = 127, while rounding their sum
// 127.8 would give 128.
long double ListDataSets::GetBruttoByNettoAfa(const TRoundDataStorage &RoundData, long double Afa,
                                              long double Netto)
{
    const quint8 digits = RoundData.TotalData.Precision;
    return (long double)roundedToDecimals(Netto, digits) + roundedToDecimals(Afa, digits);
}

namespace {

// Display texts shared by the lists: dates in the user's short form, amounts in the total format
// of one rounding method.
struct Texts
{
    // The handlers below take the address of this object and not of Texts, because Texts is often
    // a temporary that is gone when the statement ends. The neighbours must stay alive as long as
    // a field can still ask for its text.
    ListNeighbours &neighbours;

    // Replaces the field's text handler; a list without the field is passed over, and a null date
    // shows as an empty cell.
    void date(DataSet &dataSet, const QString &name) const
    {
        if (Field *field = dataSet.findField(name)) {
            field->onGetText = [n = &neighbours](const Field &f, bool) {
                return f.isNull() ? QString() : n->ShortDateText(dateOf(f.value()));
            };
        }
    }
    // The rounding method is passed as a member pointer and called each time a cell is shown, so
    // the text follows the method's current result and not the one valid at opening. The suffix
    // follows real amounts only; a null stays empty.
    void amount(DataSet &dataSet, const QString &name,
                TRoundDataStorage (ListNeighbours::*rounding)() const,
                const QString &suffix = QString()) const
    {
        if (Field *field = dataSet.findField(name)) {
            field->onGetText = [n = &neighbours, rounding, suffix](const Field &f, bool) {
                if (f.isNull())
                    return QString();
                return KvFormatFloat((n->*rounding)().TotalData, f.asFloat(),
                                     n->ProgramNumberFormat()) +
                       suffix;
            };
        }
    }
    // Left symbol, a blank, the amount, a blank, right symbol.
    QString sum(const DataSet &dataSet, const QString &amountField,
                TRoundDataStorage (ListNeighbours::*rounding)() const, bool trimmed) const
    {
        // The blanks are there even when a symbol is not: with no left symbol and Ft on the right
        // the text is " 1500 Ft", and trimming makes it "1500 Ft". A null amount is shown as zero
        // here, unlike in amount, where it is empty.
        const QString shown =
            textOf(dataSet, u"LEFTSYMBOL"_s) + u' ' +
            KvFormatFloat((neighbours.*rounding)().TotalData, floatOf(dataSet, amountField),
                          neighbours.ProgramNumberFormat()) +
            u' ' + textOf(dataSet, u"RIGHTSYMBOL"_s);
        return trimmed ? shown.trimmed() : shown;
    }
};

// Joined without a blank, so a currency that has only one of the two symbols shows just that one.
QString symbol(const DataSet &dataSet)
{
    return textOf(dataSet, u"LEFTSYMBOL"_s) + textOf(dataSet, u"RIGHTSYMBOL"_s);
}

// A free function cannot reach ListDataSets::text, so the caller hands in the lookup. A null type
// arrives as 0 and reads as normal; a number outside 0 to 2 gives an empty text.
QString certTypeText(qint64 certType, const std::function<QString(const QString &)> &text)
{
    switch (certType) {
    case 0:
        return text(u"NormalCaption"_s);
    case 1:
        return text(u"StornoCaption"_s);
    case 2:
        return text(u"SztornozottCaption"_s);
    default:
        return {};
    }
}

} // namespace

// The shell may have no configuration; that counts as no. Callers pass this on as a function, not
// as a value worked out when the list is defined.
bool ListDataSets::proForma() const
{
    const TConfig *config = m_shell.config();
    return config && config->GetProForma_Quotation();
}

// The calculated fields are added first, then the row calculation that fills them, then the
// callback that labels and formats them on opening. SUMBRUTTO and the two display dates are built
// from other columns, so a change to the query's column names has to be followed in both handlers.
void ListDataSets::defineInvoiceList()
{
    DataSet &list = m_data.SzlalistQ;
    for (const QString &name : {u"InvoiceType"_s, u"Fullsorszam"_s, u"TeljDateDisplay"_s,
                                u"FizetveDisplay"_s, u"SymbolDisplay"_s})
        addCalculated(list, name);
    // Kept as a number, unlike the text columns before it: the row calculation sets the amount and
    // the cell's text handler formats it afterwards.
    addCalculated(list, u"SUMBRUTTO"_s, FieldType::Float);
    // The time of day the invoice was recorded (its date is the issue date beside it).
    addCalculated(list, u"RogztimeDisplay"_s, FieldType::Time);
    // The row mark of group actions: held in the list only, never written back, gone when the
    // list is built again.
    if (!list.findField(u"SELECTED"_s))
        list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal).setVisible(false);

    // Both helpers are locals of this method, so the handlers capture them by value. The default
    // rounding is handed over as a function and not as a result, since nothing is asked of the
    // neighbours while the list is being defined.
    const RowRounding invoiceRounding(m_data.DataBase,
                                      [this] { return m_neighbours.InvoiceRoundData(); });
    const InvoiceRowSums invoiceSums(m_data.DataBase);
    // Runs for one row at a time. The gross starts as rounded net plus rounded VAT, may be changed
    // by the environment fee, and is stored only after the branches below; storing it earlier
    // would lose the fee.
    list.onCalcFields = [this, invoiceRounding](DataSet &ds) {
        const TRoundDataStorage rounding = invoiceRounding(ds);
        const qint64 tip = integerOf(ds, u"SZAMLATIP"_s);
        const long double netto = floatOf(ds, u"SUMNETTO"_s);
        const long double afa = floatOf(ds, u"SUMAFA"_s);
        long double brutto = GetBruttoByNettoAfa(rounding, afa, netto);
        QString type;
        // These rows get no fee added to their gross, and type 0 is named a deposit invoice
        // instead of a normal one. Other types than 0, 1 and 2 get no name.
        if (integerOf(ds, u"INVOICECAST"_s) == 2) {
            if (tip == 1)
                type = text(u"StornoCaption"_s);
            else if (tip == 2)
                type = text(u"SztornozottCaption"_s);
            else if (tip == 0)
                type = text(u"DepositInvoiceCaption"_s);
            // The mark is appended to the name chosen above, so this test has to come after it.
            if (integerOf(ds, u"ACTIVE_INVOICE"_s) == 1)
                type += u" *"_s;
        } else {
            // The fee columns the page selects count with the invoice's sign and VAT treatment.
            long double feeNetto = floatOf(ds, u"EnvFeeSum_netto"_s);
            long double feeAfa = floatOf(ds, u"EnvFeeSum_afa"_s);
            // With either flag set the fee's tax is dropped and its net part still counts: a fee
            // of 100 with 27 tax raises the gross by 100, not 127.
            if (integerOf(ds, u"EXPORTSZAMLA"_s) == 1 || integerOf(ds, u"CONVERSEVATPAY"_s) == 1)
                feeAfa = 0;
            switch (tip) {
            case 0:
                type = text(u"NormalCaption"_s);
                break;
            // Only this type turns the fee's sign: a net fee of 100 with 27 tax counts as -127.
            // The cancelled invoice, type 2, keeps its fee positive.
            case 1:
                type = text(u"StornoCaption"_s);
                feeNetto = -feeNetto;
                feeAfa = -feeAfa;
                break;
            case 2:
                type = text(u"SztornozottCaption"_s);
                break;
            case 4:
                type = text(u"HelyesbitoCaption"_s);
                break;
            // An unknown type leaves the name empty, but its fee is still added below with its
            // sign unchanged.
            default:
                break;
            }
            // ENVFEEFUNCTION works as a factor: 0 leaves the gross alone and 1 adds the fee. A
            // gross of 1270 with a fee of 100 and 27 tax becomes 1397 at factor 1. When
            // ENVFEEINPRODUCTPRICE is 1, nothing is added whatever the factor.
            if (integerOf(ds, u"ENVFEEINPRODUCTPRICE"_s) != 1)
                brutto += (feeAfa + feeNetto) * integerOf(ds, u"ENVFEEFUNCTION"_s);
        }
        setCalculated(ds, u"InvoiceType"_s, type);
        setCalculated(ds, u"SUMBRUTTO"_s, double(brutto));
        setCalculated(ds, u"Fullsorszam"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), false));
        // A missing date may be null or 30 December 1899, the zero day of OLE and Delphi date
        // values. Both show the FolyamatosCaption text; testing for null alone would print the
        // year 1899.
        const QDate fulfilment = dateOf(valueOf(ds, u"TELJDAT"_s));
        setCalculated(ds, u"TeljDateDisplay"_s,
                      fulfilment.isValid() && fulfilment != QDate(1899, 12, 30)
                          ? m_neighbours.ShortDateText(fulfilment)
                          : text(u"FolyamatosCaption"_s));
        // The dash stands for every row that neither branch below takes. FIZETVE is tested first,
        // so a row marked 1 there shows its payment date even if its PAYTYPE is 2.
        QString paid = u"-"_s;
        if (integerOf(ds, u"FIZETVE"_s) == 1) {
            const QVariant paidOn = valueOf(ds, u"FIZETVEDATUM"_s);
            // A row marked as paid but without a usable date shows an empty cell, not the dash,
            // and so still differs from an unpaid one. The comparison also rejects days before the
            // zero day.
            paid = !paidOn.isNull() && dateOf(paidOn) > QDate(1899, 12, 30)
                       ? m_neighbours.ShortDateText(dateOf(paidOn))
                       : QString();
        } else if (integerOf(ds, u"PAYTYPE"_s) == 2) {
            // One retention amount other than zero is enough for the retention text; only when
            // both are zero or null is the row shown as partly paid.
            paid = floatOf(ds, u"RETENTION_W_AMOUNT"_s) != 0 ||
                           floatOf(ds, u"RETENTION_P_AMOUNT"_s) != 0
                       ? text(u"InvRegRetentionPaidCaption"_s, u"Visszatartás"_s)
                       : text(u"PartlyCaption"_s);
        }
        setCalculated(ds, u"FizetveDisplay"_s, paid);
        setCalculated(ds, u"RogztimeDisplay"_s, valueOf(ds, u"ROGZTIME"_s));
        setCalculated(ds, u"SymbolDisplay"_s, symbol(ds));
    };

    // Runs after each opening and on a language change while the list is open. Every step replaces
    // what the previous run set, so running it again leaves one label and one text handler per
    // field.
    onOpen(list, [this, invoiceRounding, invoiceSums](DataSet &ds) {
        // Only the part in brackets is put in lower case: the captions Tax number and Buyer give
        // Tax number (buyer).
        const QString taxNumber =
            text(u"TaxNumberCaption"_s) + (u" ("_s + text(u"VevoCaption"_s) + u')').toLower();
        applyLabels(ds, {
                            {u"FULLSORSZAM"_s, text(u"SorszamCaption"_s)},
                            {u"RENDELESSZAM"_s, text(u"MegrSzamCaption"_s)},
                            {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                            {u"RogztimeDisplay"_s, text(u"InvRegRecordedColumnCaption"_s, u"Rögzítve"_s)},
                            {u"TELJDAT"_s, text(u"TeljkeltCaption"_s)},
                            {u"TeljDateDisplay"_s, text(u"FulFilmentCaption"_s)},
                            {u"FIZHATIDO"_s, text(u"FizhatCaption"_s)},
                            {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                            {u"VEVOORSZAG"_s, text(u"CountryCaption"_s)},
                            {u"C_COUNTRYCODE"_s, text(u"CountryCodeCaption"_s)},
                            {u"VevoFullCim"_s, text(u"AddressCaption"_s)},
                            {u"VevoFullCimToExport"_s, text(u"AddressCaption"_s)},
                            {u"VEVOCIM"_s, text(u"AddressCaption"_s)},
                            {u"VEVOADOSZAM"_s, taxNumber},
                            {u"SUMNETTO"_s, text(u"TotalNettoCaption"_s)},
                            {u"SUMAFA"_s, text(u"TotalAfaCaption"_s)},
                            {u"SUMBRUTTO"_s, text(u"SzamlaErtekCaption"_s) + u" ("_s +
                                                 text(u"BruttoShortCaption"_s).toLower() + u')'},
                            {u"SumFelhasznalhato"_s, text(u"AvailableCaption"_s)},
                            {u"FIZMOD"_s, text(u"FizmodCaption"_s)},
                            {u"FIZETVEDATUM"_s, text(u"FizetveCaption"_s)},
                            {u"FizetveDisplay"_s, text(u"FizetveCaption"_s)},
                            {u"InvoiceType"_s, text(u"SzamlaTipusCaption"_s)},
                            {u"SymbolDisplay"_s, u"¤"_s},
                            {u"NYOMTATVA"_s, text(u"PrintedSymbolCaption"_s)},
                        });
        const Texts texts{m_neighbours};
        texts.date(ds, u"ROGZDAT"_s);
        texts.date(ds, u"FIZHATIDO"_s);
        // The amounts keep the invoice currency's decimals; a whole invoice's cells are its VAT
        // table's totals.
        invoiceSums.forget();
        // Pairs each amount column with the member of InvoiceSums that replaces its value, so one
        // handler serves all three. A further amount needs only a line here, provided that
        // InvoiceSums has a member for it.
        const std::pair<const char16_t *, double InvoiceSums::*> cells[] = {
            {u"SUMNETTO", &InvoiceSums::net},
            {u"SUMAFA", &InvoiceSums::vat},
            {u"SUMBRUTTO", &InvoiceSums::gross}};
        // Named apart (not a structured binding): a lambda's capture of a binding is C++20 that
        // clang 14, the fuzz build's compiler, does not take.
        for (const auto &cell : cells) {
            double InvoiceSums::*const amount = cell.second;
            // The page may have opened the list without one of these columns; the others still get
            // their handlers.
            Field *field = ds.findField(QString::fromUtf16(cell.first));
            if (!field)
                continue;
            // The handler lives on in the field after this callback has returned, so all it uses
            // is copied into it. The neighbours are held by pointer, as their current number
            // format is wanted at each display.
            field->onGetText = [n = &m_neighbours, invoiceRounding, invoiceSums,
                                amount](const Field &f, bool) {
                if (f.isNull())
                    return QString();
                // The sums belong to the row the list stands on when the cell is drawn. When there
                // are none for that row, the field's own value is shown in the same format. An
                // empty cell has already returned above and asks for no sums.
                const std::optional<InvoiceSums> sums = invoiceSums(f.dataSet());
                return KvFormatFloat(invoiceRounding(f.dataSet()).TotalData,
                                     sums ? (*sums).*amount : f.asFloat(),
                                     n->ProgramNumberFormat());
            };
        }
        if (Field *available = ds.findField(u"SumFelhasznalhato"_s)) {
            // Only normal invoices have an amount left to use.
            available->onGetText = [n = &m_neighbours](const Field &f, bool) {
                // Any type other than 0 shows a formatted zero and not an empty cell. The field's
                // value itself is untouched, so code that reads the field still gets the stored
                // amount.
                const double shown =
                    integerOf(f.dataSet(), u"SZAMLATIP"_s) == 0 ? f.asFloat() : 0.0;
                return KvFormatFloat(n->InvoiceRoundData().TotalData, shown,
                                     n->ProgramNumberFormat());
            };
        }
    });
    // A Tag other than 0 keeps row changes from being reported, so code can move through the list
    // without the neighbours following each step. It must be set back to 0 for reporting to
    // resume.
    list.afterScroll = [this](DataSet &ds) {
        if (ds.Tag == 0)
            m_neighbours.InvoiceListScrolled(ds);
    };
}

// One loop sets up delivery notes and quotations, which differ in a few columns, in rounding and
// in the scroll report. A change in the loop body touches both lists unless it is made to depend
// on quotations.
void ListDataSets::defineDocumentLists()
{
    for (DataSet *list : {&m_data.SzlevlistaQ, &m_data.AjanlatlistaQ}) {
        // Captured by value in the handlers below, since they run long after the loop variable is
        // gone.
        const bool quotations = list == &m_data.AjanlatlistaQ;
        for (const QString &name : {u"Fullsorszam"_s, u"VevoFullCim"_s, u"SzallitoFullCim"_s})
            addCalculated(*list, name, FieldType::String, 320);
        // The row mark of group actions (conversions), held in the list only.
        if (!list->findField(u"SELECTED"_s))
            list->addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal)
                .setVisible(false);
        if (quotations)
            addCalculated(*list, u"FizetveDisplay"_s);
        list->onCalcFields = [this, quotations](DataSet &ds) {
            setCalculated(ds, u"Fullsorszam"_s,
                          FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                     textOf(ds, u"UTOTAG"_s), false));
            setCalculated(ds, u"VevoFullCim"_s,
                          textOf(ds, u"VEVOVAROS"_s) + u", "_s + textOf(ds, u"VEVOCIM"_s));
            setCalculated(ds, u"SzallitoFullCim"_s,
                          textOf(ds, u"SZALLITOVAROS"_s) + u", "_s + textOf(ds, u"SZALLITOCIM"_s));
            if (quotations) {
                // 1 shows as paid and 2 as partly paid; any other value, null included, gives an
                // empty cell, where the invoice list would show a dash.
                const qint64 paid = integerOf(ds, u"FIZETVE"_s);
                setCalculated(ds, u"FizetveDisplay"_s,
                              paid == 1   ? text(u"FizetveCaption"_s)
                              : paid == 2 ? text(u"PartlyCaption"_s)
                                          : QString());
            }
        };
        // The list's kind is settled when it is defined, but the rounding data is asked for only
        // when the helper calls this function.
        const RowRounding rounding(m_data.DataBase, [this, quotations] {
            return quotations ? m_neighbours.QuotationRoundData()
                              : m_neighbours.DeliveryRoundData();
        });
        onOpen(*list, [this, quotations, rounding](DataSet &ds) {
            Labels labels = {
                {u"FULLSORSZAM"_s, text(u"SorszamCaption"_s)},
                {u"ROGZDAT"_s, text(u"SzallitolevelKelteCaption"_s)},
                {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                {u"VEVOFULLADDRESS"_s, text(u"AddressCaption"_s)},
                {u"SUMBRUTTO"_s, text(u"BruttoErtekCaption"_s)},
                {u"MEGJEGYZES"_s, text(u"NoteCaption"_s)},
                {u"NYOMTATVA"_s, text(u"PrintedSymbolCaption"_s)},
            };
            // PARTNERTEL, FIZHATIDO and FizetveDisplay are labelled for quotations only;
            // FizetveDisplay is not even added to the delivery notes. The additions must come
            // before applyLabels, which takes the labels as they then are.
            if (quotations)
                labels += {{u"PARTNERTEL"_s, text(u"TelFaxCaption"_s)},
                           {u"FIZHATIDO"_s, text(u"QuotationValidityCaption"_s, u"Érvényesség"_s)},
                           {u"FizetveDisplay"_s, text(u"FizetveCaption"_s)}};
            applyLabels(ds, labels);
            // The entry date without its time; the gross total in the kind's total format, in
            // its currency's decimals at least.
            Texts{m_neighbours}.date(ds, u"ROGZDAT"_s);
            if (quotations)
                rounding.showGross(ds, m_neighbours, u"AJANLT"_s, [this] { return proForma(); });
            else
                rounding.showGross(ds, m_neighbours);
        });
        // Follows the same Tag rule as the invoice list, each kind reporting to its own method.
        list->afterScroll = [this, quotations](DataSet &ds) {
            if (ds.Tag != 0)
                return;
            if (quotations)
                m_neighbours.QuotationListScrolled(ds);
            else
                m_neighbours.DeliveryListScrolled(ds);
        };
    }
}

void ListDataSets::defineVoucherLists()
{
    // Wraps the member function in the form certTypeText takes. Both voucher lists copy it into
    // their row calculation, as the local ends with this method.
    const auto textOfKey = [this](const QString &key) { return text(key); };

    DataSet &cashIn = m_data.BepenztarbizlistaQ;
    for (const QString &name : {u"Fullsorszam"_s, u"PayedDisplay"_s, u"CertTypeDisplay"_s})
        addCalculated(cashIn, name);
    cashIn.onCalcFields = [this, textOfKey](DataSet &ds) {
        // A row without an ID is no voucher: all three calculated fields are left unset, so no
        // made-up number such as 000000/ appears in it.
        if (valueOf(ds, u"ID"_s).isNull())
            return;
        setCalculated(ds, u"Fullsorszam"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), false));
        // The text is left untrimmed here, so a missing symbol leaves a blank at that end; the
        // cash-out list below trims its own.
        setCalculated(ds, u"PayedDisplay"_s,
                      Texts{m_neighbours}.sum(ds, u"BEFIZOSSZEG"_s,
                                              &ListNeighbours::ChestInRoundData, false));
        setCalculated(ds, u"CertTypeDisplay"_s,
                      certTypeText(integerOf(ds, u"CERTTYPE"_s), textOfKey));
    };
    onOpen(cashIn, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"Fullsorszam"_s, text(u"OtherSorszamCaption"_s)},
                            {u"befizdatum"_s, text(u"DatumCaption"_s)},
                            {u"Szamlaszam"_s, text(u"EredetiSzamlaCaption"_s)},
                            {u"Befizosszeg"_s, text(u"BefizOsszegCaption"_s)},
                            {u"Kibocsatonev"_s, text(u"KibocsatoCaption"_s)},
                            {u"Kibocsatocim"_s, text(u"AddressCaption"_s)},
                            {u"Befizetonev"_s, text(u"BefizetoCaption"_s)},
                            {u"Jogcim"_s, text(u"JogcimCaption"_s)},
                            {u"Penztarosnev"_s, text(u"PenztarosNevCaption"_s)},
                            {u"Kasszaazonosito"_s, text(u"KasszaAzonCaption"_s)},
                            {u"CertTypeDisplay"_s, text(u"TypeCaption"_s)},
                        });
        const Texts texts{m_neighbours};
        texts.date(ds, u"BEFIZDATUM"_s);
        texts.amount(ds, u"BEFIZOSSZEG"_s, &ListNeighbours::ChestInRoundData);
    });
    // Every row change is reported, whatever the Tag: the check made for invoices, quotations and
    // delivery notes is not part of the voucher lists.
    cashIn.afterScroll = [this](DataSet &ds) { m_neighbours.ChestInListScrolled(ds); };

    DataSet &cashOut = m_data.KipenztarbizlistaQ;
    for (const QString &name : {u"Fullsorszam"_s, u"SumDisplay"_s, u"CertTypeDisplay"_s})
        addCalculated(cashOut, name);
    cashOut.onCalcFields = [this, textOfKey](DataSet &ds) {
        // Only the number depends on the ID here. The sum and type texts are set even for a row
        // without one, where the null type reads as 0 and gives the normal caption. The cash-in
        // list returns before all of them.
        if (!valueOf(ds, u"ID"_s).isNull())
            setCalculated(ds, u"Fullsorszam"_s,
                          FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                     textOf(ds, u"UTOTAG"_s), false));
        setCalculated(
            ds, u"SumDisplay"_s,
            Texts{m_neighbours}.sum(ds, u"OSSZEG"_s, &ListNeighbours::ChestOutRoundData, true));
        setCalculated(ds, u"CertTypeDisplay"_s,
                      certTypeText(integerOf(ds, u"CERTTYPE"_s), textOfKey));
    };
    onOpen(cashOut, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"Fullsorszam"_s, text(u"OtherSorszamCaption"_s)},
                            {u"DATUM"_s, text(u"DatumCaption"_s)},
                            {u"OSSZEG"_s, text(u"PaidAmountCaption"_s)},
                            {u"JOGCIM"_s, text(u"JogcimCaption"_s)},
                            {u"ATVEVO"_s, text(u"OtherRecipientCaption"_s)},
                            {u"PENZTAR"_s, text(u"PenztarosNevCaption"_s)},
                            {u"KASSZAAZONOSITO"_s, text(u"KasszaAzonCaption"_s)},
                            {u"CertTypeDisplay"_s, text(u"TypeCaption"_s)},
                        });
        const Texts texts{m_neighbours};
        texts.date(ds, u"DATUM"_s);
        texts.amount(ds, u"OSSZEG"_s, &ListNeighbours::ChestOutRoundData);
    });
    cashOut.afterScroll = [this](DataSet &ds) { m_neighbours.ChestOutListScrolled(ds); };
}

// Each list has a block of its own and shares no fields with the others. Within a block, the order
// of the onOpen and labelled calls is the order in which their callbacks run.
void ListDataSets::defineOtherLists()
{
    DataSet &lines = m_data.InvProdQ;
    addCalculated(lines, u"FullSorszam"_s);
    addCalculated(lines, u"AFAKULCS"_s, FieldType::Float);
    addCalculated(lines, u"SymbolDisplay"_s);
    lines.onCalcFields = [](DataSet &ds) {
        // The suffix is padded to four places here, so serial 42 with suffix 7 ends in
        // 000042/0007, while the invoice list writes 000042/7 for the same parts.
        setCalculated(ds, u"FullSorszam"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), true));
        // Copied as it is and not read through floatOf, so a null rate stays null instead of
        // turning into 0, which would look like a real rate.
        setCalculated(ds, u"AFAKULCS"_s, valueOf(ds, u"AFA"_s));
        setCalculated(ds, u"SymbolDisplay"_s, symbol(ds));
    };
    onOpen(lines, [this](DataSet &ds) {
        applyLabels(ds,
                    {
                        {u"VEVOORSZAG"_s, text(u"CountryCaption"_s)},
                        {u"CUSTOMER_COUNTRYCODE"_s, text(u"CountryCodeCaption"_s)},
                        {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                        {u"VEVOIRSZ"_s, text(u"IranyitoszamCaption"_s)},
                        {u"VEVOVAROS"_s, text(u"CityCaption"_s)},
                        {u"VEVOCIM"_s, text(u"AddressCaption"_s)},
                        {u"VEVOADOSZAM"_s, text(u"TaxNumberCaption"_s) +
                                               (u" ("_s + text(u"VevoCaption"_s) + u')').toLower()},
                        {u"FULLSORSZAM"_s, text(u"SorszamCaption"_s)},
                        {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                        {u"TELJDAT"_s, text(u"TeljkeltCaption"_s)},
                        {u"FIZHATIDO"_s, text(u"FizhatCaption"_s)},
                        {u"FIZMOD"_s, text(u"FizmodCaption"_s)},
                        {u"CIKKNEV"_s, text(u"CikkCaption"_s)},
                        {u"SUMNETTO"_s, text(u"TotalNettoCaption"_s)},
                        {u"SUMAFA"_s, text(u"TotalAfaCaption"_s)},
                        {u"SUMBRUTTO"_s, text(u"TotalBruttoCaption"_s)},
                        {u"SymbolDisplay"_s, u"¤"_s},
                        {u"AFAKULCS"_s, text(u"AfaCaption"_s)},
                    });
        const Texts texts{m_neighbours};
        for (const QString &name : {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s})
            texts.date(ds, name);
        for (const QString &name : {u"SUMNETTO"_s, u"SUMAFA"_s, u"SUMBRUTTO"_s})
            texts.amount(ds, name, &ListNeighbours::InvoiceRoundData);
    });

    DataSet &credits = m_data.QuotationCreditListQ;
    addCalculated(credits, u"FullCertNumber"_s);
    addCalculated(credits, u"ExpiredDay"_s, FieldType::Integer);
    addCalculated(credits, u"SymbolDisplay"_s);
    credits.onCalcFields = [](DataSet &ds) {
        setCalculated(ds, u"FullCertNumber"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), false));
        const QDate due = dateOf(valueOf(ds, u"FIZHATIDO"_s));
        // Counts from the due date to the day of the calculation: due on the 10th and seen on the
        // 15th gives 5. A date still to come gives a negative number, which the next line raises
        // to 0; a row without a due date also gets 0.
        const qint64 days = due.isValid() ? due.daysTo(QDate::currentDate()) : 0;
        setCalculated(ds, u"ExpiredDay"_s, qMax<qint64>(days, 0));
        setCalculated(ds, u"SymbolDisplay"_s,
                      textOf(ds, u"RIGHTSYMBOL"_s) + textOf(ds, u"LEFTSYMBOL"_s));
    };
    const RowRounding creditRounding(m_data.DataBase,
                                     [this] { return m_neighbours.QuotationRoundData(); });
    onOpen(credits, [this, creditRounding](DataSet &ds) {
        applyLabels(ds, {
                            {u"FullCertNumber"_s, text(u"VoucherCaption"_s)},
                            {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                            {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                            {u"FIZHATIDO"_s, text(u"FizhatCaption"_s)},
                            {u"ExpiredDay"_s, text(u"ExpiredDayCaption"_s)},
                            {u"SUMBRUTTO"_s, text(u"BruttoErtekCaption"_s)},
                        });
        Texts{m_neighbours}.date(ds, u"ROGZDAT"_s);
        creditRounding.showGross(ds, m_neighbours, u"AJANLT"_s, [this] { return proForma(); });
    });

    // Two data sets share one setup. The handlers work on the data set passed to them and never on
    // the loop variable, so each fills its own rows.
    for (DataSet *list : {&m_data.ConverseVatPayListQ, &m_data.ConverseVatPayListQ__}) {
        addCalculated(*list, u"TAXBASEINTHOUSAND"_s, FieldType::Float);
        addCalculated(*list, u"FULLNUMBER"_s);
        // With the default rounding mode a base of 2500 gives 2, 3500 gives 4 and 2501 gives 3.
        // Replacing nearbyint by std::round would turn 2500 into 3 and change the stated figures.
        list->onCalcFields = [](DataSet &ds) {
            // The return states the tax base in thousands; halves go to the even thousand.
            setCalculated(ds, u"TAXBASEINTHOUSAND"_s,
                          std::nearbyint(floatOf(ds, u"TAXBASE"_s) / 1000.0));
            setCalculated(ds, u"FULLNUMBER"_s,
                          FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                     textOf(ds, u"UTOTAG"_s), false));
        };
        onOpen(*list, [this](DataSet &ds) {
            applyLabels(ds, {
                                {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                                {u"VEVOADOSZAM"_s, text(u"TaxNumberCaption"_s)},
                                {u"TELJDAT"_s, text(u"InvRegFulfilmentShortColumnCaption"_s, u"Telj.idő"_s)},
                                {u"CIKKNEV"_s, text(u"CikkCaption"_s)},
                                {u"SZJ"_s, text(u"InvRegTariffNumberColumnCaption"_s, u"VTSZ"_s)},
                                {u"SUMWEIGHT"_s, text(u"InvRegTotalWeightKgColumnCaption"_s, u"Összsúly (kg)"_s)},
                                {u"TAXBASE"_s, text(u"InvRegTaxBaseHufColumnCaption"_s, u"Adóalap (Ft)"_s)},
                                {u"TAXBASEINTHOUSAND"_s, text(u"InvRegTaxBaseThousandHufColumnCaption"_s, u"Adóalap (ezer Ft)"_s)},
                                {u"FULLNUMBER"_s, text(u"SorszamCaption"_s)},
                            });
            Texts{m_neighbours}.amount(ds, u"TAXBASE"_s, &ListNeighbours::InvoiceRoundData);
        });
    }

    DataSet &remote = m_data.RemotePrintListQ;
    addCalculated(remote, u"FullInvoiceNumber"_s);
    addCalculated(remote, u"ExpireDate"_s, FieldType::Date);
    addCalculated(remote, u"StatusDisplay"_s);
    addCalculated(remote, u"FullAddress"_s, FieldType::String, 400);
    remote.onCalcFields = [this](DataSet &ds) {
        setCalculated(ds, u"FullInvoiceNumber"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), false));
        // Asked again for every row calculated, so a changed setting counts from the next
        // calculation on. 0 means that nothing expires.
        const int validDays = m_neighbours.RemotePrintValidDays();
        const QVariant sent = valueOf(ds, u"RP_DATE"_s);
        // With 8 valid days an invoice sent on 1 March expires on 9 March. Without a sending date,
        // or with 0 days, the field is set to null, which clears it instead of showing the sending
        // date itself.
        setCalculated(ds, u"ExpireDate"_s,
                      validDays == 0 || sent.isNull()
                          ? QVariant()
                          : QVariant(sent.toDateTime().addDays(validDays)));
        // RP_STATUS is the index into this table, so the order of the keys is fixed by the stored
        // values. A further status needs both a key at the end and a higher limit in the test
        // below.
        static const char *const statusKeys[] = {
            "RPInvoiceStatus_NotPrinted", "RPInvoiceStatus_Printed", "RPInvoiceStatus_Expired",
            "RPInvoiceStatus_Received", "RPInvoiceStatus_ReceivedExpired"};
        // A null status reads as 0 and takes the first key; a number outside the table gives an
        // empty text and never reaches the array.
        const qint64 status = integerOf(ds, u"RP_STATUS"_s);
        setCalculated(ds, u"StatusDisplay"_s,
                      status >= 0 && status <= 4 ? text(QString::fromLatin1(statusKeys[status]))
                                                 : QString());
        setCalculated(ds, u"FullAddress"_s,
                      textOf(ds, u"VEVOIRSZ"_s) + u' ' + textOf(ds, u"VEVOVAROS"_s) + u", "_s +
                          textOf(ds, u"VEVOCIM"_s));
    };
    onOpen(remote, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"FullInvoiceNumber"_s, text(u"SorszamCaption"_s)},
                            {u"ROGZDAT"_s, text(u"SzallitolevelKelteCaption"_s)},
                            {u"RP_DATE"_s, text(u"SentDateCaption"_s)},
                            {u"StatusDisplay"_s, text(u"StatusCaption"_s)},
                            {u"ExpireDate"_s, text(u"ExpDateCaption"_s)},
                            {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                            {u"EMAIL"_s, text(u"EmailCaption"_s)},
                            {u"FullAddress"_s, text(u"AddressCaption"_s)},
                            {u"CustomerConcatedAddress"_s, text(u"AddressCaption"_s)},
                            {u"RP_COPIES"_s, u"#"_s},
                        });
    });

    DataSet &fees = m_data.EnvFeeCodeListQ;
    // Registered before the onOpen call further down, so on opening the labels are set first and
    // the number formats after them. It also runs at once while the list is closed, when no
    // currency code has been read yet and the labels stand without one.
    labelled(fees, [this](DataSet &ds) {
        // In this list Tag holds the ID of the currency, not a switch for scroll reports, and must
        // be set before the list is opened. The code is read only while the list is open; a
        // language change after closing uses the code of the last opening.
        if (ds.isActive())
            m_feeCurrencyCode =
                m_data.DataBase.scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s, {ds.Tag})
                    .toString();
        // Össz.nettó with the code EUR becomes Össz.nettó (EUR). With no code the label stays
        // bare, without empty brackets. Only the three money columns go through it.
        const auto inCode = [this](const QString &label) {
            return m_feeCurrencyCode.isEmpty() ? label
                                               : label + u" ("_s + m_feeCurrencyCode + u')';
        };
        applyLabels(ds, {
                            {u"ENVFEECODE"_s, text(u"FeeCodeCaption"_s)},
                            {u"NAME"_s, text(u"DenominationCaption"_s)},
                            {u"SUMPIECES"_s, text(u"InvRegFeeSumPiecesColumnCaption"_s, u"Össz. db"_s)},
                            {u"SUMQUANTITY"_s, text(u"InvRegFeeSumQuantityColumnCaption"_s, u"Össz.mennyiség (kg)"_s)},
                            {u"SUMCHARGES"_s, inCode(text(u"InvRegFeeSumNetColumnCaption"_s, u"Össz.nettó"_s))},
                            {u"SUMCHARGESTAX"_s, inCode(text(u"InvRegFeeSumVatColumnCaption"_s, u"Össz.áfa"_s))},
                            {u"SUMBRUTTOCHARGES"_s, inCode(text(u"InvRegFeeSumGrossColumnCaption"_s, u"Össz.bruttó"_s))},
                            {u"CODETYPE"_s, text(u"TypeCaption"_s)},
                        });
    });
    onOpen(fees, [this](DataSet &ds) {
        // Pieces and quantities have a fixed pattern with two decimals and do not follow a
        // rounding method, unlike the charges below, which take the base rounding.
        for (const QString &name : {u"SUMPIECES"_s, u"SUMQUANTITY"_s}) {
            if (Field *field = ds.findField(name))
                field->onGetText = [n = &m_neighbours](const Field &f, bool) {
                    return KvFormatFloat(u"#,##0.00"_s, 2, f.asFloat(), n->ProgramNumberFormat());
                };
        }
        const Texts texts{m_neighbours};
        for (const QString &name : {u"SUMCHARGES"_s, u"SUMCHARGESTAX"_s, u"SUMBRUTTOCHARGES"_s})
            texts.amount(ds, name, &ListNeighbours::BaseRoundData);
    });

    DataSet &reminders = m_data.ImperativeListQ;
    addCalculated(reminders, u"Fullsorszam"_s);
    addCalculated(reminders, u"ImperativeTypeCaption"_s);
    reminders.onCalcFields = [this](DataSet &ds) {
        setCalculated(ds, u"Fullsorszam"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), true));
        // A null type reads as 0 and shows N/A, which is not translated. A number the list does
        // not know gives an empty text, so the two cases can be told apart.
        const qint64 type = integerOf(ds, u"IMPERATIVETYPE"_s);
        setCalculated(ds, u"ImperativeTypeCaption"_s,
                      type == 1   ? text(u"EmailCaption"_s)
                      : type == 2 ? text(u"PmailCaption"_s)
                      : type == 0 ? u"N/A"_s
                                  : QString());
    };
    // Labels and the date format are registered apart: labels are also wanted while the list is
    // closed, whereas the date text is set on a field of the opened list.
    labelled(reminders, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"FULLSORSZAM"_s, text(u"SorszamCaption"_s)},
                            {u"CUSTOMERNAME"_s, text(u"VevoCaption"_s)},
                            {u"NOTE"_s, text(u"CommentCaption"_s)},
                            {u"SENTDATE"_s, text(u"DatumCaption"_s)},
                            {u"ImperativeTypeCaption"_s, text(u"TypeCaption"_s)},
                        });
    });
    onOpen(reminders, [this](DataSet &ds) { Texts{m_neighbours}.date(ds, u"SENTDATE"_s); });

    DataSet &reports = m_data.QUILMOListQ;
    addCalculated(reports, u"FullSorszam"_s);
    addCalculated(reports, u"StatusByLanguage"_s, FieldType::String, 200);
    reports.onCalcFields = [this](DataSet &ds) {
        setCalculated(ds, u"FullSorszam"_s,
                      FullNumber(textOf(ds, u"ELOTAG"_s), integerOf(ds, u"SORSZAM"_s),
                                 textOf(ds, u"UTOTAG"_s), false));
        // The text depends on two numbers together, the status and the inner status, so both
        // columns must be in the query; a missing one would count as 0.
        setCalculated(ds, u"StatusByLanguage"_s,
                      m_neighbours.QuilmoStatusText(int(integerOf(ds, u"QUILMOSTATUS"_s)),
                                                    int(integerOf(ds, u"QUILMOINNERSTATUS"_s))));
    };
    onOpen(reports, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"FullSorszam"_s, text(u"SorszamCaption"_s)},
                            {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                            {u"VEVONEV"_s, text(u"VevoCaption"_s)},
                            {u"StatusByLanguage"_s, text(u"StatusCaption"_s)},
                            {u"TRANSACTIONID"_s, text(u"InvRegTransactionIdColumnCaption"_s, u"Tranzakció azonosító"_s)},
                            {u"QUILMOSOLVEDBYUSER"_s, text(u"InvRegSolvedByUserColumnCaption"_s, u"Felh. megoldott"_s)},
                        });
        Texts{m_neighbours}.date(ds, u"ROGZDAT"_s);
    });
    // Here disabled controls, not the Tag, hold back the report: code that walks the rows with the
    // controls disabled causes no report for any of them. After such a walk, the row it ends on
    // has not been reported either.
    reports.afterScroll = [this](DataSet &ds) {
        if (!ds.controlsDisabled())
            m_neighbours.QuilmoListScrolled(ds);
    };

    DataSet &receipts = m_data.ReceiptListQ;
    // This list has no calculated fields and no scroll report; its columns come ready from the
    // query and are only labelled and formatted.
    onOpen(receipts, [this](DataSet &ds) {
        applyLabels(ds, {
                            {u"FULLNUMBER"_s, text(u"Receipt"_s)},
                            {u"DATETIME"_s, text(u"DateCaption"_s)},
                            {u"CLERKID"_s, text(u"ClerkCaption"_s)},
                            {u"SUMBRUTTO"_s, text(u"TotalCaption"_s)},
                            {u"INVOICENAME"_s, text(u"InvoiceNameCaption"_s) + u" ("_s +
                                                   text(u"VevoCaption"_s) + u')'},
                        });
        const Texts texts{m_neighbours};
        texts.date(ds, u"RDATE"_s);
        // Needs no test for null: a null value gives an invalid time, and Qt turns that into an
        // empty text.
        if (Field *time = ds.findField(u"RTIME"_s))
            time->onGetText = [](const Field &f, bool) {
                return f.value().toDateTime().time().toString(u"hh:mm:ss"_s);
            };
        texts.amount(ds, u"SUMBRUTTO"_s, &ListNeighbours::BaseRoundData);
        // The forint sign is part of the shown text only, so the field's value stays a plain
        // number. Both totals use the same base format, and a row without a forint total shows no
        // lone sign.
        texts.amount(ds, u"SUMBRUTTO_FT"_s, &ListNeighbours::BaseRoundData, u" Ft"_s);
    });
}
