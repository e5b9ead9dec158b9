/*
 * Builds and runs a modal question with a list under it and turns the way it is closed into a
 * number. Prepare refills texts, list and result for each question, so one window can be asked
 * repeatedly; the buttons and keys then go through finish, which stores the answer and ends exec.
 */
#include "foundation/ui/tlistconfirmationform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/storedtext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TListConfirmationForm::TListConfirmationForm(QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(u"ListConfirmationForm"_s);
    auto *layout = new QVBoxLayout(this);
    m_text = namedWidget<QLabel>(this, u"LaConfirmation"_s);
    m_text->setWordWrap(true);
    // Stored texts in the question are shown as they stand, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_list = namedWidget<QListWidget>(this, u"LbConfirmList"_s);
    // A long item (the authority's message) wraps in the list's width, as the message windows
    // show it, rather than running off the edge behind a sideways scroll bar.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    layout->addWidget(m_text);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout();
    m_yes = namedWidget<QPushButton>(this, u"BuYes"_s);
    m_no = namedWidget<QPushButton>(this, u"BuNo"_s);
    m_cancel = namedWidget<QPushButton>(this, u"BuCancel"_s);
    buttons->addStretch();
    for (QPushButton *button : {m_yes, m_no, m_cancel}) {
        // Enter is the window's, not the focused button's.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, [this] { finish(0); });
    connect(m_no, &QPushButton::clicked, this, [this] { finish(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(2); });
    // The tip follows the current row; item is null when no row is current, and the tip is then
    // made from an empty text.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        m_list->setToolTip(storedTextTip(item ? item->text() : QString()));
    });
    setKeyPreview(true);
}

void TListConfirmationForm::Prepare(const QString &ConfirmText, const QStringList &ConfirmList,
                                    int ConfirmationType, bool EnableCancel)
{
    const TKorvProvider &texts = *Provider();
    switch (ConfirmationType) {
    case 1:
        setWindowTitle(texts.GetValue(u"WarningCaption"_s) + u'!');
        break;
    case 2:
        setWindowTitle(texts.GetValue(u"ErrorCaption"_s) + u'!');
        break;
    // Any number other than 1 and 2 counts as a plain question.
    default:
        setWindowTitle(texts.GetValue(u"ConfirmationFormCaption"_s));
        break;
    }
    m_yes->setText(texts.GetValue(u"YesCaption"_s));
    m_no->setText(texts.GetValue(u"NoCaption"_s));
    m_cancel->setText(texts.GetValue(u"CancelCaption"_s));
    // Hiding the button does not rule out the answer 2: Enter, Escape and closing the window still
    // give it.
    m_cancel->setVisible(EnableCancel);
    m_text->setText(ConfirmText);
    m_list->clear();
    m_list->addItems(ConfirmList);
    // Making the first row current also sets the list's tip, through currentItemChanged.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Closing the window by its frame does not pass through finish, so the result has to be 2
    // beforehand; otherwise the answer to the previous question would be returned.
    m_result = 2;
    m_yes->setFocus();
}

int TListConfirmationForm::ListConfirmation(const QString &ConfirmText,
                                            const QStringList &ConfirmList, int ConfirmationType,
                                            bool EnableCancel)
{
    Prepare(ConfirmText, ConfirmList, ConfirmationType, EnableCancel);
    exec();
    return m_result;
}

// Empty parts are kept: "A\nB\n" fills three rows, the last one blank, and an empty string gives a
// single blank row.
int TListConfirmationForm::ListConfirmation(const QString &ConfirmText, const QString &ConfirmLines,
                                            int ConfirmationType, bool EnableCancel)
{
    return ListConfirmation(ConfirmText, ConfirmLines.split(u'\n'), ConfirmationType,
                            EnableCancel);
}

bool TListConfirmationForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        finish(2);
        return true;
    default:
        return false;
    }
}

// The dialog code only tells yes from the rest, since 1 and 2 both become Rejected; m_result keeps
// them apart. It is stored before done, which ends the exec that ListConfirmation waits in.
void TListConfirmationForm::finish(int result)
{
    m_result = result;
    done(m_result == 0 ? QDialog::Accepted : QDialog::Rejected);
}

#include "moc_tlistconfirmationform.cpp"
