/*
 * Imitates two kinds of cash register for tests. The first works synchronously: call() reads a
 * command file, checks that it is addressed to this register, changes the articles in memory and
 * writes what the answer needs. The second owns a thread that takes closures from a queue; scan,
 * sell and fail add one and hand back a future that becomes ready once the program's callback has
 * returned. The queue and the stop flag are shared under m_mutex, and queued work waits until
 * initialize has started the thread.
 */
#include "tests/support/registersimulator.h"

#include "foundation/db/connection.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

bool writeAnswerFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed when this function returns, so whoever
    // is told about it next can read it.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray lines(const QStringList &text)
{
    // join puts the line break between lines, so the one added here ends the last line.
    return CodePage::toWin1250(text.join(u"\r\n"_s) + u"\r\n"_s);
}

} // namespace

void assignRegisterTaxGroups(Connection &db)
{
    int group = 1;
    // The order of the list is the numbering. A name without a row updates nothing but still uses
    // up its number.
    for (const QString &name : {u"27%"_s, u"18%"_s, u"5%"_s, u"AAM"_s, u"TAM"_s})
        db.execute(u"UPDATE TAX SET ECRID=? WHERE NAME=?"_s, {group++, name});
}

QStringList simulatedSalesAnswer(int deviceId, const QList<SimulatedSale> &sales)
{
    QStringList answer{u"#%1\tSIM000001"_s.arg(deviceId)};
    for (const SimulatedSale &s : sales)
        answer.append(u"$1\t%1\t%2\t%3\t0\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\t%12"_s.arg(s.report)
                          .arg(s.receipt)
                          .arg(s.item)
                          .arg(s.plu)
                          .arg(QString::number(s.quantity, 'g', 10), number(s.price),
                               s.when.toString(u"yy.MM.dd"_s), s.when.toString(u"hh:mm"_s))
                          .arg(s.taxId)
                          .arg(s.clerk)
                          .arg(number(s.originalPrice), s.barcode));
    return answer;
}

quint8 FileExchangeRegisterSimulator::call(int commandType, const QByteArray &commandFile,
                                           const QByteArray &answerFile)
{
    // Recorded before the checks, so calls that end in an error code are listed too.
    calls.append(commandType);
    QFile command(QString::fromLatin1(commandFile));
    if (!command.open(QIODevice::ReadOnly))
        return NoAnswerCode;
    lastCommand = command.readAll();
    const QList<QByteArray> received = lastCommand.split('\n');
    // Splitting at '\n' leaves a '\r' on the line, which trimmed removes; address 1 expects
    // exactly "#1".
    if (!switchedOn || received.value(0).trimmed() != "#" + QByteArray::number(address))
        return NoAnswerCode;
    // A scripted failure returns before the switch, so the articles and the answer file stay
    // untouched.
    if (failures.contains(commandType))
        return failures.value(commandType);
    QList<QByteArray> data;
    // The first three lines are the header; commands below see the rest without blank lines.
    for (qsizetype i = 3; i < received.size(); ++i)
        if (!received[i].trimmed().isEmpty())
            data.append(received[i].trimmed());
    const QString answerPath = QString::fromLatin1(answerFile);
    switch (commandType) {
    case 2:
        // The key lies between the first character and the first tab: in "$12\tBread" the tab is
        // at 3, so mid(1, 2) gives 12. Sending a PLU again replaces its line.
        for (const QByteArray &line : data)
            articles.insert(line.mid(1, line.indexOf('\t') - 1).toInt(), line);
        return writeAnswerFile(answerPath, "OK\r\n") ? 0 : NoAnswerCode;
    case 3:
        // Here all that follows the first character must be the number, as toInt gives 0 for
        // anything else.
        for (const QByteArray &line : data)
            articles.remove(line.mid(1).toInt());
        return 0;
    case 4:
        // The journal is kept: no command changes it, so a test has to empty it itself.
        articles.clear();
        return 0;
    case 5:
        return writeAnswerFile(answerPath, lines(simulatedSalesAnswer(deviceId, journal))) ? 0
                                                                                    : NoAnswerCode;
    case 6:
        return writeAnswerFile(answerPath,
                         lines({u"$SIM000001"_s, u"$%1"_s.arg(journal.size()), u"$1"_s, u"$0"_s,
                                u"$27.00\tA00\t18.00\tB00\t5.00\tC00\t0.00\tD00\t0.00\tE00"_s,
                                u"$26.03.02 09:30"_s}))
                   ? 0
                   : NoAnswerCode;
    case 7: {
        const QList<QByteArray> paths = data.value(0).mid(1).split('\t');
        for (const QByteArray &path : paths)
            if (!writeAnswerFile(QString::fromLatin1(path), "0\r\n"))
                return NoAnswerCode;
        // The count is checked after writing, so three valid paths leave three files behind and
        // still return NoAnswerCode.
        return paths.size() == 4 ? 0 : NoAnswerCode;
    }
    default:
        return NoAnswerCode;
    }
}

OpenPluRegisterSimulator::OpenPluRegisterSimulator(QString programFolder)
    : m_folder(std::move(programFolder))
{}

OpenPluRegisterSimulator::~OpenPluRegisterSimulator()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // would end the process.
    uninitialize();
}

int OpenPluRegisterSimulator::initialize(const OpenPluParameters &parameters,
                                         OpenPluEventHandler events, OpenPluErrorHandler errors)
{
    ++initializeCalls;
    lastParameters = parameters;
    // The scripted result wins over the 1 for a kit already running. Both return before the
    // handlers are replaced, so a running thread keeps its own.
    if (initializeResult != 0 || m_running)
        return initializeResult != 0 ? initializeResult : 1;
    m_events = std::move(events);
    m_errors = std::move(errors);
    {
        std::lock_guard lock(m_mutex);
        // A previous uninitialize left this true, and the new thread would leave its loop at once.
        m_stop = false;
    }
    m_running = true;
    m_thread = std::thread([this] { loop(); });
    return 0;
}

void OpenPluRegisterSimulator::uninitialize()
{
    ++uninitializeCalls;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a callback in progress, with the mutex released because the loop needs it to
    // finish. It must not run on the kit's own thread, which cannot join itself. A second call
    // finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

void OpenPluRegisterSimulator::getTextForNotFound(char *buffer255)
{
    // Copies at most 254 bytes and no terminating zero, so the caller's buffer must be zeroed
    // beforehand.
    if (!notFoundText.isEmpty())
        std::memcpy(buffer255, notFoundText.constData(), size_t(std::min<qsizetype>(254, notFoundText.size())));
}

void OpenPluRegisterSimulator::setTextForNotFound(const char *text)
{
    notFoundText = QByteArray(text);
}

void OpenPluRegisterSimulator::loop()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
            // Stop is tested before the queue, so pending work is not raised. Leaving the block
            // releases the mutex, which is locked again below.
            if (m_stop)
                break;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        // The mutex is free during the callback, so a test can queue more work meanwhile.
        m_inCallback = true;
        work();
        m_inCallback = false;
    }
    // Work never raised is dropped with its promise (the waiting test sees a broken promise).
    std::lock_guard lock(m_mutex);
    m_work.clear();
}

std::future<OpenPluRegisterSimulator::Answer> OpenPluRegisterSimulator::scan(const QByteArray &barcode)
{
    // std::function needs a copyable closure and a promise can only be moved, hence the shared
    // pointer.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([this, promise, barcode] {
            OpenPluEvent event;
            event.typeOfEvent = OpenPluEvent::ArticleQuestion;
            event.articleBarcode = barcode;
            event.article1.pluNumber = 77;
            // Starts nonzero, so a handler that leaves it alone gives found == false even if it
            // reports the barcode as found.
            event.linkedArticle = 5;
            m_events(event);
            promise->set_value({event.articleBarcodeFound == 1 && event.linkedArticle == 0,
                                event.article1});
        });
    }
    m_wake.notify_all();
    return answer;
}

std::future<void> OpenPluRegisterSimulator::sell(const QStringList &buffer)
{
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([this, promise, buffer] {
            // Written before the event is raised, so the handler finds the file in place.
            writeAnswerFile(QDir(m_folder).filePath(u"BUFFER.TXT"_s), lines(buffer));
            OpenPluEvent event;
            event.typeOfEvent = OpenPluEvent::SaleFinished;
            m_events(event);
            promise->set_value();
        });
    }
    m_wake.notify_all();
    return done;
}

std::future<void> OpenPluRegisterSimulator::fail(int code)
{
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([this, promise, code] {
            m_errors(code);
            promise->set_value();
        });
    }
    m_wake.notify_all();
    return done;
}
