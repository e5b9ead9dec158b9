#pragma once

#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QWidget>

#include <functional>

class DataSet;
class QDateEdit;
class QLabel;
class QPushButton;
class TConfig;
class TDataForm;
class TKorvProvider;

// What the paid-date field of the invoice list works with.
struct PaidDateFieldServices
{
    TDataForm &data;
    const TKorvProvider &texts;
    std::function<TConfig &()> config;
    std::function<void(const QString &title, const QString &text, QWidget *control,
                       TInformationType icon)>
        balloon = {};
    // Builds the invoice list again after a paid date was stored.
    std::function<void()> rebuildList = {};
};

// The paid date of the invoice list's current invoice, shown for a paid invoice with a date:
// a change is remembered as the next offered date (with the warnings of a date before the
// invoice or after today), and leaving the field stores it and builds the list again.
class PaidDateField : public QWidget
{
    Q_OBJECT
public:
    explicit PaidDateField(PaidDateFieldServices services, QWidget *parent = nullptr);

    // Shows the field for the list's current row, or hides it.
    void showFor(const DataSet &list);
    QDateEdit *dateEdit() const { return DTPfizetvedatum2; }

    void DTPfizetvedatum2Change();
    void DTPfizetvedatum2Exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaidDateFieldServices m_services;
    int m_invoiceId = 0;
    QDate m_invoiceDate;
    bool m_filling = false;
    QLabel *LaFizetve = nullptr;
    QDateEdit *DTPfizetvedatum2 = nullptr;
    QPushButton *BuRefreshFizetveDate = nullptr;
};
