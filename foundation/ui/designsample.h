#pragma once

#include "foundation/ui/colorscheme.h"

// The sample the colour scheme editor shows and the user recolours part by part, and how it
// becomes the scheme.

// The parts of the sample a click recolours. TestButton is the swatch behind the sample's OK
// buttons, which only tries a colour out and never reaches the scheme.
enum class SamplePart : quint8 {
    Background,
    Header,
    HeaderFont,
    LabelFont,
    Memo,
    ButtonFont,
    TestButton
};

struct DesignSample
{
    TColor background = Colors::clBtnFace;
    TColor headerColor = Colors::clActiveCaption;
    TColor headerFontColor = Colors::clCaptionText;
    TColor labelFontColor = Colors::clWindowText;
    TColor memoColor = Colors::clWindow;
    TColor buttonFontColor = Colors::clWindowText; // the swatch's font
    TColor testButtonColor = Colors::clBtnFace;    // the swatch's own colour

    TColor color(SamplePart part) const;
    void setColor(SamplePart part, TColor value);
};

// The sample as the scheme is now: what the editor shows when it opens.
DesignSample sampleFromScheme(const ColorScheme &scheme);
// Copies the sample into the scheme: the button font, the main background and font, the header
// colours, the edit-box and grid colours (every other grid row a shade darker, grid text black).
void ApplySampleToScheme(const DesignSample &sample, ColorScheme &scheme);
