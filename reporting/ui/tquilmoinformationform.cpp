#include "reporting/ui/tquilmoinformationform.h"

#include "foundation/ui/uienvironment.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TQuilmoInformationForm::TQuilmoInformationForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"QuilmoInformationForm"_s);
    setWindowTitle(mainText(u"QuilmoInformationWindowCaption"_s));
    LaTitle = new QLabel(this);
    LaTitle->setObjectName(u"LaTitle"_s);
    LaTitle->setWordWrap(true);
    QFont bold = LaTitle->font();
    bold.setBold(true);
    LaTitle->setFont(bold);
    LaInformation = new QLabel(this);
    LaInformation->setObjectName(u"LaInformation"_s);
    LaInformation->setWordWrap(true);
    LaInformation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LaHelp = new QLabel(
        u"<a href=\"help\">"_s + mainText(u"MoreInformationHelpLinkCaption"_s) + u"</a>"_s, this);
    LaHelp->setObjectName(u"LaHelp"_s);
    connect(LaHelp, &QLabel::linkActivated, this,
            [] { QDesktopServices::openUrl(QUrl(HelpAddress())); });
    BuFunction = new QPushButton(this);
    BuFunction->setObjectName(u"BuFunction"_s);
    BuClose = new QPushButton(this);
    BuClose->setObjectName(u"BuClose"_s);
    BuClose->setEnabled(false);
    DelayTimer = new QTimer(this);
    DelayTimer->setObjectName(u"DelayTimer"_s);
    DelayTimer->setInterval(1000);
    connect(DelayTimer, &QTimer::timeout, this, &TQuilmoInformationForm::DelayTimerTimer);
    connect(BuFunction, &QPushButton::clicked, this, [this] {
        DelayTimer->stop();
        BuClose->setEnabled(true);
        done(QDialog::Accepted);
    });
    connect(BuClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LaHelp);
    buttons->addStretch();
    buttons->addWidget(BuFunction);
    buttons->addWidget(BuClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LaTitle);
    layout->addWidget(LaInformation, 1);
    layout->addLayout(buttons);
    resize(480, 260);
}

QString TQuilmoInformationForm::HelpAddress()
{
    return u"https://www.ledgora.hu/sugo/nav-online-szamla"_s;
}

QString TQuilmoInformationForm::closeCaption() const
{
    const QString text = texts ? texts(u"CloseCaption"_s) : mainText(u"CloseCaption"_s);
    return text.isEmpty() ? u"Bezárás"_s : text;
}

void TQuilmoInformationForm::Prepare(const QString &titleText, const QString &informationText,
                                     int closeDelay, const QString &functionButtonText)
{
    fCloseDelay = closeDelay;
    LaTitle->setText(titleText);
    LaInformation->setText(informationText);
    BuFunction->setText(functionButtonText.trimmed());
    BuFunction->setVisible(!BuFunction->text().isEmpty());
    BuClose->setEnabled(false);
    BuClose->setText(closeCaption());
    DelayTimer->start();
}

bool TQuilmoInformationForm::ShowQuilmoInformation(const QString &titleText,
                                                   const QString &informationText,
                                                   int closeDelay,
                                                   const QString &functionButtonText)
{
    Prepare(titleText, informationText, closeDelay, functionButtonText);
    return exec() == QDialog::Accepted;
}

void TQuilmoInformationForm::DelayTimerTimer()
{
    if (fCloseDelay <= 0)
        DelayTimer->stop();
    BuClose->setEnabled(!DelayTimer->isActive());
    if (fCloseDelay > 0) {
        BuClose->setText(closeCaption() + u" ("_s + QString::number(fCloseDelay) + u")"_s);
        --fCloseDelay;
    } else {
        BuClose->setText(closeCaption());
    }
}

void TQuilmoInformationForm::done(int result)
{
    // Locked until the delay ran out, unless the function button closes it.
    if (!BuClose->isEnabled() && result != QDialog::Accepted)
        return;
    DelayTimer->stop();
    QDialog::done(result);
}

#include "moc_tquilmoinformationform.cpp"
