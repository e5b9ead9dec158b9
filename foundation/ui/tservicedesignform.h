#pragma once

#include "foundation/ui/colormath.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class DesignSamplePage;
class QFrame;
class QLabel;
class QLineEdit;
class TColorDesigner;

// The holder of the program's colour scheme (its ColorDesigner, which the window factory makes
// before any window shows) and the editor of colour design files. Every refresh of the scheme
// ends in ColorDesignerRefreshColor, which derives the program-wide colours.
class TServiceDesignForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TServiceDesignForm(QWidget *parent = nullptr);
    ~TServiceDesignForm() override;

    TColorDesigner *ColorDesigner() const { return m_colorDesigner; }
    // The sample the user recolours; each choice is copied into ColorDesigner. The editor (the
    // sample, the name, the buttons) is made when it is first shown or a design is begun: null
    // before.
    DesignSamplePage *SamplePage() const { return ui.PaSample; }

    // Set by the shell: the main window's information balloon takes a font and a background,
    // and the products page, when it exists, its discount colour.
    std::function<void(const QFont &font, TColor color)> SetInformationBalloonDesign;
    std::function<void(TColor color)> SetProductListDiscountColor;
    // Asks where a new design goes (folder proposed, file name proposed); empty: cancelled.
    // Unset: the desktop's save dialog.
    std::function<QString(const QString &folder, const QString &name)> AskDesignFileName;

    // The end of every refresh: inverse rows, marked rows, hint, balloon and search colours.
    void ColorDesignerRefreshColor();
    // Builds the scheme from the desktop's accent colour and refreshes it. The desktop of this
    // platform has no accent-colour settings; the shell passes what it knows (none: the
    // caption colours).
    void RefreshColorByWindows(const AccentSettings &settings = {});

    void InitNewDesign();
    void InitModifyDesign(const QString &DesignFileName);
    void BuSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeEditor();
    void buildUi();
    void ProviderNeedSet();

    TColorDesigner *m_colorDesigner = nullptr;
    QString m_designFileName; // empty: a new design
    struct
    {
        QLabel *LaBalloonFont = nullptr;
        DesignSamplePage *PaSample = nullptr;
        QFrame *PaSchemeName = nullptr;
        QLineEdit *EdSchemeName = nullptr;
        QPushButton *BuSave = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// Shrinks the label's picture to fit the bounds (never enlarges it) and stretches it to that
// size.
void SetImageSize(QLabel *Image, int MaxWidth, int MaxHeight);
