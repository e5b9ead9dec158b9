#pragma once

#include <QList>
#include <QString>

class InvoiceCurrency;
class InvoiceHeader;
class InvoiceLines;
class InvoiceTotals;
struct InvoiceEditorEnvironment;

// The two header switches of the invoice draft that rewrite every line's VAT: reverse charge
// and the export invoice with its single VAT key for foreign sales (the keys marked
// INFOREIGNSALES), and the key button's menu.
class InvoiceVatKeys
{
public:
    InvoiceVatKeys(InvoiceEditorEnvironment &env, InvoiceHeader &header, InvoiceLines &lines,
                   InvoiceCurrency &currency, InvoiceTotals &totals);

    // One key of the menu.
    struct Key
    {
        int id = 0;
        QString name;
        bool checked = false;
    };
    // The foreign-sales keys in id order, checkedId marked (FillExportVatList).
    QList<Key> exportKeys(int checkedId) const;
    // The menu is about to open: with no foreign-sales key the maintenance page comes forward
    // with the balloon at the key button, and false is answered (the button shows "..." then).
    bool prepareKeyMenu();

    // What the key button shows for a key (ShowExportVatKey): its title and id for a
    // foreign-sales key, "..." and 0 for any other id.
    struct Shown
    {
        QString caption = QStringLiteral("...");
        int id = 0;
    };
    Shown shownKey(int vatId) const;

    // The reverse-charge box was clicked: CONVERSEVATPAY, the lines' VAT (keeping the export key
    // of an export invoice), prices and totals; with warnForeign, the balloon for a customer
    // outside Hungary when the box is ticked.
    void reverseChargeClicked(bool ticked, bool exportTicked, int exportKeyId, bool warnForeign);
    // The export box was clicked: EXPORTSZAMLA and the lines' VAT as above; a balloon at the key
    // button when it is ticked without a key.
    void exportClicked(bool ticked, bool reverseChargeTicked, int exportKeyId);
    // A key was chosen from the menu: the lines take it, "LastUsedExportVatID" remembers it.
    Shown chooseExportKey(int keyId, bool exportTicked, bool reverseChargeTicked);

private:
    void rewriteLines(bool exportTicked, bool reverseChargeTicked, int exportKeyId);
    void writeMark(const QString &field, bool ticked);

    InvoiceEditorEnvironment &m_env;
    InvoiceHeader &m_header;
    InvoiceLines &m_lines;
    InvoiceCurrency &m_currency;
    InvoiceTotals &m_totals;
};
