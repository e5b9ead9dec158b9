/*
 * Builds the invoice editor over a started data module and supplies the rows its tests work on.
 * SetUp loads the texts, logs in the administrator and hands the editor an environment made of the
 * fixture's own members, so a test drives the editor and then reads the recording view, the
 * dialogs or the tables. The counting helpers query the database directly and see stored rows
 * only. writeCloseDraft needs just a connection, so it also serves tests without this fixture.
 */
#include "invoiceeditortesting.h"

#include "foundation/db/connection.h"

#include "data/users/users.h"
#include "foundation/settings/tconfig.h"

#include <tuple>

using namespace Qt::StringLiterals;

void InvoiceEditorTest::SetUp()
{
    BooksDataModuleTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // editor would be built over a form that may not exist.
    if (HasFatalFailure())
        return;
    // Entries have the form key=text. Tests compare with these exact words, so a changed text here
    // needs the same change there.
    m_language.setItems({
        u"DeleteConfirm=Biztosan törli?"_s,
        u"CurrencySymbolMissingWarning=Hiányzó pénznem jel:"_s,
        u"AccessDeniedInformation=Nincs jogosultsága ehhez a funkcióhoz!"_s,
        u"ValidInvoiceBookNotExistsWarning=No valid invoice book!"_s,
        u"FindOpenInvoiceWarning=Lezáratlan számla van!"_s,
        u"WrongDatabaseWarning=Az adatbázis sérült (%s)"_s,
        u"SzamlaCaption=Számla"_s,
        u"CancelSzamlaConfirm=Cancel this invoice?"_s,
        u"InvPrefDateDifferenceInformation=A teljesítés és a kiállítás dátuma között több mint 15 nap különbség van!"_s,
        u"WarningCaption=Warning"_s,
        u"CheckBankCurrencyWarning=Other currency!"_s,
    });
    m_user.UserId = 0;
    m_user.UserName = u"admin"_s;
    m_user.Supervisor = true;
    m_user.Access = GetAccountStringSuperVisor();
    // The settings are passed as a function, so they are fetched when needed and not at
    // construction.
    InvoiceEditorEnvironment env{form(),       nullptr, m_dialogs,
                                 m_provider,   m_user,  [this]() -> TConfig & { return config(); },
                                 m_mainWindow, m_view,  {}};
    m_editor = std::make_unique<InvoiceEditor>(std::move(env), [] { return pgInvoice; });
}

void InvoiceEditorTest::TearDown()
{
    // The editor works on the form and its datasets, so it has to go before the base class takes
    // those down.
    m_editor.reset();
    BooksDataModuleTest::TearDown();
}

TConfig &InvoiceEditorTest::config()
{
    return *m_shell.config();
}

int InvoiceEditorTest::scalar(const QString &sql)
{
    return form().DataBase.scalar(sql).toInt();
}

int InvoiceEditorTest::draftCount()
{
    return scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s);
}

void InvoiceEditorTest::insertDraftLine(int draftId, double quantity, double netPrice)
{
    insertRow(u"SZLAKIT_TMP"_s, {{u"ID"_s, form().GetNewID()},
                                 {u"SZAMLAAZO"_s, draftId},
                                 {u"CIKKAZO"_s, 0},
                                 {u"CIKKNEV"_s, u"Munka"_s},
                                 {u"MENNYISEG"_s, quantity},
                                 {u"EGYSEGAR"_s, netPrice},
                                 {u"AFA"_s, 27},
                                 {u"AFAAZO"_s, 1},
                                 {u"DEPOSITID"_s, 0}});
}

// The lines come to 2000 and 1500 net, 3500 together, with 540 and 75 VAT, so 4115 gross without
// the fee row.
int writeCloseDraft(Connection &db, int userId, int bookId, bool paid)
{
    // RDB$DATABASE has exactly one row, so each call advances the generator once and yields an
    // unused id.
    auto newId = [&db] {
        return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
    };
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int draft = newId();
    db.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, FIZMOD, FIZETVE, VOUCHERDATA, VEVONEV, ROGZDAT, EUROSZORZO, "
               "SZAMLATIP, ENVFEE_ENABLED, VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, 'D', 0, 0, 0, "
               "'Készpénz', ?, 'PV-1', 'Vevő Kft.', 'NOW', 1, 0, 0, ?, ?)"_s,
               {draft, userId, bookId, paid ? 1 : 0, currency, currency});
    for (const auto &[quantity, price, vat] :
         {std::tuple{2.0, 1000.0, 27.0}, std::tuple{3.0, 500.0, 5.0}}) {
        const int product = newId();
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 10, 0)"_s,
                   {product});
        // The line's id also serves as ROWNR; generator values rise, so the lines keep the order
        // of insertion.
        const int line = newId();
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                   "EGYSEGAR, AFA, ROWNR) VALUES (?, ?, ?, 'Termék', ?, ?, ?, ?)"_s,
                   {line, draft, product, quantity, price, vat, line});
        // Only the 27 % line gets a fee row. Comparing doubles with == holds here, since both
        // sides are the same literal.
        if (vat == 27.0)
            db.execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, NAME, "
                       "CHARGES) VALUES (?, 7, 2, 'Díj', 57)"_s,
                       {line});
    }
    return draft;
}
