// A new firm's first invoice in the real main window, offscreen: the issuer's address typed in
// its parts is taken as split, the issuer editor the close opens lets the close go on, the
// supplier block shows the address and the tax number as the invoice prints them, and a VAT
// group member's own tax number is asked for in the issuer editor and reaches the draft.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "masterdata/customers/ui/tuserdataeditform.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FirstInvoiceOfANewFirmTest : public ShellTest
{
protected:
    TInvoiceFrame &page(LedgoraApplication &app)
    {
        auto *found = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(found, nullptr);
        found->Editor().close().setReportingGate(&m_gate);
        return *found;
    }
    template <typename T>
    static T *child(QObject &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The issuer as a new firm types it: no address on one line ever split, the parts given
    // (or left out) as they are.
    static void newFirm(TConfig &config, const QString &type, const QString &houseNr)
    {
        config.SetProviderSepAddr(false);
        config.SetSzallito_nev(u"Nádor Kft."_s);
        config.SetSzallito_irszam(u"1051"_s);
        config.SetSzallito_varos(u"Budapest"_s);
        config.SetSzallito_cim(u"Nádor"_s);
        config.SetSzallito_KozterJelleg(type);
        config.SetSzallito_Hazszam(houseNr);
        config.SetSzallito_adoszam(u"12345676241"_s);
    }
    // A new draft with its customer and one line, as the page stores them.
    int draftReadyToClose(LedgoraApplication &app, TInvoiceFrame &invoicePage)
    {
        child<QPushButton>(invoicePage, u"BuNewSzamla"_s)->click();
        const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
        db().execute(u"UPDATE SZLAKIF_TMP SET VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                     "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                     "CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, FIZMOD='Készpénz' "
                     "WHERE ID=?"_s,
                     {draftId});
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     "EGYSEGAR, AFA, AFAAZO) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 1, 1000, "
                     "27, 1)"_s,
                     {draftId});
        app.DataForm()->SzlakifT_TMP.refresh();
        return draftId;
    }
    // Runs the work on the issuer editor once it is shown modally; seen tells whether it came.
    static void onIssuerEditor(std::function<void(TUserDataEditForm &)> work, bool *seen)
    {
        QTimer::singleShot(0, [work, seen] {
            auto *editor = qobject_cast<TUserDataEditForm *>(QApplication::activeModalWidget());
            *seen = editor != nullptr;
            if (editor)
                work(*editor);
            else if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        });
    }
    int closedInvoices() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(); }
    int drafts() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(); }
    bool told(const QString &part) const
    {
        return m_dialogs.texts().join(u'\n').contains(part);
    }

    PassingReportingGate m_gate;
};

TEST_F(FirstInvoiceOfANewFirmTest, TheSplitAddressTypedInItsPartsClosesTheFirstInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &invoicePage = page(app);
    TConfig &config = *app.MainForm()->config();
    newFirm(config, u"utca"_s, u"12"_s);
    config.SetSzallito_Emelet(u"2"_s);
    config.SetSzallito_Ajto(u"5"_s);
    draftReadyToClose(app, invoicePage);

    // The supplier block shows the address and the tax number as the invoice prints them.
    EXPECT_EQ(child<QLineEdit>(invoicePage, u"DBEszallitocim"_s)->text(),
              u"Nádor utca 12. 2/5"_s);
    EXPECT_EQ(child<QLineEdit>(invoicePage, u"DBEszallitoadoszam"_s)->text(), u"12345676-2-41"_s);

    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock, no print
    child<QPushButton>(invoicePage, u"BuCloseszamla"_s)->click();

    EXPECT_FALSE(told(u"szállítónál még nincs megoldva"_s)) << m_dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(closedInvoices(), 1);
    EXPECT_EQ(drafts(), 0);
    EXPECT_EQ(db().scalar(u"SELECT PROVIDER_ADDRESSTYPE || ' ' || PROVIDER_HOUSENR FROM SZLAKIF"_s)
                  .toString(),
              u"utca 12"_s);
}

TEST_F(FirstInvoiceOfANewFirmTest, OkInTheIssuerEditorTheCloseOpenedGoesOnWithTheClose)
{
    struct Case
    {
        const char *name;
        QString type;        // typed into the editor
        QString houseNr;     // typed into the editor
        bool ok;             // OK, or Cancel
        bool closed;
        QString toldAfter;   // what the close says after the editor
    };
    const Case cases[] = {
        {"the parts given", u"utca"_s, u"12"_s, true, true, {}},
        {"saved without the house number", u"utca"_s, {}, true, false,
         u"A szállító címe még nem teljes, hiányzik: házszám."_s},
        {"cancelled", u"utca"_s, u"12"_s, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LedgoraApplication &app = startedAsAdministrator();
        TInvoiceFrame &invoicePage = page(app);
        TConfig &config = *app.MainForm()->config();
        newFirm(config, QString(), QString());
        const int draftId = draftReadyToClose(app, invoicePage);
        bool seen = false;
        onIssuerEditor(
            [&c](TUserDataEditForm &editor) {
                editor.ui.CobSzallito_Kozterjelleg->setCurrentText(c.type);
                editor.findChild<QLineEdit *>(u"EdSzallito_Hazszam"_s)->setText(c.houseNr);
                (c.ok ? editor.ui.BuOK : editor.ui.BuCancel)->click();
            },
            &seen);
        // Saving without the house number is confirmed; then the close, no stock, no print.
        m_dialogs.confirmationAnswers = c.houseNr.isEmpty()
                                            ? std::deque<int>{crYes}
                                            : std::deque<int>{crYes, crNo, crNo};
        m_dialogs.shown.clear();

        child<QPushButton>(invoicePage, u"BuCloseszamla"_s)->click();

        EXPECT_TRUE(seen);
        ASSERT_FALSE(m_dialogs.shown.isEmpty());
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"szállítónál még nincs megoldva"_s));
        EXPECT_EQ(closedInvoices(), c.closed ? 1 : 0);
        EXPECT_EQ(drafts(), c.closed ? 0 : 1);
        if (!c.toldAfter.isEmpty()) {
            EXPECT_TRUE(told(c.toldAfter)) << m_dialogs.texts().join(u'\n').toStdString();
        }
        if (!c.ok) { // nothing more than the first message
            EXPECT_EQ(m_dialogs.shown.size(), 1);
        }
        if (c.closed) {
            EXPECT_EQ(db().scalar(u"SELECT PROVIDER_HOUSENR FROM SZLAKIF"_s).toString(),
                      u"12"_s);
        } else {
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId})
                          .toInt(),
                      1);
        }
        m_dialogs.confirmationAnswers.clear();
        m_application.reset();
        db().execute(u"DELETE FROM SZLAKIT"_s);
        db().execute(u"DELETE FROM SZLAKIF"_s);
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

TEST_F(FirstInvoiceOfANewFirmTest, AVatGroupMembersOwnTaxNumberIsAskedForAndReachesTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &invoicePage = page(app);
    TConfig &config = *app.MainForm()->config();
    newFirm(config, u"utca"_s, u"12"_s);
    child<QPushButton>(invoicePage, u"BuNewSzamla"_s)->click();
    bool hiddenForOwnNumber = false;
    bool shownForGroupNumber = false;
    bool seen = false;
    onIssuerEditor(
        [&](TUserDataEditForm &editor) {
            auto *member = editor.findChild<QLineEdit *>(u"EdGroupMemberTaxNumber"_s);
            auto *taxNumber = editor.findChild<QLineEdit *>(u"Eszallito_adoszam"_s);
            hiddenForOwnNumber = member->isHidden() && editor.ui.LaGroupMemberTaxNumber->isHidden();
            taxNumber->setText(u"12345676-5-41"_s); // the group's identification number
            shownForGroupNumber =
                !member->isHidden() && !editor.ui.LaGroupMemberTaxNumber->isHidden();
            member->setText(u"24681357-2-13"_s);
            editor.ui.BuOK->click();
        },
        &seen);

    child<QPushButton>(invoicePage, u"BuSelectszallito"_s)->click();

    ASSERT_TRUE(seen);
    EXPECT_TRUE(hiddenForOwnNumber);
    EXPECT_TRUE(shownForGroupNumber);
    EXPECT_EQ(config.GetSzallito_CsoportTagAdoszam(), u"24681357213"_s);
    Cursor draft = db().openCursor(
        u"SELECT SZALLITOADOSZAM, PROVIDER_GROUPMEMBERTAXNUMBER FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(draft.next());
    EXPECT_EQ(draft.toString(0).remove(u'-'), u"12345676541"_s);
    EXPECT_EQ(draft.toString(1), u"24681357213"_s);
    // The supplier block shows both numbers as printed.
    EXPECT_EQ(child<QLineEdit>(invoicePage, u"DBEszallitoadoszam"_s)->text(),
              u"12345676-5-41 / 24681357-2-13"_s);

    // The next draft takes the member's number from the settings.
    m_dialogs.confirmationAnswers = {crYes};
    child<QPushButton>(invoicePage, u"BuCancelszamla"_s)->click();
    ASSERT_EQ(drafts(), 0);
    child<QPushButton>(invoicePage, u"BuNewSzamla"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT PROVIDER_GROUPMEMBERTAXNUMBER FROM SZLAKIF_TMP"_s).toString(),
              u"24681357213"_s);
}

} // namespace
