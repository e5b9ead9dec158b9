/*
 * Holds two settings pages: one chooses the interface language, the other the widget style and the
 * colours derived from it. On the language page the rows of the list match the entries of m_files,
 * so the two are always rebuilt together, and a click stores the file name, has the language
 * loaded and scans the folder again. On the style page a change is stored, handed to the
 * applyStyle service and followed by SetColorByStyle(), which reads the application's palette and
 * passes the colours on. That order matters, since the palette is the source of those colours.
 * Filling the style controls is muted by m_muted, so it stores nothing.
 */
#include "shell/settings/ui/tlanguagesettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tcolordesigner.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyleFactory>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// buildUi() comes first, because the language handler and Load() use the widgets without checking
// them.
TLanguageSettingsFrame::TLanguageSettingsFrame(const SettingsPageServices &services,
                                               QWidget *parent)
    : TSettingsPage(services, 27, parent)
{
    setObjectName(u"LanguageFrame"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

void TLanguageSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PaLanguageHeader = new QLabel(this);
    ui.PaLanguageHeader->setObjectName(u"PaLanguageHeader"_s);
    ui.LiLanguage = new QListWidget(this);
    ui.LiLanguage->setObjectName(u"LiLanguage"_s);
    // The flags (35 by 22) in their proportions, within the 20 pixels of an item.
    ui.LiLanguage->setIconSize(QSize(29, 18));
    layout->addWidget(ui.PaLanguageHeader);
    layout->addWidget(ui.LiLanguage, 1);
    ui.LaTranslationNote = new QLabel(this);
    ui.LaTranslationNote->setObjectName(u"LaTranslationNote"_s);
    ui.LaTranslationNote->setWordWrap(true);
    layout->addWidget(ui.LaTranslationNote);
    // itemClicked comes from the mouse alone, so selecting a row in LoadLanguageList() does not
    // load a language. Clicking the row already selected loads it again.
    connect(ui.LiLanguage, &QListWidget::itemClicked, this,
            [this] { runGuarded(this, [this] { LiLanguageClick(); }); });
}

void TLanguageSettingsFrame::ProviderNeedSet()
{
    ui.PaLanguageHeader->setText(u" "_s + text(u"LanguageCaption"_s, u"Language"_s));
    // In the page's language like the rest of it; the program's own text where a file lacks it.
    // No entry of the list carries a mark, so the note names none.
    ui.LaTranslationNote->setText(
        text(u"LanguageTranslationInformation"_s,
             u"If you have remarks on the translation of the program, or would like to take part "
             "in the translation, please tell our customer service."_s));
    SetAccessDeniedText();
}

// Asked for anew at each use, so the folder follows the shell's program folder.
QString TLanguageSettingsFrame::languageFolder() const
{
    return QDir(m_services.shell.appDir()).filePath(u"Language"_s);
}

// Scans the folder and rebuilds the list to match, one row per file in the order of m_files.
// Nothing may sort or filter the list on its own, because LoadLanguage() uses the row as an index
// into m_files.
void TLanguageSettingsFrame::LoadLanguageList(const QString &folder)
{
    m_files = LanguageFiles::scan(folder);
    const QSignalBlocker blocker(ui.LiLanguage);
    ui.LiLanguage->clear();
    for (const LanguageFile &file : std::as_const(m_files)) {
        auto *item = new QListWidgetItem(file.displayName, ui.LiLanguage);
        // A language without a flag file is listed by its name alone.
        if (!file.flagPath.isEmpty())
            item->setIcon(QIcon(file.flagPath));
        item->setSizeHint(QSize(0, 20));
    }
    // With no language files there is no row to select, and the shell keeps its print language
    // index.
    if (m_files.isEmpty())
        return;
    const int selected = LanguageFiles::selectedIndex(m_files, config().GetLanguage());
    ui.LiLanguage->setCurrentRow(selected);
    m_services.shell.setPrintLanguageIndexActive(selected);
}

// Makes the selected row the program's language. The file name is copied out before the list is
// rebuilt at the end, since that replaces m_files.
void TLanguageSettingsFrame::LoadLanguage(const QString &folder)
{
    const int row = ui.LiLanguage->currentRow();
    // Without a valid row the stored language is used again; the comparison below then finds no
    // difference and nothing is written.
    const QString fileName = row >= 0 && row < m_files.size() ? m_files[row].fileName.trimmed()
                                                              : config().GetLanguage();
    if (config().GetLanguage() != fileName)
        config().SetLanguage(fileName);
    // Loads after the setting is written, as the service is given no file name.
    if (m_services.loadLanguage)
        m_services.loadLanguage();
    LoadLanguageList(folder);
}

// The list has to be filled first, because LoadLanguage() works from its current row. If
// selectedIndex() settles on a file other than the stored one, that file's name is written to the
// settings here.
void TLanguageSettingsFrame::Load()
{
    LoadLanguageList(languageFolder());
    LoadLanguage(languageFolder());
}

void TLanguageSettingsFrame::LiLanguageClick()
{
    // Read before LoadLanguage(), which clears the list and selects a row anew. The deposit
    // caption, in contrast, is fetched after it, once the new language has been asked for.
    const int row = ui.LiLanguage->currentRow();
    if (row < 0)
        return;
    LoadLanguage(languageFolder());
    config().SetLastSelectedLanguage(row);
    // The deposit product is named in the interface language.
    LanguageFiles::renameDepositProduct(m_services.data.DataBase,
                                        text(u"DepositCaption"_s, u"Deposit"_s));
}

TStyleSettingsFrame::TStyleSettingsFrame(const SettingsPageServices &services, QWidget *parent)
    : TSettingsPage(services, -1, parent)
{
    setObjectName(u"StyleSettingsFrame"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

// The style list stays empty here; Load() fills it with the handlers already connected, which is
// why it needs m_muted.
void TStyleSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.ChbUseCustomStyle = new QCheckBox(this);
    ui.ChbUseCustomStyle->setObjectName(u"ChbUseCustomStyle"_s);
    ui.GbStyles = new QGroupBox(this);
    ui.GbStyles->setObjectName(u"GbStyles"_s);
    ui.CobStyleList = new QComboBox(ui.GbStyles);
    ui.CobStyleList->setObjectName(u"CobStyleList"_s);
    ui.ChbBorderByStyle = new QCheckBox(ui.GbStyles);
    ui.ChbBorderByStyle->setObjectName(u"ChbBorderByStyle"_s);
    auto *group = new QVBoxLayout(ui.GbStyles);
    group->addWidget(ui.CobStyleList);
    group->addWidget(ui.ChbBorderByStyle);
    layout->addWidget(ui.ChbUseCustomStyle);
    layout->addWidget(ui.GbStyles);
    layout->addStretch();
    connect(ui.ChbUseCustomStyle, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { ChbUseCustomStyleClick(); }); });
    connect(ui.CobStyleList, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CobStyleListChange(); }); });
    connect(ui.ChbBorderByStyle, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { ChbBorderByStyleClick(); }); });
}

void TStyleSettingsFrame::ProviderNeedSet()
{
    ui.ChbUseCustomStyle->setText(text(u"UseCustomStyleCaption"_s, u"Use custom style"_s));
    ui.GbStyles->setTitle(text(u"AppearanceCaption"_s, u"Appearance"_s));
    ui.ChbBorderByStyle->setText(text(u"StyledBorderCaption"_s, u"Styled border"_s));
}

void TStyleSettingsFrame::Load()
{
    // Adding the styles selects the first one, and CobStyleListChange() would store and apply it.
    // The old value of m_muted returns on every way out of the method.
    const QScopedValueRollback muted(m_muted, true);
    ui.ChbUseCustomStyle->setChecked(config().GetUseCustomStyle());
    // Set directly, because an unchanged check box emits no signal.
    ui.GbStyles->setEnabled(ui.ChbUseCustomStyle->isChecked());
    QStringList styles = QStyleFactory::keys();
    // ChbUseCustomStyleClick() falls back to "Windows", so the name is offered even where Qt does
    // not list it.
    if (!styles.contains(u"Windows"_s))
        styles.append(u"Windows"_s);
    styles.sort(Qt::CaseInsensitive);
    ui.CobStyleList->clear();
    ui.CobStyleList->addItems(styles);
    SetColorByStyle();
    // The position must be looked up after sorting: with Fusion and Windows in the list, an active
    // "Windows" gives row 1. A style not in the list gives -1, which means no selection.
    ui.CobStyleList->setCurrentIndex(int(styles.indexOf(m_services.shell.activeStyleName())));
    ui.ChbBorderByStyle->setChecked(config().GetBorderByStyle());
}

// Translates the current application palette into m_colors, then into the colour designer if one
// is in use. Call it after applyStyle, or it picks up the colours of the previous style.
void TStyleSettingsFrame::SetColorByStyle()
{
    const QPalette palette = QApplication::palette();
    // Reads from the active group unless told otherwise; the grey text is the one colour taken
    // from the disabled group.
    const auto color = [&palette](QPalette::ColorRole role,
                                  QPalette::ColorGroup group = QPalette::Active) {
        return fromQColor(palette.color(group, role));
    };
    TStyleColorData &d = m_colors;
    // WindowColor is the background of input fields and lists, hence Base; the palette's Window
    // role goes to BackgroundColor and the menus.
    d.WindowColor = color(QPalette::Base);
    d.WindowTextColor = color(QPalette::WindowText);
    d.CaptionTextColor = color(QPalette::WindowText);
    d.MenuColor = color(QPalette::Window);
    d.MenuTextColor = color(QPalette::WindowText);
    d.BackgroundColor = color(QPalette::Window);
    d.HighlightColor = color(QPalette::Highlight);
    d.HighlightTextColor = color(QPalette::HighlightedText);
    d.BtnFaceColor = color(QPalette::Button);
    d.BtnShadowColor = color(QPalette::Dark);
    d.BtnTextColor = color(QPalette::ButtonText);
    d.BtnHighlightColor = color(QPalette::Light);
    d.D3DkShadowColor = color(QPalette::Shadow);
    d.D3LightColor = color(QPalette::Midlight);
    d.GrayTextColor = color(QPalette::Text, QPalette::Disabled);
    d.InactiveBorderColor = color(QPalette::Mid);
    d.InfoTextColor = color(QPalette::ToolTipText);
    d.InfoBkColor = color(QPalette::ToolTipBase);
    d.HotLightColor = color(QPalette::Link);
    d.MenuHighlightColor = color(QPalette::Highlight);
    d.MenuBarColor = color(QPalette::Window);
    // The derived shades move away from the button face: lighter on a dark style, darker on a
    // light one. The border uses 12 or 10, the highlight 5 in both directions.
    const bool dark = IsDarkColor(d.BtnFaceColor);
    d.KV_BorderBackgroundColor =
        dark ? ColorToLight(d.BtnFaceColor, 12) : ColorToDark(d.BtnFaceColor, 10);
    d.KV_BackgroundHighlightColor =
        dark ? ColorToLight(d.BtnFaceColor, 5) : ColorToDark(d.BtnFaceColor, 5);
    d.KV_BorderFontColor = ColorToRGB(Colors::clWindowText);
    d.KV_ButtonHotTextColor = color(QPalette::ButtonText);

    // Gives null when the registry holds no designer or another kind of colour scheme; the setters
    // below are then skipped.
    auto *designer = dynamic_cast<TColorDesigner *>(ColorSchemeRegistry::instance());
    // Runs at every return, so the listener gets the colours even without a designer, and
    // otherwise after the designer has been updated.
    const auto passOn = qScopeGuard([this] {
        if (m_services.styleColorsChanged)
            m_services.styleColorsChanged(m_colors);
    });
    if (!designer)
        return;
    designer->setMainBackgroundColor(d.BtnFaceColor);
    designer->setMainFontColor(d.WindowTextColor);
    designer->setEditBoxColor(d.WindowColor);
    designer->setBorderBackgroundColor(d.KV_BorderBackgroundColor);
    designer->setBorderFontColor(d.CaptionTextColor);
    designer->setButtonNormalColor(d.KV_BackgroundHighlightColor);
    // These setters store their own lighter or darker shade of the colour given.
    designer->setButtonOverColor(d.HighlightColor);
    designer->setButtonDisabledColor(d.InactiveBorderColor);
    designer->setButtonNormalLightColor(d.BtnFaceColor);
    designer->setButtonNormalShadowColor(d.BtnFaceColor);
    designer->setButtonOverLightColor(d.HighlightColor);
    designer->setButtonOverShadowColor(d.HighlightColor);
    designer->setButtonNormalFontColor(d.WindowTextColor);
    designer->setGridBackgroundColor(d.WindowColor);
    // The grid shades are kept close to the field background: 3 darker for the inverse colour, 6
    // darker for the selected item.
    designer->setGridInverseColor(ColorToDark(d.WindowColor, 3));
    designer->setGridSelectedColor(ColorToLight(d.HighlightColor, 6));
    designer->setGridSelectedItemColor(ColorToDark(d.WindowColor, 6));
    designer->setGridFontColor(d.WindowTextColor);
    // Comes after the setters, so that the refresh works with the complete set of colours.
    if (designer->Active())
        designer->RefreshColors();
}

void TStyleSettingsFrame::ChbUseCustomStyleClick()
{
    const bool on = ui.ChbUseCustomStyle->isChecked();
    // Stands before the check for muting, so the group follows the box during loading too.
    ui.GbStyles->setEnabled(on);
    if (m_muted || FrameLoadingProgress())
        return;
    config().SetUseCustomStyle(on);
    // Switching off applies "Windows" but leaves the stored style name alone, so the user's
    // earlier choice is not lost.
    if (m_services.applyStyle)
        m_services.applyStyle(on ? ui.CobStyleList->currentText() : u"Windows"_s);
    SetColorByStyle();
}

void TStyleSettingsFrame::CobStyleListChange()
{
    // Index -1 occurs when the list is cleared or nothing is selected; an empty style name must
    // not be stored.
    if (m_muted || FrameLoadingProgress() || ui.CobStyleList->currentIndex() < 0)
        return;
    config().SetStyleName(ui.CobStyleList->currentText());
    if (m_services.applyStyle)
        m_services.applyStyle(ui.CobStyleList->currentText());
    SetColorByStyle();
}

// Only stores the choice; neither the style nor the colours are applied again here.
void TStyleSettingsFrame::ChbBorderByStyleClick()
{
    if (m_muted || FrameLoadingProgress())
        return;
    config().SetBorderByStyle(ui.ChbBorderByStyle->isChecked());
}

#include "moc_tlanguagesettingsframe.cpp"
