/*
 * Translates "mask;keep;blank" edit masks into Qt input masks and reads back the text to be
 * stored. Both inputMask and storedText begin with split, so they agree on the parts. The edit
 * itself remembers its current mask in a dynamic property, which apply needs to read the old text
 * before it changes the mask.
 */
#include "foundation/ui/editmask.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The defaults hold for parts the mask leaves out: literals are kept and the blank is an
// underscore.
struct Parts
{
    QString mask;
    bool keepLiterals = true;
    QChar blank = u'_';
};

Parts split(const QString &editMask)
{
    Parts parts;
    const QStringList pieces = editMask.split(u';');
    parts.mask = pieces.value(0);
    if (pieces.size() > 1)
        parts.keepLiterals = pieces.at(1).trimmed() != u"0"_s;
    if (pieces.size() > 2 && !pieces.at(2).isEmpty())
        parts.blank = pieces.at(2).at(0);
    return parts;
}

// The literal characters of a mask (escaped ones included).
QString literals(const QString &mask)
{
    static const QString maskCharacters = u"09AaLlCc<>"_s;
    QString found;
    for (qsizetype k = 0; k < mask.size(); ++k) {
        // The backslash is skipped and the next character taken as a literal, even if it is a mask
        // character.
        if (mask.at(k) == u'\\' && k + 1 < mask.size())
            found.append(mask.at(++k));
        else if (!maskCharacters.contains(mask.at(k)))
            found.append(mask.at(k));
    }
    return found;
}

} // namespace

QString EditMask::inputMask(const QString &editMask)
{
    const Parts parts = split(editMask);
    if (parts.mask.isEmpty())
        return {};
    // The same meanings in Qt's letters; Qt's own mask letters stand escaped as literals.
    static const QString qtMaskCharacters = u"AaNnXx9D0d#HhBb><!{}[]\\"_s;
    QString converted;
    for (qsizetype k = 0; k < parts.mask.size(); ++k) {
        const QChar c = parts.mask.at(k);
        switch (c.unicode()) {
        case u'0': converted += u'9'; break;
        case u'9': converted += u'0'; break;
        case u'A': converted += u'N'; break;
        case u'a': converted += u'n'; break;
        case u'L': converted += u'A'; break;
        case u'l': converted += u'a'; break;
        case u'C': converted += u'X'; break;
        case u'c': converted += u'x'; break;
        case u'>': converted += u'>'; break;
        case u'<': converted += u'<'; break;
        case u'\\':
            // A backslash at the very end has nothing to escape and is dropped.
            if (k + 1 < parts.mask.size()) {
                converted += u'\\';
                converted += parts.mask.at(++k);
            }
            break;
        default:
            if (qtMaskCharacters.contains(c))
                converted += u'\\';
            converted += c;
        }
    }
    return converted + u';' + parts.blank;
}

void EditMask::apply(QLineEdit &edit, const QString &editMask)
{
    // The stored text must be taken under the old mask, before the property and the input mask are
    // replaced. On the first call the property is unset, which reads as an empty mask and returns
    // the text unchanged.
    const QString text = storedText(edit, edit.property("ledgoraEditMask").toString());
    edit.setProperty("ledgoraEditMask", editMask);
    edit.setInputMask(inputMask(editMask));
    edit.setText(text);
}

QString EditMask::storedText(const QLineEdit &edit, const QString &editMask)
{
    const Parts parts = split(editMask);
    if (parts.mask.isEmpty() || edit.inputMask().isEmpty())
        return edit.text();
    QString text = edit.text();
    if (!parts.keepLiterals) {
        // Each literal is removed wherever it occurs, so "12345678-1-42" is stored as
        // "12345678142".
        for (const QChar literal : literals(parts.mask))
            text.remove(literal);
    }
    return text.trimmed();
}
