// The rules of the draft lines: the price fields of a line in step with each other, the discount,
// the VAT key and rate, the fee price and the completeness check before a post.

#include "draftlines.h"

#include "datasetrules.h"
#include "draftlinesupport.h"
#include "fieldreaders.h"
#include "tdataform.h"

#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <memory>

using namespace Qt::StringLiterals;
using draftline::formatText;
using draftline::MaxAmount;
using draftline::pageTexts;
using draftline::ReverseChargeKey;
using draftline::roundedHalfEven;
using draftline::TagScope;

// Hooks the draft line datasets to rules that keep a line's price fields, discount and VAT
// consistent while the user types. Missing fields are added first, then each dataset gets its
// handlers, set on its fields through an open link. One edit runs along a chain: list price,
// discount, discounted price and net unit price each rewrite the next, and the dataset's Tag, set
// by TagScope, ends the loop. The page state's semaphores switch rules off while documents are
// copied. Last comes the hold that gathers the last used VAT key during a copy, where only the
// outermost hold writes it.
void DraftLines::attach()
{
    auto addField = [](DataSet &lines, const QString &name, FieldType type, FieldKind kind,
                       int size = 0) -> Field * {
        if (Field *field = lines.findField(name))
            return field;
        // An open dataset takes no new field here, so the result can be null and callers must test
        // it before use.
        if (lines.isActive())
            return nullptr;
        return &lines.addField(name, type, size, kind);
    };
    for (const QString &name :
         {u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s, u"Egysegar_Calc"_s, u"EnvFeePrice_Brutto"_s})
        addField(m_data.SzlakitT_TMP, name, FieldType::Float, FieldKind::Internal);
    addField(m_data.SzlakitT_TMP, u"NettoErtek"_s, FieldType::Float, FieldKind::Calculated);
    addField(m_data.SzlakitT_TMP, u"Ertek"_s, FieldType::Float, FieldKind::Calculated);
    // The kind is tested as well, because a field of this name that already existed may not be a
    // lookup field.
    if (Field *vatName =
            addField(m_data.SzlakitT_TMP, u"AfaNev"_s, FieldType::String, FieldKind::Lookup, 32);
        vatName && vatName->kind() == FieldKind::Lookup && !m_data.SzlakitT_TMP.isActive())
        vatName->setLookup(&m_data.TaxT, u"ID"_s, u"NAME"_s, u"AFAAZO"_s);
    for (DataSet *lines : {&m_data.SzlevtT_TMP, &m_data.AjanltT_TMP}) {
        addField(*lines, u"Egysegar_Origin"_s, FieldType::Float, FieldKind::Internal);
        addField(*lines, u"Egysegar_Calc"_s, FieldType::Float, FieldKind::Internal);
        addField(*lines, u"Ertek"_s, FieldType::Float, FieldKind::Calculated);
        // The VAT key's name, which the line grid shows and its VAT picker starts from.
        if (Field *vatName = addField(*lines, u"AfaNev"_s, FieldType::String, FieldKind::Lookup, 32);
            vatName && vatName->kind() == FieldKind::Lookup && !lines->isActive())
            vatName->setLookup(&m_data.TaxT, u"ID"_s, u"NAME"_s, u"AFAAZO"_s);
    }

    // The rules find fields such as Egysegar_Calc by name, so the fields above have to be added
    // before this point.
    invoiceLineRules(m_data.SzlakitT_TMP);
    otherLineRules(m_data.SzlevtT_TMP, pgSzallitolevel);
    otherLineRules(m_data.AjanltT_TMP, pgAjanlat);
}

void DraftLines::otherLineRules(DataSet &lines, TPageType page)
{
    const bool delivery = page == pgSzallitolevel;
    const TMainCertificateType kind = delivery ? ctDelivery : ctQuotation;
    auto info = [this](const QString &key) { m_dialogs.Information(text(key)); };
    auto vatFactor = [](const DataSet &line) { return 1 + fieldFloat(line, u"AFA"_s) / 100; };
    auto base = [this] { return baseRounding(); };

    // The line value comes out gross in both entry modes: a net price of 100, quantity 3 and VAT
    // 27 give 300 * 1.27 = 381, while a gross price is only multiplied by the quantity.
    lines.onCalcFields = [this](DataSet &line) {
        const double value =
            fieldFloat(line, u"Egysegar_Calc"_s) * fieldFloat(line, u"MENNYISEG"_s);
        line.fieldByName(u"Ertek"_s)
            .setAsFloat(m_data.fUnitPriceInBrutto ? value
                                                  : value * (1 + fieldFloat(line, u"AFA"_s) / 100));
    };
    // Completeness is checked only while KitoltSemafor is set; a post with it off goes through
    // unchecked. Cancelling the line turns it off again.
    lines.beforePost = [this, page](DataSet &line) {
        if (!m_data.KitoltSemafor || TetelKitoltve(line))
            return;
        m_data.refuseIncompleteLine(pageTexts(page).itemCaption);
    };
    lines.beforeDelete = [this](DataSet &) { m_data.confirmLineDelete(); };
    lines.beforeCancel = [this](DataSet &) { m_data.KitoltSemafor = false; };

    // Helpers are captured by value because the field handlers run long after this function has
    // returned; a reference to a local would dangle.
    auto setup = [=, this](DataSet &line) {
        const auto numberText = [this](Field &field, const QString &typed) {
            m_data.setTypedNumber(field, typed);
        };
        for (const QString &name : {u"MENNYISEG"_s, u"EGYSEGAR"_s, u"KEDVEZMENY"_s,
                                    u"Egysegar_Origin"_s, u"Egysegar_Calc"_s})
            line.fieldByName(name).onSetText = numberText;

        if (delivery) {
            // Mode and setting are read at each change, so a new setting takes effect without
            // hooking the rules again.
            line.fieldByName(u"MENNYISEG"_s).onChange = [this](Field &field) {
                quantityRule(field, m_data.fMinZeroStockCheckMode == 1 &&
                                        currentConfig().GetSzlev_ModifyKeszlet());
            };
        }

        line.fieldByName(u"KEDVEZMENY"_s).onChange = [=, this](Field &field) {
            const DocumentPageState &pages = pageState();
            if (delivery && (pages.SzamlaToSzamlaSemafor() || pages.DeliveryToCertSemafor() ||
                             pages.QuotationToCertSemafor()))
                return;
            // Only the range check uses the rounded value: 100.4 rounds to 100 and stays as typed,
            // 100.6 rounds to 101 and is cleared.
            const double whole = roundedHalfEven(field.asFloat());
            if (whole > 100 || whole < 0) {
                field.clear();
                info(u"WrongNumberError"_s);
            }
            DataSet &line = field.dataSet();
            // With the Tag set another rule is writing the discount, so it is checked for range
            // but must not change the price it was worked out from.
            if (line.Tag != 0)
                return;
            // Read again, since the check above may have cleared the field. The price is written
            // with the Tag still 0, so the discounted price's own rule runs in full and sets the
            // net unit price.
            const double discount = field.asFloat();
            if (discount >= 0)
                line.fieldByName(u"Egysegar_Calc"_s)
                    .setAsFloat(GetEgysegarByKedv(base(), 1, discount,
                                                  fieldFloat(line, u"Egysegar_Origin"_s)));
            pageState().OsszegSzamolas(page, fieldInt(line, u"ID"_s));
        };

        // A new list price keeps the discount and moves the discounted price: 1000 with a discount
        // of 10 gives 900. A list price of 0 leaves the discounted price alone.
        line.fieldByName(u"Egysegar_Origin"_s).onChange = [=, this](Field &field) {
            if (pageState().SzamlaToSzamlaSemafor() || pageState().StornoSemafor())
                return;
            DataSet &line = field.dataSet();
            const double origin = field.asFloat();
            if (priceRefused(field))
                return;
            if (line.Tag != 0 || !currentConfig().GetUseReduction() || origin == 0)
                return;
            // Quiet here means that the discounted price's rule skips its discount calculation but
            // still passes the price on to EGYSEGAR.
            TagScope quiet(line);
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(
                    GetEgysegarByKedv(base(), 1, fieldFloat(line, u"KEDVEZMENY"_s), origin));
        };

        // A typed discounted price gives the discount: 750 against a list price of 1000 makes it
        // 25. A price above the rounded list price is cleared, and a price of 0 leaves the
        // discount as it was.
        line.fieldByName(u"Egysegar_Calc"_s).onChange = [=, this](Field &field) {
            const bool copying = delivery ? pageState().DeliveryToCertSemafor()
                                          : pageState().QuotationToCertSemafor();
            DataSet &line = field.dataSet();
            if (!copying) {
                const double price = field.asFloat();
                if (!priceRefused(field) && line.Tag == 0 && currentConfig().GetUseReduction()) {
                    const double origin = fieldFloat(line, u"Egysegar_Origin"_s);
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
            // During a copy a delivery line still gets its net unit price from here, while a
            // quotation line keeps the one it has. The price is read again because it may have
            // been cleared above.
            if (delivery || !copying) {
                const double price = field.asFloat();
                line.fieldByName(u"EGYSEGAR"_s)
                    .setAsFloat(m_data.fUnitPriceInBrutto ? price / vatFactor(line) : price);
            }
        };

        line.fieldByName(u"EGYSEGAR"_s).onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            if (line.Tag != 0)
                return;
            // The discounted price's rule writes EGYSEGAR back; with the Tag set that second
            // change returns at once, which ends the loop. The discount is not recalculated on
            // this path.
            TagScope quiet(line);
            line.fieldByName(u"Egysegar_Calc"_s)
                .setAsFloat(m_data.fUnitPriceInBrutto ? field.asFloat() * vatFactor(line)
                                                      : field.asFloat());
        };

        line.fieldByName(u"AFAAZO"_s).onChange = [=, this](Field &field) {
            DataSet &line = field.dataSet();
            editIfNeeded(line);
            const int key = int(field.asInteger());
            // The rate has to be written before any net price below, as vatFactor reads it from
            // the line.
            line.fieldByName(u"AFA"_s).setAsFloat(m_data.GetAfaByAzo(key));
            if (!m_data.fUnitPriceInBrutto)
                return;
            Field &net = line.fieldByName(u"EGYSEGAR"_s);
            // For this key the net price is the product's list price, and the division by the VAT
            // factor is used only when that is 0 or less. This branch runs even with the Tag set,
            // unlike the next.
            if (key == ReverseChargeKey) {
                const double listPrice =
                    webshopModule().GetProductListPriceByID(fieldInt(line, u"CIKKAZO"_s));
                net.setAsFloat(listPrice);
                if (listPrice <= 0)
                    net.setAsFloat(fieldFloat(line, u"Egysegar_Calc"_s) / vatFactor(line));
            } else if (line.Tag == 0) {
                // The gross price stays and the net one moves: 1270 gross at a new rate of 5 gives
                // 1270 / 1.05, about 1209.52.
                net.setAsFloat(fieldFloat(line, u"Egysegar_Calc"_s) / vatFactor(line));
            }
        };
    };
    m_links.push_back(std::make_unique<OnOpenLink>(lines, setup));
}

// Negative quantities are allowed down to -MaxAmount. The stock states 1 and 2 only warn, and the
// quantity stays in the line.
void DraftLines::quantityRule(Field &field, bool stockCheck)
{
    const double quantity = field.asFloat();
    if (quantity > MaxAmount || quantity < -MaxAmount) {
        field.clear();
        m_dialogs.Information(text(u"WrongNumberError"_s));
        return;
    }
    if (!stockCheck)
        return;
    const DataSet &line = field.dataSet();
    const int state = pageState().GetNegativOrMinKeszlet(fieldInt(line, u"CIKKAZO"_s), quantity);
    const QString name = fieldText(line, u"CIKKNEV"_s);
    if (state == 1)
        m_dialogs.Information(formatText(text(u"MinimumKeszletWarning"_s), {name}));
    else if (state == 2)
        m_dialogs.Information(formatText(text(u"NegativKeszletWarning"_s), {name}));
}

// Under a hold the last call wins: keys 3, 3 and 5 leave 5 to be stored.
void DraftLines::noteLastVatKey(int key)
{
    // Under a hold the key is held for store(): the copy's transaction ends with the last one.
    if (m_vatKeyHeld) {
        m_heldVatKey = key;
        return;
    }
    currentConfig().SetLastAfaID(key);
}

// Until a key has been noted under a hold, this still reads the setting. The optional keeps a held
// key of 0 apart from no key.
int DraftLines::lastVatKey() const
{
    return m_heldVatKey ? *m_heldVatKey : currentConfig().GetLastAfaID();
}

void DraftLines::endVatKeyHold()
{
    m_vatKeyHeld = false;
    m_heldVatKey.reset();
}

// m_outermost is taken before the flag is set, so a nested hold knows it is nested; its store()
// and destructor then do nothing and its keys stay with the outer hold.
DraftLines::LastVatKeyHeld::LastVatKeyHeld(DraftLines &lines)
    : m_lines(lines)
    , m_outermost(!lines.m_vatKeyHeld)
{
    // The setting is read (and made when it is missing) before the hold: store() then writes
    // it the same way in every copy.
    if (m_outermost)
        m_lines.currentConfig().GetLastAfaID();
    m_lines.m_vatKeyHeld = true;
}

DraftLines::LastVatKeyHeld::~LastVatKeyHeld()
{
    if (m_outermost)
        m_lines.endVatKeyHold();
}

void DraftLines::LastVatKeyHeld::store()
{
    if (!m_outermost)
        return;
    // The key is copied first because ending the hold resets it. The hold ends before the write,
    // so a failing write does not leave it on; a second store() finds no key and writes nothing.
    const std::optional<int> key = m_lines.m_heldVatKey;
    m_lines.endVatKeyHold();
    if (key)
        m_lines.currentConfig().SetLastAfaID(*key);
}
