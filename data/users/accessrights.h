#pragma once

// The 64 access flags of a user (USERLIST.ACCESS, the character at the right's index is "1" when
// granted) and what each opens. A supervisor has every right whatever his flags hold. "Stored
// only": the flag is kept but opens nothing; "none": no box of the user editor sets it, so in
// practice only supervisors hold it.
namespace AccessRight {

enum : int {
    InvoicePage = 0,          // main box "Számla": the invoice page
    DeliveryPage = 1,         // main box "Szállítólevél": the delivery-note page
    QuotationPage = 2,        // main box "Ajánlat": the quotation page
    IncomingPage = 3,         // main box "Bevételezési bizonylat": the incoming-voucher page
    Inventory = 4,            // "Leltár": the inventory tab; with 22 or 23 the stock page
    StockGroup = 5,           // main box "Készlet": stored only
    SettingsPage = 6,         // main box "Beállítás": the settings page, its messages and hotkey
    MaintenancePage = 7,      // main box "Karbantartás": the master-data page, messages, hotkey
    Unused8 = 8,              // none, always cleared by the editor
    NewInvoice = 9,           // "Számla készítés": making, cancelling, copying invoices
    InvoiceList = 10,         // "Számlalista": the invoice list panel (and query tab)
    TopList = 11,             // "Toplista"
    Statistics = 12,          // "Statisztika"
    InvoiceSummary = 13,      // "Összegzés"
    NewDelivery = 14,         // "Szállítólevél készítés"
    DeliveryList = 15,        // "Szállítólevél lista"
    NewQuotation = 16,        // "Ajánlat készítés"
    QuotationList = 17,       // "Ajánlat lista"
    NewIncoming = 18,         // "Bejövő biz. készítés"
    IncomingList = 19,        // "Bejövő biz. lista"
    NewInventory = 20,        // "Leltár készítése" under "Leltár"; also the quantity change
    InventoryList = 21,       // "Leltárlista" under "Leltár"
    StockList = 22,           // "Készlet lista"
    StockMovement = 23,       // "Készletmozgás"
    ProgramSettings = 24,     // "Alapbeállítások"
    InternetSettings = 25,    // "Internet"
    ColourScheme = 26,        // "Színséma": stored only
    LanguageSettings = 27,    // "Nyelv"
    RoundingSettings = 28,    // "Kerekítési zónák"
    DocumentSettings = 29,    // "Bizonylatok"
    InvoiceSettings = 30,     // "Számla" of the settings group
    DeliverySettings = 31,    // "Szállítólevél" of the settings group
    QuotationSettings = 32,   // "Ajánlat" of the settings group
    IncomingSettings = 33,    // "Bejövő bizonylat"
    StockSettings = 34,       // "Készlet" of the settings group
    Utilities = 35,           // "Segédfunkciók": the utilities page, its hotkey
    UsersPage = 36,           // none ("Felhasználók" is not stored): the users page
    Hotkeys = 37,             // "Gyorsbillentyűk"
    ProductListMessage = 38,  // "Termékek" (with 48): the message and hotkey of the product list
    Customers = 39,           // "Vevők": the customer page, its hotkey
    PaymentModes = 40,        // "Fizetési mód"
    VatRates = 41,            // "Áfa"
    QuantityUnits = 42,       // "Mennyiségi egység"
    Currencies = 43,          // "Valuta"
    Categories = 44,          // "Kategória"
    Templates = 45,           // "Sablonok"
    IncomingSummary = 46,     // "Bejövő biz. összesítés": stored only
    Webshop = 47,             // "Webáruház": every webshop function, its settings pages
    Products = 48,            // "Termékek": the products page, editing products from documents
    Manufacturers = 49,       // copy of 47: the manufacturers page
    Unused50 = 50,            // none
    WebshopOrders = 51,       // "Rendelések", only with 47: the orders page, its hotkey
    Unused52 = 52,            // none
    WebshopCopy53 = 53,       // copy of 47: stored only
    WebshopCopy54 = 54,       // copy of 47: stored only
    WebshopPayments = 55,     // copy of 47: the webshop payment methods page
    WebshopInventory = 56,    // "Webáruház leltár", only with 47: the webshop inventory tab
    NewWebshopInventory = 57, // "Leltár készítése" under "Webáruház leltár", only with 47
    WebshopInventoryList = 58, // "Leltárlista" under "Webáruház leltár", only with 47
    CashVouchers = 59,         // "Pénztárbizonylat": the cash-voucher list panel
    Unused60 = 60,             // none, always cleared by the editor: stored only
    ProductSettings = 61,      // "Termékek" of the settings group
    CashVoucherSettings = 62,  // none: the cash-voucher settings page
    ExcessInventory = 63,      // none: the excess inventory tab of the stock page
};

} // namespace AccessRight
