/*
 * Applies the editor's OK for two code tables, ME and FIZMOD, on the dataset row the caller has
 * already put into insert or edit state. Both confirmEdit() methods finish their checks before
 * they write the first field, so a refused entry leaves the row as it was. After the post, a row
 * saved as the default clears the flag of the other rows by SQL, and the dataset is read again and
 * put back on the saved row.
 */
#include "masterdata/codetables/unitsandpaymodes.h"

#include "masterdata/codetables/numbertext.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"

#include <cmath>

using namespace Qt::StringLiterals;

QuantityUnits::QuantityUnits(CodeTableServices &services)
    : m_services(services)
{
}

UnitEditResult QuantityUnits::confirmEdit(DataSet &meT, const QString &unitText, int navQuId,
                                          bool isDefault)
{
    UnitEditResult result;
    const QString unit = unitText.trimmed();
    if (unit.isEmpty()) {
        result.problem = UnitEditProblem::MissingUnit;
        return result;
    }
    const int id = int(meT.fieldByName(u"ID"_s).asInteger());
    // The row's own ID goes along so that saving a unit under its unchanged text does not count as
    // a duplicate.
    if (m_services.data.SearchIdentical(u"ME"_s, u"ME"_s, u"ID"_s, unit, id)) {
        result.problem = UnitEditProblem::DuplicateUnit;
        return result;
    }
    // An id below 1 means no code was chosen: 0 sets this flag and stores NULL in NAVQUID, while 7
    // is stored as 7.
    result.withoutAuthorityCode = navQuId < 1;
    meT.fieldByName(u"ME"_s).setAsString(unit);
    if (navQuId > 0)
        meT.fieldByName(u"NAVQUID"_s).setAsInteger(navQuId);
    else
        meT.fieldByName(u"NAVQUID"_s).clear();
    meT.fieldByName(u"ISDEFAULT"_s).setAsInteger(isDefault ? 1 : 0);
    meT.post();
    if (isDefault) {
        // This update goes past the dataset, so without the refresh MeT would still show the old
        // default. The refresh may move the current row, hence the locate by the ID read at the
        // start.
        m_services.data.DataBase.execute(u"UPDATE ME SET ISDEFAULT=0 WHERE ID<>?"_s, {id});
        meT.refresh();
        meT.locate(u"ID"_s, id);
    }
    return result;
}

int QuantityUnits::unassignedCount()
{
    return m_services.data.GetUnassignedQUCount();
}

void QuantityUnits::positionForSelection(DataSet &meT, const QString &unit)
{
    if (!unit.isEmpty() && meT.locate(u"ME"_s, unit, LocateOption::CaseInsensitive))
        return;
    meT.locate(u"ISDEFAULT"_s, 1);
}

PaymentModes::PaymentModes(CodeTableServices &services)
    : m_services(services)
{
}

PaymodeEditProblem PaymentModes::confirmEdit(DataSet &fizmodT, const PaymodeInput &input)
{
    if (input.name.trimmed().isEmpty())
        return PaymodeEditProblem::MissingName;
    // Only a blank term is refused. Text that is no number passes and the save goes on; a typed
    // value of 7.5 is rounded to 8 for FIZHAT.
    if (input.termText.trimmed().isEmpty())
        return PaymodeEditProblem::MissingTerm;
    const int id = int(fizmodT.fieldByName(u"ID"_s).asInteger());
    if (m_services.data.SearchIdentical(u"FIZMOD"_s, u"FIZMOD"_s, u"ID"_s, input.name, id))
        return PaymodeEditProblem::DuplicateName;

    fizmodT.fieldByName(u"FIZMOD"_s).setAsString(input.name.trimmed());
    // A term that is no number leaves the one stored.
    if (const std::optional<double> term = typedNumber(input.termText))
        fizmodT.fieldByName(u"FIZHAT"_s).setAsInteger(qint64(std::llround(*term)));
    fizmodT.fieldByName(u"FIZETVE"_s).setAsInteger(input.paid ? 1 : 0);
    fizmodT.fieldByName(u"ISDEFAULT"_s).setAsInteger(input.isDefault ? 1 : 0);
    fizmodT.fieldByName(u"INSPECIE"_s).setAsInteger(input.inSpecie ? 1 : 0);
    if (input.navPaymentMethodId > 0)
        fizmodT.fieldByName(u"NAVPAYMENTMETHODID"_s).setAsInteger(input.navPaymentMethodId);
    else
        fizmodT.fieldByName(u"NAVPAYMENTMETHODID"_s).clear();
    fizmodT.post();
    if (input.isDefault) {
        m_services.data.DataBase.execute(u"UPDATE FIZMOD SET ISDEFAULT=0 WHERE ID<>?"_s, {id});
        fizmodT.refresh();
        fizmodT.locate(u"ID"_s, id);
    }
    return PaymodeEditProblem::None;
}

int PaymentModes::unassignedCount()
{
    return m_services.data.GetUnassignedPaymentMethodCount();
}
