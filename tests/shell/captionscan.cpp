#include "tests/shell/captionscan.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// "CertificateBookSettingsCaption": words run together, as the keys of the language files are.
bool looksLikeTextKey(const QString &text)
{
    static const QRegularExpression key(
        u"^[A-Z][a-z0-9]+(?:[A-Z_][A-Za-z0-9]*)*(?:Caption|Information|Warning|Confirmation|"
        "Hint|Text|Error|Message|Button|Label)$"_s);
    return key.match(text.trimmed()).hasMatch();
}

// "CIKKSZAM", "VALOSKESZLET_WS", "UserName": a column of a table or of a dataset by its name.
bool looksLikeFieldName(const QString &text)
{
    static const QRegularExpression upper(u"^[A-Z][A-Z0-9_]{3,}$"_s);
    static const QRegularExpression camel(u"^[A-Z][a-z]+[A-Z][A-Za-z0-9_]*$"_s);
    const QString title = text.trimmed();
    return upper.match(title).hasMatch() || camel.match(title).hasMatch() ||
           looksLikeTextKey(title);
}

bool shown(const QWidget *widget, const QWidget &window)
{
    for (const QWidget *step = widget; step && step != &window; step = step->parentWidget()) {
        if (step->isHidden())
            return false;
    }
    return widget->window() == window.window();
}

} // namespace

QStringList unfinishedTexts(const QWidget &window)
{
    QStringList found;
    const auto fault = [&found](const QObject *owner, const QString &what) {
        found.append(owner->objectName() + u": "_s + what);
    };
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!shown(widget, window))
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            const bool labelled = !button->text().trimmed().isEmpty() || !button->icon().isNull();
            if (!labelled && (qobject_cast<const QPushButton *>(button) ||
                              qobject_cast<const QCheckBox *>(button)))
                fault(button, u"no caption"_s);
            if (looksLikeTextKey(button->text()))
                fault(button, button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (looksLikeTextKey(label->text()))
                fault(label, label->text());
        } else if (const auto *tabs = qobject_cast<const QTabWidget *>(widget)) {
            for (int index = 0; index < tabs->count(); ++index) {
                if (!tabs->isTabVisible(index))
                    continue;
                const QString caption = tabs->tabText(index);
                if (caption.trimmed().isEmpty() && tabs->tabIcon(index).isNull())
                    fault(tabs, u"tab %1 without a caption"_s.arg(index));
                else if (looksLikeTextKey(caption))
                    fault(tabs, caption);
            }
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            const QAbstractItemModel *model = view->model();
            for (int column = 0; model && column < model->columnCount(); ++column) {
                const QString title = model->headerData(column, Qt::Horizontal).toString();
                if (looksLikeFieldName(title))
                    fault(view, u"column "_s + title);
            }
        }
        if (looksLikeTextKey(widget->toolTip()))
            fault(widget, widget->toolTip());
    }
    return found;
}
