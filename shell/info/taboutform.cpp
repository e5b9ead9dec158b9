#include "shell/info/taboutform.h"

#include "shell/core/programidentity.h"

#include "data/users/users.h"
#include "foundation/translation/tkorvprovider.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAboutForm::TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
                       std::function<void()> showUserInfo, QWidget *parent)
    : TBaseForm(parent)
    , m_texts(texts)
{
    setObjectName(u"AboutForm"_s);
    setWindowTitle(text(u"AboutFormCaption"_s, u"About"_s));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(ProgramIdentity::applicationTitle(), this);
    title->setObjectName(u"LaTitle"_s);
    layout->addWidget(title);
    auto *version = new QLabel(
        text(u"VersionCaption"_s, u"Version"_s) + u' ' + ProgramIdentity::version() + u" - Network"_s,
        this);
    version->setObjectName(u"LaVersion"_s);
    layout->addWidget(version);
    if (user && user->UserId >= 0 && !user->UserName.isEmpty()) {
        auto *current = new QPushButton(user->UserName, this);
        current->setObjectName(u"LaCurrentUser"_s);
        current->setFlat(true);
        current->setToolTip(
            u'<' + text(u"CurrentUserCaption"_s, u"Current user"_s) + u">\n"_s +
            text(u"LoginTimeCaption"_s, u"Login time"_s) + u": "_s +
            QLocale().toString(user->LoginDate, QLocale::ShortFormat) + u'\n' +
            text(u"AccessTypeCaption"_s, u"Access type"_s) + u": "_s +
            (user->Supervisor ? text(u"SupervisorCaption"_s, u"Supervisor"_s)
                              : text(u"UserCaption"_s, u"User"_s)));
        connect(current, &QPushButton::clicked, this, [this, showUserInfo] {
            accept();
            if (showUserInfo)
                showUserInfo();
        });
        layout->addWidget(current);
    }
    auto *ok = new QPushButton(text(u"OKCaption"_s, u"OK"_s), this);
    ok->setObjectName(u"BuOK"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

QString TAboutForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}
