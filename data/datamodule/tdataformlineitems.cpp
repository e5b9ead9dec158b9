// Line items and customer entry as the pages call them: forwards to DraftLines, and what the
// draft rules of the data module share with it (the page state, typed numbers, the refusal of
// an incomplete line and the question before a line is deleted).

#include "tdataform.h"

#include "datasetrules.h"
#include "draftlines.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/text/numberinput.h"

#include <optional>

using namespace Qt::StringLiterals;

DocumentPageState::~DocumentPageState() = default;

NumberFormat TDataForm::programNumberFormat() const
{
    return neighbours().ProgramNumberFormat();
}

void TDataForm::setTypedNumber(Field &field, const QString &typed) const
{
    field.setAsFloat(
        requiredTypedNumber(typed, [this](const QString &key) { return text(key); }));
}

void TDataForm::refuseIncompleteLine(const QString &captionKey)
{
    pageState().ShowBalloon(text(u"WarningCaption"_s) + u"!"_s,
                            text(u"MissingDataInformation"_s) + u" ("_s + text(captionKey) + u")"_s,
                            itWarning);
    abortSilently();
}

void TDataForm::confirmLineDelete()
{
    KitoltSemafor = false;
    if (m_dialogs.Confirmation(text(u"DeleteConfirm"_s), false) != crYes) {
        KitoltSemafor = true;
        abortSilently();
    }
}

void TDataForm::CikkBeir()
{
    m_draftLines->CikkBeir();
}

void TDataForm::KapcsoltCikkBeir()
{
    m_draftLines->KapcsoltCikkBeir();
}

void TDataForm::CikkTorol(int CertID, const QString &CikkNev)
{
    m_draftLines->CikkTorol(CertID, CikkNev);
}

void TDataForm::VevoBeir(DataSet &DestTable)
{
    m_draftLines->VevoBeir(DestTable);
}

void TDataForm::VevoTorol(int CertID, const QString &VevoNev)
{
    m_draftLines->VevoTorol(CertID, VevoNev);
}

bool TDataForm::TetelKitoltve(DataSet &Table)
{
    return m_draftLines->TetelKitoltve(Table);
}
