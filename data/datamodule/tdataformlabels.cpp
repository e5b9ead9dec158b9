// The display labels of the shared datasets: grid titles and CSV headers in the user's language.

#include "tdataform.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// Puts display labels on the shared datasets' fields and display texts on two code columns, in the
// language in use. attachLabelLinks gives each listed dataset one link, which calls
// applyDisplayLabels for the name and label pairs that displayLabels builds for that dataset. Each
// link remembers the state it last applied, and RefreshDatasetLanguage makes that state stale by
// raising m_labelsLanguage before it runs the links. The code texts take another path: handlers on
// the fields look the text up whenever it is asked for. Attaching appends to m_labelLinks without
// clearing it, so it belongs once in the module's life.
void TDataForm::attachLabelLinks()
{
    // A dataset needs both an entry here and a branch in displayLabels. With the entry alone its
    // link applies an empty list, and with the branch alone no link asks for the labels.
    DataSet *const labelled[] = {&SzlakitT_TMP,
                                 &Elo_SzlakitT_TMP,
                                 &SzlevtT_TMP,
                                 &AjanltT_TMP,
                                 &FizmodT,
                                 &TaxT,
                                 &MeT,
                                 &SzolgsablonT,
                                 &CurrencyT,
                                 &ProviderBankT,
                                 &UserListT,
                                 &Instalment_InvoiceT,
                                 &InvoiceBooksT,
                                 &DeliveryBooksT,
                                 &QuotationBooksT,
                                 &IncomingCertBooksT,
                                 &ChestInBooksT,
                                 &ChestOutBooksT,
                                 &EnvFeeCodesT,
                                 &SzlakitT_TMP_EnvFee,
                                 &RoundingMethodT,
                                 &DataErasingCodeT};
    // The labels stay with a dataset across its opens (fields made at an open take them): they
    // are set again only when what they follow changed since, the language (a refresh of it),
    // the UseReduction setting or gross or net unit prices.
    struct Followed
    {
        // Holds the value of the m_labelsLanguage counter, not a language code, so a second
        // refresh in the same language still counts as a change.
        quint64 language = 0;
        bool reduction = false;
        bool gross = false;
        // The defaulted comparison covers every member, so a new influence on the labels only has
        // to be added as a member and filled in where now is built.
        bool operator==(const Followed &) const = default;
    };
    // The applied state lives inside each link's own mutable lambda, because the datasets open at
    // different times and one shared state would let the first of them hide the change from the
    // rest.
    for (DataSet *dataSet : labelled)
        m_labelLinks.push_back(std::make_unique<OnOpenLink>(
            *dataSet, [this, applied = std::optional<Followed>()](DataSet &opened) mutable {
                const Followed now{m_labelsLanguage, labelsShowReduction(), fUnitPriceInBrutto};
                // An empty optional never equals a value, so the first run always sets the labels.
                if (applied == now)
                    return;
                applyDisplayLabels(opened);
                // Recorded only after the labels are set: if setting them throws, the next run
                // still sees a difference and tries again.
                applied = now;
            }));
}

namespace {

// The tax authority's name of a code in the language in use: the text of the prefix and the
// code ("NavUnit_PIECE"), else the name its table stores.
QString authorityCodeText(const std::function<QString(const QString &, const QString &)> &text,
                          DataSet &codes, const QString &codeField, const QString &prefix,
                          const Field &label, const QString &idField)
{
    // The stored name is the answer in three cases: the code table is closed, no row has the id,
    // or the language has no text for the key.
    const QString stored = label.asString();
    if (!codes.isActive())
        return stored;
    // The id comes from the current row of the dataset that owns the label field, so the handler
    // follows whichever row is being shown.
    const QVariant id = label.dataSet().fieldByName(idField).value();
    const int idIndex = codes.fieldByName(u"ID"_s).index();
    const int codeIndex = codes.fieldByName(codeField).index();
    // Rows are read by number instead of stepping through the code table, as the handler can run
    // for each row shown. With id 3 and a row of ID 3 whose code is PIECE, the key becomes
    // NavUnit_PIECE. The code is trimmed because padding would become part of the key and miss the
    // text.
    for (int row = 0; row < codes.recordCount(); ++row) {
        if (codes.valueAt(row, idIndex).toLongLong() == id.toLongLong())
            return text(prefix + codes.valueAt(row, codeIndex).toString().trimmed(), stored);
    }
    return stored;
}

} // namespace

void TDataForm::attachAuthorityCodeTexts()
{
    // authorityCodeText is a free function, so it gets the member text as a callable. The handlers
    // copy it, since this local is gone by the time they run.
    const auto texts = [this](const QString &key, const QString &fallback) {
        return text(key, fallback);
    };
    // The text is worked out at each request, so a change of language needs no new attaching. The
    // flag argument is ignored and both kinds of request get the same text.
    MeT.fieldByName(u"NAVQUDISPLAYLABEL"_s).onGetText = [this, texts](const Field &field, bool) {
        return authorityCodeText(texts, NAVQuT, u"NAVQU"_s, u"NavUnit_"_s, field, u"NAVQUID"_s);
    };
    FizmodT.fieldByName(u"NAVPAYMENTMETHODDISPLAYLABEL"_s).onGetText =
        [this, texts](const Field &field, bool) {
            return authorityCodeText(texts, NAVPaymentMethodT, u"NAVPAYMENTMETHOD"_s,
                                     u"NavPaymentMethod_"_s, field, u"NAVPAYMENTMETHODID"_s);
        };
}

void TDataForm::RefreshDatasetLanguage()
{
    // Must come before the loop, or each link would find its state unchanged and keep the old
    // labels. A dataset whose link does not relabel it now still differs from the counter and is
    // caught at its next open.
    ++m_labelsLanguage;
    for (const std::unique_ptr<OnOpenLink> &link : m_labelLinks)
        link->applyNow();
}

bool TDataForm::labelsShowReduction() const
{
    // The shell's settings win over the user-zero ones. With neither present the answer is false,
    // so labels can be built before any settings are loaded.
    const TConfig *config = m_shell.config() ? m_shell.config() : m_userZeroConfig.get();
    return config && config->GetUseReduction();
}

void TDataForm::applyDisplayLabels(DataSet &dataSet)
{
    // Labels go to the dataset by field name and not to a field object, so fields that do not
    // exist yet can be labelled too.
    for (const auto &[fieldName, label] : displayLabels(dataSet))
        dataSet.setFieldLabel(fieldName, label);
}

// A dataset is recognised by its address, so another dataset with the same columns gets no labels.
QList<std::pair<QString, QString>> TDataForm::displayLabels(const DataSet &dataSet) const
{
    const bool useReduction = labelsShowReduction();
    const QString unitPrice = text(u"EgysegarCaption"_s);
    // The prefix is joined without a space: "Br." before a caption "Egységár" gives "Br.Egységár".
    // The discounted price below does put a space between its two parts.
    const QString grossOrNet = fUnitPriceInBrutto ? text(u"GrossShortPrefixCaption"_s, u"Br."_s)
                                                  : text(u"NetShortPrefixCaption"_s, u"Ne."_s);
    const QString grossOrNetPrice = grossOrNet + unitPrice;
    const QString fee = text(u"EnvFeeShortCaption"_s, u"Termékdíj"_s);
    const QString discountedPrice = text(u"KedvezmenyShortCaption"_s) + u' ' + unitPrice;
    const QString discountPercent = text(u"KedvezmenyShortCaption"_s) + u" (%)"_s;

    const QList<std::pair<QString, QString>> lineBasics = {
        {u"CikkNev"_s, text(u"DenominationCaption"_s)},
        {u"AfaNev"_s, text(u"AfaCaption"_s)},
        {u"Mennyiseg"_s, text(u"MennyisegCaption"_s)},
        {u"ME"_s, text(u"MECaption"_s)},
    };

    if (&dataSet == &SzlakitT_TMP) {
        QList<std::pair<QString, QString>> labels = lineBasics;
        // The gross or net prefix sits on one of the two unit price columns. With reductions on it
        // marks Egysegar_Origin, and Egysegar_Calc reads as price plus fee; with them off
        // Egysegar_Origin is plain and Egysegar_Calc carries the prefix.
        labels += {
            {u"SZJ"_s, text(u"SZJCaption"_s)},
            {u"Egysegar_Origin"_s, useReduction ? grossOrNetPrice : unitPrice},
            {u"Egysegar_Calc"_s, useReduction
                                     ? text(u"UnitPricePlusFeeCaption"_s, u"Egységár+T.Díj"_s)
                                     : grossOrNetPrice},
            {u"EnvFeePrice_Brutto"_s, grossOrNet + fee},
            {u"Kedvezmeny"_s, discountPercent},
            {u"NettoErtek"_s, text(u"NettoertekCaption"_s)},
            {u"Ertek"_s, text(u"BruttoErtekCaption"_s)},
            {u"EnvFeePrice"_s, fee},
            {u"Egysegar_Kedv"_s, discountedPrice},
        };
        return labels;
    }
    if (&dataSet == &Elo_SzlakitT_TMP) {
        QList<std::pair<QString, QString>> labels = lineBasics;
        labels += {
            {u"Egysegar_Calc"_s, grossOrNetPrice},
            {u"Ertek"_s, text(u"BruttoErtekCaption"_s)},
        };
        return labels;
    }
    if (&dataSet == &SzlevtT_TMP || &dataSet == &AjanltT_TMP) {
        QList<std::pair<QString, QString>> labels = lineBasics;
        // With reductions on, Egysegar_Calc is itself the discounted price here, while
        // SzlakitT_TMP has the separate column Egysegar_Kedv for it.
        labels += {
            {u"SZJ"_s, text(u"SZJCaption"_s)},
            {u"Egysegar_Origin"_s, useReduction ? grossOrNetPrice : unitPrice},
            {u"Egysegar_Calc"_s, useReduction ? discountedPrice : grossOrNetPrice},
            {u"Kedvezmeny"_s, discountPercent},
            {u"Ertek"_s, text(u"BruttoErtekCaption"_s)},
        };
        return labels;
    }
    if (&dataSet == &FizmodT) {
        return {
            {u"FIZMOD"_s, text(u"FizmodCaption"_s)},
            {u"FIZHAT"_s,
             text(u"FizhatCaption"_s) + u" ("_s + text(u"DayCaption"_s).toLower() + u')'},
            {u"FIZETVE"_s, text(u"FizetveCaption"_s)},
            {u"FizetveDisplay"_s, text(u"FizetveCaption"_s)},
            {u"NAVPAYMENTMETHODDISPLAYLABEL"_s,
             text(u"NavPaymentMethodShortCaption"_s, u"NAV fiz.mód"_s)},
        };
    }
    if (&dataSet == &TaxT) {
        return {
            {u"NAME"_s, text(u"DenominationCaption"_s)},
            {u"TAXVALUE"_s, text(u"AfaCaption"_s) + u" (%)"_s},
            {u"SumName"_s, text(u"AfaCaption"_s) + u" (%)"_s},
            {u"ADDITIONALTEXT"_s,
             text(u"SupplementaryLegalTextCaption"_s, u"Kiegészítő jogi szöveg"_s)},
            // The mark of a rate used in foreign sales.
            {u"INFOREIGNSALES"_s, text(u"ExportShortCaption"_s, u"Export"_s)},
        };
    }
    if (&dataSet == &MeT) {
        return {{u"ME"_s, text(u"QuantityUnitCaption"_s)},
                {u"NAVQUDISPLAYLABEL"_s, text(u"NAVUnitCaption"_s)}};
    }
    if (&dataSet == &SzolgsablonT)
        return {{u"SablonName"_s, text(u"SablonNameCaption"_s)}};
    if (&dataSet == &CurrencyT) {
        // The two symbol columns show by the place of the sample 100 on which side of the amount
        // the symbol stands, so they need no translation.
        return {
            {u"TITLE"_s, text(u"NameCaption"_s)},
            {u"CODE"_s, text(u"CodeCaption"_s)},
            {u"CVALUE"_s, text(u"ValutaSzorzocaption"_s)},
            {u"LEFTSYMBOL"_s, u"... 100"_s},
            {u"RIGHTSYMBOL"_s, u"100 ..."_s},
            {u"Rate"_s, text(u"ExchangeRateCaption"_s)},
        };
    }
    if (&dataSet == &ProviderBankT) {
        return {
            {u"BANKNAME"_s, text(u"BankNameCaption"_s)},
            {u"IBAN"_s, u"IBAN"_s},
            {u"ACCOUNTNUMBER"_s, text(u"BankAccountCaption"_s)},
            {u"SWIFTCODE"_s, text(u"SwiftCodeCaption"_s)},
        };
    }
    if (&dataSet == &UserListT) {
        return {
            {u"LOGINTO"_s, text(u"ComputerNameCaption"_s)},
            {u"USERNAME"_s, text(u"UsernameCaption"_s)},
            {u"UsernameDisplay"_s, text(u"UsernameCaption"_s)},
            {u"SupervisorDisplay"_s, text(u"TypeCaption"_s)},
            {u"FULLNAME"_s, text(u"RealNameCaption"_s)},
        };
    }
    if (&dataSet == &Instalment_InvoiceT) {
        return {
            {u"PAYDATE"_s, text(u"DateCaption"_s)},
            {u"VOUCHERDATA"_s, text(u"VoucherDataCaption"_s)},
            {u"PAYVALUE"_s, text(u"BefizOsszegCaption"_s)},
        };
    }
    if (&dataSet == &InvoiceBooksT || &dataSet == &DeliveryBooksT || &dataSet == &QuotationBooksT ||
        &dataSet == &IncomingCertBooksT || &dataSet == &ChestInBooksT ||
        &dataSet == &ChestOutBooksT) {
        // The six book tables share their column names, so one list serves them all and only the
        // title of NAME depends on which one is asked for.
        return {
            {u"NAME"_s, text(&dataSet == &InvoiceBooksT ? u"InvoiceBookNameCaption"_s
                                                        : u"OtherBookNameCaption"_s)},
            {u"PREFIX"_s, text(u"ElotagCaption"_s)},
            {u"FIRSTNUMBER"_s, text(u"FirstSorszamCaption"_s)},
            {u"NUMBER"_s, text(u"OtherSorszamCaption"_s)},
            {u"SUFFIX"_s, text(u"EvCaption"_s)},
            {u"COPIES"_s, text(u"PeldanyCaption"_s)},
            {u"RoundingMethodDisplay"_s, text(u"RoundingMethodCaption"_s)},
        };
    }
    if (&dataSet == &EnvFeeCodesT) {
        return {
            {u"FULLCODE"_s, text(u"FeeCodeCaption"_s)},
            {u"NAME"_s, text(u"DenominationCaption"_s)},
            {u"CODETYPE"_s, text(u"TypeCaption"_s)},
        };
    }
    if (&dataSet == &SzlakitT_TMP_EnvFee) {
        return {
            {u"ENVFEECODE"_s, text(u"EnvFeeCodeCaption"_s)},
            {u"NAME"_s, text(u"DenominationCaption"_s)},
            {u"QUANTITY"_s, text(u"MennyisegCaption"_s) + u" (kg)"_s},
        };
    }
    if (&dataSet == &RoundingMethodT) {
        // The plain unit price caption is meant here: a rounding rule is titled the same for gross
        // and net prices.
        return {
            {u"NAME"_s, text(u"NameCaption"_s)},
            {u"UNITPRICEROUND"_s, unitPrice},
            {u"SUBTOTALROUND"_s, text(u"SubtotalCaption"_s, u"Részösszeg"_s)},
            {u"TOTALROUND"_s, text(u"GrandTotalCaption"_s, u"Végösszeg"_s)},
            {u"PAYABLEROUND"_s, text(u"FizetendoCaption"_s)},
            {u"SENSITIVITY"_s, text(u"SensitivityCaption"_s, u"Érzékenység"_s)},
            {u"ROUNDTO5ENABLED"_s, text(u"RoundTo5Caption"_s, u"5Ft-ra"_s)},
        };
    }
    if (&dataSet == &DataErasingCodeT)
        return {{u"CODE"_s, text(u"DataErasingCodeCaption"_s)}};
    // An empty list makes applyDisplayLabels do nothing, so an unlisted dataset keeps the labels
    // it has.
    return {};
}
