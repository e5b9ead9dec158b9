/*
 * Holds the editor's sample colours and carries them from the scheme and back. One mapping from
 * part to member serves both reading and writing, so the two cannot disagree. The way back is not
 * a mirror image: the test button's colour is read from the scheme but not returned, and the grid
 * colours are worked out afresh.
 */
#include "foundation/ui/designsample.h"

namespace {

TColor DesignSample::*fieldOf(SamplePart part)
{
    // There is no default label, so a compiler can warn when a new part is not handled here.
    switch (part) {
    case SamplePart::Background:
        return &DesignSample::background;
    case SamplePart::Header:
        return &DesignSample::headerColor;
    case SamplePart::HeaderFont:
        return &DesignSample::headerFontColor;
    case SamplePart::LabelFont:
        return &DesignSample::labelFontColor;
    case SamplePart::Memo:
        return &DesignSample::memoColor;
    case SamplePart::ButtonFont:
        return &DesignSample::buttonFontColor;
    case SamplePart::TestButton:
        break;
    }
    return &DesignSample::testButtonColor;
}

} // namespace

TColor DesignSample::color(SamplePart part) const
{
    return this->*fieldOf(part);
}

void DesignSample::setColor(SamplePart part, TColor value)
{
    this->*fieldOf(part) = value;
}

DesignSample sampleFromScheme(const ColorScheme &scheme)
{
    DesignSample sample;
    sample.background = scheme.MainBackgroundColor();
    sample.headerColor = scheme.BorderBackgroundColor();
    sample.headerFontColor = scheme.BorderFontColor();
    sample.labelFontColor = scheme.MainFontColor();
    sample.memoColor = scheme.EditBoxColor();
    sample.buttonFontColor = scheme.ButtonNormalFontColor();
    sample.testButtonColor = scheme.ButtonNormalColor();
    return sample;
}

// The grid's background, inverse and font colours are replaced even when the sample was loaded and
// not changed. The setters used here store their values unshaded.
void ApplySampleToScheme(const DesignSample &sample, ColorScheme &scheme)
{
    scheme.setButtonNormalFontColor(sample.buttonFontColor);
    scheme.setMainBackgroundColor(sample.background);
    scheme.setMainFontColor(sample.labelFontColor);
    scheme.setBorderFontColor(sample.headerFontColor);
    scheme.setBorderBackgroundColor(sample.headerColor);
    scheme.setEditBoxColor(sample.memoColor);
    scheme.setGridBackgroundColor(sample.memoColor);
    scheme.setGridInverseColor(ColorToDark(sample.memoColor, 4));
    scheme.setGridFontColor(Colors::clBlack);
}
