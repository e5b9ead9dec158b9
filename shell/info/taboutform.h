#pragma once

#include "foundation/ui/tbaseform.h"

#include <functional>

class QLabel;
class TKorvProvider;
struct TLoginedUserData;

// The about window: the program, its version and the logged-in user; a click on the user
// closes it and opens the user's login information.
class TAboutForm : public TBaseForm
{
    Q_OBJECT
public:
    TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
               std::function<void()> showUserInfo, QWidget *parent = nullptr);

private:
    QString text(const QString &key, const QString &fallback) const;

    const TKorvProvider &m_texts;
};
