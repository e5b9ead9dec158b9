#include "documentpagekind.h"

#include "data/users/accessrights.h"

using namespace Qt::StringLiterals;

const DocumentPageKind &deliveryNoteKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k;
        k.type = ctDelivery;
        k.page = pgSzallitolevel;
        k.headTable = u"SZLEVF"_s;
        k.lineTable = u"SZLEVT"_s;
        k.draftHeadTable = u"SZLEVF_TMP"_s;
        k.draftLineTable = u"SZLEVT_TMP"_s;
        k.bookTable = u"DELIVERYBOOKS"_s;
        k.bookColumn = u"DELIVERYBOOKID"_s;
        k.editRight = AccessRight::NewDelivery;
        k.listRight = AccessRight::DeliveryList;
        k.closeLockTables = u"SZLEVF,SZLEVT,PRODUCT,PRODUCTDESCRIPTION,CUSTOMER"_s;
        k.modifyClaimKey = u"ModSzlev_ID"_s;
        k.moveStockKey = u"Szlev_ModifyKeszlet"_s;
        k.confirmMoveStockKey = u"Confirm_ModifyKeszlet"_s;
        k.lastUsedBookKey = u"LastUsedDeliveryBookID"_s;
        k.captionKey = u"DeliveryCaption"_s;
        k.newLogKey = u"UserLogRecord_NewDelivery"_s;
        k.modifyLogKey = u"UserLogRecord_ModifyDelivery"_s;
        k.editorSheet = u"MTsNewDelivery"_s;
        k.listSheet = u"MTsDeliveryQuery"_s;
        k.currencyControl = u"CbCurrencyList_NewDelivery"_s;
        k.rateControl = u"ESzleSzorzo"_s;
        return k;
    }();
    return kind;
}

const DocumentPageKind &goodsReceiptKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k;
        k.type = ctIncomingCert;
        k.page = pgBejovoBizonylat;
        k.headTable = u"BEBIZF"_s;
        k.lineTable = u"BEBIZT"_s;
        k.draftHeadTable = u"BEBIZF_TMP"_s;
        k.draftLineTable = u"BEBIZT_TMP"_s;
        k.bookTable = u"INCOMINGCERTBOOKS"_s;
        k.bookColumn = u"INCOMINGCERTBOOKID"_s;
        k.stockDirection = 1;
        k.storesStockCounter = true;
        k.editRight = AccessRight::NewIncoming;
        k.listRight = AccessRight::IncomingList;
        k.closeLockTables = u"BEBIZF,BEBIZT,PRODUCT,PRODUCTDESCRIPTION,CUSTOMER"_s;
        k.modifyClaimKey = u"ModBebiz_ID"_s;
        k.confirmMoveStockKey = u"Confirm_ModifyKeszlet"_s;
        k.lastUsedBookKey = u"LastUsedIncomingCertBookID"_s;
        k.captionKey = u"IncomingCertificateCaption"_s;
        k.newLogKey = u"UserLogRecord_NewIncomingCert"_s;
        k.modifyLogKey = u"UserLogRecord_ModifyIncomingCert"_s;
        k.editorSheet = u"MTsNewIncomingCert"_s;
        k.listSheet = u"MTsIncomingCertQuery"_s;
        return k;
    }();
    return kind;
}

const DocumentPageKind &quotationKind()
{
    static const DocumentPageKind kind = [] {
        DocumentPageKind k;
        k.type = ctQuotation;
        k.page = pgAjanlat;
        k.headTable = u"AJANLF"_s;
        k.lineTable = u"AJANLT"_s;
        k.draftHeadTable = u"AJANLF_TMP"_s;
        k.draftLineTable = u"AJANLT_TMP"_s;
        k.bookTable = u"QUOTATIONBOOKS"_s;
        k.bookColumn = u"QUOTATIONBOOKID"_s;
        k.stockDirection = 0;
        k.editRight = AccessRight::NewQuotation;
        k.listRight = AccessRight::QuotationList;
        k.closeLockTables = u"AJANLF,AJANLT,PRODUCT,PRODUCTDESCRIPTION,CUSTOMER"_s;
        k.modifyClaimKey = u"ModAjanlat_ID"_s;
        k.lastUsedBookKey = u"LastUsedQuotationBookID"_s;
        k.captionKey = u"QuotationCaption"_s;
        k.newLogKey = u"UserLogRecord_NewQuotation"_s;
        k.modifyLogKey = u"UserLogRecord_ModifyQuotation"_s;
        k.editorSheet = u"MTsNewQuotation"_s;
        k.listSheet = u"MTsQuotationQuery"_s;
        k.currencyControl = u"CbCurrencyList_NewQuotation"_s;
        k.rateControl = u"EAjanlSzorzo"_s;
        return k;
    }();
    return kind;
}
