/*
 * Builds the remote print and e-invoice tabs and keeps the e-invoice group's look in step with its
 * switch. A click on the switch stores the state, reads the folder again and redraws the group
 * through showEInvoice, which Load also uses for the first display. The account fields are written
 * when they are left, and only if the user edited them. Fixed captions come from the translation
 * step of the frame, not from the builders.
 */
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

// The remote print and e-invoice tabs: the second copy of a remote print, the e-invoice
// function with its folder, and the installation's service account.

using namespace Qt::StringLiterals;

namespace {

// The e-invoice group's frame while the function is on and while it is off.
constexpr int EInvoiceOnColor = 16333361; // BGR
// The group has two rows while the function is on and only the switch's row while it is off. A
// change to the rows in buildEInvoiceTab may need new heights here.
constexpr int EInvoiceOnHeight = 91;
constexpr int EInvoiceOffHeight = 42;

// Splits a colour number with red in the lowest byte. For 16333361 the bytes are red 49, green 58
// and blue 249, a strong blue; reading it in the usual RGB order would swap red and blue.
QColor bgrColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

QWidget *TInvoiceSettingsFrame::buildRemotePrintTab()
{
    QWidget *tab = tabPage(u"TsRemotePrintSettings"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaRemotePrintInformation"_s);
    note->setWordWrap(true);
    ui.information.append(note);
    tab->layout()->addWidget(note);
    // No follow-up function is given, so a click on this box only stores the value.
    ui.ChbPrintSecondCopyOnRemotePrint = option(
        tab, u"ChbPrintSecondCopyOnRemotePrint"_s, u"PrintSecondCopyOnRemotePrintCaption"_s,
        u"Print a second copy automatically on the chosen printer when printing remotely"_s,
        &TConfig::GetPrintSecondCopyOnRemotePrint, &TConfig::SetPrintSecondCopyOnRemotePrint);
    return tab;
}

// Creates the switch and folder row inside one frame, then the account group below it. Nothing is
// read from the configuration while building; Load fills the fields.
QWidget *TInvoiceSettingsFrame::buildEInvoiceTab()
{
    QWidget *tab = tabPage(u"TsEInvoiceSettings"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaEInvoiceInformation"_s);
    note->setWordWrap(true);
    ui.information.append(note);
    tab->layout()->addWidget(note);

    ui.GbEInvoice = namedWidget<QGroupBox>(tab, u"GbEInvoice"_s);
    auto *group = new QVBoxLayout(ui.GbEInvoice);
    ui.ShEInvoice = namedWidget<QFrame>(ui.GbEInvoice, u"ShEInvoice"_s);
    ui.ShEInvoice->setFrameShape(QFrame::Box);
    auto *shape = new QGridLayout(ui.ShEInvoice);
    ui.ChbEInvoiceEnabled = namedWidget<QCheckBox>(ui.ShEInvoice, u"ChbEInvoiceEnabled"_s);
    ui.ImEInvoice = namedWidget<QLabel>(ui.ShEInvoice, u"ImEInvoice"_s);
    ui.ImEInvoice->setText(u"✔"_s);
    ui.LaEInvoiceDir = namedWidget<QLabel>(ui.ShEInvoice, u"LaEInvoiceDir"_s);
    ui.EdEInvoiceDir = namedWidget<QLineEdit>(ui.ShEInvoice, u"EdEInvoiceDir"_s);
    // The folder is for display only. Its text is taken from the configuration by Load and by
    // ChbEInvoiceEnabledClick.
    ui.EdEInvoiceDir->setReadOnly(true);
    ui.BuOpenEInvoiceDir = namedWidget<QPushButton>(ui.ShEInvoice, u"BuOpenEInvoiceDir"_s);
    ui.BuOpenEInvoiceDir->setAutoDefault(false);
    // The switch and its mark share the first row. The folder's label, path and button form the
    // second, which showEInvoice hides as a whole.
    shape->addWidget(ui.ChbEInvoiceEnabled, 0, 0, 1, 2);
    shape->addWidget(ui.ImEInvoice, 0, 2);
    shape->addWidget(ui.LaEInvoiceDir, 1, 0);
    shape->addWidget(ui.EdEInvoiceDir, 1, 1);
    shape->addWidget(ui.BuOpenEInvoiceDir, 1, 2);
    group->addWidget(ui.ShEInvoice);
    tab->layout()->addWidget(ui.GbEInvoice);
    connect(ui.ChbEInvoiceEnabled, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbEInvoiceEnabledClick(); }); });
    connect(ui.BuOpenEInvoiceDir, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Read at the moment of the click, so the button opens the folder now configured even
            // if the field shows an older text. Without the openFolder callback the desktop's own
            // handler is used.
            const QString folder = config().GetEInvoiceStorage();
            if (m_services.openFolder)
                m_services.openFolder(folder);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
    });

    // The installation's account at the maker's services (e-invoice upload, remote delivery).
    ui.GbServiceAccount = namedWidget<QGroupBox>(tab, u"GbServiceAccount"_s);
    // Only the key is registered here. The text arrives when ProviderNeedSet applies m_texts, and
    // the two form rows below work the same way.
    m_texts.caption(ui.GbServiceAccount, u"ServiceAccountCaption"_s);
    auto *account = new QFormLayout(ui.GbServiceAccount);
    ui.EdUploadAccountId = textField(ui.GbServiceAccount, u"EdUploadAccountId"_s);
    // Restricts the entry to digits within the int range, up to 2147483647, so that toInt below
    // can convert an accepted number. The field owns the validator.
    ui.EdUploadAccountId->setValidator(
        new QIntValidator(0, std::numeric_limits<int>::max(), ui.EdUploadAccountId));
    ui.EdUploadAccountCode = textField(ui.GbServiceAccount, u"EdUploadAccountCode"_s);
    ui.EdUploadAccountCode->setEchoMode(QLineEdit::Password);
    // Replaces the limit of 255 that textField sets by default.
    ui.EdUploadAccountCode->setMaxLength(64);
    m_texts.formRow(account, u"AccountIdCaption"_s, ui.EdUploadAccountId);
    m_texts.formRow(account, u"AccountCodeCaption"_s, ui.EdUploadAccountCode);
    tab->layout()->addWidget(ui.GbServiceAccount);
    connect(ui.EdUploadAccountId, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            // Typing sets the modified flag and setText clears it, so passing through the field
            // after Load writes nothing.
            if (ui.EdUploadAccountId->isModified())
                config().SetUploadAccountId(ui.EdUploadAccountId->text().toInt());
            // Cleared after storing, otherwise leaving the field again would write the same number
            // once more.
            ui.EdUploadAccountId->setModified(false);
        });
    });
    // The stored code is written again only when the user typed a new one.
    connect(ui.EdUploadAccountCode, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            // This also protects a stored code that cannot be opened: Load shows it as an empty
            // field, and merely leaving that field must not replace it. Spaces around a typed code
            // are dropped.
            if (ui.EdUploadAccountCode->isModified())
                config().SetUploadAccountCode(ui.EdUploadAccountCode->text().trimmed());
            ui.EdUploadAccountCode->setModified(false);
        });
    });
    return tab;
}

// Changes only the appearance and stores nothing, so Load can call it as well as the click
// handler.
void TInvoiceSettingsFrame::showEInvoice(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{ui.ImEInvoice, ui.LaEInvoiceDir,
                                                            ui.EdEInvoiceDir, ui.BuOpenEInvoiceDir})
        widget->setVisible(on);
    const QColor color = on ? bgrColor(EInvoiceOnColor) : QColor(Qt::lightGray);
    // The selector names this one frame. A plain QFrame rule would also put a border around the
    // labels inside, since QLabel is derived from QFrame.
    ui.ShEInvoice->setStyleSheet(
        u"QFrame#ShEInvoice { border: 1px solid %1; }"_s.arg(color.name()));
    // The height is fixed in both states, so hiding the second row really closes the gap instead
    // of leaving an empty area.
    ui.ShEInvoice->setFixedHeight(on ? EInvoiceOnHeight : EInvoiceOffHeight);
}

void TInvoiceSettingsFrame::ChbEInvoiceEnabledClick()
{
    const bool on = ui.ChbEInvoiceEnabled->isChecked();
    // Stored as a number, not a bool. Load treats exactly 1 as on.
    config().SetEInvoiceEnabled(on ? 1 : 0);
    // Read after the switch is stored, so the field shows the folder that the configuration
    // reports for the new state.
    ui.EdEInvoiceDir->setText(config().GetEInvoiceStorage());
    showEInvoice(on);
}
