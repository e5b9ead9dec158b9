#pragma once

#include "foundation/ui/colormath.h"

#include <QString>

// The 18 colours the program paints its windows in, with the derivations some of them take when
// set, and the design file ("DesignerVersion=1.1", one "Key=colour" line per colour) that stores
// a scheme.
class ColorScheme
{
public:
    ColorScheme();
    virtual ~ColorScheme();

    TColor MainBackgroundColor() const { return m_mainBackgroundColor; }
    void setMainBackgroundColor(TColor value) { m_mainBackgroundColor = value; }
    TColor MainFontColor() const { return m_mainFontColor; }
    void setMainFontColor(TColor value) { m_mainFontColor = value; }
    TColor EditBoxColor() const { return m_editBoxColor; }
    void setEditBoxColor(TColor value) { m_editBoxColor = value; }
    // Header panels and grid titles.
    TColor BorderBackgroundColor() const { return m_borderBackgroundColor; }
    void setBorderBackgroundColor(TColor value) { m_borderBackgroundColor = value; }
    TColor BorderFontColor() const { return m_borderFontColor; }
    void setBorderFontColor(TColor value) { m_borderFontColor = value; }
    TColor ButtonNormalColor() const { return m_buttonNormalColor; }
    void setButtonNormalColor(TColor value) { m_buttonNormalColor = value; }
    // The next six store a lighter or darker shade of the value given.
    TColor ButtonOverColor() const { return m_buttonOverColor; }
    void setButtonOverColor(TColor value) { m_buttonOverColor = ColorToLight(value, 5); }
    TColor ButtonDisabledColor() const { return m_buttonDisabledColor; }
    void setButtonDisabledColor(TColor value) { m_buttonDisabledColor = ColorToLight(value, 20); }
    TColor ButtonNormalLightColor() const { return m_buttonNormalLightColor; }
    void setButtonNormalLightColor(TColor value)
    {
        m_buttonNormalLightColor = ColorToLight(value, 10);
    }
    TColor ButtonNormalShadowColor() const { return m_buttonNormalShadowColor; }
    void setButtonNormalShadowColor(TColor value)
    {
        m_buttonNormalShadowColor = ColorToDark(value, 10);
    }
    TColor ButtonOverLightColor() const { return m_buttonOverLightColor; }
    void setButtonOverLightColor(TColor value) { m_buttonOverLightColor = ColorToLight(value, 15); }
    TColor ButtonOverShadowColor() const { return m_buttonOverShadowColor; }
    void setButtonOverShadowColor(TColor value)
    {
        m_buttonOverShadowColor = ColorToDark(value, 15);
    }
    TColor ButtonNormalFontColor() const { return m_buttonNormalFontColor; }
    void setButtonNormalFontColor(TColor value) { m_buttonNormalFontColor = value; }
    TColor GridBackgroundColor() const { return m_gridBackgroundColor; }
    void setGridBackgroundColor(TColor value) { m_gridBackgroundColor = value; }
    // Every other grid row.
    TColor GridInverseColor() const { return m_gridInverseColor; }
    void setGridInverseColor(TColor value) { m_gridInverseColor = value; }
    // The current grid row and selected list items.
    TColor GridSelectedColor() const { return m_gridSelectedColor; }
    void setGridSelectedColor(TColor value) { m_gridSelectedColor = value; }
    // Rows marked in a multi-select grid.
    TColor GridSelectedItemColor() const { return m_gridSelectedItemColor; }
    void setGridSelectedItemColor(TColor value) { m_gridSelectedItemColor = value; }
    TColor GridFontColor() const { return m_gridFontColor; }
    void setGridFontColor(TColor value) { m_gridFontColor = value; }

    // The stock colours derived from the button face and the window colour, written without the
    // setters' derivations; GridSelectedItemColor keeps its value.
    void RestoreDefaultColors();

    // Loads the 17 stored colours in file order, straight into the scheme; a missing key or an
    // unreadable value ends the loading there, the colours before it keeping their new values.
    // False only when the file cannot be read (the colours then stay).
    bool LoadFromDesignFile(const QString &DesignFileName);
    // Writes every line of the design file, overwriting it; false when writing fails.
    bool SaveToDesignFile(const QString &DesignName, const QString &DesignFileName) const;
    // The file's "DesignerVersion" and "DesignName" values; false when it cannot be read.
    static bool GetDesignInfo(const QString &DesignFileName, QString &DesignVersion,
                              QString &DesignName);

private:
    TColor m_mainBackgroundColor = 0;
    TColor m_mainFontColor = 0;
    TColor m_editBoxColor = 0;
    TColor m_borderBackgroundColor = 0;
    TColor m_borderFontColor = 0;
    TColor m_buttonNormalColor = 0;
    TColor m_buttonOverColor = 0;
    TColor m_buttonDisabledColor = 0;
    TColor m_buttonNormalLightColor = 0;
    TColor m_buttonNormalShadowColor = 0;
    TColor m_buttonOverLightColor = 0;
    TColor m_buttonOverShadowColor = 0;
    TColor m_buttonNormalFontColor = 0;
    TColor m_gridBackgroundColor = 0;
    TColor m_gridInverseColor = 0;
    TColor m_gridSelectedColor = 0;
    TColor m_gridSelectedItemColor = 0;
    TColor m_gridFontColor = 0;
};

// Colours kept beside the scheme for the search boxes and lists of the pages, and for hints.
struct ProgramColors
{
    TColor SearchFoundColor = Colors::clWindow;        // a search box's normal colour
    TColor SearchNotFoundColor = 7703295;              // a search box whose text matches nothing
    TColor SelectedItemColor = Colors::clWindow;       // as last given to GridSelectedItemColor
    TColor HintColor = Colors::clInfoBk;               // the application's hint colour
    TColor InformationBalloonColor = Colors::clInfoBk; // the main window's information balloon
};

// The program's one set of those colours.
ProgramColors &programColors();

// What every refresh of the scheme derives from the edit-box colour: the inverse grid rows, the
// marked rows, the hint and balloon colours and the search-box colours.
void deriveRefreshColors(ColorScheme &scheme, ProgramColors &colors);

// Builds the header colours from the accent colour and derives the button and selection colours
// from it (through the setters, which add their own shade).
void applyAccentColors(ColorScheme &scheme, const AccentColors &accent);
