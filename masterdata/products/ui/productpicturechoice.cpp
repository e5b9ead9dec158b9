/*
 * Checks a chosen picture file, asks the user where needed and copies it into the pictures folder.
 * Each refusal or declined question returns an empty name before copyIn() is reached, so nothing
 * has been copied by then.
 */
#include "masterdata/products/ui/productpicturechoice.h"

#include "foundation/shared/dialogservice.h"
#include "masterdata/products/ui/producttexts.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString copyChosenPicture(DialogService &dialogs, const QString &path, ProductImages::Kind kind,
                          const QString &programFolder)
{
    using ProductImages::Check;
    switch (ProductImages::checkFile(path, kind)) {
    // Both name problems share one message.
    case Check::NameTooLong:
    case Check::BadName:
        dialogs.Information(productText(u"ProductImageLengthWarning"_s,
                                        u"The image name is longer than 64 characters can be!"_s),
                            false, itWarning);
        return {};
    case Check::TooLarge:
        dialogs.Information(productText(u"ImageTooLargeMessage"_s,
                                        u"Image size is too large. Reduce the file size!"_s) +
                                u"\n "_s +
                                productText(u"MaxImageSizeCaption"_s, u"Max image size: %s"_s)
                                    .replace(u"%s"_s, ProductImages::limitText(kind)),
                            false, itWarning);
        return {};
    // Any answer other than crYes counts as a refusal.
    case Check::NeedsConfirmation: {
        ConfirmationRequest request;
        request.text = productText(u"ImageLargeWarningConfirmation"_s,
                                   u"Image size is may be large. Do you continue?"_s);
        if (dialogs.Confirmation(request) != crYes)
            return {};
        break;
    }
    case Check::Ok:
        break;
    }
    const QString folder = ProductImages::folder(programFolder);
    const QString target = ProductImages::filePath(folder, QFileInfo(path).fileName());
    // Asks only when a different file would be replaced. Picking a picture that already lies in
    // the folder gives the same canonical path on both sides, so no question appears. Existence is
    // tested first because canonicalFilePath() is empty for a missing file.
    if (QFileInfo::exists(target) &&
        QFileInfo(path).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        ConfirmationRequest request;
        request.text =
            productText(u"ImageOverWriteConfirmation"_s, u"File already exists. Overwrite?"_s);
        if (dialogs.Confirmation(request) != crYes)
            return {};
    }
    return ProductImages::copyIn(path, folder);
}
