#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class DialogService;
class TDataForm;
class TKorvProvider;

// The modes of the free-text editor: a draft's other text, a new template, the current template.
enum TSzolgReszletType { szrtKivalasztas, szrtUjsablon, szrtModSablon };

// The free-text templates (SZOLGSABLON through the data module's SzolgsablonT) and the editor of
// a draft's other text: the template list, choosing, saving the text as a template, and the
// result of the editor's OK for each mode.
class TemplateEditor
{
public:
    TemplateEditor(TDataForm &data, DialogService &dialogs, const TKorvProvider &texts);

    static constexpr const char16_t *OwnText = u"<Egyedi szöveg>";
    // The list's first item, the draft's own text, in the user's language.
    QString ownText() const;

    // The draft header whose EGYEBSZOVEG a document code edits: 1 invoice, 2 quotation, 3
    // delivery note, 5 deposit invoice; null for any other code.
    DataSet *targetDraft(int documentCode) const;

    // Starts a call: remembers the mode and the code and answers the text the memo starts with
    // (the draft's other text, empty for a new template, the current template's text).
    QString begin(int documentCode, TSzolgReszletType mode);
    TSzolgReszletType mode() const { return m_mode; }
    // The current template's name (for the change of a template).
    QString currentName() const;

    // "<Egyedi szöveg>" and the template names in the order of SzolgsablonT.
    QStringList templateList() const;
    // The text of the named template; marks the memo as taken from a template. Empty for the
    // first item.
    QString chooseTemplate(const QString &name);
    bool fromTemplate() const { return m_fromTemplate; }
    void setFromTemplate(bool fromTemplate) { m_fromTemplate = fromTemplate; }

    // Saves the memo under the trimmed name: asks first unless the text came from a template;
    // overwrites the template of exactly that name, else adds one. False when the user said no.
    bool saveAsTemplate(const QString &name, const QString &text);

    enum class Missing { None, Name, Text };
    // The editor's OK: the draft takes the text, or the template is added or changed. A template
    // without a name or text is refused (nothing written).
    Missing accept(const QString &name, const QString &text);

private:
    TDataForm &m_data;
    DialogService &m_dialogs;
    const TKorvProvider &m_texts;
    TSzolgReszletType m_mode = szrtKivalasztas;
    int m_documentCode = 0;
    bool m_fromTemplate = false;
};
