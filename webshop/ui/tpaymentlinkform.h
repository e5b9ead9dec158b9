#pragma once

#include "foundation/ui/tbaseform.h"

class DataSet;
class QComboBox;
class QLabel;
class QPushButton;

// Chooses the program's payment mode that a webshop payment method stands for.
class TPaymentLinkForm : public TBaseForm
{
    Q_OBJECT
public:
    // paymentModes: the program's payment modes (FizmodT: ID, FIZMOD).
    explicit TPaymentLinkForm(DataSet &paymentModes, QWidget *parent = nullptr);

    // Shows the method's name, chooses the payment mode linked now (the first when none) and
    // shows the window modally; the modal result.
    int LinkPayment(const QString &WSPaymentName, int LocaleID);
    // The ID of the chosen payment mode; 0 when there is none to choose.
    int chosenId() const;

    QLabel *PaWsPayment = nullptr;
    QComboBox *CbPaymode = nullptr;
    QPushButton *BuLink = nullptr;
    QPushButton *BuCancel = nullptr;

private:
    void setTexts();
    void fill(DataSet &paymentModes);
};
