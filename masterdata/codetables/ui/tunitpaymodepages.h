#pragma once

#include "masterdata/codetables/unitsandpaymodes.h"
#include "masterdata/codetables/ui/tcodetablepage.h"

// The quantity units of the maintenance tree, with the warning while a unit has no tax-authority
// code; entering the page evaluates the warning again.
class TQuantityUnitServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TQuantityUnitServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override;
    QFrame *PaWarning() const { return m_warning; }
    void showWarning();

protected:
    void setTexts() override;
    void newItem() override;
    void modifyItem() override;
    void deleteItem() override;
    void showEvent(QShowEvent *event) override;

private:
    void edit(bool isNew);

    QuantityUnits m_units;
    QFrame *m_warning = nullptr;
};

// The payment modes of the maintenance tree, with the warning while a mode has no tax-authority
// payment method.
class TPaymodeServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TPaymodeServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override;
    QFrame *PaWarning() const { return m_warning; }
    void showWarning();

protected:
    void setTexts() override;
    void newItem() override;
    void modifyItem() override;
    void deleteItem() override;

private:
    void edit(bool isNew);

    PaymentModes m_modes;
    QFrame *m_warning = nullptr;
};
