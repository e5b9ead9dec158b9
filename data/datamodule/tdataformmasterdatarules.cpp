// The rules of the small master tables that the maintenance pages edit: defaults of new rows,
// delete guards, side effects of a post and the derived display fields, and the services of the
// data-erasing codes. Every post and delete is written to the database at once by the datasets.

#include "tdataform.h"
#include "datasetrules.h"
#include "fieldreaders.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/shared/silentabort.h"

#include <QLoggingCategory>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// Handlers are hung on the master-data datasets once, and from then on the datasets run them as
// rows are inserted, posted, deleted, calculated or opened. The delete guards share one pattern:
// check the row, refuse with a warning, otherwise ask, and stop the delete by a silent abort.
// Handlers that need the fields of an open table are held as links in m_masterDataLinks. The
// remaining methods work on the DATAERASINGCODE table, mostly through direct SQL; the one that
// writes there refreshes the dataset afterwards, so that the rules attached to it see the new
// state.
Q_LOGGING_CATEGORY(lcMasterDataRules, "ledgora.datamodule.masterdatarules", QtInfoMsg)

namespace {

const QString DataErasingCodeMask = u"AAAA-AAAA-AAAA-AAAA;0;_"_s;
constexpr int LookupDisplayCodeWidth = 13;

void setValues(DataSet &dataSet, const QList<std::pair<QString, QVariant>> &values)
{
    for (const auto &[name, value] : values)
        dataSet.fieldByName(name).setValue(value);
}

} // namespace

// To be run once: a second call would add the calculated fields and the open links again. The
// handlers outlive this call, so they copy the local helpers refuse and confirm instead of holding
// references to them.
void TDataForm::attachMasterDataRules()
{
    EnvelopeTemplatesT.setIndexFieldNames(u"TEMPLATENAME"_s);

    // The guards below have no return after refuse, so they rely on abortSilently leaving by an
    // exception. If it returned, the delete question would still be asked.
    auto refuse = [this](const QString &warning) {
        m_dialogs.Information(warning, false, itWarning);
        abortSilently();
    };
    // Any answer other than crYes stops the delete.
    auto confirm = [this](const QString &question) {
        if (m_dialogs.Confirmation(question, false) != crYes)
            abortSilently();
    };
    // Builds a handler that gives a fresh row its id and then the listed defaults. The list is
    // copied when the rules are attached, so only constants belong in it; a value that can change
    // later has to be read inside the handler, as the bank accounts do with their currency.
    auto withNewId = [this](QList<std::pair<QString, QVariant>> defaults) {
        return [this, defaults](DataSet &dataSet) {
            dataSet.fieldByName(u"ID"_s).setAsInteger(GetNewID());
            setValues(dataSet, defaults);
        };
    };

    // Payment modes.
    FizmodT.afterInsert = withNewId({{u"FIZMOD"_s, QString()},
                                     {u"FIZHAT"_s, 0},
                                     {u"FIZETVE"_s, 0},
                                     {u"ISDEFAULT"_s, 0},
                                     {u"INSPECIE"_s, 0}});
    // A mode that is in use or is the default is refused before any question is put. The other
    // guards that can refuse keep this order too, so the user is asked only about a delete that
    // can go ahead.
    FizmodT.beforeDelete = [this, refuse, confirm](DataSet &modes) {
        if (CheckUsedPaymentMethod(int(fieldInt64(modes, u"ID"_s))) ||
            fieldInt64(modes, u"ISDEFAULT"_s) == 1)
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };
    // Passes the saved mode on to the windows that list modes: invoice and quotation refresh their
    // own lists, incoming documents get the names CreateFizModList collects. The current row is
    // remembered first, because this work may move the cursor.
    FizmodT.afterPost = [this](DataSet &modes) {
        const Bookmark position = modes.bookmark();
        modes.disableControls();
        QStringList names;
        try {
            neighbours().InvoiceRefreshPaymodeList();
            neighbours().QuotationRefreshPaymodeList();
            CreateFizModList(names);
            neighbours().IncomingCertSetPaymodes(names);
        } catch (...) {
            // The error goes on to the caller, but disableControls needs its counterpart on this
            // path as well, or the attached controls would stay frozen.
            modes.enableControls();
            throw;
        }
        modes.enableControls();
        // The bookmark may have lost its row by now, so it is tested before the jump.
        if (modes.bookmarkValid(position))
            modes.gotoBookmark(position);
    };
    FizmodT.addField(u"FizetveDisplay"_s, FieldType::String, 16, FieldKind::Calculated);

    // VAT keys.
    TaxT.afterInsert =
        withNewId({{u"ISDEFAULT"_s, 0}, {u"ISACTIVE"_s, 1}, {u"INFOREIGNSALES"_s, 0}});
    // A key is held back by a tie to the web shop while the shop is enabled, by a negative id, or
    // by a use that GetUseAfa reports for either flag. With the shop disabled, WEBID and INWEBSHOP
    // play no part: a key with WEBID 5 can then go if nothing else holds it.
    TaxT.beforeDelete = [this, refuse, confirm](DataSet &keys) {
        const int id = int(fieldInt64(keys, u"ID"_s));
        if (neighbours().WebShopEnabled() &&
            (fieldInt64(keys, u"WEBID"_s) > 0 || fieldInt64(keys, u"INWEBSHOP"_s) == 1))
            refuse(text(u"CantDeleteInWebshopStateWarning"_s));
        // Keys below 0 are built in.
        if (id < 0 || GetUseAfa(id, true) || GetUseAfa(id, false))
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };
    TaxT.addField(u"SumName"_s, FieldType::String, 48, FieldKind::Calculated);

    // Quantity units.
    MeT.afterInsert = withNewId({{u"ISDEFAULT"_s, 0}});
    MeT.beforeDelete = [this, refuse, confirm](DataSet &units) {
        if (CheckUsedME(int(fieldInt64(units, u"ID"_s))) || fieldInt64(units, u"ISDEFAULT"_s) == 1)
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };
    // The unit saved last becomes the remembered one. SearchNewME posts through this dataset too,
    // but sets the last unit again at its end, so there the document's last line wins.
    MeT.afterPost = [this](DataSet &units) {
        currentConfig().SetLastME(units.fieldByName(u"ME"_s).asString());
    };

    // Rounding methods.
    RoundingMethodT.afterInsert = withNewId({{u"ISDEFAULT"_s, 0},
                                             {u"UNITPRICEROUND"_s, 0},
                                             {u"SUBTOTALROUND"_s, 0},
                                             {u"TOTALROUND"_s, 0},
                                             {u"PAYABLEROUND"_s, 0},
                                             {u"SENSITIVITY"_s, 0.009},
                                             {u"ROUNDTO5ENABLED"_s, 0},
                                             {u"ROUNDTO5ONLYCASH"_s, 1}});
    RoundingMethodT.beforeDelete = [this, refuse, confirm](DataSet &methods) {
        // The default method is refused with its own message, the reason standing in brackets
        // after a line break, before the use check is made.
        if (fieldInt64(methods, u"ISDEFAULT"_s) == 1)
            refuse(text(u"Warn_CantDeleteItem"_s) + u"\r("_s + text(u"DefaultSimpleCaption"_s) +
                   u"!)"_s);
        if (GetUseRoundingMethod(int(fieldInt64(methods, u"ID"_s))))
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };

    // Service templates and the firm's bank accounts.
    SzolgsablonT.afterInsert = withNewId({{u"SABLONNAME"_s, QString()}});
    // There is no use check for templates; the user's answer alone decides.
    SzolgsablonT.beforeDelete = [this, confirm](DataSet &) { confirm(text(u"DeleteConfirm"_s)); };
    // Written out instead of using withNewId because defaultCurrencyId() must be asked when the
    // row is inserted. In a prepared list it would keep its value from the time of attaching.
    ProviderBankT.afterInsert = [this](DataSet &accounts) {
        accounts.fieldByName(u"ID"_s).setAsInteger(GetNewID());
        setValues(accounts, {{u"BANKNAME"_s, QString()},
                             {u"ACCOUNTNUMBER"_s, QString()},
                             {u"IBAN"_s, QString()},
                             {u"SWIFTCODE"_s, QString()},
                             {u"DEFAULTRECORD"_s, 0},
                             {u"CURRENCYID"_s, defaultCurrencyId()}});
    };
    ProviderBankT.beforeDelete = [this, confirm](DataSet &) { confirm(text(u"DeleteConfirm"_s)); };
    // Turns CURRENCYID into the currency's CODE through CurrencyT. NumberAndCurrencyDisplay is put
    // together from this field, so the two have to be kept in step.
    ProviderBankT.addField(u"CurrencyDisplay"_s, FieldType::String, 8, FieldKind::Lookup)
        .setLookup(&CurrencyT, u"ID"_s, u"CODE"_s, u"CURRENCYID"_s);
    ProviderBankT.addField(u"NumberAndCurrencyDisplay"_s, FieldType::String, 48,
                           FieldKind::Calculated);

    // Data-erasing codes.
    DataErasingCodeT.afterInsert = withNewId({{u"ATTACHED"_s, 0}});
    // An attached code cannot be deleted. SetAttachedDataErasingCode with false puts ATTACHED back
    // to 0 and so lifts the guard.
    DataErasingCodeT.beforeDelete = [this, refuse, confirm](DataSet &codes) {
        if (fieldInt64(codes, u"ATTACHED"_s) == 1)
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };

    // Product-fee codes.
    EnvFeeCodesT.onNewRecord =
        withNewId({{u"CODEKIND"_s, 1}, {u"CUSTOMERDEBIT"_s, 0}, {u"CODETYPE"_s, u"Cskt."_s}});
    EnvFeeCodesT.beforeDelete = [this, refuse, confirm](DataSet &codes) {
        if (CheckUsedEnvFee(int(fieldInt64(codes, u"ID"_s))))
            refuse(text(u"Warn_CantDeleteItem"_s));
        confirm(text(u"DeleteConfirm"_s));
    };
    // Has room for the code column of 13 characters, the separator of 2 and up to 145 characters
    // of the name.
    EnvFeeCodesT.addField(u"LookupDisplay"_s, FieldType::String, 160, FieldKind::Calculated);

    // Instalments and the text and print templates take only an id.
    for (DataSet *dataSet : {&Instalment_InvoiceT, &Instalment_QuotationT, &EnvelopeTemplatesT,
                             &EtiquetteTemplatesT, &ChequeTemplatesT, &ImperativeEmailTemplateT,
                             &ImperativePmailTemplateT, &ProformaEmailTemplateT})
        dataSet->afterInsert = withNewId({});
    // The question names the template, so the dataset must still stand on the row to be deleted.
    for (DataSet *layouts : {&EnvelopeTemplatesT, &EtiquetteTemplatesT}) {
        layouts->beforeDelete = [this, confirm](DataSet &templates) {
            confirm(text(u"DeleteConfirm"_s) + u"\r("_s +
                    templates.fieldByName(u"TEMPLATENAME"_s).asString() + u')');
        };
        // Nothing may be left pending when a printing window closes its layouts.
        layouts->beforeClose = [](DataSet &templates) {
            if (templates.pendingCount() > 0)
                templates.applyUpdates();
        };
    }

    // Derived display fields.
    FizmodT.onCalcFields = [this](DataSet &modes) {
        // Only 1 reads as yes; 0, which new rows start with, and other values read as no.
        modes.fieldByName(u"FizetveDisplay"_s)
            .setAsString(
                text(fieldInt64(modes, u"FIZETVE"_s) == 1 ? u"YesCaption"_s : u"NoCaption"_s));
    };
    // A key named X whose rate is written as 27 becomes "X (27%)". The number format is fetched at
    // each calculation, so a changed format shows up at the next one.
    TaxT.onCalcFields = [this](DataSet &keys) {
        const NumberFormat format = programNumberFormat();
        keys.fieldByName(u"SumName"_s)
            .setAsString(keys.fieldByName(u"NAME"_s).asString() + u" ("_s +
                         generalFloatText(keys.fieldByName(u"TAXVALUE"_s).asFloat(), format) +
                         u"%)"_s);
    };
    ProviderBankT.onCalcFields = [](DataSet &accounts) {
        accounts.fieldByName(u"NumberAndCurrencyDisplay"_s)
            .setAsString(accounts.fieldByName(u"ACCOUNTNUMBER"_s).asString() + u"  ("_s +
                         accounts.fieldByName(u"CurrencyDisplay"_s).asString() + u')');
    };
    // The code is brought to exactly 13 characters so that the names line up in a fixed-width
    // list: a code of 9 characters gets 4 spaces, one of 15 loses its last 2, because the true
    // argument allows cutting.
    EnvFeeCodesT.onCalcFields = [](DataSet &codes) {
        codes.fieldByName(u"LookupDisplay"_s)
            .setAsString(codes.fieldByName(u"FULLCODE"_s)
                             .asString()
                             .leftJustified(LookupDisplayCodeWidth, u' ', true) +
                         u"| "_s + codes.fieldByName(u"NAME"_s).asString());
    };

    // Display and entry of amounts, which need the fields of the opened tables.
    auto onOpen = [this](DataSet &dataSet, std::function<void(DataSet &)> setup) {
        // The container owns the links, so each setup lasts as long as its link is kept there.
        m_masterDataLinks.push_back(std::make_unique<OnOpenLink>(dataSet, std::move(setup)));
    };
    onOpen(EnvFeeCodesT, [this](DataSet &codes) {
        // Rounding data and number format are read at each display, not at opening, so changed
        // settings apply without reopening the table.
        codes.fieldByName(u"CHARGES"_s).onGetText = [this](const Field &field, bool) {
            return KvFormatFloat(rounding().BaseRoundData().TotalData, field.asFloat(),
                                 neighbours().ProgramNumberFormat());
        };
    });
    onOpen(Instalment_InvoiceT, [this](DataSet &instalments) {
        instalments.fieldByName(u"PAYVALUE"_s).onGetText = [this](const Field &field, bool) {
            return KvFormatFloat(rounding().RoundData(ctInvoice).TotalData, field.asFloat(),
                                 neighbours().ProgramNumberFormat());
        };
        instalments.fieldByName(u"PAYDATE"_s).onGetText = [this](const Field &field, bool) {
            // A missing date shows as empty text and never reaches the date formatter.
            if (field.isNull())
                return QString();
            const QDate date = field.asDateTime().date();
            return neighbours().ShortDateText(date);
        };
    });
    onOpen(TaxT, [this](DataSet &keys) {
        // Text that is no number leaves the rate as it was.
        keys.fieldByName(u"TAXVALUE"_s).onSetText = [this](Field &field, const QString &typed) {
            setTypedNumber(field, typed);
        };
    });
    // Opened before the start-up made the settings, the codes simply stay unmasked.
    onOpen(DataErasingCodeT, [this](DataSet &) {
        if (m_shell.config() || m_userZeroConfig)
            SetDataErsingCodeMask();
    });
}

// Picks the free code with the highest id. A NULL in ATTACHED does not satisfy <>1 in SQL, so such
// rows are passed over; new rows start with 0 and are found. An empty result converts to 0, which
// callers have to read as no free code.
int TDataForm::GetDataErasingCodeID()
{
    return DataBase.scalar(u"SELECT ID FROM DATAERASINGCODE WHERE ATTACHED<>1 ORDER BY ID DESC;"_s)
        .toInt();
}

// An empty result converts to an empty text, so an unknown id looks the same as a row without a
// code.
QString TDataForm::GetDataErasingCodeByID(int ID)
{
    return DataBase.scalar(u"SELECT CODE FROM DATAERASINGCODE WHERE ID=?;"_s, {ID}).toString();
}

// Writes past the dataset by direct SQL and then reloads it, so that the delete guard reads the
// new ATTACHED value.
void TDataForm::SetAttachedDataErasingCode(int ID, bool Attached)
{
    ExecuteSQL(
        u"UPDATE DATAERASINGCODE SET ATTACHED=%1 WHERE ID=%2;"_s.arg(Attached ? 1 : 0).arg(ID),
        false);
    try {
        ForceRefreshTable(DataErasingCodeT);
    } catch (const std::exception &e) {
        // The update has already run, so a failed refresh is only noted. The category starts at
        // info level, which keeps this debug line silent until debug output is switched on for it.
        qCDebug(lcMasterDataRules) << "Refreshing the data-erasing codes failed:" << e.what();
    }
}

// Both sides are put in upper case, so abcd and ABCD count as the same code. The text becomes part
// of the statement itself, hence the quoting by SqlLiteral::text.
bool TDataForm::DataErasingCodeExists(const QString &Code)
{
    return DataBase
               .scalar(u"SELECT ID FROM DATAERASINGCODE WHERE UPPER(CODE)=%1;"_s.arg(
                   SqlLiteral::text(Code.toUpper())))
               .toInt() != 0;
}

// May be called while the table has no CODE field yet: it then does nothing, and the open link of
// the table calls it again later.
void TDataForm::SetDataErsingCodeMask()
{
    Field *code = DataErasingCodeT.findField(u"CODE"_s);
    if (!code)
        return;
    // The mask is set on both branches, so a call after the setting has changed replaces the
    // earlier one.
    code->setEditMask(currentConfig().GetDataErasingCodeUseMask() ? DataErasingCodeMask
                                                                  : QString());
}
