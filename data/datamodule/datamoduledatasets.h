#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

// The connection and the shared datasets of the central data module, TDataForm, which derives
// from this: as a base, the connection and the datasets are made before the module's rules and
// links and outlive them. The connection comes first, so the datasets bound to it go before it.
// TDataForm::defineDataSets (tdataformtables.cpp) declares their fields and binds them.
class DataModuleDataSets
{
public:
    // The one connection of the program.
    Connection DataBase;

    // Document drafts, one row set per user.
    DataSet SzlakifT_TMP, SzlakitT_TMP, SzlakitT_TMP_EnvFee;
    DataSet Elo_SzlakifT_TMP, Elo_SzlakitT_TMP; // the same tables as the invoice draft
    DataSet SzlevfT_TMP, SzlevtT_TMP;
    DataSet AjanlfT_TMP, AjanltT_TMP;

    // Stored documents, opened on demand.
    DataSet SzlakifT, SzlakitT, SzlakitT_EnvFee;
    DataSet SzlevfT, SzlevtT;
    DataSet AjanlfT, AjanltT;
    DataSet ReceiptT, ReceiptItemT;

    // Master data opened at start.
    DataSet InvoiceBooksT, DeliveryBooksT, QuotationBooksT, IncomingCertBooksT, ChestInBooksT,
        ChestOutBooksT;
    DataSet FizmodT, TaxT, NAVQuT, NAVPaymentMethodT, MeT, ProviderBankT, CurrencyT, SzolgsablonT,
        UserListT, Instalment_InvoiceT;
    DataSet ImperativeEmailTemplateT, ImperativePmailTemplateT, ProformaEmailTemplateT,
        ChequeTemplatesT;
    DataSet EnvFeeCodesT, RoundingMethodT, DataErasingCodeT;

    // Other tables, opened by their windows.
    DataSet BepenztarbizT, KipenztarbizT, EnvelopeTemplatesT, EtiquetteTemplatesT, ZipHunT,
        Instalment_QuotationT, SetupT;

    // Lists: read-only rows of a statement that their pages set.
    DataSet SzlalistQ, SzlevlistaQ, AjanlatlistaQ, BepenztarbizlistaQ, KipenztarbizlistaQ, InvProdQ,
        IncomingListQ, OutgoingListQ, OutgoingSumQ, ImperativeListQ, SzlaOsszQ, ReceiptListQ,
        RemotePrintListQ, EnvFeeCodeListQ, QuotationCreditListQ, QUILMOListQ;
    DataSet ConverseVatPayListQ, ConverseVatPayListQ__; // two cursors on one statement
    DataSet TmpQ;                                       // statement set per use

    // Print queries.
    DataSet Qprintszamla_fej, Qprintszamla_tetel, Qprintszamla_afa, Qprintszamla_afa_dep,
        Qprintszamla_afa_norm, Qprintszamla_EnvFee, Qprintszamla_afa_EnvFee, Qprintszamla_DRS,
        Qprintszamla_DRS_Sum, Qprintszlev_fej, Qprintszlev_tetel, Qprintajanlat_fej,
        Qprintajanlat_tetel, Qprintajanlat_afa, Qosszegzes_summa, bepenztarbiz_printQ,
        Kipenztarbiz_printQ;

    // Memory tables.
    DataSet SzlevStockTmpT, IncomingListT, OutgoingListT, IncomingSumByCurrencyT;

protected:
    DataModuleDataSets() = default;
    ~DataModuleDataSets() = default;
    DataModuleDataSets(const DataModuleDataSets &) = delete;
    DataModuleDataSets &operator=(const DataModuleDataSets &) = delete;
};
