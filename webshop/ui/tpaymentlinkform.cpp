/*
 * Shows one webshop payment method by name and lets the user pick the local payment mode that
 * corresponds to it. The constructor copies the modes from the dataset into a combo box, with the
 * name as item text and the ID as item data; LinkPayment() then preselects the current link and
 * runs the window modally. The form saves nothing itself: after mrOk the caller reads chosenId()
 * and stores the link.
 */
#include "webshop/ui/tpaymentlinkform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TPaymentLinkForm::TPaymentLinkForm(DataSet &paymentModes, QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(u"PaymentLinkForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    PaWsPayment = new QLabel(PaMain());
    PaWsPayment->setObjectName(u"PaWsPayment"_s);
    PaWsPayment->setTextFormat(Qt::PlainText);
    PaWsPayment->setAlignment(Qt::AlignCenter);
    QFont bold = PaWsPayment->font();
    bold.setBold(true);
    PaWsPayment->setFont(bold);
    layout->addWidget(PaWsPayment);
    CbPaymode = new QComboBox(PaMain());
    CbPaymode->setObjectName(u"CbPaymode"_s);
    layout->addWidget(CbPaymode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BuLink = new QPushButton(PaMain());
    BuLink->setObjectName(u"BuLink"_s);
    BuCancel = new QPushButton(PaMain());
    BuCancel->setObjectName(u"BuCancel"_s);
    buttons->addWidget(BuLink);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);
    connect(BuLink, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    fill(paymentModes);
    setTexts();
}

void TPaymentLinkForm::fill(DataSet &paymentModes)
{
    // Read by row, so the data module's cursor stays where it is.
    const Field *id = paymentModes.isActive() ? paymentModes.findField(u"ID"_s) : nullptr;
    const Field *name = paymentModes.isActive() ? paymentModes.findField(u"FIZMOD"_s) : nullptr;
    // With a closed dataset or a missing field the list stays empty; LinkPayment() then disables
    // BuLink and chosenId() returns 0.
    if (!id || !name)
        return;
    for (int row = 0; row < paymentModes.recordCount(); ++row)
        CbPaymode->addItem(paymentModes.valueAt(row, name->index()).toString(),
                           paymentModes.valueAt(row, id->index()).toInt());
}

void TPaymentLinkForm::setTexts()
{
    setVisualCaption(Provider()->GetValue(u"PaymentAssignCaption"_s));
    BuLink->setText(Provider()->GetValue(u"LinkCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
}

int TPaymentLinkForm::LinkPayment(const QString &WSPaymentName, int LocaleID)
{
    PaWsPayment->setText(WSPaymentName);
    const int at = CbPaymode->findData(LocaleID);
    // findData() gives -1 for an ID that is not in the list, such as 0 for a method not linked
    // yet. The selection then stays where it was, at first on the item Qt selected when the list
    // was filled.
    if (at >= 0)
        CbPaymode->setCurrentIndex(at);
    BuLink->setEnabled(CbPaymode->count() > 0);
    return exec();
}

int TPaymentLinkForm::chosenId() const
{
    return CbPaymode->currentIndex() < 0 ? 0 : CbPaymode->currentData().toInt();
}

#include "moc_tpaymentlinkform.cpp"
