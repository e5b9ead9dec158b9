#include "reporting/ui/tquilmostatusdisplayform.h"

#include "reporting/quilmohandler.h"

#include "foundation/ui/uienvironment.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

TQuilmoStatusDisplayForm::TQuilmoStatusDisplayForm(TQuilmoHandler &handler, QWidget *parent)
    : QDialog(parent)
    , m_handler(handler)
{
    setObjectName(u"QuilmoStatusDisplayForm"_s);
    setWindowTitle(mainText(u"QuilmoDetailsWindowCaption"_s));
    ImHead = new QLabel(this);
    ImHead->setObjectName(u"ImHead"_s);
    LaStatus = new QLabel(this);
    LaStatus->setObjectName(u"LaStatus"_s);
    LaStatus->setWordWrap(true);
    LaMessage = new QLabel(this);
    LaMessage->setObjectName(u"LaMessage"_s);
    LaMessage->setWordWrap(true);
    LaMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PaSolution = new QFrame(this);
    PaSolution->setObjectName(u"PaSolution"_s);
    PaSolution->setFrameShape(QFrame::StyledPanel);
    PaSolution->setFixedHeight(90);
    ImSolution = new QLabel(PaSolution);
    ImSolution->setObjectName(u"ImSolution"_s);
    LaSolution = new QLabel(PaSolution);
    LaSolution->setObjectName(u"LaSolution"_s);
    LaSolution->setWordWrap(true);
    auto *solution = new QHBoxLayout(PaSolution);
    solution->addWidget(ImSolution);
    solution->addWidget(LaSolution, 1);
    BuTransactionID = new QPushButton(u"..."_s, PaSolution);
    BuTransactionID->setObjectName(u"BuTransactionID"_s);
    BuTransactionID->setToolTip(mainText(u"QuilmoTransactionIdHint"_s));
    solution->addWidget(BuTransactionID);
    BuCopy = new QPushButton(mainText(u"CopyDetailsToClipboardCaption"_s), this);
    BuCopy->setObjectName(u"BuCopy"_s);
    LaHelp = new QLabel(u"<a href=\"help\">"_s + mainText(u"QuilmoStatusHelpLinkCaption"_s) +
                            u"</a>"_s,
                        this);
    LaHelp->setObjectName(u"LaHelp"_s);
    BuOK = new QPushButton(u"OK"_s, this);
    BuOK->setObjectName(u"BuOK"_s);

    connect(BuOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(LaHelp, &QLabel::linkActivated, this, [] {
        QDesktopServices::openUrl(QUrl(u"https://www.ledgora.hu/segitseg/nav-hibak"_s));
    });
    connect(BuTransactionID, &QPushButton::clicked, this, [this] {
        if (showTransactionID)
            showTransactionID();
    });
    connect(BuCopy, &QPushButton::clicked, this, [this] {
        try {
            const QString text = DetailsText();
            if (copyToClipboard)
                copyToClipboard(text);
            else if (QClipboard *clipboard = QGuiApplication::clipboard())
                clipboard->setText(text);
            if (showMessage)
                showMessage(mainText(u"QuilmoDetailsCopiedInformation"_s) + u'\r' +
                            mainText(u"QuilmoDetailsPasteIntoMailInformation"_s));
        } catch (const std::exception &) {
        }
        BuOK->setFocus();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LaHelp);
    bottom->addStretch();
    bottom->addWidget(BuCopy);
    bottom->addWidget(BuOK);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(ImHead);
    head->addWidget(LaStatus, 1);
    layout->addLayout(head);
    layout->addWidget(LaMessage, 1);
    layout->addWidget(PaSolution);
    layout->addLayout(bottom);
    setFixedSize(560, 290);
}

QString TQuilmoStatusDisplayForm::SolutionText(int guiStatus)
{
    switch (guiStatus) {
    case 3:
    case 4:
    case 5:
        return mainText(u"QuilmoSolutionInProgressText"_s);
    case 6:
        return mainText(u"QuilmoSolutionDoneText"_s);
    case 7:
        return mainText(u"QuilmoSolutionAbortedText"_s) + u'\r' +
               mainText(u"QuilmoSolutionNoTechnicalCancelText"_s);
    case 8:
        return mainText(u"QuilmoSolutionWarningText"_s);
    default:
        return mainText(u"QuilmoSolutionMoreInformationText"_s);
    }
}

void TQuilmoStatusDisplayForm::Prepare(const QString &statusText, const QString &messageText,
                                       int guiStatus, int invoiceIndex)
{
    FInvoiceIndex = invoiceIndex;
    switch (guiStatus) {
    case 6: ImHead->setText(u"done"_s); break;
    case 8: ImHead->setText(u"warning"_s); break;
    case 7: ImHead->setText(u"aborted"_s); break;
    case 3:
    case 4:
    case 5: ImHead->setText(u"sent"_s); break;
    default: ImHead->clear(); break;
    }
    LaStatus->setText(statusText);
    LaMessage->setText(messageText);
    if (guiStatus >= 3 && guiStatus <= 6)
        ImSolution->setText(u"OK"_s);
    else if (guiStatus == 8)
        ImSolution->setText(u"!"_s);
    else if (guiStatus == 7)
        ImSolution->setText(u"X"_s);
    else
        ImSolution->clear();
    LaSolution->setText(SolutionText(guiStatus));
    const bool hasMessage = !messageText.trimmed().isEmpty();
    BuCopy->setVisible(hasMessage);
    LaHelp->setVisible(hasMessage);
    BuTransactionID->setVisible(guiStatus != 6);
    // Resizable only for this change of height.
    const int height = PaSolution->height() + 18 * int(messageText.count(u'\r')) + 200;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width(), height);
    setFixedSize(width(), height);
}

void TQuilmoStatusDisplayForm::ShowQuilmoStatus(const QString &statusText,
                                                const QString &messageText, int guiStatus,
                                                int invoiceIndex)
{
    Prepare(statusText, messageText, guiStatus, invoiceIndex);
    exec();
}

QString TQuilmoStatusDisplayForm::DetailsText() const
{
    // The copy is pasted into a message to the helpdesk: in the user's language, like the window.
    const auto heading = [](const QString &key, const QString &hungarian) {
        const QString text = mainText(key);
        return text.isEmpty() ? hungarian : text;
    };
    QStringList lines{LaStatus->text(), u"\r"_s,
                      heading(u"RepTechnicalMessagesCaption"_s, u"Technikai üzenetek:"_s)};
    const auto &technical = m_handler.LastTechnicalValidationMessages();
    if (FInvoiceIndex >= 0 && FInvoiceIndex < technical.size())
        m_handler.AddDetailedTechnicalMessagesToStrings(technical.at(FInvoiceIndex), lines);
    lines << u"\r"_s << heading(u"RepBusinessMessagesListCaption"_s, u"Üzleti üzenetek:"_s);
    const auto &business = m_handler.LastBusinessValidationMessages();
    if (FInvoiceIndex >= 0 && FInvoiceIndex < business.size())
        m_handler.AddDetailedBusinessMessagesToStrings(business.at(FInvoiceIndex), lines);
    return lines.join(u'\n');
}

#include "moc_tquilmostatusdisplayform.cpp"
