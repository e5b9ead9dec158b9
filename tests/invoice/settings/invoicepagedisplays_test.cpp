// The invoice page's optional controls following the invoice settings page, its mirrored box,
// its payment voucher panel and its rights, in the real main window (offscreen).

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reaches the invoice page and its settings page inside one running main window, so that a click
// on one can be checked on the other.
class InvoicePageDisplaysTest : public ShellTest
{
protected:
    // The application is started on the first call. Tests that use m_application directly
    // therefore go through this or one of the page helpers first.
    TMainForm &mainForm()
    {
        if (!m_application)
            startedAsAdministrator();
        return *m_application->MainForm();
    }
    TInvoiceFrame &invoicePage()
    {
        return *mainForm().findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    }
    TInvoiceSettingsFrame &settingsPage()
    {
        return *qobject_cast<TInvoiceSettingsFrame *>(
            mainForm().SettingsPage()->Page(u"Invoice"_s));
    }
    // Finds a control by type and object name. A missing one is recorded as a failure and returned
    // as null, because a fatal assertion cannot be used in a function that returns a value.
    template <typename T>
    T *on(QWidget &page, const QString &name)
    {
        // The invoice page's deposit and Queries tabs are made when first shown or asked for.
        if (auto *frame = qobject_cast<TInvoiceFrame *>(&page)) {
            // Both calls are made only for their effect of creating the tabs, and have to come
            // before the search, which sees only widgets that exist.
            frame->DepositSheet();
            frame->QueryPage();
        }
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    TConfig &config() { return *mainForm().config(); }
};

TEST_F(InvoicePageDisplaysTest, TheImportButtonAndTheRetentionDisplayFollowTheSettingsPage)
{
    TInvoiceFrame &page = invoicePage();
    auto *import = on<QPushButton>(page, u"BuInvoiceImport"_s);
    auto *retention = on<QLabel>(page, u"PaRetentionDisplay"_s);
    // isHidden tells the widget's own state, while isVisible would also be false whenever a parent
    // is not on screen.
    EXPECT_TRUE(import->isHidden()); // both off on a new installation
    EXPECT_TRUE(retention->isHidden());
    EXPECT_TRUE(on<QFrame>(page, u"Panel37"_s)->isHidden());

    on<QCheckBox>(settingsPage(), u"ChBshowszlaimport"_s)->click();
    on<QCheckBox>(settingsPage(), u"ChbRetention"_s)->click();

    EXPECT_FALSE(import->isHidden());
    EXPECT_FALSE(retention->isHidden());
    EXPECT_FALSE(on<QFrame>(page, u"Panel37"_s)->isHidden());

    // The discard and close buttons stand right of the import button and move left without it.
    auto *close = on<QPushButton>(page, u"BuCloseszamla"_s);
    QWidget *row = close->parentWidget();
    // A fixed size keeps the positions measured with and without the import button comparable.
    row->resize(1200, 800);
    // Lays the row out at once instead of waiting for the event loop. Nested layouts keep cached
    // sizes, so each is invalidated before the outer one hands out positions again. The inner
    // lambda gets itself as an argument because it cannot refer to itself by name.
    const auto relayout = [row] {
        const auto invalidateAll = [](auto &self, QLayout *layout) -> void {
            layout->invalidate();
            for (int i = 0; i < layout->count(); ++i)
                if (QLayout *inner = layout->itemAt(i)->layout())
                    self(self, inner);
        };
        invalidateAll(invalidateAll, row->layout());
        row->layout()->setGeometry(row->rect());
    };
    relayout();
    // Measured while the import button is shown, and compared below with the position after it is
    // hidden.
    const int closeWith = close->geometry().x();
    EXPECT_GT(on<QPushButton>(page, u"BuCancelszamla"_s)->geometry().x(), import->geometry().x());
    // The second click on the same box switches the setting off again.
    on<QCheckBox>(settingsPage(), u"ChBshowszlaimport"_s)->click();
    EXPECT_FALSE(config().GetShowImportSzamlaButton());
    relayout();
    EXPECT_TRUE(import->isHidden());
    EXPECT_LT(close->geometry().x(), closeWith);
}

// The setting goes on, off, on and off, each time by a click on a box other than the last one
// clicked. After each step the config or the other boxes are read, so a change that fails to reach
// one of them shows up.
TEST_F(InvoicePageDisplaysTest, TwoDocumentsOnOnePageIsMirroredBetweenThePagesWithoutEcho)
{
    auto *invoiceBox = on<QCheckBox>(invoicePage(), u"ChBonepagetwobiz"_s);
    auto *settingsBox = on<QCheckBox>(settingsPage(), u"ChBonepagetwobiz"_s);
    ASSERT_FALSE(invoiceBox->isChecked());

    invoiceBox->click();
    EXPECT_TRUE(config().GetOnePageTwoChest());
    EXPECT_TRUE(settingsBox->isChecked());
    EXPECT_EQ(settingsBox->property("Tag").toInt(), 0);

    settingsBox->click();
    EXPECT_FALSE(config().GetOnePageTwoChest());
    EXPECT_FALSE(invoiceBox->isChecked());
    EXPECT_EQ(invoiceBox->property("Tag").toInt(), 0);

    // The cash voucher list of the query tree has a box of the same setting.
    auto *cashListBox = on<QCheckBox>(invoicePage(), u"ChBonepagetwobiz_ChestList"_s);
    ASSERT_NE(cashListBox, nullptr);
    EXPECT_FALSE(cashListBox->isChecked());
    cashListBox->click();
    EXPECT_TRUE(config().GetOnePageTwoChest());
    EXPECT_TRUE(invoiceBox->isChecked());
    EXPECT_TRUE(settingsBox->isChecked());
    invoiceBox->click();
    EXPECT_FALSE(cashListBox->isChecked());
}

TEST_F(InvoicePageDisplaysTest, AUserWithoutRightNineSeesNeitherEditorTab)
{
    TMainForm &form = mainForm();
    auto *tabs = on<QTabWidget>(invoicePage(), u"PcInvoice"_s);
    // The fixture starts as an administrator, so the supervisor mark is taken off before the user
    // is given an Access string of single rights.
    m_application->LoginedUser.Supervisor = false;
    QString access(AccessFlagCount, u'0');
    access[10] = u'1';
    m_application->LoginedUser.Access = access;
    // Changing the logged-in user does not itself touch the tabs in this test; the handler is
    // called after each change to apply the rights.
    form.UserTiltFunctionHandler();
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(2));

    access[9] = u'1';
    // The user holds its own copy of the string, so the changed one has to be assigned again.
    m_application->LoginedUser.Access = access;
    form.UserTiltFunctionHandler();
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
}

TEST_F(InvoicePageDisplaysTest, TheVoucherPanelWritesTheDraftAndEnterClosesItAndTheRetentionMarkFollows)
{
    TInvoiceFrame &page = invoicePage();
    on<QPushButton>(page, u"BuNewSzamla"_s)->click();
    DataSet &header = m_application->DataForm()->SzlakifT_TMP;
    // The panel and the mark below both work on the draft that the New button opens, so the test
    // stops here without one.
    ASSERT_TRUE(header.isActive());

    auto *button = on<QPushButton>(page, u"BuVoucherData_Invoice"_s);
    auto *panel = on<QFrame>(page, u"PaVoucherData_Invoice"_s);
    auto *field = on<QLineEdit>(page, u"DbeVoucherData_Invoice"_s);
    EXPECT_TRUE(panel->isHidden());
    button->click();
    EXPECT_FALSE(panel->isHidden());
    QTest::keyClicks(field, u"NY-12"_s);
    // Read before Return is pressed: the typed text reaches the header's field while the panel is
    // still open, not when it closes.
    EXPECT_EQ(header.fieldByName(u"VOUCHERDATA"_s).asString(), u"NY-12"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(button->isChecked());

    auto *mark = on<QLabel>(page, u"ImRetention"_s);
    EXPECT_TRUE(mark->isHidden());
    // The amount is set in code, past the retention window, so the mark is refreshed by hand. It
    // shows for a positive amount here and for negative ones in the test of the retention button.
    header.fieldByName(u"RETENTION_W_AMOUNT"_s).setAsFloat(2500);
    page.RefreshRetentionImage();
    EXPECT_FALSE(mark->isHidden());

    // Discarding the draft takes the mark away.
    m_dialogs.confirmationAnswers = {crYes};
    // Discarding asks for confirmation, and the answer has to be queued before the click.
    // Afterwards the header set is closed and the mark is hidden.
    on<QPushButton>(page, u"BuCancelszamla"_s)->click();
    ASSERT_FALSE(header.isActive());
    EXPECT_TRUE(mark->isHidden());
}

TEST_F(InvoicePageDisplaysTest, TheRetentionButtonEditsTheDraftsRetentionAndTheMarkFollows)
{
    TInvoiceFrame &page = invoicePage();
    auto *button = on<QPushButton>(page, u"BuRetentionForm"_s);
    EXPECT_TRUE(button->isHidden());
    on<QCheckBox>(settingsPage(), u"ChbRetention"_s)->click();
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(button->isEnabled()); // no draft
    on<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_TRUE(button->isEnabled());
    DataSet &header = m_application->DataForm()->SzlakifT_TMP;
    // One line of 2 x 1000 at 27 %: gross 2540.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                 "EGYSEGAR, ENVFEEPRICE, AFA, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Munka', 'db', "
                 "2, 1000, 0, 27, 1)"_s,
                 {header.fieldByName(u"ID"_s).asInteger()});

    // The window is answered as a user would: first an amount above the gross total (it stays
    // open), then the retention amounts with their sign, then OK.
    QStringList refusals;
    // Has to be called before the button is clicked: the click does not return while the modal
    // window is open, so the answer waits in a timer that the window's own event loop fires. The
    // texts are captured by copy because the timers run after this function has returned; refusals
    // is captured by reference and lives until the test ends.
    const auto answer = [&refusals](const QString &performance, const QString &warranty,
                                    bool thenValid) {
        QTimer::singleShot(0, [=, &refusals] {
            auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->objectName(), u"RetentionEditForm"_s);
            form->findChild<QLineEdit *>(u"EdPerformance"_s)->setText(performance);
            form->findChild<QLineEdit *>(u"EdWarranty"_s)->setText(warranty);
            QMetaObject::invokeMethod(form, [form] {
                static_cast<TRetentionEditForm *>(form)->OkClick();
            });
            // Looks at the window one turn of the event loop after OK. If it is still visible the
            // input was refused, and its message is kept.
            QTimer::singleShot(0, [=, &refusals] {
                if (form->isVisible()) {
                    refusals.append(static_cast<TRetentionEditForm *>(form)->LastMessage());
                    if (thenValid) {
                        // Here -500 and -1000 together retain 1500, which is within the gross
                        // total of 2540, while the 3000 tried first is above it.
                        form->findChild<QLineEdit *>(u"EdPerformance"_s)->setText(u"-500"_s);
                        form->findChild<QLineEdit *>(u"EdWarranty"_s)->setText(u"-1000"_s);
                        static_cast<TRetentionEditForm *>(form)->OkClick();
                    }
                    // Closes a window that is still open, whether after the unreadable amount or
                    // after a second refusal; otherwise the click that opened it would never
                    // return and the test would hang.
                    if (form->isVisible())
                        form->reject(); // never left open
                }
            });
        });
    };
    // The refusals as the Hungarian language file words them.
    ASSERT_NE(uiEnvironment().language, nullptr);
    // The wording is set here so that the messages compared below do not depend on which language
    // texts are loaded.
    uiEnvironment().language->setvalue(u"RetainedAmountOverGrossTotalWarning"_s,
                                       u"A visszatartott összeg meghaladja a bruttó végösszeget!"_s);
    uiEnvironment().language->setvalue(u"TypedAmountUnreadableWarning"_s,
                                       u"A beírt összeg nem értelmezhető!"_s);
    answer(u"3000"_s, u"0"_s, true);
    button->click();
    // Exactly one refusal means that the 3000 was turned down and the second OK was accepted. It
    // is fatal because first() needs an entry.
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.first(), u"A visszatartott összeg meghaladja a bruttó végösszeget!"_s);
    EXPECT_EQ(header.fieldByName(u"RETENTION_P_AMOUNT"_s).asFloat(), -500);
    EXPECT_EQ(header.fieldByName(u"RETENTION_W_AMOUNT"_s).asFloat(), -1000);
    // The test types no date, so the window itself supplies one 365 days from today.
    EXPECT_EQ(header.fieldByName(u"RETENTIONDATE"_s).asDateTime().date(),
              QDate::currentDate().addDays(365));
    EXPECT_FALSE(on<QLabel>(page, u"ImRetention"_s)->isHidden());

    // An unreadable amount is refused; cancelling keeps what was stored.
    answer(u"x"_s, u"0"_s, false);
    button->click();
    // The list still holds the first refusal, so the unreadable amount makes it two. The window
    // was then rejected, and the warranty amount stays -1000.
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals.last(), u"A beírt összeg nem értelmezhető!"_s);
    EXPECT_EQ(header.fieldByName(u"RETENTION_W_AMOUNT"_s).asFloat(), -1000);
}

TEST_F(InvoicePageDisplaysTest, WithoutAWebshopStockServiceNothingIsSent)
{
    // The test gives the page no stock service, so the upload has to answer false rather than
    // report success.
    EXPECT_FALSE(invoicePage().UploadWSStock(1, true));
}

} // namespace

// The total weight and the fee box follow the certificates settings page as soon as the page
// shows again, with no draft open and without a restart.
TEST_F(InvoicePageDisplaysTest, TheTotalWeightAndTheFeeBoxFollowTheCertificatesPageAtOnce)
{
    TMainForm &main = mainForm();
    // This test depends on the page being shown again, so the main window is really shown and the
    // tabs are switched as a user would do it.
    main.show();
    main.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    TInvoiceFrame &page = invoicePage();
    auto *weight = on<QWidget>(page, u"PaSumWeightDisplay"_s);
    auto *fee = on<QCheckBox>(page, u"ChbEnvFeePresence"_s);
    ASSERT_TRUE(weight->isHidden()); // both off on a new installation
    ASSERT_TRUE(fee->isHidden());

    QWidget &certificates = *main.SettingsPage()->Page(u"Certificate"_s);
    // Goes to the settings, toggles one box and comes back to the invoice page. The controls are
    // checked only after that return, which is when they have to follow. Because it toggles, a
    // second call with the same name switches the setting off.
    const auto tick = [&](const QString &name) {
        main.tabSheetHandler(true, u"MTsSettings"_s, true);
        on<QCheckBox>(certificates, name)->click();
        main.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    };
    tick(u"ChbSumWeightCalculateEnabled"_s);
    EXPECT_FALSE(weight->isHidden());
    EXPECT_TRUE(fee->isHidden());
    // The two settings are independent: the first tick left the fee box hidden, and this one must
    // leave the weight shown.
    tick(u"ChbEnvFeeEnabled"_s);
    EXPECT_FALSE(fee->isHidden());
    EXPECT_FALSE(weight->isHidden());

    // Unticked, both go as the page comes back.
    tick(u"ChbSumWeightCalculateEnabled"_s);
    tick(u"ChbEnvFeeEnabled"_s);
    EXPECT_TRUE(weight->isHidden());
    EXPECT_TRUE(fee->isHidden());
}
