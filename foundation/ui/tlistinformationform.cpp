/*
 * Shows a message with an icon and either a list of lines or a block of read-only text, and can
 * copy those lines to the clipboard. Both ListInformation overloads first choose which of the two
 * views is shown, then let prepare set icon, title, buttons and positions, fill the view and call
 * showMessage. The widgets sit at fixed coordinates, which prepare shifts down when the message
 * needs more room. The form is built once and can be used for many messages.
 */
#include "foundation/ui/tlistinformationform.h"

#include "foundation/ui/dialoglayout.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/dialogimages.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/taslink.h"
#include "foundation/ui/uienvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcListInformation, "ledgora.ui.listinformation", QtWarningMsg)

} // namespace

TListInformationForm::TListInformationForm(QWidget *parent)
    : TBaseForm(parent)
{
    // The widgets have to exist before the provider can call back, because ProviderNeedSet writes
    // to them.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    // Registered now, so that the texts set on registering do not overwrite the first message's.
    RegisterForm();
    markStarted();
}

TListInformationForm::~TListInformationForm() = default;

void TListInformationForm::buildUi()
{
    setClientSize(587, 253);

    ui.ImInformation = createImage(PaMain(), u"ImInformation"_s, DialogImage::Information, 8, 8);
    ui.ImWarning = createImage(PaMain(), u"ImWarning"_s, DialogImage::Warning, 8, 8);
    ui.ImError = createImage(PaMain(), u"ImError"_s, DialogImage::Error, 8, 8);

    ui.LaMessage = createMessageLabel(PaMain(), QRect(48, 8, 527, 50));

    ui.LbInfoList = new QListWidget(PaMain());
    ui.LbInfoList->setObjectName(u"LbInfoList"_s);
    ui.LbInfoList->setGeometry(11, 64, 564, 132);
    // A long line (a remote print's or an e-invoice's answer) wraps in the list's width, as the
    // list question shows it, rather than running off the edge behind a sideways scroll bar.
    ui.LbInfoList->setWordWrap(true);
    ui.LbInfoList->setTextElideMode(Qt::ElideNone);
    ui.LbInfoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.LbInfoList->setResizeMode(QListView::Adjust);
    connect(ui.LbInfoList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        runGuarded(this, [this, item] { LbInfoListClick(item); });
    });

    // Takes the same rectangle as LbInfoList; the ListInformation overloads show one of the two
    // and hide the other.
    ui.MeInformation = new QPlainTextEdit(PaMain());
    ui.MeInformation->setObjectName(u"MeInformation"_s);
    ui.MeInformation->setGeometry(11, 64, 564, 132);
    ui.MeInformation->setReadOnly(true);
    ui.MeInformation->hide();

    ui.AlNAVOffline = new TASLink(PaMain());
    ui.AlNAVOffline->setObjectName(u"AlNAVOffline"_s);
    ui.AlNAVOffline->setAutoSize(false);
    ui.AlNAVOffline->setGeometry(11, 212, 170, 20);
    ui.AlNAVOffline->setURLEnabled(false);
    ui.AlNAVOffline->OnClick = [this] {
        runGuarded(this, [] { openWebPage(MakerPages::taxServerUnreachableHelp()); });
    };
    ui.AlNAVOffline->hide();

    ui.BuCopyToClipboard = new QPushButton(PaMain());
    ui.BuCopyToClipboard->setObjectName(u"BuCopyToClipboard"_s);
    ui.BuCopyToClipboard->setGeometry(190, 208, 100, 24);
    // Without auto-default a focused button does not take Enter as a click, so the key closes the
    // window instead of copying.
    ui.BuCopyToClipboard->setAutoDefault(false);
    ui.BuCopyToClipboard->hide();
    connect(ui.BuCopyToClipboard, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCopyToClipboardClick(); }); });

    ui.BuOk = new QPushButton(PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(242, 208, 100, 24);
    ui.BuOk->setAutoDefault(false);
    connect(ui.BuOk, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TListInformationForm::ListInformation(const QString &InformText, const QStringList &InformList,
                                           TListInformationType InformationType,
                                           bool ShowClipboardButton)
{
    ui.LbInfoList->show();
    ui.MeInformation->hide();
    prepare(InformText, InformationType, ShowClipboardButton);
    ui.LbInfoList->clear();
    ui.LbInfoList->addItems(InformList);
    if (ui.LbInfoList->count() > 0) {
        ui.LbInfoList->setCurrentRow(0);
        // The tip otherwise changes on itemClicked, which selecting a row from code does not emit,
        // so the first row's tip is set here.
        ui.LbInfoList->setToolTip(storedTextTip(ui.LbInfoList->item(0)->text()));
    }
    showMessage();
}

void TListInformationForm::ListInformation(const QString &InformText, const QString &InformList,
                                           TListInformationType InformationType,
                                           bool ShowClipboardButton)
{
    ui.LbInfoList->hide();
    ui.MeInformation->show();
    prepare(InformText, InformationType, ShowClipboardButton);
    ui.MeInformation->setPlainText(InformList);
    showMessage();
}

void TListInformationForm::prepare(const QString &text, TListInformationType type,
                                   bool showClipboardButton)
{
    ui.BuCopyToClipboard->setVisible(showClipboardButton);
    ui.AlNAVOffline->setVisible(type == litNAVError);
    // With both buttons, copy spans 190 to 290 and OK 296 to 396, so the pair is centred in the
    // 587 wide window; alone, OK goes back to 242, about the middle.
    ui.BuOk->move(showClipboardButton ? 296 : 242, ui.BuOk->y());

    // The three icons share one place and the previous message may have left another one showing.
    for (QLabel *image : {ui.ImInformation, ui.ImWarning, ui.ImError})
        image->hide();
    switch (type) {
    case litInformation:
        ui.ImInformation->show();
        setWindowTitle(mainText(u"InformationCaption"_s));
        break;
    case litWarning:
        ui.ImWarning->show();
        setWindowTitle(mainText(u"WarningCaption"_s) + u'!');
        break;
    case litError:
    // Looks the same as litError; the difference is the help link made visible above.
    case litNAVError:
        ui.ImError->show();
        setWindowTitle(mainText(u"ErrorCaption"_s) + u'!');
        break;
    }
    ui.LaMessage->setText(text);
    // A long text makes the window taller: the list and the buttons go below it.
    constexpr int MessageHeight = 50;
    constexpr int ClientHeight = 253;
    // The label goes back to its base height before it is measured, so the growth of an earlier
    // long message does not carry over.
    ui.LaMessage->resize(ui.LaMessage->width(), MessageHeight);
    const int growth = messageLabelGrowth(*ui.LaMessage, ClientHeight);
    ui.LaMessage->resize(ui.LaMessage->width(), MessageHeight + growth);
    // Positions are counted from the base layout, not from the present one, so repeated messages
    // do not drift. With a growth of 30 the label is 80 high, the list starts at 94, the link at
    // 242, the buttons at 238, and the client area is 283 high.
    for (QWidget *list : {static_cast<QWidget *>(ui.LbInfoList),
                          static_cast<QWidget *>(ui.MeInformation)})
        list->move(list->x(), 64 + growth);
    ui.AlNAVOffline->move(ui.AlNAVOffline->x(), 212 + growth);
    ui.BuCopyToClipboard->move(ui.BuCopyToClipboard->x(), 208 + growth);
    ui.BuOk->move(ui.BuOk->x(), 208 + growth);
    setClientSize(587, ClientHeight + growth);
}

// Waits until the window is closed, unless it is already open: a message arriving then replaces
// the contents on screen and the call returns at once.
void TListInformationForm::showMessage()
{
    if (!isVisible())
        exec();
}

void TListInformationForm::LbInfoListClick(QListWidgetItem *item)
{
    if (item)
        ui.LbInfoList->setToolTip(storedTextTip(item->text()));
}

void TListInformationForm::BuCopyToClipboardClick()
{
    QStringList lines;
    // Asks for the list's own hidden flag, which the ListInformation overloads set. isVisible
    // would also depend on whether the window itself is on screen.
    if (!ui.LbInfoList->isHidden()) {
        for (int i = 0; i < ui.LbInfoList->count(); ++i)
            lines.append(ui.LbInfoList->item(i)->text());
    } else {
        lines = ui.MeInformation->toPlainText().split(u'\n');
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        // Copying is a convenience; without a clipboard the lines stay on the screen.
        qCWarning(lcListInformation) << "No clipboard to copy the lines to";
        return;
    }
    clipboard->setText(lines.join(u'\n'));
}

// Escape gives mrOk like Enter and the OK button, so the result does not tell how the message was
// dismissed. Other keys go on to the base form.
void TListInformationForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        done(mrOk);
        break;
    default:
        TBaseForm::keyPressEvent(event);
    }
}

// Sets only the captions that stay the same between messages; prepare reads the window title anew
// for each message.
void TListInformationForm::ProviderNeedSet()
{
    ui.BuOk->setText(Provider()->GetValue(u"OKCaption"_s));
    ui.AlNAVOffline->setCaption(Provider()->GetValue(u"MoreInformationCaption"_s));
    ui.BuCopyToClipboard->setText(Provider()->GetValue(u"CopyToClipboardCaption"_s));
}

#include "moc_tlistinformationform.cpp"
