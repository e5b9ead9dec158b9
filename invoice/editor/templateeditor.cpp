/*
 * Serves one dialog in three modes: choosing the extra text of a document draft, writing a new
 * text template, and changing an existing one. begin fixes the mode and the document and gives the
 * starting text, so it must run before accept, which writes to the place that mode stands for. The
 * template table's current row is shared state: changing a template reads and writes whichever row
 * the cursor is on. In between, the user can load a template by name or save the text as one.
 */
#include "templateeditor.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

DataSet &openTemplates(TDataForm &data)
{
    if (!data.SzolgsablonT.isActive())
        data.SzolgsablonT.open();
    return data.SzolgsablonT;
}

// Calling edit only outside edit and insert state keeps a row that is already being changed.
void editRow(DataSet &dataSet)
{
    if (dataSet.state() != DataSetState::Edit && dataSet.state() != DataSetState::Insert)
        dataSet.edit();
}

} // namespace

TemplateEditor::TemplateEditor(TDataForm &data, DialogService &dialogs,
                               const TKorvProvider &texts)
    : m_data(data)
    , m_dialogs(dialogs)
    , m_texts(texts)
{}

// Codes other than these four give null, so callers must test the pointer before use.
DataSet *TemplateEditor::targetDraft(int documentCode) const
{
    switch (documentCode) {
    case 1:
        return &m_data.SzlakifT_TMP;
    case 2:
        return &m_data.AjanlfT_TMP;
    case 3:
        return &m_data.SzlevfT_TMP;
    case 5:
        return &m_data.Elo_SzlakifT_TMP;
    default:
        return nullptr;
    }
}

QString TemplateEditor::begin(int documentCode, TSzolgReszletType mode)
{
    m_mode = mode;
    m_documentCode = documentCode;
    // Cleared for each new session, so a template chosen earlier does not spare the user the
    // question in saveAsTemplate.
    m_fromTemplate = false;
    switch (mode) {
    case szrtKivalasztas: {
        DataSet *draft = targetDraft(documentCode);
        return draft && draft->isActive() && !draft->isEmpty()
                   ? draft->fieldByName(u"EGYEBSZOVEG"_s).asString()
                   : QString();
    }
    case szrtUjsablon:
        return {};
    case szrtModSablon: {
        // Takes the row the cursor is on; accept later changes the current row, so the cursor must
        // not move between the two.
        DataSet &templates = openTemplates(m_data);
        return templates.isEmpty() ? QString() : templates.fieldByName(u"SABLON"_s).asString();
    }
    }
    return {};
}

QString TemplateEditor::currentName() const
{
    DataSet &templates = openTemplates(m_data);
    return templates.isEmpty() ? QString() : templates.fieldByName(u"SABLONNAME"_s).asString();
}

QString TemplateEditor::ownText() const
{
    const QString text = m_texts.GetValue(u"InvEdOwnTextItem"_s);
    return text.isEmpty() ? QString::fromUtf16(OwnText) : text;
}

QStringList TemplateEditor::templateList() const
{
    DataSet &templates = openTemplates(m_data);
    QStringList names{ownText()};
    // The cursor is put back after the walk because currentName and the changing of a template
    // depend on the current row.
    const Bookmark place = templates.bookmark();
    templates.first();
    while (!templates.eof()) {
        names.append(templates.fieldByName(u"SABLONNAME"_s).asString());
        templates.next();
    }
    if (place.isValid())
        templates.gotoBookmark(place);
    return names;
}

QString TemplateEditor::chooseTemplate(const QString &name)
{
    // The own-text item heads the list but is no stored template; comparing with ownText() again
    // matches it in whatever language the list was filled.
    if (name == ownText())
        return {};
    DataSet &templates = openTemplates(m_data);
    if (!templates.locate(u"SABLONNAME"_s, name))
        return {};
    // From now on saveAsTemplate stores without asking, until begin or accept clears the mark.
    m_fromTemplate = true;
    return templates.fieldByName(u"SABLON"_s).asString();
}

bool TemplateEditor::saveAsTemplate(const QString &name, const QString &text)
{
    // A no returns before the table is touched, so nothing is stored.
    if (!m_fromTemplate) {
        ConfirmationRequest request;
        request.text = m_texts.GetValue(u"CanSaveConfirm"_s);
        if (m_dialogs.Confirmation(request) != crYes)
            return false;
    }
    const QString trimmed = name.trimmed();
    DataSet &templates = openTemplates(m_data);
    // Exactly that name: letter case counts.
    bool found = false;
    templates.first();
    while (!templates.eof()) {
        if (templates.fieldByName(u"SABLONNAME"_s).asString() == trimmed) {
            found = true;
            break;
        }
        templates.next();
    }
    // A template of that name is overwritten and the cursor stays on it; otherwise a row is added,
    // so saving twice under one name does not make a second template.
    if (found)
        editRow(templates);
    else
        templates.append();
    templates.fieldByName(u"SABLONNAME"_s).setAsString(trimmed);
    templates.fieldByName(u"SABLON"_s).setAsString(text);
    templates.post();
    return true;
}

TemplateEditor::Missing TemplateEditor::accept(const QString &name, const QString &text)
{
    m_fromTemplate = false;
    if (m_mode == szrtKivalasztas) {
        // Without an open draft row there is nowhere to put the text; it is dropped and None is
        // still answered.
        if (DataSet *draft = targetDraft(m_documentCode);
            draft && draft->isActive() && !draft->isEmpty()) {
            editRow(*draft);
            draft->fieldByName(u"EGYEBSZOVEG"_s).setAsString(text);
        }
        return Missing::None;
    }
    // Both checks come before the table is changed, so a missing name or text leaves the templates
    // as they were. The name is reported first when both are empty.
    if (name.isEmpty())
        return Missing::Name;
    if (text.isEmpty())
        return Missing::Text;
    DataSet &templates = openTemplates(m_data);
    if (m_mode == szrtUjsablon)
        templates.append();
    else
        editRow(templates);
    templates.fieldByName(u"SABLONNAME"_s).setAsString(name);
    templates.fieldByName(u"SABLON"_s).setAsString(text);
    templates.post();
    return Missing::None;
}
