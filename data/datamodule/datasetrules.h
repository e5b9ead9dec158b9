#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"

#include <QString>

#include <functional>
#include <optional>

// Helpers the data module's dataset rules share.

// Runs a set-up (field rules and handlers) each time the dataset opens, and at once when it is
// open already: the fields of a table dataset appear only when it opens.
class OnOpenLink : public DataLink
{
public:
    OnOpenLink(DataSet &dataSet, std::function<void(DataSet &)> setup);
    ~OnOpenLink() override;
    OnOpenLink(const OnOpenLink &) = delete;
    OnOpenLink &operator=(const OnOpenLink &) = delete;

    void activeChanged(bool active) override;
    // Runs the set-up again on the dataset as it is (e.g. labels in a new language); a dataset
    // still waiting for its first use is not opened for it: it gets the set-up when it opens.
    void applyNow()
    {
        if (!m_dataSet.opensWhenUsed())
            m_setup(m_dataSet);
    }

private:
    DataSet &m_dataSet;
    std::function<void(DataSet &)> m_setup;
};

// Text typed into a number field, read as every typed number of the program is, whatever the
// language and its format (readTypedNumber: the comma or the point the decimal mark, blanks or a
// repeated mark between groups of three digits); nothing when it is no finite number or could be
// two ("1,500"), so that a figure is never read ten or a thousand times over.
std::optional<double> typedNumber(const QString &text, const NumberFormat &format);
// The same for a field rule that takes the number: text that is none, or could be two, is
// refused in words (TypedNumberRefused, its words looked up by `text`), the field unchanged.
double requiredTypedNumber(const QString &typed,
                           const std::function<QString(const QString &)> &text);

// The dataset is being edited or appended to.
bool isEditing(const DataSet &dataSet);
// Puts the dataset into edit unless it is being edited or appended to already.
void editIfNeeded(DataSet &dataSet);

// Sets the field when the dataset has it.
void setIfPresent(DataSet &dataSet, const QString &name, const QVariant &value);

class Connection;
// Whether the query gives at least one row.
bool anyRow(Connection &db, const QString &sql, const QVariantList &params = {});

// Keeps a list quiet while its rows are walked: its Tag is 1, so that the pages' row handlers
// keep still, and its controls are off; when it goes, the list is back on the row that was
// current (when that row is still there), its controls on and its Tag as it was.
class QuietListWalk
{
public:
    explicit QuietListWalk(DataSet &list);
    ~QuietListWalk();
    QuietListWalk(const QuietListWalk &) = delete;
    QuietListWalk &operator=(const QuietListWalk &) = delete;

private:
    DataSet &m_list;
    Bookmark m_position;
    int m_tag;
};
