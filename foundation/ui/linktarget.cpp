/*
 * Builds the address a link label stands for, decides whether an address may be opened, and places
 * a text and its shadow. The decision runs from the scheme to the file name and then to the file
 * itself, and ends at the first refusal.
 */
#include "foundation/ui/linktarget.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

QString linkTarget(const QString &caption, TURLType type, bool typeAdd)
{
    if (!typeAdd)
        return caption;
    // Indexed by the enum value, so the order must match TURLType: utHttp is 3 and picks the
    // fourth entry.
    static const QString prefixes[] = {
        u"file://"_s, u"ftp://"_s, u"gopher://"_s, u"http://"_s, u"https://"_s,
        u"mailto:"_s, u"news:"_s,  u"telnet:"_s,   u"wais:"_s,
    };
    return prefixes[type] + caption;
}

std::optional<QUrl> openableLinkUrl(const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) {
        // A bare path becomes a file address and goes through the same file checks below.
        url = QUrl::fromLocalFile(trimmed);
    } else {
        static const QStringList allowed = {
            u"file"_s,   u"ftp"_s,  u"gopher"_s, u"http"_s, u"https"_s,
            u"mailto"_s, u"news"_s, u"telnet"_s, u"wais"_s,
        };
        if (!allowed.contains(scheme))
            return std::nullopt;
        if (scheme != u"file")
            return url;
    }
    const QFileInfo file(url.toLocalFile());
    static const QStringList programSuffixes = {
        u"desktop"_s, u"sh"_s,  u"bash"_s, u"run"_s, u"bin"_s, u"appimage"_s, u"jar"_s,
        u"py"_s,      u"pl"_s,  u"exe"_s,  u"com"_s, u"bat"_s, u"cmd"_s,      u"msi"_s,
        u"scr"_s,     u"pif"_s, u"lnk"_s,  u"vbs"_s, u"js"_s,  u"ps1"_s,      u"deb"_s,
    };
    // Judged by name alone, so it also holds for a file that does not exist; "setup.tar.sh" has
    // the suffix "sh".
    if (programSuffixes.contains(file.suffix().toLower()))
        return std::nullopt;
    // Folders usually carry the execute permission too; isFile() keeps them openable.
    if (file.isFile() && file.isExecutable())
        return std::nullopt;
    return url;
}

ShadowTextRects shadowTextRects(const QRect &rect, TShadowPosition position, int size)
{
    // Both start on the full rectangle and are only moved, never shrunk.
    ShadowTextRects rects{rect, rect};
    switch (position) {
    case spLeftTop:
        rects.text.translate(size, size);
        break;
    case spLeftBottom:
        rects.text.translate(size, 0);
        rects.shadow.translate(0, size);
        break;
    case spRightBottom:
        rects.shadow.translate(size, size);
        break;
    case spRightTop:
        rects.text.translate(0, size);
        rects.shadow.translate(size, 0);
        break;
    }
    return rects;
}
