// Matching a closing document's customer, supplier and units with the master data.

#include "data/datamodule/tdataform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using FieldPairs = QList<std::pair<QString, QString>>; // document field -> master-data field

FieldPairs customerPairs(bool detailedAddress)
{
    FieldPairs pairs{{u"VevoNev"_s, u"NAME"_s},
                     {u"VevoIrsz"_s, u"ZIP"_s},
                     {u"VEVOVAROS"_s, u"CITY"_s},
                     {u"VevoCim"_s, u"ADDRESS"_s}};
    if (detailedAddress)
        pairs += FieldPairs{{u"CUSTOMER_ADDRESSTYPE"_s, u"ADDRESSTYPE"_s},
                            {u"CUSTOMER_HOUSENR"_s, u"HOUSENR"_s},
                            {u"CUSTOMER_LOTNUMBER"_s, u"LOTNUMBER"_s},
                            {u"CUSTOMER_DISTRICT"_s, u"DISTRICT"_s},
                            {u"CUSTOMER_BUILDING"_s, u"BUILDING"_s},
                            {u"CUSTOMER_STAIRWAYNR"_s, u"STAIRWAYNR"_s},
                            {u"CUSTOMER_FLOOR"_s, u"FLOOR"_s},
                            {u"CUSTOMER_DOORNR"_s, u"DOORNR"_s}};
    pairs += FieldPairs{{u"VevoBankElotag"_s, u"ACCOUNTPREFIX"_s},
                        {u"VevoBank"_s, u"ACCOUNTNR"_s},
                        {u"VevoAdoszam"_s, u"TAXNR"_s}};
    return pairs;
}

const FieldPairs &supplierPairs()
{
    static const FieldPairs pairs{{u"SzallitoIrsz"_s, u"ZIP"_s},
                                  {u"SZALLITOVAROS"_s, u"CITY"_s},
                                  {u"SzallitoCim"_s, u"ADDRESS"_s},
                                  {u"SzallitoBankElotag"_s, u"ACCOUNTPREFIX"_s},
                                  {u"SzallitoBank"_s, u"ACCOUNTNR"_s},
                                  {u"SzallitoAdoszam"_s, u"TAXNR"_s}};
    return pairs;
}

// Every pair is equal, or the document leaves its value empty. Texts compare exactly.
bool pairsAgree(const DataSet &source, const DataSet &target, const FieldPairs &pairs)
{
    for (const auto &[from, to] : pairs) {
        const QString value = source.fieldByName(from).asString();
        if (!value.isEmpty() && value != target.fieldByName(to).asString())
            return false;
    }
    return true;
}

void copyPairs(const DataSet &source, DataSet &target, const FieldPairs &pairs,
               const QString &except = QString())
{
    for (const auto &[from, to] : pairs)
        if (from != except)
            target.fieldByName(to).setValue(source.fieldByName(from).value());
}

bool isEditing(const DataSet &dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

// A row being appended or edited is dropped, so that a failed write leaves nothing behind.
void dropUnfinished(DataSet &dataSet)
{
    if (isEditing(dataSet))
        dataSet.cancel();
    dataSet.cancelUpdates();
}

// The new customer's id into the document's VevoAzo, posted.
void writeCustomerId(DataSet &source, int customerId)
{
    if (!isEditing(source))
        source.edit();
    source.fieldByName(u"VevoAzo"_s).setAsInteger(customerId);
    source.post();
}

// A line with a DEPOSITID field holding a non-zero value.
bool isDepositLine(const DataSet &lines)
{
    const Field *deposit = lines.findField(u"DEPOSITID"_s);
    return deposit && deposit->asInteger() != 0;
}

} // namespace

WebshopDataModule &TDataForm::webshopModule() const
{
    if (!m_webshop)
        throw std::logic_error("The data module has no webshop module (setWebshopDataModule)");
    return *m_webshop;
}

void TDataForm::giveNewCustomerId(DataSet &customers)
{
    // The webshop module's customer dataset gives its rows their ids; one that does not is
    // given one from the shared generator.
    Field &id = customers.fieldByName(u"ID"_s);
    if (id.isNull() || id.asInteger() == 0)
        id.setAsInteger(GetNewID());
}

bool TDataForm::SearchNewVevo(DataSet &SourceTable, bool DirectAsNew, int &NewCustomerID)
{
    NewCustomerID = 0;
    DataSet &customers = webshopModule().CustomerT();
    customers.cancelUpdates();
    if (customers.isActive())
        customers.refresh();
    else
        customers.open();
    customers.setFiltered(false);

    const auto restoreFilter = [this, &customers] {
        if (!currentConfig().GetShowInactiveCustomers()) {
            customers.setFilter(u"ACTIVEITEM=1"_s);
            customers.setFiltered(true);
        }
    };

    bool created = false;
    try {
        const bool detailed = &SourceTable == &SzlakifT_TMP || &SourceTable == &Elo_SzlakifT_TMP;
        const FieldPairs pairs = customerPairs(detailed);
        const bool found =
            customers.locate(u"ID"_s, SourceTable.fieldByName(u"VEVOAZO"_s).value());
        if (!found || DirectAsNew) {
            customers.append();
            copyPairs(SourceTable, customers, pairs);
            customers.fieldByName(u"NAME"_s).setValue(SourceTable.fieldByName(u"VevoNev"_s).value());
            customers.fieldByName(u"SEPADDR"_s).setAsInteger(detailed ? 1 : 0);
            giveNewCustomerId(customers);
            customers.post();
            customers.applyUpdates();
            NewCustomerID = int(customers.fieldByName(u"ID"_s).asInteger());
            writeCustomerId(SourceTable, NewCustomerID);
            created = true;
        } else if (!pairsAgree(SourceTable, customers, pairs)) {
            customers.edit();
            copyPairs(SourceTable, customers, pairs, detailed ? QString() : u"VevoCim"_s);
            customers.fieldByName(u"NAME"_s).setValue(SourceTable.fieldByName(u"VevoNev"_s).value());
            customers.post();
            customers.applyUpdates();
        }
    } catch (...) {
        dropUnfinished(customers);
        restoreFilter();
        throw;
    }
    restoreFilter();
    return created;
}

bool TDataForm::SearchNewSzallito(DataSet &SourceTable)
{
    DataSet &customers = webshopModule().CustomerT();
    if (!customers.isActive())
        customers.open();
    const QVariant name = SourceTable.fieldByName(u"SzallitoNev"_s).value();
    try {
        if (!customers.locate(u"NAME"_s, name, LocateOption::CaseInsensitive)) {
            customers.append();
            copyPairs(SourceTable, customers, supplierPairs());
            customers.fieldByName(u"NAME"_s).setValue(name);
            customers.fieldByName(u"SEPADDR"_s).setAsInteger(0);
            giveNewCustomerId(customers);
            customers.post();
            if (customers.pendingCount() > 0)
                customers.applyUpdates();
            writeCustomerId(SourceTable, int(customers.fieldByName(u"ID"_s).asInteger()));
            return true;
        }
        if (!pairsAgree(SourceTable, customers, supplierPairs())) {
            customers.edit();
            copyPairs(SourceTable, customers, supplierPairs(), u"SzallitoCim"_s);
            customers.fieldByName(u"NAME"_s).setValue(name);
            customers.post();
            if (customers.pendingCount() > 0)
                customers.applyUpdates();
        }
    } catch (...) {
        dropUnfinished(customers);
        throw;
    }
    return false;
}

bool TDataForm::NeedSearchNewArticle(TMainCertificateType CertificateType, int CertificateID)
{
    QString table;
    switch (CertificateType) {
    case ctInvoice: table = u"SZLAKIT_TMP"_s; break;
    case ctDelivery: table = u"SZLEVT_TMP"_s; break;
    case ctQuotation: table = u"AJANLT_TMP"_s; break;
    case ctIncomingCert: table = u"BEBIZT_TMP"_s; break;
    default: return false;
    }
    // The table name comes from the list above; the id goes in as a parameter.
    const QVariant count = DataBase.scalar(u"SELECT COUNT(ID) NACOUNTER FROM "_s + table +
                                               u" WHERE (SZAMLAAZO = ?) AND ((CIKKAZO = 0) OR "
                                               u"(CIKKAZO IS NULL))"_s,
                                           {CertificateID});
    return count.toInt() > 0;
}

void TDataForm::SearchNewME(DataSet &SourceTable)
{
    SourceTable.first();
    SourceTable.disableControls();
    m_dialogs.InitProgress(SourceTable.recordCount(), text(u"SearchNewQUInformation"_s));
    try {
        if (!MeT.isActive())
            MeT.open();
        while (!SourceTable.eof()) {
            m_dialogs.StepItProgress();
            if (!isDepositLine(SourceTable)) {
                const QString unit = SourceTable.fieldByName(u"ME"_s).asString();
                // A line without a unit names none to add.
                if (!unit.isEmpty() && !MeT.locate(u"ME"_s, unit, LocateOption::CaseInsensitive)) {
                    MeT.append();
                    MeT.fieldByName(u"ME"_s).setAsString(unit);
                    MeT.post();
                }
            }
            SourceTable.next();
        }
    } catch (...) {
        if (isEditing(MeT))
            MeT.cancel();
        m_dialogs.StopProgress();
        SourceTable.enableControls();
        throw;
    }
    if (SourceTable.recordCount() > 0) {
        SourceTable.last();
        currentConfig().SetLastME(SourceTable.fieldByName(u"ME"_s).asString());
    }
    m_dialogs.StopProgress();
    SourceTable.enableControls();
}
