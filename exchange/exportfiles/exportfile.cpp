/*
 * Gives exports their common ground: writing the finished file, walking a list without disturbing
 * its place, reading fields of the current row and wording a failure. An export holds a ListWalk
 * while it moves through the list and reads values with the field helpers, which turn a missing
 * field into an empty value. Failures travel as a translation key with a detail, and failureText
 * makes the message of them at the end.
 */
#include "exchange/exportfiles/exportfile.h"

#include "data/lists/listdatasets.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/translation/tkorvprovider.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

bool ExportFile::write(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    // A short write counts as a failure too. The error text is taken before cancelWriting, while
    // it still describes the step that failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

ExportResult ExportFile::writeCsv(TCSVParser &writer, const QString &path, DataSet &rows,
                                  bool useDisplayText, bool labelHeader)
{
    {
        // The writer passes over a file it cannot create; the check makes that a failure.
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return ExportResult::failure(u"ExportErrorMessage"_s, probe.errorString());
        // The probe is never committed, so a file already at this path stays as it was.
        probe.cancelWriting();
    }
    try {
        writer.GenerateCSVFile(path, rows, useDisplayText, labelHeader, false);
    } catch (const std::exception &error) {
        return ExportResult::failure(u"ExportErrorMessage"_s, QString::fromUtf8(error.what()));
    }
    ExportResult result;
    result.ok = true;
    result.rows = rows.recordCount();
    return result;
}

ExportFile::ListWalk::ListWalk(DataSet &list) : m_list(list), m_tag(list.Tag)
{
    if (list.isActive() && !list.isEmpty())
        m_start = list.bookmark();
    // The earlier Tag was saved in the initializer list, so a walk inside another walk gives the
    // outer one its mark back.
    list.Tag = 1;
    list.disableControls();
}

ExportFile::ListWalk::~ListWalk()
{
    // An exception must not leave a destructor, so a row that can no longer be reached is passed
    // over. Tag is still 1 during this move.
    try {
        if (m_start.isValid())
            m_list.gotoBookmark(m_start);
    } catch (const std::exception &) {
    }
    m_list.Tag = m_tag;
    m_list.enableControls();
}

QString ExportFile::text(const DataSet &list, const QString &field)
{
    const Field *found = list.findField(field);
    return found ? found->asString() : QString();
}

int ExportFile::integer(const DataSet &list, const QString &field)
{
    const Field *found = list.findField(field);
    return found && !found->isNull() ? int(found->asInteger()) : 0;
}

double ExportFile::number(const DataSet &list, const QString &field)
{
    const Field *found = list.findField(field);
    return found && !found->isNull() ? found->asFloat() : 0;
}

QDate ExportFile::date(const DataSet &list, const QString &field)
{
    const Field *found = list.findField(field);
    if (!found || found->isNull())
        return {};
    // 30 December 1899 and anything earlier count as no date.
    const QDate day = found->asDateTime().date();
    return day.isValid() && day > QDate(1899, 12, 30) ? day : QDate();
}

QString ExportFile::invoiceNumber(const DataSet &list)
{
    return ListDataSets::FullNumber(text(list, u"ELOTAG"_s), integer(list, u"SORSZAM"_s),
                                    text(list, u"UTOTAG"_s), false);
}

bool ExportFile::toForint(double amount, double factor, double forintMultiplier, double &forints)
{
    if (factor == 1) {
        forints = amount;
        return true;
    }
    if (factor == 0 || forintMultiplier == 0)
        return false;
    // For example, 100 with factor 0.0025 and multiplier 1 gives 40000. When false is returned,
    // forints is left untouched.
    forints = amount / factor * forintMultiplier;
    return true;
}

QString ExportFile::textOr(const TKorvProvider *texts, const QString &key, const QString &fallback)
{
    const QString value = texts ? texts->GetValue(key) : QString();
    return value.isEmpty() ? fallback : value;
}

QString ExportFile::failureText(const TKorvProvider *texts, const ExportResult &result)
{
    // A key without a translation is shown itself.
    const QString text = textOr(texts, result.error, result.error);
    return result.detail.isEmpty() ? text : text + u"\n("_s + result.detail + u')';
}
