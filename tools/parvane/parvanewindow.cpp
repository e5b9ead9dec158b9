/*
 * Builds the upgrade window and drives a ParvaneRun from its buttons. The check button admits the
 * administrator and asks for a newer version; when there is one, a hidden panel with the upgrade
 * button appears, and that button downloads and installs in one go, relying on the admission made
 * before. Results show as a state picture, a line of text that turns red for problems, or a
 * balloon at the field at fault. The run object holds the state of the upgrade, so the window
 * keeps nothing of it beyond what its widgets show.
 */
#include "tools/parvane/parvanewindow.h"

#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tballooninfo.h"

#include "foundation/net/upgradesignature.h"
#include "tools/parvane/parvanerun.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The object name is the handle by which a widget can be found from outside, for instance with
// findChild.
QPushButton *parvaneButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel *parvaneLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The run is held by reference and must outlive the window. The order of building matters:
// showState needs the three pictures and showProblem needs LaDisplay, so both are called only
// after these exist.
ParvaneWindow::ParvaneWindow(ParvaneRun &run, QWidget *parent)
    : QMainWindow(parent)
    , m_run(run)
{
    setWindowTitle(u"Parvane"_s);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(u"Korvana Számlázó Network - program frissítés"_s, central));
    auto *form = new QFormLayout;
    EdAdminName = new QLineEdit(central);
    EdAdminName->setObjectName(u"EdAdminName"_s);
    EdAdminPassword = new QLineEdit(central);
    EdAdminPassword->setObjectName(u"EdAdminPassword"_s);
    EdAdminPassword->setEchoMode(QLineEdit::Password);
    form->addRow(u"Rendszergazda neve:"_s, EdAdminName);
    form->addRow(u"Rendszergazda jelszava:"_s, EdAdminPassword);
    layout->addLayout(form);

    auto *group = new QGroupBox(u"Program frissítés"_s, central);
    auto *groupLayout = new QVBoxLayout(group);
    LaCurrentVersion = parvaneLabel(u"LaCurrentVersion"_s, group);
    BuCheckUpgrade =
        parvaneButton(u"BuCheckUpgrade"_s, u"Új verzió keresése az interneten"_s, group);
    // One state picture at a time beside the check button, and the upgrade's explanation.
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(BuCheckUpgrade);
    // The object name given here is also what statePicture returns for the picture on show.
    const auto picture = [group](const QString &name, QStyle::StandardPixmap kind) {
        auto *image = new QLabel(group);
        image->setObjectName(name);
        image->setPixmap(group->style()->standardIcon(kind).pixmap(24, 24));
        return image;
    };
    ImRefresh_INFO = picture(u"ImRefresh_INFO"_s, QStyle::SP_MessageBoxInformation);
    ImRefresh_DOWNLOAD = picture(u"ImRefresh_DOWNLOAD"_s, QStyle::SP_ArrowDown);
    ImRefresh_OK = picture(u"ImRefresh_OK"_s, QStyle::SP_DialogApplyButton);
    for (QLabel *image : {ImRefresh_INFO, ImRefresh_DOWNLOAD, ImRefresh_OK})
        checkRow->addWidget(image);
    auto *BiUpgrade = new TBalloonInfo(group);
    BiUpgrade->setObjectName(u"BiUpgrade"_s);
    BiUpgrade->setTitleText(u"Program frissítés"_s);
    BiUpgrade->setMessageText(
        u"A frissítést csak a rendszergazda futtathatja, miután azonosította magát.\n\n"
        "Indításakor egyetlen felhasználó sem lehet bejelentkezve az adatbázisba, és amíg fut, "
        "a program senkit sem enged belépni.\n\n"
        "A legújabb verzió és a többi frissített állomány letöltése néhány percig is "
        "eltarthat.\n\n"
        "Utána a számlázóprogramot rendszergazda módban kell elindítani, hogy az esetleges "
        "adatbázis-frissítés is lefusson."_s);
    BiUpgrade->setIconType(1);
    BiUpgrade->setActive(true);
    checkRow->addWidget(BiUpgrade);
    checkRow->addStretch();
    showState(State::Info);
    LaDisplay = parvaneLabel(u"LaDisplay"_s, group);
    LaDisplay->setText(u"Új verzió kereséséhez nyomja meg a fenti gombot"_s);
    // Hidden until a newer version is found.
    PaNewVersion = new QWidget(group);
    PaNewVersion->setObjectName(u"PaNewVersion"_s);
    auto *newLayout = new QVBoxLayout(PaNewVersion);
    newLayout->setContentsMargins(0, 0, 0, 0);
    LaNewestVersion = parvaneLabel(u"LaNewestVersion"_s, PaNewVersion);
    LaFileSize = parvaneLabel(u"LaFileSize"_s, PaNewVersion);
    GaProgress = new QProgressBar(PaNewVersion);
    GaProgress->setObjectName(u"GaProgress"_s);
    GaProgress->setVisible(false);
    BuUpgrade = parvaneButton(u"BuUpgrade"_s, u"Frissítés az új verzióra"_s, PaNewVersion);
    newLayout->addWidget(LaNewestVersion);
    newLayout->addWidget(LaFileSize);
    newLayout->addWidget(GaProgress);
    newLayout->addWidget(BuUpgrade);
    // Hidden as a whole, so that the labels, the gauge and the upgrade button in it appear
    // together once BuCheckUpgradeClick has found a version.
    PaNewVersion->setVisible(false);
    LaUpgradeOk = parvaneLabel(u"LaUpgradeOk"_s, group);
    LaUpgradeOk->setVisible(false);
    groupLayout->addWidget(LaCurrentVersion);
    groupLayout->addLayout(checkRow);
    // The casts give the list one element type, which the loop needs as the widgets are of
    // different classes.
    for (QWidget *widget : {PaNewVersion, static_cast<QWidget *>(LaDisplay),
                            static_cast<QWidget *>(LaUpgradeOk)})
        groupLayout->addWidget(widget);
    layout->addWidget(group);

    BuRestart = parvaneButton(u"BuRestart"_s, u"Program indítása"_s, central);
    BuExit = parvaneButton(u"BuExit"_s, u"Kilépés"_s, central);
    layout->addWidget(BuRestart);
    layout->addWidget(BuExit);
    setCentralWidget(central);

    const QString version = m_run.currentVersion();
    // Without a main program in the folder there is no version to compare and nothing to start, so
    // both buttons are off; only leaving remains.
    BuCheckUpgrade->setEnabled(!version.isEmpty());
    BuRestart->setEnabled(!version.isEmpty());
    if (version.isEmpty()) {
        LaCurrentVersion->setText(u"Jelenlegi programverzió: Nem megállapítható"_s);
        showProblem(u"Ellenőrizze, hogy a frissítőprogram és a számlázóprogram egy mappában "
                    "van-e!"_s);
    } else {
        LaCurrentVersion->setText(u"Jelenlegi programverzió: "_s + version);
        // Said at once: without the publisher's key no package can be checked or installed.
        if (!UpgradeSignature::hasPublisherKey()) {
            // The start button stays on here: a missing publisher's key stops the upgrade but not
            // the main program.
            BuCheckUpgrade->setEnabled(false);
            showProblem(UpgradeSignature::refusalText(UpgradeSignature::Check::NoKey));
        }
    }

    connect(BuCheckUpgrade, &QPushButton::clicked, this, &ParvaneWindow::BuCheckUpgradeClick);
    connect(BuUpgrade, &QPushButton::clicked, this, &ParvaneWindow::BuUpgradeClick);
    connect(BuRestart, &QPushButton::clicked, this, &ParvaneWindow::BuRestartClick);
    connect(BuExit, &QPushButton::clicked, this, &QWidget::close);
    resize(640, 420);
}

// The red style stays on the label until it is reset, which BuCheckUpgradeClick does before it
// shows an ordinary message. The label is made visible again because a found version hides it.
void ParvaneWindow::showProblem(const QString &text)
{
    LaDisplay->setStyleSheet(u"color: red"_s);
    LaDisplay->setText(text);
    LaDisplay->setVisible(true);
}

// Shows the picture of the given state and hides the other two, so that statePicture finds one at
// most.
void ParvaneWindow::showState(State state)
{
    ImRefresh_INFO->setVisible(state == State::Info);
    ImRefresh_DOWNLOAD->setVisible(state == State::Download);
    ImRefresh_OK->setVisible(state == State::Ok);
}

QString ParvaneWindow::statePicture() const
{
    for (const QLabel *image : {ImRefresh_INFO, ImRefresh_DOWNLOAD, ImRefresh_OK}) {
        // isHidden tells what was set on the picture itself, so the answer is right even before
        // the window is shown, when isVisible would be false for all three.
        if (!image->isHidden())
            return image->objectName();
    }
    return QString();
}

// Points at the cause where there is one to point at: the name, the password, or the check button
// when users are logged in. The other refusals, such as a database error, have no field and go to
// the red line.
void ParvaneWindow::showRefusal()
{
    const QString warning = u"Figyelem!"_s;
    switch (m_run.refusal()) {
    case ParvaneRun::Refusal::Name:
        ShellBalloon::showAtControl(EdAdminName, {{}, warning, m_run.problem()});
        return;
    case ParvaneRun::Refusal::Password:
        ShellBalloon::showAtControl(EdAdminPassword, {{}, warning, m_run.problem()});
        return;
    case ParvaneRun::Refusal::LoggedInUsers:
        // The text of problem() already holds the heading and the list in one; here they are given
        // apart, as the balloon's title and message.
        ShellBalloon::showAtControl(
            BuCheckUpgrade, {{},
                             u"Figyelem! A frissítés nem futtatható, amíg más felhasználók be "
                             "vannak jelentkezve:"_s,
                             m_run.loggedInUsers().join(u'\n')});
        return;
    case ParvaneRun::Refusal::None:
    case ParvaneRun::Refusal::Other:
        break;
    }
    showProblem(m_run.problem());
}

// Admits anew on each click, so a changed name or password is always checked. Once a newer version
// is found the button stays disabled, which keeps this admission in force for BuUpgradeClick.
void ParvaneWindow::BuCheckUpgradeClick()
{
    GaProgress->setVisible(false);
    const bool admitted = m_run.admit(EdAdminName->text(), EdAdminPassword->text());
    // Cleared whether or not the admission passed: admit is done with it, and the later steps go
    // by the admission instead of the password.
    EdAdminPassword->clear();
    if (!admitted) {
        showRefusal();
        return;
    }
    switch (m_run.checkNewVersion()) {
    case ParvaneRun::VersionCheck::Failed:
        showProblem(m_run.problem());
        return;
    case ParvaneRun::VersionCheck::NoNewerVersion:
        // Takes off the red that an earlier problem may have left, since having no newer version
        // is a normal result.
        LaDisplay->setStyleSheet(QString());
        LaDisplay->setText(m_run.problem());
        showState(State::Ok);
        return;
    case ParvaneRun::VersionCheck::NewerVersion:
        break;
    }
    LaDisplay->setVisible(false);
    LaNewestVersion->setText(u"Legújabb elérhető verzió: "_s + m_run.newVersion());
    // Whole megabytes, rounded down: 5767168 bytes, which is 5.5 times 1048576, show as 5, and a
    // package below 1048576 bytes shows as 0.
    LaFileSize->setText(u"Fájlméret: ~%1 MB"_s.arg(m_run.newVersionSize() / 1048576));
    PaNewVersion->setVisible(true);
    BuCheckUpgrade->setEnabled(false);
    showState(State::Download);
}

// The installation starts only when the download succeeded. A failure of either enables the button
// again, and the next click starts over with the download. After success the panel is hidden and
// its button stays disabled.
void ParvaneWindow::BuUpgradeClick()
{
    GaProgress->setVisible(true);
    // In KiB, so that a package beyond the range of the gauge's numbers still fits.
    const auto progress = [this](qint64 received, qint64 total) {
        // A total of 52428800 bytes gives a maximum of 51200, and 1048576 bytes received give
        // 1024. The lower limit of 1 is for totals under 1024 bytes: a maximum of 0 would turn the
        // gauge into a busy indicator without progress.
        GaProgress->setMaximum(int(std::max<qint64>(total / 1024, 1)));
        // Limited to the total, because a value above the maximum is ignored by the gauge and
        // would leave it standing.
        GaProgress->setValue(int(std::min(received, total) / 1024));
        // Paints at once instead of waiting for the event loop, to which this click handler
        // returns only after the installation.
        GaProgress->repaint();
    };
    BuUpgrade->setEnabled(false);
    if (!m_run.download(progress) || !m_run.install()) {
        showProblem(m_run.problem());
        BuUpgrade->setEnabled(true);
        return;
    }
    PaNewVersion->setVisible(false);
    LaUpgradeOk->setText(u"Frissítés megtörtént a legújabb (%1) verzióra!"_s.arg(m_run.newVersion()));
    LaUpgradeOk->setVisible(true);
    showState(State::Ok);
}

// The signal makes the application quit once the main program has started. After a failed start
// the window stays open and names the program's full path, so the administrator sees which file
// was tried.
void ParvaneWindow::BuRestartClick()
{
    if (m_run.restartProgram())
        emit restarted();
    else
        showProblem(u"A program nem indítható: "_s + m_run.mainProgram());
}

#include "moc_parvanewindow.cpp"
