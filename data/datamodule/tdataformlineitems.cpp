// Line items and customer entry: the current product into a draft line, the current customer into
// a draft header, a typed name in their place, the rules that keep a line's prices, discount, VAT
// and values in step, the completeness check of a line and the zero-price and zero-quantity checks
// the pages run before closing.
//
// The price fields of a line form a chain: each change rule writes the others, and the line
// dataset's Tag (1 while a rule writes) and InvoiceDiscountSemafor stop it from running back.

#include "tdataform.h"
#include "datasetrules.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/shared/silentabort.h"

#include <QLoggingCategory>

#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLineItems, "ledgora.datamodule.lineitems", QtInfoMsg)

DocumentPageState::~DocumentPageState() = default;

namespace {

constexpr double MaxAmount = 9999999999.0;
constexpr int ReverseChargeKey = -100;
constexpr int NegativePriceProductType = 2;
constexpr int DRSProductSubType = 1;

// Tag 1 while a rule writes the other price fields of the line.
class TagScope
{
public:
    explicit TagScope(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.Tag = 1;
    }
    ~TagScope() { m_dataSet.Tag = 0; }
    TagScope(const TagScope &) = delete;
    TagScope &operator=(const TagScope &) = delete;

private:
    DataSet &m_dataSet;
};

class FlagScope
{
public:
    FlagScope(bool &flag, bool value)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = value;
    }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

bool editing(const DataSet &dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

void editIfNeeded(DataSet &dataSet)
{
    if (!editing(dataSet))
        dataSet.edit();
}

double num(const DataSet &dataSet, const QString &name)
{
    return dataSet.fieldByName(name).asFloat();
}

int integer(const DataSet &dataSet, const QString &name)
{
    return int(dataSet.fieldByName(name).asInteger());
}

// The value in the current row; null when the dataset is closed, empty or has no such field.
QVariant valueOf(const DataSet &dataSet, const QString &name)
{
    if (!dataSet.isActive() || dataSet.isEmpty())
        return {};
    const Field *field = dataSet.findField(name);
    return field ? field->value() : QVariant();
}

// The language text with each "%s" (or "%d") replaced by the next argument.
QString formatText(const QString &format, const QStringList &args)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() &&
            (format[i + 1] == u's' || format[i + 1] == u'd') && next < args.size()) {
            result += args[next++];
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}

// A discount rounded to a whole number, halves to the even neighbour.
double roundedHalfEven(double value)
{
    return std::nearbyint(value);
}

struct PageTexts
{
    QString tabSheet;
    QString itemCaption;
};

PageTexts pageTexts(TPageType page)
{
    switch (page) {
    case pgInvoice:
        return {u"MTsInvoice"_s, u"InvoiceItemCaption"_s};
    case pgAjanlat:
        return {u"MTsQuotation"_s, u"QuotationItemCaption"_s};
    case pgSzallitolevel:
        return {u"MTsDelivery"_s, u"DeliveryItemCaption"_s};
    case pgBejovoBizonylat:
        return {u"MTsIncomingCert"_s, QString()};
    default:
        return {};
    }
}

} // namespace

DocumentPageState &TDataForm::pageState() const
{
    static DocumentPageState idle;
    return m_pageState ? *m_pageState : idle;
}

NumberFormat TDataForm::programNumberFormat() const
{
    return m_neighbours ? m_neighbours->ProgramNumberFormat() : NumberFormat();
}

void TDataForm::setTypedNumber(Field &field, const QString &typed) const
{
    if (const std::optional<double> value = typedNumber(typed, programNumberFormat()))
        field.setAsFloat(*value);
}

void TDataForm::refuseIncompleteLine(const QString &captionKey)
{
    pageState().ShowBalloon(text(u"WarningCaption"_s) + u"!"_s,
                            text(u"MissingDataInformation"_s) + u" ("_s + text(captionKey) +
                                u")"_s,
                            itWarning);
    abortSilently();
}

bool TDataForm::priceRefused(Field &field)
{
    const double price = field.asFloat();
    const char *error = nullptr;
    if (price < 0 && GetProductTypeByID(integer(field.dataSet(), u"CIKKAZO"_s)) !=
                         NegativePriceProductType)
        error = "ValueNegativeError";
    else if (price > MaxAmount)
        error = "WrongNumberError";
    if (!error)
        return false;
    field.clear();
    m_dialogs.Information(text(QString::fromLatin1(error)));
    return true;
}

void TDataForm::confirmLineDelete()
{
    KitoltSemafor = false;
    if (m_dialogs.Confirmation(text(u"DeleteConfirm"_s), false) != crYes) {
        KitoltSemafor = true;
        abortSilently();
    }
}

TRoundDataStorage TDataForm::roundDataFor(TMainCertificateType CertificateType) const
{
    if (CertificateType == ctInvoice && m_neighbours)
        return m_neighbours->InvoiceRoundData();
    if (CertificateType == ctQuotation && m_neighbours)
        return m_neighbours->QuotationRoundData();
    return pageState().RoundData(CertificateType);
}

// Unit price arithmetic.

double TDataForm::GetEgysegarByKedv(const TRoundDataStorage &RoundData, double Valutaszorzo,
                                    double Kedvezmeny, double Egysegar)
{
    Q_UNUSED(RoundData)
    Q_UNUSED(Valutaszorzo)
    const double base = m_neighbours ? m_neighbours->BaseRoundData().Sensitivity : 0;
    const double price = Egysegar - Egysegar * Kedvezmeny / 100;
    return std::isfinite(price) ? KvRoundLongFrac(price, base) : 0;
}

double TDataForm::GetKedvByEgysegar(const TRoundDataStorage &RoundData, double Egysegar_Origin,
                                    double Egysegar)
{
    Q_UNUSED(RoundData)
    if (Egysegar_Origin == 0)
        return 0;
    const double base = m_neighbours ? m_neighbours->BaseRoundData().Sensitivity : 0;
    const double discount = std::fabs(100 - Egysegar * 100 / Egysegar_Origin);
    return std::isfinite(discount) ? KvRoundLongFrac(discount, base) : 0;
}

double TDataForm::GetEgysegarOriginByKedv(const TRoundDataStorage &RoundData, double Egysegar,
                                          double Kedvezmeny)
{
    Q_UNUSED(RoundData)
    if (Kedvezmeny == 100)
        return 0;
    const double base = m_neighbours ? m_neighbours->BaseRoundData().Sensitivity : 0;
    const double origin = Egysegar / (100 - Kedvezmeny) * 100;
    return std::isfinite(origin) ? KvRoundLongFrac(origin, base) : 0;
}

// The rules.

void TDataForm::attachLineItemRules()
{
    auto addField = [](DataSet &lines, const QString &name, FieldType type, FieldKind kind,
                       int size = 0) -> Field * {
        if (Field *field = lines.findField(name))
            return field;
        if (lines.isActive())
            return nullptr;
        return &lines.addField(name, type, size, kind);
    };
    for (const QString &name :
         {u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s, u"Egysegar_Calc"_s, u"EnvFeePrice_Brutto"_s})
        addField(SzlakitT_TMP, name, FieldType::Float, FieldKind::Internal);
    addField(SzlakitT_TMP, u"NettoErtek"_s, FieldType::Float, FieldKind::Calculated);
    addField(SzlakitT_TMP, u"Ertek"_s, FieldType::Float, FieldKind::Calculated);
    if (Field *vatName =
            addField(SzlakitT_TMP, u"AfaNev"_s, FieldType::String, FieldKind::Lookup, 32);
        vatName && vatName->kind() == FieldKind::Lookup && !SzlakitT_TMP.isActive())
        vatName->setLookup(&TaxT, u"ID"_s, u"NAME"_s, u"AFAAZO"_s);
    for (DataSet *lines : {&SzlevtT_TMP, &AjanltT_TMP}) {
        addField(*lines, u"Egysegar_Origin"_s, FieldType::Float, FieldKind::Internal);
        addField(*lines, u"Egysegar_Calc"_s, FieldType::Float, FieldKind::Internal);
        addField(*lines, u"Ertek"_s, FieldType::Float, FieldKind::Calculated);
    }

    invoiceLineRules(SzlakitT_TMP);
    otherLineRules(SzlevtT_TMP, pgSzallitolevel);
    otherLineRules(AjanltT_TMP, pgAjanlat);
}

void TDataForm::invoiceLineRules(DataSet &lines)
{
    auto info = [this](const QString &key) { m_dialogs.Information(text(key)); };
    auto gross = [this] { return fUnitPriceInBrutto; };
    auto vatFactor = [](const DataSet &line) { return 1 + num(line, u"AFA"_s) / 100; };

    lines.onCalcFields = [this](DataSet &line) {
        // The computation leaves the completeness flag as it found it.
        FlagScope quiet(KitoltSemafor, false);
        const double price = num(line, u"Egysegar_Calc"_s) * num(line, u"MENNYISEG"_s);
        const double factor = 1 + num(line, u"AFA"_s) / 100;
        if (fUnitPriceInBrutto) {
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
            vatName->setReadOnly(!line.isEmpty() && integer(line, u"DEPOSITID"_s) > 0);
        pageState().InvoiceLineScrolled();
    };
    lines.beforePost = [this](DataSet &line) {
        if (line.Tag != 0 || !KitoltSemafor || TetelKitoltve(line))
            return;
        if (line.state() == DataSetState::Insert) {
            line.cancel();
            abortSilently();
        }
        refuseIncompleteLine(u"InvoiceItemCaption"_s);
    };
    lines.beforeDelete = [this](DataSet &) { confirmLineDelete(); };
    lines.beforeCancel = [this](DataSet &) { KitoltSemafor = false; };

    auto setup = [=, this](DataSet &line) {
        const auto numberText = [this](Field &field, const QString &typed) {
            setTypedNumber(field, typed);
        };
        for (const QString &name :
             {u"MENNYISEG"_s, u"EGYSEGAR"_s, u"KEDVEZMENY"_s, u"ENVFEEPRICE"_s,
              u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s, u"Egysegar_Calc"_s})
            line.fieldByName(name).onSetText = numberText;

        line.fieldByName(u"MENNYISEG"_s).onChange = [this, info](Field &field) {
            const double quantity = field.asFloat();
            if (quantity > MaxAmount || quantity < -MaxAmount) {
                field.clear();
                info(u"WrongNumberError"_s);
                return;
            }
            const TConfig &config = currentConfig();
            if (fMinZeroStockCheckMode != 1 ||
                !(config.GetSzamla_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet()) ||
                SzamlaImportSemafor)
                return;
            DataSet &line = field.dataSet();
            const int state =
                pageState().GetNegativOrMinKeszlet(integer(line, u"CIKKAZO"_s), quantity);
            const QString name = line.fieldByName(u"CIKKNEV"_s).asString();
            if (state == 1)
                m_dialogs.Information(formatText(text(u"MinimumKeszletWarning"_s), {name}));
            else if (state == 2)
                m_dialogs.Information(formatText(text(u"NegativKeszletWarning"_s), {name}));
        };

        line.fieldByName(u"KEDVEZMENY"_s).onChange = [this, info, gross](Field &field) {
            if (InvoiceDiscountSemafor || SzamlaImportSemafor)
                return;
            FlagScope discount(InvoiceDiscountSemafor, true);
            if (pageState().StornoSemafor() || pageState().SzamlaToSzamlaSemafor())
                return;
            const double value = field.asFloat();
            const double whole = roundedHalfEven(value);
            if (whole > 100 || whole < 0) {
                field.clear();
                info(u"WrongNumberError"_s);
                return;
            }
            DataSet &line = field.dataSet();
            if (line.Tag != 0)
                return;
            const TRoundDataStorage base =
                m_neighbours ? m_neighbours->BaseRoundData() : TRoundDataStorage();
            line.fieldByName(u"Egysegar_Kedv"_s)
                .setAsFloat(GetEgysegarByKedv(base, 1, value, num(line, u"Egysegar_Origin"_s)));
            // The shown price carries the fee in the entry mode: gross prices the gross fee.
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(num(line, u"Egysegar_Kedv"_s) +
                            (gross() ? num(line, u"EnvFeePrice_Brutto"_s)
                                     : num(line, u"ENVFEEPRICE"_s)));
            pageState().OsszegSzamolas(pgInvoice, integer(line, u"ID"_s));
            if (value != 100 || integer(line, u"CIKKAZO"_s) <= 0)
                return;
            const TRoundDataStorage invoiceRound = roundDataFor(ctInvoice);
            double listPrice = num(line, u"Egysegar_Origin"_s);
            if (listPrice == 0)
                listPrice = webshopModule().GetProductListPriceByID(integer(line, u"CIKKAZO"_s));
            listPrice = KvRoundLongFrac(listPrice, invoiceRound.Sensitivity);
            const NumberFormat format = programNumberFormat();
            const QString priceText =
                (valueOf(SzlakifT_TMP, u"LEFTSYMBOL"_s).toString() + u' ' +
                 KvFormatFloat(invoiceRound.UnitPriceData, listPrice, format) + u' ' +
                 valueOf(SzlakifT_TMP, u"RIGHTSYMBOL"_s).toString())
                    .trimmed();
            const QString discountLine =
                formatText(text(u"InvoiceItemDiscountText"_s), {u"100%"_s, priceText});
            Field &note = line.fieldByName(u"MEGJEGYZES"_s);
            if (!note.asString().split(u"\r\n"_s).contains(discountLine))
                note.setAsString(discountLine + u"\r\n"_s + note.asString());
        };

        line.fieldByName(u"Egysegar_Origin"_s).onChange = [=, this](Field &field) {
            if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
                return;
            DataSet &line = field.dataSet();
            const double origin = field.asFloat();
            if (priceRefused(field))
                return;
            if (line.Tag != 0)
                return;
            TagScope quiet(line);
            const TRoundDataStorage base =
                m_neighbours ? m_neighbours->BaseRoundData() : TRoundDataStorage();
            line.fieldByName(u"Egysegar_Kedv"_s)
                .setAsFloat(GetEgysegarByKedv(base, 1, num(line, u"KEDVEZMENY"_s), origin));
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(
                    num(line, u"Egysegar_Kedv"_s) +
                    (gross() ? num(line, u"EnvFeePrice_Brutto"_s) : num(line, u"ENVFEEPRICE"_s)));
        };

        line.fieldByName(u"Egysegar_Kedv"_s).onChange = [=, this](Field &field) {
            const DocumentPageState &pages = pageState();
            if (pages.StornoSemafor() || pages.SzamlaToSzamlaSemafor() ||
                pages.QuotationToCertSemafor() || pages.DeliveryToCertSemafor())
                return;
            DataSet &line = field.dataSet();
            const double price = field.asFloat();
            if (!priceRefused(field) && valueOf(SzlakifT_TMP, u"INVOICECAST"_s).toInt() == 1 &&
                line.Tag == 0) {
                const double origin = num(line, u"Egysegar_Origin"_s);
                if (price > origin) {
                    field.clear();
                    info(u"WrongNumberError"_s);
                } else if (price != 0 && !InvoiceDiscountSemafor) {
                    TagScope quiet(line);
                    line.fieldByName(u"KEDVEZMENY"_s)
                        .setAsFloat(GetKedvByEgysegar(TRoundDataStorage(), origin, price));
                }
            }
            const double kept = field.asFloat();
            line.fieldByName(u"EGYSEGAR"_s).setAsFloat(gross() ? kept / vatFactor(line) : kept);
        };

        line.fieldByName(u"EGYSEGAR"_s).onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            if (pageState().StornoSemafor() || line.Tag != 0)
                return;
            TagScope quiet(line);
            if (gross()) {
                // The discounted gross price first, so that the shown price follows the new one.
                line.fieldByName(u"Egysegar_Kedv"_s).setAsFloat(field.asFloat() * vatFactor(line));
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(num(line, u"Egysegar_Kedv"_s) + num(line, u"EnvFeePrice_Brutto"_s));
            } else {
                line.fieldByName(u"Egysegar_Kedv"_s).setAsFloat(field.asFloat());
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(num(line, u"Egysegar_Kedv"_s) + num(line, u"ENVFEEPRICE"_s));
            }
        };

        line.fieldByName(u"ENVFEEPRICE"_s).onChange = [=, this](Field &field) {
            if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
                return;
            DataSet &line = field.dataSet();
            const double fee = field.asFloat();
            if (gross()) {
                line.fieldByName(u"EnvFeePrice_Brutto"_s).setAsFloat(fee * vatFactor(line));
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(num(line, u"Egysegar_Kedv"_s) + num(line, u"EnvFeePrice_Brutto"_s));
            } else {
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(num(line, u"Egysegar_Kedv"_s) + fee);
                line.fieldByName(u"EnvFeePrice_Brutto"_s).setAsFloat(fee);
            }
        };

        Field &vatKey = line.fieldByName(u"AFAAZO"_s);
        vatKey.onValidate = [this](Field &field, QVariant &value) {
            const int depositId = integer(field.dataSet(), u"DEPOSITID"_s);
            if (depositId <= 0)
                return;
            const int depositKey = GetDepositTaxId(depositId);
            if (value.toInt() != depositKey || !value.isValid())
                value = depositKey;
        };
        vatKey.onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            editIfNeeded(line);
            const int key = int(field.asInteger());
            line.fieldByName(u"AFA"_s).setAsFloat(GetAfaByAzo(key));
            if (line.Tag != 0)
                return;
            if (gross() && key != ReverseChargeKey) {
                const double factor = vatFactor(line);
                const double grossFee = num(line, u"EnvFeePrice_Brutto"_s);
                line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(grossFee / factor);
                line.fieldByName(u"EGYSEGAR"_s)
                    .setAsFloat((num(line, u"Egysegar_Calc"_s) - grossFee) / factor);
            }
            currentConfig().SetLastAfaID(key);
        };

        line.fieldByName(u"AFA"_s).onChange = [this](Field &field) {
            DataSet &line = field.dataSet();
            if (integer(line, u"ENVFEEADDED"_s) > 0)
                SynchroniseEnvFeeTaxForSzlakit(integer(line, u"ID"_s), integer(line, u"AFAAZO"_s),
                                               field.asFloat());
        };
    };
    m_lineItemLinks.push_back(std::make_unique<OnOpenLink>(lines, setup));
}

void TDataForm::otherLineRules(DataSet &lines, TPageType page)
{
    const bool delivery = page == pgSzallitolevel;
    const TMainCertificateType kind = delivery ? ctDelivery : ctQuotation;
    auto info = [this](const QString &key) { m_dialogs.Information(text(key)); };
    auto vatFactor = [](const DataSet &line) { return 1 + num(line, u"AFA"_s) / 100; };
    auto base = [this] {
        return m_neighbours ? m_neighbours->BaseRoundData() : TRoundDataStorage();
    };

    lines.onCalcFields = [this](DataSet &line) {
        const double value = num(line, u"Egysegar_Calc"_s) * num(line, u"MENNYISEG"_s);
        line.fieldByName(u"Ertek"_s)
            .setAsFloat(fUnitPriceInBrutto ? value : value * (1 + num(line, u"AFA"_s) / 100));
    };
    lines.beforePost = [this, page](DataSet &line) {
        if (!KitoltSemafor || TetelKitoltve(line))
            return;
        refuseIncompleteLine(pageTexts(page).itemCaption);
    };
    lines.beforeDelete = [this](DataSet &) { confirmLineDelete(); };
    lines.beforeCancel = [this](DataSet &) { KitoltSemafor = false; };

    auto setup = [=, this](DataSet &line) {
        const auto numberText = [this](Field &field, const QString &typed) {
            setTypedNumber(field, typed);
        };
        for (const QString &name : {u"MENNYISEG"_s, u"EGYSEGAR"_s, u"KEDVEZMENY"_s,
                                    u"Egysegar_Origin"_s, u"Egysegar_Calc"_s})
            line.fieldByName(name).onSetText = numberText;

        if (delivery) {
            line.fieldByName(u"MENNYISEG"_s).onChange = [this, info](Field &field) {
                const double quantity = field.asFloat();
                if (quantity > MaxAmount || quantity < -MaxAmount) {
                    field.clear();
                    info(u"WrongNumberError"_s);
                    return;
                }
                if (fMinZeroStockCheckMode != 1 || !currentConfig().GetSzlev_ModifyKeszlet())
                    return;
                DataSet &line = field.dataSet();
                const int state =
                    pageState().GetNegativOrMinKeszlet(integer(line, u"CIKKAZO"_s), quantity);
                const QString name = line.fieldByName(u"CIKKNEV"_s).asString();
                if (state == 1)
                    m_dialogs.Information(formatText(text(u"MinimumKeszletWarning"_s), {name}));
                else if (state == 2)
                    m_dialogs.Information(formatText(text(u"NegativKeszletWarning"_s), {name}));
            };
        }

        line.fieldByName(u"KEDVEZMENY"_s).onChange = [=, this](Field &field) {
            const DocumentPageState &pages = pageState();
            if (delivery && (pages.SzamlaToSzamlaSemafor() || pages.DeliveryToCertSemafor() ||
                             pages.QuotationToCertSemafor()))
                return;
            const double whole = roundedHalfEven(field.asFloat());
            if (whole > 100 || whole < 0) {
                field.clear();
                info(u"WrongNumberError"_s);
            }
            DataSet &line = field.dataSet();
            if (line.Tag != 0)
                return;
            const double discount = field.asFloat();
            if (discount >= 0)
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(
                        GetEgysegarByKedv(base(), 1, discount, num(line, u"Egysegar_Origin"_s)));
            pageState().OsszegSzamolas(page, integer(line, u"ID"_s));
        };

        line.fieldByName(u"Egysegar_Origin"_s).onChange = [=, this](Field &field) {
            if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
                return;
            DataSet &line = field.dataSet();
            const double origin = field.asFloat();
            if (priceRefused(field))
                return;
            if (line.Tag != 0 || !currentConfig().GetUseReduction() || origin == 0)
                return;
            TagScope quiet(line);
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(GetEgysegarByKedv(base(), 1, num(line, u"KEDVEZMENY"_s), origin));
        };

        line.fieldByName(u"Egysegar_Calc"_s).onChange = [=, this](Field &field) {
            const bool copying = delivery ? pageState().DeliveryToCertSemafor()
                                          : pageState().QuotationToCertSemafor();
            DataSet &line = field.dataSet();
            if (!copying) {
                const double price = field.asFloat();
                if (!priceRefused(field) && line.Tag == 0 && currentConfig().GetUseReduction()) {
                    const double origin = num(line, u"Egysegar_Origin"_s);
                    if (price > KvRoundLongFrac(origin, roundDataFor(kind).Sensitivity)) {
                        field.clear();
                        info(u"WrongNumberError"_s);
                    } else if (price != 0) {
                        TagScope quiet(line);
                        line.fieldByName(u"KEDVEZMENY"_s)
                            .setAsFloat(GetKedvByEgysegar(base(), origin, price));
                    }
                }
            }
            if (delivery || !copying) {
                const double price = field.asFloat();
                line.fieldByName(u"EGYSEGAR"_s)
                    .setAsFloat(fUnitPriceInBrutto ? price / vatFactor(line) : price);
            }
        };

        line.fieldByName(u"EGYSEGAR"_s).onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            if (line.Tag != 0)
                return;
            TagScope quiet(line);
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(fUnitPriceInBrutto ? field.asFloat() * vatFactor(line)
                                               : field.asFloat());
        };

        line.fieldByName(u"AFAAZO"_s).onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            editIfNeeded(line);
            const int key = int(field.asInteger());
            line.fieldByName(u"AFA"_s).setAsFloat(GetAfaByAzo(key));
            if (!fUnitPriceInBrutto)
                return;
            Field &net = line.fieldByName(u"EGYSEGAR"_s);
            if (key == ReverseChargeKey) {
                const double listPrice =
                    webshopModule().GetProductListPriceByID(integer(line, u"CIKKAZO"_s));
                net.setAsFloat(listPrice);
                if (listPrice <= 0)
                    net.setAsFloat(num(line, u"Egysegar_Calc"_s) / vatFactor(line));
            } else if (line.Tag == 0) {
                net.setAsFloat(num(line, u"Egysegar_Calc"_s) / vatFactor(line));
            }
        };
    };
    m_lineItemLinks.push_back(std::make_unique<OnOpenLink>(lines, setup));
}

// Products into lines.

QString TDataForm::FillMegjegyzes(DataSet &DestTable)
{
    const QString current = DestTable.fieldByName(u"MEGJEGYZES"_s).asString();
    const Field &note = webshopModule().ProductT().fieldByName(u"NOTE"_s);
    if (note.isNull() || note.asString().isEmpty())
        return current;
    return current.isEmpty() ? note.asString() : current + u", "_s + note.asString();
}

void TDataForm::lineProductName(DataSet &line, DataSet &product)
{
    Q_UNUSED(product)
    DataSet &names = webshopModule().ProductDescriptionT();
    if (!names.isActive())
        names.open();
    names.locate(u"LOCALE"_s, GetDefaultLanguageLocale());
    line.fieldByName(u"CIKKNEV"_s)
        .setValue(names.isEmpty() ? QVariant() : names.fieldByName(u"NAME"_s).value());
}

void TDataForm::multipleProductAlert(int productId, const QString &headTable, int exceptId,
                                     const QString &itemTable)
{
    if (!currentConfig().GetMultipleProductAlert() ||
        !CheckMultipleProduct(productId, headTable, exceptId, itemTable))
        return;
    pageState().ShowBalloon(text(u"WarningCaption"_s) + u"!"_s,
                            text(u"ProductMultipleAlertInformation"_s), itWarning);
}

void TDataForm::CikkBeir()
{
    if (!m_webshop)
        return;
    DataSet &product = m_webshop->ProductT();
    if (!product.isActive() || product.isEmpty())
        return;
    // A product deleted since the page listed it is not written into a line.
    const int productId = integer(product, u"ID"_s);
    if (!DataBase.scalar(u"SELECT ID FROM PRODUCT WHERE ID=?;"_s, {productId}).isValid()) {
        qCInfo(lcLineItems) << "Product" << productId << "no longer exists; line left as it was";
        return;
    }

    DataSet *line = nullptr;
    DataSet *header = nullptr;
    const TPageType page = pageState().ActualPage();
    switch (page) {
    case pgInvoice:
        line = &SzlakitT_TMP;
        header = &SzlakifT_TMP;
        break;
    case pgAjanlat:
        line = &AjanltT_TMP;
        header = &AjanlfT_TMP;
        break;
    case pgSzallitolevel:
        line = &SzlevtT_TMP;
        header = &SzlevfT_TMP;
        break;
    case pgBejovoBizonylat:
        if (!m_incomingCertDraft)
            return;
        line = &m_incomingCertDraft->incomingCertDraftLines();
        header = &m_incomingCertDraft->incomingCertDraftHeader();
        break;
    default:
        return;
    }
    // A line that was not being edited is left unchanged when writing fails on the way.
    const bool wasEditing = editing(*line);
    try {
        if (page == pgInvoice)
            cikkBeirInvoice(*line, *header, product);
        else if (page == pgBejovoBizonylat)
            cikkBeirIncoming(*line, *header, product);
        else
            cikkBeirOther(*line, *header, product, page);
    } catch (...) {
        if (!wasEditing && editing(*line))
            line->cancel();
        throw;
    }
}

namespace {

struct ListPrice
{
    double origin = 0;     // O
    double discounted = 0; // D
    double discount = 0;   // d
};

} // namespace

static ListPrice listPriceFor(WebshopDataModule &webshop, int productId, const DataSet &header)
{
    const double productDiscount = webshop.GetProductDiscount(productId, 0);
    const double customerDiscount =
        webshop.GetCustomerDiscount(int(header.fieldByName(u"VEVOAZO"_s).asInteger()));
    const double price = webshop.GetListpriceByCurrency(
        productId, int(header.fieldByName(u"VALUTAID"_s).asInteger()));
    ListPrice result;
    result.origin = price;
    result.discounted = price;
    if (productDiscount + customerDiscount != 0) {
        result.discount = customerDiscount > productDiscount ? customerDiscount : productDiscount;
        result.discounted = price - price * result.discount / 100;
    }
    return result;
}

void TDataForm::cikkBeirInvoice(DataSet &line, DataSet &header, DataSet &product)
{
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = integer(product, u"ID"_s);
    ListPrice price = listPriceFor(webshopModule(), productId, header);
    if (const QString title = pages.NewDocumentCurrencyTitle(pgInvoice); !title.isEmpty())
        CurrencyT.locate(u"TITLE"_s, title);

    const bool exportBox = pages.ExportTicked(pgInvoice);
    const bool reverseBox = pages.ReverseChargeTicked(pgInvoice);
    const bool reverseProduct = integer(product, u"CONVERSEVATPAY"_s) == 1;
    const double tax = num(product, u"TAX"_s);
    if (fUnitPriceInBrutto && !exportBox && (!reverseProduct || !reverseBox))
        price.origin *= 1 + tax / 100;

    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(0);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    line.fieldByName(u"CLASSNUMBERTYPE"_s)
        .setValue(product.fieldByName(u"CLASSNUMBERTYPE"_s).value());

    if (!exportBox && !(reverseBox && reverseProduct)) {
        line.fieldByName(u"AFA"_s).setAsFloat(tax);
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    } else if (reverseBox && reverseProduct) {
        line.fieldByName(u"AFA"_s).setAsFloat(ReverseChargeKey);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(ReverseChargeKey);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(pages.ExportVatKeyID());
    }

    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());
    line.fieldByName(u"MEID"_s).setValue(product.fieldByName(u"QUID"_s).value());
    line.fieldByName(u"UNITWEIGHT"_s).setValue(product.fieldByName(u"UNITWEIGHT"_s).value());
    line.fieldByName(u"MEDIATEDSERVICE"_s)
        .setValue(product.fieldByName(u"MEDIATEDSERVICE"_s).value());
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);

    const double sensitivity = roundDataFor(ctInvoice).Sensitivity;
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(KvRoundLongFrac(price.origin, sensitivity));
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(KvRoundLongFrac(price.discounted, sensitivity));

    if (config.GetCikkszam_To_Megj())
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (config.GetVonalkod_To_Megj())
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (config.GetCikkMegj_To_Megj())
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));

    const int lineId = integer(line, u"ID"_s);
    ClearTmpInvoiceEnvFeeData(lineId);
    line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(0);
    line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(0);
    if (pages.EnvFeeEnabled() && pages.EnvFeeTicked()) {
        if (editing(line)) {
            line.post();
            line.edit();
        }
        if (!SzlakitT_TMP_EnvFee.isActive())
            SzlakitT_TMP_EnvFee.open();
        ProductEnvFeeDataToInvoice(integer(header, u"VALUTAID"_s), num(header, u"HUFMULTIPLIER"_s));
        line.fieldByName(u"ENVFEEADDED"_s)
            .setAsInteger(DataBase
                              .scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE "
                                      "WHERE SZLAKITID=?;"_s,
                                      {lineId})
                              .toInt());
        line.fieldByName(u"ENVFEEPRICE"_s)
            .setAsFloat(config.GetEnvFeeFunction() == 1
                            ? GetEnvFeePriceFromItem(1, lineId, num(line, u"AFA"_s), true).SumNetto
                            : 0);
    }

    if (pages.DRSEnabled()) {
        // A line that took another product before is no deposit item unless this one is.
        line.fieldByName(u"DRSITEM"_s)
            .setAsInteger(integer(product, u"PRODUCTSUBTYPE"_s) == DRSProductSubType ? 1 : 0);
        line.fieldByName(u"DRSKIND"_s).setValue(product.fieldByName(u"DRSKIND"_s).value());
    }
}

void TDataForm::cikkBeirOther(DataSet &line, DataSet &header, DataSet &product, TPageType page)
{
    const bool delivery = page == pgSzallitolevel;
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = integer(product, u"ID"_s);
    ListPrice price = listPriceFor(webshopModule(), productId, header);
    if (const QString title = pages.NewDocumentCurrencyTitle(page); !title.isEmpty())
        CurrencyT.locate(u"TITLE"_s, title);

    const bool exportBox = pages.ExportTicked(page);
    const bool reverseBox = pages.ReverseChargeTicked(page);
    const double tax = num(product, u"TAX"_s);
    if (fUnitPriceInBrutto && (delivery || (!exportBox && !reverseBox)))
        price.origin *= 1 + tax / 100;

    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    if (!delivery && (exportBox || reverseBox)) {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(0);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(tax);
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    }
    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());

    const bool reduction = config.GetUseReduction();
    const double discounted = KvRoundLongFrac(
        price.discounted, roundDataFor(delivery ? ctDelivery : ctQuotation).Sensitivity);
    if (delivery) {
        line.fieldByName(u"UNITWEIGHT"_s).setValue(product.fieldByName(u"UNITWEIGHT"_s).value());
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
        line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
    } else {
        line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(price.discount);
        if (reduction)
            line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(price.origin);
    }
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(discounted);

    const bool articleNr =
        delivery ? config.GetCikkszam_To_Delivery() : config.GetCikkszam_To_Quotation();
    const bool barcode =
        delivery ? config.GetVonalkod_To_Delivery() : config.GetVonalkod_To_Quotation();
    const bool note =
        delivery ? config.GetCikkMegj_To_Delivery() : config.GetCikkMegj_To_Quotation();
    if (articleNr)
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (barcode)
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (note)
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));

    if (delivery)
        multipleProductAlert(productId, u"SZLEVF_TMP"_s, integer(line, u"ID"_s), u"SZLEVT_TMP"_s);
    else
        multipleProductAlert(productId, u"AJANLF_TMP"_s, integer(line, u"ID"_s), u"AJANLT_TMP"_s);
}

void TDataForm::cikkBeirIncoming(DataSet &line, DataSet &header, DataSet &product)
{
    DocumentPageState &pages = pageState();
    TConfig &config = currentConfig();
    const int productId = integer(product, u"ID"_s);
    if (const QString title = pages.NewDocumentCurrencyTitle(pgBejovoBizonylat); !title.isEmpty())
        CurrencyT.locate(u"TITLE"_s, title);
    double price =
        config.GetBebizAr()
            ? webshopModule().GetLastInitPriceByCurrency(productId, integer(header, u"VALUTAID"_s))
            : 0;
    editIfNeeded(line);
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(productId);
    line.fieldByName(u"SZJ"_s).setValue(product.fieldByName(u"SZJ"_s).value());
    lineProductName(line, product);
    line.fieldByName(u"GYARTSZAM"_s).setValue(product.fieldByName(u"PRODUCTIONNR"_s).value());
    if (pages.ExportTicked(pgBejovoBizonylat)) {
        line.fieldByName(u"AFA"_s).setAsFloat(0);
        line.fieldByName(u"AFAAZO"_s).setAsInteger(0);
    } else {
        line.fieldByName(u"AFA"_s).setAsFloat(num(product, u"TAX"_s));
        line.fieldByName(u"AFAAZO"_s).setValue(product.fieldByName(u"TAXID"_s).value());
    }
    line.fieldByName(u"ME"_s).setValue(product.fieldByName(u"QU"_s).value());
    if (config.GetCikkszam_To_IncomingCert())
        line.fieldByName(u"CIKKSZAM"_s).setValue(product.fieldByName(u"ARTICLENR"_s).value());
    if (config.GetVonalkod_To_IncomingCert())
        line.fieldByName(u"VONALKOD"_s).setValue(product.fieldByName(u"BARCODE"_s).value());
    if (config.GetCikkMegj_To_IncomingCert())
        line.fieldByName(u"MEGJEGYZES"_s).setAsString(FillMegjegyzes(line));
    price = KvRoundLongFrac(price, roundDataFor(ctIncomingCert).Sensitivity);
    try {
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(price);
    } catch (const std::exception &e) {
        qCInfo(lcLineItems) << "Purchase price not taken:" << e.what();
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(0);
    }
    multipleProductAlert(productId, u"BEBIZF_TMP"_s, 0, u"BEBIZT_TMP"_s);
}

void TDataForm::KapcsoltCikkBeir()
{
    if (!m_webshop)
        return;
    DataSet &products = m_webshop->ProductT();
    if (!products.isActive() || products.isEmpty())
        return;
    const int linked = integer(products, u"LINKEDPRODUCTID"_s);
    if (linked <= 0 || !products.locate(u"ID"_s, linked))
        return;
    DataSet *lines = nullptr;
    switch (pageState().ActualPage()) {
    case pgInvoice:
        lines = &SzlakitT_TMP;
        break;
    case pgAjanlat:
        lines = &AjanltT_TMP;
        break;
    case pgSzallitolevel:
        lines = &SzlevtT_TMP;
        break;
    case pgBejovoBizonylat:
        lines = m_incomingCertDraft ? &m_incomingCertDraft->incomingCertDraftLines() : nullptr;
        break;
    default:
        break;
    }
    if (!lines)
        return;
    lines->append();
    CikkBeir();
}

void TDataForm::CikkTorol(int CertID, const QString &CikkNev)
{
    DataSet *line = nullptr;
    switch (CertID) {
    case 1:
        line = &SzlakitT_TMP;
        break;
    case 5:
        line = &Elo_SzlakitT_TMP;
        break;
    case 2:
        line = &AjanltT_TMP;
        break;
    case 3:
        line = &SzlevtT_TMP;
        break;
    case 4:
        line = m_incomingCertDraft ? &m_incomingCertDraft->incomingCertDraftLines() : nullptr;
        break;
    default:
        break;
    }
    if (!line)
        return;
    try {
        editIfNeeded(*line);
        line->fieldByName(u"CIKKNEV"_s).setAsString(CikkNev);
        line->fieldByName(u"CIKKAZO"_s).clear();
        line->fieldByName(u"EGYSEGAR"_s).setAsFloat(0);
        if (CertID != 4)
            setIfPresent(*line, u"Egysegar_Origin"_s, 0.0);
    } catch (const std::exception &e) {
        qCInfo(lcLineItems) << "Typed product name not taken:" << e.what();
    }
}

// Customers into headers.

void TDataForm::VevoBeir(DataSet &DestTable)
{
    if (!m_webshop)
        return;
    DataSet &customer = m_webshop->CustomerT();
    if (!customer.isActive() || customer.isEmpty())
        return;
    const TPageType page = pageState().ActualPage();
    if (page != pgInvoice && page != pgAjanlat && page != pgSzallitolevel &&
        page != pgBejovoBizonylat)
        return;
    const int customerId = integer(customer, u"ID"_s);
    // A customer deleted since the page listed it is not written into a header.
    if (!DataBase.scalar(u"SELECT ID FROM CUSTOMER WHERE ID=?;"_s, {customerId}).isValid()) {
        qCInfo(lcLineItems) << "Customer" << customerId << "no longer exists; header left";
        return;
    }

    auto value = [&customer](const QString &name) { return customer.fieldByName(name).value(); };
    auto textOf = [&customer](const QString &name) {
        return customer.fieldByName(name).asString();
    };
    auto set = [&DestTable](const QString &name, const QVariant &v) {
        DestTable.fieldByName(name).setValue(v);
    };
    auto city = [&] { return neighbours().ConcateCity(textOf(u"CITY"_s), textOf(u"DISTRICT"_s)); };
    auto street = [&] {
        return neighbours().ConcateAddress(
            textOf(u"ADDRESS"_s), textOf(u"ADDRESSTYPE"_s), textOf(u"HOUSENR"_s),
            textOf(u"LOTNUMBER"_s), QString(), textOf(u"BUILDING"_s), textOf(u"STAIRWAYNR"_s),
            textOf(u"FLOOR"_s), textOf(u"DOORNR"_s),
            currentConfig().GetHUNAddressAddition() && integer(customer, u"ISFOREIGNADDR"_s) != 1);
    };
    const bool wasEditing = editing(DestTable);
    DocumentPageState &pages = pageState();
    DocumentPageState::CustomerChoice choice;
    choice.CustomerID = customerId;
    choice.TaxPayerType = customer.fieldByName(u"TAXPAYERTYPE"_s).isNull()
                              ? -1
                              : integer(customer, u"TAXPAYERTYPE"_s);
    choice.Reliability = integer(customer, u"RELIABILITY"_s);
    choice.PaymentID = integer(customer, u"PAYMENTID"_s);
    choice.PaymentDeadline = integer(customer, u"PAYMENTDEADLINE"_s);
    try {
        editIfNeeded(DestTable);
        if (page == pgBejovoBizonylat) {
            set(u"VEVOAZO"_s, customerId);
            set(u"SZALLITOORSZAG"_s, value(u"COUNTRY"_s));
            set(u"SZALLITONEV"_s, value(u"NAME"_s));
            set(u"SZALLITOIRSZ"_s, value(u"ZIP"_s));
            set(u"SZALLITOVAROS"_s, city());
            set(u"SZALLITOCIM"_s, street());
            set(u"SZALLITOBANKELOTAG"_s, value(u"ACCOUNTPREFIX"_s));
            set(u"SZALLITOBANK"_s, value(u"ACCOUNTNR"_s));
            set(u"SZALLITOADOSZAM"_s, value(u"TAXNR"_s));
        } else {
            set(u"VEVOAZO"_s, customerId);
            set(u"VEVONEV"_s, value(u"NAME"_s));
            set(u"VEVOORSZAG"_s, value(u"COUNTRY"_s));
            set(u"VEVOIRSZ"_s, value(u"ZIP"_s));
            if (page == pgInvoice) {
                set(u"VEVOVAROS"_s, value(u"CITY"_s));
                set(u"VEVOCIM"_s, value(u"ADDRESS"_s));
                setIfPresent(DestTable, u"ISFOREIGNADDR"_s, value(u"ISFOREIGNADDR"_s));
                setIfPresent(DestTable, u"CUSTOMER_ADDRESSTYPE"_s, value(u"ADDRESSTYPE"_s));
                for (const QString &part :
                     {u"HOUSENR"_s, u"LOTNUMBER"_s, u"DISTRICT"_s, u"BUILDING"_s, u"STAIRWAYNR"_s,
                      u"FLOOR"_s, u"DOORNR"_s, u"COUNTRYCODE"_s}) {
                    if (!customer.fieldByName(part).isNull())
                        setIfPresent(DestTable, u"CUSTOMER_"_s + part, value(part));
                }
            } else {
                set(u"VEVOVAROS"_s, city());
                set(u"VEVOCIM"_s, street());
            }
            set(u"VEVOBANKELOTAG"_s, value(u"ACCOUNTPREFIX"_s));
            set(u"VEVOBANK"_s, value(u"ACCOUNTNR"_s));
            set(u"VEVOADOSZAM"_s, value(u"TAXNR"_s));
            set(u"VEVOKOZADOSZAM"_s, value(u"EUTAXNR"_s));
            if (page != pgSzallitolevel) {
                setIfPresent(DestTable, u"TAXGROUPIDNR"_s, value(u"TAXGROUPIDNR"_s));
                setIfPresent(DestTable, u"CUSTOMER_THIRDSTATETAXID"_s, value(u"THIRDSTATETAXID"_s));
                setIfPresent(DestTable, u"EXPORTTOTHIRDSTATE"_s,
                             integer(customer, u"EUCOMMUNITYMEMBER"_s) != 0 ? 0 : 1);
            }
            if (page == pgInvoice) {
                setIfPresent(DestTable, u"CONVERSEVATPAY"_s, value(u"CONVERSEVATPAY"_s));
                if (pages.EnvFeeEnabled())
                    setIfPresent(DestTable, u"ENVFEE_ENABLED"_s, value(u"ENVFEE_ENABLED"_s));
            }
            setIfPresent(DestTable, u"KEDVEZMENY"_s, value(u"DISCOUNT"_s));
            setIfPresent(DestTable, u"PARTNERTEL"_s, value(u"PHONE"_s));
            if (page == pgInvoice && currentConfig().GetVevoMegj_To_Megj() &&
                !customer.fieldByName(u"COMMENT"_s).isNull())
                pages.AddInvoiceNoteLine(textOf(u"COMMENT"_s));
        }
        if (editing(DestTable)) {
            DestTable.post();
            DestTable.applyUpdates();
        }
    } catch (...) {
        // Nothing half-written stays behind in a header that was not being edited.
        if (!wasEditing && editing(DestTable))
            DestTable.cancel();
        throw;
    }
    pages.CustomerChosen(page, &DestTable == &Elo_SzlakifT_TMP ? 1 : 0, choice);
}

void TDataForm::VevoTorol(int CertID, const QString &VevoNev)
{
    DataSet *header = nullptr;
    switch (CertID) {
    case 1:
        header = &SzlakifT_TMP;
        break;
    case 5:
        header = &Elo_SzlakifT_TMP;
        break;
    case 2:
        header = &AjanlfT_TMP;
        break;
    case 3:
        header = &SzlevfT_TMP;
        break;
    case 4:
        header = m_incomingCertDraft ? &m_incomingCertDraft->incomingCertDraftHeader() : nullptr;
        break;
    default:
        break;
    }
    if (!header)
        return;
    QStringList cleared;
    if (CertID == 1 || CertID == 5)
        cleared = {u"VEVOAZO"_s,
                   u"ISFOREIGNADDR"_s,
                   u"VEVOORSZAG"_s,
                   u"VEVOIRSZ"_s,
                   u"VEVOVAROS"_s,
                   u"VEVOCIM"_s,
                   u"CUSTOMER_ADDRESSTYPE"_s,
                   u"CUSTOMER_HOUSENR"_s,
                   u"CUSTOMER_LOTNUMBER"_s,
                   u"CUSTOMER_DISTRICT"_s,
                   u"CUSTOMER_BUILDING"_s,
                   u"CUSTOMER_STAIRWAYNR"_s,
                   u"CUSTOMER_FLOOR"_s,
                   u"CUSTOMER_DOORNR"_s,
                   u"VEVOBANKELOTAG"_s,
                   u"VEVOBANK"_s,
                   u"VEVOADOSZAM"_s};
    else if (CertID == 4)
        cleared = {u"VEVOAZO"_s,        u"SZALLITOIRSZ"_s,       u"SZALLITOVAROS"_s,
                   u"SZALLITOCIM"_s,    u"SZALLITOBANKELOTAG"_s, u"SZALLITOBANK"_s,
                   u"SZALLITOADOSZAM"_s};
    else
        cleared = {u"VEVOAZO"_s,        u"VEVOIRSZ"_s, u"VEVOVAROS"_s,  u"VEVOCIM"_s,
                   u"VEVOBANKELOTAG"_s, u"VEVOBANK"_s, u"VEVOADOSZAM"_s};

    editIfNeeded(*header);
    header->fieldByName(CertID == 4 ? u"SZALLITONEV"_s : u"VEVONEV"_s).setAsString(VevoNev);
    for (const QString &name : cleared)
        header->fieldByName(name).clear();
    if (CertID == 1 || CertID == 5) {
        pageState().InvoiceCustomerCleared(CertID == 5 ? 1 : 0);
        return;
    }
    header->post();
}

// Checks.

bool TDataForm::TetelKitoltve(DataSet &Table)
{
    const TPageType page = pageState().ActualPage();
    if (page != pgInvoice && page != pgAjanlat && page != pgSzallitolevel &&
        page != pgBejovoBizonylat)
        return true;
    QStringList required{u"CikkNev"_s, u"ME"_s, u"Mennyiseg"_s};
    if (page != pgSzallitolevel || currentConfig().GetSzallito_BruttoAr() == 1)
        required << u"Afa"_s << u"EgysegAr"_s;
    for (const QString &name : required) {
        const Field *field = Table.findField(name);
        if (field && !field->isNull() && !field->asString().isEmpty())
            continue;
        m_shell.tabSheetHandler(true, pageTexts(page).tabSheet, true);
        const bool depositGrid =
            page == pgInvoice && (!SzlakifT_TMP.isActive() || Elo_SzlakifT_TMP.isActive());
        pageState().SelectLineGridColumn(page, depositGrid, name);
        return false;
    }
    return true;
}

bool TDataForm::listZeroLines(const QString &TableName, int CertificateID, const QString &column,
                              const QString &textKey)
{
    // Only the lines of the draft being closed: other drafts in the table (other users', or this
    // user's other documents) are no concern of this one.
    Cursor row =
        DataBase.openCursor(u"SELECT CIKKNEV FROM %1 WHERE (SZAMLAAZO=?) AND (%2 = 0);"_s.arg(
                                SqlLiteral::identifier(TableName), column),
                            {CertificateID});
    QStringList names;
    while (row.next())
        names.append(row.toString(0));
    if (names.isEmpty())
        return false;
    m_dialogs.ListInformation(text(textKey), names, litWarning, false);
    return true;
}

bool TDataForm::CheckProductPriceIsZero(const QString &TableName, int CertificateID)
{
    return listZeroLines(TableName, CertificateID, u"EGYSEGAR"_s, u"PriceIsNullInformation"_s);
}

bool TDataForm::CheckProductQuantityIsZero(const QString &TableName, int CertificateID)
{
    return listZeroLines(TableName, CertificateID, u"MENNYISEG"_s,
                         u"ZeroQuantityCheckOnCertificateWarning"_s);
}

void TDataForm::ClearNoteAndDiscount(TMainCertificateType CertificateType, int CertificateID)
{
    QString table;
    if (CertificateType == ctDelivery)
        table = u"SZLEVT"_s;
    else if (CertificateType == ctQuotation)
        table = u"AJANLT"_s;
    else
        return;
    ExecuteSQL(u"UPDATE %1 SET KEDVEZMENY=0, MEGJEGYZES='' WHERE SZAMLAAZO=%2;"_s.arg(
                   table, SqlLiteral::integer(CertificateID)),
               false);
}

void TDataForm::RefreshProductDataInTable(DataSet &DestTable, bool NeedCikkszam, bool NeedVonalkod)
{
    Q_UNUSED(NeedCikkszam)
    Q_UNUSED(NeedVonalkod)
    if (!DestTable.isActive())
        return;
    DataSet &products = webshopModule().ProductT();
    ProgressScope progress(m_dialogs, DestTable.recordCount(), text(u"RefreshDataCaption"_s));
    DestTable.Tag = 1;
    try {
        for (DestTable.first(); !DestTable.eof(); DestTable.next()) {
            const int productId = integer(DestTable, u"CIKKAZO"_s);
            if (productId > 0) {
                DestTable.edit();
                if (products.locate(u"ID"_s, productId))
                    CikkBeir();
                DestTable.post();
            }
            m_dialogs.StepItProgress();
        }
    } catch (...) {
        DestTable.Tag = 0;
        throw;
    }
    DestTable.Tag = 0;
}
