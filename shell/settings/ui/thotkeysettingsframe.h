#pragma once

#include "shell/settings/ui/settingspage.h"

#include <array>

class QComboBox;
class QLabel;

// The function-key page of the settings tree: for each of F1 to F12 the function it starts,
// stored for the user at once when chosen.
class THotkeySettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit THotkeySettingsFrame(const SettingsPageServices &services, QWidget *parent = nullptr);

    void Load() override;
    // The key's list (0 for F1).
    QComboBox *KeyList(int index) const { return m_lists[size_t(index)]; }
    QLabel *KeyLabel(int index) const { return m_labels[size_t(index)]; }

private:
    void buildUi();
    void ProviderNeedSet();
    // A key's choice: stored at once; the key's label shows whether the key is in use.
    void CobChange(int index);
    void showKeyInUse(int index);

    std::array<QLabel *, 12> m_labels{};
    std::array<QComboBox *, 12> m_lists{};
    // The identifier of each function at the position of its caption.
    QComboBox *CobHotkeyIdList = nullptr;
};
