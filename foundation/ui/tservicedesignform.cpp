/*
 * Keeps the live colour scheme and edits it as a design file. The constructor makes the scheme at
 * once, while makeEditor builds the editing controls on first use, so colours can be refreshed
 * with no editor present. InitNewDesign and InitModifyDesign set m_designFileName, which
 * BuSaveClick reads to decide whether to ask for a path. A refresh arrives through OnRefreshColor
 * in ColorDesignerRefreshColor, which fills the shared programColors and passes results to the
 * tooltips and the callbacks that are set.
 */
#include "foundation/ui/tservicedesignform.h"

#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/designsamplepage.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/uienvironment.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <stdexcept>

using namespace Qt::StringLiterals;

TServiceDesignForm::TServiceDesignForm(QWidget *parent)
    : TBaseForm(parent)
{
    using namespace Colors;
    m_colorDesigner = new TColorDesigner(this);
    m_colorDesigner->setObjectName(u"ColorDesigner"_s);
    // The starting values pass through the setters, shades included.
    ColorScheme &scheme = *m_colorDesigner;
    scheme.setMainBackgroundColor(clBtnFace);
    scheme.setMainFontColor(clWindowText);
    scheme.setEditBoxColor(clWindow);
    scheme.setBorderBackgroundColor(clActiveCaption);
    scheme.setBorderFontColor(clCaptionText);
    scheme.setButtonNormalColor(clBtnFace);
    scheme.setButtonOverColor(clWhite);
    scheme.setButtonDisabledColor(clWhite);
    scheme.setButtonNormalLightColor(clWhite);
    scheme.setButtonOverLightColor(clWhite);
    scheme.setButtonNormalShadowColor(clBlack);
    scheme.setButtonOverShadowColor(clBlack);
    scheme.setButtonNormalFontColor(clWindowText);
    scheme.setGridBackgroundColor(clWindow);
    scheme.setGridInverseColor(clBtnFace);
    scheme.setGridSelectedColor(clActiveCaption);
    scheme.setGridSelectedItemColor(clBlack);
    scheme.setGridFontColor(clWindowText);
    // Assigned after the starting values are in, so setting them cannot reach
    // ColorDesignerRefreshColor, which may read LaBalloonFont, a label made a few lines further
    // down.
    m_colorDesigner->OnRefreshColor = [this](QObject *) { ColorDesignerRefreshColor(); };

    setClientSize(420, 340);
    // Stays hidden and only lends its font to the information balloon. It is made here and not in
    // buildUi because a refresh can come before the editor exists.
    ui.LaBalloonFont = new QLabel(PaMain());
    ui.LaBalloonFont->setObjectName(u"LaBalloonFont"_s);
    ui.LaBalloonFont->hide();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

TServiceDesignForm::~TServiceDesignForm() = default;

void TServiceDesignForm::showEvent(QShowEvent *event)
{
    makeEditor();
    TBaseForm::showEvent(event);
}

void TServiceDesignForm::makeEditor()
{
    // PaSample stands for the whole editor: buildUi makes it together with the other controls, so
    // this one pointer tells whether they exist and keeps them from being built twice.
    if (ui.PaSample)
        return;
    buildUi();
    // The provider may have called ProviderNeedSet before these controls existed, when it could
    // set only the window caption, so their texts are filled in now.
    ProviderNeedSet();
}

void TServiceDesignForm::buildUi()
{
    ui.PaSample = new DesignSamplePage(PaMain());
    ui.PaSample->setGeometry(16, 16, 388, 212);
    ui.PaSample->setScheme(m_colorDesigner);
    ui.PaSample->loadFromScheme();

    ui.PaSchemeName =
        createCaptionPanel(PaMain(), u"PaSchemeName"_s, 0, Qt::AlignRight | Qt::AlignVCenter);
    ui.PaSchemeName->setGeometry(16, 244, 120, 22);
    ui.EdSchemeName = new QLineEdit(PaMain());
    ui.EdSchemeName->setObjectName(u"EdSchemeName"_s);
    ui.EdSchemeName->setGeometry(142, 244, 260, 22);

    ui.BuSave = new QPushButton(PaMain());
    ui.BuSave->setObjectName(u"BuSave"_s);
    ui.BuSave->setGeometry(196, 300, 100, 24);
    connect(ui.BuSave, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSaveClick(); }); });
    ui.BuCancel = new QPushButton(PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(302, 300, 100, 24);
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TServiceDesignForm::ProviderNeedSet()
{
    SetVisualCaption(Provider()->GetValue(u"ServiceDesignFormCaption"_s));
    if (!ui.PaSample)
        return;
    ui.BuSave->setText(Provider()->GetValue(u"SaveCaption"_s));
    ui.BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    setPanelCaption(ui.PaSchemeName, Provider()->GetValue(u"ColorSchemeCaption"_s) + u':');
}

void TServiceDesignForm::ColorDesignerRefreshColor()
{
    ProgramColors &colors = programColors();
    // Must come first: the tooltip palette and both callbacks below take their colours from what
    // this derives.
    deriveRefreshColors(*m_colorDesigner, colors);
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, toQColor(colors.HintColor));
    QToolTip::setPalette(hints);
    if (SetInformationBalloonDesign)
        SetInformationBalloonDesign(ui.LaBalloonFont->font(), colors.InformationBalloonColor);
    if (SetProductListDiscountColor)
        SetProductListDiscountColor(colors.HintColor);
}

void TServiceDesignForm::RefreshColorByWindows(const AccentSettings &settings)
{
    applyAccentColors(*m_colorDesigner, WindowsAccentColors(settings));
    m_colorDesigner->RefreshColors();
}

void TServiceDesignForm::InitNewDesign()
{
    makeEditor();
    m_designFileName.clear();
    ui.EdSchemeName->setEnabled(true);
    ui.EdSchemeName->clear();
    // The colours are not reset: a new design starts from what the scheme holds now.
    ui.PaSample->loadFromScheme();
}

void TServiceDesignForm::InitModifyDesign(const QString &DesignFileName)
{
    makeEditor();
    m_designFileName = DesignFileName;
    QString version, name;
    ColorScheme::GetDesignInfo(DesignFileName, version, name);
    // The name is locked, so a modified design is saved under the name read from its file. The
    // sample shows the scheme's present colours; only version and name are asked of the file here.
    ui.EdSchemeName->setEnabled(false);
    ui.EdSchemeName->setText(name);
    ui.PaSample->loadFromScheme();
}

// A design that cannot be written is reported and the editor stays open.
void TServiceDesignForm::BuSaveClick()
{
    const QString name = ui.EdSchemeName->text().trimmed();
    QString fileName = m_designFileName;
    // Only a new design has no path yet; a modified one goes back to its own file without a
    // question.
    if (fileName.isEmpty()) {
        const ShellServices *shell = uiEnvironment().shell;
        // With an application folder /opt/app and the name Blue, the save dialog proposes
        // /opt/app/Design/Blue; without a shell the working directory replaces the application
        // folder.
        const QString folder =
            QDir(shell ? shell->appDir() : QDir::currentPath()).filePath(u"Design"_s);
        fileName = AskDesignFileName
                       ? AskDesignFileName(folder, name)
                       : QFileDialog::getSaveFileName(this, QString(), QDir(folder).filePath(name),
                                                      u"Korvana Design File (*.kvd)"_s);
        if (fileName.isEmpty())
            return;
    }
    // The exception skips done(mrOk) and travels to the runGuarded around the button's click.
    if (!m_colorDesigner->SaveToDesignFile(name, fileName))
        throw std::runtime_error(
            (u"Cannot write "_s + QDir::toNativeSeparators(fileName)).toStdString());
    done(mrOk);
}

void SetImageSize(QLabel *Image, int MaxWidth, int MaxHeight)
{
    const QPixmap picture = Image->pixmap();
    Image->resize(fittedImageSize(picture.size(), MaxWidth, MaxHeight));
    // Without scaled contents the label would draw the picture at its own size and cut off what
    // does not fit.
    Image->setScaledContents(true);
}

#include "moc_tservicedesignform.cpp"
