#pragma once

#include <QString>

class DataSet;
class TConfig;

// What the invoice page's supplier block shows of a draft header, as the invoice prints it: the
// street line of the split address (public place, type, house number and the rest) and the tax
// number in its printed form; a VAT group member's block shows the member's own number beside
// the group's.
struct SupplierBlockTexts
{
    QString street;
    QString taxNumber;
};

SupplierBlockTexts supplierBlockTexts(const DataSet &header, const TConfig &config);
