// The invoice draft lines' rules: the price fields of a line in step with each other, the
// discount, the VAT key and rate, the fee price and the completeness check before a post. The
// change rules are written once over a line: the line of the lines' dataset, or a line a copy
// works out in the program before it writes it with one prepared INSERT.

#include "draftlines.h"

#include "datasetrules.h"
#include "draftlinesupport.h"
#include "fieldreaders.h"
#include "masterdataheld.h"
#include "tdataform.h"

#include "foundation/dataset/fieldvalue.h"
#include "foundation/db/tablecolumns.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;
using draftline::formatText;
using draftline::MaxAmount;
using draftline::ReverseChargeKey;
using draftline::roundedHalfEven;

namespace {

// Tag 1 while a rule writes the other price fields of the line, 0 after it.
template <class Line>
class LineTagScope
{
public:
    explicit LineTagScope(Line &line)
        : m_line(line)
    {
        m_line.tag() = 1;
    }
    ~LineTagScope() { m_line.tag() = 0; }
    LineTagScope(const LineTagScope &) = delete;
    LineTagScope &operator=(const LineTagScope &) = delete;

private:
    Line &m_line;
};

template <class Line>
double vatFactor(const Line &line)
{
    return 1 + line.number(u"AFA"_s) / 100;
}

} // namespace

// The current line of the lines' dataset: each value set runs that field's rule.
class DraftLines::DataSetLine
{
public:
    DataSetLine(DraftLines &rules, DataSet &line)
        : m_rules(rules)
        , m_line(line)
    {}
    double number(const QString &name) const { return fieldFloat(m_line, name); }
    qint64 integer(const QString &name) const { return fieldInt64(m_line, name); }
    QString text(const QString &name) const { return fieldText(m_line, name); }
    void set(const QString &name, const QVariant &value) { m_line.fieldByName(name).setValue(value); }
    int &tag() { return m_line.Tag; }
    void editIfNeeded() { ::editIfNeeded(m_line); }
    // The value is cleared and the user told why.
    void refuse(const QString &name, const QString &textKey)
    {
        m_line.fieldByName(name).clear();
        m_rules.m_dialogs.Information(m_rules.text(textKey));
    }
    bool priceRefused(const QString &name) { return m_rules.priceRefused(m_line.fieldByName(name)); }
    void totalsChanged() { m_rules.pageState().OsszegSzamolas(pgInvoice, int(integer(u"ID"_s))); }
    void vatKeyUsed(int key) { m_rules.noteLastVatKey(key); }
    void feeRowsTaxChanged()
    {
        m_rules.m_data.SynchroniseEnvFeeTaxForSzlakit(int(integer(u"ID"_s)),
                                                      int(integer(u"AFAAZO"_s)),
                                                      number(u"AFA"_s));
    }

private:
    DraftLines &m_rules;
    DataSet &m_line;
};

// A new line of the invoice draft worked out in the program: each value set is converted as the
// lines' dataset converts it and runs the rule the dataset's field would run. Whatever would ask
// the user something, read the stock or write other rows throws NotWorkedOut.
class DraftLines::CopiedLine
{
public:
    struct NotWorkedOut
    {};

    CopiedLine(DraftLines &rules, const DataSet &lines)
        : m_rules(rules)
        , m_lines(lines)
        , m_values(size_t(lines.fieldCount()))
        , m_assigned(size_t(lines.fieldCount()), false)
    {}
    double number(const QString &name) const { return FieldValue::toDouble(value(name)); }
    qint64 integer(const QString &name) const { return FieldValue::toInteger(value(name)); }
    QString text(const QString &name) const
    {
        const Field &field = m_lines.fieldByName(name);
        return FieldValue::plainText(m_values[size_t(field.index())], field.type());
    }
    QVariant value(const QString &name) const
    {
        return m_values[size_t(m_lines.fieldByName(name).index())];
    }
    void set(const QString &name, const QVariant &value) { set(m_lines.fieldByName(name), value); }
    // A value as the dataset converts it, without the field's rule (a rule that would change
    // nothing else of the line).
    void assignQuietly(const QString &name, double value)
    {
        const Field &field = m_lines.fieldByName(name);
        m_values[size_t(field.index())] = FieldValue::convert(value, field.type(), field.size());
        m_assigned[size_t(field.index())] = true;
    }
    void set(const Field &field, const QVariant &value)
    {
        if (field.kind() == FieldKind::Calculated || field.kind() == FieldKind::Lookup ||
            field.isReadOnly())
            throw NotWorkedOut{};
        const QString &name = field.name();
        const bool vatKey = name == u"AFAAZO"_s;
        // The VAT key's check changes the key of a deposit's line only.
        if (field.onValidate && (!vatKey || integer(u"DEPOSITID"_s) > 0))
            throw NotWorkedOut{};
        m_values[size_t(field.index())] = FieldValue::convert(value, field.type(), field.size());
        m_assigned[size_t(field.index())] = true;
        if (!field.onChange)
            return;
        if (vatKey)
            m_rules.vatKeyChanged(*this);
        else if (name == u"AFA"_s)
            m_rules.vatRateChanged(*this);
        else if (name == u"KEDVEZMENY"_s)
            m_rules.discountChanged(*this);
        else if (name == u"Egysegar_Origin"_s)
            m_rules.originChanged(*this);
        else if (name == u"Egysegar_Kedv"_s)
            m_rules.discountedPriceChanged(*this);
        else if (name == u"EGYSEGAR"_s)
            m_rules.unitPriceChanged(*this);
        else if (name == u"ENVFEEPRICE"_s)
            m_rules.feePriceChanged(*this);
        else if (name == u"MENNYISEG"_s)
            quantityChanged();
        else
            throw NotWorkedOut{};
    }
    int &tag() { return m_tag; }
    void editIfNeeded() {}
    void refuse(const QString &, const QString &) { throw NotWorkedOut{}; }
    bool priceRefused(const QString &name)
    {
        const double price = number(name);
        if (price < 0 || price > MaxAmount)
            throw NotWorkedOut{};
        return false;
    }
    void totalsChanged() { m_totalsChanged = true; }
    void vatKeyUsed(int key) { m_vatKeys.push_back(key); }
    void feeRowsTaxChanged() { throw NotWorkedOut{}; }

    const std::vector<QVariant> &values() const { return m_values; }
    const std::vector<bool> &assigned() const { return m_assigned; }
    const std::vector<int> &vatKeys() const { return m_vatKeys; }
    bool totalsWereChanged() const { return m_totalsChanged; }

private:
    void quantityChanged()
    {
        const double quantity = number(u"MENNYISEG"_s);
        if (quantity > MaxAmount || quantity < -MaxAmount || m_rules.invoiceQuantityChecksStock())
            throw NotWorkedOut{};
    }

    DraftLines &m_rules;
    const DataSet &m_lines;
    std::vector<QVariant> m_values;
    std::vector<bool> m_assigned;
    int m_tag = 0;
    bool m_totalsChanged = false;
    std::vector<int> m_vatKeys;
};

bool DraftLines::invoiceQuantityChecksStock() const
{
    const TConfig &config = currentConfig();
    return m_data.fMinZeroStockCheckMode == 1 &&
           (config.GetSzamla_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet()) &&
           !m_data.SzamlaImportSemafor;
}

template <class Line>
void DraftLines::discountChanged(Line &line)
{
    if (m_data.InvoiceDiscountSemafor || m_data.SzamlaImportSemafor)
        return;
    FlagScope discount(m_data.InvoiceDiscountSemafor, true);
    if (pageState().StornoSemafor() || pageState().SzamlaToSzamlaSemafor())
        return;
    const double value = line.number(u"KEDVEZMENY"_s);
    const double whole = roundedHalfEven(value);
    if (whole > 100 || whole < 0) {
        line.refuse(u"KEDVEZMENY"_s, u"WrongNumberError"_s);
        return;
    }
    if (line.tag() != 0)
        return;
    const TRoundDataStorage base = baseRounding();
    line.set(u"Egysegar_Kedv"_s,
             GetEgysegarByKedv(base, 1, value, line.number(u"Egysegar_Origin"_s)));
    // The shown price carries the fee in the entry mode: gross prices the gross fee.
    line.set(u"Egysegar_Calc"_s,
             line.number(u"Egysegar_Kedv"_s) + (m_data.fUnitPriceInBrutto
                                                    ? line.number(u"EnvFeePrice_Brutto"_s)
                                                    : line.number(u"ENVFEEPRICE"_s)));
    line.totalsChanged();
    const int productId = int(line.integer(u"CIKKAZO"_s));
    if (value != 100 || productId <= 0)
        return;
    const TRoundDataStorage invoiceRound = roundDataFor(ctInvoice);
    double listPrice = line.number(u"Egysegar_Origin"_s);
    if (listPrice == 0)
        listPrice = webshopModule().GetProductListPriceByID(productId);
    listPrice = KvRoundLongFrac(listPrice, invoiceRound.Sensitivity);
    const NumberFormat format = programNumberFormat();
    const QString priceText =
        (rowValue(m_data.SzlakifT_TMP, u"LEFTSYMBOL"_s).toString() + u' ' +
         KvFormatFloat(invoiceRound.UnitPriceData, listPrice, format) + u' ' +
         rowValue(m_data.SzlakifT_TMP, u"RIGHTSYMBOL"_s).toString())
            .trimmed();
    const QString discountLine =
        formatText(text(u"InvoiceItemDiscountText"_s), {u"100%"_s, priceText});
    const QString note = line.text(u"MEGJEGYZES"_s);
    if (!note.split(u"\r\n"_s).contains(discountLine))
        line.set(u"MEGJEGYZES"_s, QString(discountLine + u"\r\n"_s + note));
}

template <class Line>
void DraftLines::originChanged(Line &line)
{
    if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
        return;
    const double origin = line.number(u"Egysegar_Origin"_s);
    if (line.priceRefused(u"Egysegar_Origin"_s))
        return;
    if (line.tag() != 0)
        return;
    LineTagScope quiet(line);
    const TRoundDataStorage base = baseRounding();
    line.set(u"Egysegar_Kedv"_s,
             GetEgysegarByKedv(base, 1, line.number(u"KEDVEZMENY"_s), origin));
    line.set(u"Egysegar_Calc"_s,
             line.number(u"Egysegar_Kedv"_s) + (m_data.fUnitPriceInBrutto
                                                    ? line.number(u"EnvFeePrice_Brutto"_s)
                                                    : line.number(u"ENVFEEPRICE"_s)));
}

template <class Line>
void DraftLines::discountedPriceChanged(Line &line)
{
    const DocumentPageState &pages = pageState();
    if (pages.StornoSemafor() || pages.SzamlaToSzamlaSemafor() || pages.QuotationToCertSemafor() ||
        pages.DeliveryToCertSemafor())
        return;
    const double price = line.number(u"Egysegar_Kedv"_s);
    if (!line.priceRefused(u"Egysegar_Kedv"_s) &&
        rowValue(m_data.SzlakifT_TMP, u"INVOICECAST"_s).toInt() == 1 && line.tag() == 0) {
        const double origin = line.number(u"Egysegar_Origin"_s);
        if (price > origin) {
            line.refuse(u"Egysegar_Kedv"_s, u"WrongNumberError"_s);
        } else if (price != 0 && !m_data.InvoiceDiscountSemafor) {
            LineTagScope quiet(line);
            line.set(u"KEDVEZMENY"_s, GetKedvByEgysegar(TRoundDataStorage(), origin, price));
        }
    }
    const double kept = line.number(u"Egysegar_Kedv"_s);
    line.set(u"EGYSEGAR"_s, m_data.fUnitPriceInBrutto ? kept / vatFactor(line) : kept);
}

template <class Line>
void DraftLines::unitPriceChanged(Line &line)
{
    if (pageState().StornoSemafor() || line.tag() != 0)
        return;
    LineTagScope quiet(line);
    const double price = line.number(u"EGYSEGAR"_s);
    if (m_data.fUnitPriceInBrutto) {
        // The discounted gross price first, so that the shown price follows the new one.
        line.set(u"Egysegar_Kedv"_s, price * vatFactor(line));
        line.set(u"Egysegar_Calc"_s,
                 line.number(u"Egysegar_Kedv"_s) + line.number(u"EnvFeePrice_Brutto"_s));
    } else {
        line.set(u"Egysegar_Kedv"_s, price);
        line.set(u"Egysegar_Calc"_s,
                 line.number(u"Egysegar_Kedv"_s) + line.number(u"ENVFEEPRICE"_s));
    }
}

template <class Line>
void DraftLines::feePriceChanged(Line &line)
{
    if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
        return;
    const double fee = line.number(u"ENVFEEPRICE"_s);
    if (m_data.fUnitPriceInBrutto) {
        line.set(u"EnvFeePrice_Brutto"_s, fee * vatFactor(line));
        line.set(u"Egysegar_Calc"_s,
                 line.number(u"Egysegar_Kedv"_s) + line.number(u"EnvFeePrice_Brutto"_s));
    } else {
        line.set(u"Egysegar_Calc"_s, line.number(u"Egysegar_Kedv"_s) + fee);
        line.set(u"EnvFeePrice_Brutto"_s, fee);
    }
}

template <class Line>
void DraftLines::vatKeyChanged(Line &line)
{
    line.editIfNeeded();
    const int key = int(line.integer(u"AFAAZO"_s));
    line.set(u"AFA"_s, m_data.GetAfaByAzo(key));
    if (line.tag() != 0)
        return;
    if (m_data.fUnitPriceInBrutto && key != ReverseChargeKey) {
        const double factor = vatFactor(line);
        const double grossFee = line.number(u"EnvFeePrice_Brutto"_s);
        line.set(u"ENVFEEPRICE"_s, grossFee / factor);
        line.set(u"EGYSEGAR"_s, (line.number(u"Egysegar_Calc"_s) - grossFee) / factor);
    }
    line.vatKeyUsed(key);
}

template <class Line>
void DraftLines::vatRateChanged(Line &line)
{
    if (int(line.integer(u"ENVFEEADDED"_s)) > 0)
        line.feeRowsTaxChanged();
}

void DraftLines::invoiceLineRules(DataSet &lines)
{
    lines.onCalcFields = [this](DataSet &line) {
        // The computation leaves the completeness flag as it found it.
        FlagScope quiet(m_data.KitoltSemafor, false);
        const double price =
            fieldFloat(line, u"Egysegar_Calc"_s) * fieldFloat(line, u"MENNYISEG"_s);
        const double factor = 1 + fieldFloat(line, u"AFA"_s) / 100;
        if (m_data.fUnitPriceInBrutto) {
            line.fieldByName(u"NettoErtek"_s).setAsFloat(price / factor);
            line.fieldByName(u"Ertek"_s).setAsFloat(price);
        } else {
            line.fieldByName(u"NettoErtek"_s).setAsFloat(price);
            line.fieldByName(u"Ertek"_s).setAsFloat(price * factor);
        }
    };
    lines.afterScroll = [this](DataSet &line) {
        if (!line.isActive())
            return;
        if (Field *vatName = line.findField(u"AfaNev"_s))
            vatName->setReadOnly(!line.isEmpty() && fieldInt(line, u"DEPOSITID"_s) > 0);
        pageState().InvoiceLineScrolled();
    };
    lines.beforePost = [this](DataSet &line) {
        if (line.Tag != 0 || !m_data.KitoltSemafor || TetelKitoltve(line))
            return;
        if (line.state() == DataSetState::Insert) {
            line.cancel();
            abortSilently();
        }
        m_data.refuseIncompleteLine(u"InvoiceItemCaption"_s);
    };
    lines.beforeDelete = [this](DataSet &) { m_data.confirmLineDelete(); };
    lines.beforeCancel = [this](DataSet &) { m_data.KitoltSemafor = false; };

    auto setup = [this](DataSet &line) {
        const auto numberText = [this](Field &field, const QString &typed) {
            m_data.setTypedNumber(field, typed);
        };
        for (const QString &name :
             {u"MENNYISEG"_s, u"EGYSEGAR"_s, u"KEDVEZMENY"_s, u"ENVFEEPRICE"_s,
              u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s, u"Egysegar_Calc"_s})
            line.fieldByName(name).onSetText = numberText;

        line.fieldByName(u"MENNYISEG"_s).onChange = [this](Field &field) {
            quantityRule(field, invoiceQuantityChecksStock());
        };
        // Each rule over the line of the dataset whose field changed.
        const auto rule = [this](void (DraftLines::*changed)(DataSetLine &)) {
            return [this, changed](Field &field) {
                DataSetLine line(*this, field.dataSet());
                (this->*changed)(line);
            };
        };
        line.fieldByName(u"KEDVEZMENY"_s).onChange = rule(&DraftLines::discountChanged);
        line.fieldByName(u"Egysegar_Origin"_s).onChange = rule(&DraftLines::originChanged);
        line.fieldByName(u"Egysegar_Kedv"_s).onChange =
            rule(&DraftLines::discountedPriceChanged);
        line.fieldByName(u"EGYSEGAR"_s).onChange = rule(&DraftLines::unitPriceChanged);
        line.fieldByName(u"ENVFEEPRICE"_s).onChange = rule(&DraftLines::feePriceChanged);

        Field &vatKey = line.fieldByName(u"AFAAZO"_s);
        vatKey.onValidate = [this](Field &field, QVariant &value) {
            const int depositId = fieldInt(field.dataSet(), u"DEPOSITID"_s);
            if (depositId <= 0)
                return;
            const int depositKey = m_data.GetDepositTaxId(depositId);
            if (value.toInt() != depositKey || !value.isValid())
                value = depositKey;
        };
        vatKey.onChange = rule(&DraftLines::vatKeyChanged);
        line.fieldByName(u"AFA"_s).onChange = rule(&DraftLines::vatRateChanged);
    };
    m_links.push_back(std::make_unique<OnOpenLink>(lines, setup));
}

DraftLines::RefreshedPrices DraftLines::refreshedPrices(const PriceRefresh &refresh, double price,
                                                      double vatRate, double discount,
                                                      double fee, double feeShown)
{
    const bool gross = m_data.fUnitPriceInBrutto;
    const double factor = 1 + vatRate / 100;
    RefreshedPrices prices;
    prices.discounted = gross ? price * factor : price;
    // The discounted price's rule writes the unit price back from it.
    prices.unitPrice = gross ? prices.discounted / factor : prices.discounted;
    prices.origin = KvRoundLongFrac(
        GetEgysegarOriginByKedv(refresh.invoiceRound, prices.discounted, discount),
        refresh.invoiceRound.Sensitivity);
    prices.feeShown = refresh.feeShown ? (gross ? fee * factor : fee) : feeShown;
    prices.shown = prices.discounted + prices.feeShown;
    return prices;
}

bool DraftLines::linePriceRefreshChanges(const DataSet &lines, const PriceRefresh &refresh)
{
    const auto number = [&lines](const QString &name) -> std::optional<double> {
        const Field &field = lines.fieldByName(name);
        if (field.isNull())
            return std::nullopt;
        return field.asFloat();
    };
    const std::optional<double> price = number(u"EGYSEGAR"_s);
    const std::optional<double> discounted = number(u"Egysegar_Kedv"_s);
    const std::optional<double> origin = number(u"Egysegar_Origin"_s);
    const std::optional<double> feeShown = number(u"EnvFeePrice_Brutto"_s);
    const std::optional<double> shown = number(u"Egysegar_Calc"_s);
    if (!price || !discounted || !origin || !shown || (refresh.feeShown && !feeShown))
        return true;
    const RefreshedPrices prices =
        refreshedPrices(refresh, *price, fieldFloat(lines, u"AFA"_s),
                        fieldFloat(lines, u"KEDVEZMENY"_s), fieldFloat(lines, u"ENVFEEPRICE"_s),
                        feeShown.value_or(0));
    // A price the rules would refuse (and tell the user of) is left to the refresh.
    const auto refusable = [](double value) { return value < 0 || value > MaxAmount; };
    if (refusable(prices.discounted) || refusable(prices.origin))
        return true;
    return prices.unitPrice != *price || prices.discounted != *discounted ||
           prices.origin != *origin || prices.shown != *shown ||
           (refresh.feeShown && prices.feeShown != *feeShown);
}

bool DraftLines::appendCopiedInvoiceLines(DataSet &source, int headId, const QStringList &skip,
                                          const QString &priceColumn,
                                          const LineProducts &products, bool feeRowsCopied,
                                          const PriceRefresh *refreshed)
{
    DataSet &lines = m_data.SzlakitT_TMP;
    DataSet &header = m_data.SzlakifT_TMP;
    TDataForm::MasterDataHeld *held = m_data.m_masterDataHeld;
    const DocumentPageState &pages = pageState();
    if (!held || !lines.isActive() || lines.state() != DataSetState::Browse ||
        m_data.InvoiceDiscountSemafor || m_data.SzamlaImportSemafor || pages.StornoSemafor() ||
        pages.SzamlaToSzamlaSemafor() || pages.QuotationToCertSemafor() ||
        pages.DeliveryToCertSemafor())
        return false;

    // The source's columns that the lines take, by copy order.
    std::vector<std::pair<int, const Field *>> taken;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &from = source.field(i);
        if (skip.contains(from.name().toUpper()))
            continue;
        const Field *to = lines.findField(from.name());
        if (!to || to->kind() == FieldKind::Calculated || to->kind() == FieldKind::Lookup)
            continue;
        taken.emplace_back(i, to);
    }
    const Field *sourceRowNumber = source.findField(u"ROWNR"_s);
    const bool rowNumbered = lines.findField(u"ROWNR"_s) != nullptr;
    const Field *sourcePrice = source.findField(priceColumn);

    // Worked out first, all of them, so that a line the program does not work out leaves
    // nothing drawn, noted or written.
    const qint64 nextId = held->nextId;
    const std::optional<TDataForm::MasterDataHeld::RowNumbers> rowNumbers = held->rowNumbers;
    std::vector<CopiedLine> copied;
    // A new line's defaults and what its rules make of them are the same for each line after
    // the first (the first is written with the rules held): worked out once, each later line
    // takes them with its own id and line number, drawn in the same order.
    std::optional<CopiedLine> defaults;
    try {
        bool first = true;
        for (source.first(); !source.eof(); source.next()) {
            if (defaults) {
                CopiedLine &line = copied.emplace_back(*defaults);
                line.set(u"ID"_s, m_data.GetNewID());
                line.set(u"ROWNR"_s, m_data.GetNewRowNr(ctInvoice, headId, true));
            } else {
                CopiedLine &line = copied.emplace_back(*this, lines);
                line.tag() = first ? 1 : 0;
                line.set(u"SZAMLAAZO"_s, headId);
                m_data.newLineValues(header, ctInvoice, TDataForm::DraftRow::Draft,
                                     [&line](const QString &name, const QVariant &value) {
                                         line.set(name, value);
                                     });
                if (!first)
                    defaults.emplace(line);
            }
            first = false;
            CopiedLine &line = copied.back();
            for (const auto &[from, to] : taken)
                line.set(*to, source.field(from).value());
            if (sourceRowNumber && rowNumbered && sourceRowNumber->asInteger() > 0)
                line.set(u"ROWNR"_s, sourceRowNumber->value());
            if (lines.findField(u"EGYSEGAR"_s))
                line.set(u"EGYSEGAR"_s, sourcePrice ? sourcePrice->asFloat() : 0.0);
            line.set(u"SZAMLAAZO"_s, headId);
            if (products) {
                if (const std::optional<LineProduct> product =
                        products(int(line.integer(u"CIKKAZO"_s)))) {
                    line.set(u"CIKKSZAM"_s, product->articleNr);
                    line.set(u"VONALKOD"_s, product->barcode);
                    if (lines.findField(u"UNITWEIGHT"_s))
                        line.set(u"UNITWEIGHT"_s, product->unitWeight);
                }
            }
            if (rowNumbered)
                held->noteRowNumber(headId, line.value(u"ROWNR"_s));
            if (feeRowsCopied && lines.findField(u"ENVFEEADDED"_s))
                line.set(u"ENVFEEADDED"_s, qint64(0));
            // With net entry the refresh's prices depend on none of what the steps after the
            // copy change but the rounding and the fee shown, which it compares; with the rules
            // quiet, as the refresh writes them, they change no other value of the line. A line
            // whose prices it would refuse keeps the copy's prices and is refreshed by it.
            if (refreshed && !m_data.fUnitPriceInBrutto) {
                const RefreshedPrices prices = refreshedPrices(
                    *refreshed, line.number(u"EGYSEGAR"_s), line.number(u"AFA"_s),
                    line.number(u"KEDVEZMENY"_s), line.number(u"ENVFEEPRICE"_s),
                    line.number(u"EnvFeePrice_Brutto"_s));
                if (prices.discounted >= 0 && prices.discounted <= MaxAmount &&
                    prices.origin >= 0 && prices.origin <= MaxAmount &&
                    prices.unitPrice == line.number(u"EGYSEGAR"_s)) {
                    line.assignQuietly(u"Egysegar_Kedv"_s, prices.discounted);
                    line.assignQuietly(u"Egysegar_Origin"_s, prices.origin);
                    if (refreshed->feeShown)
                        line.assignQuietly(u"EnvFeePrice_Brutto"_s, prices.feeShown);
                    line.assignQuietly(u"Egysegar_Calc"_s, prices.shown);
                }
            }
        }
    } catch (const CopiedLine::NotWorkedOut &) {
        held->nextId = nextId;
        held->rowNumbers = rowNumbers;
        return false;
    }
    m_data.KitoltSemafor = false;

    // Each line by the one statement of its columns: those the line was given, as a post of the
    // dataset would send them.
    const QStringList columns =
        sharedColumns(m_data.DataBase, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP"_s, {});
    const QSet<QString> stored(columns.cbegin(), columns.cend());
    std::vector<int> written;
    QString sql;
    std::vector<bool> writtenFor;
    for (const CopiedLine &line : copied) {
        if (line.assigned() != writtenFor) {
            writtenFor = line.assigned();
            written.clear();
            QStringList names;
            for (int i = 0; i < lines.fieldCount(); ++i) {
                const Field &field = lines.field(i);
                if (writtenFor[size_t(i)] && field.kind() == FieldKind::Data &&
                    stored.contains(field.name().toUpper())) {
                    written.push_back(i);
                    names.append(field.name().toUpper());
                }
            }
            sql = u"INSERT INTO SZLAKIT_TMP (%1) VALUES (%2)"_s.arg(
                names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s));
        }
        QVariantList params;
        params.reserve(qsizetype(written.size()));
        for (const int i : written)
            params.append(line.values()[size_t(i)]);
        m_data.DataBase.execute(sql, params);
        for (const int key : line.vatKeys())
            noteLastVatKey(key);
    }

    // The lines' dataset holds them as the appends would have left them, on the last one.
    lines.beginLoad();
    for (const CopiedLine &line : copied)
        lines.addWrittenRow(std::vector<QVariant>(line.values()));
    lines.endLoad();
    if (!copied.empty())
        lines.locate(u"ID"_s, copied.back().value(u"ID"_s));
    for (const CopiedLine &line : copied) {
        if (line.totalsWereChanged())
            pageState().OsszegSzamolas(pgInvoice, int(line.integer(u"ID"_s)));
    }
    return true;
}
