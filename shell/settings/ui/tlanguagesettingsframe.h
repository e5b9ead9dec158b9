#pragma once

#include "shell/settings/languagefiles.h"
#include "shell/settings/ui/settingspage.h"

#include "foundation/shared/mainparams.h"

class QLabel;
class QListWidget;

// The interface language, chosen from the language files of the program's "Language" folder.
class TLanguageSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TLanguageSettingsFrame(const SettingsPageServices &services,
                                    QWidget *parent = nullptr);

    void Load() override;
    void LoadLanguageList(const QString &folder);
    // Loads the selected language file (the configured one while the list is empty).
    void LoadLanguage(const QString &folder);
    QString languageFolder() const;
    const QList<LanguageFile> &files() const { return m_files; }

private:
    void buildUi();
    void ProviderNeedSet();
    void LiLanguageClick();

    QList<LanguageFile> m_files;
    struct
    {
        QLabel *PaLanguageHeader = nullptr;
        QListWidget *LiLanguage = nullptr;
        QLabel *LaTranslationNote = nullptr;
    } ui;
};

class QCheckBox;
class QComboBox;
class QGroupBox;

// Whether the program paints with a visual style, which one, and window borders by the style.
class TStyleSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TStyleSettingsFrame(const SettingsPageServices &services, QWidget *parent = nullptr);

    void Load() override;
    // Derives the program's own colours from the active style's palette and gives them to the
    // colour scheme, which repaints every window.
    void SetColorByStyle();
    const TStyleColorData &StyleColors() const { return m_colors; }

private:
    void buildUi();
    void ProviderNeedSet();
    void ChbUseCustomStyleClick();
    void CobStyleListChange();
    void ChbBorderByStyleClick();

    bool m_muted = false;
    TStyleColorData m_colors;
    struct
    {
        QCheckBox *ChbUseCustomStyle = nullptr;
        QGroupBox *GbStyles = nullptr;
        QComboBox *CobStyleList = nullptr;
        QCheckBox *ChbBorderByStyle = nullptr;
    } ui;
};
