#include "tests/shell/settings/languagescan.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "exchange/listexport/ui/tformfillerexportform.h"
#include "exchange/listexport/ui/tinvoiceexportform.h"
#include "exchange/listexport/ui/ttaxauditexportform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tnewinvoicebookform.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "reporting/quilmohandler.h"
#include "reporting/ui/tpossibleaffectedbyquilmoinvoiceslistform.h"
#include "reporting/ui/tquilmoinformationform.h"
#include "reporting/ui/tquilmostatusdisplayform.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program folder with the language files the program ships; the program starts in Hungarian
// and English is chosen on the language page as a user chooses it.
class EnglishScanTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(copyShippedLanguageFiles(folder(), {u"KVI_english.lng"_s, u"KVI_english.flg"_s,
                                                      u"KVI_hungarian.lng"_s,
                                                      u"KVI_hungarian.flg"_s}),
                  QStringList());
        startedAsAdministrator();
    }

    TMainForm &mainForm() { return *m_application->MainForm(); }
    void chooseEnglish()
    {
        auto *page = mainForm().SettingsPage()->Page(u"Language"_s);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        const QList<QListWidgetItem *> english = list->findItems(u"English"_s, Qt::MatchExactly);
        ASSERT_EQ(english.size(), 1);
        list->setCurrentItem(english[0]);
        emit list->itemClicked(english[0]);
        ASSERT_EQ(mainForm().config()->GetLanguage(), u"KVI_english.lng"_s);
    }
    template <typename T>
    QString textOf(const QWidget &window, const QString &name)
    {
        const T *control = window.findChild<T *>(name);
        return control ? control->text() : u"no "_s + name;
    }
};

} // namespace

TEST_F(EnglishScanTest, TheCustomerPageSpeaksTheChosenLanguage)
{
    QWidget *page = mainForm().PageOf(u"MTsCustomer"_s);
    ASSERT_NE(page, nullptr);
    // Built before the language was bound to it, the page still reads the shipped Hungarian.
    EXPECT_EQ(textOf<QCheckBox>(*page, u"ChbShowInactive"_s), u"Inaktív elemek is látszanak"_s);
    EXPECT_EQ(textOf<QLabel>(*page, u"PaAccessDenied"_s),
              u"A belépett felhasználónak nincs jogosultsága ehhez a funkcióhoz!"_s);
    EXPECT_FALSE(hungarianTexts(*page).isEmpty());

    chooseEnglish();

    EXPECT_EQ(textOf<QCheckBox>(*page, u"ChbShowInactive"_s), u"Inactive items are shown too"_s);
    EXPECT_EQ(hungarianTexts(*page), QStringList());
    // The customer editor the page made before the change speaks the new language when it is
    // shown; the countries and the kinds of public place are data, stored as written.
    QWidget *editor = page->findChild<QWidget *>(u"CustomerEditForm"_s);
    ASSERT_NE(editor, nullptr);
    editor->show();
    QStringList found = hungarianTexts(*editor);
    editor->hide();
    found.removeIf([](const QString &text) {
        for (const QString &list :
             {u"DBCvevo_orszag:"_s, u"DBCvevo_lev_orszag:"_s, u"DbcAddressType:"_s}) {
            if (text.startsWith(list))
                return true;
        }
        return false;
    });
    EXPECT_EQ(found, QStringList());
}

TEST_F(EnglishScanTest, TheInvoiceAndDepositTabsSpeakTheChosenLanguage)
{
    QWidget *page = mainForm().PageOf(u"MTsInvoice"_s);
    ASSERT_NE(page, nullptr);
    QWidget *invoice = page->findChild<QWidget *>(u"MTsNewInvoice"_s);
    QWidget *deposit = page->findChild<QWidget *>(u"MTsNewDepositInvoice"_s);
    ASSERT_NE(invoice, nullptr);
    ASSERT_NE(deposit, nullptr);
    // The deposit tab's controls are made when it is first shown.
    page->findChild<QTabWidget *>(u"PcInvoice"_s)->setCurrentWidget(deposit);
    QApplication::processEvents();
    EXPECT_EQ(textOf<QLabel>(*deposit, u"PaDepositHider"_s), u"Előleg számla"_s);

    chooseEnglish();

    EXPECT_EQ(textOf<QLabel>(*deposit, u"PaDepositHider"_s), u"Deposit invoice"_s);
    for (QWidget *tab : {invoice, deposit}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        QStringList found = hungarianTexts(*tab);
        // Data, not captions: the kinds of public place are the address's own words, stored
        // and reported so; the payment methods are the user's own code table.
        found.removeIf([](const QString &text) {
            for (const QString &list : {u"DbcCustomerAddressType_DepInv:"_s, u"DbcAddressType:"_s,
                                        u"DBCfizmod:"_s, u"DbcPaymode_DepInv:"_s}) {
                if (text.startsWith(list))
                    return true;
            }
            return false;
        });
        EXPECT_EQ(found, QStringList());
    }
}

// The windows opened for a task: each built in English shows no Hungarian text of its own.
TEST_F(EnglishScanTest, TheExportReportingAndPreviewWindowsSpeakTheChosenLanguage)
{
    chooseEnglish();
    TDataForm &data = *m_application->DataForm();
    const auto config = [this]() -> TConfig & { return *mainForm().config(); };
    // The names of the accounting program and of the authority's form filler are names.
    const auto expectEnglish = [](const QWidget &window) {
        SCOPED_TRACE(window.objectName().toStdString());
        QStringList found = hungarianTexts(window);
        found.removeIf([](QString text) {
            for (const QString &name : {u"Kontír"_s, u"ÁNYK"_s})
                text.remove(name);
            return hungarianTexts(text).isEmpty();
        });
        EXPECT_EQ(found, QStringList());
    };

    TTaxAuditExportForm audit(TaxAuditExportServices{data, m_dialogs});
    expectEnglish(audit);
    TFormFillerExportForm formFiller(FormFillerExportServices{data, config, m_dialogs});
    expectEnglish(formFiller);
    TInvoiceExportForm invoiceExport(InvoiceExportServices{data, config, m_dialogs});
    expectEnglish(invoiceExport);

    TQuilmoHandler handler(db(), folder());
    TQuilmoStatusDisplayForm status(handler);
    status.Prepare(u"A000001/2026"_s, u"message"_s, 7, 0);
    expectEnglish(status);
    EXPECT_EQ(status.LaSolution->text().section(u'\r', 0, 0),
              u"We suggest correcting or cancelling the invoice in the program, mending the errors "
              "shown above."_s);
    TQuilmoInformationForm information;
    expectEnglish(information);
    TPossibleAffectedByQuilmoInvoicesListForm older;
    expectEnglish(older);

    TPrintPreviewForm preview;
    preview.text = [](const QString &key) { return mainText(key); };
    preview.InitialPreview(0, true, true, [](bool, int) { return PreparedReport(); }, false, {},
                           0, 0);
    expectEnglish(preview);
    preview.close();
}

// The online reporting's messages through the invoice page: an upload and a refresh that find
// nobody listening where the authority should be, on 127.0.0.1.
TEST_F(EnglishScanTest, TheReportingMessagesSpeakTheChosenLanguage)
{
    chooseEnglish();
    InvoiceQuilmoReporting *reporting = mainForm().QuilmoReporting();
    ASSERT_NE(reporting, nullptr);
    reporting->handler().SetAuthData(TQuilmoAuthData{u"techuser01"_s, u"digest"_s, u"signature"_s,
                                                     u"ExKey0123456789A"_s, u"12345676"_s});
    reporting->handler().SetServiceHost(u"https://127.0.0.1:9"_s);
    const qsizetype before = m_dialogs.shown.size();

    TQuilmoOperationInfo info;
    EXPECT_FALSE(reporting->operations().QUILMO_UploadAllPendingInvoice(false, info));
    reporting->operations().QUILMO_RefreshAllPendingInvoice(false, info);

    QStringList shown;
    for (qsizetype i = before; i < m_dialogs.shown.size(); ++i)
        shown << m_dialogs.shown.at(i).text;
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().startsWith(
        u"- - -   An error occurred: the tax authority's (NAV) server cannot be reached!   - - -\r"
        "One or more invoices are still waiting to be reported."_s))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(u"Failed request: GetToken"_s));
    QStringList hungarian;
    for (const QString &text : shown)
        hungarian << hungarianTexts(text);
    EXPECT_EQ(hungarian, QStringList());
}

// The invoice page's own windows and buttons: the new-book window, the template window and the
// list's export buttons.
TEST_F(EnglishScanTest, TheInvoiceBookTemplateAndExportWindowsSpeakTheChosenLanguage)
{
    QWidget *page = mainForm().PageOf(u"MTsInvoice"_s);
    ASSERT_NE(page, nullptr);
    // The export buttons are the Queries tab's, made when it is first shown.
    auto *tabs = page->findChild<QTabWidget *>(u"PcInvoice"_s);
    tabs->setCurrentWidget(page->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();
    auto *formFiller = page->findChild<QPushButton *>(u"BuAnykExport"_s);
    auto *listExport = page->findChild<QPushButton *>(u"BuInvoiceListExport"_s);
    ASSERT_NE(formFiller, nullptr);
    ASSERT_NE(listExport, nullptr);
    EXPECT_EQ(formFiller->toolTip(), u"Export PTGSZLAA nyomtatványhoz"_s);

    chooseEnglish();

    EXPECT_EQ(formFiller->toolTip(), u"Export for the PTGSZLAA form"_s);
    EXPECT_EQ(listExport->text(), u"Export the list to CSV"_s);
    TDataForm &data = *m_application->DataForm();
    TNewInvoiceBookForm book(data, *mainForm().config(), m_dialogs);
    book.PrepareNew();
    EXPECT_EQ(hungarianTexts(book), QStringList());
    TSablonEditForm templates(data, m_dialogs);
    templates.Prepare(1, szrtKivalasztas);
    EXPECT_EQ(textOf<QPushButton>(templates, u"LaClearText"_s), u"Clear the text"_s);
    EXPECT_EQ(hungarianTexts(templates), QStringList());
}

// What customers owe the firm are its receivables, in the query tree as in its filters.
TEST_F(EnglishScanTest, TheReceivablesNodeOfTheInvoiceQueriesNamesThemSo)
{
    chooseEnglish();
    QWidget *page = mainForm().PageOf(u"MTsInvoice"_s);
    ASSERT_NE(page, nullptr);
    // The queries tab makes its tree when it is first shown.
    page->findChild<QTabWidget *>(u"PcInvoice"_s)
        ->setCurrentWidget(page->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();
    auto *tree = page->findChild<QTreeWidget *>(u"TvQuery"_s);
    ASSERT_NE(tree, nullptr);
    QStringList nodes;
    for (int node = 0; node < tree->topLevelItemCount(); ++node)
        nodes.append(tree->topLevelItem(node)->text(0));
    EXPECT_TRUE(nodes.contains(u"Receivables (Send payment reminders)"_s))
        << nodes.join(u" | "_s).toStdString();
    EXPECT_EQ(nodes.filter(u"Credits"_s), QStringList());
}

// The currency editor of the maintenance page, opened by "New": its examples in the symbol boxes
// in the chosen language too.
TEST_F(EnglishScanTest, TheCurrencyEditorsExamplesSpeakTheChosenLanguage)
{
    chooseEnglish();
    mainForm().PageOf(u"MTsMaintenance"_s); // made when first asked for
    TMaintenanceFrame *host = mainForm().MaintenanceHost();
    ASSERT_NE(host, nullptr);
    if (!host->FramesLoaded())
        host->LoadSettings();
    QWidget *currencies = host->Page(u"Currency"_s);
    ASSERT_NE(currencies, nullptr);
    auto *add = currencies->findChild<QPushButton *>(u"BuNew"_s);
    ASSERT_NE(add, nullptr);
    QString left, right;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        if (!editor)
            return;
        opened = true;
        if (auto *box = editor->findChild<QLineEdit *>(u"EdLeftSymbol"_s))
            left = box->placeholderText();
        if (auto *box = editor->findChild<QLineEdit *>(u"EdRightSymbol"_s))
            right = box->placeholderText();
        editor->close();
    });
    add->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(left, u"e.g. $ 100"_s);
    EXPECT_EQ(right, u"e.g. 100 Ft"_s);
}
