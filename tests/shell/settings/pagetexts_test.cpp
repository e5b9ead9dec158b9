// The pages a new user found unfinished, walked in the running main window (offscreen) in each
// language the program ships: no control without its caption, no text key in place of its text,
// no raw column name. Texts come from the shipped language files only, so a key missing there
// is a failure here.

#include "tests/shell/settings/pagetextstesting.h"
#include "tests/shell/accentscan.h"
#include "tests/shell/captionscan.h"
#include "tests/shell/settings/languagescan.h"
#include "tests/shell/shelltesting.h"
#include "tests/shell/windowwatch.h"

#include "salesdocs/quotations/ui/tquotationframe.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/ui/windowdialogservice.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/users/ui/tusersettingsframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "shell/navigation/ui/tmenuform.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "reporting/ui/tquilmoinformationform.h"
#include "shell/settings/languagefiles.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"

#include <QDate>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QApplication>
#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every page the tree menu opens, as a user opens it (a double-click on its node), with each of
// its tabs, each page of its settings trees and each list's column titles.
TEST_P(PageTextsTest, EveryPageTheTreeMenuOpensShowsItsTexts)
{
    QSet<QString> faults;
    forEveryPage([&](QWidget &sheet, const QString &caption) { walk(sheet, caption, faults); },
                 &faults);
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.size() << " faults:\n"
                                  << sorted.join(u'\n').toStdString();
}

// The pages built in the language before a live switch, each scanned in the language chosen:
// the stock page with its sub-pages, the users page and the supervisor's page with its sub-pages.
TEST_P(PageTextsTest, PagesBuiltBeforeALiveSwitchSpeakTheNewLanguage)
{
    choose(QByteArrayView(GetParam().file) == "KVI_english" ? u"Magyar"_s : u"English"_s);
    showOnSmallDesktop();
    const QStringList sheets{u"MTsStock"_s, u"MTsAdmin"_s};
    for (const QString &sheet : sheets) {
        mainForm().tabSheetHandler(true, sheet, true);
        QApplication::processEvents();
    }
    TUserSettingsFrame *users = mainForm().SettingsPage()->findChild<TUserSettingsFrame *>();
    ASSERT_NE(users, nullptr);

    choose(QString::fromUtf8(GetParam().ownName));

    QSet<QString> faults;
    const auto check = [&](QWidget &page, const QString &where) {
        for (const QString &fault :
             foreignTexts(page, m_language.texts, m_otherTexts, !isHungarian()))
            faults.insert(where + u": "_s + fault);
        for (QTabWidget *tabs : page.findChildren<QTabWidget *>()) {
            for (int index = 0; index < tabs->count(); ++index) {
                const QString caption = tabs->tabText(index);
                if (m_otherTexts.contains(caption) && !m_language.texts.contains(caption))
                    faults.insert(where + u": tab "_s + caption);
            }
        }
    };
    for (const QString &sheet : sheets) {
        mainForm().tabSheetHandler(true, sheet, true);
        QApplication::processEvents();
        if (QWidget *page = mainForm().PageOf(sheet))
            check(*page, sheet);
    }
    check(*users, u"users"_s);
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_EQ(sorted, QStringList());
}

// The language chosen while every page is open: each page built in the language before takes
// the new one, its lists' column titles, filters, menus and sub-pages too, and so do the editors
// the pages keep made (the product editor).
TEST_P(PageTextsTest, EveryPageBuiltBeforeALiveSwitchTakesTheNewLanguage)
{
    // English before Hungarian and German, Hungarian before English.
    choose(QByteArrayView(GetParam().file) == "KVI_english" ? u"Magyar"_s : u"English"_s);
    QSet<QString> ignored;
    forEveryPage([&](QWidget &sheet, const QString &caption) { walk(sheet, caption, ignored); },
                 nullptr);
    choose(QString::fromUtf8(GetParam().ownName));
    QSet<QString> faults;
    forEveryPage([&](QWidget &sheet, const QString &caption) { walk(sheet, caption, faults); },
                 &faults);
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.size() << " faults:\n"
                                  << sorted.join(u'\n').toStdString();
}

// The windows a user opens from the pages, each opened as the user opens it and each window it
// leads to in turn (a button of the window opens the next): no control without its caption, no
// text key, no raw column name, no text cut by its control, no controls laid over each other.
TEST_P(PageTextsTest, EveryWindowThePagesOpenShowsItsTexts)
{
    showOnSmallDesktop();

    const auto press = [](QWidget *window, const QString &name) {
        auto *button = window ? window->findChild<QAbstractButton *>(name) : nullptr;
        if (!button)
            throw std::runtime_error(("no button " + name).toStdString());
        button->click();
    };
    const auto page = [this](const QString &sheet) {
        mainForm().tabSheetHandler(true, sheet, true);
        QApplication::processEvents();
        return mainForm().PageOf(sheet);
    };
    const auto cashOutWindow = [&] {
        auto *receipts = qobject_cast<TGoodsReceiptFrame *>(page(u"MTsIncomingCert"_s));
        receipts->RefreshIncomingCertList();
        // "A voucher for this receipt?" answered yes.
        m_dialogs.confirmationAnswers = {crYes};
        press(receipts, u"BuOutgoingChestCert"_s);
    };
    // The program's last question with the printer list, asked in its real window.
    const auto printQuestion = [&] {
        whenWindowShown(u"OutgoingChestCertificateEditForm"_s, cashOutWindow,
                        [&](QWidget &voucher) {
                            voucher.findChild<QLineEdit *>(u"DbeJogcim"_s)->setText(u"Áru"_s);
                            m_dialogs.confirmationAnswers = {crNo};
                            press(&voucher, u"BuOK"_s);
                        });
        const auto asked =
            std::find_if(m_dialogs.requests.rbegin(), m_dialogs.requests.rend(),
                         [](const auto &request) { return request.enablePrinterList; });
        if (asked == m_dialogs.requests.rend())
            throw std::runtime_error("no print question");
        WindowDialogService().Confirmation(*asked);
    };
    struct Step
    {
        QString button; // in the window before
        QString window;
    };
    struct Case
    {
        const char *name;
        std::function<void()> open;
        QString window;
        QList<Step> then;
        // How it is closed, when not as its close box closes it.
        std::function<void(QWidget &)> close = closeWindow;
    };
    const QList<Case> cases = {
        {"issuer's data",
         [&] { press(mainForm().SettingsPage()->Page(u"Certificate"_s), u"BuSetUserData"_s); },
         u"UserDataEditForm"_s,
         {{u"BuBankData"_s, u"ProviderBankServiceForm"_s}, {u"BuNew"_s, u"BankDataEditForm"_s}}},
        {"cash-in voucher",
         [&] {
             auto *invoices = qobject_cast<TInvoiceFrame *>(page(u"MTsInvoice"_s));
             invoices->Editor().environment().newCashInVoucher(0, 900, 1232.4);
         },
         u"ChestCertificateEditForm"_s,
         {}},
        {"cash-out voucher", cashOutWindow, u"OutgoingChestCertificateEditForm"_s, {}},
        {"print question", printQuestion, u"TConfirmationForm"_s, {}},
        {"goods-receipt view",
         [&] {
             auto *receipts = qobject_cast<TGoodsReceiptFrame *>(page(u"MTsIncomingCert"_s));
             receipts->RefreshIncomingCertList();
             press(receipts, u"CobPreview"_s);
         },
         u"IncomingCertViewForm"_s,
         {}},
        {"new goods-receipt book",
         [&] { press(mainForm().SettingsPage()->Page(u"IncomingCert"_s), u"BuNewBook0"_s); },
         u"DocumentBookEditForm"_s,
         {}},
        {"customer editor",
         [&] { press(page(u"MTsCustomer"_s), u"BuNew"_s); },
         u"CustomerEditForm"_s,
         {}},
        {"product editor",
         [&] { press(page(u"MTsProducts"_s), u"BuNew"_s); },
         u"ProductEditForm"_s,
         {}},
        {"password change",
         [&] {
             press(mainForm().SettingsPage()->findChild<TUserSettingsFrame *>(),
                   u"BuModifyPassword"_s);
         },
         u"ModifyUserPasswordForm"_s,
         {}},
        {"reporting information",
         [&] {
             m_reportingInformation.clear();
             mainForm().QuilmoLoginReminder();
             if (m_reportingInformation.isEmpty())
                 throw std::runtime_error("no reporting information");
             const ShownInformation &shown = m_reportingInformation.first();
             TQuilmoInformationForm(&mainForm())
                 .ShowQuilmoInformation(shown.title, shown.text, shown.closeDelay,
                                        shown.functionButton);
         },
         u"QuilmoInformationForm"_s,
         {},
         // Its close button is locked for a few seconds: the seconds counted down at once.
         [](QWidget &window) {
             auto &information = static_cast<TQuilmoInformationForm &>(window);
             while (!information.BuClose->isEnabled())
                 information.DelayTimerTimer();
             information.BuClose->click();
         }},
    };
    QSet<QString> faults;
    for (const Case &shown : cases) {
        SCOPED_TRACE(shown.name);
        // Scans the window, opens the next one from it, and closes it.
        std::function<void(QWidget &, qsizetype)> scan = [&](QWidget &window, qsizetype step) {
            QApplication::processEvents();
            const QString where = QString::fromUtf8(shown.name) + u" > "_s + window.objectName();
            for (const QString &fault : unfinishedTexts(window, m_language))
                faults.insert(where + u" [text] "_s + fault);
            for (const QString &fault : cutTexts(window))
                faults.insert(where + u" [cut] "_s + fault);
            for (const QString &fault : otherFormDatesShown(window))
                faults.insert(where + u" [date] "_s + fault);
            if (step < shown.then.size()) {
                const Step &next = shown.then.at(step);
                EXPECT_TRUE(whenWindowShown(
                    next.window, [&] { press(&window, next.button); },
                    [&](QWidget &opened) { scan(opened, step + 1); }))
                    << next.window.toStdString();
            }
            if (step == 0)
                shown.close(window);
            else
                closeWindow(window);
        };
        try {
            EXPECT_TRUE(whenWindowShown(shown.window, shown.open,
                                        [&](QWidget &window) { scan(window, 0); }))
                << "not shown: " << shown.window.toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        m_dialogs.confirmationAnswers.clear();
    }
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.size() << " faults:\n"
                                  << sorted.join(u'\n').toStdString();
}

TEST_P(PageTextsTest, TheInventoryPageShowsItsCaptionsAndColumnTitles)
{
    mainForm().tabSheetHandler(true, u"MTsStock"_s, true);
    QApplication::processEvents();
    auto *stock = qobject_cast<TStockFrame *>(mainForm().StockFrame);
    ASSERT_NE(stock, nullptr);
    auto *inventory = stock->findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    auto *pages = inventory->findChild<QTabWidget *>(u"PcInventory"_s);
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(unfinishedTexts(*pages->widget(index)), QStringList());
        EXPECT_FALSE(pages->tabText(index).isEmpty());
    }
    // Every column has its title, whether or not an inventory is open to fill the grid.
    for (const char *name : {"DbgNewInventory", "DbgInventoryList"}) {
        auto *grid = inventory->findChild<TKvDBGridXE *>(QString::fromLatin1(name));
        ASSERT_NE(grid, nullptr);
        for (const GridColumn &column : grid->columns())
            EXPECT_FALSE(column.title.trimmed().isEmpty())
                << name << " " << column.fieldName.toStdString();
    }
}

TEST_P(PageTextsTest, TheQuotationListsConversionButtonsSayWhatTheyMake)
{
    mainForm().tabSheetHandler(true, u"MTsQuotation"_s, true);
    QApplication::processEvents();
    auto *page = mainForm().findChild<TQuotationFrame *>(u"QuotationFrame"_s);
    ASSERT_NE(page, nullptr);
    for (const QString &name :
         {u"BuQuotationToInvoice"_s, u"BuQuotationGroupToInvoice"_s,
          u"BuQuotationToDepositInvoice"_s, u"BuQuotationToPaidInvoice"_s, u"BuCreatetDelivery"_s,
          u"BuQuotationToQuotation"_s, u"BuQuotationView"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *button = page->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->text().trimmed().isEmpty());
        EXPECT_NE(button->text(), u"\u2192"_s);
        if (name != u"BuQuotationView"_s) {
            EXPECT_FALSE(button->toolTip().isEmpty());
        }
    }
}

TEST_P(PageTextsTest, TheDocumentSettingsPagesShowTheirTexts)
{
    for (const QString &name : {u"Delivery"_s, u"Quotation"_s, u"IncomingCert"_s, u"ChestCert"_s}) {
        SCOPED_TRACE(name.toStdString());
        QWidget *page = mainForm().SettingsPage()->Page(name);
        ASSERT_NE(page, nullptr);
        auto *tabs = page->findChild<QTabWidget *>(u"PcSettings"_s);
        ASSERT_NE(tabs, nullptr);
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            EXPECT_EQ(unfinishedTexts(*tabs->widget(index)), QStringList()) << index;
            EXPECT_FALSE(tabs->tabText(index).trimmed().isEmpty()) << index;
        }
    }
}

// Dates, numbers and Qt's own dialogs follow the chosen language: the default locale, every
// control of the main window built before the choice, and Qt's own texts (when Qt's translation
// of the language is installed).
TEST_P(PageTextsTest, TheProgramsLocaleAndQtsOwnTextsFollowItsLanguage)
{
    const QLocale::Language language = languageLocale().language();
    EXPECT_EQ(QLocale().language(), language);
    QStringList otherLocale;
    for (QWidget *widget : mainForm().findChildren<QWidget *>()) {
        if (widget->locale().language() != language)
            otherLocale.append(widget->objectName() + u'/' +
                               QString::fromLatin1(widget->metaObject()->className()));
    }
    otherLocale.removeDuplicates();
    EXPECT_EQ(otherLocale.mid(0, 10), QStringList()) << otherLocale.size() << " controls";
    // A date box and a number box as the pages show them.
    for (auto *box : mainForm().findChildren<QDateEdit *>()) {
        if (box->locale().language() != language)
            continue;
        EXPECT_EQ(box->text(), box->locale().toString(box->date(), box->displayFormat()));
    }
    EXPECT_EQ(QLocale().toString(15115.0, 'f', 0), language == QLocale::English ? u"15,115"_s
                                                   : language == QLocale::German
                                                       ? u"15.115"_s
                                                       : u"15\u00a0115"_s);

    // Qt's own file window lists a folder's kind and the day a file changed in the language.
    {
        QTemporaryDir files;
        ASSERT_TRUE(QDir(files.path()).mkdir(u"mappa"_s));
        QFile file(QDir(files.path()).filePath(u"adat.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QFileDialog dialog(&mainForm(), QString(), files.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *list = dialog.findChild<QTreeView *>(u"treeView"_s);
        ASSERT_NE(list, nullptr);
        // The folder is read by Qt's own thread.
        ASSERT_TRUE(QTest::qWaitFor(
            [list] { return list->model()->rowCount(list->rootIndex()) == 2; }, 60000));
        QStringList kinds;
        QStringList days;
        for (int row = 0; row < 2; ++row) {
            kinds << list->model()->index(row, 2, list->rootIndex()).data().toString();
            days << list->model()->index(row, 3, list->rootIndex()).data().toString();
        }
        if (language != QLocale::English) {
            EXPECT_FALSE(kinds.contains(u"Folder"_s)) << kinds.join(u", "_s).toStdString();
        }
        EXPECT_EQ(otherFormDates(days.join(u'\n'), ownDateFormats()), QStringList())
            << days.join(u", "_s).toStdString();
        // Each a day with its year ("17 Dec" is none).
        EXPECT_EQ(days.filter(QRegularExpression(u"\\d{4}"_s)).size(), 2)
            << days.join(u", "_s).toStdString();
        dialog.close();
    }

    const QString qtFile = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                               .filePath(u"qtbase_%1.qm"_s.arg(languageLocale().name().left(2)));
    if (language == QLocale::English || !QFileInfo::exists(qtFile))
        return; // Qt speaks English itself
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_NE(box.button(QMessageBox::Yes)->text(), u"&Yes"_s);
    EXPECT_NE(box.button(QMessageBox::Cancel)->text(), u"Cancel"_s);
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Save As"), u"Save As"_s);
}

// The invoice preview (the program's one preview window) and the online-reporting information
// window speak the program's language.
TEST_P(PageTextsTest, ThePreviewAndTheReportingInformationSpeakTheProgramsLanguage)
{
    TPrintPreviewForm &preview = *m_application->PrintPreviewForm();
    preview.InitialPreview(
        0, true, true, [](bool, int) { return PreparedReport(); }, false, {}, 0, 0);
    EXPECT_EQ(preview.windowTitle(), text(u"PrintPreviewSzamla"_s));
    for (const auto &[name, key] : {std::pair{u"BuSinglePage"_s, u"PreviewWholePageCaption"_s},
                                    std::pair{u"BuDoublePage"_s, u"PreviewTwoPagesCaption"_s},
                                    std::pair{u"BuOriginalSize"_s, u"PreviewOriginalSizeCaption"_s},
                                    std::pair{u"BuPageWidth"_s, u"PageWidthCaption"_s},
                                    std::pair{u"BuPrint"_s, u"PrintCaption"_s},
                                    std::pair{u"BuClose1"_s, u"CloseWindowShortCaption"_s}}) {
        auto *button = preview.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(button->text(), text(key)) << name.toStdString();
    }
    preview.close();

    TQuilmoInformationForm information(&mainForm());
    information.Prepare(u"t"_s, u"i"_s, 0, QString());
    information.DelayTimerTimer();
    EXPECT_EQ(information.BuClose->text(), text(u"CloseCaption"_s));
}

// The customer page's new document button and its menu.
TEST_P(PageTextsTest, TheCustomersNewDocumentMenuSpeaksTheProgramsLanguage)
{
    mainForm().tabSheetHandler(true, u"MTsCustomer"_s, true);
    QApplication::processEvents();
    ASSERT_NE(mainForm().CustomerFrame, nullptr);
    auto *button = mainForm().CustomerFrame->findChild<QToolButton *>(u"BuNewDocument"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), text(u"NewDocumentCaption"_s));
    EXPECT_EQ(button->toolTip(), text(u"NewDocumentToCustomerHint"_s));
    ASSERT_NE(button->menu(), nullptr);
    QStringList items;
    for (QAction *item : button->menu()->actions())
        items.append(item->text());
    EXPECT_EQ(
        items,
        (QStringList{text(u"NewInvoiceItemCaption"_s), text(u"DepositInvoiceCaption"_s),
                     text(u"DeliveryNoteItemCaption"_s), text(u"QuotationProFormaItemCaption"_s),
                     text(u"NewIncomingCertItemCaption"_s)}));
}

// The invoice list's filter and order choices (their entries long in German: the three kinds of
// deposit invoice, OSS, issue kinds) show each entry whole at the usual window size, and the
// filters still fit the page.
TEST_P(PageTextsTest, TheInvoiceListsFilterChoicesShowTheirEntriesWhole)
{
    showOnSmallDesktop();
    mainForm().tabSheetHandler(true, u"MTsInvoice"_s, true);
    auto *frame = mainForm().findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(frame, nullptr);
    frame->findChild<QTabWidget *>(u"PcInvoice"_s)
        ->setCurrentWidget(frame->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();
    for (const QString &panel : {u"PaFilter_InvoiceList"_s, u"PaSearch_InvoiceList"_s}) {
        auto *choices = frame->findChild<QWidget *>(panel);
        ASSERT_NE(choices, nullptr) << panel.toStdString();
        EXPECT_EQ(cutChoices(*choices), QStringList());
    }
    EXPECT_EQ(sidewaysScrolledTexts(*frame), QStringList());
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, PageTextsTest,
                         ::testing::Values(ShippedLanguage{"KVI_hungarian", "Magyar"},
                                           ShippedLanguage{"KVI_english", "English"},
                                           ShippedLanguage{"KVI_germany", "Deutsch"}),
                         [](const auto &info) { return std::string(info.param.file + 4); });
