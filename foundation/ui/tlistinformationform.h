#pragma once

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/tbaseform.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class TASLink;

// The list message window: a message over a list of lines (or one multi-line text) that the user
// can copy to the clipboard. Modal; a call while it is open only changes what it shows.
class TListInformationForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TListInformationForm(QWidget *parent = nullptr);
    ~TListInformationForm() override;

    void ListInformation(const QString &InformText, const QStringList &InformList,
                         TListInformationType InformationType, bool ShowClipboardButton);
    void ListInformation(const QString &InformText, const QString &InformList,
                         TListInformationType InformationType, bool ShowClipboardButton);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void prepare(const QString &text, TListInformationType type, bool showClipboardButton);
    void showMessage();
    void LbInfoListClick(QListWidgetItem *item);
    void BuCopyToClipboardClick();
    void ProviderNeedSet();

    struct
    {
        QLabel *LaMessage = nullptr;
        QLabel *ImInformation = nullptr;
        QLabel *ImWarning = nullptr;
        QLabel *ImError = nullptr;
        QListWidget *LbInfoList = nullptr;
        QPlainTextEdit *MeInformation = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCopyToClipboard = nullptr;
        TASLink *AlNAVOffline = nullptr;
    } ui;
};
