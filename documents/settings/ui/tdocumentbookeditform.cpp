/*
 * Builds the book dialog and moves values between its controls and the book editor. A Prepare call
 * must come before the dialog is shown: it puts the row into insert or edit state, sets the
 * caption and fills the controls. OK gathers the controls into an entry and hands it to the
 * editor; the window closes only when that saves, otherwise a balloon points at the control
 * concerned. Cancel undoes the pending row before closing.
 */
#include "tdocumentbookeditform.h"

#include "documents/editor/documentbooks.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TDocumentBookEditForm::TDocumentBookEditForm(TDataForm &data, const DocumentBookKind &kind,
                                             DataSet &books, QWidget *parent)
    : TBaseForm(parent)
    , m_editor(data, kind, books)
    , m_kind(kind)
{
    setObjectName(u"DocumentBookEditForm"_s);
    setClientSize(420, 330);
    auto *form = new QFormLayout(PaMain());
    const auto text = [this](const QString &key) { return Provider()->GetValue(key); };
    const auto add = [&](QWidget *control, const QString &name, const QString &captionKey) {
        control->setObjectName(name);
        form->addRow(text(captionKey), control);
    };
    ui.DbeName = new QLineEdit(PaMain());
    ui.DbeName->setMaxLength(64);
    add(ui.DbeName, u"DbeName"_s, u"NameCaption"_s);
    ui.EdPrefix = new QLineEdit(PaMain());
    ui.EdPrefix->setMaxLength(4);
    add(ui.EdPrefix, u"EdPrefix"_s, u"ElotagCaption"_s);
    ui.SeNumber = new QSpinBox(PaMain());
    // A spin box clamps what it is given, so a stored number below 1 would be shown as 1 and read
    // back as 1.
    ui.SeNumber->setRange(1, 999999999);
    add(ui.SeNumber, u"SeNumber"_s, u"SorszamCaption"_s);
    ui.SeSuffix = new QSpinBox(PaMain());
    // A year outside 2000 to 2999 is clamped in the same way: 0 would appear as 2000.
    ui.SeSuffix->setRange(2000, 2999);
    add(ui.SeSuffix, u"SeSuffix"_s, u"DocumentBookYearCaption"_s);
    ui.LaNumberSample = new QLabel(PaMain());
    add(ui.LaNumberSample, u"LaNumberSample"_s, u"DocumentBookSampleCaption"_s);
    ui.DbeCopies = new QSpinBox(PaMain());
    // Zero can be chosen here, but the editor refuses it with BadCopies, which leads to the
    // balloon at this box.
    ui.DbeCopies->setRange(0, 99);
    add(ui.DbeCopies, u"DbeCopies"_s, u"PeldanyszamCaption"_s);
    ui.DbcActive = new QCheckBox(text(u"ActiveCaption"_s), PaMain());
    ui.DbcActive->setObjectName(u"DbcActive"_s);
    form->addRow(ui.DbcActive);
    ui.DbcDefault = new QCheckBox(text(u"DefaultSimpleCaption"_s), PaMain());
    ui.DbcDefault->setObjectName(u"DbcDefault"_s);
    form->addRow(ui.DbcDefault);
    ui.DbcStrict = new QCheckBox(text(u"MergedUnderStrickReconingCaption"_s), PaMain());
    ui.DbcStrict->setObjectName(u"DbcStrict"_s);
    // A hidden box is still filled and read like the others; the editor ignores its value for
    // kinds without strict reckoning.
    ui.DbcStrict->setVisible(kind.strictReckoning);
    form->addRow(ui.DbcStrict);
    auto *buttons = new QHBoxLayout;
    ui.BuOK = new QPushButton(text(u"OkButton"_s), PaMain());
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuCancel = new QPushButton(text(u"CancelButton"_s), PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    buttons->addStretch();
    buttons->addWidget(ui.BuOK);
    buttons->addWidget(ui.BuCancel);
    form->addRow(buttons);
    // A refused OK skips done, so the dialog stays open with everything the user typed.
    connect(ui.BuOK, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (BuOkClick())
                done(mrOk);
        });
    });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] {
        // The row leaves insert or edit state before the window closes, so the list is not left
        // with a half-made book.
        m_editor.cancel();
        done(mrCancel);
    });
    for (QLineEdit *edit : {ui.EdPrefix})
        connect(edit, &QLineEdit::textChanged, this, [this] { refreshSample(); });
    // Number and year both appear in the sample, so it follows them as they change, just as it
    // follows the prefix.
    for (QSpinBox *box : {ui.SeNumber, ui.SeSuffix})
        connect(box, &QSpinBox::valueChanged, this, [this] { refreshSample(); });
}

void TDocumentBookEditForm::PrepareNew()
{
    // The row has to be appended before showEntry, which reads its values through the editor.
    m_editor.beginNew();
    setVisualCaption(Provider()->GetValue(u"DocumentBookNewCaption"_s));
    showEntry();
}

void TDocumentBookEditForm::PrepareModify()
{
    // Besides starting the edit, this finds out whether the book is used, which showEntry needs to
    // enable or disable the numbering.
    m_editor.beginModify();
    setVisualCaption(Provider()->GetValue(u"DocumentBookModifyCaption"_s));
    showEntry();
}

void TDocumentBookEditForm::showEntry()
{
    const DocumentBookEntry entry = m_editor.start();
    ui.DbeName->setText(entry.name);
    ui.EdPrefix->setText(entry.prefix);
    ui.SeNumber->setValue(entry.number);
    ui.SeSuffix->setValue(entry.year);
    ui.DbeCopies->setValue(entry.copies);
    ui.DbcActive->setChecked(entry.active);
    ui.DbcDefault->setChecked(entry.isDefault);
    ui.DbcStrict->setChecked(entry.strict);
    // A used book keeps its numbering (and its strict reckoning).
    for (QWidget *numbering : std::initializer_list<QWidget *>{ui.EdPrefix, ui.SeNumber,
                                                               ui.SeSuffix, ui.DbcStrict})
        numbering->setEnabled(!m_editor.used());
    // Called outright because the change signals stay silent when a control already holds the
    // value it is given.
    refreshSample();
}

void TDocumentBookEditForm::refreshSample()
{
    // Prefix AB, number 42 and year 2024 give AB000042/2024. Six digits is a minimum width, so
    // 1234567 appears in full. The prefix is joined on outside the pattern, so a percent sign
    // typed in it is not taken for a placeholder.
    ui.LaNumberSample->setText(ui.EdPrefix->text() +
                               u"%1/%2"_s.arg(ui.SeNumber->value(), 6, 10, QLatin1Char('0'))
                                   .arg(ui.SeSuffix->value()));
}

DocumentBookEntry TDocumentBookEditForm::typed() const
{
    DocumentBookEntry entry;
    entry.name = ui.DbeName->text();
    // Trimmed here so that the duplicate check and the stored value see the same prefix; the name
    // is trimmed by the editor when it saves.
    entry.prefix = ui.EdPrefix->text().trimmed();
    entry.number = ui.SeNumber->value();
    entry.year = ui.SeSuffix->value();
    entry.copies = ui.DbeCopies->value();
    entry.active = ui.DbcActive->isChecked();
    entry.isDefault = ui.DbcDefault->isChecked();
    entry.strict = ui.DbcStrict->isChecked();
    return entry;
}

bool TDocumentBookEditForm::BuOkClick()
{
    const DocumentBookProblem problem = m_editor.accept(typed());
    if (problem == DocumentBookProblem::None)
        return true;
    // The starting values serve PrefixExists: the clash concerns prefix and year together, so the
    // balloon points at the sample that shows both.
    QWidget *at = ui.LaNumberSample;
    QString key = u"errUjszamlatomb"_s;
    if (problem == DocumentBookProblem::MissingName) {
        at = ui.DbeName;
        key = u"DocumentBookNameWarning"_s;
    } else if (problem == DocumentBookProblem::BadCopies) {
        at = ui.DbeCopies;
        key = u"DocumentBookCopiesWarning"_s;
    }
    // The balloon is optional; without a handler the refusal still keeps the window open.
    if (showBalloon)
        showBalloon(Provider()->GetValue(u"WarningCaption"_s) + u'!', Provider()->GetValue(key),
                    at);
    return false;
}

#include "moc_tdocumentbookeditform.cpp"
