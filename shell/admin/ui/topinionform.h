#pragma once

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TConfig;
class TKorvProvider;
class TOpinionCommand;

// A user's opinion of the program with a reply address, sent to the maker's order service.
class TOpinionForm : public TBaseForm
{
    Q_OBJECT
public:
    struct Services
    {
        TConfig &config;
        DialogService &dialogs;
        // The main window's balloon at a control (warning icon).
        std::function<void(const QString &title, const QString &text, QWidget *control)>
            showBalloon;
        // Set on the command before it is sent (the transport's settings).
        std::function<void(TOpinionCommand &command)> prepareCommand;
    };

    TOpinionForm(const TKorvProvider &texts, Services services, QWidget *parent = nullptr);

    void BuSendClick();

private:
    QString text(const QString &key, const QString &fallback) const;

    const TKorvProvider &m_texts;
    Services m_services;
    QPlainTextEdit *MeOpinion = nullptr;
    QLineEdit *EdEmail = nullptr;
};
