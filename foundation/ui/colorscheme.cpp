/*
 * Fills a colour scheme from built-in defaults or a design file of "key=value" lines, saves it in
 * that form, and derives further colours from it or from the desktop's accent. A scheme starts
 * with the defaults, and loading then overwrites fields in place. deriveRefreshColors and
 * applyAccentColors work on an existing scheme through its setters; the former also fills a
 * ProgramColors, of which programColors holds the shared instance. Colours are written with
 * ColorToString and read with StringToColor.
 */
#include "foundation/ui/colorscheme.h"

#include "foundation/text/codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The file's lines, or nullopt when it cannot be read. Design files are in the system's code
// page; line breaks of either kind.
std::optional<QStringList> readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = CodePage::fromWin1250(file.readAll());
    // readAll returns whatever it got before a failure, so only the error state tells a broken
    // read from a short file.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        // With CRLF line breaks the split leaves the carriage return at the end of the value,
        // where "clWhite" followed by it would match no colour name.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// The value of the first line whose name (the text before its first "=") is the key, ignoring
// case; nullopt when no line has that name.
std::optional<QString> valueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // The name is compared without trimming, so a space before the "=" makes it a different
        // name. Later "=" signs belong to the value.
        if (QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace

ColorScheme::ColorScheme()
{
    RestoreDefaultColors();
}

ColorScheme::~ColorScheme() = default;

// Plain entries keep their system-colour codes and are resolved when used, while the shaded ones
// are fixed RGB values, because ColorToLight and ColorToDark resolve the code first. Button face,
// 240, gives 185 and 148 for the two shadows; the lighter shades all reach 255.
void ColorScheme::RestoreDefaultColors()
{
    using namespace Colors;
    m_mainBackgroundColor = clBtnFace;
    m_borderBackgroundColor = clActiveCaption;
    m_mainFontColor = clWindowText;
    m_editBoxColor = clWindow;
    m_borderFontColor = clCaptionText;
    m_buttonNormalColor = clBtnFace;
    m_buttonOverColor = ColorToLight(clBtnFace, 10);
    m_buttonDisabledColor = ColorToLight(clBtnFace, 30);
    m_buttonNormalLightColor = ColorToLight(clBtnFace, 15);
    m_buttonNormalShadowColor = ColorToDark(clBtnFace, 15);
    m_buttonOverLightColor = ColorToLight(clBtnFace, 25);
    m_buttonOverShadowColor = ColorToDark(clBtnFace, 25);
    m_buttonNormalFontColor = clWindowText;
    m_gridBackgroundColor = clWindow;
    m_gridInverseColor = clWindow;
    m_gridSelectedColor = ColorToDark(clWindow, 12);
    m_gridFontColor = clWindowText;
}

// False means only that the file could not be read. Fields the file does not supply keep the
// values they had before the call.
bool ColorScheme::LoadFromDesignFile(const QString &DesignFileName)
{
    const std::optional<QStringList> lines = readLines(DesignFileName);
    if (!lines)
        return false;
    struct Entry
    {
        const char16_t *key;
        TColor ColorScheme::*field;
    };
    // Ties each key to the field it fills. The order counts, because loading ends at the first key
    // that is absent or whose colour cannot be read, and the fields after it stay as they were.
    // The order of the lines in the file does not matter.
    static constexpr Entry entries[] = {
        {u"MainBackgroundColor", &ColorScheme::m_mainBackgroundColor},
        {u"BorderBackgroundColor", &ColorScheme::m_borderBackgroundColor},
        {u"MainFontColor", &ColorScheme::m_mainFontColor},
        {u"EditBoxColor", &ColorScheme::m_editBoxColor},
        {u"BorderFontColor", &ColorScheme::m_borderFontColor},
        {u"ButtonNormalColor", &ColorScheme::m_buttonNormalColor},
        {u"ButtonOverColor", &ColorScheme::m_buttonOverColor},
        {u"ButtonDisabledColor", &ColorScheme::m_buttonDisabledColor},
        {u"ButtonNormalLightColor", &ColorScheme::m_buttonNormalLightColor},
        {u"ButtonNormalShadowColor", &ColorScheme::m_buttonNormalShadowColor},
        {u"ButtonOverLightColor", &ColorScheme::m_buttonOverLightColor},
        {u"ButtonOverShadowColor", &ColorScheme::m_buttonOverShadowColor},
        {u"ButtonNormalFontColor", &ColorScheme::m_buttonNormalFontColor},
        {u"GridBackgroundColor", &ColorScheme::m_gridBackgroundColor},
        {u"GridInverseColor", &ColorScheme::m_gridInverseColor},
        {u"GridSelectedColor", &ColorScheme::m_gridSelectedColor},
        {u"GridFontColor", &ColorScheme::m_gridFontColor},
    };
    for (const Entry &entry : entries) {
        const std::optional<QString> text = valueOf(*lines, QString::fromUtf16(entry.key));
        const std::optional<TColor> color = text ? StringToColor(*text) : std::nullopt;
        if (!color)
            break;
        this->*entry.field = *color;
    }
    return true;
}

bool ColorScheme::SaveToDesignFile(const QString &DesignName, const QString &DesignFileName) const
{
    const std::pair<const char16_t *, TColor> colors[] = {
        {u"MainBackgroundColor", m_mainBackgroundColor},
        {u"BorderBackgroundColor", m_borderBackgroundColor},
        {u"MainFontColor", m_mainFontColor},
        {u"EditBoxColor", m_editBoxColor},
        {u"BorderFontColor", m_borderFontColor},
        {u"ButtonNormalColor", m_buttonNormalColor},
        {u"ButtonOverColor", m_buttonOverColor},
        {u"ButtonDisabledColor", m_buttonDisabledColor},
        {u"ButtonNormalLightColor", m_buttonNormalLightColor},
        {u"ButtonNormalShadowColor", m_buttonNormalShadowColor},
        {u"ButtonOverLightColor", m_buttonOverLightColor},
        {u"ButtonOverShadowColor", m_buttonOverShadowColor},
        {u"ButtonNormalFontColor", m_buttonNormalFontColor},
        {u"GridBackgroundColor", m_gridBackgroundColor},
        {u"GridInverseColor", m_gridInverseColor},
        {u"GridSelectedColor", m_gridSelectedColor},
        {u"GridSelectedItemColor", m_gridSelectedItemColor},
        {u"GridFontColor", m_gridFontColor},
    };
    QString text = u"DesignerVersion=1.1\r\nDesignName="_s + DesignName + u"\r\n"_s;
    for (const auto &[key, color] : colors)
        text += QString::fromUtf16(key) + u'=' + ColorToString(color) + u"\r\n"_s;

    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the earlier design intact. commit also reports a failed write, which is why the
    // result of write is not tested.
    QSaveFile file(DesignFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(CodePage::toWin1250(text));
    return file.commit();
}

// When the file cannot be read, both outputs are left untouched; a name missing from a readable
// file gives an empty string.
bool ColorScheme::GetDesignInfo(const QString &DesignFileName, QString &DesignVersion,
                                QString &DesignName)
{
    const std::optional<QStringList> lines = readLines(DesignFileName);
    if (!lines)
        return false;
    DesignVersion = valueOf(*lines, u"DesignerVersion"_s).value_or(QString());
    DesignName = valueOf(*lines, u"DesignName"_s).value_or(QString());
    return true;
}

// Created on the first call and shared from then on: a change made through the reference is seen
// by every caller.
ProgramColors &programColors()
{
    static ProgramColors colors;
    return colors;
}

// Everything except the fixed not-found colour follows the edit box colour, so this has to run
// again after that colour changes. With a white edit box the inverse grid rows become 244, the
// selected item 209, and the hint colour stays 255.
void deriveRefreshColors(ColorScheme &scheme, ProgramColors &colors)
{
    scheme.setGridInverseColor(ColorToDark(scheme.EditBoxColor(), 3));
    colors.SelectedItemColor = ColorToDark(scheme.EditBoxColor(), 12);
    scheme.setGridSelectedItemColor(colors.SelectedItemColor);
    colors.HintColor = ColorToLight(scheme.EditBoxColor(), 4);
    colors.InformationBalloonColor = colors.HintColor;
    colors.SearchNotFoundColor = 7703295;
    colors.SearchFoundColor = scheme.EditBoxColor();
}

// Sets the border, button and selected-grid colours from the accent; the main, edit box and grid
// background colours are not touched. The header may be a system-colour code, which ColorToLight
// resolves: clGradientActiveCaption, 185,209,234, gives a normal button of 201,226,252.
void applyAccentColors(ColorScheme &scheme, const AccentColors &accent)
{
    scheme.setBorderBackgroundColor(accent.header);
    scheme.setBorderFontColor(accent.text);
    scheme.setButtonNormalFontColor(accent.text);
    const TColor h = scheme.BorderBackgroundColor();
    scheme.setButtonNormalColor(ColorToLight(h, 5));
    scheme.setButtonOverColor(ColorToLight(h, 10));
    scheme.setButtonDisabledColor(ColorToLight(h, 17));
    scheme.setGridSelectedColor(ColorToLight(h, 10));
    // The light and shadow edges get the same shade as the button under the pointer, so no raised
    // edge stands out from it.
    scheme.setButtonNormalLightColor(ColorToLight(h, 10));
    scheme.setButtonNormalShadowColor(ColorToLight(h, 10));
    scheme.setButtonOverShadowColor(ColorToLight(h, 10));
    scheme.setButtonOverLightColor(ColorToLight(h, 10));
}
