/*
 * Tests the record search of the selection dialog first without a window and then through the
 * dialog, followed by the HTML browser and its viewer window. SelectTest fills three in-memory
 * lists and gives them to the search; SelectFormTest adds a language and a dialog over the same
 * lists. A search goes from the chosen entry to an index of the current list, then moves that
 * list's cursor, and the dialog shows the result as a colour. The list and its columns must be set
 * before the search is activated or the dialog shown.
 */
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/safehtmlbrowser.h"
#include "foundation/ui/selectsearch.h"
#include "foundation/ui/thtmlviewerform.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tselectform.h"
#include "foundation/ui/uienvironment.h"
#include "uitesting.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace UiTesting;

namespace {

// The customer list and the product view of the webshop data, and a category list.
class SelectTest : public ::testing::Test
{
protected:
    // Fields and indexes are defined before the rows are opened, and the index in use is chosen
    // after that.
    void SetUp() override
    {
        m_customers.addField(u"ID"_s, FieldType::Integer);
        m_customers.addField(u"NAME"_s, FieldType::String, 60);
        m_customers.addField(u"CITY"_s, FieldType::String, 30);
        m_customers.addField(u"TAXNR"_s, FieldType::String, 13);
        m_customers.addIndex(u"NAME_IDX"_s, u"NAME"_s);
        m_customers.addIndex(u"CITY_IDX"_s, u"CITY"_s);
        m_customers.addIndex(u"TAXNR_IDX"_s, u"TAXNR"_s);
        // The identifiers do not follow the order of the names, so a check by ID tells a search
        // hit from a mere position. The two cities beginning with "bud" differ in case to show
        // that the search ignores it.
        openWithRows(m_customers, {{1, u"Zöld Kft."_s, u"Szeged"_s, u"11111111-2-06"_s},
                                   {2, u"Alfa Bt."_s, u"budapest"_s, u"22222222-1-41"_s},
                                   {3, u"Béta Zrt."_s, u"Budaörs"_s, u"33333333-2-13"_s},
                                   {4, u"Gamma Kft."_s, u"Pécs"_s, u"44444444-2-02"_s}});
        m_customers.setIndexName(u"NAME_IDX"_s);

        m_products.addField(u"ID"_s, FieldType::Integer);
        m_products.addField(u"NAME"_s, FieldType::String, 80);
        m_products.addField(u"ARTICLENR"_s, FieldType::String, 20);
        m_products.addField(u"BARCODE"_s, FieldType::String, 20);
        m_products.addIndex(u"NAME_IDX"_s, u"NAME"_s);
        m_products.addIndex(u"ARTICLENR_IDX"_s, u"ARTICLENR"_s);
        m_products.addIndex(u"BARCODE_IDX"_s, u"BARCODE"_s);
        openWithRows(m_products, {{1, u"Alma"_s, u"A-100"_s, u"5990001000013"_s},
                                  {2, u"Körte"_s, u"K-200"_s, u"5990002000012"_s},
                                  {3, u"Őszibarack"_s, u"O-300"_s, u"5990003000011"_s}});
        m_products.setIndexName(u"NAME_IDX"_s);

        // This list gets no index, unlike the other two.
        m_categories.addField(u"ID"_s, FieldType::Integer);
        m_categories.addField(u"NAME"_s, FieldType::String, 40);
        m_categories.addField(u"IMAGE"_s, FieldType::String, 40);
        m_categories.addField(u"CORDER"_s, FieldType::Integer);
        openWithRows(m_categories, {{1, u"Gyümölcs"_s, u""_s, 1}});

        // The search is told which list is which by their order here: customers, products,
        // categories.
        m_search.setDataSets({&m_customers, &m_products, &m_categories});
    }

    // Changes the list and its columns together, because the entries offered depend on the list.
    // Call activate() afterwards to get the entries of the new list.
    void use(DataSet &dataSet, const QStringList &fields)
    {
        m_search.setDataSet(&dataSet);
        m_search.setColumnFields(fields);
    }
    void useCustomers() { use(m_customers, {u"NAME"_s, u"CITY"_s, u"TAXNR"_s}); }
    void useProducts() { use(m_products, {u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s}); }

    DataSet m_customers;
    DataSet m_products;
    DataSet m_categories;
    // Declared after the lists it points to, so that it is destroyed before them.
    SelectSearch m_search;
};

using Result = SelectSearch::Result;

// The dialog with the texts of a language, shown without blocking.
class SelectFormTest : public SelectTest
{
protected:
    void SetUp() override
    {
        SelectTest::SetUp();
        m_language.setItems({u"SelectItemCaption=Tétel kiválasztása"_s, u"OKCaption=Rendben"_s,
                             u"CancelCaption=Mégsem"_s, u"NameCaption=Név"_s,
                             u"CityCaption=Település"_s, u"TaxNumberCaption=Adószám"_s,
                             u"CikkszamCaption=Cikkszám"_s, u"VonalkodCaption=Vonalkód"_s,
                             u"ClearContentHint=Tartalom törlése"_s});
        // The environment holds a bare pointer, set before the dialog is made and shown; the
        // dialog takes its texts from it.
        uiEnvironment().language = &m_language;
        m_form = std::make_unique<TSelectForm>();
        m_form->setDataSets({&m_customers, &m_products, &m_categories});
    }
    void TearDown() override
    {
        // The dialog goes first, while the language and the lists it uses still exist.
        m_form.reset();
        uiEnvironment().language = nullptr;
    }

    // The calling protocol of the pages.
    void open(DataSet &dataSet, const QStringList &fields, const QString &typed = QString())
    {
        // The order matters: showing the dialog runs the first search, so the list, the columns
        // and the caller's text must be in place by then.
        m_form->DbgSelect()->setDataSet(&dataSet);
        for (int i = 0; i < fields.size(); ++i)
            m_form->DbgSelect()->setColumnFieldName(i, fields.at(i));
        m_form->Epos()->setText(typed);
        m_form->show();
    }
    QComboBox *sourceList() const
    {
        return m_form->findChild<QComboBox *>(u"CobSearchSourceList"_s);
    }
    // The background of the search box is how the dialog reports found or not found.
    QColor eposColour() const { return m_form->Epos()->palette().color(QPalette::Base); }
    void type(const QString &text) { m_form->Epos()->setText(text); }

    TKorvLanguage m_language;
    std::unique_ptr<TSelectForm> m_form;
};

} // namespace

TEST_F(SelectTest, EntriesAndTheirIndexesPerDataSet)
{
    useCustomers();
    // The argument is the product search setting; for customers even 3 leaves the first entry
    // selected.
    SelectSearch::SearchList list = m_search.activate(3);
    EXPECT_EQ(list.keys, (QStringList{u"NameCaption"_s, u"CityCaption"_s, u"TaxNumberCaption"_s}));
    EXPECT_EQ(list.selected, 0);
    EXPECT_TRUE(list.enabled);
    struct Row
    {
        int entry;
        QString index;
    };
    // The rows run one after another on the same search, so entry 0 really has to bring the index
    // back from TAXNR_IDX. With no entry chosen, -1, the name index is in use.
    for (const Row &row : {Row{1, u"CITY_IDX"_s}, Row{2, u"TAXNR_IDX"_s}, Row{0, u"NAME_IDX"_s},
                           Row{-1, u"NAME_IDX"_s}}) {
        m_search.setEntry(row.entry);
        EXPECT_EQ(m_customers.indexName(), row.index) << row.entry;
    }

    useProducts();
    // Activated again because the entries of the customers do not fit the products: the second and
    // third now stand for article number and barcode.
    list = m_search.activate(1);
    EXPECT_EQ(list.keys,
              (QStringList{u"NameCaption"_s, u"CikkszamCaption"_s, u"VonalkodCaption"_s}));
    m_search.setEntry(1);
    EXPECT_EQ(m_products.indexName(), u"ARTICLENR_IDX"_s);
    m_search.setEntry(2);
    EXPECT_EQ(m_products.indexName(), u"BARCODE_IDX"_s);
}

TEST_F(SelectTest, ProductSearchBySettingChoosesTheEntry)
{
    useProducts();
    struct Row
    {
        int setting;
        int selected;
    };
    // The setting counts from 1 and the entries from 0, so 2 selects entry 1. A setting outside 1
    // to 3 selects none, shown as -1.
    const Row rows[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}};
    for (const Row &row : rows)
        EXPECT_EQ(m_search.activate(row.setting).selected, row.selected) << row.setting;
}

TEST_F(SelectTest, IncrementalSearchFindsTheFirstRecordBeginningWithTheText)
{
    useCustomers();
    m_search.activate(1);
    m_search.setEntry(1); // "CityCaption"
    EXPECT_EQ(m_search.search(u"bud"_s), Result::Found);
    EXPECT_EQ(currentId(m_customers), 3); // Budaörs comes before budapest
    // Five letters tell the two cities apart: Budaörs no longer fits, and budapest matches in
    // spite of its lower case.
    EXPECT_EQ(m_search.search(u"BUDAP"_s), Result::Found);
    EXPECT_EQ(currentId(m_customers), 2);
    EXPECT_EQ(m_search.search(u"Győr"_s), Result::NotFound);
    EXPECT_EQ(currentId(m_customers), 2); // not found: the cursor stays
    // Blanks alone count as no text, which is a different answer from a text that is not found.
    EXPECT_EQ(m_search.search(u"   "_s), Result::Empty);
    m_search.setEntry(-1); // no entry chosen: nothing to search in
    EXPECT_EQ(m_search.search(u"Sz"_s), Result::Ignored);
}

TEST_F(SelectTest, BarcodeModeSearchesWholeCodesOnly)
{
    useProducts();
    m_search.activate(3);
    m_search.setEntry(2);
    EXPECT_TRUE(m_search.barcodeMode());
    // In barcode mode the search during typing does nothing, so a half-entered code cannot move
    // the cursor.
    EXPECT_EQ(m_search.search(u"5990002"_s), Result::Ignored);
    EXPECT_EQ(currentId(m_products), 1);
    // The text is the beginning of the second product's code, which a search by beginning would
    // accept; here the whole code must match.
    EXPECT_EQ(m_search.barcodeSearch(u"5990002"_s), Result::NotFound);
    // Blanks around a scanned code are dropped before the comparison.
    EXPECT_EQ(m_search.barcodeSearch(u" 5990002000012 "_s), Result::Found);
    EXPECT_EQ(currentId(m_products), 2);

    useCustomers(); // only the product view scans
    m_search.activate(3);
    m_search.setEntry(2);
    EXPECT_FALSE(m_search.barcodeMode());
}

TEST_F(SelectTest, CategoryListKeepsThePreviousEntryAndDisablesTheList)
{
    useCustomers();
    m_search.activate(1);
    m_search.setEntry(1);
    use(m_categories, {u"NAME"_s, u"IMAGE"_s, u"CORDER"_s});
    // Entry 1 was chosen for the customers and is still reported here, although this list offers
    // no entries.
    const SelectSearch::SearchList list = m_search.activate(1);
    EXPECT_TRUE(list.keys.isEmpty());
    EXPECT_EQ(list.selected, 1);
    EXPECT_FALSE(list.enabled);
    m_search.setEntry(1);
    // "Gy" begins the category's NAME, so a result of NotFound shows that the kept entry 1 does
    // not search the first column.
    EXPECT_EQ(m_search.search(u"Gy"_s), Result::NotFound); // searches the IMAGE column
}

TEST_F(SelectTest, ClosingPutsTheSourcesOnTheirRecordsAgain)
{
    int customerScrolls = 0;
    int productScrolls = 0;
    m_customers.afterScroll = [&](DataSet &) { ++customerScrolls; };
    m_products.afterScroll = [&](DataSet &) { ++productScrolls; };
    m_customers.setRecNo(3);
    // Moving to the third record may scroll by itself, so the count starts again before the call
    // under test.
    customerScrolls = 0;
    m_search.repositionDataSets();
    // The scroll event is raised once for each of the two lists while the record stays the same,
    // so whatever listens to it can catch up without the cursor moving.
    EXPECT_EQ(customerScrolls, 1);
    EXPECT_EQ(productScrolls, 1);
    EXPECT_EQ(m_customers.recNo(), 3);
}

TEST_F(SelectFormTest, LaidOutAsDescribed)
{
    EXPECT_EQ(m_form->size(), QSize(652, 409));
    struct Row
    {
        QString name;
        QRect geometry;
    };
    // Each rectangle is x, y, width and height within the widget's parent.
    const Row rows[] = {
        {u"DbgSelect"_s, {16, 19, 619, 307}}, {u"CobSearchSourceList"_s, {42, 331, 124, 22}},
        {u"Epos"_s, {170, 331, 151, 22}},     {u"Panel2"_s, {327, 331, 309, 21}},
        {u"BuOk"_s, {221, 369, 100, 24}},     {u"BuCancel"_s, {326, 369, 100, 24}},
    };
    for (const Row &row : rows) {
        const auto *widget = m_form->findChild<QWidget *>(row.name);
        ASSERT_NE(widget, nullptr) << row.name.toStdString();
        EXPECT_EQ(widget->geometry(), row.geometry) << row.name.toStdString();
    }
    // The clearing action belongs to the search box itself, so it is looked up there and not in
    // the form.
    auto *clear = m_form->Epos()->findChild<QAction *>(u"EposClear"_s);
    ASSERT_NE(clear, nullptr);
    m_form->show(); // the texts are set at the first showing
    EXPECT_EQ(clear->toolTip(), u"Tartalom törlése"_s);
    m_form->Epos()->setText(u"abc"_s);
    clear->trigger();
    EXPECT_TRUE(m_form->Epos()->text().isEmpty());
}

TEST_F(SelectFormTest, CallersTextPositionsTheGridAndTypingSearchesTheCity)
{
    open(m_customers, {u"NAME"_s, u"CITY"_s, u"TAXNR"_s});
    // This first use leaves a chosen entry behind, which the second opening needs for its search.
    m_form->done(mrCancel);
    // The search entry of the previous use finds the caller's text before the dialog shows.
    open(m_customers, {u"NAME"_s, u"CITY"_s, u"TAXNR"_s}, u"Gam"_s);
    // "Gam" was looked up in the names and found Gamma Kft.
    EXPECT_EQ(currentId(m_customers), 4);
    EXPECT_EQ(m_form->windowTitle(), u"Tétel kiválasztása"_s);
    EXPECT_EQ(m_form->findChild<QPushButton *>(u"BuOk"_s)->text(), u"Rendben"_s);
    ASSERT_EQ(sourceList()->count(), 3);
    EXPECT_EQ(sourceList()->itemText(1), u"Település"_s);
    EXPECT_EQ(sourceList()->currentIndex(), 0);
    // The caller's text has served its purpose once the grid is placed, so the user starts with an
    // empty box.
    EXPECT_TRUE(m_form->Epos()->text().isEmpty());
    EXPECT_EQ(eposColour(), toQColor(programColors().SearchFoundColor));

    // Choosing an entry also reorders the list, since the search needs the index of that column.
    sourceList()->setCurrentIndex(1);
    EXPECT_EQ(m_customers.indexName(), u"CITY_IDX"_s);
    type(u"bud"_s);
    EXPECT_EQ(currentId(m_customers), 3);
    // Grid rows count from 0 and record numbers from 1, hence the difference of one.
    EXPECT_EQ(m_form->DbgSelect()->currentIndex().row(), m_customers.recNo() - 1);
    type(u"Budx"_s);
    EXPECT_EQ(eposColour(), toQColor(programColors().SearchNotFoundColor));
    m_form->Epos()->clear(); // an empty box shows the found colour
    EXPECT_EQ(eposColour(), toQColor(programColors().SearchFoundColor));
}

TEST_F(SelectFormTest, BarcodeScansKeepTheDialogOpen)
{
    open(m_products, {u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s});
    sourceList()->setCurrentIndex(2); // "Vonalkód"
    type(u"5990003"_s);
    EXPECT_EQ(currentId(m_products), 1); // typing does not move the grid

    // With the barcode entry chosen, Enter looks the code up instead of accepting the current row,
    // so the dialog stays.
    QTest::keyClick(m_form->Epos(), Qt::Key_Return);
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(eposColour(), toQColor(programColors().SearchNotFoundColor));
    // The code that was not found stays selected, so the next scan overwrites it.
    EXPECT_EQ(m_form->Epos()->selectedText(), u"5990003"_s);

    type(u"5990003000011"_s);
    QTest::keyClick(m_form->Epos(), Qt::Key_Return);
    EXPECT_EQ(currentId(m_products), 3);
    // After a hit the box is emptied for the next scan; the row is not yet chosen.
    EXPECT_TRUE(m_form->Epos()->text().isEmpty());
    EXPECT_EQ(eposColour(), toQColor(programColors().SearchFoundColor));
    EXPECT_TRUE(m_form->isVisible());
}

TEST_F(SelectFormTest, EnterChoosesAndEscapeCancels)
{
    open(m_customers, {u"NAME"_s, u"CITY"_s, u"TAXNR"_s});
    type(u"Bé"_s);
    // With another entry Enter accepts the row that typing has found. The list's cursor stays on
    // it, which is how the caller learns the choice.
    QTest::keyClick(m_form->Epos(), Qt::Key_Return);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_form->result(), mrOk);
    EXPECT_EQ(currentId(m_customers), 3);

    // Shown again without the calling protocol: the list and its columns are still set from
    // before.
    m_form->show();
    // The key goes to the grid this time, so Escape has to work from there as well as from the
    // search box.
    QTest::keyClick(m_form->DbgSelect(), Qt::Key_Escape);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_form->result(), mrCancel);
}

TEST_F(SelectFormTest, CategoryListDisablesTheSearchList)
{
    open(m_categories, {u"NAME"_s, u"IMAGE"_s, u"CORDER"_s});
    EXPECT_FALSE(sourceList()->isEnabled());
    // The size is set explicitly so that the picture is taken at the layout's own 652 by 409.
    m_form->resize(652, 409);
    const QImage shot = saveScreenshot(*m_form, u"tselectform-categories"_s);
    EXPECT_FALSE(shot.isNull());
}

TEST_F(SelectFormTest, Screenshot)
{
    open(m_customers, {u"NAME"_s, u"CITY"_s, u"TAXNR"_s});
    type(u"Bé"_s);
    const QImage shot = saveScreenshot(*m_form, u"tselectform"_s);
    // The picture is in device pixels: at a ratio of 2 the 652 by 409 form gives 1304 by 818.
    EXPECT_EQ(shot.size(), m_form->size() * m_form->devicePixelRatio());
}

TEST(SafeHtmlBrowser, LoadsNothingFromOutside)
{
    SafeHtmlBrowser browser;
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
    // Web addresses, a local file, a relative name and a built-in resource: none of them may yield
    // data.
    for (const QString &address :
         {u"http://example.com/pixel.png"_s, u"https://example.com/a.css"_s,
          u"file:///etc/passwd"_s, u"logo.png"_s, u"qrc:/bitmaps/TILE"_s}) {
        // The resource is requested directly, as the document does while laying out a page; an
        // invalid variant means that nothing was loaded.
        EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(address)).isValid())
            << address.toStdString();
        // Style sheets are requested as another resource type, so the refusal is checked for them
        // separately.
        EXPECT_FALSE(
            browser.loadResource(QTextDocument::StyleSheetResource, QUrl(address)).isValid());
    }

    // A picture carried in the page itself is allowed. It is built here in memory, encoded as PNG
    // and put into a data address, so the test needs no file.
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image is saved into it; otherwise the byte
    // array stays empty.
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QUrl embedded(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()));
    const QVariant picture = browser.loadResource(QTextDocument::ImageResource, embedded);
    ASSERT_TRUE(picture.isValid());
    // PNG loses nothing, so the pixel must come back exactly red.
    EXPECT_EQ(picture.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
}

TEST(HtmlViewerForm, ShowsTheBodyCentresCloseAndTakesItsTexts)
{
    TKorvLanguage language;
    language.setItems({u"OtherPreviewCaption=Előnézet"_s, u"CloseCaption=Bezárás"_s});
    // The language is a local object and the environment keeps just its address, so the pointer is
    // taken back at the end of the test.
    uiEnvironment().language = &language;
    {
        // The inner block destroys the window before the language is withdrawn from the
        // environment.
        THtmlViewerForm form;
        // The page also names an outside image and a link; the text has to appear regardless of
        // them.
        form.InitHtmlViewer(u"<html><body><h1>Díjbekérő</h1><p>Tisztelt Ügyfelünk!</p>"
                            "<img src=\"http://example.com/track.png\">"
                            "<a href=\"http://example.com\">link</a></body></html>"_s);
        form.show();
        EXPECT_EQ(form.windowTitle(), u"HTML Előnézet"_s);
        auto *close = form.findChild<QPushButton *>(u"BuClose2"_s);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), u"Bezárás"_s);
        EXPECT_TRUE(form.Browser()->toPlainText().contains(u"Tisztelt Ügyfelünk!"_s));
        form.resize(501, 400);
        // The button is 100 wide. The odd width shows the rounding: 401 / 2 gives 200, not 200.5.
        EXPECT_EQ(close->x(), (501 - 100) / 2);
        form.resize(640, 480);
        saveScreenshot(form, u"thtmlviewerform"_s);
        // The button must close the window by itself, as the test calls nothing else to hide it.
        close->click();
        EXPECT_FALSE(form.isVisible());
    }
    uiEnvironment().language = nullptr;
}
