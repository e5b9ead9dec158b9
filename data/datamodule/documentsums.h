#pragma once

#include "data/datamodule/queryparams.h"

class DataSet;

// What the document sums need of the stock data module: its goods-receipt draft, the header
// (BebizfT_TMP) and its lines (BebiztT_TMP), as the goods-receipt page has them open. The stock
// data module implements it; without it the goods-receipt draft sums are 0.
class IncomingCertDraft
{
public:
    virtual ~IncomingCertDraft();

    virtual DataSet &incomingCertDraftHeader() = 0; // over BEBIZF_TMP
    virtual DataSet &incomingCertDraftLines() = 0;  // over BEBIZT_TMP
};

// What the fee rows of invoice lines need of the webshop data module: the fee rows of its
// current product (ProductEnvFeeT over PRODUCT_ENVFEE, following ProductT). The webshop data
// module implements it; without it a product brings no fee rows onto a line.
class ProductEnvFeeRows
{
public:
    virtual ~ProductEnvFeeRows();

    virtual DataSet &ProductEnvFeeT() = 0;
};
