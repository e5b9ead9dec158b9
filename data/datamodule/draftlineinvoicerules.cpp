// The invoice draft lines' rules: the price fields of a line in step with each other, the
// discount, the VAT key and rate, the fee price and the completeness check before a post. The
// change rules are written once over a line: the line of the lines' dataset, or a line a copy
// works out in the program before it writes it with one prepared INSERT.

#include "draftlines.h"

#include "datasetrules.h"
#include "draftcopiedline.h"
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
#include <utility>

using namespace Qt::StringLiterals;
using draftline::formatText;
using draftline::LineCol;
using draftline::lineColumnName;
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
    return 1 + line.number(LineCol::VatRate) / 100;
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
    double number(LineCol column) const { return fieldFloat(m_line, lineColumnName(column)); }
    qint64 integer(LineCol column) const { return fieldInt64(m_line, lineColumnName(column)); }
    QString text(LineCol column) const { return fieldText(m_line, lineColumnName(column)); }
    void set(LineCol column, const QVariant &value)
    {
        m_line.fieldByName(lineColumnName(column)).setValue(value);
    }
    int &tag() { return m_line.Tag; }
    void editIfNeeded() { ::editIfNeeded(m_line); }
    // The value is cleared and the user told why.
    void refuse(LineCol column, const QString &textKey)
    {
        m_line.fieldByName(lineColumnName(column)).clear();
        m_rules.m_dialogs.Information(m_rules.text(textKey));
    }
    bool priceRefused(LineCol column)
    {
        return m_rules.priceRefused(m_line.fieldByName(lineColumnName(column)));
    }
    void totalsChanged()
    {
        m_rules.pageState().OsszegSzamolas(pgInvoice, int(integer(LineCol::Id)));
    }
    void vatKeyUsed(int key) { m_rules.noteLastVatKey(key); }
    void feeRowsTaxChanged()
    {
        m_rules.m_data.SynchroniseEnvFeeTaxForSzlakit(
            int(integer(LineCol::Id)), int(integer(LineCol::VatKey)), number(LineCol::VatRate));
    }
    // What the rules read beside the line.
    double sensitivity() const { return m_rules.baseRounding().Sensitivity; }
    int invoiceCast() const
    {
        return rowValue(m_rules.m_data.SzlakifT_TMP, u"INVOICECAST"_s).toInt();
    }

private:
    DraftLines &m_rules;
    DataSet &m_line;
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
    const double value = line.number(LineCol::Discount);
    const double whole = roundedHalfEven(value);
    if (whole > 100 || whole < 0) {
        line.refuse(LineCol::Discount, u"WrongNumberError"_s);
        return;
    }
    if (line.tag() != 0)
        return;
    line.set(LineCol::DiscountedPrice,
             discountedPrice(line.sensitivity(), value, line.number(LineCol::ListPrice)));
    // The shown price carries the fee in the entry mode: gross prices the gross fee.
    line.set(LineCol::ShownPrice, line.number(LineCol::DiscountedPrice) +
                                      (m_data.fUnitPriceInBrutto ? line.number(LineCol::GrossFee)
                                                                 : line.number(LineCol::Fee)));
    line.totalsChanged();
    const int productId = int(line.integer(LineCol::ProductId));
    if (value != 100 || productId <= 0)
        return;
    const TRoundDataStorage invoiceRound = roundDataFor(ctInvoice);
    double listPrice = line.number(LineCol::ListPrice);
    if (listPrice == 0)
        listPrice = webshopModule().GetProductListPriceByID(productId);
    listPrice = KvRoundLongFrac(listPrice, invoiceRound.Sensitivity);
    const NumberFormat format = programNumberFormat();
    const QString priceText = (rowValue(m_data.SzlakifT_TMP, u"LEFTSYMBOL"_s).toString() + u' ' +
                               KvFormatFloat(invoiceRound.UnitPriceData, listPrice, format) + u' ' +
                               rowValue(m_data.SzlakifT_TMP, u"RIGHTSYMBOL"_s).toString())
                                  .trimmed();
    const QString discountLine =
        formatText(text(u"InvoiceItemDiscountText"_s), {u"100%"_s, priceText});
    const QString note = line.text(LineCol::Note);
    if (!note.split(u"\r\n"_s).contains(discountLine))
        line.set(LineCol::Note, QString(discountLine + u"\r\n"_s + note));
}

template <class Line>
void DraftLines::originChanged(Line &line)
{
    if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
        return;
    const double origin = line.number(LineCol::ListPrice);
    if (line.priceRefused(LineCol::ListPrice))
        return;
    if (line.tag() != 0)
        return;
    LineTagScope quiet(line);
    line.set(LineCol::DiscountedPrice,
             discountedPrice(line.sensitivity(), line.number(LineCol::Discount), origin));
    line.set(LineCol::ShownPrice, line.number(LineCol::DiscountedPrice) +
                                      (m_data.fUnitPriceInBrutto ? line.number(LineCol::GrossFee)
                                                                 : line.number(LineCol::Fee)));
}

template <class Line>
void DraftLines::discountedPriceChanged(Line &line)
{
    const DocumentPageState &pages = pageState();
    if (pages.StornoSemafor() || pages.SzamlaToSzamlaSemafor() || pages.QuotationToCertSemafor() ||
        pages.DeliveryToCertSemafor())
        return;
    const double price = line.number(LineCol::DiscountedPrice);
    if (!line.priceRefused(LineCol::DiscountedPrice) && line.invoiceCast() == 1 &&
        line.tag() == 0) {
        const double origin = line.number(LineCol::ListPrice);
        if (price > origin) {
            line.refuse(LineCol::DiscountedPrice, u"WrongNumberError"_s);
        } else if (price != 0 && !m_data.InvoiceDiscountSemafor) {
            LineTagScope quiet(line);
            line.set(LineCol::Discount, discountFrom(line.sensitivity(), origin, price));
        }
    }
    const double kept = line.number(LineCol::DiscountedPrice);
    line.set(LineCol::UnitPrice, m_data.fUnitPriceInBrutto ? kept / vatFactor(line) : kept);
}

template <class Line>
void DraftLines::unitPriceChanged(Line &line)
{
    if (pageState().StornoSemafor() || line.tag() != 0)
        return;
    LineTagScope quiet(line);
    const double price = line.number(LineCol::UnitPrice);
    if (m_data.fUnitPriceInBrutto) {
        // The discounted gross price first, so that the shown price follows the new one.
        line.set(LineCol::DiscountedPrice, price * vatFactor(line));
        line.set(LineCol::ShownPrice,
                 line.number(LineCol::DiscountedPrice) + line.number(LineCol::GrossFee));
    } else {
        line.set(LineCol::DiscountedPrice, price);
        line.set(LineCol::ShownPrice,
                 line.number(LineCol::DiscountedPrice) + line.number(LineCol::Fee));
    }
}

template <class Line>
void DraftLines::feePriceChanged(Line &line)
{
    if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
        return;
    const double fee = line.number(LineCol::Fee);
    if (m_data.fUnitPriceInBrutto) {
        line.set(LineCol::GrossFee, fee * vatFactor(line));
        line.set(LineCol::ShownPrice,
                 line.number(LineCol::DiscountedPrice) + line.number(LineCol::GrossFee));
    } else {
        line.set(LineCol::ShownPrice, line.number(LineCol::DiscountedPrice) + fee);
        line.set(LineCol::GrossFee, fee);
    }
}

template <class Line>
void DraftLines::vatKeyChanged(Line &line)
{
    line.editIfNeeded();
    const int key = int(line.integer(LineCol::VatKey));
    line.set(LineCol::VatRate, m_data.GetAfaByAzo(key));
    if (line.tag() != 0)
        return;
    if (m_data.fUnitPriceInBrutto && key != ReverseChargeKey) {
        const double factor = vatFactor(line);
        const double grossFee = line.number(LineCol::GrossFee);
        line.set(LineCol::Fee, grossFee / factor);
        line.set(LineCol::UnitPrice, (line.number(LineCol::ShownPrice) - grossFee) / factor);
    }
    line.vatKeyUsed(key);
}

template <class Line>
void DraftLines::vatRateChanged(Line &line)
{
    if (int(line.integer(LineCol::FeeRows)) > 0)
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
        line.fieldByName(u"Egysegar_Kedv"_s).onChange = rule(&DraftLines::discountedPriceChanged);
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

bool DraftLines::appendCopiedInvoiceLines(DataSet &source, int headId, const QStringList &skip,
                                          const QString &priceColumn, const LineProducts &products,
                                          bool feeRowsCopied, const PriceRefresh *refreshed)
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

    // The lines' fields, their rules and what the rules read beside a line, found once.
    const CopiedLine::Columns columns(*this, lines);
    // The source's fields that the lines take, by copy order, each with its line field's index.
    std::vector<std::pair<const Field *, int>> taken;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &from = source.field(i);
        if (skip.contains(from.name(), Qt::CaseInsensitive))
            continue;
        const Field *to = lines.findField(from.name());
        if (!to || to->kind() == FieldKind::Calculated || to->kind() == FieldKind::Lookup)
            continue;
        taken.emplace_back(&from, to->index());
    }
    const Field *sourceRowNumber = source.findField(u"ROWNR"_s);
    const bool rowNumbered = columns.has(LineCol::RowNr);
    const Field *sourcePrice = source.findField(priceColumn);

    // Worked out first, all of them, so that a line the program does not work out leaves
    // nothing drawn, noted or written.
    const qint64 nextId = held->nextId;
    const std::optional<TDataForm::MasterDataHeld::RowNumbers> rowNumbers = held->rowNumbers;
    std::vector<CopiedLine> copied;
    copied.reserve(size_t(source.fetchedRecordCount()));
    // A new line's defaults and what its rules make of them are the same for each line after
    // the first (the first is written with the rules held): worked out once, each later line
    // takes them with its own id and line number, drawn in the same order.
    std::optional<CopiedLine> defaults;
    try {
        bool first = true;
        for (source.first(); !source.eof(); source.next()) {
            if (defaults) {
                CopiedLine &line = copied.emplace_back(*defaults);
                line.set(LineCol::Id, m_data.GetNewID());
                line.set(LineCol::RowNr, m_data.GetNewRowNr(ctInvoice, headId, true));
            } else {
                CopiedLine &line = copied.emplace_back(*this, columns);
                line.tag() = first ? 1 : 0;
                line.set(LineCol::HeadId, headId);
                m_data.newLineValues(
                    header, ctInvoice, TDataForm::DraftRow::Draft,
                    [&line](const QString &name, const QVariant &value) { line.set(name, value); });
                if (!first)
                    defaults.emplace(line);
            }
            first = false;
            CopiedLine &line = copied.back();
            for (const auto &[from, to] : taken)
                line.set(to, from->value());
            if (sourceRowNumber && rowNumbered && sourceRowNumber->asInteger() > 0)
                line.set(LineCol::RowNr, sourceRowNumber->value());
            if (columns.has(LineCol::UnitPrice))
                line.set(LineCol::UnitPrice, sourcePrice ? sourcePrice->asFloat() : 0.0);
            line.set(LineCol::HeadId, headId);
            if (products) {
                if (const std::optional<LineProduct> product =
                        products(int(line.integer(LineCol::ProductId)))) {
                    line.set(LineCol::ArticleNr, product->articleNr);
                    line.set(LineCol::Barcode, product->barcode);
                    if (columns.has(LineCol::UnitWeight))
                        line.set(LineCol::UnitWeight, product->unitWeight);
                }
            }
            if (rowNumbered)
                held->noteRowNumber(headId, line.value(LineCol::RowNr));
            if (feeRowsCopied && columns.has(LineCol::FeeRows))
                line.set(LineCol::FeeRows, qint64(0));
            // With net entry the refresh's prices depend on none of what the steps after the
            // copy change but the rounding and the fee shown, which it compares; with the rules
            // quiet, as the refresh writes them, they change no other value of the line. A line
            // whose prices it would refuse keeps the copy's prices and is refreshed by it.
            if (refreshed && !m_data.fUnitPriceInBrutto) {
                const RefreshedPrices prices =
                    refreshedPrices(*refreshed, line.number(LineCol::UnitPrice),
                                    line.number(LineCol::VatRate), line.number(LineCol::Discount),
                                    line.number(LineCol::Fee), line.number(LineCol::GrossFee));
                if (prices.discounted >= 0 && prices.discounted <= MaxAmount &&
                    prices.origin >= 0 && prices.origin <= MaxAmount &&
                    prices.unitPrice == line.number(LineCol::UnitPrice)) {
                    line.assignQuietly(LineCol::DiscountedPrice, prices.discounted);
                    line.assignQuietly(LineCol::ListPrice, prices.origin);
                    if (refreshed->feeShown)
                        line.assignQuietly(LineCol::GrossFee, prices.feeShown);
                    line.assignQuietly(LineCol::ShownPrice, prices.shown);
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
    const QStringList storedColumns =
        sharedColumns(m_data.DataBase, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP"_s, {});
    const QSet<QString> stored(storedColumns.cbegin(), storedColumns.cend());
    // The lines' fields a post could send, by index, each with its column, found once.
    std::vector<std::pair<int, QString>> storable;
    for (int i = 0; i < lines.fieldCount(); ++i) {
        const Field &field = lines.field(i);
        if (field.kind() != FieldKind::Data)
            continue;
        QString column = field.name().toUpper();
        if (stored.contains(column))
            storable.emplace_back(i, std::move(column));
    }
    std::vector<int> written;
    QString sql;
    CopiedLine::Assigned writtenFor;
    QVariantList params;
    for (CopiedLine &line : copied) {
        if (line.assigned() != writtenFor) {
            writtenFor = line.assigned();
            written.clear();
            QString names, marks;
            for (const auto &[i, column] : storable) {
                if (writtenFor[qsizetype(i)]) {
                    if (!written.empty()) {
                        names += u", "_s;
                        marks += u", "_s;
                    }
                    written.push_back(i);
                    names += column;
                    marks += u'?';
                }
            }
            sql = u"INSERT INTO SZLAKIT_TMP ("_s + names + u") VALUES ("_s + marks + u')';
            params = QVariantList(qsizetype(written.size()));
        }
        line.tradeValues(written, params);
        m_data.DataBase.execute(sql, params);
        line.tradeValues(written, params);
        for (const int key : line.vatKeys())
            noteLastVatKey(key);
    }

    // The lines' dataset holds them as the appends would have left them, on the last one; the
    // lines' values go over to it.
    std::vector<int> totalsChanged;
    for (const CopiedLine &line : copied) {
        if (line.totalsWereChanged())
            totalsChanged.push_back(int(line.integer(LineCol::Id)));
    }
    const QVariant lastId = copied.empty() ? QVariant() : copied.back().value(LineCol::Id);
    lines.beginLoad();
    for (CopiedLine &line : copied)
        lines.addWrittenRow(line.takeValues());
    lines.endLoad();
    if (!copied.empty())
        lines.locate(u"ID"_s, lastId);
    for (const int id : totalsChanged)
        pageState().OsszegSzamolas(pgInvoice, id);
    return true;
}
