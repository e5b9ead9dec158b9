/*
 * Carries a click on the reverse-charge or export box, or a choice of export key, through the
 * whole invoice draft. A box click first stores its mark in the header; then, as for a chosen key,
 * the VAT codes of the lines, the prices and the totals are redone in that order. Without an open
 * draft the box clicks do nothing, while a chosen key is still remembered in the settings.
 * Warnings are balloons shown after the change and do not undo it.
 */
#include "invoicevatkeys.h"

#include "invoicecurrency.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicelines.h"
#include "invoicepageview.h"
#include "invoicetotals.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

QString foreignReverseChargeWarning(const InvoiceEditorEnvironment &env)
{
    return env.textOr(u"ReverseChargeAbroadNotUsableWarning"_s,
                      u"A fordított adózás opció, a NAV Online számla 2021-es változásai miatt, "
                      "külföldre történő értékesítés esetén már nem használható!"_s) +
           u"\r\r"_s +
           env.textOr(u"ReverseChargeDomesticOnlyWarning"_s,
                      u"Ezt a beállítást tehát, a továbbiakban csak belföldi számlázásra lehet "
                      "alkalmazni. Külföldi fordított áfás értékesítés esetén manuális áfakulcs "
                      "kiválasztást javaslunk!"_s) +
           u"\r\r"_s;
}

QString noForeignSalesKeyWarning(const InvoiceEditorEnvironment &env)
{
    return env.textOr(u"InvEdNoForeignSalesVatKeyWarning"_s,
                      u"Vegye fel, vagy állítsa be a külföldi értékesítésnél használatos "
                      "áfakulcsokat! Az erre vonatkozó opciót az adatlapon találja. Az így "
                      "beállított kulcsok közül lehet majd választani deviza számla "
                      "készítésénél."_s);
}

} // namespace

InvoiceVatKeys::InvoiceVatKeys(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                               InvoiceLines &lines, InvoiceCurrency &currency,
                               InvoiceTotals &totals)
    : m_env(env)
    , m_header(header)
    , m_lines(lines)
    , m_currency(currency)
    , m_totals(totals)
{}

QList<InvoiceVatKeys::Key> InvoiceVatKeys::exportKeys(int checkedId) const
{
    QList<Key> keys;
    // Read from the table at each call, so a key newly marked for foreign sales shows up the next
    // time the menu opens.
    Cursor cursor = m_env.data.DataBase.openCursor(
        u"SELECT ID, NAME FROM TAX WHERE INFOREIGNSALES = 1 ORDER BY ID"_s);
    while (cursor.next()) {
        Key key;
        key.id = int(cursor.toInt(0));
        key.name = cursor.toString(1);
        key.checked = key.id == checkedId;
        keys.append(key);
    }
    return keys;
}

bool InvoiceVatKeys::prepareKeyMenu()
{
    // Only whether the list is empty matters here, so the checked id passed is of no importance.
    if (!exportKeys(0).isEmpty())
        return true;
    // The page switch is an optional hook; the balloon is shown and false answered with or without
    // it.
    if (m_env.showMainTab)
        m_env.showMainTab(u"MTsMaintenance"_s);
    m_env.view.balloon(u"BuSelectExportVatKey"_s, m_env.text(u"WarningCaption"_s) + u'!',
                       noForeignSalesKeyWarning(m_env), itWarning);
    return false;
}

InvoiceVatKeys::Shown InvoiceVatKeys::shownKey(int vatId) const
{
    Shown shown;
    if (vatId < 0)
        return shown;
    TVatData vat;
    m_env.data.GetVatDataByID(vatId, vat);
    // The id is compared with the one asked for, so a lookup that fills in some other record is
    // not shown. Id 0 and a key not marked for foreign sales keep the defaults of Shown.
    if (vat.ID == vatId && vat.ID != 0 && vat.InForeignSales) {
        shown.caption = vat.Title;
        shown.id = vat.ID;
    }
    return shown;
}

void InvoiceVatKeys::writeMark(const QString &field, bool ticked)
{
    DataSet &header = m_header.header(0);
    // A row already being edited or inserted is kept as it is; otherwise it must enter edit state
    // before the field can be set.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(field).setAsInteger(ticked ? 1 : 0);
    // Posted at once, so the mark is in the draft row before the callers rewrite the lines.
    header.post();
}

void InvoiceVatKeys::rewriteLines(bool exportTicked, bool reverseChargeTicked, int exportKeyId)
{
    DataSet &lines = m_env.data.SzlakitT_TMP;
    // A line still being edited is posted first, so that its pending values are stored before the
    // VAT codes are refreshed.
    if (lines.isActive() && (lines.state() == DataSetState::Edit ||
                             lines.state() == DataSetState::Insert))
        lines.post();
    const bool hasLines = lines.isActive() && !lines.isEmpty();
    m_lines.refreshItemVatCodes(0, exportTicked, reverseChargeTicked, hasLines, exportKeyId);
    m_currency.refreshPrice();
    // The totals come last because they are summed from the rewritten lines. With -1, recompute
    // takes the dataset's current line as the one read from the dataset.
    m_totals.recompute(0, -1);
}

void InvoiceVatKeys::reverseChargeClicked(bool ticked, bool exportTicked, int exportKeyId,
                                          bool warnForeign)
{
    if (!m_header.draftOpen(0))
        return;
    writeMark(u"CONVERSEVATPAY"_s, ticked);
    // The export invoice keeps its key: the lines do not lose it to reverse charge.
    rewriteLines(exportTicked, ticked, exportTicked ? exportKeyId : 0);
    const QString country =
        m_header.header(0).fieldByName(u"CUSTOMER_COUNTRYCODE"_s).asString().trimmed().toUpper();
    // The code was trimmed and upper-cased, so " hu " counts as Hungary and gives no warning. An
    // empty country code differs from HU and does warn.
    if (warnForeign && ticked && country != u"HU"_s)
        m_env.view.balloon(u"DbchbConverseVatPay"_s, m_env.text(u"WarningCaption"_s),
                           foreignReverseChargeWarning(m_env), itWarning);
}

void InvoiceVatKeys::exportClicked(bool ticked, bool reverseChargeTicked, int exportKeyId)
{
    if (!m_header.draftOpen(0))
        return;
    writeMark(u"EXPORTSZAMLA"_s, ticked);
    rewriteLines(ticked, reverseChargeTicked, exportKeyId);
    // Ticked without a key, the export mark stays stored and the lines have been rewritten with
    // that id; the balloon only asks for the missing key.
    if (ticked && exportKeyId < 1)
        m_env.view.balloon(u"BuSelectExportVatKey"_s, m_env.text(u"WarningCaption"_s) + u'!',
                           noForeignSalesKeyWarning(m_env), itWarning);
}

InvoiceVatKeys::Shown InvoiceVatKeys::chooseExportKey(int keyId, bool exportTicked,
                                                      bool reverseChargeTicked)
{
    // From here on shown.id is used instead of keyId: an id that is no foreign-sales key reaches
    // the lines and the settings as 0.
    const Shown shown = shownKey(keyId);
    if (m_header.draftOpen(0))
        rewriteLines(exportTicked, reverseChargeTicked, shown.id);
    m_env.config().SetLastUsedExportVatID(shown.id);
    return shown;
}
