#pragma once

#include "printing/engine/reportengine.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class LedgoraApplication;
class TReportForm;

// The preview of a page's printed list: print builds the report over the list's rows under the
// filter line the page gives. Empty when the program has no report window.
using ListPrint =
    std::function<PreparedReport(TReportForm &form, DataSet &rows, const QString &filter)>;
std::function<void(const QString &filterCaption)> listPrintPreview(LedgoraApplication &app,
                                                                   DataSet &rows, ListPrint print);
// The preview of the goods-receipt summary over the rows it built, with its total lines.
std::function<void(DataSet &rows, const QString &filter, const QStringList &totals)>
goodsReceiptSummaryPreview(LedgoraApplication &app);
