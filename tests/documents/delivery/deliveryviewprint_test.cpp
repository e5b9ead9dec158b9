// The delivery note's bilingual print from every print question (the close, the list, the
// storno) when the question's box is ticked, the refusal of an invoiced note's storno with its
// reason, and the view window: the parties, dates and weight of the note, and its invoice and
// copy buttons, which run the list's conversions and close the view.

#include "deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "salesdocs/delivery/ui/tdeliveryviewform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "printing/invoice/treportform.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using DeliveryViewPrintTest = DeliveryPageTest;

TEST_F(DeliveryViewPrintTest, TheTickedBilingualBoxPrintsBilingualFromTheCloseTheListAndTheStorno)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.PrinterInstalled = true;
    QList<std::pair<int, bool>> printed; // copy, bilingual
    deliveryPrintHook() = [&](TReportForm &, int, int copy, bool secondLanguage) {
        printed.append({copy, secondLanguage});
        return true;
    };
    TDeliveryFrame &page = deliveryPage(app);
    db().execute(u"UPDATE DELIVERYBOOKS SET COPIES=2"_s);
    typedDraft(app, page);
    // The question's box ticked: the main window's mark is what the question leaves.
    app.MainForm()->NeedSecondLanguage = true;
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    const QList<std::pair<int, bool>> twoBilingual{{1, true}, {2, true}};
    EXPECT_EQ(printed, twoBilingual);
    EXPECT_EQ(scalar(u"SELECT NYOMTATVA FROM SZLEVF"_s), 1);

    // The list's print, once without the box and once with it.
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
    for (const bool bilingual : {false, true}) {
        printed.clear();
        app.MainForm()->NeedSecondLanguage = bilingual;
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(page, u"BuPrint"_s)->click();
        ASSERT_EQ(printed.size(), 2) << bilingual;
        EXPECT_EQ(printed[0].second, bilingual);
        EXPECT_EQ(printed[1].second, bilingual);
    }

    // An invoiced note is not cancelled: the user is told why (in the program's Hungarian
    // texts), and nothing is stored.
    TKorvLanguage *language = page.Provider()->KorvLanguage();
    ASSERT_NE(language, nullptr);
    language->setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_hungarian.lng"_s));
    language->loadlanguage();
    db().execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {note});
    printed.clear();
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuStorno"_s)->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(
        u"szállítólevélből számla készült, ezért nem érvényteleníthető"_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_TRUE(printed.isEmpty());

    // Not invoiced, it is cancelled, and its cancelling copy printed bilingual when asked.
    db().execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=0 WHERE ID=?"_s, {note});
    app.MainForm()->NeedSecondLanguage = true;
    m_dialogs.confirmationAnswers = {crYes, crYes}; // storno, print
    control<QPushButton>(page, u"BuStorno"_s)->click();
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 2);
    EXPECT_EQ(printed, twoBilingual);
}

TEST_F(DeliveryViewPrintTest, TheViewShowsThePartiesDatesAndWeightAndItsButtonsRunTheConversions)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int product = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    db().execute(u"UPDATE PRODUCT SET UNITWEIGHT=2.5 WHERE ID=?"_s, {product});
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    db().execute(u"UPDATE SZLEVT SET MENNYISEG=3, UNITWEIGHT=2.5 WHERE SZAMLAAZO=?"_s, {note});
    db().execute(u"UPDATE SZLEVF SET VEVOBANKELOTAG='hu', TELJDAT='2024-05-06' WHERE ID=?"_s,
                 {note});
    app.MainForm()->config()->SetSumWeightCalculateEnabled(true);
    page.RefreshDeliveryList();
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));

    std::unique_ptr<TDeliveryViewForm> view = page.MakeDeliveryView();
    ASSERT_NE(view, nullptr);
    const auto label = [&view](const QString &name) {
        auto *found = view->findChild<QLabel *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found ? found->text() : QString();
    };
    EXPECT_EQ(label(u"DBTVevoNev"_s), u"Szabó Anna"_s);
    EXPECT_EQ(label(u"DBTVevoFullCim"_s), u"Szeged, Tisza utca 2."_s);
    EXPECT_EQ(label(u"DBTVevoBankElotag"_s), u"HU"_s);
    EXPECT_EQ(label(u"DBTSzallitoNev"_s), u"Kovács Kft."_s);
    EXPECT_EQ(label(u"DBTSzallitoAdoszam"_s), u"12345678-2-41"_s);
    EXPECT_EQ(label(u"DBTTeljdat"_s), u"2024.05.06"_s);
    EXPECT_FALSE(label(u"DBTRogzdat"_s).isEmpty());
    // The lines' titles are the program's words, not the columns' names.
    auto *grid = view->findChild<TKvDBGridXE *>(u"DbgSzleview"_s);
    ASSERT_NE(grid, nullptr);
    const QString nameTitle = grid->model()->headerData(1, Qt::Horizontal).toString();
    EXPECT_EQ(nameTitle, page.Provider()->GetValue(u"DenominationCaption"_s));
    EXPECT_NE(nameTitle, u"CIKKNEV"_s);
    // 3 x 2.5 kg, with the decimal comma.
    EXPECT_EQ(view->weightText(),
              page.Provider()->GetValue(u"TotalWeightCaption"_s) + u": 7,5 kg"_s);

    // The invoice button runs the list's conversion and closes the view; without the
    // conversion the button stays disabled as the list's does.
    auto *toInvoice = view->findChild<QPushButton *>(u"BuSzleToSzamla"_s);
    auto *copy = view->findChild<QPushButton *>(u"BuSzleModositas"_s);
    ASSERT_NE(toInvoice, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(toInvoice->text(), page.Provider()->GetValue(u"InvoiceShortCaption"_s));
    EXPECT_EQ(toInvoice->isEnabled(), control<QPushButton>(page, u"BuSzleToSzamla"_s)->isEnabled());
    ASSERT_TRUE(copy->isEnabled());
    bool closed = false;
    QTimer::singleShot(0, view.get(), [&] {
        m_dialogs.confirmationAnswers = {crYes};
        copy->click();
        closed = !view->isVisible();
    });
    view->exec();
    EXPECT_TRUE(closed);
    // The copy of the note is the user's new draft.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);

    // Without the weight setting the line is empty.
    app.MainForm()->config()->SetSumWeightCalculateEnabled(false);
    EXPECT_TRUE(page.MakeDeliveryView()->weightText().isEmpty());
}

// The view window opened by the list's view button: its own title, the prices (gross total, VAT
// and unit price) only with the setting "Szallito_BruttoAr", the strict-reckoning mark.
TEST_F(DeliveryViewPrintTest, TheViewsTitlePricesAndStrictMarkFollowTheNoteAndTheSetting)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    struct Case
    {
        int prices;
        bool strict;
    } cases[] = {{1, false}, {0, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prices * 10 + int(c.strict));
        app.MainForm()->config()->SetSzallito_BruttoAr(c.prices);
        db().execute(u"UPDATE DELIVERYBOOKS SET STRICTRECONING=? WHERE ID=(SELECT DELIVERYBOOKID "
                     "FROM SZLEVF WHERE ID=?)"_s,
                     {c.strict ? 1 : 0, note});
        page.RefreshDeliveryList();
        ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
        QString title;
        bool total = false, vatColumn = false, priceColumn = false, strictMark = false;
        QTimer::singleShot(0, [&] {
            QWidget *view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            title = view->windowTitle();
            total = view->findChild<QLabel *>(u"PaSumBrutto"_s)->isVisible() &&
                    view->findChild<QLabel *>(u"LaSumBrutto"_s)->isVisible();
            strictMark = view->findChild<QLabel *>(u"ImStrictReconing"_s)->isVisible();
            auto *grid = view->findChild<TKvDBGridXE *>(u"DbgSzleview"_s);
            const auto shown = [grid](const QString &field) {
                const DataSetModel *model = grid->dataModel();
                for (int c = 0; model && c < model->columnCount(); ++c)
                    if (model->fieldAt(c)->name().compare(field, Qt::CaseInsensitive) == 0)
                        return !grid->isColumnHidden(c);
                return false;
            };
            vatColumn = shown(u"AFANEV"_s);
            priceColumn = shown(u"EGYSEGAR"_s);
            view->findChild<QPushButton *>(u"BuClose1"_s)->click();
        });
        control<QPushButton>(page, u"BuSzlePreviewlist"_s)->click();
        EXPECT_EQ(title, page.Provider()->GetValue(u"DeliveryCaption"_s));
        EXPECT_NE(title, u"BaseForm"_s);
        EXPECT_EQ(total, c.prices == 1);
        EXPECT_EQ(vatColumn, c.prices == 1);
        EXPECT_EQ(priceColumn, c.prices == 1);
        EXPECT_EQ(strictMark, c.strict);
    }
}

} // namespace
