// The pages a new user found unfinished, walked in the running main window (offscreen) in each
// language the program ships: no control without its caption, no text key in place of its text,
// no raw column name. Texts come from the shipped language files only, so a key missing there
// is a failure here.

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

namespace {

struct ShippedLanguage
{
    const char *file;    // the language file's base name
    const char *ownName; // as the language page lists it
};

class PageTextsTest : public ShellTest, public ::testing::WithParamInterface<ShippedLanguage>
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        QStringList files;
        for (const char *name : {"KVI_hungarian", "KVI_english", "KVI_germany"})
            files << QString::fromLatin1(name) + u".lng"_s << QString::fromLatin1(name) + u".flg"_s;
        ASSERT_EQ(copyShippedLanguageFiles(folder(), files), QStringList());
        // A little of what a firm keeps, so that the lists have rows to show.
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR, ZIP, CITY, ADDRESS) "
                     "VALUES (9601, 'Első Vevő Kft.', 1, 1, '1117', 'Budapest', 'Irinyi')"_s);
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                     "ACTIVEITEM, QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (9701, 1200, 0, 0, 0, "
                     "1, 5, 27, 0, 'db', '5990001')"_s);
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) "
                     "VALUES (9701, 'hu', 'Csavar')"_s);
        keepSomeDocuments();
        startedAsAdministrator();
        chooseLanguage();
    }

    // Documents for the lists to show, their views and previews to open: a cash book of each
    // kind, an invoice paid in cash, a goods receipt to pay, a delivery note and a quotation.
    void keepSomeDocuments()
    {
        const int year = QDate::currentDate().year();
        db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
        db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
        for (const QString &table : {u"CHESTINBOOKS"_s, u"CHESTOUTBOOKS"_s})
            db().execute(
                u"INSERT INTO %1 (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, COPIES, "
                "ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (501, 'Pénztár', 'KP', 1, 0, ?, 2, "
                "1, 1, (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1))"_s.arg(table),
                {year});
        db().execute(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID, "
            "SZAMLATIP, VEVONEV, SZALLITONEV, ROUNDTOFIVE, LEZARVA, ROGZDAT, TELJDAT, FIZHATIDO, "
            "VEVOIRSZ, VEVOVAROS, VEVOCIM) VALUES (900, 'SZ', 12, ?, 0, 0, 0, 'Első Vevő Kft.', "
            "'Minta Kft.', 1, 1, 'TODAY', 'TODAY', 'TODAY', '1117', 'Budapest', 'Irinyi')"_s,
            {year});
        db().execute(
            u"INSERT INTO BEBIZF (ID, INCOMINGCERTBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
            "SZAMLATIP, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, SZALLITONEV, VALUTAID, "
            "ALAPVALUTAID, ROUNDTOFIVE, ROGZDAT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (800, 0, "
            "'BB', 7, ?, 1, 0, 'Minta Kft.', '1117', 'Budapest', 'Irinyi József utca 4.', "
            "'Nagyker Zrt.', (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), (SELECT "
            "MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), 0, 'TODAY', '', 'Ft')"_s,
            {year});
        db().execute(
            u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
            "VALUES (801, 800, 0, 'Áru', 1, 1000, 27)"_s);
        for (const QString &table : {u"SZLEVF"_s, u"AJANLF"_s})
            db().execute(u"INSERT INTO %1 (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                         "INVOICEFROMTHIS, VEVONEV, SZALLITONEV, VALUTAID, ALAPVALUTAID, "
                         "ROGZDAT) VALUES (700, 'SL', 3, ?, 1, 0, 0, 'Első Vevő Kft.', "
                         "'Minta Kft.', (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), "
                         "(SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), 'TODAY')"_s.arg(table),
                         {year});
        // A line of each, its quantity with a decimal.
        for (const auto &[table, document] :
             {std::pair{u"SZLAKIT"_s, 900}, std::pair{u"SZLEVT"_s, 700},
              std::pair{u"AJANLT"_s, 700}})
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                         "EGYSEGAR, KEDVEZMENY, AFA) VALUES (?, ?, 9701, 'Csavar', 'db', 2.5, "
                         "1200, 0, 27)"_s.arg(table),
                         {document + 1, document});
    }

    TMainForm &mainForm() { return *m_application->MainForm(); }
    QString text(const QString &key) { return mainForm().Provider()->GetValue(key); }
    QLocale languageLocale() const
    {
        return *LanguageFiles::programLocale(QString::fromLatin1(GetParam().file) + u".lng"_s);
    }

    LanguageFileTexts languageTexts() const
    {
        return readLanguageFileTexts(QDir(folder()).filePath(
            u"Language/"_s + QString::fromLatin1(GetParam().file) + u".lng"_s));
    }

    // What the window shows: no caption missing, cut or in another language.
    void scan(QWidget &window, const QString &where, QSet<QString> &faults)
    {
        QApplication::processEvents();
        const auto note = [&](const QStringList &found, const QString &kind) {
            for (const QString &fault : found)
                faults.insert(where + u" ["_s + kind + u"] "_s + fault);
        };
        note(unfinishedTexts(window, m_language), u"text"_s);
        note(cutTexts(window), u"cut"_s);
        // "Osszes" for "Összes": a Hungarian word that lost its accent.
        static const QRegularExpression unaccented(u"\\bOssz"_s);
        QStringList unaccentedWords = hungarianTexts(window);
        unaccentedWords.removeIf(
            [](const QString &text) { return !unaccented.match(text).hasMatch(); });
        note(unaccentedWords, u"accent"_s);
        if (!m_otherTexts.isEmpty()) {
            // The lists of countries, kinds of public place, payment methods and quantity units
            // hold the firm's data, stored as written (in Hungarian), as do the data labels of
            // the views (a partner's name and address); an amount in words is in the Hungarian
            // words the invoices print; "VTSZ" and "ÁNYK" are names.
            static const QRegularExpression dataList(
                u"^(\\w*orszag|\\w*AddressType\\w*|\\w*fizmod\\w*|\\w*Paymode\\w*|CbUnit|DBT\\w*|"
                "LaCheckAAMThreshold_Words):|: (VTSZ|ÁNYK)$"_s,
                QRegularExpression::CaseInsensitiveOption);
            QStringList foreign =
                foreignTexts(window, m_language.texts, m_otherTexts, !isHungarian());
            foreign.removeIf([](const QString &fault) { return dataList.match(fault).hasMatch(); });
            note(foreign, u"language"_s);
        }
    }

    // The windows a page opens: the editors of its "new" and "modify" buttons (a new book's
    // among them), the views and print previews of its lists' current rows. Each is opened as
    // the user opens it, walked (its tabs and settings trees; at the first level the windows it
    // opens too), and closed with its close box (nothing saved).
    void openWindows(QWidget &page, const QString &where, QSet<QString> &faults)
    {
        static const QRegularExpression opener(
            u"^(BuNew(Book\\d*)?|BuModify(Book|InvoiceBook|Chest)?|BuEditProduct|BuView|"
            "CobPreview|BuSzlePreviewlist|BuQuotationView|BuStockItemView|BuPrintPreview|"
            "BuPreview)$"_s);
        for (QAbstractButton *button : page.findChildren<QAbstractButton *>()) {
            if (!opener.match(button->objectName()).hasMatch() || m_pressed.contains(button) ||
                !button->isVisibleTo(&page) || !button->isEnabled())
                continue;
            m_pressed.insert(button);
            QSet<QWidget *> before;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    before.insert(window);
            }
            const auto opened = [&]() -> QWidget * {
                if (QWidget *modal = QApplication::activeModalWidget();
                    modal && !before.contains(modal))
                    return modal;
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->isVisible() && !before.contains(window) &&
                        !qobject_cast<QMenu *>(window))
                        return window;
                }
                return nullptr;
            };
            const QString openerWhere = where + u" > "_s + button->objectName();
            const auto visit = [&](QWidget &window) {
                const QString windowWhere = openerWhere + u" > "_s + window.objectName();
                ++m_depth;
                walk(window, windowWhere, faults);
                --m_depth;
                closeWindow(window);
            };
            bool seen = false;
            QTimer look;
            look.setInterval(10);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (QWidget *window = opened()) {
                    look.stop();
                    seen = true;
                    visit(*window);
                }
            });
            look.start();
            button->click();
            look.stop();
            if (QWidget *window = seen ? nullptr : opened())
                visit(*window);
            m_dialogs.confirmationAnswers.clear();
            QApplication::processEvents();
        }
    }

    // Every tab of the window's page controls, each brought forward in turn (with the page
    // controls it holds), and every page of its settings trees, each selected in turn: what
    // each shows is scanned, with the windows its buttons open, the faults gathered as
    // "where: fault".
    void walk(QWidget &window, const QString &where, QSet<QString> &faults)
    {
        scan(window, where, faults);
        if (m_depth < 2)
            openWindows(window, where, faults);
        for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
            if (outermost(tabs, window) != tabs || !tabs->isVisibleTo(&window))
                continue;
            const int was = tabs->currentIndex();
            for (int index = 0; index < tabs->count(); ++index) {
                if (!tabs->isTabVisible(index) || !tabs->isTabEnabled(index))
                    continue;
                tabs->setCurrentIndex(index);
                walk(*tabs->widget(index), where + u" > "_s + tabs->tabText(index), faults);
            }
            tabs->setCurrentIndex(was);
        }
        for (TSettingControllFrame *tree : window.findChildren<TSettingControllFrame *>()) {
            if (outermost(tree, window) != tree || !tree->isVisibleTo(&window))
                continue;
            const int was = tree->Selected();
            for (int position = 0; position < int(tree->SettingFrames().size()); ++position) {
                tree->SetSelected(position);
                QApplication::processEvents();
                TSettingFrameEntry *entry = tree->ActiveFrame();
                if (entry && entry->Frame())
                    walk(*entry->Frame(), where + u" > "_s + entry->VisibleName(), faults);
            }
            tree->SetSelected(was);
        }
    }

    // The page control or settings tree nearest the window that holds the widget.
    static QWidget *outermost(QWidget *widget, const QWidget &window)
    {
        QWidget *found = widget;
        for (QWidget *step = widget->parentWidget(); step && step != &window;
             step = step->parentWidget()) {
            if (qobject_cast<QTabWidget *>(step) || qobject_cast<TSettingControllFrame *>(step))
                found = step;
        }
        return found;
    }

    // Opens every page of the tree menu as a user opens it (its node chosen and Enter pressed, as
    // a double-click on its text) in a main window of a common small desktop (a laptop's
    // 1366 × 768) and hands it to visit with the node's caption. The tree menu's own faults go
    // to faults when given.
    void forEveryPage(const std::function<void(QWidget &, const QString &)> &visit,
                      QSet<QString> *faults)
    {
        m_pressed.clear();
        mainForm().setWindowState(Qt::WindowNoState);
        mainForm().resize(1366, 768);
        mainForm().show();
        mainForm().BuTreeMenuClick();
        QApplication::processEvents();
        TMenuForm &menu = *m_application->MenuForm();
        auto *tree = menu.findChild<QTreeWidget *>(u"TvMenu"_s);
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
        if (faults) {
            for (const QString &fault : unfinishedTexts(menu, m_language))
                faults->insert(u"tree menu: "_s + fault);
            for (const QString &fault :
                 foreignTexts(menu, m_language.texts, m_otherTexts, !isHungarian()))
                faults->insert(u"tree menu [language] "_s + fault);
        }
        const PageTable &table = menu.Navigation().table();
        for (int node = 0; node < PageTable::NodeCount; ++node) {
            QTreeWidgetItem *item = menu.nodeItem(node);
            ASSERT_NE(item, nullptr) << node;
            // A node with pages below it is walked through them.
            if (item->childCount() > 0)
                continue;
            const QString sheetName = table.page(table.pageOfNode(node)).tabSheet;
            SCOPED_TRACE(sheetName.toStdString());
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Return);
            QApplication::processEvents();
            auto *sheet = mainForm().findChild<QWidget *>(sheetName);
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isVisible());
            visit(*sheet, item->text(0));
        }
    }

    bool isHungarian() const { return QByteArrayView(GetParam().file) == "KVI_hungarian"; }

    LanguageFileTexts m_language;
    // The buttons the walk pressed.
    QSet<QObject *> m_pressed;
    // How many windows the walk opened, one from the other, to reach the one it walks.
    int m_depth = 0;
    // The texts the other shipped languages give and this one does not.
    QSet<QString> m_otherTexts;

    void chooseLanguage()
    {
        choose(QString::fromUtf8(GetParam().ownName));
        ASSERT_EQ(mainForm().config()->GetLanguage(),
                  QString::fromLatin1(GetParam().file) + u".lng"_s);
        m_language = languageTexts();
        m_otherTexts.clear();
        for (const char *name : {"KVI_hungarian", "KVI_english", "KVI_germany"}) {
            if (QByteArrayView(name) == GetParam().file)
                continue;
            const LanguageFileTexts other = readLanguageFileTexts(
                QDir(folder()).filePath(u"Language/"_s + QString::fromLatin1(name) + u".lng"_s));
            m_otherTexts.unite(other.texts);
        }
        m_otherTexts.subtract(m_language.texts);
    }

    // Chooses the language of that name on the language page, as a user clicks it.
    void choose(const QString &ownName)
    {
        auto *page = mainForm().SettingsPage()->Page(u"Language"_s);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        const QList<QListWidgetItem *> items = list->findItems(ownName, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        emit list->itemClicked(items[0]);
    }
};

} // namespace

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
    mainForm().setWindowState(Qt::WindowNoState);
    mainForm().resize(1366, 768);
    mainForm().show();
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
    mainForm().setWindowState(Qt::WindowNoState);
    mainForm().resize(1366, 768);
    mainForm().show();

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

// The document editors after "Új", as a user fills them in: every date, payment mode, number,
// rate, product and barcode box of the open draft says what it takes.
TEST_P(PageTextsTest, TheDocumentEditorsNameEveryBoxOfAnOpenDraft)
{
    mainForm().setWindowState(Qt::WindowNoState);
    mainForm().resize(1366, 768);
    mainForm().show();
    struct Editor
    {
        QString page;
        QString sheet;
        QString newButton;
    };
    const QList<Editor> editors = {
        {u"MTsIncomingCert"_s, u"MTsNewIncomingCert"_s, u"BuNewIncomingCert"_s},
        {u"MTsDelivery"_s, u"MTsNewDelivery"_s, u"BuNewDelivery"_s},
        {u"MTsQuotation"_s, u"MTsNewQuotation"_s, u"BuNewQuotation"_s},
        {u"MTsInvoice"_s, u"MTsNewInvoice"_s, u"BuNewSzamla"_s},
    };
    QSet<QString> faults;
    for (const Editor &editor : editors) {
        SCOPED_TRACE(editor.page.toStdString());
        mainForm().tabSheetHandler(true, editor.page, true);
        QApplication::processEvents();
        QWidget *page = mainForm().PageOf(editor.page);
        ASSERT_NE(page, nullptr);
        auto *sheet = page->findChild<QWidget *>(editor.sheet);
        ASSERT_NE(sheet, nullptr);
        for (QTabWidget *tabs : page->findChildren<QTabWidget *>()) {
            if (tabs->indexOf(sheet) >= 0)
                tabs->setCurrentWidget(sheet);
        }
        auto *newButton = page->findChild<QPushButton *>(editor.newButton);
        ASSERT_NE(newButton, nullptr);
        ASSERT_TRUE(newButton->isEnabled());
        newButton->click();
        QApplication::processEvents();
        // The draft is open: its boxes take input.
        int open = 0;
        for (const QDateTimeEdit *date : sheet->findChildren<QDateTimeEdit *>())
            open += date->isVisibleTo(sheet) && date->isEnabled();
        EXPECT_GT(open, 0);
        scan(*sheet, editor.sheet, faults);
        // A new line picked from the list: the pick panel over the editor.
        if (editor.page == u"MTsInvoice"_s)
            continue;
        auto *pick = page->findChild<QPushButton *>(u"BuNewSelectItem"_s);
        ASSERT_NE(pick, nullptr);
        pick->click();
        QApplication::processEvents();
        auto *panel = page->findChild<QWidget *>(u"PaInputValue"_s);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        scan(*page, editor.sheet + u" > PaInputValue"_s, faults);
        if (QWidget *focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
    }
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.size() << " faults:\n"
                                  << sorted.join(u'\n').toStdString();
}

// The scan's rule for boxes to fill in: one nobody named is reported, one named by a caption, a
// grey hint or a hint is not, nor one that takes no input.
TEST(CaptionScanTest, ReportsTheBoxesNobodyNamed)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &, QHBoxLayout &)> build;
        QStringList expected;
    };
    const auto box = [](QWidget &window, const char *name) {
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto date = [](QWidget &window, const char *name) {
        auto *picker = new QDateEdit(&window);
        picker->setObjectName(QString::fromLatin1(name));
        return picker;
    };
    const QList<Case> cases = {
        {"bare box",
         [&](QWidget &w, QHBoxLayout &row) { row.addWidget(box(w, "EdBare")); },
         {u"EdBare: box without a caption"_s}},
        {"bare date and number",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(date(w, "DtpBare"));
             auto *number = new QSpinBox(&w);
             number->setObjectName(u"SpeBare"_s);
             row.addWidget(number);
         },
         {u"DtpBare: box without a caption"_s, u"SpeBare: box without a caption"_s}},
        {"caption before it",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QLabel(u"Termék"_s, &w));
             row.addWidget(box(w, "EdNamed"));
         },
         {}},
        {"grey hint and hint",
         [&](QWidget &w, QHBoxLayout &row) {
             QLineEdit *grey = box(w, "EdGrey");
             grey->setPlaceholderText(u"Keresés"_s);
             QDateEdit *hinted = date(w, "DtpHinted");
             hinted->setToolTip(u"Keresés"_s);
             row.addWidget(grey);
             row.addWidget(hinted);
         },
         {}},
        {"disabled box",
         [&](QWidget &w, QHBoxLayout &row) {
             QLineEdit *off = box(w, "EdOff");
             off->setEnabled(false);
             row.addWidget(off);
         },
         {}},
        {"date range after one caption",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QCheckBox(u"Dátumhatár"_s, &w));
             row.addWidget(date(w, "DtpFrom"));
             row.addWidget(date(w, "DtpTo"));
         },
         {}},
        {"box after a captioned value and after a captioned box",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QLabel(u"1 Forint = x Forint"_s, &w));
             QLineEdit *rate = box(w, "EdRate");
             rate->setReadOnly(true);
             row.addWidget(rate);
             row.addWidget(box(w, "DBSzorzo"));
             row.addWidget(new QLabel(u"Termék"_s, &w));
             row.addWidget(box(w, "EInputValue"));
             row.addWidget(box(w, "EdBarcodeInput"));
         },
         {u"DBSzorzo: box without a caption"_s, u"EdBarcodeInput: box without a caption"_s}},
    };
    for (const Case &shown : cases) {
        SCOPED_TRACE(shown.name);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        shown.build(window, *row);
        window.show();
        QApplication::processEvents();
        QStringList found = unfinishedTexts(window);
        found.sort();
        EXPECT_EQ(found, shown.expected);
    }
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

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, PageTextsTest,
                         ::testing::Values(ShippedLanguage{"KVI_hungarian", "Magyar"},
                                           ShippedLanguage{"KVI_english", "English"},
                                           ShippedLanguage{"KVI_germany", "Deutsch"}),
                         [](const auto &info) { return std::string(info.param.file + 4); });
