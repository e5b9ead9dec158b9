#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/ui/tbaseform.h"

class QLabel;
class QPushButton;
class QTimer;
class TASLink;

// The message window: a message with a picture by its kind, OK, an optional extra button and
// link, and an optional countdown after which it closes itself. Modal; a message that arrives
// while it is open replaces the one shown.
class TInformationForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TInformationForm(QWidget *parent = nullptr);
    ~TInformationForm() override;

    void Information(const QString &InformText, bool ShowLink, TInformationType InformationType,
                     TOtherButtonType OtherButtonType);
    // The same under the caller's own title; the kind chooses only the picture.
    void Information(const QString &TitleText, const QString &InformText, bool ShowLink,
                     TInformationType InformationType, TOtherButtonType OtherButtonType);
    // An information that closes itself with OK after Delay seconds, counting down on OK.
    void InformationDelay(const QString &InformText, int Delay);

    // One second of the countdown: the handler of the timer "TiClose".
    void TiCloseTimer();
    int DelayTime() const { return m_delayTime; }

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildUi();
    void prepare(const QString &text, bool showLink, TInformationType type,
                 TOtherButtonType otherButton, bool ownTitle);
    void showMessage();
    // The label as tall as the text needs, the link and the buttons below it, the window around.
    void fitText();
    void ProviderNeedSet();
    void BuOtherClick();
    QString okCaption() const;

    QString m_titleText; // fTitleText
    TOtherButtonType m_otherButtonType = iobtDisabled;
    int m_delayTime = 0;
    bool m_showLink = false;
    bool m_ownTitle = false;
    bool m_waiting = false; // showMessage waits for the user to close the shown message

    struct
    {
        QLabel *LaMessage = nullptr;
        QLabel *ImInformation = nullptr;
        QLabel *ImWarning = nullptr;
        QLabel *ImError = nullptr;
        QLabel *ImOK = nullptr;
        QLabel *ImNAV = nullptr;
        TASLink *ASLink = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuOther = nullptr;
        QTimer *TiClose = nullptr;
    } ui;
};
