#pragma once

#include "closesources.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/silentabort.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class DialogService;
class TKorvProvider;

// A row that another workstation's open transaction holds, met by a writer whose wait for it
// ran out (or ended in a conflict once the other committed). Nothing of the writer's
// transaction is stored; run again, it waits for the row again.
class WorkstationBusy : public std::runtime_error
{
public:
    enum class Held {
        Book,     // table: the book table
        Document, // table: the document's head table
        Product,  // table: PRODUCT
        Row,      // a row not named
    };
    WorkstationBusy(Held held, QString table, int id,
                    const char *message = "Another workstation holds a row this work needs. "
                                          "Nothing was stored: please try again.");

    Held held;
    QString table;
    int id = 0;
};

// The user gave up waiting for another workstation: nothing was stored, the draft or document is
// as it was, and nothing more is said.
class WaitGivenUp : public SilentAbort
{
public:
    const char *what() const noexcept override
    {
        return "The wait for another workstation was given up. Nothing was stored.";
    }
};

// Runs statements of the caller's transaction and turns a lock conflict they meet into
// WorkstationBusy naming the row; other failures pass unchanged.
template <class F>
auto holdingRow(WorkstationBusy::Held held, const QString &table, int id, F work)
    -> decltype(work())
{
    try {
        return work();
    } catch (const DbError &e) {
        if (e.isConflict())
            throw WorkstationBusy(held, table, id);
        throw;
    }
}

// The documents a close consumes held by another workstation: the one named when it is the
// only one of a numbered kind.
WorkstationBusy heldSource(const QList<CloseSource> &sources);

// The one wait of every writer that takes a book or a row another workstation may hold (the
// closes of invoices and documents, their cancellations, cash vouchers). A try of the writer's
// transaction waits at most Slice for a held row; then it is rolled back and the wait comes here:
// from the first such try the waiting window names what is held (a book, a document, a product)
// and offers Cancel, events pass between the tries, and each time QuestionEvery more was waited
// the user is asked whether to wait on. Nothing gives up at a fixed time: only the user does.
// The window closes when the wait ends (the object goes).
class WorkstationWait
{
public:
    WorkstationWait(Connection &db, DialogService &dialogs, const TKorvProvider &texts);
    ~WorkstationWait();
    WorkstationWait(const WorkstationWait &) = delete;
    WorkstationWait &operator=(const WorkstationWait &) = delete;

    // How long one try waits for a held row (its transaction's lock timeout): the waiting
    // window shows after it, and Cancel takes effect within it.
    static constexpr std::chrono::seconds Slice{1};
    // How much waiting passes before each question whether to wait on.
    static constexpr std::chrono::seconds QuestionEvery{10};
    void setQuestionEvery(std::chrono::seconds every) { m_questionEvery = every; }
    std::chrono::seconds questionEvery() const { return m_questionEvery; }
    // The clock the wait is measured by (a steady clock unless a test gives another).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // After a try that met a held row was rolled back (tried: how long that try took): shows or
    // names again the waiting window, lets events through and asks the question when its time
    // has come. True: try again; false: the user pressed Cancel or answered no.
    bool waitOn(const WorkstationBusy &busy, std::chrono::milliseconds tried);
    // How long the writer has waited so far by the clock, from the start of its first try that
    // met a held row (the tries, the pauses between them and the questions alike), in whole
    // seconds.
    int waitedSeconds() const;

    // What is held as the user knows it (e.g. "book SZ/2026", "product Alma"), read outside any
    // transaction; the caption of the waiting window and the question.
    QString heldName(const WorkstationBusy &busy) const;
    QString caption(const WorkstationBusy &busy) const;
    QString question(const WorkstationBusy &busy) const;

private:
    QString text(const QString &key, const QString &fallback) const;
    void stopWindow();

    Connection &m_db;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    std::chrono::seconds m_questionEvery = QuestionEvery;
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    // When the first try that met a held row began (unset before it), and how long after it the
    // next question is due.
    std::optional<std::chrono::steady_clock::time_point> m_started;
    std::chrono::milliseconds m_nextQuestion{0};
    bool m_shown = false;
    QString m_caption;
};

// Runs one writer's transaction (work, which opens and commits it) until it stores. With a wait:
// a try that meets a row another workstation holds (WorkstationBusy, or any other lock conflict,
// waited for as a wait for unnamed) runs again as long as the wait says so (else WaitGivenUp).
// Without one: a held book or document fails at once, another held row or conflict is tried
// again up to attempts times. Inside a transaction the caller holds, nothing runs again: the
// failure reaches the caller.
template <class F>
auto runWaiting(Connection &db, WorkstationWait *wait, int attempts, F work,
                const WorkstationBusy &unnamed = {WorkstationBusy::Held::Row, {}, 0})
    -> decltype(work())
{
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer tried;
        tried.start();
        try {
            return work();
        } catch (const WorkstationBusy &busy) {
            if (db.inTransaction())
                throw;
            if (wait) {
                if (!wait->waitOn(busy, std::chrono::milliseconds(tried.elapsed())))
                    throw WaitGivenUp();
            } else {
                // Nobody to ask: the book or document waited for fails at once, a row taken
                // after it is another conflict.
                const bool first = busy.held == WorkstationBusy::Held::Book ||
                                   busy.held == WorkstationBusy::Held::Document;
                if (first || attempt >= attempts)
                    throw;
            }
        } catch (const DbError &e) {
            if (!e.isConflict() || db.inTransaction())
                throw;
            if (wait) {
                if (!wait->waitOn(unnamed, std::chrono::milliseconds(tried.elapsed())))
                    throw WaitGivenUp();
            } else if (attempt >= attempts) {
                throw;
            }
        }
        // Writers that met spread apart before they run again (a wait that ran out at once
        // does not run again at once either).
        QThread::msleep(QRandomGenerator::global()->bounded(20u, 201u));
    }
}
