#pragma once

// The fixture of the page walks: the real main window (offscreen) in one of the languages the
// program ships, and what a walk of its pages and windows found.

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
#include "foundation/dataset/displayformat.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "shell/navigation/ui/tmenuform.h"
#include "printing/engine/textmeasure.h"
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
#include <QSize>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
        keepMore();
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

    // What a walk of its own stores besides, before the program starts.
    virtual void keepMore() {}

    TMainForm &mainForm() { return *m_application->MainForm(); }
    // A common small desktop.
    static constexpr QSize SmallDesktop{1360, 768};
    void showOnSmallDesktop()
    {
        mainForm().setWindowState(Qt::WindowNoState);
        mainForm().resize(SmallDesktop);
        mainForm().show();
    }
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

    // The forms of a date in the language: its screens' and, in Hungarian, the prints' with the
    // closing point (a preview shows a print).
    QStringList ownDateFormats() const
    {
        QStringList formats{DisplayFormat::dateFormat(languageLocale())};
        if (isHungarian())
            formats.append(u"yyyy.MM.dd."_s);
        return formats;
    }

    // The dates the window shows, and a preview's printed pages, in another form than the
    // language's ("2026.12.17." on an English screen).
    QStringList otherFormDatesShown(const QWidget &window) const
    {
        QStringList found = otherFormDates(window, ownDateFormats());
        if (const auto *preview = qobject_cast<const TPrintPreviewForm *>(&window)) {
            const PreparedReport &report = preview->Report();
            for (int page = 0; page < report.pages.size(); ++page) {
                for (const QString &date : otherFormDates(report.pageText(page), ownDateFormats()))
                    found.append(u"page %1: "_s.arg(page + 1) + date);
            }
        }
        found.removeDuplicates();
        return found;
    }

    // The words of a preview's printed texts wider than their place ("Bemessungsgrundlage"
    // running into the caption beside it), as "page n: object: word".
    static QStringList printedWordsWiderThanTheirPlace(const QWidget &window)
    {
        QStringList found;
        const auto *preview = qobject_cast<const TPrintPreviewForm *>(&window);
        if (!preview)
            return found;
        static const QRegularExpression blanks(u"\\s+"_s);
        const PreparedReport &report = preview->Report();
        for (int page = 0; page < report.pages.size(); ++page) {
            for (const ReportObject &object : report.pages.at(page).objects) {
                if (object.kind != ObjectKind::Text || !object.visible || !object.wordWrap ||
                    object.rect.width() <= 0)
                    continue;
                ReportObject word = object;
                for (const QString &part :
                     plainReportText(object.text).split(blanks, Qt::SkipEmptyParts)) {
                    word.text = part;
                    if (measureTextWidth(word) > object.rect.width() + 0.5)
                        found.append(u"page %1: %2: %3"_s.arg(page + 1).arg(object.name, part));
                }
            }
        }
        found.removeDuplicates();
        return found;
    }

    // What the window shows: no caption missing, cut or in another language.
    void scan(QWidget &window, const QString &where, QSet<QString> &faults)
    {
        QApplication::processEvents();
        const auto note = [&](const QStringList &found, const QString &kind) {
            for (const QString &fault : found)
                faults.insert(where + u" ["_s + kind + u"] "_s + fault);
        };
        if (m_scanOnly) {
            note(m_scanOnly(window), u"shown"_s);
            return;
        }
        note(unfinishedTexts(window, m_language), u"text"_s);
        note(cutTexts(window), u"cut"_s);
        // A choice whose entry is wider than its closed box shows the chosen one elided.
        note(cutChoices(window), u"cut"_s);
        note(otherFormDatesShown(window), u"date"_s);
        note(printedWordsWiderThanTheirPlace(window), u"cut print"_s);
        // A row wider than the page: at the window's usual size no control shows only when its
        // panel is scrolled sideways.
        note(sidewaysScrolledTexts(window), u"cut"_s);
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
    // each shows is scanned, with the panels of its list tabs' query trees and the windows its
    // buttons open, the faults gathered as "where: fault".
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
        // The panels of a list tab's query tree, each node chosen in turn as a user clicks it,
        // scanned as the tab is.
        for (QTreeWidget *query : window.findChildren<QTreeWidget *>(u"TvQuery"_s)) {
            if (!query->isVisibleTo(&window))
                continue;
            QTreeWidgetItem *was = query->currentItem();
            for (int node = 0; node < query->topLevelItemCount(); ++node) {
                QTreeWidgetItem *item = query->topLevelItem(node);
                if (item == was || item->isHidden() || item->isDisabled())
                    continue;
                query->setCurrentItem(item);
                QApplication::processEvents();
                scan(window, where + u" > "_s + item->text(0), faults);
            }
            query->setCurrentItem(was);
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
    // a double-click on its text) in the main window on a small desktop and hands it to visit
    // with the node's caption. The tree menu's own faults go to faults when given.
    void forEveryPage(const std::function<void(QWidget &, const QString &)> &visit,
                      QSet<QString> *faults)
    {
        m_pressed.clear();
        showOnSmallDesktop();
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
            // A page wider than the desktop widens the window past the screen's edge.
            if (faults && mainForm().width() > SmallDesktop.width())
                faults->insert(item->text(0) +
                               u" [cut] main window %1 pixels wide"_s.arg(mainForm().width()));
        }
    }

    bool isHungarian() const { return QByteArrayView(GetParam().file) == "KVI_hungarian"; }

    LanguageFileTexts m_language;
    // A walk that looks for one kind of fault only: what the window shows of it.
    std::function<QStringList(QWidget &)> m_scanOnly;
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
