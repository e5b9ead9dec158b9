/*
 * Sorts the product-fee rows of invoice items into the sums, flags and paragraph references that
 * the invoice's clauses are written from. The first collect reads an item's rows from
 * SZLAKIT_ENVFEE and hands them to the second, which looks up each row's fee code and does the
 * arithmetic, so rows read beforehand go through the same calculation. Both add to the InvoiceFees
 * they are given and reset nothing: an invoice starts with a fresh one and passes its items in
 * turn.
 */
#include "exchange/listexport/taxauditfees.h"

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "exchange/exportfiles/exportfile.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The contractual take-overs: code, point and sub-point of the legal paragraph.
const QHash<QString, QPair<QString, QString>> &takeOverTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Different codes may share a paragraph: 21 and 41 both give point e, sub-point ea.
    static const QHash<QString, QPair<QString, QString>> table{
        {u"77"_s, {u"a"_s, u"-"_s}},  {u"78"_s, {u"b"_s, u"-"_s}},  {u"20"_s, {u"d"_s, u"-"_s}},
        {u"21"_s, {u"e"_s, u"ea"_s}}, {u"2E"_s, {u"e"_s, u"eb"_s}}, {u"2F"_s, {u"f"_s, u"fa"_s}},
        {u"F2"_s, {u"f"_s, u"fb"_s}}, {u"2G"_s, {u"g"_s, u"ga"_s}}, {u"G2"_s, {u"g"_s, u"gb"_s}},
        {u"3A"_s, {u"a"_s, u"ab"_s}}, {u"40"_s, {u"d"_s, u"-"_s}},  {u"41"_s, {u"e"_s, u"ea"_s}},
        {u"4E"_s, {u"e"_s, u"eb"_s}}, {u"4F"_s, {u"f"_s, u"fa"_s}}, {u"F4"_s, {u"f"_s, u"fb"_s}},
        {u"4G"_s, {u"g"_s, u"ga"_s}}, {u"G4"_s, {u"g"_s, u"gb"_s}}, {u"5A"_s, {u"a"_s, u"ab"_s}},
    };
    return table;
}

// Compared with TransCode_CSK, as are Declaration and ReclaimPackaging. No code stands in two of
// these three lists, so a row matches at most one of them.
const QStringList Packaging{u"50"_s, u"51"_s};
const QStringList Declaration{u"12"_s, u"14"_s, u"15"_s, u"16"_s, u"33"_s, u"34"_s, u"54"_s};
const QStringList ReclaimPackaging{u"43"_s, u"44"_s, u"45"_s, u"46"_s, u"47"_s, u"49"_s, u"55"_s,
                                   u"56"_s, u"57"_s, u"58"_s, u"59"_s, u"60"_s, u"61"_s, u"1R"_s,
                                   u"2V"_s, u"3R"_s, u"4V"_s, u"5R"_s, u"6V"_s};
const QStringList ReclaimProduct{u"81"_s, u"82"_s, u"83"_s, u"84"_s, u"85"_s,
                                 u"86"_s, u"89"_s, u"7R"_s, u"8V"_s};

} // namespace

void TaxAuditFees::collect(TDataForm &data, int itemId, double quantity, double factor,
                           double forintMultiplier, InvoiceFees &fees)
{
    QList<FeeRow> rows;
    try {
        Cursor read = data.DataBase.openCursor(
            u"SELECT ENVFEEID, QUANTITY, CHARGES FROM SZLAKIT_ENVFEE WHERE SZLAKITID=?"_s,
            {itemId});
        while (read.next())
            rows.append({int(read.toInt(0)), read.toDouble(1), read.toDouble(2)});
    } catch (const DbError &) {
        // What was read before the fault is gathered; the item is still written.
    }
    collect(data, rows, quantity, factor, forintMultiplier, fees);
}

void TaxAuditFees::collect(TDataForm &data, const QList<FeeRow> &rows, double quantity,
                           double factor, double forintMultiplier, InvoiceFees &fees)
{
    for (const FeeRow &row : rows) {
        TEnvFeeCodeData code;
        try {
            data.GetEnvFeeCodeDataByID(row.code, code);
        } catch (const DbError &) {
            continue; // a fee code that cannot be read is passed over
        }
        double charge = 0;
        ExportFile::toForint(row.charges, factor, forintMultiplier, charge);
        // The row's quantity counts per unit of the item, hence both factors: a charge of 10
        // forints, a row quantity of 0.5 and an item quantity of 20 add 100.
        const double amount = charge * row.quantity * quantity;
        // The tests down to the declaration do not depend on each other or on CodeKind, so one row
        // can add to several sums.
        if (code.TransCode_KT == u"73"_s)
            fees.takenOver += amount;
        if (code.IDCode_KT == u"900"_s)
            fees.advertisingPaper += amount;
        if (Packaging.contains(code.TransCode_CSK))
            fees.packaging += amount;
        if (Declaration.contains(code.TransCode_CSK))
            fees.declaration = true;
        // CodeKind decides which code is looked up; any other kind leaves the key empty, and the
        // row then gives no take-over.
        const QString key = code.CodeKind == 1   ? code.TransCode_CSK
                            : code.CodeKind == 2 ? code.TransCode_KT
                                                 : QString();
        if (!key.isEmpty() && takeOverTable().contains(key))
            fees.takeOvers.append(takeOverTable().value(key));
        if ((code.CodeKind == 1 && ReclaimPackaging.contains(code.TransCode_CSK)) ||
            (code.CodeKind == 2 && ReclaimProduct.contains(code.TransCode_KT)))
            ++fees.reclaims;
    }
}
