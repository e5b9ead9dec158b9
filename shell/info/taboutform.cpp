/*
 * Builds the about dialog: a page with the program's version and the logged-in user, and, when the
 * caller supplies declaration data, a second page that can copy these data or export them to XML.
 * Everything outside the dialog (data, file name, balloon, user window) comes in as callbacks.
 * Both menu actions fetch the data anew when chosen. PcAboutChange keeps the heading and the copy
 * button in step with the current tab, and captions go through text(), which supplies the English
 * fallback.
 */
#include "shell/info/taboutform.h"

#include "foundation/dataset/displayformat.h"
#include "shell/core/programidentity.h"

#include "data/users/users.h"
#include "foundation/translation/tkorvprovider.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Passes an empty Declaration, whose missing data callback leaves the declaration tab out.
TAboutForm::TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
                       std::function<void()> showUserInfo, QWidget *parent)
    : TAboutForm(texts, user, std::move(showUserInfo), Declaration{}, parent)
{
}

TAboutForm::TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
                       std::function<void()> showUserInfo, Declaration declaration,
                       QWidget *parent)
    : TBaseForm(parent)
    , m_texts(texts)
    , m_declaration(std::move(declaration))
{
    setObjectName(u"AboutForm"_s);
    setWindowTitle(text(u"AboutFormCaption"_s, u"About"_s));
    auto *layout = new QVBoxLayout(this);
    LaHeading = new QLabel(this);
    LaHeading->setObjectName(u"LaHeading"_s);
    layout->addWidget(LaHeading);
    // Made before the pages, because both build functions use it as the parent of their page.
    PcAbout = new QTabWidget(this);
    PcAbout->setObjectName(u"PcAbout"_s);
    PcAbout->addTab(buildInformation(user, std::move(showUserInfo)),
                    text(u"InformationsCaption"_s, u"Informations"_s));
    // The data callback decides whether the tab exists. DeclarationText and MiToXmlClick call it
    // without a check, so they may run only when this condition held.
    if (m_declaration.data)
        PcAbout->addTab(buildDeclaration(),
                        text(u"DeclarationTabCaption"_s, u"Tax authority declaration data"_s));
    layout->addWidget(PcAbout);
    // Connected after the tabs are in, so adding the first one does not call the slot; the call at
    // the constructor's end sets the first heading instead.
    connect(PcAbout, &QTabWidget::currentChanged, this, &TAboutForm::PcAboutChange);
    auto *ok = new QPushButton(text(u"OKCaption"_s, u"OK"_s), this);
    ok->setObjectName(u"BuOK"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
    PcAboutChange();
}

// Reads user only while the page is built and keeps copies of its texts in the widgets, so later
// changes to the user do not show. The button for the user carries the login details in its
// tooltip.
QWidget *TAboutForm::buildInformation(const TLoginedUserData *user,
                                      std::function<void()> showUserInfo)
{
    auto *page = new QWidget(PcAbout);
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(ProgramIdentity::applicationTitle(), page);
    title->setObjectName(u"LaTitle"_s);
    layout->addWidget(title);
    auto *version = new QLabel(
        text(u"VersionCaption"_s, u"Version"_s) + u' ' + ProgramIdentity::version() + u" - Network"_s,
        page);
    version->setObjectName(u"LaVersion"_s);
    layout->addWidget(version);
    // A null user, a negative id or an empty name leaves the button out; the id 0 is a valid user.
    if (user && user->UserId >= 0 && !user->UserName.isEmpty()) {
        auto *current = new QPushButton(user->UserName, page);
        current->setObjectName(u"LaCurrentUser"_s);
        current->setFlat(true);
        current->setToolTip(
            u'<' + text(u"CurrentUserCaption"_s, u"Current user"_s) + u">\n"_s +
            text(u"LoginTimeCaption"_s, u"Login time"_s) + u": "_s +
            QLocale().toString(user->LoginDate, QLocale::ShortFormat) + u'\n' +
            text(u"AccessTypeCaption"_s, u"Access type"_s) + u": "_s +
            (user->Supervisor ? text(u"SupervisorCaption"_s, u"Supervisor"_s)
                              : text(u"UserCaption"_s, u"User"_s)));
        // The dialog is closed first, so that the user window does not open on top of it. The
        // lambda holds its own copy of showUserInfo, as the click comes long after this function
        // has returned.
        connect(current, &QPushButton::clicked, this, [this, showUserInfo] {
            accept();
            if (showUserInfo)
                showUserInfo();
        });
        layout->addWidget(current);
    }
    layout->addStretch();
    return page;
}

// Sets PaDeclaration and BuCopyData, whose null pointers tell PcAboutChange that there is no such
// tab. The four rows come from fixed program data; the dates of acquisition and first use appear
// only in the copied text, so opening the dialog does not call the data callback.
QWidget *TAboutForm::buildDeclaration()
{
    PaDeclaration = new QWidget(PcAbout);
    PaDeclaration->setObjectName(u"PaDeclaration"_s);
    auto *form = new QFormLayout(PaDeclaration);
    const auto row = [this, form](const QString &name, const QString &key, const QString &fallback,
                                  const QString &value) {
        auto *label = new QLabel(value, PaDeclaration);
        label->setObjectName(name);
        // Lets the user mark and copy a single value without the menu.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(text(key, fallback), label);
    };
    row(u"LaProgramName"_s, u"DeclarationProgramNameCaption"_s, u"Program name:"_s,
        ProgramIdentity::applicationTitle());
    row(u"LaProgramId"_s, u"DeclarationProgramIdCaption"_s, u"Identifier:"_s,
        DeclarationFile::programId());
    row(u"LaDeveloper"_s, u"DeclarationDeveloperCaption"_s, u"Developer (maker):"_s,
        DeclarationFile::developerName());
    row(u"LaDeveloperTax"_s, u"DeclarationDeveloperTaxCaption"_s, u"Developer's tax number:"_s,
        DeclarationFile::developerTaxNumber());
    // The dialog is its parent only until addRow below, which moves the button onto the page that
    // owns the layout.
    BuCopyData = new QPushButton(text(u"DeclarationCopyButton"_s, u"Copy the data"_s), this);
    BuCopyData->setObjectName(u"BuCopyData"_s);
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the copy menu.
    BuCopyData->setAutoDefault(false);
    PmCopyData = new QMenu(this);
    PmCopyData->setObjectName(u"PmCopyData"_s);
    QAction *clipboard =
        PmCopyData->addAction(text(u"DeclarationToClipboard"_s, u"> To the clipboard"_s));
    clipboard->setObjectName(u"MiToClipboard"_s);
    connect(clipboard, &QAction::triggered, this, &TAboutForm::MiToClipboardClick);
    QAction *xml = PmCopyData->addAction(text(u"DeclarationToXml"_s, u"> To XML"_s));
    xml->setObjectName(u"MiToXml"_s);
    connect(xml, &QAction::triggered, this, &TAboutForm::MiToXmlClick);
    // popup returns at once and the chosen action arrives through its triggered signal, so nothing
    // waits here for the menu.
    connect(BuCopyData, &QPushButton::clicked, this, [this] { PmCopyData->popup(QCursor::pos()); });
    form->addRow(BuCopyData);
    return PaDeclaration;
}

// Runs at each change of tab and once from the constructor. It must cope with a dialog that has
// only the information page, hence the null checks.
void TAboutForm::PcAboutChange()
{
    // Without the declaration page the pointer is null and the information heading is used.
    const bool declaration = PaDeclaration && PcAbout->currentWidget() == PaDeclaration;
    LaHeading->setText(declaration
                           ? u' ' + text(u"DeclarationTabCaption"_s, u"Declaration"_s) + u"  "_s
                           : u' ' + text(u"InformationsCaption"_s, u"Informations"_s) + u' ');
    if (BuCopyData)
        BuCopyData->setVisible(declaration);
}

// Asks the callback for the data at each call, so the text shows their state at the click and not
// at the opening of the dialog. An exception from the callback goes on to the caller.
QString TAboutForm::DeclarationText() const
{
    const DeclarationFile::Data data = m_declaration.data();
    const QString heading = text(u"DeclarationTabCaption"_s, u"Declaration"_s);
    const auto date = [](const QDate &day) {
        return DisplayFormat::screenDate(day);
    };
    // The dashes underline the heading at its own length: "Declaration" gets 11 of them. Lines are
    // joined with "\r\n", and none follows the last line.
    return QStringList{
        heading,
        QString(heading.size(), u'-'),
        text(u"DeclarationProgramNameCaption"_s, u"Program name:"_s) + u' ' + data.programName,
        text(u"DeclarationProgramIdCaption"_s, u"Identifier:"_s) + u' ' + data.programId,
        text(u"DeclarationDeveloperCaption"_s, u"Developer (maker):"_s) + u' ' +
            data.developerName,
        text(u"DeclarationDeveloperTaxCaption"_s, u"Developer's tax number:"_s) + u' ' +
            data.developerTaxNumber,
        text(u"DeclarationAcquiredCaption"_s, u"Date of acquisition:"_s) + u' ' +
            date(data.acquired),
        text(u"DeclarationFirstInvoiceCaption"_s, u"Start of use:"_s) + u' ' +
            date(data.firstInvoice),
    }
        .join(u"\r\n"_s);
}

void TAboutForm::MiToClipboardClick()
{
    // The text is complete before the clipboard is touched, so an exception while making it leaves
    // the old content there and shows no balloon.
    QApplication::clipboard()->setText(DeclarationText());
    if (m_declaration.showBalloon)
        m_declaration.showBalloon(text(u"DeclarationTabCaption"_s, u"Declaration"_s),
                                  text(u"DeclarationCopiedInformation"_s, u"Copied"_s),
                                  PaDeclaration, 4);
}

// Asks for the file name first, then makes the XML and writes it, and reports the outcome in a
// balloon. An error in fetching the data, in building the XML or in writing ends in the same
// failure message.
void TAboutForm::MiToXmlClick()
{
    const QString heading = text(u"DeclarationTabCaption"_s, u"Declaration"_s);
    QString fileName;
    if (m_declaration.saveFileName)
        fileName = m_declaration.saveFileName(
            text(u"DeclarationExportTitle"_s, u"Export the declaration data"_s),
            text(u"DeclarationFileName"_s, u"Tax_declaration_data.xml"_s), u"XML (*.xml)"_s);
    // A cancelled dialog and a missing saveFileName callback look alike here: both end without a
    // file and without a balloon.
    if (fileName.isEmpty())
        return;
    bool written = false;
    try {
        const QByteArray xml = DeclarationFile::formFillerXml(m_declaration.data());
        QSaveFile file(fileName);
        // The order matters: QSaveFile writes to a temporary file and replaces the target only in
        // commit. When opening fails or fewer bytes than xml.size() are written, commit is not
        // reached and an existing file keeps its content.
        written = file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size() && file.commit();
    } catch (const std::exception &) {
        written = false;
    }
    // The balloon is optional; without it the result of the export is not shown.
    if (!m_declaration.showBalloon)
        return;
    if (written)
        m_declaration.showBalloon(heading,
                                  text(u"DeclarationXmlDoneInformation"_s, u"Written."_s),
                                  PaDeclaration, 4);
    else
        m_declaration.showBalloon(heading,
                                  text(u"DeclarationXmlErrorMessage"_s, u"Not written!"_s),
                                  PaDeclaration, 2);
}

QString TAboutForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    // An empty value or the key itself counts as untranslated: when "VersionCaption" comes back
    // for that key, the label reads "Version".
    return value.isEmpty() || value == key ? fallback : value;
}

#include "moc_taboutform.cpp"
