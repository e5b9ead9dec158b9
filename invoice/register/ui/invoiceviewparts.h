#pragma once

#include "foundation/dataset/displayformat.h"

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"
#include "foundation/ui/tbaseform.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class DataSet;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;

// What the invoice views need of the program besides the data module: the invoice rounding and
// formats of the main window and the settings they follow.
struct InvoiceViewSettings
{
    TRoundDataStorage rounding; // the invoice rounding: sensitivity and subtotal format
    NumberFormat numberFormat;
    QString dateFormat = DisplayFormat::screenDateFormat();
    bool envFeeEnabled = false; // the product fee is switched on in the program
    bool hunAddressAddition = true;
    bool sumWeightEnabled = false;
    // The tax numbers shown with their dashes (MaskedTaxNumber_Szallito, MaskedTaxNumber_Vevo).
    bool ownTaxNumberMasked = true, partnerTaxNumberMasked = true;
    QString eInvoiceDirectory; // the folder of the e-invoice PDF files
};

// The arguments the opener passes: the list row's id and kind, and the sums as the list's
// footer shows them.
struct InvoiceViewArgs
{
    int invoiceId = 0;
    bool converseVatPay = false;
    bool exportInvoice = false;
    int szamlaTip = 0;
    QDate fulfilment; // invalid: a continuous supply
    QString fullNumber;
    QString sumNetto;
    QString sumAfa;
    QString sumBrutto;
};

// The arguments of the invoice list's current row.
InvoiceViewArgs invoiceViewArgsOfRow(const DataSet &list, const QString &sumNetto,
                                     const QString &sumAfa, const QString &sumBrutto);

// The parts both invoice views show the same way: the header with the invoice number and type,
// the supplier and customer blocks, the dates, payment mode and note, the lines' grid, the sum
// panels and the reporting state. Built into the window's main panel; the controls carry the
// names the windows' tests find them by.
class InvoiceViewParts
{
public:
    InvoiceViewParts(QWidget *panel, DataSet &lines);

    QLabel *PinvoiceHeader = nullptr;
    QLabel *Lszlatype = nullptr;
    QLabel *LaExport = nullptr;
    QLabel *Lmegrszam = nullptr;
    QLineEdit *EdSzallitoNev = nullptr;
    QLineEdit *EdSzallitoCim = nullptr;
    QLineEdit *EdSzallitoAdoszam = nullptr;
    QLineEdit *EdSzallitoBank = nullptr;
    QLineEdit *EdVevoNev = nullptr;
    QLineEdit *EdVevoCim = nullptr;
    QLineEdit *EdVevoAdoszam = nullptr;
    QLineEdit *EdVevoBank = nullptr;
    QLineEdit *EdMegrszam = nullptr;
    QLineEdit *EdFizmod = nullptr;
    QLineEdit *EdSzlakelt = nullptr;
    QLineEdit *Eteljdate = nullptr;
    QLineEdit *EdFizhat = nullptr;
    QPlainTextEdit *DBMnote = nullptr;
    TKvDBGridXE *DbgInvoiceItem = nullptr;
    QLabel *PaNetto = nullptr;
    QLabel *PaAfa = nullptr;
    QLabel *PaBrutto = nullptr;
    QFrame *PaQUILMOStatus = nullptr;
    QLabel *IM_QUILMOStatus = nullptr;
    QPushButton *BuPayInformation = nullptr;
    QPushButton *BuClose1 = nullptr;

    // Header, parties, dates and sums from the list row and the arguments.
    void showHeader(const DataSet &list, const InvoiceViewArgs &args, bool withoutVat,
                    const InvoiceViewSettings &settings,
                    const std::function<QString(const QString &)> &text);
    // The reporting state of the list row; hidden when there is none to show.
    void showReportingState(const DataSet &list,
                            const std::function<QString(const QString &)> &text);
    // Labels of the captions both windows share.
    void setCaptions(const TKorvProvider &texts);
    // The payments balloon of the list row.
    void showPayments(TDataForm &data, const DataSet &list, const QString &title);

private:
    QWidget *m_panel;
};

// The base of the two invoice views: the data module, the settings, the line dataset and the
// shared parts, built into the window's main panel.
class TInvoiceViewBaseForm : public TBaseForm
{
    Q_OBJECT
public:
    DataSet &SzlaviewQ() { return *m_lines; }

protected:
    TInvoiceViewBaseForm(TDataForm &data, const InvoiceViewSettings &settings, QWidget *parent);
    ~TInvoiceViewBaseForm() override;

    QString text(const QString &key) const;
    // The key's text, or the fallback when the language has none.
    QString textOr(const QString &key, const QString &fallback) const;
    // Reads the lines of the statement, all of them.
    void openLines(const QString &sql);
    // The rounding of the listed invoice: the invoice rounding, never below the decimals of the
    // invoice's currency (a euro invoice keeps its cents whatever book the list shows).
    void roundInListedCurrency();

    TDataForm &m_data;
    InvoiceViewSettings m_settings;
    std::unique_ptr<DataSet> m_lines;
    std::unique_ptr<InvoiceViewParts> m_parts;
};
