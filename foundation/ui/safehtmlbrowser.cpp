/*
 * Shows HTML with link following switched off and answers the document's resource requests itself
 * instead of passing them to the base class. An image request goes through dataUrlPayload, which
 * yields the embedded bytes or nothing, and the bytes become a picture if they decode.
 */
#include "foundation/ui/safehtmlbrowser.h"

#include <QImage>
#include <QTextDocument>

using namespace Qt::StringLiterals;

SafeHtmlBrowser::SafeHtmlBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
}

QVariant SafeHtmlBrowser::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QByteArray bytes = dataUrlPayload(name);
    if (bytes.isEmpty())
        return QVariant();
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QVariant() : QVariant(image);
}

QByteArray dataUrlPayload(const QUrl &url)
{
    if (url.scheme().compare(u"data"_s, Qt::CaseInsensitive) != 0)
        return QByteArray();
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return QByteArray();
    // In "data:image/png;base64,AAAA" the comma is at 21, so the 16 characters from position 5
    // give "image/png;base64".
    const QString header = text.mid(5, comma - 5);
    // Percent escapes go first: base64 text in an address may hold its plus signs as %2B.
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
    if (header.endsWith(u";base64"_s, Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload);
    return payload;
}

#include "moc_safehtmlbrowser.cpp"
