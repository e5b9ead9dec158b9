#include "invoiceprinting.h"

InvoicePrinting::~InvoicePrinting() = default;
