#include "reporting/ui/tpossibleaffectedbyquilmoinvoiceslistform.h"

#include "reporting/quilmohandler.h"

#include "foundation/ui/uienvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

TPossibleAffectedByQuilmoInvoicesListForm::TPossibleAffectedByQuilmoInvoicesListForm(
    QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PossibleAffectedByQuilmoInvoicesListForm"_s);
    setWindowTitle(mainText(u"QuilmoUnreportedRelevantInvoicesCaption"_s));
    ClbInvoices = new QListWidget(this);
    ClbInvoices->setObjectName(u"ClbInvoices"_s);
    BuMark = new QPushButton(mainText(u"QuilmoReportThemCaption"_s), this);
    BuMark->setObjectName(u"BuMark"_s);
    BuMark->setToolTip(mainText(u"QuilmoMarkTickedForReportingHint"_s));
    BuSolved = new QPushButton(mainText(u"QuilmoSetSolvedCaption"_s), this);
    BuSolved->setObjectName(u"BuSolved"_s);
    BuCopy = new QPushButton(mainText(u"CopyListToClipboardCaption"_s), this);
    BuCopy->setObjectName(u"BuCopy"_s);
    BuClose = new QPushButton(mainText(u"CloseWindowShortCaption"_s), this);
    BuClose->setObjectName(u"BuClose"_s);
    connect(BuMark, &QPushButton::clicked, this, [this] { MarkForReporting(); });
    connect(BuSolved, &QPushButton::clicked, this, [this] { MarkSolved(); });
    connect(BuCopy, &QPushButton::clicked, this, [this] { CopyList(); });
    connect(BuClose, &QPushButton::clicked, this,
            [this] { done(m_marked ? QDialog::Accepted : QDialog::Rejected); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BuMark);
    buttons->addWidget(BuSolved);
    buttons->addWidget(BuCopy);
    buttons->addStretch();
    buttons->addWidget(BuClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ClbInvoices, 1);
    layout->addLayout(buttons);
    setFixedSize(640, 420);
}

void TPossibleAffectedByQuilmoInvoicesListForm::Prepare(TQuilmoHandler &handler,
                                                        const TQuilmoInvoices &invoices)
{
    fQuilmoHandler = &handler;
    fQuilmoInvoices = invoices;
    m_marked = false;
    fill();
}

bool TPossibleAffectedByQuilmoInvoicesListForm::DisplayAffectedInvoices(
    TQuilmoHandler &handler, const TQuilmoInvoices &invoices)
{
    if (invoices.isEmpty())
        return false;
    Prepare(handler, invoices);
    exec();
    return m_marked;
}

void TPossibleAffectedByQuilmoInvoicesListForm::fill()
{
    ClbInvoices->clear();
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : fQuilmoInvoices) {
        const int id = invoice.InvoiceIdentifier;
        const QString text = id <= 0             ? u"<n/a>"_s
                             : describeInvoice ? describeInvoice(id)
                                               : QString::number(id);
        auto *item = new QListWidgetItem(text, ClbInvoices);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, id);
    }
}

QList<int> TPossibleAffectedByQuilmoInvoicesListForm::tickedIDs() const
{
    QList<int> ids;
    for (int i = 0; i < ClbInvoices->count(); ++i)
        if (ClbInvoices->item(i)->checkState() == Qt::Checked)
            ids << ClbInvoices->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TPossibleAffectedByQuilmoInvoicesListForm::MarkForReporting()
{
    if (!fQuilmoHandler ||
        (confirm && !confirm(mainText(u"QuilmoMarkTickedForReportingConfirm"_s))))
        return;
    m_marked = true;
    for (int id : tickedIDs()) {
        try {
            fQuilmoHandler->SetInnerStatusIfNull(id, int(TQuilmoInnerStatus::ToBeReported));
        } catch (const std::exception &) {
        }
    }
    RebuildList();
}

void TPossibleAffectedByQuilmoInvoicesListForm::MarkSolved()
{
    if (!fQuilmoHandler || (confirm && !confirm(mainText(u"QuilmoSetTickedSolvedConfirm"_s))))
        return;
    for (int id : tickedIDs())
        fQuilmoHandler->SetSolvedByUser(id, true);
    RebuildList();
}

void TPossibleAffectedByQuilmoInvoicesListForm::RebuildList()
{
    if (!fQuilmoHandler)
        return;
    fQuilmoInvoices =
        fQuilmoHandler->CheckOldInvoicesWhichPossibleAffectedByQuilmo(QuilmoThirdMilestoneDate);
    fill();
}

void TPossibleAffectedByQuilmoInvoicesListForm::CopyList()
{
    try {
        QStringList lines;
        for (int i = 0; i < ClbInvoices->count(); ++i)
            lines << ClbInvoices->item(i)->text();
        if (copyToClipboard)
            copyToClipboard(lines.join(u'\n'));
        else if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(lines.join(u'\n'));
        if (showMessage)
            showMessage(mainText(u"ListCopiedToClipboardInformation"_s));
    } catch (const std::exception &) {
    }
}

#include "moc_tpossibleaffectedbyquilmoinvoiceslistform.cpp"
