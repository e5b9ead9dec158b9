// The goods-receipt editor's payment: the paid box and the payment date of the draft.
#include "goodsreceipteditor.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// With paid set and no date stored, a picker at the 3rd stores the 3rd at midnight; calling it
// again with the picker at the 10th keeps and returns the 3rd. Without an open draft nothing is
// written and the picker's date comes back.
QDate GoodsReceiptEditor::setPaid(bool paid, const QDate &pickerDate)
{
    if (!draftOpen())
        return pickerDate;
    DataSet &h = header();
    // A header already being edited or inserted goes on in that state, so values typed but not yet
    // posted are kept and posted together with the payment.
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(u"FIZETVE"_s).setAsInteger(paid ? 1 : 0);
    Field &date = h.fieldByName(u"FIZETVEDATUM"_s);
    if (!paid)
        date.clear();
    else if (date.isNull())
        date.setAsDateTime(QDateTime(pickerDate, QTime(0, 0)));
    const QDate shown = paid ? date.asDateTime().date() : pickerDate;
    h.post();
    return shown;
}

void GoodsReceiptEditor::setPaymentDate(const QDate &date)
{
    if (!draftOpen())
        return;
    DataSet &h = header();
    // The picker is shut while the receipt is unpaid; an unpaid receipt keeps no payment date.
    if (h.fieldByName(u"FIZETVE"_s).asInteger() != 1)
        return;
    // Editing starts after the paid check, so an unpaid draft is left in the state it was in.
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(date, QTime(0, 0)));
    h.post();
}

QDate GoodsReceiptEditor::shownPaymentDate() const
{
    if (!draftOpen())
        return QDate::currentDate();
    const DataSet &h = header();
    const Field &date = h.fieldByName(u"FIZETVEDATUM"_s);
    // A receipt marked paid but without a date falls through to today, as an unpaid one does.
    if (h.fieldByName(u"FIZETVE"_s).asInteger() == 1 && !date.isNull())
        return date.asDateTime().date();
    return QDate::currentDate();
}

void GoodsReceiptEditor::setPayMode(const QString &mode)
{
    if (!draftOpen())
        return;
    DataSet &h = header();
    if (h.state() == DataSetState::Browse)
        h.edit();
    Field &column = h.fieldByName(u"FIZMOD"_s);
    // The name is cut to the column's length; a size of 0 sets no limit.
    column.setAsString(column.size() > 0 ? mode.left(column.size()) : mode);
    // applyPayMode reads the mode back from FIZMOD and neither starts the edit nor posts, so it
    // has to run after the assignment and before post().
    applyPayMode();
    h.post();
}

QDate GoodsReceiptEditor::setDocumentDate(const QDate &date, const QString &payMode)
{
    if (!draftOpen())
        return date;
    // The due date starts as the document date and moves when the mode is found: 30 days from the
    // 1st gives the 31st. A null FIZHAT counts as 0 days. The paid mark and payment date are not
    // touched here.
    QDate due = date;
    {
        Cursor mode = m_env.data.DataBase.openCursor(
            u"SELECT COALESCE(FIZHAT,0) FROM FIZMOD WHERE FIZMOD=?"_s, {payMode});
        if (mode.next())
            due = date.addDays(mode.toInt(0));
    }
    DataSet &h = header();
    if (h.state() == DataSetState::Browse)
        h.edit();
    h.fieldByName(u"ROGZDAT"_s).setAsDateTime(QDateTime(date, QTime(0, 0)));
    h.fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime(due, QTime(0, 0)));
    h.post();
    return due;
}

// The header must already be in an editing state, and the caller posts. Any payment date held
// before is replaced or cleared, unlike in setPaid, which keeps it.
void GoodsReceiptEditor::applyPayMode()
{
    DataSet &h = header();
    // These values stand when the mode has no row: a document of the 1st falls due on the 9th. A
    // row with a null FIZHAT gives 0 days instead, and FIZETVE counts as paid at exactly 1.
    int days = 8;
    bool paid = false;
    {
        Cursor mode = m_env.data.DataBase.openCursor(
            u"SELECT COALESCE(FIZHAT,0), COALESCE(FIZETVE,0) FROM FIZMOD "
            "WHERE UPPER(FIZMOD)=UPPER(?)"_s,
            {h.fieldByName(u"FIZMOD"_s).asString().trimmed()});
        if (mode.next()) {
            days = int(mode.toInt(0));
            paid = mode.toInt(1) == 1;
        }
    }
    const Field &issued = h.fieldByName(u"ROGZDAT"_s);
    const QDate documentDate = issued.isNull() ? QDate::currentDate() : issued.asDateTime().date();
    h.fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime(documentDate.addDays(days), QTime(0, 0)));
    h.fieldByName(u"FIZETVE"_s).setAsInteger(paid ? 1 : 0);
    if (paid)
        h.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(documentDate, QTime(0, 0)));
    else
        h.fieldByName(u"FIZETVEDATUM"_s).clear();
}
