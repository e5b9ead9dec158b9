/*
 * Builds the frame of the code-table dialogs and decides how they close. A derived window fills
 * the body layout and overrides okClicked and setTexts. A click on OK runs okClicked under the
 * guard.
 */
#include "masterdata/codetables/ui/codetableforms.h"

#include "masterdata/codetables/ui/codetableballoon.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

using namespace Qt::StringLiterals;

TCodeTableForm::TCodeTableForm(QWidget *parent)
    : TBaseForm(parent)
{
    auto *outer = new QVBoxLayout(PaMain());
    outer->setContentsMargins(10, 10, 10, 10);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(u"OK"_s, PaMain());
    m_ok->setObjectName(u"BuOk"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(PaMain());
    m_cancel->setObjectName(u"BuCancel"_s);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);
    // The virtual okClicked reaches the derived window's checks; false leaves the window open with
    // everything typed still in it.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (okClicked())
                done(mrOk);
        });
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Called straight from this constructor, setTexts would stop at this class; through the
    // callback, calls made later reach the derived window's override.
    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
}

void TCodeTableForm::setTexts()
{
    m_cancel->setText(text(u"CancelCaption"_s));
}

QString TCodeTableForm::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QString TCodeTableForm::text(const QString &key, const QString &hungarian) const
{
    const QString value = text(key);
    // An empty text counts as no translation.
    return value.isEmpty() ? hungarian : value;
}

void TCodeTableForm::refuseAt(QWidget *control, const QString &message)
{
    CodeTableBalloon::showAtControl(control, text(u"WarningCaption"_s) + u" !"_s, message);
    control->setFocus();
}

#include "moc_codetableforms.cpp"
