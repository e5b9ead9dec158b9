#pragma once

#include <QWidget>

#include <functional>

class CustomerPickList;
class QCheckBox;
class QComboBox;
class QFrame;
class TConfig;
class TKorvProvider;

// The customer-group filter of the pick panel over the customers (PaCustomerGroupFilter_NewInvoice):
// ticked, the typed name lists only the customers of the group chosen in the combo, whose colour
// and name the shape beside it shows; the group is kept in the setting CustomerGroupFilterID.
class CustomerGroupFilter : public QWidget
{
public:
    CustomerGroupFilter(QWidget *parent, CustomerPickList &customers,
                        std::function<TConfig &()> config);

    // The groups in the combo, the one kept in the settings (else the default group) chosen.
    void load();
    // Unticked without a search: every group again (the panel closed).
    void reset();
    void translate(const TKorvProvider &texts);

    std::function<void()> changed; // the list is narrowed another way: search again

private:
    void apply();
    void showGroup();

    CustomerPickList &m_customers;
    std::function<TConfig &()> m_config;
    QCheckBox *m_box = nullptr;
    QFrame *m_shape = nullptr;
    QComboBox *m_groups = nullptr;
    bool m_loading = false;
};
