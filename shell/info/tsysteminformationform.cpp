/*
 * Gathers facts about the machine and the database through a callback, has them rated, and shows
 * each result as a row with an icon, a caption and a value. GetSystemCheck runs at each show event
 * and rebuilds the grid together with m_rows and m_captions. ReportLines turns those two lists
 * into the text that the send and copy buttons use, so a report repeats the last check instead of
 * making a new one. Captions come from the text provider, with built-in English ones behind it.
 */
#include "shell/info/tsysteminformationform.h"

#include "shell/core/programidentity.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tballooninfo.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fallbacks of the captions and explanations, by key.
struct RowText
{
    const char16_t *key;
    const char16_t *fallback;
};
constexpr RowText RowTexts[] = {
    {u"SystemCheckFolderCaption", u"Program folder"},
    {u"SystemCheckFolderWarning", u"The program cannot write its own folder."},
    {u"SystemCheckDiskCaption", u"Free disk space"},
    {u"SystemCheckDiskWarning", u"Little free space is left on the program's disk."},
    {u"SystemCheckOSCaption", u"Operating system"},
    {u"SystemCheckOSWarning", u"The operating system could not be identified."},
    {u"SystemCheckScreenCaption", u"Screen resolution"},
    {u"SystemCheckScreenWarning", u"The windows need 1280 x 800 pixels at 96 DPI."},
    {u"SystemCheckEngineCaption", u"Database engine"},
    {u"SystemCheckEngineWarning", u"The Firebird client library has no version information."},
    {u"SystemCheckDatabaseCaption", u"Database"},
    {u"SystemCheckDatabaseWarning", u"The database cannot be reached."},
    {u"SystemCheckFontsCaption", u"Printout fonts"},
    {u"SystemCheckFontsWarning", u"These fonts are missing; printouts use a substitute."},
};

// Compares the key with each entry in turn. An unknown key comes back unchanged, so a row that has
// no entry in the table still gets a visible caption.
QString fallbackOf(const QString &key)
{
    for (const RowText &row : RowTexts) {
        if (key == QStringView(row.key))
            return QString::fromUtf16(row.fallback);
    }
    return key;
}

} // namespace

// The facts callback is only stored here and first runs when the window is shown. The text
// provider is kept by reference, so it must outlive the window.
TSystemInformationForm::TSystemInformationForm(const TKorvProvider &texts,
                                               std::function<SystemCheck::Facts()> facts,
                                               QString ownerName, QWidget *parent)
    : TBaseForm(parent)
    , m_texts(texts)
    , m_facts(std::move(facts))
    , m_ownerName(std::move(ownerName))
{
    setObjectName(u"SystemInformationForm"_s);
    setWindowTitle(text(u"SystemCheckCaption"_s, u"System check"_s));
    auto *layout = new QVBoxLayout(this);
    // ReportLines reads this label's text back, so a change to the title also changes the report
    // that is sent or copied.
    LaTitle = new QLabel(ProgramIdentity::applicationTitle() + u" - NETWORK "_s +
                             ProgramIdentity::version(),
                         this);
    LaTitle->setObjectName(u"LaTitle"_s);
    layout->addWidget(LaTitle);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default, so without this the Enter key could press one
        // of them, such as the one that sends.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(u"BuSend"_s, text(u"SystemCheckSendCaption"_s, u"Send to the developers"_s)),
            &QPushButton::clicked, this, &TSystemInformationForm::BuSendClick);
    connect(button(u"BuCopy"_s, text(u"SystemCheckCopyCaption"_s, u"Copy to clipboard"_s)),
            &QPushButton::clicked, this, &TSystemInformationForm::BuCopyClick);
    buttons->addStretch();
    connect(button(u"BuOK"_s, text(u"OKCaption"_s, u"OK"_s)), &QPushButton::clicked, this,
            &QDialog::accept);
    layout->addLayout(buttons);
}

QString TSystemInformationForm::supportAddress()
{
    return u"tamogatas@ledgora.hu"_s;
}

void TSystemInformationForm::showEvent(QShowEvent *event)
{
    // The rows are filled before the base class handles the event. Showing the window again
    // gathers the facts again.
    GetSystemCheck();
    TBaseForm::showEvent(event);
}

bool TSystemInformationForm::GetSystemCheck()
{
    // Calling an empty std::function would throw, so without a callback the default facts are
    // rated.
    m_rows = SystemCheck::rate(m_facts ? m_facts() : SystemCheck::Facts{});
    // Deleting a layout item does not delete its widget. The widgets are children of the window,
    // so both are deleted here; otherwise the previous check's labels would stay on the window
    // beside the new ones.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Entry k of the captions belongs to row k of m_rows. The two lists go into the report
    // together, so they must be rebuilt together.
    m_captions.clear();
    const QIcon ok = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int k = 0; k < m_rows.size(); ++k) {
        const SystemCheck::Row &row = m_rows.at(k);
        // Three steps: the provider's text, then the table's fallback, then the key itself.
        const QString caption = text(row.captionKey, fallbackOf(row.captionKey));
        m_captions.append(caption);
        auto *name = new QLabel(caption + u':', this);
        auto *value = new QLabel(u' ' + row.value, this);
        // Object names are numbered from 0, so the third row has LaValue2 and ImState2. A
        // BiWarning number exists only for a row that warns, so those numbers can have gaps.
        value->setObjectName(u"LaValue"_s + QString::number(k));
        value->setProperty("warns", row.warns);
        auto *image = new QLabel(this);
        image->setObjectName(u"ImState"_s + QString::number(k));
        image->setPixmap((row.warns ? warning : ok).pixmap(16, 16));
        m_grid->addWidget(image, k, 0);
        m_grid->addWidget(name, k, 1);
        m_grid->addWidget(value, k, 2);
        if (row.warns) {
            value->setStyleSheet(u"color: rgb(221, 67, 34);"_s);
            auto *balloon = new TBalloonInfo(this);
            balloon->setObjectName(u"BiWarning"_s + QString::number(k));
            balloon->setTitleText(text(u"InformationCaption"_s, u"Information"_s));
            balloon->setMessageText(text(row.explanationKey, fallbackOf(row.explanationKey)));
            balloon->setIconType(1);
            balloon->setActive(true);
            // Being in the grid, the balloon is deleted with its row at the next check.
            m_grid->addWidget(balloon, k, 3);
        }
    }
    return SystemCheck::anyWarns(m_rows);
}

QStringList TSystemInformationForm::ReportLines() const
{
    // Before the first check both lists are empty, so there are no findings to report.
    SystemCheck::ReportTexts texts{LaTitle->text(), m_ownerName, m_captions,
                                   text(u"SystemCheckUserLine"_s, u"User"_s),
                                   text(u"SystemCheckTimeLine"_s, u"Time of the check"_s)};
    return SystemCheck::reportLines(m_rows, texts, QDateTime::currentDateTime());
}

void TSystemInformationForm::BuSendClick()
{
    const QString subject = windowTitle() + u" - "_s + ProgramIdentity::applicationTitle();
    // Strict mode takes the link exactly as it was built; the default tolerant mode would try to
    // correct characters such as a stray percent sign.
    openWebPage(QUrl(SystemCheck::mailtoLink(supportAddress(), subject, m_ownerName,
                                             ReportLines()),
                     QUrl::StrictMode));
}

void TSystemInformationForm::BuCopyClick()
{
    QStringList lines{windowTitle() + u" - "_s + ProgramIdentity::applicationTitle() + u" - "_s +
                          m_ownerName,
                      QString()};
    lines.append(ReportLines());
    QApplication::clipboard()->setText(lines.join(u'\r'));
}

QString TSystemInformationForm::text(const QString &key, const QString &fallback) const
{
    // A provider answer equal to the key counts as no text: for OKCaption, both an empty answer
    // and "OKCaption" give the fallback "OK".
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

#include "moc_tsysteminformationform.cpp"
