#pragma once

#include "foundation/ui/tbaseform.h"

#include <QStringList>

#include <functional>

class DialogService;
class QCheckBox;
class QPushButton;
class TConfig;
class TDataForm;
class TKorvProvider;
class TNewInvoiceBookForm;
struct TLoginedUserData;

// The start-up's warning that the current year has no active invoice book, with the way to open
// one and the choice not to be warned again.
class TNewYearForm : public TBaseForm
{
    Q_OBJECT
public:
    struct Services
    {
        TDataForm &data;
        TConfig &config;
        DialogService &dialogs;
        const TLoginedUserData &user;
        // "name (computer)" of the users other than supervisors who are logged in.
        std::function<QStringList()> otherLoggedInUsers;
        // The main window's balloon at a control (icon 1: warning).
        std::function<void(const QString &title, const QStringList &lines, QWidget *control)>
            showBalloon;
        // Shows the new invoice book's dialog modally; null: exec.
        std::function<void(TNewInvoiceBookForm &dialog)> execBookDialog;
    };

    TNewYearForm(const TKorvProvider &texts, Services services, QWidget *parent = nullptr);

    // Whether the start must show the window: no active invoice book of this year and the
    // warning not switched off.
    static bool needed(TDataForm &data, TConfig &config);

    void BuNewInvoiceBookClick();
    void CbDontShowAgainClick();

private:
    QString text(const QString &key, const QString &fallback) const;

    const TKorvProvider &m_texts;
    Services m_services;
    QPushButton *BuNewInvoiceBook = nullptr;
    QCheckBox *CbDontShowAgain = nullptr;
};
