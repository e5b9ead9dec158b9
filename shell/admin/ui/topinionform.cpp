/*
 * Collects an opinion and an e-mail address and sends them to the configured service. BuSendClick
 * checks both fields, sets up a new command for each attempt and waits for its result. Success
 * closes the window with accept; a missing field or a failed sending leaves it open with what was
 * typed. Texts come from the provider with a default for each, and the balloon and the preparation
 * of the command are optional functions in Services.
 */
#include "shell/admin/ui/topinionform.h"

#include "shell/admin/opinioncommand.h"

#include "foundation/net/tupgradecommand.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TOpinionForm::TOpinionForm(const TKorvProvider &texts, Services services, QWidget *parent)
    : TBaseForm(parent)
    , m_texts(texts)
    , m_services(std::move(services))
{
    setObjectName(u"OpinionForm"_s);
    setWindowTitle(text(u"OpinionCaption"_s, u"Opinion"_s));
    MeOpinion = new QPlainTextEdit(this);
    MeOpinion->setObjectName(u"MeOpinion"_s);
    EdEmail = new QLineEdit(this);
    EdEmail->setObjectName(u"EdEmail"_s);
    // Only a starting value: the address typed here goes out with the opinion and is not written
    // back to the configuration.
    EdEmail->setText(m_services.config.GetEmail());
    auto *send = new QPushButton(text(u"SendOpinionCaption"_s, u"Send opinion"_s), this);
    send->setObjectName(u"BuSend"_s);
    // Neither button is a default one, so Enter in the e-mail field does not send a half-finished
    // opinion or close the window.
    send->setAutoDefault(false);
    auto *close = new QPushButton(text(u"CloseCaption"_s, u"Close"_s), this);
    close->setObjectName(u"BuClose"_s);
    close->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MeOpinion);
    auto *form = new QFormLayout;
    form->addRow(text(u"EmailCaption"_s, u"E-mail"_s), EdEmail);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, [this] { BuSendClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TOpinionForm::BuSendClick()
{
    // Points at the control that has to be filled in. Without a showBalloon the user gets no hint,
    // but the sending is still given up, because the callers return on their own.
    const auto missing = [this](QWidget *control) {
        if (m_services.showBalloon)
            m_services.showBalloon(
                text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                text(u"MissingDataInformation"_s,
                     u"Is missing a required data, or the data entered is wrong!"_s),
                control);
    };
    if (MeOpinion->toPlainText().isEmpty()) {
        missing(MeOpinion);
        return;
    }
    if (EdEmail->text().isEmpty()) {
        missing(EdEmail);
        return;
    }
    TOpinionCommand command;
    // The proxy is read from the configuration at each click, so a second attempt uses settings
    // changed in the meantime. prepareCommand runs after this and before the sending, and so has
    // the last word on the command.
    command.SetProxy(m_services.config.GetProxyServer(), m_services.config.GetProxyPort(),
                     m_services.config.GetProxyEnable());
    if (m_services.prepareCommand)
        m_services.prepareCommand(command);
    if (command.SendOpinion(m_services.config.GetOrderServiceURL(), MeOpinion->toPlainText(),
                            EdEmail->text(), TUpgradeCommand::LedgoraProgramId) != TCommonCommand::Success) {
        // Kept open with the text, so that it can be sent again.
        m_services.dialogs.Information(
            text(u"MsgSendFailedMessage"_s, u"The message could not be sent!"_s), false,
            itError);
        return;
    }
    m_services.dialogs.Information(text(u"SendOkCaption"_s, u"Sending done!"_s), false,
                                   itInformation);
    accept();
}

// An empty answer, or the key given back, counts as untranslated: "CloseCaption" for the key
// "CloseCaption" shows "Close".
QString TOpinionForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

#include "moc_topinionform.cpp"
