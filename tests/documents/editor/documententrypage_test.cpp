// The keyboard entry of the three document pages in the real main window (offscreen): the pick
// panel over the products (three names of one beginning, the second chosen with the keys) and
// over the customers (a partner chosen by typing its name, a new one typed, Esc), the line
// grid's rules per column (the VAT and unit pickers on Enter, no exponent in a quantity, the
// VAT name closed to typing, the product editor by the cell button, the line's save button),
// the partner's dunning letters and the city of its postal code.

#include "tests/documents/editor/documententrypagetesting.h"

namespace {

TEST_F(DocumentEntryPageTest, TheSecondOfThreeMatchingProductsIsPickedWithTheKeys)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        auto *panel = control<QFrame>(page, u"PaInputValue"_s);
        EXPECT_TRUE(panel->isHidden());
        control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        ASSERT_FALSE(panel->isHidden());
        auto *name = control<QLineEdit>(*panel, u"Einput"_s);
        name->setFocus();
        keys(u"csav"_s);
        auto *shown = control<QLabel>(*panel, u"PaEnterText"_s);
        // The list shows the three; Down moves to the second, Up and Down again come back to it.
        DocumentPageTesting::moveToTheSecondScrew(*panel);
        key(Qt::Key_Return);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(value(u"SELECT LIST(CIKKNEV) FROM "_s + c.lines).toString(), u"Csavar M5"_s);
        // The cursor waits in the quantity.
        EXPECT_EQ(entry(page).grid().currentField().toUpper(), u"MENNYISEG"_s);

        // Typed into the product name of a new line: the panel opens with that key; a text no
        // product has makes a free-text line, the cursor in the unit.
        control<QPushButton>(page, u"BuNewTetel"_s)->click();
        auto *grid = control<TKvDBGridXE>(page, c.grid);
        grid->setFocus();
        entry(page).grid().selectColumn(u"CIKKNEV"_s);
        keys(u"f"_s);
        ASSERT_FALSE(panel->isHidden());
        EXPECT_EQ(name->text(), u"f"_s);
        keys(u"uvar"_s);
        EXPECT_EQ(shown->text(), u"fuvar"_s);
        key(Qt::Key_Return);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines + u" WHERE CIKKNEV='fuvar' AND "
                                                               "CIKKAZO IS NULL"_s)
                      .toInt(),
                  1);
        EXPECT_EQ(entry(page).grid().currentField().toUpper(), u"ME"_s);

        // The article-number and barcode boxes; Esc leaves without taking.
        control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        ASSERT_FALSE(panel->isHidden());
        auto *barcode = control<QLineEdit>(*panel, u"EdSearchBarcode"_s);
        EXPECT_TRUE(barcode->isVisibleTo(panel));
        EXPECT_TRUE(control<QLineEdit>(*panel, u"Esearchcikkszam"_s)->isVisibleTo(panel));
        barcode->setFocus();
        keys(u"333"_s);
        EXPECT_EQ(shown->text(), u"Csavar M6"_s);
        key(Qt::Key_Return); // a scanner's own Enter only arms the box
        EXPECT_FALSE(panel->isHidden());
        key(Qt::Key_Escape);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M6'"_s)
                      .toInt(),
                  0);
        cancelDraft(page, c);
    }
}

TEST_F(DocumentEntryPageTest, APartnerIsChosenByTypingItsName)
{
    LedgoraApplication &app = startedAsAdministrator();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, TAXNR, ACTIVEITEM, "
                 "RELIABILITY) VALUES (501, 'Kovacs Kft.', '6720', 'Szeged', 'Fő tér 1.', "
                 "'11111111-2-06', 1, 5)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY) VALUES (502, 'Kovi "
                 "Bt.', 1, 10)"_s);
    db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, CUSTOMERID, SENTDATE, "
                 "IMPERATIVETYPE, NOTE) VALUES (1, 1, 501, '2024-05-01', 1, 'első')"_s);
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        auto *panel = control<QFrame>(page, u"PaInputValue"_s);
        auto *name = control<QLineEdit>(page, c.partnerName);
        auto *mark = control<QLabel>(page, u"LaCustomerAsNew"_s);
        EXPECT_FALSE(mark->isHidden());
        name->setFocus();
        // The first key opens the customers; the rest is typed into the panel.
        keys(u"k"_s);
        ASSERT_FALSE(panel->isHidden());
        keys(u"ova"_s);
        auto *shown = control<QLabel>(*panel, u"PaEnterText"_s);
        EXPECT_EQ(shown->text(), u"Kovacs Kft."_s);
        // Its details in their panel beside the list.
        auto *details = control<QFrame>(*panel, u"PaCustomerDetails"_s);
        auto *list = control<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
        EXPECT_TRUE(details->isVisible());
        EXPECT_GE(details->mapTo(panel, QPoint(0, 0)).x(), list->geometry().right());
        EXPECT_EQ(control<QLabel>(*details, u"DbeCustomerTaxNr"_s)->text(), u"11111111-2-06"_s);
        EXPECT_EQ(control<QLabel>(*details, u"DbeCustomerFullAddress"_s)->text(),
                  app.WSDataForm()->CustomerListQ.fieldByName(u"FullAddress"_s).asString());
        // Found: its row stands out; typed past every name: no row does, no details.
        EXPECT_TRUE(list->selectionModel()->isRowSelected(list->currentIndex().row()));
        // Under the partner's name; on the goods receipt at the name itself, on the others at
        // the page's right edge while the customer's block is narrower than the panel.
        QWidget *host = panel->parentWidget();
        const QPoint below = name->mapTo(host, QPoint(5, name->height() + 6));
        EXPECT_EQ(panel->y(), below.y());
        auto *block = page.findChild<QWidget *>(u"PaCustomer"_s);
        const bool atName = c.partnerField == u"SZALLITONEV"_s || !block ||
                            block->width() >= panel->width();
        EXPECT_EQ(panel->x(), atName ? below.x() : host->width() - panel->width() - 25);
        keys(u"qq"_s);
        EXPECT_FALSE(list->selectionModel()->hasSelection());
        EXPECT_TRUE(control<QLabel>(*details, u"DbeCustomerTaxNr"_s)->text().isEmpty());
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        EXPECT_EQ(shown->text(), u"Kovacs Kft."_s);
        // Doubtful: its mark in the panel.
        EXPECT_FALSE(control<QToolButton>(*panel, u"ImCustomerWarning"_s)->isHidden());
        key(Qt::Key_Return);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(value(u"SELECT VEVOAZO FROM "_s + c.header).toInt(), 501);
        EXPECT_EQ(value(u"SELECT "_s + c.partnerField + u" FROM "_s + c.header).toString(),
                  u"Kovacs Kft."_s);
        EXPECT_EQ(name->text(), u"Kovacs Kft."_s);
        EXPECT_TRUE(mark->isHidden());
        // Reliability 5: the name yellow, the dunning letters behind their mark.
        EXPECT_EQ(name->styleSheet(), reliabilityStyle(5));
        EXPECT_EQ(shown->styleSheet(), QString()); // the panel is closed and its line neutral
        auto *dunning = control<QToolButton>(page, u"PaCustomerImperative"_s);
        ASSERT_FALSE(dunning->isHidden());
        m_dialogs.shown.clear();
        dunning->click();
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"(Kovacs Kft.)"_s));
        EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"első"_s));

        // A name nobody has: a new partner of that name, the address cleared, marked new.
        name->setFocus();
        name->selectAll();
        keys(u"u"_s);
        ASSERT_FALSE(panel->isHidden());
        keys(u"j partner"_s);
        key(Qt::Key_Return);
        EXPECT_EQ(value(u"SELECT COALESCE(VEVOAZO, 0) FROM "_s + c.header).toInt(), 0);
        EXPECT_EQ(value(u"SELECT "_s + c.partnerField + u" FROM "_s + c.header).toString(),
                  u"uj partner"_s);
        EXPECT_FALSE(mark->isHidden());
        EXPECT_TRUE(dunning->isHidden());

        // Esc: the partner cleared, the key that opened the panel kept as the name.
        name->setFocus();
        name->selectAll();
        keys(u"x"_s);
        ASSERT_FALSE(panel->isHidden());
        key(Qt::Key_Escape);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(value(u"SELECT "_s + c.partnerField + u" FROM "_s + c.header).toString(),
                  u"x"_s);
        EXPECT_EQ(name->text(), u"x"_s);
        // Now the keys edit the name itself.
        keys(u"y"_s);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(name->text(), u"xy"_s);
        cancelDraft(page, c);
    }
}

// The panel's options for a page that needs more than the document pages: its own product
// filters, its own place over the grid, its own taking of a customer, another sheet as host.
TEST_F(DocumentEntryPageTest, ThePickPanelTakesAPagesOwnFiltersPlaceTakingAndHost)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY) VALUES (501, "
                 "'Kovacs Kft.', 1, 10)"_s);
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    const PageCase &c = Pages[0];
    QWidget &page = openPage(app, c);
    control<QPushButton>(page, c.newButton)->click();
    auto *panel = page.findChild<DraftPickPanel *>(u"PaInputValue"_s);
    ASSERT_NE(panel, nullptr);
    QWidget *home = panel->parentWidget();
    auto *filter = new QCheckBox(u"Raktáron"_s);
    filter->setObjectName(u"ChbOwnFilter"_s);
    panel->setProductFilters(filter);
    QRect overGrid;
    panel->setProductPlace([&overGrid](const QSize &, const QRect &itemGrid) {
        overGrid = itemGrid;
        return QPoint(itemGrid.left() + itemGrid.width() / 4, itemGrid.top());
    });
    QStringList taken, cancelled;
    panel->setCustomerTaking(
        [&taken](const QString &enterText) {
            taken.append(enterText);
            return CustomerPickList::Taken::Customer;
        },
        [&cancelled](const QString &firstKey) { cancelled.append(firstKey); });

    // Over the customers: no product filters; Enter hands the shown customer to the page.
    auto *name = control<QLineEdit>(page, c.partnerName);
    name->setFocus();
    keys(u"kov"_s);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(filter->isHidden());
    key(Qt::Key_Return);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(taken, QStringList{u"Kovacs Kft."_s});
    EXPECT_EQ(value(u"SELECT COALESCE(VEVOAZO, 0) FROM "_s + c.header).toInt(), 0);
    // Esc too goes to the page (with the opening key); the header keeps its partner's name.
    const QString before = value(u"SELECT "_s + c.partnerField + u" FROM "_s + c.header).toString();
    ASSERT_TRUE(panel->openCustomers(u"q"_s, [](const QSize &) { return QPoint(); }));
    key(Qt::Key_Escape);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(value(u"SELECT "_s + c.partnerField + u" FROM "_s + c.header).toString(), before);

    // Over the products: the filters inside the panel, the panel where the page puts it.
    control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(filter->parentWidget(), panel);
    EXPECT_TRUE(filter->isVisible());
    ASSERT_TRUE(overGrid.isValid());
    EXPECT_EQ(panel->pos(), QPoint(overGrid.left() + overGrid.width() / 4, overGrid.top()));
    key(Qt::Key_Escape);
    EXPECT_TRUE(panel->isHidden());

    // Another sheet carries it over the customers; the products bring it home again.
    QWidget host(&page);
    host.resize(900, 500);
    host.show();
    ASSERT_TRUE(panel->openCustomers(u"k"_s, [](const QSize &) { return QPoint(3, 4); }, &host));
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(3, 4));
    panel->close(false);
    ASSERT_TRUE(panel->openProducts(QString(), overGrid));
    EXPECT_EQ(panel->parentWidget(), home);
    EXPECT_TRUE(panel->isVisible());
    panel->close(false);
    cancelDraft(page, c);
}

TEST_F(DocumentEntryPageTest, TheLineGridFollowsItsRulesPerColumn)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    const int reduced = value(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=5"_s).toInt();
    ASSERT_GT(reduced, 0);
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        int vatPicks = 0, unitPicks = 0, productEdits = 0, editedProduct = -1;
        DraftEntryControls::Editors editors;
        editors.selectTax = [&](const DataSet &, const QString &) {
            ++vatPicks;
            return app.DataForm()->TaxT.locate(u"ID"_s, reduced);
        };
        editors.selectUnit = [&](const DataSet &, const QString &) {
            ++unitPicks;
            DataSet &units = app.DataForm()->MeT;
            if (!units.isActive())
                units.open();
            return units.locate(u"ME"_s, u"kg"_s);
        };
        editors.editProduct = [&](int productId) {
            ++productEdits;
            editedProduct = productId;
            return true;
        };
        setLineEditors(page, editors);
        control<QPushButton>(page, c.newButton)->click();
        control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        keys(u"csavar m5"_s);
        key(Qt::Key_Return);
        DraftLineGrid &grid = entry(page).grid();
        ASSERT_EQ(grid.currentField().toUpper(), u"MENNYISEG"_s);

        // No exponent in a quantity: "1e3" is 13; Enter moves on to the next column.
        keys(u"1e3"_s);
        key(Qt::Key_Return);
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        EXPECT_DOUBLE_EQ(
            value(u"SELECT MENNYISEG FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M5'"_s)
                .toDouble(),
            13);
        EXPECT_NE(grid.currentField().toUpper(), u"MENNYISEG"_s);

        // Enter in the unit opens the unit picker; the chosen unit goes into the line.
        grid.selectColumn(u"ME"_s);
        key(Qt::Key_Return);
        EXPECT_EQ(unitPicks, 1);
        EXPECT_EQ(grid.currentField().toUpper(), u"MENNYISEG"_s);
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        EXPECT_EQ(value(u"SELECT ME FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M5'"_s)
                      .toString(),
                  u"kg"_s);

        // The VAT name takes no typing; Enter opens the VAT picker.
        grid.selectColumn(u"AfaNev"_s);
        ASSERT_EQ(grid.currentField().toUpper(), u"AFANEV"_s);
        keys(u"x"_s);
        EXPECT_EQ(vatPicks, 0);
        key(Qt::Key_Return);
        EXPECT_EQ(vatPicks, 1);
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        EXPECT_DOUBLE_EQ(
            value(u"SELECT AFA FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M5'"_s).toDouble(),
            5);
        EXPECT_EQ(value(u"SELECT AFAAZO FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M5'"_s)
                      .toInt(),
                  reduced);

        // The cell button of the product name opens the product editor over the line's product.
        grid.selectColumn(u"CIKKNEV"_s);
        auto *cellButton = control<QToolButton>(page, u"BuGridCellButton"_s);
        ASSERT_FALSE(cellButton->isHidden());
        cellButton->click();
        EXPECT_EQ(productEdits, 1);
        EXPECT_EQ(editedProduct,
                  value(u"SELECT CIKKAZO FROM "_s + c.lines + u" WHERE CIKKNEV='Csavar M5'"_s)
                      .toInt());

        // Down on the last line starts a new one at its product name.
        grid.selectColumn(u"MENNYISEG"_s);
        auto *items = control<TKvDBGridXE>(page, c.grid);
        items->setFocus();
        QTest::keyClick(items, Qt::Key_Down);
        EXPECT_EQ(grid.currentField().toUpper(), u"CIKKNEV"_s);
        EXPECT_EQ(items->dataSet()->state(), DataSetState::Insert);

        // The save button refuses a line without a name, with the balloon.
        const int before = value(u"SELECT COUNT(*) FROM "_s + c.lines).toInt();
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines).toInt(), before);
        cancelDraft(page, c);
    }
}

TEST_F(DocumentEntryPageTest, ThePostalCodeBringsItsCityOnEveryPage)
{
    LedgoraApplication &app = startedAsAdministrator();
    db().execute(u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('7400', 'Kaposvár')"_s);
    app.MainForm()->config()->SetFillCityByZip(true);
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        const QString prefix = c.partnerField.left(c.partnerField.size() - 3); // VEVO, SZALLITO
        const QString edits = prefix == u"VEVO"_s ? u"DBEVevo"_s : u"DBESzallito"_s;
        DocumentPageTesting::type(page, edits + u"Irsz"_s, u"7400"_s);
        EXPECT_EQ(value(u"SELECT "_s + prefix + u"VAROS FROM "_s + c.header).toString(),
                  u"Kaposvár"_s);
        EXPECT_EQ(control<QLineEdit>(page, edits + u"Varos"_s)->text(), u"Kaposvár"_s);
        cancelDraft(page, c);
    }
}

} // namespace

namespace {

// The query tree beside the list tab's panels: one node per panel, the width of the page's
// setting but never narrower than its widest word needs (a narrower setting is kept as it was),
// folded away at 46 pixels or less and brought back at 150, every move stored.
TEST_F(DocumentEntryPageTest, TheQueryTreeStandsBesideTheListsWithItsKeptWidth)
{
    LedgoraApplication &app = startedAsAdministrator();
    TConfig &config = *app.MainForm()->config();
    config.SetDeliveryQueryTreeWidth(40);
    config.SetQuotationQueryTreeWidth(47);
    struct Case
    {
        const PageCase &page;
        int nodes;
        int width; // 0: folded
        std::function<int()> stored;
    };
    const Case cases[] = {
        {Pages[0], 1, 0, [&config] { return config.GetDeliveryQueryTreeWidth(); }},
        {Pages[1], 2, 47, [&config] { return config.GetQuotationQueryTreeWidth(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page.name);
        QWidget &page = openPage(app, c.page);
        // Wide enough for the list beside the tree.
        app.MainForm()->resize(3000, 900);
        page.findChild<QTabWidget *>()->setCurrentIndex(1);
        auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
        QCoreApplication::processEvents();
        auto *splitter = control<QSplitter>(page, u"SplQuery"_s);
        ASSERT_EQ(tree->topLevelItemCount(), c.nodes);
        EXPECT_FALSE(tree->topLevelItem(0)->text(0).isEmpty());
        // The tree's least width: its widest caption word with the room around it.
        const int least = tree->minimumWidth();
        int widest = 0;
        for (int node = 0; node < c.nodes; ++node) {
            for (const QString &word : tree->topLevelItem(node)->text(0).split(u' '))
                widest = std::max(widest, tree->fontMetrics().horizontalAdvance(word));
        }
        EXPECT_GE(least, widest + 8);
        EXPECT_GT(least, 47);
        EXPECT_EQ(splitter->sizes().value(0), c.width == 0 ? 0 : std::max(c.width, least));
        EXPECT_EQ(c.stored(), c.width == 0 ? 40 : c.width);
        // Pulled open from folded it comes back at 150; squeezed, the tree stops at its least
        // width, which is stored.
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        splitter->setSizes({20, total - 20});
        Q_EMIT splitter->splitterMoved(20, 1);
        EXPECT_EQ(splitter->sizes().value(0), c.width == 0 ? std::max(150, least) : least);
        EXPECT_EQ(c.stored(), c.width == 0 ? 150 : least);
        if (c.nodes > 1) {
            // The receivables' node brings their panel to the front.
            tree->setCurrentItem(tree->topLevelItem(1));
            EXPECT_EQ(control<QStackedWidget>(page, u"PaQueryPanels"_s)->currentIndex(), 1);
        }
    }
}

// The query tree pulled wider by its splitter comes back at that width at the next start (the
// window closed, a new one started and logged in), on every page; the lists beside it give way,
// however much room they would like.
TEST_F(DocumentEntryPageTest, TheQueryTreeComesBackAtTheNextStartAsWideAsItWasLeft)
{
    // The page's list tab brought forward (its page control: "MTsDelivery" has "PcDelivery"),
    // and the splitter beside its tree.
    const auto queryTree = [this](LedgoraApplication &app, const PageCase &c) {
        QWidget &page = openPage(app, c);
        control<QTabWidget>(page, u"Pc"_s + c.sheet.mid(3))->setCurrentIndex(1);
        QCoreApplication::processEvents();
        return control<QSplitter>(page, u"SplQuery"_s);
    };
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        int left = 0;
        {
            LedgoraApplication &app = startedAsAdministrator();
            QSplitter *splitter = queryTree(app, c);
            // The width of a new installation, then the user pulls the handle 80 pixels right.
            EXPECT_EQ(splitter->sizes().value(0), 120);
            QSplitterHandle *handle = splitter->handle(1);
            const QPoint grip(handle->width() / 2, handle->height() / 2);
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QTest::mouseMove(handle, grip + QPoint(80, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(80, 0));
            left = splitter->sizes().value(0);
            ASSERT_EQ(left, 200);
            app.MainForm()->close();
            ASSERT_TRUE(app.terminated());
            m_application.reset();
        }
        LedgoraApplication &app = startedAsAdministrator();
        QSplitter *splitter = queryTree(app, c);
        EXPECT_EQ(splitter->sizes().value(0), left);
        // The lists keep the room they need: what the page cannot show scrolls sideways.
        auto *panels = splitter->findChild<QStackedWidget *>(u"PaQueryPanels"_s);
        ASSERT_NE(panels, nullptr);
        EXPECT_GE(panels->width(), panels->minimumSizeHint().width());
        m_application.reset();
    }
}

// The pick panel's own filters and details (category, in stock, the detail switch, the refresh
// button) act on the text typed into the panel, on every page.
TEST_F(DocumentEntryPageTest, ThePanelsFiltersAndDetailsActOnItsTypedText)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    const auto product = [this](const QString &name) {
        return value(u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE NAME=?"_s.replace(
                         u"?"_s, u"'"_s + name + u"'"_s))
            .toInt();
    };
    const int m5 = product(u"Csavar M5"_s), m6 = product(u"Csavar M6"_s),
              washer = product(u"Alátét"_s);
    db().execute(u"UPDATE PRODUCT SET QUANTITY=0 WHERE ID=?"_s, {m5});
    db().execute(u"UPDATE PRODUCT SET DISCOUNT=10 WHERE ID=?"_s, {m6});
    db().execute(u"INSERT INTO CATEGORY (ID, NAME, CORDER) VALUES (8101, 'Kötőelemek', 1)"_s);
    for (const int product : {m6, washer})
        db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 8101)"_s,
                     {product});
    TConfig &config = *app.MainForm()->config();
    int added = 0;
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        config.SetInputvalueDetail(true);
        QWidget &page = openPage(app, c);
        // The page itself has no filters of its own beside the panel's.
        control<QPushButton>(page, c.newButton)->click();
        control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        auto *panel = control<DraftPickPanel>(page, u"PaInputValue"_s);
        ASSERT_TRUE(panel->isVisible());
        auto *inStock = control<QCheckBox>(*panel, u"ChbOnlyInStockFilter"_s + c.filterSuffix);
        auto *categoryBox = control<QCheckBox>(*panel, u"ChbCategoryFilter"_s + c.filterSuffix);
        auto *category = control<QComboBox>(*panel, u"DbcCategoryFilter"_s + c.filterSuffix);
        EXPECT_TRUE(inStock->isVisible());
        auto *name = control<QLineEdit>(*panel, u"Einput"_s);
        auto *list = control<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
        auto *shown = control<QLabel>(*panel, u"PaEnterText"_s);
        auto *details = control<QLabel>(*panel, u"PaInputValueDetail"_s);
        auto *cover = control<QWidget>(*panel, u"PaInputvalueDetailsHider"_s);
        keys(u"csav"_s);
        EXPECT_EQ(list->model()->rowCount(), 3);
        EXPECT_FALSE(cover->isVisible());
        EXPECT_TRUE(details->text().contains(u"10,00"_s)) << details->text().toStdString();

        // In stock only: the typed text stays and still narrows the list (M5 has none).
        inStock->click();
        EXPECT_TRUE(config.GetOnlyInStockFilterOnProductSelect());
        EXPECT_EQ(name->text(), u"csav"_s);
        EXPECT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(shown->text(), u"Csavar M4"_s);
        // The category: only M6 both matches and is in it; the only row counts as found.
        category->setCurrentIndex(category->findData(8101));
        categoryBox->click();
        EXPECT_EQ(config.GetLastCategoryFilterID(), 8101);
        EXPECT_EQ(name->text(), u"csav"_s);
        EXPECT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(shown->text(), u"Csavar M6"_s);
        EXPECT_TRUE(details->text().contains(u"30,00"_s)) << details->text().toStdString();
        // The discounted product's prices in the discount colour, on the delivery note only.
        EXPECT_EQ(details->text().contains(u"color:"_s), c.filterSuffix == u"_NewDelivery"_s);

        // A product added meanwhile comes with the refresh button, under the same filters.
        ++added;
        const int bolt = DocumentPageTesting::addProduct(app, u"Csavar M%1"_s.arg(10 + added), 40,
                                                         u"90%1"_s.arg(added));
        db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 8101)"_s,
                     {bolt});
        EXPECT_EQ(list->model()->rowCount(), 1);
        control<QPushButton>(*panel, u"BuRefreshInputpanelList"_s)->click();
        EXPECT_EQ(name->text(), u"csav"_s);
        EXPECT_EQ(list->model()->rowCount(), 2);
        // Both filters off again: the three screws of the typed text.
        db().execute(u"UPDATE PRODUCT SET ACTIVEITEM=0 WHERE ID=?"_s, {bolt});
        categoryBox->click();
        inStock->click();
        EXPECT_EQ(config.GetLastCategoryFilterID(), 0);
        EXPECT_FALSE(config.GetOnlyInStockFilterOnProductSelect());
        EXPECT_EQ(list->model()->rowCount(), 3);

        // A text that finds nothing covers the details.
        keys(u"x"_s);
        EXPECT_TRUE(cover->isVisible());
        // The detail switch hides the details and makes the panel compact.
        const int wide = panel->width();
        control<QToolButton>(*panel, u"SBinputvalueDetail"_s)->click();
        EXPECT_FALSE(config.GetInputvalueDetail());
        EXPECT_LT(panel->width(), wide);
        EXPECT_FALSE(details->isVisible());
        key(Qt::Key_Escape);
        EXPECT_TRUE(panel->isHidden());
        cancelDraft(page, c);
    }
}

// Enter in the product name of an existing line opens the panel from the line's name, article
// number or barcode, as the setting "ProductSearchBy" says.
TEST_F(DocumentEntryPageTest, EnterOnALineStartsThePanelFromItsTextBySearchSetting)
{
    LedgoraApplication &app = startedAsAdministrator();
    threeScrews(app);
    db().execute(u"UPDATE PRODUCT SET ARTICLENR='CS-M5' WHERE BARCODE='222'"_s);
    TConfig &config = *app.MainForm()->config();
    struct Case
    {
        int searchBy;
        QString box, text;
    };
    const Case cases[] = {{1, u"Einput"_s, u"Csavar M5"_s},
                          {2, u"Esearchcikkszam"_s, u"CS-M5"_s},
                          {3, u"EdSearchBarcode"_s, u"222"_s}};
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        control<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        keys(u"csavar m5"_s);
        key(Qt::Key_Return);
        control<QPushButton>(page, u"BuSaveTetel"_s)->click();
        // The line keeps the product's article number and barcode.
        db().execute(u"UPDATE "_s + c.lines + u" SET CIKKSZAM='CS-M5', VONALKOD='222'"_s);
        DataSet &lines = *control<TKvDBGridXE>(page, c.grid)->dataSet();
        lines.refresh();
        auto *panel = control<DraftPickPanel>(page, u"PaInputValue"_s);
        for (const Case &k : cases) {
            SCOPED_TRACE(k.searchBy);
            config.SetProductSearchBy(k.searchBy);
            auto *grid = control<TKvDBGridXE>(page, c.grid);
            grid->setFocus();
            entry(page).grid().selectColumn(u"MENNYISEG"_s);
            entry(page).grid().selectColumn(u"CIKKNEV"_s);
            key(Qt::Key_Return);
            ASSERT_TRUE(panel->isVisible());
            auto *box = control<QLineEdit>(*panel, k.box);
            EXPECT_EQ(box->text(), k.text);
            EXPECT_TRUE(box->hasFocus());
            EXPECT_EQ(control<QLabel>(*panel, u"PaEnterText"_s)->text(), u"Csavar M5"_s);
            key(Qt::Key_Escape);
            EXPECT_TRUE(panel->isHidden());
        }
        config.SetProductSearchBy(1);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM "_s + c.lines).toInt(), 1);
        cancelDraft(page, c);
    }
}

// A chosen partner's tax number shows with its dashes in the editor (stored as its digits); on
// the goods receipt the new-partner texts speak of a supplier.
TEST_F(DocumentEntryPageTest, APartnersTaxNumberShowsItsDashesAndASupplierIsCalledSo)
{
    LedgoraApplication &app = startedAsAdministrator();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, TAXNR, ACTIVEITEM, RELIABILITY) VALUES (501, "
                 "'Kovacs Kft.', '12345678241', 1, 10)"_s);
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    const TKorvProvider &texts = *app.MainForm()->Provider();
    for (const PageCase &c : Pages) {
        SCOPED_TRACE(c.name);
        const bool receipt = c.partnerField == u"SZALLITONEV"_s;
        QWidget &page = openPage(app, c);
        control<QPushButton>(page, c.newButton)->click();
        EXPECT_EQ(control<QLabel>(page, u"LaCustomerAsNew"_s)->text(),
                  texts.GetValue(receipt ? u"SupplierAsNewCaption"_s : u"CustomerAsNewCaption"_s));
        auto *panel = control<QFrame>(page, u"PaInputValue"_s);
        control<QLineEdit>(page, c.partnerName)->setFocus();
        keys(u"q"_s);
        ASSERT_FALSE(panel->isHidden());
        // No partner of that name: the text over the empty list.
        EXPECT_EQ(control<QLabel>(*panel, u"PaEnterInfo"_s)->text(),
                  texts.GetValue(receipt ? u"NewSupplierEnterInformation"_s
                                         : u"NewCustomerEnterInformation"_s));
        key(Qt::Key_Backspace);
        keys(u"kov"_s);
        key(Qt::Key_Return);
        ASSERT_TRUE(panel->isHidden());
        const QString taxField = receipt ? u"SZALLITOADOSZAM"_s : u"VEVOADOSZAM"_s;
        EXPECT_EQ(value(u"SELECT "_s + taxField + u" FROM "_s + c.header).toString(),
                  u"12345678241"_s);
        const QString taxEdit = receipt ? u"DBESzallitoAdoszam"_s : u"DBEVevoAdoszam"_s;
        EXPECT_EQ(control<QLineEdit>(page, taxEdit)->text(), u"12345678-2-41"_s);
        cancelDraft(page, c);
    }
}

} // namespace
