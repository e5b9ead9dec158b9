/*
 * Shows one list of functions per function key and writes each choice to the settings as soon as
 * it is made. The visible lists hold captions, while a hidden list holds the function identifiers
 * in the same row order, so a row number leads from one to the other. Load() fills both and
 * selects the stored choices; CobChange() goes the other way, from row to identifier to settings.
 * A language change replaces the captions in place, which keeps rows and choices valid.
 */
#include "shell/settings/ui/thotkeysettingsframe.h"

#include "shell/settings/hotkeys.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/slotguard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THotkeySettingsFrame::THotkeySettingsFrame(const SettingsPageServices &services, QWidget *parent)
    : TSettingsPage(services, 37, parent)
{
    setObjectName(u"Hotkey"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

void THotkeySettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // The index counts from 0 while names and stored keys count from 1: i = 0 makes "F1", "LaF1"
    // and "CobF1". The arrays have 12 places, so KeyCount must not exceed that.
    for (int i = 0; i < Hotkeys::KeyCount; ++i) {
        auto *label = new QLabel(u"F%1"_s.arg(i + 1), this);
        label->setObjectName(u"LaF%1"_s.arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(36);
        auto *list = new QComboBox(this);
        list->setObjectName(u"CobF%1"_s.arg(i + 1));
        list->setMaxVisibleItems(26);
        keepEntriesWhole(list);
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, i] { runGuarded(this, [this, i] { CobChange(i); }); });
        m_labels[size_t(i)] = label;
        m_lists[size_t(i)] = list;
        grid->addWidget(label, i, 0);
        grid->addWidget(list, i, 1);
    }
    // The empty third column takes the spare width, which keeps the lists beside their labels.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    CobHotkeyIdList = new QComboBox(this);
    CobHotkeyIdList->setObjectName(u"CobHotkeyIdList"_s);
    // Serves as a lookup table and is in no layout.
    CobHotkeyIdList->hide();
}

void THotkeySettingsFrame::Load()
{
    const auto textOf = [this](const QString &key) { return text(key); };
    CobHotkeyIdList->clear();
    QStringList captions;
    // Captions and identifiers are added in the same pass; a function skipped in one of them would
    // shift the rows and store wrong identifiers.
    for (const Hotkeys::Function &function : Hotkeys::functions()) {
        captions.append(Hotkeys::caption(function, textOf));
        CobHotkeyIdList->addItem(QString::number(function.id));
    }
    TConfig &settings = config();
    for (int i = 0; i < Hotkeys::KeyCount; ++i) {
        QComboBox *list = m_lists[size_t(i)];
        // Clearing and refilling changes the current row, and CobChange() must not take that for a
        // choice of the user.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(captions);
        const int stored = Hotkeys::storedId(settings, i + 1);
        const int row = CobHotkeyIdList->findText(QString::number(stored));
        // findText() gives -1 for an identifier not in the list, and matches whole texts, so 1
        // does not find "12". Row 0 stands for an unused key and shares the other branch.
        if (row > 0) {
            list->setCurrentIndex(row);
        } else {
            // An identifier not offered (or none) means the key is not used.
            list->setCurrentIndex(0);
            if (stored != Hotkeys::NotUsed)
                Hotkeys::store(settings, i + 1, Hotkeys::NotUsed);
        }
        // Needed here because the blocked signal did not reach CobChange().
        showKeyInUse(i);
    }
}

void THotkeySettingsFrame::CobChange(int index)
{
    if (FrameLoadingProgress())
        return;
    const int row = m_lists[size_t(index)]->currentIndex();
    // A list without a selection has row -1 and nothing to store.
    if (row < 0)
        return;
    Hotkeys::store(config(), index + 1, CobHotkeyIdList->itemText(row).toInt());
    showKeyInUse(index);
}

void THotkeySettingsFrame::showKeyInUse(int index)
{
    QLabel *label = m_labels[size_t(index)];
    const bool used = m_lists[size_t(index)]->currentIndex() > 0;
    label->setEnabled(used);
    label->setFrameShape(used ? QFrame::Box : QFrame::NoFrame);
}

void THotkeySettingsFrame::ProviderNeedSet()
{
    SetAccessDeniedText();
    // The captions in the new language; each key keeps its choice.
    const auto textOf = [this](const QString &key) { return text(key); };
    const std::vector<Hotkeys::Function> &functions = Hotkeys::functions();
    for (QComboBox *list : m_lists) {
        // Changing an item's text leaves the current row alone, so nothing is stored. Before the
        // first Load() the lists are empty and the loop does nothing.
        for (int row = 0; row < list->count() && row < int(functions.size()); ++row)
            list->setItemText(row, Hotkeys::caption(functions[size_t(row)], textOf));
    }
}

#include "moc_thotkeysettingsframe.cpp"
