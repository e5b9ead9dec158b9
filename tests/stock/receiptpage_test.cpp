// The till receipts page in the real main window (offscreen), with a simulated register: the
// register's sales read into the list, a reversal, and a receipt made into an invoice.

#include "tests/stock/receiptpagetesting.h"

// The register's command and answer files go to a private folder of this user. Where its place
// in the session's runtime folder and in the user's cache folder is taken already (a link to a
// folder someone else chose, a file), a new folder of random name is made instead, and the
// register works through it.
TEST_F(ReceiptPageTest, ARegisterFolderTakenByAnotherPathGivesWayToAFreshPrivateFolder)
{
    // The overrides below point the session's runtime and cache folders into this temporary
    // directory, so the real folders of the user running the test are not touched.
    QTemporaryDir places;
    ASSERT_TRUE(places.isValid());
    const QDir root(places.path());
    ASSERT_TRUE(root.mkpath(u"runtime"_s) && root.mkpath(u"cache"_s) && root.mkpath(u"planted"_s));
    // The first place is taken by a symbolic link: runtime/ledgora-register leads to the planted
    // folder. Following it would put the exchange files into planted, which the check for an empty
    // folder near the end would catch.
    ASSERT_TRUE(
        QFile::link(root.filePath(u"planted"_s), root.filePath(u"runtime/ledgora-register"_s)));
    // The second place is taken by an ordinary empty file, so no directory of that name can be
    // made there and only the fallback remains.
    QFile taken(root.filePath(u"cache/ledgora-register"_s));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Both variables are set before the program starts, so no folder can be chosen from the real
    // environment first.
    const EnvironmentOverride runtime("XDG_RUNTIME_DIR",
                                      QFile::encodeName(root.filePath(u"runtime"_s)));
    const EnvironmentOverride cache("XDG_CACHE_HOME", QFile::encodeName(root.filePath(u"cache"_s)));
    const int bread = addProduct(u"Kenyér"_s, u"5995"_s, 10);
    m_register.journal = {sale(1, 1, u"5995"_s, 2)};
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.config()->SetECR_Micra_Connected(true);
    TReceiptFrame &page = openReceiptPage(mainForm);

    page.ui.BuECRRefresh->click();

    EXPECT_EQ(page.ui.DbgReceiptList->model()->rowCount(), 1);
    // The sale of 2 takes the stock from 10 to 8, which proves that the exchange really worked
    // through the fallback folder and did not just avoid the taken places.
    EXPECT_DOUBLE_EQ(stock(bread), 8);
    // The library factory in SetUp fills this pointer when the program asks for a library, so null
    // here would mean the register was never reached.
    ASSERT_NE(m_library, nullptr);
    ASSERT_FALSE(m_library->commandFiles.isEmpty());
    // The folder is not known beforehand because of its random name. It is taken from the first
    // command path the library was given.
    const QString folder = QFileInfo(m_library->commandFiles.first()).absolutePath();
    EXPECT_TRUE(folder.startsWith(QDir(QDir::tempPath()).filePath(u"ledgora-register-"_s)))
        << folder.toStdString();
    struct stat info
    {
    };
    // lstat describes the path itself and does not follow a link. With stat, a link to a directory
    // would pass the S_ISDIR check as well.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and keeps the permissions: 0700 gives access to the owner
    // and to nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_TRUE(QDir(root.filePath(u"planted"_s)).isEmpty());
    // The fallback folder lies directly in the system's temporary folder, outside places, so it is
    // not removed together with places and has to be deleted here.
    QDir(folder).removeRecursively();
}

TEST_F(ReceiptPageTest, TheRegistersSalesAreListedAndAReversalGivesTheStockBack)
{
    const int bread = addProduct(u"Kenyér"_s, u"5995"_s, 10);
    // Three sale lines make two receipts: receipt 1 has items of 2 and 1, receipt 2 has one item
    // of 1. Receipt 1 carries the barcode padded with zeros to 0005995, which must still find the
    // product stored as 5995.
    m_register.journal = {sale(1, 1, u"0005995"_s, 2), sale(1, 2, u"0005995"_s, 1),
                          sale(2, 1, u"5995"_s, 1)};
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.config()->SetECR_Micra_Connected(true);
    TReceiptFrame &page = openReceiptPage(mainForm);
    TKvDBGridXE *grid = page.ui.DbgReceiptList;
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_TRUE(page.ui.BuECRRefresh->isEnabled());

    page.ui.BuECRRefresh->click();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // All three lines are taken off: 10 - 2 - 1 - 1 = 6. Had the padded barcode not matched, only
    // receipt 2 would count and the stock would be 9.
    EXPECT_DOUBLE_EQ(stock(bread), 6);
    // Read again: nothing doubles.
    page.ui.BuECRRefresh->click();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(stock(bread), 6);

    DataSet &list = *grid->dataSet();
    // The full number is the report number and the receipt number: sale() sets report 4, so
    // receipt 1 is 4/1. The reversal works on the current row, so the row is located first.
    ASSERT_TRUE(list.locate(u"FULLNUMBER"_s, u"4/1"_s));
    m_dialogs.confirmationAnswers = {crYes};
    page.ui.BuStornoReceipt->click();
    // Both items of receipt 1 come back, 6 + 2 + 1 = 9, while receipt 2 keeps its one unit.
    EXPECT_DOUBLE_EQ(stock(bread), 9);
    // RECEIPTOK 2 marks a reversed receipt. The cell drawing strikes the row out for the same
    // value.
    EXPECT_EQ(db().scalar(u"SELECT RECEIPTOK FROM RECEIPT WHERE RECEIPTNUMBER=1"_s).toInt(), 2);
    // A second reversal is refused and changes nothing.
    ASSERT_TRUE(list.locate(u"FULLNUMBER"_s, u"4/1"_s));
    // If the second reversal went through, the stock would rise by 3 again, to 12.
    page.ui.BuStornoReceipt->click();
    EXPECT_DOUBLE_EQ(stock(bread), 9);
    EXPECT_TRUE(m_dialogs.texts().contains(
        mainForm.Provider()->GetValue(u"CantStornoReceiptInformation"_s)));
    // The list with the reversed receipt is drawn through its own cell drawing.
    page.ui.DbgReceiptList->resize(600, 200);
    // Grabbing the widget renders it into a pixmap, so the cells are painted although no window
    // appears on a screen.
    EXPECT_FALSE(page.ui.DbgReceiptList->grab().isNull());
}

TEST_F(ReceiptPageTest, ARegisterThatDoesNotAnswerIsShownAndNothingIsImported)
{
    addProduct(u"Kenyér"_s, u"5995"_s, 10);
    m_register.journal = {sale(1, 1, u"5995"_s, 1)};
    // The journal holds a sale that could be read, so an empty receipt table later shows that the
    // failed exchange, not a lack of sales, kept it empty.
    m_register.switchedOn = false;
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TReceiptFrame &page = openReceiptPage(mainForm);
    // No register set up yet: the read says so and where to set one up; the register is not
    // called, and no tax slot is blamed.
    page.ui.BuECRRefresh->click();
    EXPECT_TRUE(m_register.calls.isEmpty());
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_TRUE(m_dialogs.texts()[0].startsWith(u"Nincs pénztárgép beállítva."_s))
        << m_dialogs.texts()[0].toStdString();
    EXPECT_TRUE(m_dialogs.texts()[0].contains(u"Beállítások → Pénztárgép"_s));
    // The first message is dropped so that the later text check looks only at what the following
    // clicks bring up.
    m_dialogs.shown.clear();

    // From here on a register is set up but does not answer. The failure is expected in the
    // monitor's last error, where the user can look it up later.
    mainForm.config()->SetECR_Micra_Connected(true);
    page.ui.BuECRRefresh->click();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM RECEIPT"_s).toInt(), 0);
    EXPECT_FALSE(mainForm.PaECRMonitor->lastError().isEmpty());
    // Unassigned register tax slots: a warning, the register is not called.
    db().execute(u"UPDATE TAX SET ECRID=0 WHERE NAME='TAM'"_s);
    // The failed attempt above may have left calls in the list. Clearing it makes the next check
    // speak for this click alone.
    m_register.calls.clear();
    page.ui.BuECRRefresh->click();
    EXPECT_TRUE(m_register.calls.isEmpty());
    EXPECT_TRUE(m_dialogs.texts().contains(mainForm.Provider()->GetValue(u"ECR_TaxUnassignedError"_s)));
}

TEST_F(ReceiptPageTest, AReceiptThatNeverMovedStockMovesItWithItsInvoice)
{
    const int bread = addProduct(u"Kenyér"_s, u"5995"_s, 10);
    // Report 9, receipt 3, three units, with STOCKHANDLED 0. The helper inserts the rows directly,
    // so the product still has all 10 units.
    const int receipt = storedReceipt(3, 0, bread, 3);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TReceiptFrame &page = openReceiptPage(mainForm);
    ASSERT_EQ(page.ui.DbgReceiptList->model()->rowCount(), 1);

    m_dialogs.confirmationAnswers = {crYes};
    page.ui.BuReceiptToInvoice->click();
    TDataForm &data = *app.DataForm();
    ASSERT_TRUE(data.SzlakifT_TMP.isActive());
    // The main window remembers which receipt the draft comes from. Closing the invoice uses this
    // link to update the receipt and then resets it to 0.
    EXPECT_EQ(mainForm.ActualInvoiceReceiptID, receipt);
    EXPECT_TRUE(data.PaymodeInCash(data.SzlakifT_TMP.fieldByName(u"FIZMOD"_s).asString()));
    // The draft's note names its source receipt as report/receipt: storedReceipt() writes report 9
    // and the number passed was 3, hence 9/3.
    EXPECT_TRUE(data.SzlakifT_TMP.fieldByName(u"MEGJEGYZES"_s).asString().endsWith(u"9/3"_s));
    ASSERT_EQ(data.SzlakitT_TMP.recordCount(), 1);
    EXPECT_DOUBLE_EQ(data.SzlakitT_TMP.fieldByName(u"MENNYISEG"_s).asFloat(), 3);
    // The item's NETPRICE of 100 is taken over as the unit price, without the 27% tax on top.
    EXPECT_DOUBLE_EQ(data.SzlakitT_TMP.fieldByName(u"EGYSEGAR"_s).asFloat(), 100);

    // A second invoice of the same receipt waits for this draft.
    page.ui.BuReceiptToInvoice->click();
    EXPECT_TRUE(m_dialogs.texts().contains(mainForm.Provider()->GetValue(u"Warn_OpenSzamla"_s)));

    auto *invoice = qobject_cast<TInvoiceFrame *>(mainForm.InvoiceFrame);
    ASSERT_NE(invoice, nullptr);
    // The editor's close step gets the fixture's PassingReportingGate, so this test's close is
    // decided by its own data and not by reporting.
    invoice->Editor().close().setReportingGate(&m_passingGate);
    mainForm.config()->SetProviderSepAddr(true);
    // A receipt names no buyer, so the draft is completed with seller and buyer data straight in
    // its table before it is closed.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                 "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                 "CUSTOMER_HOUSENR='3', VEVOAZO=0"_s);
    m_dialogs.confirmationAnswers = {crYes}; // close; no stock question; no print
    invoice->BuCloseszamlaClick();
    const int invoiceId = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt();
    // A missing invoice prints the collected dialog texts, because a refused close gives its
    // reason there.
    ASSERT_GT(invoiceId, 0) << m_dialogs.texts().join(u'\n').toStdString();
    // The receipt had not moved any stock, so the invoice takes over the movement: MODKESZLET is 1
    // and 10 - 3 leaves 7.
    EXPECT_EQ(db().scalar(u"SELECT MODKESZLET FROM SZLAKIF WHERE ID=?"_s, {invoiceId}).toInt(), 1);
    EXPECT_DOUBLE_EQ(stock(bread), 7);
    EXPECT_EQ(db().scalar(u"SELECT INVOICEID FROM RECEIPT WHERE ID=?"_s, {receipt}).toInt(),
              invoiceId);
    // STOCKHANDLED is 0 when nothing has moved the stock, 1 when the receipt did so itself and 2
    // when a document made from it did. The 2 keeps a later document from moving the same goods
    // again.
    EXPECT_EQ(db().scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipt}).toInt(), 2);
    EXPECT_EQ(mainForm.ActualInvoiceReceiptID, 0);
    EXPECT_TRUE(page.NeedRefresh());

    // The invoiced receipt is not invoiced again.
    page.CreateReceiptList();
    page.ui.BuReceiptToInvoice->click();
    EXPECT_TRUE(m_dialogs.texts().contains(
        mainForm.Provider()->GetValue(u"ReceiptAlreadyInvoicedWarning"_s)));
}


TEST_F(ReceiptPageTest, TheOpenPluRegisterIsServedFromTheReceiptsPage)
{
    // This barcode contains letters because the scan below sends it in lower case, and the product
    // must be found all the same.
    const int bread = addProduct(u"Kenyér"_s, u"AB5995"_s, 10);
    OpenPluRegisterSimulator kit(folder());
    useKit(kit);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TConfig &config = *mainForm.config();
    TReceiptFrame &page = openReceiptPage(mainForm);
    // Not connected as an open-PLU register: refused, the kit is not started.
    config.SetECR_Micra_EcoType(2);
    page.ApplyRegisterSettings();
    page.ui.BuECREventHandler->click();
    EXPECT_EQ(kit.initializeCalls, 0);
    EXPECT_TRUE(m_dialogs.texts().contains(
        mainForm.Provider()->GetValue(u"ECR_WrongSettingsWarning"_s)));
    config.SetECR_Micra_Connected(true);
    page.ui.BuECREventHandler->click();
    ASSERT_TRUE(kit.running());
    // The speed comes from the konfig.txt that SetUp wrote, where it stands as the text 19200.
    EXPECT_EQ(kit.lastParameters.transmissionSpeed, 19200u);
    EXPECT_EQ(page.ui.BuECREventHandler->text(), mainForm.Provider()->GetValue(u"StopCaption"_s));

    // The scan returns a future. It is waited for with receiptWaitFor, because a plain get() would
    // block the window thread and leave its events unprocessed.
    auto question = kit.scan("ab5995");
    EXPECT_TRUE(receiptWaitFor(question).found);
    SimulatedSale sold = sale(1, 1, u"AB5995"_s, 2);
    auto sold2 = kit.sell(simulatedSalesAnswer(1, {sold}));
    receiptWaitFor(sold2);
    // The sale of 2 reported by the kit is booked while listening, without a refresh click: 10 - 2
    // = 8.
    EXPECT_DOUBLE_EQ(stock(bread), 8);
    EXPECT_TRUE(page.NeedRefresh());

    // The line breaks: listening stops and the error is kept.
    auto broken = kit.fail(5);
    receiptWaitFor(broken);
    // The error call can return before the listening has ended, so the stop is waited for
    // separately.
    waitUntilStopped(kit);
    EXPECT_FALSE(kit.running());
    EXPECT_FALSE(mainForm.PaECRMonitor->lastError().isEmpty());
    EXPECT_EQ(page.ui.BuECREventHandler->text(), mainForm.Provider()->GetValue(u"StartCaption"_s));

    // Started again, then the settings page switches to the other register type: stopped.
    page.ui.BuECREventHandler->click();
    ASSERT_TRUE(kit.running());
    TCashRegisterSettingsFrame &settings = openRegisterSettings(mainForm);
    settings.ui.RbEcoProf->click();
    EXPECT_FALSE(kit.running());
    EXPECT_EQ(page.ui.BuECREventHandler->text(), mainForm.Provider()->GetValue(u"StartCaption"_s));

    // After a login the connected open-PLU register starts listening by itself.
    startRegisterAfterLogin(mainForm);
    // The settings page has just chosen the file-exchange type, which has nothing to listen to, so
    // a login leaves the kit stopped even with the connection switched on.
    EXPECT_FALSE(kit.running());
    settings.ui.RbEcoMax->click();
    startRegisterAfterLogin(mainForm);
    EXPECT_TRUE(kit.running());
    settings.ui.ChbECRConnect->click(); // switched off: stopped
    EXPECT_FALSE(kit.running());
}

TEST_F(ReceiptPageTest, TheMainWindowsMonitorStartsAndStopsTheRegisterAndKeepsItsLastError)
{
    OpenPluRegisterSimulator kit(folder());
    useKit(kit);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TConfig &config = *mainForm.config();
    TRegisterMonitor &monitor = *mainForm.PaECRMonitor;
    const auto caption = [&mainForm](const QString &key) {
        return mainForm.Provider()->GetValue(key);
    };
    // Not connected: hidden after the login; the file-exchange type cannot listen.
    startRegisterAfterLogin(mainForm);
    // isVisibleTo tells whether the monitor would show if the main window did, so the check does
    // not depend on the window itself being shown.
    EXPECT_FALSE(monitor.isVisibleTo(&mainForm));
    config.SetECR_Micra_Connected(true);
    startRegisterAfterLogin(mainForm);
    EXPECT_TRUE(monitor.isVisibleTo(&mainForm));
    EXPECT_EQ(monitor.status(), CashRegisterSession::Offline);
    // The menu's states and captions are brought up to date by updateMenu(), so it is called
    // before each group of checks on the actions.
    monitor.updateMenu();
    // The file-exchange register is read on request: Refresh is offered and Start is not. For the
    // open-PLU type below it is the other way round.
    EXPECT_FALSE(monitor.MiECRStart->isEnabled());
    EXPECT_TRUE(monitor.MiECRRefresh->isEnabled());
    EXPECT_FALSE(monitor.MiLastECRError->isEnabled());
    EXPECT_EQ(kit.initializeCalls, 0);

    // The open-PLU type: started and stopped from the monitor's menu.
    config.SetECR_Micra_EcoType(2);
    config.SetECR_Micra_OperationType(2);
    monitor.updateMenu();
    EXPECT_FALSE(monitor.MiECRRefresh->isEnabled());
    ASSERT_TRUE(monitor.MiECRStart->isEnabled());
    monitor.MiECRStart->trigger();
    ASSERT_TRUE(kit.running());
    EXPECT_EQ(monitor.status(), CashRegisterSession::Online);
    monitor.updateMenu();
    // One action serves both directions. Its caption follows the state, and the next trigger stops
    // what this one started.
    EXPECT_EQ(monitor.MiECRStart->text(), caption(u"ECR_StopEventHandlerCaption"_s));
    EXPECT_TRUE(monitor.toolTip().contains(u"Micra Eco Max"_s));
    monitor.MiECRStart->trigger();
    EXPECT_FALSE(kit.running());
    EXPECT_EQ(monitor.status(), CashRegisterSession::Offline);

    // A line error: the monitor shows the error state and offers the kept error.
    monitor.MiECRStart->trigger();
    ASSERT_TRUE(kit.running());
    auto broken = kit.fail(5);
    receiptWaitFor(broken);
    waitUntilStopped(kit);
    EXPECT_FALSE(kit.running());
    // A stop asked for by the user ends in Offline, a broken line in Failed, so the two can be
    // told apart in the monitor.
    EXPECT_EQ(monitor.status(), CashRegisterSession::Failed);
    EXPECT_FALSE(monitor.lastError().isEmpty());
    monitor.updateMenu();
    EXPECT_TRUE(monitor.MiLastECRError->isEnabled());
    // The failed state does not block the register: the action offers a start again.
    EXPECT_EQ(monitor.MiECRStart->text(), caption(u"ECR_StartEventHandlerCaption"_s));
}

TEST_F(ReceiptPageTest, TheProductListCopiesItsArticlesIntoTheRegister)
{
    const int bread = addProduct(u"Kenyér"_s, u"5995"_s, 10);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    auto *products = qobject_cast<TProductListFrame *>(mainForm.PageOf(u"MTsProducts"_s));
    ASSERT_NE(products, nullptr);
    products->RefreshList();
    // The menu actions work on the current product. The second half accepts the case where the
    // page already stands on it.
    ASSERT_TRUE(app.WSDataForm()->ProductListQ.locate(u"ID"_s, bread) ||
                products->currentProductId() == bread);
    const auto trigger = [products](const QString &name) {
        auto *action = products->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    };
    trigger(u"MiAddToPLU"_s);
    // The product gets the first free article number, 1. PLUSTATUS 2 says that it is marked but
    // not yet sent, and 0 that the register and the database agree.
    EXPECT_EQ(db().scalar(u"SELECT PLUID FROM PRODUCT WHERE ID=?"_s, {bread}).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT PLUSTATUS FROM PRODUCT WHERE ID=?"_s, {bread}).toInt(), 2);

    // The first copy asks; a failed send keeps the marks and asks again next time.
    m_register.failures.insert(2, 4);
    m_dialogs.confirmationAnswers = {crYes};
    trigger(u"MiPLUUpdate"_s);
    EXPECT_TRUE(m_register.articles.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT PLUSTATUS FROM PRODUCT WHERE ID=?"_s, {bread}).toInt(), 2);
    // The first-copy question counts as done only after a successful send. That is why the second
    // attempt is given a fresh confirmation.
    EXPECT_FALSE(mainForm.config()->GetUpdatePLUFirstWarning_Done());
    EXPECT_FALSE(mainForm.PaECRMonitor->lastError().isEmpty());
    m_register.failures.clear();
    m_dialogs.confirmationAnswers = {crYes};
    trigger(u"MiPLUUpdate"_s);
    // The register now holds exactly one article, under the number stored in the product's PLUID.
    EXPECT_EQ(m_register.articles.keys(), QList<int>{1});
    EXPECT_EQ(db().scalar(u"SELECT PLUSTATUS FROM PRODUCT WHERE ID=?"_s, {bread}).toInt(), 0);
    EXPECT_TRUE(mainForm.config()->GetUpdatePLUFirstWarning_Done());

    // Removing only marks the product. The article leaves the register with the next copy, which
    // also frees the number by setting PLUID to 0.
    trigger(u"MiRemoveFromPLU"_s);
    trigger(u"MiPLUUpdate"_s);
    EXPECT_TRUE(m_register.articles.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT PLUID FROM PRODUCT WHERE ID=?"_s, {bread}).toInt(), 0);
}

TEST_F(ReceiptPageTest, ADeliveryNoteMovesTheStockOnlyOfAReceiptThatNeverDid)
{
    const int bread = addProduct(u"Kenyér"_s, u"5995"_s, 10);
    // Two receipts of two units each differ only in STOCKHANDLED: 0 for the first, 1 for the
    // second. Both inserts leave the product's 10 units alone.
    const int never = storedReceipt(1, 0, bread);
    const int moved = storedReceipt(2, 1, bread);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TReceiptFrame &page = openReceiptPage(mainForm);
    DataSet &list = *page.ui.DbgReceiptList->dataSet();
    for (const int id : {never, moved}) {
        ASSERT_TRUE(list.locate(u"ID"_s, id));
        m_dialogs.confirmationAnswers = {crYes};
        page.ui.BuReceiptToDelivery->click();
        EXPECT_EQ(mainForm.ActualDeliveryReceiptID, id);
        auto *delivery = qobject_cast<TDeliveryFrame *>(mainForm.DeliveryFrame);
        ASSERT_NE(delivery, nullptr);
        ASSERT_EQ(app.DataForm()->SzlevtT_TMP.recordCount(), 1);
        for (const auto &[name, text] :
             {std::pair{u"DBESzallitoNev"_s, u"Kovács Kft."_s}, {u"DBESzallitoIrsz"_s, u"1111"_s},
              {u"DBESzallitoVaros"_s, u"Budapest"_s}, {u"DBESzallitoCim"_s, u"Fő utca 1."_s},
              {u"DBESzallitoAdoszam"_s, u"12345678-2-41"_s}, {u"DBEVevoNev"_s, u"Szabó Anna"_s},
              {u"DBEVevoIrsz"_s, u"6720"_s}, {u"DBEVevoVaros"_s, u"Szeged"_s},
              {u"DBEVevoCim"_s, u"Tisza utca 2."_s}}) {
            auto *edit = delivery->findChild<QLineEdit *>(name);
            ASSERT_NE(edit, nullptr);
            edit->setText(text);
            // setText() does not emit textEdited, which Qt sends only for typing by the user. It
            // is emitted by hand so that code listening for edits sees the new value.
            Q_EMIT edit->textEdited(text);
        }
        m_dialogs.confirmationAnswers = {crYes}; // close; no stock question; no print
        delivery->findChild<QPushButton *>(u"BuCloseDelivery"_s)->click();
        // The link to the receipt must be cleared before the next round, or the second note would
        // still point to the first receipt.
        EXPECT_EQ(mainForm.ActualDeliveryReceiptID, 0);
        // Making the note led away from the receipts page, so the page is opened again for the
        // next receipt.
        mainForm.tabSheetHandler(true, u"MTsReceipt"_s, true);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLEVF"_s).toInt(), 2);
    // The note of the first receipt takes 2 units, 10 - 2 = 8. Had the second one moved stock too,
    // 6 would remain.
    EXPECT_DOUBLE_EQ(stock(bread), 8); // only the receipt that never moved its stock
    EXPECT_EQ(db().scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {never}).toInt(), 2);
    EXPECT_EQ(db().scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {moved}).toInt(), 1);
    // A second note of the same receipt moves nothing more.
    ASSERT_TRUE(list.locate(u"ID"_s, never));
    m_dialogs.confirmationAnswers = {crYes};
    page.ui.BuReceiptToDelivery->click();
    // The receipt's STOCKHANDLED is 2 by now, so the new draft already starts with MODKESZLET 0
    // and closing it would not change the stock.
    EXPECT_EQ(db().scalar(u"SELECT MODKESZLET FROM SZLEVF_TMP"_s).toInt(), 0);
}

TEST(ReceiptCellLookTest, AReversedReceiptIsStruckOutAndTheDocumentColumnShowsOnlyAMark)
{
    struct Case
    {
        const char *name;
        QString column;
        int receiptOk;
        int invoiceId;
        ReceiptCellLook expected;
    };
    const QString number = u"NY-12"_s;
    // The number is passed in for every case, also for INVOICEID, so the empty text expected there
    // shows that the look drops it. A reversal strikes out both columns, and RECEIPTOK 0 looks
    // like an ordinary receipt.
    for (const Case &c :
         {Case{"plain receipt", u"FULLNUMBER"_s, 1, 0, {number, false, false, true}},
          Case{"reversed receipt", u"FULLNUMBER"_s, 2, 0, {number, true, false, false}},
          Case{"not yet taken over", u"FULLNUMBER"_s, 0, 0, {number, false, false, true}},
          Case{"made into a document", u"INVOICEID"_s, 1, 7001, {{}, false, true, false}},
          Case{"no document", u"INVOICEID"_s, 1, 0, {{}, false, false, false}},
          Case{"reversed, no document", u"INVOICEID"_s, 2, 0, {{}, true, false, false}}}) {
        SCOPED_TRACE(c.name);
        const ReceiptCellLook look = receiptCellLook(c.column, number, c.receiptOk, c.invoiceId);
        EXPECT_EQ(look.text, c.expected.text);
        EXPECT_EQ(look.struckOut, c.expected.struckOut);
        EXPECT_EQ(look.documentMark, c.expected.documentMark);
        EXPECT_EQ(look.plain, c.expected.plain);
    }
}

// What the shipped program has: no vendor library for either register type. The settings page
// says beside the register switch which library the chosen type lacks, and every register call
// says so instead of trying, in the program's language.
TEST_F(ReceiptPageTest, WithoutItsLibraryEveryRegisterCallSaysWhichLibraryIsMissing)
{
    // SetUp has installed the simulated file-exchange library. Emptying the registry before the
    // program starts leaves neither register type with one.
    registerLibraries() = {};
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TConfig &config = *mainForm.config();
    TReceiptFrame &receipts = openReceiptPage(mainForm);
    auto *products = qobject_cast<TProductListFrame *>(mainForm.PageOf(u"MTsProducts"_s));
    ASSERT_NE(products, nullptr);
    auto *copy = products->findChild<QAction *>(u"MiPLUUpdate"_s);
    ASSERT_NE(copy, nullptr);
    TCashRegisterSettingsFrame &settings = openRegisterSettings(mainForm);
    // The register is switched on first. Otherwise the calls below would report that none is set
    // up, not that a library is missing.
    settings.ui.ChbECRConnect->click();
    ASSERT_TRUE(config.GetECR_Micra_Connected());
    mainForm.tabSheetHandler(true, u"MTsMaintenance"_s, true);
    mainForm.selectSettingsEntry(1);
    // The settings entry's page is looked up as a child of the main window, so pending events are
    // handled before the search.
    QApplication::processEvents();
    auto *taxes = mainForm.findChild<TTaxServiceFrame *>();
    ASSERT_NE(taxes, nullptr);
    auto *taxButton = taxes->findChild<QPushButton *>(u"BuECR"_s);
    ASSERT_NE(taxButton, nullptr);
    const QString prof = u"WinIP (Micra Eco Prof)"_s;
    const QString max = u"MicraEcoOpenedPLU (Micra Eco Max)"_s;

    // One register call of the user: the radio button that selects its type, the library it needs,
    // and a function that makes the call and returns the message shown.
    struct Call
    {
        const char *name;
        QRadioButton *type;
        QString library;
        std::function<QString()> shown;
    };
    const QList<Call> calls{
        {"reading the sales", settings.ui.RbEcoProf, prof,
         [&] {
             receipts.ui.BuECRRefresh->click();
             return mainForm.PaECRMonitor->lastError();
         }},
        {"copying the products", settings.ui.RbEcoProf, prof,
         [&] {
             // Older messages are dropped so that the first text belongs to this call. value(0)
             // gives an empty string when no dialog came, so the check fails cleanly instead of
             // reading past the list.
             m_dialogs.shown.clear();
             copy->trigger();
             return m_dialogs.texts().value(0);
         }},
        {"the VAT page's register button", settings.ui.RbEcoProf, prof,
         [&] {
             m_dialogs.shown.clear();
             taxButton->click();
             return m_dialogs.texts().value(0);
         }},
        {"listening to the open-PLU register", settings.ui.RbEcoMax, max,
         [&] {
             receipts.ui.BuECREventHandler->click();
             return mainForm.PaECRMonitor->lastError();
         }},
    };
    // The empty file name stands for the language loaded at the start. The phrase is compared
    // together with the library name, so both the translation and the inserted name are checked.
    const struct
    {
        QString file;
        QString phrase;
    } languages[] = {
        {QString(), u"kommunikációs könyvtára nincs telepítve: "_s},
        {u"KVI_english.lng"_s, u"communication library is not installed: "_s},
        {u"KVI_germany.lng"_s, u"Registrierkasse ist nicht installiert: "_s},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.file.toStdString());
        if (!language.file.isEmpty()) {
            mainForm.Language().setFilename(
                QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(language.file));
            mainForm.Language().loadlanguage();
        }
        for (const Call &call : calls) {
            SCOPED_TRACE(call.name);
            // Choosing the type comes before the call, as it decides which library is looked for.
            // It also refreshes the note beside the switch in the language just loaded.
            call.type->click();
            ASSERT_EQ(config.GetECR_Micra_EcoType(), call.type == settings.ui.RbEcoMax ? 2 : 1);
            EXPECT_TRUE(settings.ui.LaLibraryMissing->isVisibleTo(&settings));
            EXPECT_TRUE(settings.ui.LaLibraryMissing->text().contains(language.phrase + call.library))
                << settings.ui.LaLibraryMissing->text().toStdString();
            const QString shown = call.shown();
            EXPECT_TRUE(shown.contains(language.phrase + call.library)) << shown.toStdString();
        }
        EXPECT_FALSE(receipts.ui.BuECREventHandler->text().isEmpty());
    }

    // With the library installed the note goes and the register is called.
    registerLibraries().fileExchange = [this] {
        return std::make_unique<SimulatorLibrary>(m_register);
    };
    settings.ui.RbEcoProf->click();
    EXPECT_FALSE(settings.ui.LaLibraryMissing->isVisibleTo(&settings));
    settings.ui.RbEcoMax->click();
    EXPECT_TRUE(settings.ui.LaLibraryMissing->isVisibleTo(&settings));
    // The file-exchange type is chosen again, since the calls below can succeed only with it.
    settings.ui.RbEcoProf->click();
    m_register.calls.clear();
    receipts.ui.BuECRRefresh->click();
    EXPECT_FALSE(m_register.calls.isEmpty());
    m_register.calls.clear();
    taxButton->click();
    // The VAT page's button makes exactly one register call, of type 6.
    EXPECT_EQ(m_register.calls, QList<int>{6});
}
