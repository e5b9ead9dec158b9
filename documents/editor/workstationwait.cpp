/*
 * Carries a writer through the wait for a row held elsewhere and puts into words what is held. The
 * writer's failed try arrives as a WorkstationBusy; waitOn shows the window, watches for Cancel,
 * asks at intervals and answers whether to try again. The window's caption and the question both
 * take their name from heldName. The start time and the next question's due time carry over from
 * call to call and are not reset, so one object serves one wait.
 */
#include "workstationwait.h"

#include "documentnumbering.h"

#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

WorkstationBusy::WorkstationBusy(Held held, QString table, int id, const char *message)
    : std::runtime_error(message)
    , held(held)
    , table(std::move(table))
    , id(id)
{}

WorkstationBusy heldSource(const QList<CloseSource> &sources)
{
    // Just a single source can be named. Two or more, or one of another kind, give an unnamed row
    // with ID 0, for which heldName uses its general wording.
    if (sources.size() == 1) {
        const CloseSource &source = sources.constFirst();
        switch (source.kind) {
        case CloseSource::DeliveryNote:
            return {WorkstationBusy::Held::Document, u"SZLEVF"_s, source.id};
        case CloseSource::Quotation:
            return {WorkstationBusy::Held::Document, u"AJANLF"_s, source.id};
        case CloseSource::DepositInvoice:
        case CloseSource::Invoice:
            return {WorkstationBusy::Held::Document, u"SZLAKIF"_s, source.id};
        default:
            break;
        }
    }
    return {WorkstationBusy::Held::Row, {}, 0};
}

WorkstationWait::WorkstationWait(Connection &db, DialogService &dialogs, const TKorvProvider &texts)
    : m_db(db)
    , m_dialogs(dialogs)
    , m_texts(texts)
{}

WorkstationWait::~WorkstationWait()
{
    stopWindow();
}

// Closes the window if this object opened it; a second call does nothing, so waitOn and the
// destructor can both call it.
void WorkstationWait::stopWindow()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_caption.clear();
    m_dialogs.StopWaiting();
}

QString WorkstationWait::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

QString WorkstationWait::heldName(const WorkstationBusy &busy) const
{
    const QString row = text(u"WorkstationWaitRow"_s, u"a művelethez szükséges adat"_s);
    // Nothing to look up without both a table and an ID.
    if (busy.id == 0 || busy.table.isEmpty())
        return row;
    try {
        switch (busy.held) {
        case WorkstationBusy::Held::Book: {
            // A table name cannot be a bound parameter, so it is put into the statement's text;
            // the ID is bound.
            const QString name =
                m_db.scalar(u"SELECT NAME FROM %1 WHERE ID=?"_s.arg(busy.table), {busy.id})
                    .toString()
                    .trimmed();
            return text(u"WorkstationWaitBook"_s, u"%1 tömb"_s).arg(name);
        }
        case WorkstationBusy::Held::Product: {
            // A product may have a description per locale; the first in LOCALE order is taken.
            const QString name =
                m_db.scalar(u"SELECT FIRST 1 NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? "
                            "ORDER BY LOCALE"_s,
                            {busy.id})
                    .toString()
                    .trimmed();
            return text(u"WorkstationWaitProduct"_s, u"%1 termék"_s).arg(name);
        }
        case WorkstationBusy::Held::Document: {
            Cursor head = m_db.openCursor(
                u"SELECT ELOTAG, SORSZAM, UTOTAG FROM %1 WHERE ID=?"_s.arg(busy.table), {busy.id});
            if (!head.next())
                return row;
            // Null number parts are passed on as 0.
            const QString number = DocumentNumbering::numberText(
                head.toString(0), head.isNull(1) ? 0 : int(head.toInt(1)),
                head.isNull(2) ? 0 : int(head.toInt(2)));
            return text(u"WorkstationWaitDocument"_s, u"%1 bizonylat"_s).arg(number);
        }
        case WorkstationBusy::Held::Row:
            break;
        }
    } catch (const std::exception &) {
        // A row that cannot be named is waited for all the same.
    }
    return row;
}

QString WorkstationWait::caption(const WorkstationBusy &busy) const
{
    return text(u"WorkstationWaitCaption"_s, u"Várakozás a másik munkaállomásra: %1..."_s)
        .arg(heldName(busy));
}

QString WorkstationWait::question(const WorkstationBusy &busy) const
{
    return text(u"WorkstationWaitConfirm"_s,
                u"Egy másik munkaállomás éppen dolgozik vele: %1. A művelet %2 másodperce "
                "várakozik rá. Tovább vár?"_s)
        .arg(heldName(busy))
        .arg(waitedSeconds());
}

int WorkstationWait::waitedSeconds() const
{
    if (!m_started)
        return 0;
    // Whole seconds, rounded down: 10900 ms gives 10.
    return int(std::chrono::duration_cast<std::chrono::seconds>(m_clock() - *m_started).count());
}

bool WorkstationWait::waitOn(const WorkstationBusy &busy, std::chrono::milliseconds tried)
{
    // At least one second, so an interval of zero cannot bring a question after every try.
    const auto every = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(m_questionEvery, std::chrono::seconds(1)));
    if (!m_started) {
        // Set back by the length of the first try, so that try counts as waiting: after one of
        // 1000 ms the wait already stands at 1 second.
        m_started = m_clock() - tried;
        m_nextQuestion = every;
    }
    // Shown from the first try that met the held row, named again when another row holds it up.
    const QString shown = caption(busy);
    if (!m_shown || shown != m_caption) {
        stopWindow(); // one window at a time: named anew
        m_dialogs.StartWaiting(shown);
        m_shown = true;
        m_caption = shown;
    }
    if (m_dialogs.WaitingCancelled())
        return false;
    // With the 10 second interval, 9800 ms waited means another try without a question, and 11000
    // ms brings the question.
    if (m_clock() - *m_started < m_nextQuestion)
        return true;
    // Asked while nothing is held here: the window gives way to the question.
    stopWindow();
    ConfirmationRequest request;
    request.text = question(busy);
    request.focusedButton = 1;
    // Any answer but yes ends the wait, with the window already closed.
    if (m_dialogs.Confirmation(request) != crYes)
        return false;
    // The next question comes a whole interval after this one was answered, however long it
    // stayed open.
    m_nextQuestion = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - *m_started) +
                     every;
    // Shown again under the same caption, so the next call for this row finds it open and leaves
    // it alone.
    m_dialogs.StartWaiting(shown);
    m_shown = true;
    m_caption = shown;
    return true;
}
