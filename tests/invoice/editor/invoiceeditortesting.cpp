#include "invoiceeditortesting.h"

#include "data/users/users.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

void InvoiceEditorTest::SetUp()
{
    BooksDataModuleTest::SetUp();
    if (HasFatalFailure())
        return;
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
    InvoiceEditorEnvironment env{form(),       nullptr, m_dialogs,
                                 m_provider,   m_user,  [this]() -> TConfig & { return config(); },
                                 m_mainWindow, m_view,  {}};
    m_editor = std::make_unique<InvoiceEditor>(std::move(env), [] { return pgInvoice; });
}

void InvoiceEditorTest::TearDown()
{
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
