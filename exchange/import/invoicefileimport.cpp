// One invoice file: read, staged, kept in "Imported".

#include "exchange/import/invoicefileimport.h"

#include "exchange/import/importdata.h"
#include "exchange/import/importfiles.h"

#include "foundation/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

// Brings one invoice file into the staging table and, on request, puts a copy away. importFile
// reads the whole file, then stages its rows, and a refusal at either step returns before
// keepFile, so the file stays where it was. Keeping the file comes last and cannot undo the
// staging: its failures are only logged and leave kept false.
Q_LOGGING_CATEGORY(lcFileImport, "ledgora.exchange.import.file")

bool inside(const QString &path, const QString &folder)
{
    // The added slash keeps a sibling such as Import2 from passing as Import. An empty folder, as
    // canonicalFilePath gives for a missing one, must not match, since every absolute Unix path
    // starts with a slash.
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

} // namespace

InvoiceFileImport::InvoiceFileImport(ImportData &data, QString programFolder)
    : m_data(data), m_programFolder(std::move(programFolder))
{
}

QString InvoiceFileImport::importFolder() const
{
    return QDir(m_programFolder).filePath(u"Import"_s);
}

QString InvoiceFileImport::importedFolder() const
{
    return QDir(m_programFolder).filePath(u"Imported"_s);
}

InvoiceFileImport::Outcome InvoiceFileImport::importFile(const QString &path, bool copyToImported)
{
    // The kind starts as Refused, so the early returns fill in only the reason.
    Outcome outcome;
    const InvoiceImportFiles::ReadResult read =
        InvoiceImportFiles::readFile(path, InvoiceImportFiles::stagingColumns(m_data.db()));
    if (!read.accepted) {
        outcome.errorLine = read.errorLine;
        outcome.error = read.error;
        qCInfo(lcFileImport) << "Invoice file refused:" << path << read.error;
        return outcome;
    }
    // Only StagingError becomes an outcome; other exceptions pass to the caller.
    try {
        const ImportData::StagingResult staged = m_data.stage(read.rows);
        outcome.stagedRows = staged.stagedRows;
        outcome.skippedRows = staged.skippedRows;
        outcome.invoices = staged.stagedInvoices;
    } catch (const StagingError &e) {
        outcome.errorLine = e.line();
        outcome.error = u"line %1: %2"_s.arg(e.line()).arg(QString::fromUtf8(e.what()));
        qCInfo(lcFileImport) << "Invoice file not staged:" << path << outcome.error;
        return outcome;
    }
    outcome.kind = outcome.stagedRows > 0 ? Outcome::Kind::Staged : Outcome::Kind::NothingNew;
    if (copyToImported)
        keepFile(path, outcome);
    return outcome;
}

void InvoiceFileImport::keepFile(const QString &path, Outcome &outcome)
{
    const QFileInfo source(path);
    if (!QDir().mkpath(importedFolder())) {
        qCWarning(lcFileImport) << "The folder cannot be made:" << importedFolder();
        return;
    }
    const QString target = QDir(importedFolder()).filePath(source.fileName());
    // Canonical paths see through links. An empty one means the source is gone; an equal one means
    // the file already is the kept copy.
    const QString real = source.canonicalFilePath();
    if (real.isEmpty() || real == QFileInfo(target).canonicalFilePath())
        return;
    // Written beside the target first, so a failed copy leaves an older file of the name whole.
    const QString partial = target + u".part"_s;
    // QFile::copy does not overwrite, so a leftover partial file would block the copy.
    QFile::remove(partial);
    if (!QFile::copy(real, partial)) {
        qCWarning(lcFileImport) << "The file cannot be copied into" << importedFolder();
        return;
    }
    // QFile::rename refuses an existing name, so the older copy has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        qCWarning(lcFileImport) << "The copy cannot take its name:" << target;
        return;
    }
    outcome.kept = true;
    // Only a file handed over in the import folder is taken away; any other stays in place.
    const QString folder = QFileInfo(importFolder()).canonicalFilePath();
    if (inside(real, folder) && QFileInfo(real).isFile())
        outcome.moved = QFile::remove(real);
}
