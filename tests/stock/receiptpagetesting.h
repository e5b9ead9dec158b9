// The till receipts page's tests' fixture: the main window started as the administrator over a
// simulated register (the file-exchange library and the open-PLU kit), and the ways to its
// pages.

#pragma once


#include "tests/shell/shelltesting.h"
#include "tests/support/environmentoverride.h"
#include "tests/support/registersimulator.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "invoice/editor/invoiceclose.h"
#include "masterdata/codetables/ui/ttaxserviceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QLineEdit>
#include "invoice/editor/ui/tinvoiceframe.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "shell/pages/receiptpage.h"
#include "shell/tmainform.h"
#include "stock/registers/ui/tregistermonitor.h"
#include "stock/registers/cashregistersession.h"
#include "stock/registers/registerformats.h"
#include "stock/registers/ui/tcashregistersettingsframe.h"
#include "stock/registers/ui/treceiptframe.h"
#include "shell/info/thelpform.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "foundation/ui/tsettingcontrollframe.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QSpinBox>

#include <future>

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;


namespace {

// The library the program gets: the test's simulated register.
class SimulatorLibrary : public RegisterLibrary
{
public:
    explicit SimulatorLibrary(FileExchangeRegisterSimulator &simulator)
        : m_simulator(simulator)
    {}
    // The command path is noted before the call is passed on, so it is kept even when the
    // simulator reports a failure.
    quint8 call(int type, const QByteArray &command, const QByteArray &answer) override
    {
        commandFiles.append(QFile::decodeName(command));
        return m_simulator.call(type, command, answer);
    }

    // Command file paths in call order. The folder test reads the exchange folder from the first
    // one.
    QStringList commandFiles;

private:
    // Not owned: the simulator belongs to the fixture and must outlive this library.
    FileExchangeRegisterSimulator &m_simulator;
};

// Each test fills the register's journal and the database first, then starts the program and works
// through the page's own buttons. The simulator lives in the fixture, so a test can change its
// behaviour while the program runs.
class ReceiptPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // An ASSERT in the base SetUp leaves only that function. Without this check the lines
        // below would use a database that may not be open.
        if (HasFailure())
            return;
        // Reading the sales is refused while a tax has no register slot, so the slots are assigned
        // for all tests here.
        assignRegisterTaxGroups(db());
        registerLibraries().fileExchange = [this] {
            auto library = std::make_unique<SimulatorLibrary>(m_register);
            // The program owns the library. The fixture keeps a plain pointer for looking at it,
            // valid only as long as the program holds that library, and replaced whenever the
            // factory runs again.
            m_library = library.get();
            return library;
        };
        // The communication settings go to konfig.txt in the test's folder. The open-PLU test
        // finds the 19200 again in the parameters given to its kit.
        ASSERT_TRUE(writeCommunicationConfig(QDir(folder()).filePath(u"konfig.txt"_s),
                                             {1, u"COM1"_s, u"19200"_s, 1, 5, u"Micra Eco Prof"_s}));
    }
    void TearDown() override
    {
        // The registry is global and its factory captures this fixture, so it is emptied before
        // the fixture goes away. Otherwise the next test could call into a destroyed object.
        registerLibraries() = {};
        ShellTest::TearDown();
    }

    // Inserts an active product with list price 100 and 27% tax, and its Hungarian name in a row
    // of its own. The ID comes from the database generator and is returned for later checks.
    int addProduct(const QString &name, const QString &barcode, double quantity)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
                     "ACTIVEITEM, STATUS, LISTPRICE, LASTINITIALCOST, CURRENCYID, TAX, TAXID, QU, "
                     "WSPRODUCT, BARCODE) VALUES (?, ?, 0, 0, 1, 1, 0, 100, 50, 1, 27, (SELECT ID "
                     "FROM TAX WHERE NAME='27%'), 'db', 0, ?)"_s,
                     {id, quantity, barcode});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                     "?)"_s,
                     {id, name});
        return id;
    }
    double stock(int product)
    {
        // Read from the database on every call, so the checks see what was stored and not what a
        // page still shows.
        return db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
    }
    // A stored receipt of one item of the product (two units unless told).
    int storedReceipt(int number, int stockHandled, int product, double quantity = 2)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        // The report number is fixed at 9, so receipt 3 is listed as 9/3. Only the receipt rows
        // are written; the product's quantity stays as it was, whatever stockHandled says.
        db().execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, CLERKID, "
                     "INVOICEID, STOCKHANDLED, INVOICENAME, DEVICEID, RECEIPTOK) VALUES (?, 9, ?, "
                     "'NOW', 1, 0, ?, '', 1, 1)"_s,
                     {id, number, stockHandled});
        db().execute(u"INSERT INTO RECEIPTITEM (ID, RECEIPTID, ITEMNUMBER, PRODUCTID, "
                     "PRODUCTNAME, BARCODE, QUANTITY, NETPRICE, TAXRATE) VALUES (GEN_ID(IDGEN, "
                     "1), ?, 1, ?, 'Kenyér', '5995', ?, 100, 27)"_s,
                     {id, product, quantity});
        return id;
    }
    TReceiptFrame &openReceiptPage(TMainForm &mainForm)
    {
        // The page is opened through the main window's own tab handler, and pending events are
        // processed before the frame is used.
        mainForm.tabSheetHandler(true, u"MTsReceipt"_s, true);
        QApplication::processEvents();
        auto *page = qobject_cast<TReceiptFrame *>(mainForm.ReceiptFrame);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // One line of the register's journal, always in report 4. Lines with the same receipt number
    // form one receipt, told apart by item.
    static SimulatedSale sale(int receipt, int item, const QString &barcode, double quantity)
    {
        SimulatedSale s;
        s.report = 4;
        s.receipt = receipt;
        s.item = item;
        s.barcode = barcode;
        s.quantity = quantity;
        // The price is the line's gross total: 100 net plus 27% is 127 a unit, so a quantity of 2
        // gives 254.
        s.price = 127 * quantity;
        s.originalPrice = s.price;
        // Receipts lie one minute apart in the order of their numbers: receipt 1 is nine minutes
        // old, receipt 2 eight. Numbers up to 10 stay out of the future.
        s.when = QDateTime::currentDateTime().addSecs(-60 * (10 - receipt));
        return s;
    }

    FileExchangeRegisterSimulator m_register;
    SimulatorLibrary *m_library = nullptr;
    PassingReportingGate m_passingGate;
};

} // namespace

namespace {

// The kit the program gets: the test's simulated open-PLU register.
class SimulatorKit : public OpenPluKit
{
public:
    explicit SimulatorKit(OpenPluRegisterSimulator &kit)
        : m_kit(kit)
    {}
    // The handlers are moved on to the simulator, which then calls the program through them when a
    // test scans, sells or breaks the line.
    int initialize(const OpenPluParameters &p, OpenPluEventHandler e, OpenPluErrorHandler r) override
    {
        return m_kit.initialize(p, std::move(e), std::move(r));
    }
    void uninitialize() override { m_kit.uninitialize(); }
    void getTextForNotFound(char *buffer) override { m_kit.getTextForNotFound(buffer); }
    void setTextForNotFound(const char *text) override { m_kit.setTextForNotFound(text); }

private:
    // Not owned: several wrappers may stand over the same simulator, which keeps the running state
    // and the counters.
    OpenPluRegisterSimulator &m_kit;
};

// Waits for a result while keeping the window thread's events going, since the answer may need
// that thread. The future is used up by get(), so each one can be waited for once.
template <typename T>
T receiptWaitFor(std::future<T> &future)
{
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Running out of the ten seconds is recorded as a test failure here, before the result is
    // taken.
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    return future.get();
}

// Finds the register's settings page by its frame name, not by a fixed position, so a changed
// order of the settings entries does not matter.
TCashRegisterSettingsFrame &openRegisterSettings(TMainForm &mainForm)
{
    TCashRegisterSettingsFrame *page = nullptr;
    // The first 40 positions are opened in turn until the frame named CashRegister is active.
    // Positions without an active frame are passed over.
    for (int position = 0; position < 40 && !page; ++position) {
        mainForm.OpenSettingsPosition(position);
        TSettingsFrame &host = *mainForm.SettingsPage();
        if (host.SettingControllFrame()->ActiveFrame() &&
            host.SettingControllFrame()->ActiveFrame()->Name() == u"CashRegister"_s)
            page = qobject_cast<TCashRegisterSettingsFrame *>(
                host.SettingControllFrame()->ActiveFrame()->Frame());
    }
    EXPECT_NE(page, nullptr);
    return *page;
}

QByteArray receiptFileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's open-PLU register is the simulator.
void useKit(OpenPluRegisterSimulator &kit)
{
    // The factory keeps a reference to the caller's simulator and wraps it anew on each request.
    // The simulator must therefore live as long as the program can ask for a kit.
    registerLibraries().openPlu = [&kit](const QString &) {
        return std::make_unique<SimulatorKit>(kit);
    };
}
// The window thread works until the kit has stopped (or ten seconds passed).
void waitUntilStopped(OpenPluRegisterSimulator &kit)
{
    // Events are processed on each round, because the stop may itself be waiting in the window
    // thread's queue. Reaching the deadline is not reported here, so callers check kit.running()
    // afterwards.
    for (QDeadlineTimer deadline(std::chrono::seconds(10));
         kit.running() && !deadline.hasExpired(); QThread::msleep(1))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace
