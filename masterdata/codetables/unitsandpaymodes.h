#pragma once

#include "masterdata/codetables/codetableservices.h"

#include <QString>

class DataSet;

// What the quantity-unit editor's OK found.
enum class UnitEditProblem { None, MissingUnit, DuplicateUnit };
struct UnitEditResult
{
    UnitEditProblem problem = UnitEditProblem::None;
    // Saved all the same, but reportable invoices cannot use the unit yet.
    bool withoutAuthorityCode = false;
};

// The rules of the quantity units (ME): unique texts compared exactly, one default, a link to
// the tax authority's unit codes.
class QuantityUnits
{
public:
    explicit QuantityUnits(CodeTableServices &services);
    CodeTableServices &services() const { return m_services; }

    // The editor's OK on the current row of MeT (insert or edit state): a unit text that no other
    // unit has exactly; then the row is posted and, as the default, takes the flag from every
    // other unit. A missing authority code is reported but does not stop the save.
    UnitEditResult confirmEdit(DataSet &meT, const QString &unitText, int navQuId, bool isDefault);
    // Units without the tax authority's code.
    int unassignedCount();
    // Positions MeT on the unit of that text (any letter case), else on the default unit.
    static void positionForSelection(DataSet &meT, const QString &unit);

private:
    CodeTableServices &m_services;
};

enum class PaymodeEditProblem { None, MissingName, MissingTerm, DuplicateName };

// The values of the payment-mode editor.
struct PaymodeInput
{
    QString name;
    QString termText;
    bool paid = false;
    bool isDefault = false;
    bool inSpecie = false;
    int navPaymentMethodId = 0; // 0: none chosen
};

// The rules of the payment modes (FIZMOD): a name and a term, names unique as typed, one
// default, a link to the tax authority's payment methods.
class PaymentModes
{
public:
    explicit PaymentModes(CodeTableServices &services);
    CodeTableServices &services() const { return m_services; }

    // The editor's OK on the current row of FizmodT (insert or edit state): checks, fills and
    // posts the row; as the default it takes the flag from every other mode.
    PaymodeEditProblem confirmEdit(DataSet &fizmodT, const PaymodeInput &input);
    int unassignedCount();

private:
    CodeTableServices &m_services;
};
