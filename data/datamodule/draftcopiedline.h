#pragma once

// The columns of an invoice draft line the rules read and write, and a new line of the invoice
// draft a copy works out in the program before it writes it (draftlineinvoicerules.cpp).

#include "draftlines.h"
#include "draftlinesupport.h"
#include "fieldreaders.h"
#include "tdataform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"

#include <QString>
#include <QVarLengthArray>
#include <QVariant>

#include <array>
#include <concepts>
#include <utility>
#include <vector>

namespace draftline {

// The columns of an invoice draft line the rules and the copy read and write.
enum class LineCol : int {
    Id,
    HeadId,
    RowNr,
    ProductId,
    Quantity,
    UnitPrice,
    Discount,
    ListPrice,
    DiscountedPrice,
    ShownPrice,
    Fee,
    GrossFee,
    FeeRows,
    VatKey,
    VatRate,
    DepositId,
    Note,
    ArticleNr,
    Barcode,
    UnitWeight,
    Count
};

inline const QString &lineColumnName(LineCol column)
{
    static const std::array<QString, size_t(LineCol::Count)> names{
        QStringLiteral("ID"),
        QStringLiteral("SZAMLAAZO"),
        QStringLiteral("ROWNR"),
        QStringLiteral("CIKKAZO"),
        QStringLiteral("MENNYISEG"),
        QStringLiteral("EGYSEGAR"),
        QStringLiteral("KEDVEZMENY"),
        QStringLiteral("Egysegar_Origin"),
        QStringLiteral("Egysegar_Kedv"),
        QStringLiteral("Egysegar_Calc"),
        QStringLiteral("ENVFEEPRICE"),
        QStringLiteral("EnvFeePrice_Brutto"),
        QStringLiteral("ENVFEEADDED"),
        QStringLiteral("AFAAZO"),
        QStringLiteral("AFA"),
        QStringLiteral("DEPOSITID"),
        QStringLiteral("MEGJEGYZES"),
        QStringLiteral("CIKKSZAM"),
        QStringLiteral("VONALKOD"),
        QStringLiteral("UNITWEIGHT")};
    return names[size_t(column)];
}

} // namespace draftline

// A new line of the invoice draft worked out in the program: each value set is converted as the
// lines' dataset converts it and runs the rule the dataset's field would run. Whatever would ask
// the user something, read the stock or write other rows throws NotWorkedOut. The lines of one
// copy share their Columns: each field's slot, type and rule, found once per copy.
class DraftLines::CopiedLine
{
public:
    using LineCol = draftline::LineCol;
    struct NotWorkedOut
    {
    };
    // Given-field flags and VAT keys held inline: a copy of a line allocates its values only.
    using Assigned = QVarLengthArray<bool, 96>;
    using VatKeys = QVarLengthArray<int, 4>;

    enum class Rule : unsigned char {
        None,
        Refused,
        VatKey,
        VatRate,
        Discount,
        Origin,
        DiscountedPrice,
        UnitPrice,
        FeePrice,
        Quantity
    };
    struct Slot
    {
        FieldType type;
        int size;
        Rule rule;
        // The VAT key's check changes the key of a deposit's line only.
        bool depositChecked;
    };
    // What the lines of one copy share: the lines' fields, and what the rules read beside the
    // line, the same for every line of the copy.
    struct Columns
    {
        Columns(DraftLines &rules, const DataSet &lines)
            : lines(lines)
        {
            fields.reserve(size_t(lines.fieldCount()));
            for (int i = 0; i < lines.fieldCount(); ++i) {
                const Field &field = lines.field(i);
                Slot slot{field.type(), field.size(), Rule::None, false};
                const QString &name = field.name();
                const bool vatKey = name == QStringLiteral("AFAAZO");
                if (field.kind() == FieldKind::Calculated || field.kind() == FieldKind::Lookup ||
                    field.isReadOnly() || (field.onValidate && !vatKey))
                    slot.rule = Rule::Refused;
                else if (field.onChange)
                    slot.rule = ruleOf(name);
                slot.depositChecked = vatKey && bool(field.onValidate);
                fields.push_back(slot);
            }
            for (int c = 0; c < int(LineCol::Count); ++c) {
                const Field *field = lines.findField(draftline::lineColumnName(LineCol(c)));
                index[size_t(c)] = field ? field->index() : -1;
            }
            sensitivity = rules.baseRounding().Sensitivity;
            invoiceCast =
                rowValue(rules.m_data.SzlakifT_TMP, QStringLiteral("INVOICECAST")).toInt();
            quantityChecksStock = rules.invoiceQuantityChecksStock();
        }
        bool has(LineCol column) const { return index[size_t(column)] >= 0; }
        // The field's index; a missing field throws as the dataset's look-up does.
        int of(LineCol column) const
        {
            const int i = index[size_t(column)];
            return i >= 0 ? i : lines.fieldByName(draftline::lineColumnName(column)).index();
        }

        const DataSet &lines;
        std::vector<Slot> fields;
        std::array<int, size_t(LineCol::Count)> index{};
        double sensitivity = 0;
        int invoiceCast = 0;
        bool quantityChecksStock = false;

    private:
        static Rule ruleOf(const QString &name)
        {
            static const std::array<std::pair<QString, Rule>, 8> rules{
                std::pair{QStringLiteral("AFAAZO"), Rule::VatKey},
                std::pair{QStringLiteral("AFA"), Rule::VatRate},
                std::pair{QStringLiteral("KEDVEZMENY"), Rule::Discount},
                std::pair{QStringLiteral("Egysegar_Origin"), Rule::Origin},
                std::pair{QStringLiteral("Egysegar_Kedv"), Rule::DiscountedPrice},
                std::pair{QStringLiteral("EGYSEGAR"), Rule::UnitPrice},
                std::pair{QStringLiteral("ENVFEEPRICE"), Rule::FeePrice},
                std::pair{QStringLiteral("MENNYISEG"), Rule::Quantity}};
            for (const auto &[ruleName, rule] : rules) {
                if (name == ruleName)
                    return rule;
            }
            return Rule::Refused;
        }
    };

    CopiedLine(DraftLines &rules, const Columns &columns)
        : m_rules(rules)
        , m_columns(columns)
        , m_values(columns.fields.size())
        , m_assigned(qsizetype(columns.fields.size()), false)
    {}
    double number(LineCol column) const { return draftline::variantNumber(value(column)); }
    qint64 integer(LineCol column) const { return FieldValue::toInteger(value(column)); }
    QString text(LineCol column) const
    {
        const int i = m_columns.of(column);
        return FieldValue::plainText(m_values[size_t(i)], m_columns.fields[size_t(i)].type);
    }
    const QVariant &value(LineCol column) const { return m_values[size_t(m_columns.of(column))]; }
    void set(LineCol column, const QVariant &value) { set(m_columns.of(column), value); }
    void set(LineCol column, QVariant &&value) { set(m_columns.of(column), std::move(value)); }
    // A number the rules work out, without a QVariant made and dropped for each.
    template <class T>
    requires std::same_as<T, double>
    void set(LineCol column, T value)
    {
        const int i = m_columns.of(column);
        const Slot &slot = checked(i);
        assign(i, value);
        changed(slot);
    }
    // By name, for the new-line defaults.
    void set(const QString &name, const QVariant &value)
    {
        set(m_columns.lines.fieldByName(name).index(), value);
    }
    // A value as the dataset converts it, without the field's rule (a rule that would change
    // nothing else of the line).
    void assignQuietly(LineCol column, double value)
    {
        const int i = m_columns.of(column);
        assign(i, value);
    }
    void set(int i, const QVariant &value)
    {
        const Slot &slot = checked(i);
        assign(i, value);
        changed(slot);
    }
    // A value made for the line (a source's value read): kept without a copy.
    void set(int i, QVariant &&value)
    {
        const Slot &slot = checked(i);
        assign(i, std::move(value));
        changed(slot);
    }
    int &tag() { return m_tag; }
    void editIfNeeded() {}
    void refuse(LineCol, const QString &) { throw NotWorkedOut{}; }
    bool priceRefused(LineCol column)
    {
        const double price = number(column);
        if (price < 0 || price > draftline::MaxAmount)
            throw NotWorkedOut{};
        return false;
    }
    void totalsChanged() { m_totalsChanged = true; }
    void vatKeyUsed(int key) { m_vatKeys.push_back(key); }
    void feeRowsTaxChanged() { throw NotWorkedOut{}; }
    double sensitivity() const { return m_columns.sensitivity; }
    int invoiceCast() const { return m_columns.invoiceCast; }

    // The given fields' values swapped with params' in turn (a second call swaps them back).
    void tradeValues(const std::vector<int> &fields, QVariantList &params)
    {
        for (size_t k = 0; k < fields.size(); ++k)
            m_values[size_t(fields[k])].swap(params[qsizetype(k)]);
    }
    std::vector<QVariant> takeValues() { return std::exchange(m_values, {}); }
    const Assigned &assigned() const { return m_assigned; }
    const VatKeys &vatKeys() const { return m_vatKeys; }
    bool totalsWereChanged() const { return m_totalsChanged; }

private:
    // The field's slot, when the program works out a value set to it.
    const Slot &checked(int i) const
    {
        const Slot &slot = m_columns.fields[size_t(i)];
        if (slot.rule == Rule::Refused || (slot.depositChecked && integer(LineCol::DepositId) > 0))
            throw NotWorkedOut{};
        return slot;
    }
    // The rule the field's change runs.
    void changed(const Slot &slot)
    {
        switch (slot.rule) {
        case Rule::None:
        case Rule::Refused:
            return;
        case Rule::VatKey:
            m_rules.vatKeyChanged(*this);
            return;
        case Rule::VatRate:
            m_rules.vatRateChanged(*this);
            return;
        case Rule::Discount:
            m_rules.discountChanged(*this);
            return;
        case Rule::Origin:
            m_rules.originChanged(*this);
            return;
        case Rule::DiscountedPrice:
            m_rules.discountedPriceChanged(*this);
            return;
        case Rule::UnitPrice:
            m_rules.unitPriceChanged(*this);
            return;
        case Rule::FeePrice:
            m_rules.feePriceChanged(*this);
            return;
        case Rule::Quantity:
            quantityChanged();
            return;
        }
    }
    void assign(int i, double value)
    {
        const Slot &slot = m_columns.fields[size_t(i)];
        if (slot.type != FieldType::Float && slot.type != FieldType::Bcd) {
            assign(i, QVariant(value));
            return;
        }
        // A number field's double is kept as given: written over the double the slot holds.
        QVariant::Private &held = m_values[size_t(i)].data_ptr();
        if (!held.is_null && !held.is_shared && held.type() == QMetaType::fromType<double>())
            held.set(value);
        else
            m_values[size_t(i)] = QVariant(value);
        m_assigned[qsizetype(i)] = true;
    }
    void assign(int i, const QVariant &value) { store(i, value); }
    void assign(int i, QVariant &&value) { store(i, std::move(value)); }
    template <class Value>
    void store(int i, Value &&value)
    {
        const Slot &slot = m_columns.fields[size_t(i)];
        // A value the field holds as it is given stays as it is; anything else as the dataset
        // converts it.
        if (keptAsGiven(value, slot))
            m_values[size_t(i)] = std::forward<Value>(value);
        else
            m_values[size_t(i)] = FieldValue::convert(value, slot.type, slot.size);
        m_assigned[qsizetype(i)] = true;
    }
    // What FieldValue::convert would give back unchanged: a double for a number field, an int
    // or a 64-bit integer for an integer field of its width, a text (not null) that fits.
    static bool keptAsGiven(const QVariant &value, const Slot &slot)
    {
        const QMetaType type = value.metaType();
        switch (slot.type) {
        case FieldType::Float:
        case FieldType::Bcd:
            return type == QMetaType::fromType<double>();
        case FieldType::Integer:
        case FieldType::SmallInt:
            return type == QMetaType::fromType<int>();
        case FieldType::LargeInt:
            return type == QMetaType::fromType<qint64>();
        case FieldType::String:
        case FieldType::Memo:
            if (type != QMetaType::fromType<QString>())
                return false;
            {
                const QString &text = *static_cast<const QString *>(value.constData());
                return !text.isNull() &&
                       (slot.type == FieldType::Memo || slot.size <= 0 || text.size() <= slot.size);
            }
        default:
            return false;
        }
    }
    void quantityChanged()
    {
        const double quantity = number(LineCol::Quantity);
        if (quantity > draftline::MaxAmount || quantity < -draftline::MaxAmount ||
            m_columns.quantityChecksStock)
            throw NotWorkedOut{};
    }

    DraftLines &m_rules;
    const Columns &m_columns;
    std::vector<QVariant> m_values;
    Assigned m_assigned;
    int m_tag = 0;
    bool m_totalsChanged = false;
    VatKeys m_vatKeys;
};
