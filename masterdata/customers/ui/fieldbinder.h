#pragma once

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

// Binds plain edit controls to fields of a dataset's current row, as data-aware controls do:
// load() shows the row, and a change the user makes puts the row in edit state and writes the
// field at once.
class FieldBinder
{
public:
    explicit FieldBinder(std::function<DataSet &()> dataSet) : m_dataSet(std::move(dataSet)) {}

    // Text of the field; its length limited to the field's size.
    void bind(QLineEdit *edit, const QString &field);
    // The same under the field's edit mask, taken again at every load (none: plain text); the
    // field gets the text without the literals the mask does not keep.
    void bindMasked(QLineEdit *edit, const QString &field);
    // Editable box: its text is the field's text.
    void bind(QComboBox *box, const QString &field);
    // "1" checked, anything else unchecked.
    void bind(QCheckBox *box, const QString &field);
    // Shows every bound field of the current row.
    void load();
    bool loading() const { return m_loading; }

private:
    void write(const QString &field, const QVariant &value);

    std::function<DataSet &()> m_dataSet;
    QList<std::function<void()>> m_loaders;
    bool m_loading = false;
};
