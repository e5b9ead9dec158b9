#pragma once

#include <QList>
#include <QString>

class ImportData;

// One invoice file read into the staging table: read whole (InvoiceImportFiles), staged in one
// transaction with its check bits (ImportData::stage), then, when asked, kept in the program
// folder's "Imported" folder. The file leaves its place only when it lies in the program
// folder's "Import" folder, where other programs hand files over; a file chosen anywhere else is
// copied and left where it is.
class InvoiceFileImport
{
public:
    InvoiceFileImport(ImportData &data, QString programFolder);

    QString importFolder() const;   // <program folder>/Import
    QString importedFolder() const; // <program folder>/Imported

    struct Outcome
    {
        enum class Kind {
            Staged,     // new lines staged
            NothingNew, // every invoice of the file was staged before
            Refused,    // not read or not staged: nothing of it stays
        };
        Kind kind = Kind::Refused;
        int stagedRows = 0;
        int skippedRows = 0;
        QList<qint64> invoices; // the invoices staged now
        int errorLine = 0;
        QString error;          // why it was refused
        bool kept = false;      // copied into "Imported"
        bool moved = false;     // and taken away from the import folder
    };
    Outcome importFile(const QString &path, bool copyToImported);

private:
    void keepFile(const QString &path, Outcome &outcome);

    ImportData &m_data;
    QString m_programFolder;
};
