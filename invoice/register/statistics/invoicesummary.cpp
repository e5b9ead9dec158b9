/*
 * Turns the summary's choices into two statements, one for the list and one for its totals.
 * CreateOsszesites sets the order and group columns in its own copy of the parameters, takes the
 * lines from TInvoices::SqlLines, adds the deposit condition and wraps each finished text in a
 * DataSet. Both statements come from the same parameters and deposit state, so the totals follow
 * the list's filter.
 */
#include "invoicesummary.h"

#include "data/lists/queries.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/text/numberinput.h"

using namespace Qt::StringLiterals;

QString summaryOrderFields(int entry)
{
    // Each order starts with ValutaId, so rows sharing it stay together; entry 0 and any unknown
    // entry take the default.
    switch (entry) {
    case 1:
        return u"ValutaId,Elotag,Sorszam,Utotag"_s;
    case 2:
        return u"ValutaId,VevoNev,RogzDat"_s;
    case 3:
        return u"ValutaID, Teljdat"_s;
    case 4:
        return u"ValutaId, szlakif.Megjegyzes, RogzDat"_s;
    default:
        return u"ValutaId,RogzDat,Elotag,Sorszam,Utotag"_s;
    }
}

QString summaryGroupFields()
{
    // Holds every column summaryOrderFields can name, because a grouped statement orders by its
    // grouped columns; a new order column belongs here too.
    return u"ValutaId,LEFTSYMBOL,RIGHTSYMBOL,szlakif.id, INVOICECAST, Exportszamla,Elotag,sorszam,"
           u"Utotag,VevoAzo,VevoNev,VEVOVAROS, VevoCim,VevoIrsz,VevoAdoszam,VevoKozAdoszam,"
           u"VevoBankElotag, VevoBank, RendelesSzam,Fizmod,RogzDat,Fizhatido,Teljdat,fizetve,"
           u"SzamlaTip, ROUNDTOFIVE, szlakif.Megjegyzes,SzallitoNev,SzallitoIrsz, SZALLITOVAROS, "
           u"SzallitoCim,SzallitoBankElotag,SzallitoBank,SzallitoAdoszam,nyomtatva,Peldanyszam,"
           u"EuroSzorzo,Lezarva, Fizetvedatum,DEFAULTLEFTSYMBOL,DEFAULTRIGHTSYMBOL, AlapValutaId "_s;
}

TInvType summaryType(bool product, bool customer)
{
    if (product)
        return customer ? iProduct_Customer : iProduct;
    return customer ? iCustomer : iInvoice;
}

std::optional<double> readBound(const QString &text)
{
    return readTypedNumber(text).number();
}

namespace {

std::unique_ptr<DataSet> queryOf(Connection &db, const QString &sql)
{
    auto query = std::make_unique<DataSet>();
    query->setProvider(std::make_shared<QueryProvider>(db, sql));
    return query;
}

QString statement(QStringList lines, DepositState deposit)
{
    insertCondition(lines, depositRemainderLine(deposit));
    if (lines.last().trimmed() == u";"_s)
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

SummaryQueries CreateOsszesites(Connection &db, TInvType type, TInvParams params,
                                DepositState deposit, int orderEntry)
{
    params._OrderFields = true;
    params.OrderFields = summaryOrderFields(orderEntry);
    params._GroupFields = true;
    params.GroupFields = summaryGroupFields();
    SummaryQueries queries;
    queries.listSql = statement(TInvoices::SqlLines(type, params), deposit);
    queries.list = queryOf(db, queries.listSql);
    // The totals type is taken as the one four places after the list type in TInvType, so the
    // order of that enum matters here.
    queries.totals =
        queryOf(db, statement(TInvoices::SqlLines(TInvType(int(type) + 4), params), deposit));
    return queries;
}
