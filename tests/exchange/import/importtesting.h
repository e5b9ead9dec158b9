#pragma once

#include "exchange/import/importdata.h"
#include "data/users/users.h"
#include "exchange/import/invoicefileimport.h"

#include "tests/support/schemadatabase.h"

#include <QDir>
#include <QFile>

// A new installation's database with a program folder beside it: files are handed over in its
// "Import" folder, as other programs do.
class ImportTest : public SchemaDatabaseTest
{
protected:
    static QString fixture(const QString &name)
    {
        return QStringLiteral(IMPORT_TEST_DATA "/") + name;
    }
    QString importFolder() const { return QDir(folder()).filePath(QStringLiteral("Import")); }
    // The fixture copied into the import folder; its path there.
    QString handOver(const QString &name) const
    {
        QDir().mkpath(importFolder());
        const QString target = QDir(importFolder()).filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture(name), target)) << name.toStdString();
        return target;
    }
    ImportData &data()
    {
        if (!m_data) {
            m_data = std::make_unique<ImportData>(db());
            m_data->setUser(m_user);
        }
        return *m_data;
    }
    InvoiceFileImport::Outcome import(const QString &path, bool copyToImported = true)
    {
        InvoiceFileImport files(data(), folder());
        return files.importFile(path, copyToImported);
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // The fixture's two invoices (501 of two lines, 502 of one) staged as an import leaves them.
    void stageTwoInvoices()
    {
        const auto outcome = import(handOver(QStringLiteral("two-invoices.xml")));
        ASSERT_EQ(outcome.kind, InvoiceFileImport::Outcome::Kind::Staged);
    }
    int stagedRows() { return count(QStringLiteral("SELECT COUNT(*) FROM SZLAIMPORT")); }

    // The user whose rights the import's adds and updates are checked against: a supervisor,
    // unless a test takes rights away.
    TLoginedUserData m_user{.UserId = 1, .UserName = QStringLiteral("anna"), .Supervisor = true};

private:
    std::unique_ptr<ImportData> m_data;
};
