// The customer page of the real main window, offscreen: the new document items open a draft of
// the kind for the current customer (one at a time), the webshop's column follows the webshop
// switch, and the editor's tax number is typed under its mask while "Formázás" is ticked.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/settings/tconfig.h"
#include "masterdata/customers/ui/countrylist.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CustomerPageTest : public ShellTest
{
protected:
    TCustomerServiceFrame &page()
    {
        LedgoraApplication &app = startedAsAdministrator();
        auto *frame =
            qobject_cast<TCustomerServiceFrame *>(app.MainForm()->PageOf(u"MTsCustomer"_s));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    int addCustomer(const QString &name)
    {
        TDataForm &data = *m_application->DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ACTIVEITEM) "
                              "VALUES (?, ?, '6720', 'Szeged', 'Kárász utca 1', 1)"_s,
                              {id, name});
        m_application->WSDataForm()->CustomerT().refresh();
        return id;
    }
    void newDocument(TCustomerServiceFrame &frame, const QString &item)
    {
        auto *action = frame.findChild<QAction *>(item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
    }
    QVariant draftCustomer(const QString &table)
    {
        return m_application->DataForm()->DataBase.scalar(
            u"SELECT FIRST 1 VEVOAZO FROM %1"_s.arg(table));
    }
    int drafts(const QString &table)
    {
        return m_application->DataForm()
            ->DataBase.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table))
            .toInt();
    }
};

} // namespace

TEST_F(CustomerPageTest, TheNewDocumentItemsOpenADraftForTheCurrentCustomer)
{
    TCustomerServiceFrame &frame = page();
    ASSERT_TRUE(frame.findChild<QToolButton *>(u"BuNewDocument"_s)->isEnabled());
    addCustomer(u"Első Kft."_s);
    const int chosen = addCustomer(u"Második Bt."_s);
    // The page's list read again shows the customers added (the rows the page picks from).
    frame.list().refresh();
    DataSet &customers = frame.list().shown();

    const struct
    {
        QString item, table;
    } kinds[] = {{u"MiNewDelivery"_s, u"SZLEVF_TMP"_s},
                 {u"MiNewQuotation"_s, u"AJANLF_TMP"_s},
                 {u"MiNewInvoice"_s, u"SZLAKIF_TMP"_s}};
    for (const auto &kind : kinds) {
        ASSERT_TRUE(customers.locate(u"ID"_s, chosen));
        newDocument(frame, kind.item);
        EXPECT_EQ(drafts(kind.table), 1) << kind.item.toStdString();
        EXPECT_EQ(draftCustomer(kind.table).toInt(), chosen) << kind.item.toStdString();
        // A second one while the draft is open: told, nothing made.
        m_application->MainForm()->tabSheetHandler(true, u"MTsCustomer"_s, true);
        const qsizetype before = m_dialogs.shown.size();
        ASSERT_TRUE(customers.locate(u"ID"_s, chosen));
        newDocument(frame, kind.item);
        EXPECT_EQ(m_dialogs.shown.size(), before + 1) << kind.item.toStdString();
        EXPECT_EQ(drafts(kind.table), 1) << kind.item.toStdString();
    }
    // A deposit invoice is not made beside an open invoice.
    const qsizetype before = m_dialogs.shown.size();
    newDocument(frame, u"MiNewDepositInvoice"_s);
    EXPECT_EQ(m_dialogs.shown.size(), before + 1);
}

TEST_F(CustomerPageTest, TheGoodsReceiptItemMakesTheCustomerTheReceiptsSupplier)
{
    TCustomerServiceFrame &frame = page();
    addCustomer(u"Első Kft."_s);
    const int chosen = addCustomer(u"Beszállító Bt."_s);
    // The page's list read again shows the customers added (the rows the page picks from).
    frame.list().refresh();
    DataSet &customers = frame.list().shown();
    ASSERT_TRUE(customers.locate(u"ID"_s, chosen));
    newDocument(frame, u"MiNewIncomingCert"_s);
    EXPECT_EQ(drafts(u"BEBIZF_TMP"_s), 1);
    EXPECT_EQ(draftCustomer(u"BEBIZF_TMP"_s).toInt(), chosen);
    EXPECT_EQ(m_application->DataForm()
                  ->DataBase.scalar(u"SELECT FIRST 1 SZALLITONEV FROM BEBIZF_TMP"_s)
                  .toString(),
              u"Beszállító Bt."_s);
    EXPECT_EQ(m_application->MainForm()->ActualPage, pgBejovoBizonylat);

    // Another customer while the receipt is open: nothing made, the supplier stays.
    m_application->MainForm()->tabSheetHandler(true, u"MTsCustomer"_s, true);
    const int other = addCustomer(u"Harmadik Zrt."_s);
    ASSERT_TRUE(customers.locate(u"ID"_s, other));
    newDocument(frame, u"MiNewIncomingCert"_s);
    EXPECT_EQ(drafts(u"BEBIZF_TMP"_s), 1);
    EXPECT_EQ(draftCustomer(u"BEBIZF_TMP"_s).toInt(), chosen);
}

TEST_F(CustomerPageTest, TheWebshopColumnFollowsTheWebshopSwitch)
{
    TCustomerServiceFrame &frame = page();
    auto *grid = frame.findChild<TKvDBGridXE *>(u"DbgCustomerList"_s);
    ASSERT_NE(grid, nullptr);
    int column = -1;
    const QList<GridColumn> columns = grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].fieldName == u"WEBID"_s)
            column = i;
    }
    ASSERT_GE(column, 0);
    frame.WebshopGUIHandler(true);
    EXPECT_FALSE(grid->isColumnHidden(column));
    frame.WebshopGUIHandler(false);
    EXPECT_TRUE(grid->isColumnHidden(column));
    // The name column stays the stretched one.
    EXPECT_EQ(columns[grid->StrechedColumnIndex()].fieldName, u"NAME"_s);
}

TEST_F(CustomerPageTest, TheTaxNumberIsTypedUnderItsMaskAndStoredWithoutTheDashes)
{
    TCustomerServiceFrame &frame = page();
    const int id = addCustomer(u"Adós Kft."_s);
    DataSet &customers = m_application->WSDataForm()->CustomerT();
    ASSERT_TRUE(customers.locate(u"ID"_s, id));
    customers.edit();
    TCustomerEditForm &form = frame.editForm();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        auto *box = form.findChild<QCheckBox *>(u"ChbTaxNumberMask"_s);
        auto *taxNumber = form.findChild<QLineEdit *>(u"DBEvevo_adoszam"_s);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(taxNumber, nullptr);
        // Formatted by default: the dashes stand in the field, the row gets the digits.
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->text().isEmpty());
        taxNumber->setFocus();
        taxNumber->setCursorPosition(0);
        QTest::keyClicks(taxNumber, u"12345676241"_s);
        EXPECT_EQ(taxNumber->displayText(), u"12345676-2-41"_s);
        EXPECT_EQ(customers.fieldByName(u"TAXNR"_s).asString(), u"12345676241"_s);

        // Unticked: stored at once, the customers' tax numbers lose their mask, the number stays.
        box->click();
        EXPECT_FALSE(m_application->MainForm()->config()->GetMaskedTaxNumber_Vevo());
        EXPECT_TRUE(customers.fieldByName(u"TAXNR"_s).editMask().isEmpty());
        EXPECT_TRUE(taxNumber->inputMask().isEmpty());
        EXPECT_EQ(taxNumber->text(), u"12345676241"_s);
        box->click();
        EXPECT_TRUE(m_application->MainForm()->config()->GetMaskedTaxNumber_Vevo());
        EXPECT_EQ(taxNumber->displayText(), u"12345676-2-41"_s);
        QTest::mouseClick(form.findChild<QPushButton *>(u"BuCancel"_s), Qt::LeftButton);
    });
    form.showEditor();
    EXPECT_TRUE(checked);
}

// The e-mail button opens a link to the customer's one mailbox; a stored address that would add
// recipients, a subject or a body to the link opens nothing.
TEST_F(CustomerPageTest, TheMailButtonOpensOnlyALinkToOneMailbox)
{
    TCustomerServiceFrame &frame = page();
    recordOpenedUrls();
    const int customer = addCustomer(u"Posta Kft."_s);
    // The page's list read again shows the customers added (the rows the page picks from).
    frame.list().refresh();
    DataSet &customers = frame.list().shown();
    const struct
    {
        QString email;
        QString opened; // empty: nothing opens
    } rows[] = {
        {u" iroda@posta.hu "_s, u"mailto:iroda@posta.hu"_s},
        {u"iroda@posta.hu?bcc=mas@pelda.hu"_s, QString()},
        {u"iroda@posta.hu,mas@pelda.hu"_s, QString()},
        {u"iroda@posta.hu&body=x"_s, QString()},
        {u""_s, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.email.toStdString());
        m_application->DataForm()->DataBase.execute(u"UPDATE CUSTOMER SET EMAIL=? WHERE ID=?"_s,
                                                    {row.email, customer});
        customers.refresh();
        ASSERT_TRUE(customers.locate(u"ID"_s, customer));
        m_openedUrls.clear();
        frame.findChild<QPushButton *>(u"BuMail"_s)->click();
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(m_openedUrls.isEmpty());
        } else {
            ASSERT_EQ(m_openedUrls.size(), 1);
            EXPECT_EQ(m_openedUrls.first().toString(), row.opened);
        }
    }
}

// The customer editor's country box offers each country once, by its Hungarian name.
TEST(CustomerCountriesTest, EachCountryIsOfferedOnceByItsHungarianName)
{
    const QStringList countries = CustomerCountries();
    EXPECT_EQ(QSet<QString>(countries.begin(), countries.end()).size(), countries.size());
    QStringList english;
    for (const QString &country : countries) {
        for (const QString &word : {u" and "_s, u"Isl"_s, u"Terr"_s, u"Island"_s, u"St."_s,
                                    u"Zone"_s, u"Cameroon"_s, u"Philippines"_s})
            if (country.contains(word))
                english.append(country);
    }
    EXPECT_EQ(english, QStringList());
    EXPECT_TRUE(countries.contains(u"Magyarország"_s));
}

// The page opens on its first rows, read from the name order's index (nothing at the login reads
// every customer); a customer picked in the grid and changed through the editor is saved, and the
// list then shows every customer, the changed name in its place once read again.
TEST_F(CustomerPageTest, OpensOnItsFirstRowsAndAChangedCustomerTakesItsPlace)
{
    const QStringList names{u"Béla Bt."_s, u"Cecil Kft."_s, u"Dénes Zrt."_s};
    QList<int> ids;
    for (const QString &name : names) {
        ids.append(db().scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt());
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, "
                     "SEPADDR, TAXPAYERTYPE, ACTIVEITEM) VALUES (?, ?, '6720', 'Szeged', "
                     "'Kárász', 'utca', '1', 1, 2, 1)"_s,
                     {ids.last(), name});
    }
    LedgoraApplication &app = startedAsAdministrator();
    // The login wrote the customers' sort keys.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAMEKEY IS NULL"_s).toInt(), 0);
    auto &frame = *qobject_cast<TCustomerServiceFrame *>(app.MainForm()->PageOf(u"MTsCustomer"_s));
    m_application->MainForm()->tabSheetHandler(true, u"MTsCustomer"_s, true);
    EXPECT_FALSE(frame.list().showsEveryCustomer());
    auto *grid = frame.findChild<TKvDBGridXE *>(u"DbgCustomerList"_s);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    int nameColumn = -1;
    for (int i = 0; i < grid->columns().size(); ++i) {
        if (grid->columns()[i].fieldName == u"NAME"_s)
            nameColumn = i;
    }
    ASSERT_GE(nameColumn, 0);
    const auto shownName = [&](int row) {
        return grid->model()->index(row, nameColumn).data().toString();
    };
    EXPECT_EQ(shownName(0), names[0]);
    EXPECT_EQ(shownName(2), names[2]);
    const QString nameTitle = grid->model()->headerData(nameColumn, Qt::Horizontal).toString();

    // Cecil picked with the mouse and changed to a name that comes first.
    grid->resize(900, 400);
    const QRect cell = grid->visualRect(grid->model()->index(1, nameColumn));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(frame.list().shown().fieldByName(u"ID"_s).asInteger(), ids[1]);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        edited = true;
        TCustomerEditForm &form = frame.editForm();
        auto *name = form.findChild<QLineEdit *>(u"DBEvevo_nev"_s);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), names[1]);
        // Typed as the user types: accented letters cannot be sent as key clicks.
        name->setFocus();
        name->setText(u"Aladár Kft."_s);
        emit name->textEdited(name->text());
        QTest::mouseClick(form.findChild<QPushButton *>(u"BuOK"_s), Qt::LeftButton);
    });
    QTest::mouseClick(frame.findChild<QPushButton *>(u"BuModify"_s), Qt::LeftButton);
    EXPECT_TRUE(edited);
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {ids[1]}).toString(),
              u"Aladár Kft."_s);
    EXPECT_TRUE(frame.list().showsEveryCustomer());
    EXPECT_EQ(&frame.list().shown(), &m_application->WSDataForm()->CustomerT());
    EXPECT_EQ(frame.list().shown().fieldByName(u"ID"_s).asInteger(), ids[1]);
    // The table is in the page's name order: the changed name takes its place at once.
    EXPECT_EQ(shownName(0), u"Aladár Kft."_s);
    EXPECT_EQ(shownName(1), names[0]);
    // The columns' titles are those of the customer table.
    EXPECT_EQ(grid->model()->headerData(nameColumn, Qt::Horizontal).toString(), nameTitle);
    EXPECT_NE(nameTitle, u"NAME"_s);
    // Read again, it keeps its place.
    QTest::mouseClick(frame.findChild<QPushButton *>(u"BuRefresh"_s), Qt::LeftButton);
    EXPECT_EQ(shownName(0), u"Aladár Kft."_s);
    EXPECT_EQ(shownName(1), names[0]);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(frame.list().shown().fieldByName(u"ID"_s).asInteger(), ids[1]);
}

// The search box and the marks' keys on a page showing its first rows reach the customers not
// read yet: every customer is read at the first of them.
TEST_F(CustomerPageTest, TheSearchBoxAndTheMarksReachCustomersNotShownYet)
{
    {
        TransactionScope scope(db());
        Statement insert =
            db().prepare(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ACTIVEITEM) VALUES "
                         "(gen_id(IDGEN, 1), ?, '6720', 'Szeged', 'Kárász utca 1', 1)"_s);
        for (int i = 0; i < 300; ++i)
            insert.execute({u"Ügyfél %1 Kft."_s.arg(i, 3, 10, QChar(u'0'))});
        insert.execute({u"Zsuzsa Bt."_s});
        scope.commit();
    }
    TCustomerServiceFrame &frame = page();
    m_application->MainForm()->tabSheetHandler(true, u"MTsCustomer"_s, true);
    ASSERT_FALSE(frame.list().showsEveryCustomer());
    EXPECT_LT(frame.list().shown().fetchedRecordCount(), 301);

    // Keypad "+" marks every customer, "-" clears the marks.
    auto *grid = frame.findChild<TKvDBGridXE *>(u"DbgCustomerList"_s);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(frame.list().showsEveryCustomer());
    EXPECT_EQ(frame.list().markedCount(), 301);
    QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(frame.list().markedCount(), 0);

    auto *search = frame.findChild<QLineEdit *>(u"EdSearch_CustomerList"_s);
    ASSERT_NE(search, nullptr);
    search->setFocus();
    QTest::keyClicks(search, u"ZSU"_s);
    EXPECT_EQ(frame.list().shown().fieldByName(u"NAME"_s).asString(), u"Zsuzsa Bt."_s);
    EXPECT_NE(search->palette().color(QPalette::Base), QColor(255, 138, 117)); // found
}
