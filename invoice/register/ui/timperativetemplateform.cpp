// The reminder window: templates with their placeholder buttons, the e-mail settings, the
// e-mail preview, and storing everything on close.
#include "invoice/register/ui/timperativetemplateform.h"

#include "invoice/register/paymentreminders.h"
#include "invoice/register/remindertemplates.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/thtmlviewerform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The placeholders of the e-mail buttons; the letter has "#datum#" besides.
const QStringList EmailTokens{u"#kapcsolat#"_s, u"#cim#"_s,        u"#cegnev#"_s,
                              u"#osszeg#"_s,    u"#penznem#"_s,    u"#hatarido#"_s,
                              u"#lejartnap#"_s, u"#szamlaszam#"_s, u"#email#"_s};

// A placeholder's button, in rows of five so that every placeholder is read whole.
QPushButton *tokenButton(const QString &token, QWidget *page, QGridLayout &tokens)
{
    // The minimum width is the button's own size hint, which keeps the grid from squeezing it
    // below the length of its text.
    auto *button = new QPushButton(token, page);
    button->setMinimumWidth(button->sizeHint().width());
    // The count is taken before the button is added, so it is the new button's index. Index 0 goes
    // to row 0, column 0; index 4 ends that row; index 5 starts row 1. The letter's ten
    // placeholders fill two rows, the e-mail's nine leave one place free.
    const int at = tokens.count();
    tokens.addWidget(button, at / 5, at % 5);
    return button;
}

// A label whose text is a key of the provider, named for the tests and the language.
QLabel *keyLabel(QWidget *parent, const QString &key, QList<QWidget *> &captioned)
{
    auto *label = new QLabel(parent);
    // The label stays empty here. ProviderNeedSet() walks the captioned list, reads this property
    // and sets the text, so a language change needs no code for each label.
    label->setProperty("TextKey", key);
    captioned.append(label);
    return label;
}

// The line naming the tags a template may hold: its tags are shown as they are written.
QLabel *tagLabel(QWidget *parent, const QString &name)
{
    auto *label = namedWidget<QLabel>(parent, name);
    // With QLabel's default automatic format, text such as <b> could be taken for rich text and
    // the tags would vanish from the line.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The order counts: build() creates the widgets, ProviderNeedSet() then gives them their captions,
// and the callback repeats that step when the provider calls for it. The templates and settings
// are not loaded here but in InitImperativeTemplateForm().
TImperativeTemplateForm::TImperativeTemplateForm(TDataForm &data, std::function<TConfig &()> config,
                                                 QWidget *parent, EmailTemplateKind kind)
    : TBaseForm(parent)
    , m_data(data)
    , m_config(std::move(config))
    , m_kind(kind)
{
    setObjectName(u"ImperativeTemplateForm"_s);
    build();
    ProviderNeedSet();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

TImperativeTemplateForm::~TImperativeTemplateForm() = default;

QString TImperativeTemplateForm::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

void TImperativeTemplateForm::build()
{
    setClientSize(720, 560);
    auto *layout = new QVBoxLayout(PaMain());
    PgImperative = namedWidget<QTabWidget>(PaMain(), u"PgImperative"_s);
    // The letter tab has index 0 and the e-mail tab index 1. The captions and the hiding of the
    // letter tab address them by these numbers.
    PgImperative->addTab(buildLetterTab(), QString());
    PgImperative->addTab(buildEmailTab(), QString());
    layout->addWidget(PgImperative, 1);
    auto *footer = new QHBoxLayout;
    BuPreviewEmail = namedWidget<QPushButton>(PaMain(), u"BuPreviewEmail"_s);
    BuClose1 = namedWidget<QPushButton>(PaMain(), u"BuClose1"_s);
    footer->addWidget(BuPreviewEmail);
    footer->addStretch(1);
    footer->addWidget(BuClose1);
    layout->addLayout(footer);
    BuClose2 = BuClose1; // one close button serves both tabs
    // Wraps a slot's work in runGuarded. The work is copied into the lambda because the connection
    // outlives this function.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    // The button stores nothing itself; saving is left to FormClose().
    connect(BuClose1, &QPushButton::clicked, this, guarded([this] { done(mrOk); }));
    connect(BuPreviewEmail, &QPushButton::clicked, this, guarded([this] { BuPreviewEmailClick(); }));
    // Connected after both tabs are built, since the senders are created there. Filling the
    // content type box therefore does not reach CobContentTypeChange(), which uses BuPreviewEmail.
    connect(ChbSMTPAuthentication, &QCheckBox::toggled, this,
            guarded([this] { ChbSMTPAuthenticationClick(); }));
    connect(CobContentType, &QComboBox::currentIndexChanged, this,
            guarded([this] { CobContentTypeChange(); }));
}

QWidget *TImperativeTemplateForm::buildLetterTab()
{
    auto *page = namedWidget<QWidget>(PgImperative, u"TsPmail"_s);
    auto *form = new QFormLayout(page);
    EdPmailTitle = namedWidget<QLineEdit>(page, u"EdPmailTitle"_s);
    EdPmailTitle->setMaxLength(64);
    MePmailHeader = namedWidget<QPlainTextEdit>(page, u"MePmailHeader"_s);
    MePmailContent = namedWidget<QPlainTextEdit>(page, u"MePmailContent"_s);
    ChbPmailLogo = namedWidget<QCheckBox>(page, u"ChbPmailLogo"_s);
    ChbPmailSupplier = namedWidget<QCheckBox>(page, u"ChbPmailSupplier"_s);
    ChbDoublePrint = namedWidget<QCheckBox>(page, u"ChbDoublePrint"_s);
    for (QCheckBox *box : {ChbPmailLogo, ChbPmailSupplier, ChbDoublePrint})
        m_captioned.append(box);
    ChbPmailLogo->setProperty("TextKey", u"LetterLogoCaption"_s);
    ChbPmailSupplier->setProperty("TextKey", u"LetterSupplierCaption"_s);
    ChbDoublePrint->setProperty("TextKey", u"DoublePrintCaption"_s);
    auto *tokens = new QGridLayout;
    // The letter offers the date placeholder on top of the e-mail's nine. The object name is the
    // token without its marks, so "#cim#" gives BuPmailTokencim.
    for (const QString &token : EmailTokens + QStringList{u"#datum#"_s}) {
        auto *button = tokenButton(token, page, *tokens);
        button->setObjectName(u"BuPmailToken"_s + QString(token).remove(u'#'));
        button->setAutoDefault(false);
        // Into the header when it has the focus, else into the body.
        button->setFocusPolicy(Qt::NoFocus);
        // The target is decided at the click, not when the button is made. This works because the
        // button does not take the focus: otherwise the header would have lost it by now and each
        // token would land in the body.
        connect(button, &QPushButton::clicked, this, [this, token] {
            InsertVariable(token, MePmailHeader->hasFocus() ? MePmailHeader : MePmailContent);
        });
    }
    form->addRow(keyLabel(page, u"LetterTitleCaption"_s, m_captioned), EdPmailTitle);
    form->addRow(keyLabel(page, u"LetterHeaderCaption"_s, m_captioned), MePmailHeader);
    form->addRow(keyLabel(page, u"LetterContentCaption"_s, m_captioned), MePmailContent);
    form->addRow(tokens);
    LaPmailHtmlTags = tagLabel(page, u"LaPmailHtmlTags"_s);
    form->addRow(LaPmailHtmlTags);
    form->addRow(ChbPmailLogo);
    form->addRow(ChbPmailSupplier);
    form->addRow(ChbDoublePrint);
    BuPreviewPmail = namedWidget<QPushButton>(page, u"BuPreviewPmail"_s);
    BuPreviewPmail->setAutoDefault(false);
    form->addRow(BuPreviewPmail);
    connect(BuPreviewPmail, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuPreviewPmailClick(); }); });
    // This box is stored on the click, and SaveTemplates() does not write it. The clicked signal
    // stays silent when InitImperativeTemplateForm() sets the box, so loading does not write the
    // setting back.
    connect(ChbDoublePrint, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] { m_config().SetImperativeDoublePrint(on); });
    });
    return page;
}

QWidget *TImperativeTemplateForm::buildEmailTab()
{
    auto *page = namedWidget<QWidget>(PgImperative, u"TsEmail"_s);
    auto *form = new QFormLayout(page);
    EdEmailSubject = namedWidget<QLineEdit>(page, u"EdEmailSubject"_s);
    EdEmailSubject->setMaxLength(255);
    CobContentType = namedWidget<QComboBox>(page, u"CobContentType"_s);
    // An empty answer from the provider falls back to the built-in Hungarian wording, so the entry
    // is not left blank.
    const QString plain = text(u"InvRegPlainTextCaption"_s);
    // Index 0 means HTML and index 1 plain text. Loading, saving and the preview button all test
    // the index, so the order must not change.
    CobContentType->addItems(
        {u"HTML"_s, plain.isEmpty() ? u"Normál szöveg (plain text)"_s : plain});
    MeEmailContent = namedWidget<QPlainTextEdit>(page, u"MeEmailContent"_s);
    auto *tokens = new QGridLayout;
    for (const QString &token : EmailTokens) {
        auto *button = tokenButton(token, page, *tokens);
        button->setObjectName(u"BuEmailToken"_s + QString(token).remove(u'#'));
        button->setAutoDefault(false);
        // There is one target field on this tab, so these buttons may take the focus without
        // changing where the token goes.
        connect(button, &QPushButton::clicked, this,
                [this, token] { InsertVariable(token, MeEmailContent); });
    }
    EdSenderName = namedWidget<QLineEdit>(page, u"EdSenderName"_s);
    EdSenderAddress = namedWidget<QLineEdit>(page, u"EdSenderAddress"_s);
    EdBccAddress = namedWidget<QLineEdit>(page, u"EdBccAddress"_s);
    EdSMTPHost = namedWidget<QLineEdit>(page, u"EdSMTPHost"_s);
    SeSMTPPort = namedWidget<QSpinBox>(page, u"SeSMTPPort"_s);
    // This covers the whole range of a 16-bit port number. A QSpinBox clamps to its range, so a
    // stored value outside it would be shown as the nearest limit.
    SeSMTPPort->setRange(0, 65535);
    ChbSMPT_TLS = namedWidget<QCheckBox>(page, u"ChbSMPT_TLS"_s);
    ChbSMPT_TLS->setText(u"TLS"_s);
    ChbSMTPAuthentication = namedWidget<QCheckBox>(page, u"ChbSMTPAuthentication"_s);
    ChbSMTPAuthentication->setProperty("TextKey", u"SMTPAuthenticationCaption"_s);
    m_captioned.append(ChbSMTPAuthentication);
    EdSMTPUsername = namedWidget<QLineEdit>(page, u"EdSMTPUsername"_s);
    EdSMTPPassword = namedWidget<QLineEdit>(page, u"EdSMTPPassword"_s);
    EdSMTPPassword->setEchoMode(QLineEdit::Password);
    form->addRow(keyLabel(page, u"EmailSubjectCaption"_s, m_captioned), EdEmailSubject);
    form->addRow(keyLabel(page, u"EmailContentTypeCaption"_s, m_captioned), CobContentType);
    form->addRow(keyLabel(page, u"LetterContentCaption"_s, m_captioned), MeEmailContent);
    form->addRow(tokens);
    LaEmailHtmlTags = tagLabel(page, u"LaEmailHtmlTags"_s);
    form->addRow(LaEmailHtmlTags);
    form->addRow(keyLabel(page, u"SenderCaption"_s, m_captioned), EdSenderName);
    form->addRow(keyLabel(page, u"EmailCaption"_s, m_captioned), EdSenderAddress);
    form->addRow(keyLabel(page, u"BccAddressCaption"_s, m_captioned), EdBccAddress);
    form->addRow(u"SMTP"_s, EdSMTPHost);
    form->addRow(keyLabel(page, u"PortCaption"_s, m_captioned), SeSMTPPort);
    form->addRow(ChbSMPT_TLS);
    form->addRow(ChbSMTPAuthentication);
    form->addRow(keyLabel(page, u"UsernameCaption"_s, m_captioned), EdSMTPUsername);
    form->addRow(keyLabel(page, u"PasswordCaption"_s, m_captioned), EdSMTPPassword);
    return page;
}

// Sets every caption that depends on the language except the entries of the content type box. It
// can run again at any time, since it replaces texts and leaves the fields' contents alone.
void TImperativeTemplateForm::ProviderNeedSet()
{
    SetVisualCaption(text(u"ImperativeCaption"_s) + u" ("_s + text(u"SettingsFrameCaption"_s) +
                     u')');
    PgImperative->setTabText(0, text(u"PmailCaption"_s));
    PgImperative->setTabText(1, text(u"EmailCaption"_s));
    BuPreviewEmail->setText(text(u"OtherPreviewCaption"_s));
    BuPreviewPmail->setText(text(u"OtherPreviewCaption"_s));
    BuClose1->setText(text(u"OKCaption"_s));
    // The tags a letter prints, and the longer list an HTML e-mail shows.
    QString tags = text(u"AllowedHtmlTagsCaption"_s);
    if (tags.isEmpty())
        tags = u"Allowed html tags"_s;
    LaPmailHtmlTags->setText(tags + u": <i> <b> <u> <font>"_s);
    LaEmailHtmlTags->setText(tags + u": <i> <b> <u> <font> <a> <hr> <p> <ul> <ol> <li> <big> "
                                    "<small> <tt> <h1..h6> <strike> <td> <th>"_s);
    // Labels and check boxes share the list but not a common setText(), hence the casts. A widget
    // of another class added to the list would be passed over without a caption.
    for (QWidget *widget : std::as_const(m_captioned)) {
        const QString caption = text(widget->property("TextKey").toString());
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(caption);
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            box->setText(caption);
    }
}

// Fills the window from the database and the settings. The letter fields are loaded for the pro
// forma kind too, although their tab is hidden then.
void TImperativeTemplateForm::InitImperativeTemplateForm()
{
    // The callback is tested at this moment, so previewLetter has to be assigned before this
    // method runs for the button to become usable.
    BuPreviewPmail->setEnabled(bool(previewLetter));
    const EmailTemplate email = readEmailTemplate(m_data.DataBase, m_kind);
    EdEmailSubject->setText(email.subject);
    // The reverse of the test in SaveTemplates(): HTML is entry 0, anything else entry 1.
    CobContentType->setCurrentIndex(email.html ? 0 : 1);
    MeEmailContent->setPlainText(email.content);
    const LetterTemplate letter = readLetterTemplate(m_data.DataBase);
    EdPmailTitle->setText(letter.title);
    MePmailHeader->setPlainText(letter.header);
    MePmailContent->setPlainText(letter.content);
    ChbPmailLogo->setChecked(letter.logo);
    ChbPmailSupplier->setChecked(letter.supplier);

    const TConfig &config = m_config();
    ChbDoublePrint->setChecked(config.GetImperativeDoublePrint());
    EdSenderName->setText(config.GetImperative_Email_Sender_Name());
    EdSenderAddress->setText(config.GetImperative_Email_Sender_Address());
    EdBccAddress->setText(config.GetImperative_Email_Bcc_Address());
    EdSMTPHost->setText(config.GetImperative_Email_SMTP());
    SeSMTPPort->setValue(config.GetImperative_Email_Port());
    ChbSMPT_TLS->setChecked(config.GetImperative_Email_SMTP_TLS());
    ChbSMTPAuthentication->setChecked(config.GetImperative_Email_SMTP_Authentication());
    EdSMTPUsername->setText(config.GetImperative_Email_SMTP_Username());
    // A password that cannot be opened gives no value and shows as an empty field. SaveTemplates()
    // asks the settings again to tell this from a password that is really empty.
    EdSMTPPassword->setText(config.OpenImperative_Email_SMTP_Password().value_or(QString()));
    // From here on the modified flag means that the user has typed, and SaveTemplates() relies on
    // it to decide whether the password may be overwritten.
    EdSMTPPassword->setModified(false);
    // Called directly because setChecked() and setCurrentIndex() emit nothing when the value stays
    // the same. A box that was off and is loaded as off would otherwise leave the login fields
    // enabled; the content type call below covers the same case for the preview button.
    ChbSMTPAuthenticationClick();
    CobContentTypeChange();
    const bool letters = m_kind == EmailTemplateKind::Reminder;
    // Hiding the tab keeps its index, so the e-mail tab is still 1 in both kinds.
    PgImperative->setTabVisible(0, letters);
    PgImperative->setCurrentIndex(letters ? 0 : 1);
}

// Writes the e-mail template of this window's kind, then the letter for reminders, then the
// settings, which both kinds share. Nothing is compared with the stored values first; the password
// alone has a condition.
void TImperativeTemplateForm::SaveTemplates()
{
    TDataForm &data = m_data;
    // The writers are given the source of ids rather than a ready id. The lambda refers to the
    // data module and is used within this call.
    const auto newId = [&data] { return data.GetNewID(); };
    writeEmailTemplate(data.DataBase, m_kind,
                       {CobContentType->currentIndex() == 0, EdEmailSubject->text(),
                        MeEmailContent->toPlainText()},
                       newId);
    // Over the pro forma requests the letter tab cannot be seen, so its template is left
    // untouched.
    if (m_kind == EmailTemplateKind::Reminder)
        writeLetterTemplate(data.DataBase,
                        {EdPmailTitle->text(), MePmailHeader->toPlainText(),
                         MePmailContent->toPlainText(), ChbPmailLogo->isChecked(),
                         ChbPmailSupplier->isChecked()},
                        newId);
    // Server and addresses lose surrounding blanks, which easily come along when pasted. The
    // sender's name, the user name and the password are kept as typed, because blanks may belong
    // to them.
    TConfig &config = m_config();
    config.SetImperative_Email_Sender_Name(EdSenderName->text());
    config.SetImperative_Email_Sender_Address(EdSenderAddress->text().trimmed());
    config.SetImperative_Email_Bcc_Address(EdBccAddress->text().trimmed());
    config.SetImperative_Email_SMTP(EdSMTPHost->text().trimmed());
    config.SetImperative_Email_Port(SeSMTPPort->value());
    config.SetImperative_Email_SMTP_TLS(ChbSMPT_TLS->isChecked());
    config.SetImperative_Email_SMTP_Authentication(ChbSMTPAuthentication->isChecked());
    config.SetImperative_Email_SMTP_Username(EdSMTPUsername->text());
    // A password sealed elsewhere that cannot be opened here stays unless a new one was typed.
    if (EdSMTPPassword->isModified() || config.OpenImperative_Email_SMTP_Password())
        config.SetImperative_Email_SMTP_Password(EdSMTPPassword->text());
}

// The base class runs first and may set the action, but the action is not consulted here: the save
// follows in either case.
void TImperativeTemplateForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    SaveTemplates();
}

void TImperativeTemplateForm::InsertVariable(const QString &token, QPlainTextEdit *memo)
{
    // textCursor() returns a copy. Inserting through it changes the document and replaces any
    // selected text, and setting it back puts the visible caret behind the token, so typing
    // continues there.
    QTextCursor cursor = memo->textCursor();
    cursor.insertText(token);
    memo->setTextCursor(cursor);
}

// Only enables or disables the login fields. Their contents remain and are still saved while
// authentication is off, so switching it on again brings them back.
void TImperativeTemplateForm::ChbSMTPAuthenticationClick()
{
    const bool on = ChbSMTPAuthentication->isChecked();
    EdSMTPUsername->setEnabled(on);
    EdSMTPPassword->setEnabled(on);
}

void TImperativeTemplateForm::CobContentTypeChange()
{
    // The viewer shows HTML, so the preview is offered for entry 0 alone.
    BuPreviewEmail->setEnabled(CobContentType->currentIndex() == 0);
}

QString TImperativeTemplateForm::PreviewEmailText() const
{
    // Both sources read the current receivables row, so the preview depends on where that list
    // stands. The kind picks the reminder's or the pro forma request's data, and
    // LetterVariables::of brings both to one type.
    const LetterVariables values =
        m_kind == EmailTemplateKind::Reminder
            ? LetterVariables::of(m_data.GetImperativeDataFromCurrentCreditRecord())
            : LetterVariables::of(m_data.GetProformaDataFromCurrentCreditRecord());
    // Works on the text in the field, so unsaved edits appear in the preview.
    return replaceLetterVariables(values, true, MeEmailContent->toPlainText(),
                                  QDate::currentDate());
}

void TImperativeTemplateForm::BuPreviewEmailClick()
{
    // exec() blocks until the viewer is closed, so the viewer can live on the stack.
    THtmlViewerForm viewer(this);
    viewer.InitHtmlViewer(PreviewEmailText());
    viewer.exec();
}

// Returns a function instead of a finished letter, so the preview can call it again with another
// language's texts. The template fields and the row's data are fixed now; the settings and today's
// date are fetched at each call.
TImperativeTemplateForm::LetterBuild TImperativeTemplateForm::letterBuild() const
{
    // What the window holds now: the preview is built from it in whichever language it shows.
    const LetterTemplate shown{EdPmailTitle->text(), MePmailHeader->toPlainText(),
                               MePmailContent->toPlainText(), ChbPmailLogo->isChecked(),
                               ChbPmailSupplier->isChecked()};
    // Read here and not inside the lambda, so that moving to another receivables row while the
    // preview is open does not change the letter.
    const TImperativeData data = m_data.GetImperativeDataFromCurrentCreditRecord();
    const QString bankAccount = reminderBankAccountNumber(m_data, data.VoucherBookID);
    // The captures are copies and do not include this window. The result therefore does not read
    // the widgets again when it is called later.
    return [shown, data, bankAccount, config = m_config](
               const std::function<QString(const QString &key)> &text) {
        return reminderLetter(shown, data, config(), bankAccount, ReminderLetterTexts::of(text),
                              QDate::currentDate());
    };
}

ReminderLetterContent TImperativeTemplateForm::PreviewLetter() const
{
    // Builds once and immediately, with this window's own text lookup as the source of words.
    return letterBuild()([this](const QString &key) { return text(key); });
}

void TImperativeTemplateForm::BuPreviewPmailClick()
{
    // The callback may be unset, and calling an empty std::function would throw
    // std::bad_function_call.
    if (!previewLetter)
        return;
    // The first build is run for its exception alone and its result is dropped. An unknown
    // placeholder throws LetterEmailError, which leaves this method before previewLetter is
    // reached. The same build object is then passed on, so the preview shows exactly the contents
    // that were checked.
    const LetterBuild build = letterBuild();
    // A placeholder that is not known is said before the preview opens.
    build([this](const QString &key) { return text(key); });
    previewLetter(build);
}

#include "moc_timperativetemplateform.cpp"
