/*
 * Lets the user write, choose, save and maintain text templates kept in the SzolgsablonT table.
 * One dialog edits a text, either with a template chooser or as a single named template; a second
 * dialog picks a template by name; a settings page lists the templates and opens the first dialog
 * to add or change one. They are linked by the current row of SzolgsablonT: the picker and the
 * page locate the selected name, and the code that follows reads or changes that row. Walking the
 * table to fill a list moves that row too, so a name must be located again before the row is used.
 */
#include "invoice/editor/ui/tsablonforms.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

template <typename T>
T *make(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// The context is both the receiver of the connection and the widget handed to runGuarded, so the
// work no longer runs once that widget is destroyed. The work is copied into the connection and
// may outlive the caller's variable.
void onClick(QPushButton *button, QWidget *context, std::function<void()> work)
{
    QObject::connect(button, &QPushButton::clicked, context,
                     [context, work] { runGuarded(context, work); });
}

} // namespace

// The editor.

TSablonEditForm::TSablonEditForm(TDataForm &data, DialogService &dialogs, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_templates(data, dialogs, *Provider())
{
    setObjectName(u"SablonEditForm"_s);
    auto *layout = new QVBoxLayout(this);

    // Both headers are built here, and Prepare shows exactly one of them: this one for a single
    // template's name, PaChoiceHeader for choosing and saving templates beside a text.
    ui.PaMaintenanceHeader = make<QWidget>(this, u"PaMaintenanceHeader"_s);
    auto *maintenance = new QHBoxLayout(ui.PaMaintenanceHeader);
    ui.LaSablonName = make<QLabel>(ui.PaMaintenanceHeader, u"LaSablonName"_s);
    ui.Esablonname = make<QLineEdit>(ui.PaMaintenanceHeader, u"Esablonname"_s);
    ui.Esablonname->setMaxLength(50);
    maintenance->addWidget(ui.LaSablonName);
    maintenance->addWidget(ui.Esablonname, 1);
    layout->addWidget(ui.PaMaintenanceHeader);

    ui.PaChoiceHeader = make<QWidget>(this, u"PaChoiceHeader"_s);
    auto *choice = new QGridLayout(ui.PaChoiceHeader);
    ui.CobTemplateList = make<QComboBox>(ui.PaChoiceHeader, u"CobTemplateList"_s);
    ui.LaSablonNewName = make<QLabel>(ui.PaChoiceHeader, u"LaSablonNewName"_s);
    ui.Esablon_newname = make<QLineEdit>(ui.PaChoiceHeader, u"Esablon_newname"_s);
    ui.Esablon_newname->setMaxLength(50);
    ui.BuSelectsablon = make<QPushButton>(ui.PaChoiceHeader, u"BuSelectsablon"_s);
    ui.BuSavesablon = make<QPushButton>(ui.PaChoiceHeader, u"BuSavesablon"_s);
    // The combo box spans the first two columns, so the two buttons line up in the third while the
    // label and the name field share the row below.
    choice->addWidget(ui.CobTemplateList, 0, 0, 1, 2);
    choice->addWidget(ui.BuSelectsablon, 0, 2);
    choice->addWidget(ui.LaSablonNewName, 1, 0);
    choice->addWidget(ui.Esablon_newname, 1, 1);
    choice->addWidget(ui.BuSavesablon, 1, 2);
    layout->addWidget(ui.PaChoiceHeader);

    ui.Mszolgreszlet = make<QPlainTextEdit>(this, u"Mszolgreszlet"_s);
    layout->addWidget(ui.Mszolgreszlet, 1);
    auto *buttons = new QHBoxLayout();
    ui.LaClearText = make<QPushButton>(this, u"LaClearText"_s);
    ui.LaClearText->setFlat(true);
    ui.BuOK = make<QPushButton>(this, u"BuOK"_s);
    ui.BuCancel = make<QPushButton>(this, u"BuCancel"_s);
    buttons->addWidget(ui.LaClearText);
    buttons->addStretch();
    buttons->addWidget(ui.BuOK);
    buttons->addWidget(ui.BuCancel);
    layout->addLayout(buttons);

    // Empties the text box only; a stored template changes only through saving or OK.
    onClick(ui.LaClearText, this, [this] { ui.Mszolgreszlet->clear(); });
    onClick(ui.BuSelectsablon, this, [this] { BuSelectsablonClick(); });
    onClick(ui.BuSavesablon, this, [this] { BuSavesablonClick(); });
    onClick(ui.BuOK, this, [this] {
        if (BuOkClick())
            accept();
    });
    // Drops the from-template mark before closing, the same reset Prepare does on opening.
    onClick(ui.BuCancel, this, [this] {
        m_templates.setFromTemplate(false);
        reject();
    });
    // This signal also fires when code fills the list, which is why CobTemplateListChange checks
    // m_filling first.
    connect(ui.CobTemplateList, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CobTemplateListChange(); }); });
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    resize(520, 360);
}

void TSablonEditForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    setWindowTitle(texts.GetValue(u"SzolgReszletesesCaption"_s));
    ui.LaSablonName->setText(texts.GetValue(u"SablonNameCaption"_s) + u':');
    ui.LaSablonNewName->setText(texts.GetValue(u"SablonNameCaption"_s) + u':');
    ui.BuSelectsablon->setText(texts.GetValue(u"SablonSelectCaption"_s));
    ui.BuSavesablon->setText(texts.GetValue(u"SablonSaveCaption"_s));
    ui.BuOK->setText(texts.GetValue(u"OkButton"_s));
    ui.BuCancel->setText(texts.GetValue(u"CancelButton"_s));
    // The provider may have no text for this key, and the flat button would then be blank and hard
    // to find, so a built-in text stands in.
    const QString clear = texts.GetValue(u"InvEdClearTextCaption"_s);
    ui.LaClearText->setText(clear.isEmpty() ? u"Szöveg törlése"_s : clear);
}

// begin() comes first because it sets the mode, gives the opening text and makes currentName()
// meaningful. The visible header then follows from the mode alone.
void TSablonEditForm::Prepare(int DocumentCode, TSzolgReszletType Mode)
{
    const QString text = m_templates.begin(DocumentCode, Mode);
    const bool choosing = Mode == szrtKivalasztas;
    ui.PaChoiceHeader->setVisible(choosing);
    ui.PaMaintenanceHeader->setVisible(!choosing);
    if (choosing) {
        FillTemplateList(QString());
        if (text.isEmpty())
            ui.Esablon_newname->clear();
    } else {
        // Changing a template starts with its present name; a new one starts with an empty name
        // field, even if the form was used before.
        ui.Esablonname->setText(Mode == szrtModSablon ? m_templates.currentName() : QString());
    }
    ui.Mszolgreszlet->setPlainText(text);
    // The text just loaded doesn't count as taken from a template, whatever an earlier use of the
    // form left behind.
    m_templates.setFromTemplate(false);
}

void TSablonEditForm::InitialPage(int DocumentCode, TSzolgReszletType Mode)
{
    Prepare(DocumentCode, Mode);
    exec();
}

// Reloads the names and selects the given one. An empty or unknown name selects entry 0, which
// CobTemplateListChange takes as no choice. If "B" stands third, index 2 is selected; for a name
// not in the list findText gives -1, which becomes 0.
void TSablonEditForm::FillTemplateList(const QString &name)
{
    // Filling an empty combo box selects its first entry and fires the change signal. While this
    // flag is up the handler ignores that, so the user's text isn't replaced; the old value
    // returns on every way out of the method.
    const QScopedValueRollback filling(m_filling, true);
    ui.CobTemplateList->clear();
    ui.CobTemplateList->addItems(m_templates.templateList());
    const int index = name.isEmpty() ? 0 : ui.CobTemplateList->findText(name);
    ui.CobTemplateList->setCurrentIndex(index < 0 ? 0 : index);
}

// Acts on the user's choice only. Index 0 and the empty selection -1 both leave the text as it is.
void TSablonEditForm::CobTemplateListChange()
{
    if (m_filling || ui.CobTemplateList->currentIndex() < 1)
        return;
    const QString name = ui.CobTemplateList->currentText();
    ui.Mszolgreszlet->setPlainText(m_templates.chooseTemplate(name));
    // The chosen name goes into the save field too, so a following save starts from the same name.
    ui.Esablon_newname->setText(name);
}

// The picker's OK leaves its choice as the table's current row, so the name is read from there and
// not from the dialog. After a cancel the method returns early, leaving text and name alone.
void TSablonEditForm::BuSelectsablonClick()
{
    TSelectSablonForm picker(m_data, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString name = m_data.SzolgsablonT.fieldByName(u"SABLONNAME"_s).asString();
    ui.Mszolgreszlet->setPlainText(m_templates.chooseTemplate(name));
    ui.Esablon_newname->setText(name);
}

// Saves the text under the typed name. The list is compared before and after, so the combo box is
// refilled only when the names changed; overwriting an existing template's text leaves it alone.
void TSablonEditForm::BuSavesablonClick()
{
    const QStringList before = m_templates.templateList();
    if (!m_templates.saveAsTemplate(ui.Esablon_newname->text(), ui.Mszolgreszlet->toPlainText()))
        return;
    // The name is trimmed for the lookup, because findText compares the whole text: " Rent " would
    // not match an entry "Rent".
    if (m_templates.templateList() != before)
        FillTemplateList(ui.Esablon_newname->text().trimmed());
}

// Returns true only when the editor reports nothing missing; the button's handler closes the
// window on that result.
bool TSablonEditForm::BuOkClick()
{
    // In choosing mode the maintenance header is hidden, so its name field could hold only a
    // leftover; an empty name is passed instead.
    const QString name =
        m_templates.mode() == szrtKivalasztas ? QString() : ui.Esablonname->text();
    switch (m_templates.accept(name, ui.Mszolgreszlet->toPlainText())) {
    case TemplateEditor::Missing::Name:
        m_dialogs.Information(Provider()->GetValue(u"MissingDataInformation"_s), false, itWarning);
        // After the message the focus moves to the field that lacks its value, so the user can go
        // on typing there.
        ui.Esablonname->setFocus();
        return false;
    case TemplateEditor::Missing::Text:
        m_dialogs.Information(Provider()->GetValue(u"MissingDataInformation"_s), false, itWarning);
        ui.Mszolgreszlet->setFocus();
        return false;
    case TemplateEditor::Missing::None:
        break;
    }
    return true;
}

// The picker.

TSelectSablonForm::TSelectSablonForm(TDataForm &data, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
{
    setObjectName(u"SelectSablonForm"_s);
    setWindowTitle(Provider()->GetValue(u"SablonSelectCaption"_s));
    auto *layout = new QVBoxLayout(this);
    m_search = make<QLineEdit>(this, u"EdSearch"_s);
    m_list = make<QListWidget>(this, u"DbgSablon"_s);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout();
    auto *ok = make<QPushButton>(this, u"BuOK"_s);
    auto *cancel = make<QPushButton>(this, u"BuCancel"_s);
    ok->setText(Provider()->GetValue(u"OkButton"_s));
    cancel->setText(Provider()->GetValue(u"CancelButton"_s));
    // Enter pressed in the search field triggers this button, so a template can be picked by
    // typing its first letters and pressing Enter.
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { runGuarded(this, [this, text] { SearchChange(text); }); });
    // The dialog is accepted only if Choose has located the row, so a caller seeing Accepted can
    // read the table's current row. A double-click follows the same rule.
    onClick(ok, this, [this] {
        if (Choose())
            accept();
    });
    onClick(cancel, this, [this] { reject(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        runGuarded(this, [this] {
            if (Choose())
                accept();
        });
    });
    fill();
}

// Lists the names in table order and selects the one that was current on opening. That name is
// read first, because the walk to eof moves the current row away from it.
void TSelectSablonForm::fill()
{
    DataSet &templates = m_data.SzolgsablonT;
    if (!templates.isActive())
        templates.open();
    const QString current = templates.isEmpty()
                                ? QString()
                                : templates.fieldByName(u"SABLONNAME"_s).asString();
    m_list->clear();
    templates.first();
    while (!templates.eof()) {
        m_list->addItem(templates.fieldByName(u"SABLONNAME"_s).asString());
        templates.next();
    }
    // If the name isn't found, row 0 is selected. In an empty list that selects nothing, and
    // Choose then returns false. Of equal names the first is taken.
    const QList<QListWidgetItem *> found = m_list->findItems(current, Qt::MatchExactly);
    m_list->setCurrentRow(found.isEmpty() ? 0 : m_list->row(found.first()));
}

// With "Alma" and "Bor" in the list, typing "b" selects row 1. Text that matches no name keeps the
// present selection, and clearing the field goes back to row 0, since every name starts with an
// empty text.
void TSelectSablonForm::SearchChange(const QString &text)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

bool TSelectSablonForm::Choose()
{
    QListWidgetItem *item = m_list->currentItem();
    // A missing item ends the test before locate is called, so item is not used when null. The
    // result of locate is the answer, and its effect on the current row is what callers rely on.
    return item && m_data.SzolgsablonT.locate(u"SABLONNAME"_s, item->text());
}

// The maintenance page.

TOtherSablonServiceFrame::TOtherSablonServiceFrame(TDataForm &data, DialogService &dialogs,
                                                   std::function<bool()> TemplatesAllowed,
                                                   QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_templatesAllowed(std::move(TemplatesAllowed))
{
    setObjectName(u"OtherSablonServiceFrame"_s);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout();
    m_refresh = make<QPushButton>(this, u"BuRefresh"_s);
    header->addStretch();
    header->addWidget(m_refresh);
    layout->addLayout(header);
    auto *body = new QHBoxLayout();
    m_list = make<QListWidget>(this, u"DbgSablonList"_s);
    m_text = make<QPlainTextEdit>(this, u"DbmSablon"_s);
    // The text is only a view here; changes go through TSablonEditForm.
    m_text->setReadOnly(true);
    body->addWidget(m_list, 1);
    body->addWidget(m_text, 2);
    layout->addLayout(body, 1);
    auto *buttons = new QHBoxLayout();
    m_new = make<QPushButton>(this, u"BuNew"_s);
    m_modify = make<QPushButton>(this, u"BuModify"_s);
    m_delete = make<QPushButton>(this, u"BuDelete"_s);
    buttons->addWidget(m_new);
    buttons->addWidget(m_modify);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    layout->addLayout(buttons);

    onClick(m_new, this, [this] { BuNewClick(); });
    onClick(m_modify, this, [this] { BuModifyClick(); });
    onClick(m_delete, this, [this] { BuDeleteClick(); });
    onClick(m_refresh, this, [this] { BuRefreshClick(); });
    // Moving through the list also moves the table's current row, because showCurrent locates the
    // selected name.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this] { runGuarded(this, [this] { showCurrent(); }); });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyClick(); }); });
    // Each key is paired with the method its button calls, so Ctrl+M does the same as Modify. The
    // keys therefore skip nothing the buttons check, and the checks have to stay inside the
    // methods.
    for (auto [key, handler] :
         {std::pair{QKeySequence(Qt::Key_Insert), &TOtherSablonServiceFrame::BuNewClick},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_M), &TOtherSablonServiceFrame::BuModifyClick},
          std::pair{QKeySequence(Qt::Key_Delete), &TOtherSablonServiceFrame::BuDeleteClick}}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    }
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

void TOtherSablonServiceFrame::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    m_new->setText(texts.GetValue(u"NewCaption"_s));
    m_modify->setText(texts.GetValue(u"ModifyCaption"_s));
    m_delete->setText(texts.GetValue(u"DeleteCaption"_s));
    // The symbol needs no translation, so the translated word goes into the tooltip.
    m_refresh->setText(u"⟳"_s);
    m_refresh->setToolTip(texts.GetValue(u"RefreshCaption"_s));
    SetAccessDeniedText();
}

void TOtherSablonServiceFrame::Load()
{
    fill();
    UserTiltHandler();
}

// An empty std::function would throw when called, so it is tested first; a page created without
// the callback counts as not allowed.
void TOtherSablonServiceFrame::UserTiltHandler()
{
    SetAccessAllowed(m_templatesAllowed && m_templatesAllowed());
}

// Rebuilds the list from the table and keeps the selection on the name that was current. It runs
// after each action of the page, and its final showCurrent puts the table back on the selected row
// after the walk.
void TOtherSablonServiceFrame::fill()
{
    DataSet &templates = m_data.SzolgsablonT;
    if (!templates.isActive())
        templates.open();
    const QString current = templates.isEmpty()
                                ? QString()
                                : templates.fieldByName(u"SABLONNAME"_s).asString();
    // clear() and setCurrentRow would otherwise fire currentRowChanged and run showCurrent in the
    // middle of the rebuild. With the signals held back, the explicit call at the end does that
    // work once.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    templates.first();
    while (!templates.eof()) {
        m_list->addItem(templates.fieldByName(u"SABLONNAME"_s).asString());
        templates.next();
    }
    const QList<QListWidgetItem *> found = m_list->findItems(current, Qt::MatchExactly);
    m_list->setCurrentRow(found.isEmpty() ? 0 : m_list->row(found.first()));
    showCurrent();
}

// Keeps three things together: the selected name, the table's current row and the text shown. With
// no selection, or a name the table no longer has, the text box is emptied.
void TOtherSablonServiceFrame::showCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    DataSet &templates = m_data.SzolgsablonT;
    if (item && templates.locate(u"SABLONNAME"_s, item->text()))
        m_text->setPlainText(templates.fieldByName(u"SABLON"_s).asString());
    else
        m_text->clear();
}

// The list is rebuilt however the dialog ended, because opening it works on the same table and may
// move the current row.
void TOtherSablonServiceFrame::BuNewClick()
{
    TSablonEditForm form(m_data, m_dialogs, this);
    form.InitialPage(-1, szrtUjsablon);
    fill();
}

// Double-click and the shortcut come here as well as the button, so the empty list is checked
// here.
void TOtherSablonServiceFrame::BuModifyClick()
{
    if (m_list->count() == 0)
        return;
    // Other code can move the current row of the shared table since the last selection, so the
    // selected name is located again before the editor opens on it.
    showCurrent();
    TSablonEditForm form(m_data, m_dialogs, this);
    form.InitialPage(-1, szrtModSablon);
    fill();
}

void TOtherSablonServiceFrame::BuDeleteClick()
{
    if (m_list->count() == 0)
        return;
    // remove() takes no name and acts on the current row, so that row must first be the one
    // selected in the list.
    showCurrent();
    // The data module asks first; a no leaves the row.
    m_data.SzolgsablonT.remove();
    // Runs after a refusal as well; the list is then simply built again with the same names.
    fill();
}

// Reloads the table itself, while fill() only reads what the table holds. The progress message
// covers the reload, and the list is rebuilt after it from the fresh rows.
void TOtherSablonServiceFrame::BuRefreshClick()
{
    m_dialogs.StartStaticProgress(Provider()->GetValue(u"RefreshCaption"_s) + u"..."_s);
    m_data.ForceRefreshTable(m_data.SzolgsablonT);
    m_dialogs.StopStaticprogress();
    fill();
}

#include "moc_tsablonforms.cpp"
