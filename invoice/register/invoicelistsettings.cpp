/*
 * Carries the invoice list's filter panel between the program's settings (TConfig) and an
 * InvoiceListSettings object. load() reads the values into a new object and corrects those the
 * panel could not use. save() goes the other way and can write just what changed against an
 * earlier copy. dropMissingBook() needs the database, so it is a separate step, meant for an
 * object that already holds its book filter. Both save() and dropMissingBook() take the chosen
 * books from InvoiceListQuery::chosenBooks, so they read the filter's text ids the same way.
 */
#include "invoice/register/invoicelistsettings.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// The config is const here, so a corrected value (a clamped index, a box switched off for want of
// a row) exists in the returned object only. The stored keys keep their old values until save()
// writes them.
InvoiceListSettings InvoiceListSettings::load(const TConfig &config)
{
    InvoiceListSettings s;
    InvoiceListFilter &f = s.filter;
    const int book = config.GetInvoiceBookFilter();
    // The filter keeps book ids as text, in a list, while the setting holds a single number. A
    // stored 7 becomes {"7"}; 0 and negative numbers become {"0"}, the value that stands for every
    // book.
    f.bookIds = {QString::number(book > 0 ? book : 0)};
    f.dateOn = config.GetUseDatelimit_On_Szlalist();
    // Kept within 0 to 3, so an out-of-range setting still gives a usable kind: 9 is read as 3 and
    // -2 as 0.
    f.dateKind = std::clamp(config.GetDatelimitType_On_szlalist(), 0, 3);
    f.dateFrom = config.GetBegindate_On_Szlalist();
    f.dateTo = config.GetEndDate_On_Szlalist();
    f.paidOn = config.GetUseFizetve_On_Szlalist();
    f.paidIndex = config.GetFizetveState_On_Szlalist();
    f.payModeOn = config.GetUseFizmod_On_Szlalist();
    s.payModeIndex = config.GetFizmod_On_Szlalist();
    f.typeOn = config.GetUseStorno_On_Szlalist();
    f.typeIndex = config.GetStornoState_On_Szlalist();
    f.currencyOn = config.GetUseValuta_On_Szlalist();
    f.currencyId = config.GetValutaID_On_Szlalist();
    f.productOn = config.GetUseCikk_On_Szlalist();
    f.productId = config.GetCikkID_On_Szlalist();
    s.productName = config.GetCikkName_On_Szlalist();
    f.customerOn = config.GetUseVevo_On_Szlalist();
    f.customerId = config.GetVevoID_On_Szlalist();
    s.customerName = config.GetVevoName_On_Szlalist();
    f.categoryOn = config.GetUseCategory_On_Szlalist();
    f.categoryId = config.GetCategoryID_On_Szlalist();
    s.categoryName = config.GetCategoryName_On_Szlalist();
    f.numberRangeOn = config.GetUseInvNumber_On_Szlalist();
    f.numberFrom = config.GetInvNumberStart_On_Szlalist();
    f.numberTo = config.GetInvNumberEnd_On_Szlalist();
    f.ossOn = config.GetUseOSS_On_Szlalist();
    f.ossIndex = config.GetOSSState_On_Szlalist();
    f.printKindOn = config.GetUsePrintType_On_Szlalist();
    f.printKindIndex = config.GetPrintTypeState_On_Szlalist();
    f.groupOn = config.GetUseGroup_On_Szlalist();
    f.groupId = config.GetCustomerGroupFilterID();
    // Limited to 0 to 5 in the same way: a stored 8 gives order 5.
    f.order = std::clamp(config.GetOrderBy_On_Szlalist(), 0, 5);
    s.valutaGroup = config.GetValutaGroup_On_Szlalist();
    // A box that was on without a chosen row comes back off.
    f.productOn = f.productOn && f.productId > 0;
    // An id of 0 or below means no row was chosen. The id and the name stay as read; just the
    // switch changes.
    f.customerOn = f.customerOn && f.customerId > 0;
    f.categoryOn = f.categoryOn && f.categoryId > 0;
    return s;
}

// With before given, a key is written when this object's value differs from it, so before should
// be the state that the config already holds. A value changed in the config by other means in
// between is left alone if the panel did not change it.
void InvoiceListSettings::save(TConfig &config, const InvoiceListSettings *before) const
{
    const InvoiceListFilter &f = filter;
    // Decides for one key: without before the setter is called at once, otherwise only on a
    // difference. The setter comes as a lambda because the config has a separate method for each
    // key.
    const auto put = [before](const auto &value, const auto &old, auto setter) {
        if (!before || value != old)
            setter(value);
    };
    // Gives the references below something to refer to when before is null. Its default values
    // then decide nothing, as put() tests before first.
    const InvoiceListSettings none;
    const InvoiceListSettings &b = before ? *before : none;
    const InvoiceListFilter &o = b.filter;
    const QList<int> books = InvoiceListQuery::chosenBooks(f);
    // The setting has room for one book, so a choice of several is stored as 0: {3} gives 3, {3,
    // 5} gives 0.
    const int book = books.size() == 1 ? books.first() : 0;
    const QList<int> oldBooks = InvoiceListQuery::chosenBooks(o);
    // The old choice is reduced by the same rule before comparing. Going from {3, 5} to {3, 7}
    // compares 0 with 0 and writes nothing.
    put(book, oldBooks.size() == 1 ? oldBooks.first() : 0,
        [&](int v) { config.SetInvoiceBookFilter(v); });
    put(f.dateOn, o.dateOn, [&](bool v) { config.SetUseDatelimit_On_Szlalist(v); });
    put(f.dateKind, o.dateKind, [&](int v) { config.SetDatelimitType_On_szlalist(v); });
    put(f.dateFrom, o.dateFrom, [&](const QDate &v) { config.SetBegindate_On_Szlalist(v); });
    put(f.dateTo, o.dateTo, [&](const QDate &v) { config.SetEndDate_On_Szlalist(v); });
    put(f.paidOn, o.paidOn, [&](bool v) { config.SetUseFizetve_On_Szlalist(v); });
    put(f.paidIndex, o.paidIndex, [&](int v) { config.SetFizetveState_On_Szlalist(v); });
    put(f.payModeOn, o.payModeOn, [&](bool v) { config.SetUseFizmod_On_Szlalist(v); });
    put(payModeIndex, b.payModeIndex, [&](int v) { config.SetFizmod_On_Szlalist(v); });
    put(f.typeOn, o.typeOn, [&](bool v) { config.SetUseStorno_On_Szlalist(v); });
    put(f.typeIndex, o.typeIndex, [&](int v) { config.SetStornoState_On_Szlalist(v); });
    put(f.currencyOn, o.currencyOn, [&](bool v) { config.SetUseValuta_On_Szlalist(v); });
    put(f.currencyId, o.currencyId, [&](int v) { config.SetValutaID_On_Szlalist(v); });
    put(f.productOn, o.productOn, [&](bool v) { config.SetUseCikk_On_Szlalist(v); });
    put(f.productId, o.productId, [&](int v) { config.SetCikkID_On_Szlalist(v); });
    put(productName, b.productName, [&](const QString &v) { config.SetCikkName_On_Szlalist(v); });
    put(f.customerOn, o.customerOn, [&](bool v) { config.SetUseVevo_On_Szlalist(v); });
    put(f.customerId, o.customerId, [&](int v) { config.SetVevoID_On_Szlalist(v); });
    put(customerName, b.customerName,
        [&](const QString &v) { config.SetVevoName_On_Szlalist(v); });
    put(f.categoryOn, o.categoryOn, [&](bool v) { config.SetUseCategory_On_Szlalist(v); });
    put(f.categoryId, o.categoryId, [&](int v) { config.SetCategoryID_On_Szlalist(v); });
    put(categoryName, b.categoryName,
        [&](const QString &v) { config.SetCategoryName_On_Szlalist(v); });
    put(f.numberRangeOn, o.numberRangeOn, [&](bool v) { config.SetUseInvNumber_On_Szlalist(v); });
    put(f.numberFrom, o.numberFrom,
        [&](const QString &v) { config.SetInvNumberStart_On_Szlalist(v); });
    put(f.numberTo, o.numberTo, [&](const QString &v) { config.SetInvNumberEnd_On_Szlalist(v); });
    put(f.ossOn, o.ossOn, [&](bool v) { config.SetUseOSS_On_Szlalist(v); });
    put(f.ossIndex, o.ossIndex, [&](int v) { config.SetOSSState_On_Szlalist(v); });
    put(f.printKindOn, o.printKindOn, [&](bool v) { config.SetUsePrintType_On_Szlalist(v); });
    put(f.printKindIndex, o.printKindIndex,
        [&](int v) { config.SetPrintTypeState_On_Szlalist(v); });
    put(f.groupOn, o.groupOn, [&](bool v) { config.SetUseGroup_On_Szlalist(v); });
    put(f.order, o.order, [&](int v) { config.SetOrderBy_On_Szlalist(v); });
    put(valutaGroup, b.valutaGroup, [&](bool v) { config.SetValutaGroup_On_Szlalist(v); });
}

// Changes the filter in memory only; the stored book setting follows when save() is next called.
void InvoiceListSettings::dropMissingBook(Connection &db)
{
    const QList<int> books = InvoiceListQuery::chosenBooks(filter);
    for (int id : books) {
        // One query for each chosen book; a count of 0 means that its row no longer exists.
        if (db.scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ID=?"_s, {id}).toInt() == 0) {
            // One missing book resets the whole choice, even if the others exist: {3, 9} with 9
            // gone becomes {"0"}. The remaining ids need no check after that.
            filter.bookIds = {u"0"_s};
            return;
        }
    }
}
