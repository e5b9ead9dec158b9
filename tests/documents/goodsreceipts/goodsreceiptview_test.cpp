// The goods receipts of the list seen: the view window reached by its button, the list's menu
// and a double click (the parties, the supplier's invoice number, payment mode and dates, a
// continuous performance, the foreign-currency mark, the lines with "-" as VAT, the totals and
// the cash-out vouchers that paid it); the preview of a stored receipt and of the draft; and a
// copy of last year's receipt numbered in the default book with the supplier, the VAT keys and
// the dates of today.

#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"

#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "documents/goodsreceipts/ui/tincomingcertviewform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/tmainform.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using GoodsReceiptViewTest = GoodsReceiptPageTest;

QString labelText(QWidget &window, const QString &name)
{
    auto *label = window.findChild<QLabel *>(name);
    EXPECT_NE(label, nullptr) << name.toStdString();
    return label ? label->text() : QString();
}

TEST_F(GoodsReceiptViewTest, TheViewIsReachedThreeWaysAndShowsTheWholeReceiptAndItsVouchers)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int book = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    storedReceipt(7100, u"Nagyker Zrt."_s, book, 0, QVariant(), 100);
    db().execute(u"UPDATE BEBIZF SET SZALLITOIRSZ='1111', SZALLITOVAROS='Budapest', "
                 "SZALLITOCIM='Raktár út 3.', SZALLITOBANKELOTAG='hu', SZALLITOADOSZAM='11111111', "
                 "VEVONEV='Saját Bt.', VEVOADOSZAM='22222222', RENDELESSZAM='SZ-44', "
                 "FIZMOD='Átutalás', EXPORTSZAMLA=1, MEGJEGYZES='Sürgős' WHERE ID=7100"_s);
    db().execute(u"INSERT INTO KIPENZTARBIZ (ID, ELOTAG, SORSZAM, UTOTAG, DATUM, OSSZEG, "
                 "ALAPSZAMLAAZO) VALUES (7300, 'K', 5, 2024, '2024-03-02', 254, 7100)"_s);
    TGoodsReceiptFrame &page = receiptPage(app);
    page.RefreshIncomingCertList();
    DataSet &list = app.StockDataForm()->BebizlistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, 7100));
    auto *viewButton = control<QPushButton>(page, u"CobPreview"_s);
    auto *preview = control<QPushButton>(page, u"BuPrintPreview"_s);
    ASSERT_TRUE(viewButton->isEnabled());
    ASSERT_TRUE(preview->isEnabled());

    ASSERT_TRUE(page.prepareReceiptView());
    TIncomingCertViewForm &view = page.ViewForm();
    const TKorvProvider &texts = *page.Provider();
    EXPECT_EQ(view.windowTitle(), texts.GetValue(u"BebizViewCaption"_s));
    EXPECT_EQ(labelText(view, u"PaTitle"_s), u" B007100/2024"_s);
    EXPECT_EQ(labelText(view, u"DBTSzallitoNev"_s), u"Nagyker Zrt."_s);
    EXPECT_EQ(labelText(view, u"DBTSzallitoFullCim"_s), u"Budapest, Raktár út 3."_s);
    EXPECT_EQ(labelText(view, u"DBTSzallitoBankElotag"_s), u"HU"_s);
    EXPECT_EQ(labelText(view, u"DBTVevoNev"_s), u"Saját Bt."_s);
    EXPECT_EQ(labelText(view, u"DBTRendelesSzam"_s), u"SZ-44"_s);
    EXPECT_EQ(labelText(view, u"DBTFizmod"_s), u"Átutalás"_s);
    EXPECT_EQ(labelText(view, u"DBTRogzdat"_s), u"2024.03.01"_s);
    EXPECT_EQ(labelText(view, u"DBTFizhatido"_s), u"2024.03.10"_s);
    EXPECT_EQ(labelText(view, u"DBTMegjegyzes"_s), u"Sürgős"_s);
    // No fulfilment date: a continuous performance.
    EXPECT_EQ(labelText(view, u"ETeljdat"_s), texts.GetValue(u"FolyamatosCaption"_s));
    EXPECT_FALSE(view.findChild<QLabel *>(u"LaDeviza"_s)->isHidden());
    // One line of 2 x 100 at 27 %: gross value 254, "-" as the VAT of a foreign receipt.
    ASSERT_EQ(view.lines().recordCount(), 1);
    EXPECT_EQ(view.lines().fieldByName(u"AFANEV"_s).asString(), u"-"_s);
    EXPECT_DOUBLE_EQ(view.lines().fieldByName(u"ERTEK"_s).asFloat(), 254);
    EXPECT_TRUE(labelText(view, u"PaSumNetto"_s).contains(u"200"_s));
    EXPECT_TRUE(labelText(view, u"PaSumBrutto"_s).contains(u"254"_s));
    // The cash-out voucher that paid it.
    auto *vouchers = view.findChild<QListWidget *>(u"ListBox1"_s);
    ASSERT_NE(vouchers, nullptr);
    ASSERT_EQ(vouchers->count(), 1);
    EXPECT_TRUE(vouchers->item(0)->text().startsWith(u"K000005/2024"_s))
        << vouchers->item(0)->text().toStdString();
    EXPECT_FALSE(view.findChild<QWidget *>(u"PaChestCert"_s)->isHidden());

    // Reached by its button, the list menu's item and a double click; each time it is shown.
    int shown = 0;
    const auto closeWhenShown = [&] {
        QTimer::singleShot(0, &view, [&] {
            if (view.isVisible())
                ++shown;
            view.reject();
        });
    };
    closeWhenShown();
    viewButton->click();
    auto *grid = control<TKvDBGridXE>(page, u"DBGIncomingCertList"_s);
    Q_EMIT grid->customContextMenuRequested(QPoint(1, 1));
    auto *menu = page.findChild<QMenu *>(u"PmIncomingCertList"_s);
    ASSERT_NE(menu, nullptr);
    QAction *item = menu->findChild<QAction *>(u"MiIncomingCertView"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), viewButton->text());
    menu->close();
    closeWhenShown();
    item->trigger();
    closeWhenShown();
    Q_EMIT grid->doubleClicked(grid->model()->index(0, 1));
    EXPECT_EQ(shown, 3);

    // The row's preview, by its button and by the menu's item.
    preview->click();
    TPrintPreviewForm *window = app.PrintPreviewForm();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Report().pages.isEmpty());
    EXPECT_TRUE(window->Report().pageText(0).contains(u"B007100/2024"_s))
        << window->Report().pageText(0).toStdString();
    window->close();
    QAction *previewItem = menu->findChild<QAction *>(u"MiPrintPreview"_s);
    ASSERT_NE(previewItem, nullptr);
    previewItem->trigger();
    EXPECT_TRUE(window->isVisible());
    window->close();

    // A receipt of another currency without vouchers: no voucher panel; a fulfilment date shown.
    storedReceipt(7200, u"Másik Kft."_s, book, 1, QDate(2024, 3, 5), 10);
    db().execute(u"UPDATE BEBIZF SET TELJDAT='2024-03-04' WHERE ID=7200"_s);
    page.RefreshIncomingCertList();
    ASSERT_TRUE(list.locate(u"ID"_s, 7200));
    ASSERT_TRUE(page.prepareReceiptView());
    EXPECT_TRUE(view.findChild<QWidget *>(u"PaChestCert"_s)->isHidden());
    EXPECT_EQ(labelText(view, u"ETeljdat"_s), u"2024.03.04"_s);
    EXPECT_TRUE(view.findChild<QLabel *>(u"LaDeviza"_s)->isHidden());
}

TEST_F(GoodsReceiptViewTest, TheDraftIsPreviewedAndACopyOfLastYearsReceiptIsNumberedInTheDefaultBook)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int bolt = addProduct(app, u"Csavar M6"_s);
    const int year = QDate::currentDate().year();
    db().execute(u"INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE) VALUES (8801, 'Tavalyi', 'T', 1, 40, ?, 1, 0, 1)"_s,
                 {year - 1});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ACTIVEITEM) VALUES "
                 "(301, 'Nagyker Zrt. (új név)', '2000', 'Szentendre', 'Új út 1.', 1)"_s);
    db().execute(u"INSERT INTO TAX (ID, TAXVALUE, NAME, ISACTIVE) VALUES (9905, 5, '5%', 1)"_s);
    // Last year's receipt in last year's book, of the old supplier name and the old VAT.
    db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, SZALLITOIRSZ, "
                 "SZALLITOVAROS, SZALLITOCIM, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, "
                 "FIZMOD, FIZETVE, ROGZDAT, TELJDAT, FIZHATIDO, LEZARVA, MODKESZLET, SZAMLATIP, "
                 "VALUTAID, ALAPVALUTAID, EUROSZORZO, INCOMINGCERTBOOKID, PELDANYSZAM) VALUES "
                 "(8900, 'T', 40, ?, 'Nagyker Zrt.', '1111', 'Budapest', 'Raktár út 3.', 301, "
                 "'Saját Bt.', '6720', 'Szeged', 'Fő tér 1.', 'Készpénz', 1, '2020-01-10', "
                 "'2020-01-09', '2020-01-10', 1, 1, 0, 1, 1, 1, 8801, 1)"_s,
                 {year - 1});
    db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
                 "AFAAZO, ME) VALUES (8901, 8900, ?, 'Csavar M6', 4, 100, 27, 0, 'db')"_s,
                 {bolt});
    db().execute(u"UPDATE PRODUCT SET TAX=5, TAXID=9905 WHERE ID=?"_s, {bolt});
    app.WSDataForm()->ProductT().refresh();
    TGoodsReceiptFrame &page = receiptPage(app);
    auto *draftPreview = control<QPushButton>(page, u"BuPreview"_s);
    EXPECT_FALSE(draftPreview->isEnabled());
    page.RefreshIncomingCertList();
    ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, 8900));
    const int defaultBook = scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s);
    // Without any usable book nothing is copied, and the user is told.
    db().execute(u"UPDATE INCOMINGCERTBOOKS SET ISDEFAULT=0, ISACTIVE=0"_s);
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuBebizToBebiz"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text,
              page.Provider()->GetValue(u"ValidCertificateBookNotExistsWarning"_s));
    db().execute(u"UPDATE INCOMINGCERTBOOKS SET ISACTIVE=1"_s);
    db().execute(u"UPDATE INCOMINGCERTBOOKS SET ISDEFAULT=1 WHERE ID=?"_s, {defaultBook});

    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuBebizToBebiz"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT INCOMINGCERTBOOKID FROM BEBIZF_TMP"_s), defaultBook);
    EXPECT_EQ(scalar(u"SELECT UTOTAG FROM BEBIZF_TMP"_s), year);
    EXPECT_EQ(db().scalar(u"SELECT ELOTAG FROM BEBIZF_TMP"_s).toString(),
              db().scalar(u"SELECT PREFIX FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {defaultBook})
                  .toString());
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM BEBIZF_TMP"_s), 1);
    // The supplier as the customer table holds it now; the own firm stays.
    EXPECT_EQ(db().scalar(u"SELECT SZALLITONEV FROM BEBIZF_TMP"_s).toString(),
              u"Nagyker Zrt. (új név)"_s);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITOVAROS FROM BEBIZF_TMP"_s).toString(), u"Szentendre"_s);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM BEBIZF_TMP"_s).toString(), u"Saját Bt."_s);
    // The line's VAT from its product now.
    EXPECT_EQ(scalar(u"SELECT AFAAZO FROM BEBIZT_TMP"_s), 9905);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT AFA FROM BEBIZT_TMP"_s).toDouble(), 5);
    // Today's dates.
    EXPECT_EQ(db().scalar(u"SELECT ROGZDAT FROM BEBIZF_TMP"_s).toDate(), QDate::currentDate());
    EXPECT_EQ(db().scalar(u"SELECT TELJDAT FROM BEBIZF_TMP"_s).toDate(), QDate::currentDate());

    // The draft's preview: the draft as it stands, its new number.
    ASSERT_TRUE(draftPreview->isEnabled());
    draftPreview->click();
    TPrintPreviewForm *window = app.PrintPreviewForm();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Report().pages.isEmpty());
    EXPECT_TRUE(window->Report().pageText(0).contains(u"Nagyker Zrt. (új név)"_s))
        << window->Report().pageText(0).toStdString();
    window->close();

    // Closed, the copy moves the default book and leaves last year's book as it was.
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseIncomingCert"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF"_s), 2);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ID=8801"_s), 40);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {defaultBook}), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF WHERE ELOTAG='T' AND UTOTAG=?"_s, {year - 1}),
              1);
}

} // namespace
