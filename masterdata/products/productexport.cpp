/*
 * Decides whether the automatic product export is due, and carries it out: product list to export
 * table, table to CSV file, file to FTP server. The stored time of the last upload links the two
 * halves: due() measures from it, and run() renews it only after a successful upload. Nothing here
 * calls due(), so run() exports whenever it is called.
 */
#include "masterdata/products/productexport.h"

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/net/ftpupload.h"
#include "foundation/settings/tconfig.h"
#include "webshop/wsdataform.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr auto DefaultFileName = "APE_TMP.csv";

} // namespace

const QStringList &AutoProductExport::columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names{
        u"ID"_s,          u"PRODUCTTYPE"_s, u"SZJ"_s,           u"NAME"_s,
        u"TAXNAME"_s,     u"TAX"_s,         u"QU"_s,            u"LISTPRICE"_s,
        u"LASTINITIALCOST"_s, u"CURRENCYCODE"_s, u"ARTICLENR"_s, u"PRODUCTIONNR"_s,
        u"BARCODE"_s,     u"DISCOUNT"_s,    u"SPECIALPRICE"_s,  u"SPECIALEXPIRE"_s,
        u"QUANTITY"_s,    u"WSQUANTITY"_s,  u"MINIMUMSTOCK"_s,  u"NOTE"_s,
        u"DESCRIPTION"_s, u"ACTIVEITEM"_s,  u"MODEL"_s,         u"WEIGHT"_s,
        u"UNITWEIGHT"_s,  u"CONVERSEVATPAY"_s, u"CATEGORY"_s,   u"CATEGORY2"_s,
        u"CATEGORY3"_s,   u"CATEGORY4"_s,   u"CATEGORY5"_s};
    return names;
}

bool AutoProductExport::due(const QDateTime &lastExport, const QDateTime &now, int intervalHours)
{
    if (!lastExport.isValid())
        return true;
    // The division drops the started hour and the comparison is strict: with a period of 24, 24 h
    // 59 min gives 24 and is not due, 25 h is. Because of std::abs, a stored time in the future
    // counts by its distance too.
    const qint64 wholeHours = std::abs(lastExport.msecsTo(now)) / 3600000;
    return wholeHours > intervalHours;
}

QDateTime AutoProductExport::lastExport(TConfig &config)
{
    return QDateTime::fromString(config.GetAPE_LastExportDate(), Qt::ISODate);
}

bool AutoProductExport::writeFile(TWSDataForm &ws, TConfig &config, const QString &path)
{
    // An active list query is used as it stands; only a closed one is refreshed first.
    if (!ws.FilteredProductQ().isActive())
        ws.RefreshProductListQuery(false);
    if (!ws.FillExportTable(true))
        return false;
    DataSet &rows = ws.ProductExportT;
    // Closes the export table on each way out from here, also when writing the CSV throws.
    struct Close
    {
        DataSet &rows;
        ~Close()
        {
            if (rows.isActive())
                rows.close();
        }
    } close{rows};
    TCSVParser writer;
    writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    writer.HeaderList = columns();
    writer.GenerateCSVFile(path, rows, false, false, false);
    // Success is judged by the file's existence; run() passes a path in a new, empty folder, so no
    // older file can be taken for the result.
    return QFile::exists(path);
}

AutoProductExport::Result AutoProductExport::run(TWSDataForm &ws, TConfig &config,
                                                 const QDateTime &now, const QString &caFile)
{
    Result result;
    // Removed with everything in it when the export is over.
    QTemporaryDir folder;
    if (!folder.isValid())
        return result;
    const QString path = QDir(folder.path()).filePath(QString::fromLatin1(DefaultFileName));
    try {
        result.written = writeFile(ws, config, path);
    } catch (const std::exception &) {
        // A standard exception ends as "not written" with an empty error text, since error is
        // filled only by an upload.
        result.written = false;
    }
    if (!result.written)
        return result;
    FtpUploadRequest request;
    request.server = config.GetAPE_FTP_Server().trimmed();
    request.userName = config.GetAPE_FTP_Username();
    request.password = config.GetAPE_FTP_Password();
    // Incomplete settings leave written true and attempted false, which tells this case from a
    // failed upload.
    if (request.server.isEmpty() || request.userName.isEmpty() || request.password.isEmpty())
        return result;
    request.passive = config.GetAPE_FTP_Passive();
    request.allowUnencrypted = config.GetAPE_FTP_AllowUnencrypted();
    request.remoteDir = config.GetAPE_FTP_RemoteDir().trimmed();
    const QString remoteName = config.GetAPE_FTP_RemoteFileName().trimmed();
    request.remoteName = remoteName.isEmpty() ? QString::fromLatin1(DefaultFileName) : remoteName;
    request.localFile = path;
    request.caFile = caFile;
    result.attempted = true;
    const FtpUploadResult upload = FtpUpload::store(request);
    result.uploaded = upload.ok;
    result.error = upload.error;
    // A failed upload leaves the old time in place, so the export stays due.
    if (upload.ok)
        config.SetAPE_LastExportDate(now.toString(Qt::ISODate));
    return result;
}
