/*
 * Turns one row of the invoice list into what the user sees of it: the state of the buttons, the
 * look of each cell and the balloon shown for a click. InvoiceListRow is filled first, by field
 * name, and the other functions work from that copy instead of reading the dataset. Painting and
 * balloons both pass the stored reporting statuses through reportingGuiState, and its number then
 * selects an icon or a text. Nothing is kept between calls. Currency, file names and descriptions
 * come from InvoiceListBalloonSource, and many texts have a Hungarian fallback for a key without
 * an answer.
 */
#include "invoice/register/invoicelistrows.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "reporting/quilmohandler.h"

using namespace Qt::StringLiterals;

// Defined here, outside the class, while the other virtual methods are pure. Being virtual, it
// lets an implementation be deleted through a pointer to this base.
InvoiceListBalloonSource::~InvoiceListBalloonSource() = default;

// Reads through a function, so a row can be built without a dataset. A null value converts to 0,
// an empty text or false; the cast and the two reporting statuses are handled apart.
InvoiceListRow InvoiceListRow::fromValues(const std::function<QVariant(const QString &)> &value)
{
    const auto integer = [&](const QString &name) { return value(name).toInt(); };
    const auto number = [&](const QString &name) { return value(name).toDouble(); };
    const auto text = [&](const QString &name) { return value(name).toString(); };
    InvoiceListRow row;
    row.id = integer(u"ID"_s);
    // A null cast must become 1, an ordinary invoice. Plain conversion would give 0, which is
    // neither of the two known kinds.
    row.invoiceCast = value(u"INVOICECAST"_s).isNull() ? 1 : integer(u"INVOICECAST"_s);
    row.szamlaTip = integer(u"SZAMLATIP"_s);
    row.eInvoice = integer(u"EINVOICE"_s);
    row.eInvoiceUploaded = integer(u"EINVOICEUPLOADED"_s);
    row.exportSzamla = integer(u"EXPORTSZAMLA"_s);
    row.converseVatPay = integer(u"CONVERSEVATPAY"_s);
    row.fizetve = integer(u"FIZETVE"_s);
    row.payType = integer(u"PAYTYPE"_s);
    row.retentionW = number(u"RETENTION_W_AMOUNT"_s);
    row.retentionP = number(u"RETENTION_P_AMOUNT"_s);
    row.nyomtatva = integer(u"NYOMTATVA"_s);
    row.peldanyszam = integer(u"PELDANYSZAM"_s);
    row.rpStatus = integer(u"RP_STATUS"_s);
    row.modKeszlet = integer(u"MODKESZLET"_s);
    row.invoiceFromThis = integer(u"INVOICEFROMTHIS"_s);
    row.megjegyzes = text(u"MEGJEGYZES"_s);
    row.sentImperative = integer(u"SENTIMPERATIVE"_s);
    // Both statuses stay QVariant so that a null remains distinct from a stored 0 when
    // reportingGuiState passes them on.
    row.quilmoStatus = value(u"QUILMOSTATUS"_s);
    row.quilmoInnerStatus = value(u"QUILMOINNERSTATUS"_s);
    row.quilmoSolvedByUser = integer(u"QUILMOSOLVEDBYUSER"_s);
    row.sumFelhasznalhato = number(u"SumFelhasznalhato"_s);
    row.selected = value(u"SELECTED"_s).toBool();
    row.activeInvoice = integer(u"ACTIVE_INVOICE"_s);
    row.valutaId = integer(u"VALUTAID"_s);
    row.fullSorszam = text(u"Fullsorszam"_s);
    row.vevoNev = text(u"VEVONEV"_s);
    row.leftSymbol = text(u"LEFTSYMBOL"_s);
    row.rightSymbol = text(u"RIGHTSYMBOL"_s);
    return row;
}

InvoiceListRow InvoiceListRow::fromDataSet(const DataSet &list)
{
    return fromValues([&list](const QString &name) { return rowValue(list, name); });
}

// Works from general to particular: later lines overwrite earlier ones, so their order matters.
// Without rows each button is off, whatever the row holds.
InvoiceListActionStates invoiceListActionStates(const InvoiceListRow &row, bool hasRows)
{
    InvoiceListActionStates states;
    // A list without rows has no current row: every button stays as the build left it, off.
    states.details = states.listPrint = hasRows;
    states.invoice2Invoice = states.incomingChestCert = states.correction = states.toDelivery =
        hasRows;
    // Only normal and correcting invoices can be cancelled; copies, cancelled and deleted ones
    // cannot.
    states.storno = hasRows && (row.szamlaTip == 0 || row.szamlaTip == 4);
    // Wider than cancelling: types 1 and 2 can be settled too, which leaves out type 3, the
    // deleted invoice.
    states.settle = hasRows && (row.szamlaTip == 0 || row.szamlaTip == 1 || row.szamlaTip == 2 ||
                                row.szamlaTip == 4);
    // Set even without rows; the empty row has fizetve 0 and so shows the unpaid glyph.
    states.settleGlyph = row.fizetve == 1 ? u"FIZOK_ON"_s : u"FIZNONE_ON"_s;
    // Replaces the value given above. Cancelling allows types 0 and 4, so taking away 4 leaves
    // normal invoices alone: a correcting invoice can't be corrected again from here.
    states.correction = states.storno && row.szamlaTip != 4;
    states.printPreview = states.print = hasRows;
    states.eInvoice = hasRows && row.eInvoice == 1;
    // The hint key stays empty while the button is off. An uploaded file offers sending again, any
    // other value a first sending.
    if (states.eInvoice)
        states.eInvoiceHintKey =
            row.eInvoiceUploaded == 1 ? u"ReSendEInvoiceCaption"_s : u"SendEInvoiceCaption"_s;
    // Status 1, printed on paper, rules out remote delivery, and so does an electronic invoice.
    // Status 2 stays allowed because the click then leads to a repeat.
    states.remotePrint = hasRows && (row.nyomtatva == 0 || row.nyomtatva == 2) && row.eInvoice != 1;
    // Must come last, since it takes back three buttons switched on above. Cancelling, settling
    // and printing of a deposit invoice keep their states.
    if (row.isDeposit())
        states.invoice2Invoice = states.correction = states.toDelivery = false;
    return states;
}

// The inner status goes first. Both arguments are QVariant, so swapping them would still compile.
int reportingGuiState(const InvoiceListRow &row)
{
    return TQuilmoHandler::GetGUIStatus(row.quilmoInnerStatus, row.quilmoStatus);
}

// The user's mark wins only in states 0, 7 and 8. State 7 gives the solved icon when marked and
// IM_ksABORTED otherwise, while a marked state 3 still shows progress.
QString reportingStateIcon(int guiState, bool solvedByUser)
{
    if (solvedByUser && (guiState == 0 || guiState == 7 || guiState == 8))
        return u"IM_QUILMO_SolvedByUser"_s;
    if (guiState >= 1 && guiState <= 5)
        return u"IM_ksINPROGRESS"_s;
    switch (guiState) {
    case 6:
        return u"IM_ksDONE"_s;
    case 7:
        return u"IM_ksABORTED"_s;
    case 8:
        return u"IM_ksDONEW"_s;
    case 27:
        return u"IM_kisOSS"_s;
    // State 0 without the user's mark ends here too and has no icon, although reportingStateText
    // has a text for it.
    default:
        return {};
    }
}

QString remotePrintIcon(int rpStatus)
{
    // States 2 and 4 share one picture. A null RP_STATUS was read as 0 and therefore shows as not
    // printed.
    switch (rpStatus) {
    case 0:
        return u"IM_RemotePrint_NotPrinted"_s;
    case 1:
        return u"IM_RemotePrint_Printed"_s;
    case 2:
    case 4:
        return u"IM_RemotePrint_Expired"_s;
    case 3:
        return u"IM_RemotePrint_Received"_s;
    default:
        return {};
    }
}

namespace {

// The electronic invoice is tested first, so its icon hides any paper or remote status. The
// balloon of this column keeps the same order; change both together.
QString printedIcon(const InvoiceListRow &row)
{
    if (row.eInvoice == 1)
        return row.eInvoiceUploaded == 1 ? u"IM_eInvoice"_s : u"IM_eInvoice_error"_s;
    if (row.nyomtatva == 1)
        return u"IM_PrintOk"_s;
    if (row.nyomtatva == 2)
        return remotePrintIcon(row.rpStatus);
    return {};
}

} // namespace

// Builds the look in layers: payment, mark, invoice type, usable amount and finally the column's
// icon. A later layer overwrites the font colour of an earlier one, so moving a block changes
// which colour wins.
InvoiceListCellPaint invoiceListCellPaint(const InvoiceListRow &row, int column,
                                          const InvoiceListColours &colours,
                                          const InvoiceListCellState &state)
{
    InvoiceListCellPaint paint;
    // Payment state.
    if (row.fizetve != 1) {
        // Retention alters the colour only for payment by instalments. An unpaid row with a
        // retention but payType 0 takes the plain unpaid colour.
        if (row.payType == 2)
            paint.font = TColor(row.hasRetention() ? colours.retention : colours.instalment);
        else
            paint.font = TColor(colours.unpaid);
        paint.bold = true;
    }
    // The row's mark, where the grid does not paint its current row.
    if (row.selected && !state.current)
        paint.brush = state.mark;
    // Invoice type. A cancelled or cancelling invoice loses the payment's bold; no column of
    // the grid shows the right symbol alone, so none turns italic.
    if (row.szamlaTip == 4) {
        // Only the colour changes, so an unpaid correcting invoice turns teal but stays bold.
        paint.font = InvoiceListTeal;
    } else if (row.szamlaTip == 1 || row.szamlaTip == 2) {
        // Grey replaces the payment colour as well, so a cancelled invoice no longer stands out as
        // unpaid.
        paint.font = InvoiceListGrey;
        paint.bold = false;
        paint.italic = false;
    }
    // Applies to one column and comes after the type, so its grey also covers teal. It leaves bold
    // alone: an unpaid deposit with 0 left is grey and bold.
    if (column == ilcUsable && state.usableColumnShown) {
        if (row.sumFelhasznalhato <= 0)
            paint.font = InvoiceListGrey;
        if (state.current) {
            // No mark can be lost here, because the mark's brush is set only outside the current
            // row.
            paint.brush = state.usableFocus;
            paint.outline = true;
        }
    }

    // Text is switched off even when the icon is empty; otherwise an icon column would show its
    // raw field value where no picture applies.
    const auto iconCell = [&paint](const QString &icon) {
        paint.showText = false;
        paint.icon = icon;
    };
    switch (column) {
    case ilcPrinted:
        iconCell(printedIcon(row));
        break;
    case ilcExport:
        iconCell(row.exportSzamla == 1 ? u"IM_Deviza"_s : QString());
        break;
    case ilcDeliveryNote:
        iconCell(row.invoiceFromThis == 1 ? u"IM_Szla2Szlev"_s : QString());
        break;
    case ilcNote:
        // A note of blanks alone counts as none, by the same test the balloon uses, so an icon and
        // a balloon go together.
        iconCell(row.megjegyzes.trimmed().isEmpty() ? QString() : u"IM_note"_s);
        paint.iconNaturalSize = true;
        break;
    case ilcImperative:
        iconCell(row.sentImperative > 0 ? u"IM_Imperative"_s : QString());
        break;
    case ilcStock:
        // The type matters only if the invoice moved stock. With modKeszlet 1, type 1 (the
        // cancelling copy) shows stock going up and any other type shows it going down.
        iconCell(row.modKeszlet != 1  ? QString()
                 : row.szamlaTip == 1 ? u"IM_StockUp"_s
                                      : u"IM_StockDown"_s);
        break;
    // Unlike the icon columns this one keeps its text, as the amount must stay readable under the
    // retention mark.
    case ilcGross:
        if (row.hasRetention())
            paint.overlayIcon = u"IM_RWarranty_ON"_s;
        break;
    case ilcReporting:
        iconCell(reportingStateIcon(reportingGuiState(row), row.quilmoSolvedByUser == 1));
        break;
    default:
        break;
    }
    return paint;
}

namespace {

// An unset lookup is never called, since an empty std::function would throw. An empty answer
// counts as a missing text and gives the fallback.
QString listRowText(const std::function<QString(const QString &)> &lookup, const QString &key,
                    const QString &fallback)
{
    const QString answer = lookup ? lookup(key) : QString();
    return answer.isEmpty() ? fallback : answer;
}

} // namespace

// Joins a heading and a sentence for the display state. The user's mark changes the text only in
// states 7 and 8; elsewhere it is ignored.
QString reportingStateText(int guiState, bool solvedByUser,
                           const std::function<QString(const QString &)> &lookup)
{
    const auto keyed = [&lookup](const QString &key, const QString &fallback) {
        return listRowText(lookup, key, fallback);
    };
    const auto text = [](const QString &heading, const QString &sentence) {
        return heading + u"\n\n"_s + sentence;
    };
    // Shared by states 3, 4 and 5, which differ only in their heading. It is fetched before the
    // switch, so the lookup is asked for this key whatever the state.
    const QString sent =
        keyed(u"InvRegReportFinalQueryInformation"_s,
              u"A végleges státusz lekérdezése automatikusan zajlik, de manuálisan is "
              "kezdeményezhető a NAV Online számla lista alatt."_s);
    // Starts with a plus sign because it is appended to a heading: state 7 marked as solved shows
    // two bracketed parts joined by " + ".
    const QString solved = u" + "_s + keyed(u"InvRegReportSolvedByUserCaption"_s,
                                            u"[Felhasználó által \"Megoldott\"-ra állítva]"_s);
    switch (guiState) {
    case 0:
        return text(keyed(u"InvRegReportUnknownCaption"_s, u"[Ismeretlen státusz]"_s),
                    keyed(u"InvRegReportUnknownInformation"_s,
                          u"A program nem tudja meghatározni az adott számla státuszát "
                          "valamilyen ismeretlen hiba folytán. Esetleg ellenőrizze az elküldést "
                          "az Onlne számla listában, vagy kérjen további segítséget!"_s) +
                        u' ');
    case 1:
        return text(keyed(u"InvRegReportWaitingCaption"_s, u"[Lejelentésre várakozik...]"_s),
                    keyed(u"InvRegReportWaitingInformation"_s,
                          u"A program automatikusan jelenti le a számlákat. Ha ez valami oknál "
                          "fogva megakad, akkor is tovább próbálkozik, hogy minél előbb a "
                          "NAV-hoz kerüljenek az adatok."_s));
    case 2:
        return text(keyed(u"InvRegReportFailedCaption"_s, u"[Hiba történt a lejelentés közben]"_s),
                    keyed(u"InvRegReportFailedInformation"_s,
                          u"Valamilyen hiba lépett fel a lejelentés közben, a program tovább fog "
                          "próbálkozni annak mihamarabbi megvalósításával."_s));
    case 3:
        return text(keyed(u"InvRegReportSentCaption"_s, u"[Elküldve a NAV felé...]"_s), sent);
    case 4:
        return text(keyed(u"InvRegReportArrivedCaption"_s, u"[Megérkezett a NAV-hoz...]"_s), sent);
    case 5:
        return text(keyed(u"InvRegReportProcessingCaption"_s, u"[Feldolgozás alatt...]"_s), sent);
    case 6:
        return text(keyed(u"InvRegReportDoneCaption"_s, u"[Sikeresen lejelentve a NAV felé]"_s),
                    keyed(u"InvRegReportDoneInformation"_s,
                          u"A számla elküldésre került a NAV felé, ami sikeresen be is fogadta, "
                          "így további beavatkozást nem igényel!"_s));
    case 7: {
        const QString heading =
            keyed(u"InvRegReportAbortedCaption"_s, u"[Megszakítva a NAV által]"_s);
        if (solvedByUser)
            return text(heading + solved,
                        keyed(u"InvRegReportAbortedSolvedInformation"_s,
                              u"A NAV valamiért nem fogadta el a számla lejelentését, de a "
                              "felhasználó \"Megoldott\" státuszba vette! Ez olyan esetben "
                              "lehetséges, amikor szükség van (volt) további beavatkozásra "
                              "(jellemzően érvénytelenítésre, majd újra kiállításra) és a "
                              "felhasználó ilyenkor jelezheti, hogy már rendben van."_s));
        return text(heading,
                    keyed(u"InvRegReportAbortedInformation"_s,
                          u"A NAV valamiért nem fogadta be a számlát! A legtöbb esetben további "
                          "beavatkozást igényel, ellenőrizze a részleteket az Online számla "
                          "listánál!"_s));
    }
    case 8: {
        const QString heading =
            keyed(u"InvRegReportWithWarningCaption"_s, u"[Figyelmeztetéssel lejelentve]"_s);
        if (solvedByUser)
            return text(heading + solved,
                        keyed(u"InvRegReportWithWarningSolvedInformation"_s,
                              u"A NAV (figyelmeztetéssel) lejelentett státuszba vette, majd "
                              "\"Megoldott\"-ra lett állítva. Ez olyan esetben lehetséges, "
                              "amikor nincs szükség további beavatkozásra és a felhasználó így "
                              "jelezheti, hogy rendben van."_s));
        return text(heading,
                    keyed(u"InvRegReportWithWarningInformation"_s,
                          u"A NAV lejelentett státuszba vette de figyelmeztetést adott hozzá, "
                          "ellenőrizze az Online számla listában a [Státusz részletek] "
                          "funkcióval. Bizonyos esetekben beavatkozás szükséges!"_s));
    }
    // The one state with a text but no heading, so no blank line precedes the sentence.
    case 27:
        return keyed(u"InvRegReportOssInformation"_s,
                     u"A számla az Egyablakos rendszeren (OSS) keresztül van kezelve, a "
                     "lejelentést így nem a program végzi!"_s);
    // An unknown state gives an empty text. The reporting balloon still opens then, with its title
    // alone.
    default:
        return {};
    }
}

namespace {

// The returned function holds a reference to the source, so it must not outlive it. The uses below
// finish within the call that received the source.
std::function<QString(const QString &)> lookupOf(const InvoiceListBalloonSource &source)
{
    return [&source](const QString &key) { return source.caption(key); };
}

} // namespace

// A column whose condition fails breaks out of the switch and reaches the empty result at the end.
// The conditions match those of the icons, except for reporting, which gives a balloon for each
// row.
std::optional<InvoiceListBalloon> invoiceListCellBalloon(const InvoiceListRow &row, int column,
                                                         InvoiceListBalloonSource &source)
{
    switch (column) {
    case ilcGross:
        if (row.hasRetention())
            return InvoiceListBalloon{listRowText(lookupOf(source), u"RetentionAmountsCaption"_s,
                                                  u"Visszatartott összeg(ek)"_s),
                                      source.retentionDescription(row)};
        break;
    case ilcExport:
        if (row.exportSzamla == 1) {
            // Looked up only for an export invoice. Title Euro and code EUR end the text as
            // "Euro(EUR)", with no space before the bracket.
            const TCurrencyData currency = source.currency(row.valutaId);
            return InvoiceListBalloon{source.caption(u"DevizaSzamlaCaption"_s),
                                      source.caption(u"CurrencyCaption"_s) + u": "_s +
                                          currency.Title + u'(' + currency.Code + u')'};
        }
        break;
    case ilcNote:
        // Trimming serves the test alone; the balloon shows the note as stored, with its own
        // spaces and line breaks.
        if (!row.megjegyzes.trimmed().isEmpty())
            return InvoiceListBalloon{source.caption(u"NoteCaption"_s), row.megjegyzes};
        break;
    case ilcStock:
        if (row.modKeszlet == 1)
            return InvoiceListBalloon{
                // The same choice as for the stock icon: type 1 increased the stock, any other
                // type decreased it.
                source.caption(u"KeszletMozgasCaption"_s),
                row.szamlaTip == 1
                    ? listRowText(lookupOf(source), u"InvRegStockIncreasedInformation"_s,
                                  u"Az adott számla növelte a készletet"_s)
                    : listRowText(lookupOf(source), u"InvRegStockDecreasedInformation"_s,
                                  u"Az adott számla csökkentette a "
                                  "készletet"_s)};
        break;
    case ilcDeliveryNote:
        if (row.invoiceFromThis == 1)
            return InvoiceListBalloon{
                listRowText(lookupOf(source), u"InvRegDocumentToDocumentCaption"_s,
                            u"Bizonylat > Bizonylat"_s),
                listRowText(lookupOf(source), u"InvRegDeliveryMadeInformation"_s,
                            u"Az adott számlából szállítólevél készült"_s)};
        break;
    case ilcPrinted:
        if (row.eInvoice == 1) {
            const QString file = source.eInvoiceFileName(row.fullSorszam);
            // The file name replaces %1 in whichever text was chosen, so a translation must keep
            // that mark or the name will not appear.
            return InvoiceListBalloon{
                source.caption(u"ElectronicInvoiceCaption"_s),
                (row.eInvoiceUploaded == 1
                     ? listRowText(lookupOf(source), u"InvRegEInvoiceUploadedInformation"_s,
                                   u"%1 - feltöltve"_s)
                     : listRowText(lookupOf(source), u"InvRegEInvoiceNotUploadedInformation"_s,
                                   u"%1 - még nincs feltöltve!"_s))
                        .arg(file) +
                    u'\n'};
        }
        // Reached only by invoices that are not electronic. The number of copies is added on a
        // line of its own.
        if (row.nyomtatva == 1)
            return InvoiceListBalloon{source.caption(u"RPInvoiceStatus_Printed"_s),
                                      listRowText(lookupOf(source),
                                                  u"InvRegPrintedOnPaperInformation"_s,
                                                  u"Az adott számla normál nyomtatásra került."_s) +
                                          u"\n"_s + source.caption(u"PeldanyszamCaption"_s) +
                                          u": "_s + QString::number(row.peldanyszam)};
        // No row is handed over: the source describes the list's current row, so the row given to
        // this function has to be that one.
        if (row.nyomtatva == 2)
            return InvoiceListBalloon{source.caption(u"RemotePrintedInvoiceCaption"_s),
                                      source.remoteDeliveryDescription()};
        break;
    case ilcReporting:
        // The second caption is put in lower case so that the two read as one title.
        return InvoiceListBalloon{source.caption(u"NAVOnlineInvoiceCaption"_s) + u' ' +
                                      source.caption(u"StatusCaption"_s).toLower(),
                                  reportingStateText(reportingGuiState(row),
                                                     row.quilmoSolvedByUser == 1,
                                                     lookupOf(source))};
    default:
        break;
    }
    return std::nullopt;
}
