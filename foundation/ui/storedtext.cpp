/*
 * Escapes markup-like text before adding tags of its own, so that only those added tags take
 * effect.
 */
#include "foundation/ui/storedtext.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

QString storedTextTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString shown = text.toHtmlEscaped();
    // CRLF is folded first; otherwise it would end up as two breaks.
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    shown.replace(u"\n"_s, u"<br>"_s);
    return u"<qt>"_s + shown + u"</qt>"_s;
}
