#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

#include <optional>

enum TURLType { utFile, utFtp, utGopher, utHttp, utHttps, utMailto, utNews, utTelnet, utWais };
enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };

// What a link label opens: its caption, prefixed by the scheme of its URL type when asked.
QString linkTarget(const QString &caption, TURLType type, bool typeAdd);

// The address a link may open, or nullopt when opening it would start a program: only the
// schemes of the URL types are opened, and no program file (an executable, a desktop entry, a
// script or installer by its extension) is opened through a file address or a bare path.
std::optional<QUrl> openableLinkUrl(const QString &target);

// Where a shadowed text and its shadow go inside a rectangle.
struct ShadowTextRects
{
    QRect text;
    QRect shadow;
};
ShadowTextRects shadowTextRects(const QRect &rect, TShadowPosition position, int size);
