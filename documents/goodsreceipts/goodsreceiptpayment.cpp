// The goods-receipt editor's payment: the paid box and the payment date of the draft.
#include "goodsreceipteditor.h"

#include "foundation/dataset/dataset.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

QDate GoodsReceiptEditor::setPaid(bool paid, const QDate &pickerDate)
{
    if (!draftOpen())
        return pickerDate;
    DataSet &h = header();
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
    if (h.fieldByName(u"FIZETVE"_s).asInteger() == 1 && !date.isNull())
        return date.asDateTime().date();
    return QDate::currentDate();
}
