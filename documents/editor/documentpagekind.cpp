#include "documentpagekind.h"

#include "data/users/accessrights.h"

using namespace Qt::StringLiterals;

namespace {

// What every kind names alike: the stored and draft tables from the tables' stem ("SZLEV":
// SZLEVF, SZLEVT, SZLEVF_TMP, SZLEVT_TMP), and the books, the close's locks, the last book's
// key, the log texts, the tab sheets and the currency list from the kind's name ("Delivery").
DocumentPageKind describedKind(TMainCertificateType type, TPageType page, const QString &stem,
                               const QString &name)
{
    DocumentPageKind k;
    k.type = type;
    k.page = page;
    k.headTable = stem + u'F';
    k.lineTable = stem + u'T';
    k.draftHeadTable = k.headTable + u"_TMP"_s;
    k.draftLineTable = k.lineTable + u"_TMP"_s;
    k.bookTable = name.toUpper() + u"BOOKS"_s;
    k.bookColumn = name.toUpper() + u"BOOKID"_s;
    k.closeLockTables = k.headTable + u',' + k.lineTable + u",PRODUCT,PRODUCTDESCRIPTION,CUSTOMER"_s;
    k.lastUsedBookKey = u"LastUsed"_s + name + u"BookID"_s;
    k.newLogKey = u"UserLogRecord_New"_s + name;
    k.modifyLogKey = u"UserLogRecord_Modify"_s + name;
    k.editorSheet = u"MTsNew"_s + name;
    k.listSheet = u"MTs"_s + name + u"Query"_s;
    k.currencyControl = u"CbCurrencyList_New"_s + name;
    return k;
}

} // namespace

const DocumentPageKind &deliveryNoteKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k = describedKind(ctDelivery, pgSzallitolevel, u"SZLEV"_s, u"Delivery"_s);
        k.editRight = AccessRight::NewDelivery;
        k.listRight = AccessRight::DeliveryList;
        k.modifyClaimKey = u"ModSzlev_ID"_s;
        k.keptMarks = {u"INVOICEFROMTHIS"_s};
        k.countsModifications = true;
        k.moveStockKey = u"Szlev_ModifyKeszlet"_s;
        k.confirmMoveStockKey = u"Confirm_ModifyKeszlet"_s;
        k.captionKey = u"DeliveryCaption"_s;
        k.rateControl = u"ESzleSzorzo"_s;
        return k;
    }();
    return kind;
}

const DocumentPageKind &goodsReceiptKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k =
            describedKind(ctIncomingCert, pgBejovoBizonylat, u"BEBIZ"_s, u"IncomingCert"_s);
        k.stockDirection = 1;
        k.storesStockCounter = true;
        k.editRight = AccessRight::NewIncoming;
        k.listRight = AccessRight::IncomingList;
        k.modifyClaimKey = u"ModBebiz_ID"_s;
        // Its paid mark and date are edited in its draft: no mark of it is kept.
        k.confirmMoveStockKey = u"Confirm_ModifyKeszlet"_s;
        k.captionKey = u"IncomingCertificateCaption"_s;
        k.currencyControl.clear(); // the goods receipt's currency has no balloon
        return k;
    }();
    return kind;
}

const DocumentPageKind &quotationKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k = describedKind(ctQuotation, pgAjanlat, u"AJANL"_s, u"Quotation"_s);
        k.stockDirection = 0;
        k.editRight = AccessRight::NewQuotation;
        k.listRight = AccessRight::QuotationList;
        k.modifyClaimKey = u"ModAjanlat_ID"_s;
        // FIZETVE: 1 paid, 2 a deposit paid; INVOICEFROMTHIS: 1 invoiced, 2 a deposit made.
        k.keptMarks = {u"INVOICEFROMTHIS"_s, u"FIZETVE"_s, u"FIZETVEDATUM"_s, u"SENTIMPERATIVE"_s};
        k.countsModifications = true;
        k.captionKey = u"QuotationCaption"_s;
        k.rateControl = u"EAjanlSzorzo"_s;
        return k;
    }();
    return kind;
}
