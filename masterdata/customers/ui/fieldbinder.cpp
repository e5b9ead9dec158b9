/*
 * Each bind call connects a control's change signal to write() and queues a loader that load()
 * later runs to show the row. The dataset is asked for anew at every use. The lambdas hold this
 * binder's address, so it must not be moved or copied once a control is bound.
 */
#include "masterdata/customers/ui/fieldbinder.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/editmask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

void FieldBinder::write(const QString &field, const QVariant &value)
{
    // A combo box also signals a change while load() fills it; without this test, showing a row
    // would put it into edit state.
    if (m_loading)
        return;
    DataSet &rows = m_dataSet();
    if (!rows.isActive())
        return;
    const DataSetState state = rows.state();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        rows.edit();
    Field &column = rows.fieldByName(field);
    // Text goes through the field's text conversion, while a check box's 1 or 0 is set as a
    // number.
    if (value.typeId() == QMetaType::QString)
        column.setText(value.toString());
    else
        column.setValue(value);
}

void FieldBinder::bind(QLineEdit *edit, const QString &field)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this, field](const QString &text) { write(field, text); });
    m_loaders.append([this, edit, field] {
        const Field &column = m_dataSet().fieldByName(field);
        if (column.size() > 0)
            edit->setMaxLength(column.size());
        edit->setText(column.asString());
    });
}

void FieldBinder::bindMasked(QLineEdit *edit, const QString &field)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, field] {
        write(field, EditMask::storedText(*edit, m_dataSet().fieldByName(field).editMask()));
    });
    m_loaders.append([this, edit, field] {
        const Field &column = m_dataSet().fieldByName(field);
        EditMask::apply(*edit, column.editMask());
        // The field's size limits the input only where no mask governs the length.
        if (column.editMask().isEmpty() && column.size() > 0)
            edit->setMaxLength(column.size());
        edit->setText(column.asString());
    });
}

void FieldBinder::bind(QComboBox *box, const QString &field)
{
    // Unlike textEdited and clicked, this signal also follows changes made by code.
    QObject::connect(box, &QComboBox::currentTextChanged, box,
                     [this, field](const QString &text) { write(field, text); });
    m_loaders.append([this, box, field] {
        const Field &column = m_dataSet().fieldByName(field);
        if (box->lineEdit() && column.size() > 0)
            box->lineEdit()->setMaxLength(column.size());
        box->setCurrentText(column.asString());
    });
}

void FieldBinder::bind(QCheckBox *box, const QString &field)
{
    QObject::connect(box, &QCheckBox::clicked, box,
                     [this, field](bool checked) { write(field, checked ? 1 : 0); });
    m_loaders.append([this, box, field] {
        box->setChecked(m_dataSet().fieldByName(field).asInteger() == 1);
    });
}

void FieldBinder::load()
{
    // The flag is restored even when a loader throws.
    const QScopedValueRollback loading(m_loading, true);
    if (!m_dataSet().isActive())
        return;
    for (const auto &loader : m_loaders)
        loader();
}
