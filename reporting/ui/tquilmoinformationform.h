#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// The reporting notice whose close button unlocks only after a delay: a title, a text, an
// optional function button (which closes it with the yes result) and a help link.
class TQuilmoInformationForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQuilmoInformationForm(QWidget *parent = nullptr);

    // Shows the window modally; true when it was closed with the function button.
    bool ShowQuilmoInformation(const QString &titleText, const QString &informationText,
                               int closeDelay, const QString &functionButtonText);
    // Everything up to the modal loop (tests drive the window from here).
    void Prepare(const QString &titleText, const QString &informationText, int closeDelay,
                 const QString &functionButtonText);

    QLabel *LaTitle = nullptr;
    QLabel *LaInformation = nullptr;
    QPushButton *BuFunction = nullptr;
    QPushButton *BuClose = nullptr;
    QLabel *LaHelp = nullptr;
    QTimer *DelayTimer = nullptr;

    // The language's text of a key (empty: the default is used).
    std::function<QString(const QString &key)> texts;

    // The address the help link opens.
    static QString HelpAddress();

public slots:
    void DelayTimerTimer();
    void done(int result) override;

private:
    QString closeCaption() const;
    int fCloseDelay = 0;
};
