#pragma once

#include "invoice/register/reminderletters.h"

#include "invoice/register/paymentreminders.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TConfig;
class TDataForm;

// The reminder window: the letter template, the e-mail template and the e-mail settings (server,
// port, TLS, login, sender, hidden copy). It stores all of them whenever it closes. The SMTP
// password is kept sealed by the settings; one that cannot be opened here is shown empty and is
// written back only when the user types a new one. Over the pro forma requests it edits their
// e-mail template and the shared e-mail settings only (no letter tab).
class TImperativeTemplateForm : public TBaseForm
{
    Q_OBJECT
public:
    TImperativeTemplateForm(TDataForm &data, std::function<TConfig &()> config,
                            QWidget *parent = nullptr,
                            EmailTemplateKind kind = EmailTemplateKind::Reminder);
    ~TImperativeTemplateForm() override;

    // Loads both templates and the settings and shows the letter tab.
    void InitImperativeTemplateForm();
    // Stores both templates and the settings.
    void SaveTemplates();
    // The e-mail body in the window with the current receivables row's values, as HTML.
    QString PreviewEmailText() const;
    // The letter as the window holds it (not as stored) with the current receivables row's
    // values, in the words of the language the texts answer from now. Throws LetterEmailError
    // for a placeholder that is not known.
    ReminderLetterContent PreviewLetter() const;
    // Makes the letter the window holds now in the words of the language text answers from:
    // built again whenever the preview is shown in another language.
    using LetterBuild = std::function<ReminderLetterContent(
        const std::function<QString(const QString &key)> &text)>;
    // Shows a letter in the preview window; unset: the letter's preview button is off.
    std::function<void(const LetterBuild &build)> previewLetter;

protected:
    void FormClose(TCloseAction &action) override;

private:
    void build();
    QWidget *buildLetterTab();
    QWidget *buildEmailTab();
    void ProviderNeedSet();
    void InsertVariable(const QString &token, QPlainTextEdit *memo);
    void ChbSMTPAuthenticationClick();
    void CobContentTypeChange();
    void BuPreviewEmailClick();
    void BuPreviewPmailClick();
    LetterBuild letterBuild() const;
    QString text(const QString &key) const;

    TDataForm &m_data;
    std::function<TConfig &()> m_config;
    EmailTemplateKind m_kind;

    QTabWidget *PgImperative = nullptr;
    QLineEdit *EdPmailTitle = nullptr;
    QPushButton *BuPreviewPmail = nullptr;
    QLabel *LaPmailHtmlTags = nullptr; // the tags a letter prints
    QLabel *LaEmailHtmlTags = nullptr; // the tags an HTML e-mail shows
    QPlainTextEdit *MePmailHeader = nullptr;
    QPlainTextEdit *MePmailContent = nullptr;
    QCheckBox *ChbPmailLogo = nullptr;
    QCheckBox *ChbPmailSupplier = nullptr;
    QCheckBox *ChbDoublePrint = nullptr;
    QLineEdit *EdEmailSubject = nullptr;
    QComboBox *CobContentType = nullptr;
    QPlainTextEdit *MeEmailContent = nullptr;
    QLineEdit *EdSenderName = nullptr;
    QLineEdit *EdSenderAddress = nullptr;
    QLineEdit *EdBccAddress = nullptr;
    QLineEdit *EdSMTPHost = nullptr;
    QSpinBox *SeSMTPPort = nullptr;
    QCheckBox *ChbSMPT_TLS = nullptr;
    QCheckBox *ChbSMTPAuthentication = nullptr;
    QLineEdit *EdSMTPUsername = nullptr;
    QLineEdit *EdSMTPPassword = nullptr;
    QPushButton *BuPreviewEmail = nullptr;
    QPushButton *BuClose1 = nullptr;
    QPushButton *BuClose2 = nullptr;
    QList<QWidget *> m_captioned; // labels and boxes whose texts come from the provider
};
