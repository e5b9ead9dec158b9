// The product-fee list and the reverse-charge list of the register, with their CSV exports.
#include "invoice/register/ui/registerlistpanels.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

template <typename T>
T *named(QWidget *parent, const QString &name, QHBoxLayout *row)
{
    T *widget = namedWidget<T>(parent, name);
    row->addWidget(widget);
    return widget;
}

QDateEdit *dayPicker(QWidget *parent, const QString &name, QHBoxLayout *row, const QDate &date)
{
    auto *picker = named<QDateEdit>(parent, name, row);
    picker->setCalendarPopup(true);
    picker->setDate(date);
    return picker;
}

void columns(TKvDBGridXE *grid, const QStringList &fields, const QList<int> &widths, int stretched)
{
    QList<GridColumn> list;
    for (const QString &field : fields) {
        GridColumn column;
        column.fieldName = field;
        column.readOnly = true;
        list.append(column);
    }
    grid->setColumns(list);
    grid->setColumnWidths(widths);
    grid->setStrechedColumnIndex(stretched);
}

} // namespace

TFeeListPanel::TFeeListPanel(RegisterListPanelServices services, QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaEnvFeeQuery"_s);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    ui.DtpEnvFeeQByCodeDateFilter = named<QCheckBox>(this, u"DtpEnvFeeQByCodeDateFilter"_s, row);
    ui.DtpEnvFeeQByCodeDateFilter->setText(u"Dátumhatárok"_s);
    const QDate today = QDate::currentDate();
    ui.DtpEnvFeeQByCodeBeginDate =
        dayPicker(this, u"DtpEnvFeeQByCodeBeginDate"_s, row, QDate(today.year(), 1, 1));
    ui.DtpEnvFeeQByCodeEndDate = dayPicker(this, u"DtpEnvFeeQByCodeEndDate"_s, row, today);
    ui.ChbEnvFeeQByCodeProductFilter =
        named<QCheckBox>(this, u"ChbEnvFeeQByCodeProductFilter"_s, row);
    ui.ChbEnvFeeQByCodeProductFilter->setText(u"Termék"_s);
    ui.EdEnvFeeQByCodeProductFilter = named<QLineEdit>(this, u"EdEnvFeeQByCodeProductFilter"_s, row);
    ui.ChbEnvFeeQByCodeCustomerFilter =
        named<QCheckBox>(this, u"ChbEnvFeeQByCodeCustomerFilter"_s, row);
    ui.ChbEnvFeeQByCodeCustomerFilter->setText(u"Vevő"_s);
    ui.EdEnvFeeQByCodeCustomerFilter =
        named<QLineEdit>(this, u"EdEnvFeeQByCodeCustomerFilter"_s, row);
    for (QLineEdit *edit : {ui.EdEnvFeeQByCodeProductFilter, ui.EdEnvFeeQByCodeCustomerFilter})
        edit->setReadOnly(true);
    ui.CbEnvFeeQByCodeCurrencyFilter =
        named<QComboBox>(this, u"CbEnvFeeQByCodeCurrencyFilter"_s, row);
    {
        Cursor currencies =
            m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY ID"_s);
        while (currencies.next())
            ui.CbEnvFeeQByCodeCurrencyFilter->addItem(currencies.toString(0));
    }
    ui.CobEnvFeeListTypeFilter = named<QComboBox>(this, u"CobEnvFeeListTypeFilter"_s, row);
    ui.CobEnvFeeListTypeFilter->addItems({u"Termékdíj + EPR"_s, u"Csak termékdíj"_s, u"Csak EPR"_s});
    ui.CobOrder_EnvFeeList = named<QComboBox>(this, u"CobOrder_EnvFeeList"_s, row);
    ui.CobOrder_EnvFeeList->addItems({u"Díjkód"_s, u"Megnevezés"_s, u"Mennyiség"_s, u"Érték"_s});
    row->addStretch();
    layout->addLayout(row);

    ui.KvDBGridXE1 = grid(u"KvDBGridXE1"_s);
    columns(ui.KvDBGridXE1,
            {u"ENVFEECODE"_s, u"CODETYPE"_s, u"NAME"_s, u"SUMPIECES"_s, u"SUMQUANTITY"_s,
             u"SUMCHARGES"_s, u"SUMCHARGESTAX"_s, u"SUMBRUTTOCHARGES"_s},
            {120, 60, 656, 70, 125, 115, 115, 115}, 2);
    ui.KvDBGridXE1->setDataSet(&m_services.data.EnvFeeCodeListQ);
    layout->addWidget(ui.KvDBGridXE1, 1);

    auto *buttons = new QHBoxLayout;
    ui.BuRefreshEnvFeeCodeList = button(u"BuRefreshEnvFeeCodeList"_s, u"Frissítés"_s);
    ui.BuExportEnvFeeEPRList = button(u"BuExportEnvFeeEPRList"_s, u"Export"_s);
    buttons->addWidget(ui.BuRefreshEnvFeeCodeList);
    buttons->addWidget(ui.BuExportEnvFeeEPRList);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ui.BuRefreshEnvFeeCodeList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { refresh(); }); });
    connect(ui.BuExportEnvFeeEPRList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ExportEnvFeeList(); }); });
}

TFeeListPanel::~TFeeListPanel()
{
    ui.KvDBGridXE1->setDataSet(nullptr);
}

void TFeeListPanel::setProduct(int id, const QString &name)
{
    m_productId = id;
    ui.EdEnvFeeQByCodeProductFilter->setText(name);
    ui.ChbEnvFeeQByCodeProductFilter->setChecked(id >= 0);
}

void TFeeListPanel::setCustomer(int id, const QString &name)
{
    m_customerId = id;
    ui.EdEnvFeeQByCodeCustomerFilter->setText(name);
    ui.ChbEnvFeeQByCodeCustomerFilter->setChecked(id >= 0);
}

RegisterLists::FeeListFilter TFeeListPanel::filter() const
{
    RegisterLists::FeeListFilter f;
    f.dateOn = ui.DtpEnvFeeQByCodeDateFilter->isChecked();
    f.from = ui.DtpEnvFeeQByCodeBeginDate->date();
    f.to = ui.DtpEnvFeeQByCodeEndDate->date();
    f.productOn = ui.ChbEnvFeeQByCodeProductFilter->isChecked() && m_productId >= 0;
    f.productId = m_productId;
    f.customerOn = ui.ChbEnvFeeQByCodeCustomerFilter->isChecked() && m_customerId >= 0;
    f.customerId = m_customerId;
    f.currencyId =
        m_services.data.GetValutaIdByName(ui.CbEnvFeeQByCodeCurrencyFilter->currentText());
    f.kind = ui.CobEnvFeeListTypeFilter->currentIndex();
    f.order = ui.CobOrder_EnvFeeList->currentIndex();
    return f;
}

void TFeeListPanel::refresh()
{
    const RegisterLists::FeeListFilter f = filter();
    DataSet &list = m_services.data.EnvFeeCodeListQ;
    // The labels name the currency the list was built for.
    list.Tag = f.currencyId;
    openList(list, RegisterLists::feeListSql(f), u"ENVFEEID"_s);
}

bool TFeeListPanel::ExportEnvFeeList()
{
    const RegisterLists::FeeListFilter f = filter();
    return exportList(m_services.data.EnvFeeCodeListQ, u"Termékdíj / EPR díj lista exportálása"_s,
                      RegisterLists::feeExportFileName(f, ui.EdEnvFeeQByCodeProductFilter->text(),
                                                       ui.EdEnvFeeQByCodeCustomerFilter->text(),
                                                       ui.CbEnvFeeQByCodeCurrencyFilter->currentText()),
                      u';',
                      {u"ENVFEECODE"_s, u"CODETYPE"_s, u"NAME"_s, u"SUMPIECES"_s,
                       u"SUMQUANTITY"_s, u"SUMCHARGES"_s, u"SUMCHARGESTAX"_s,
                       u"SUMBRUTTOCHARGES"_s});
}

TReverseChargeListPanel::TReverseChargeListPanel(RegisterListPanelServices services,
                                                 QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaTaxQueries"_s);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    ui.ChbConverseVatPayListDateFilter =
        named<QCheckBox>(this, u"ChbConverseVatPayListDateFilter"_s, row);
    ui.ChbConverseVatPayListDateFilter->setText(u"Dátumhatárok"_s);
    const QDate today = QDate::currentDate();
    ui.DtpConverseVatPayListBeginDate =
        dayPicker(this, u"DtpConverseVatPayListBeginDate"_s, row, QDate(today.year(), 1, 1));
    ui.DtpConverseVatPayListEndDate = dayPicker(this, u"DtpConverseVatPayListEndDate"_s, row, today);
    ui.CobOrder_ConverseVatPayList = named<QComboBox>(this, u"CobOrder_ConverseVatPayList"_s, row);
    ui.CobOrder_ConverseVatPayList->addItems(
        {u"Teljesítés"_s, u"Vevő"_s, u"Termék"_s, u"Összsúly"_s, u"Adóalap"_s});
    ui.CobOrder_ConverseVatPayList->setCurrentIndex(2);
    row->addStretch();
    layout->addLayout(row);
    ui.DbgConverseVatPayList = grid(u"DbgConverseVatPayList"_s);
    columns(ui.DbgConverseVatPayList,
            {u"FULLNUMBER"_s, u"VEVONEV"_s, u"VEVOADOSZAM"_s, u"TELJDAT"_s, u"CIKKNEV"_s, u"SZJ"_s,
             u"SUMWEIGHT"_s, u"TAXBASE"_s, u"TAXBASEINTHOUSAND"_s},
            {100, 160, 90, 70, 613, 60, 80, 100, 110}, 4);
    ui.DbgConverseVatPayList->setDataSet(&m_services.data.ConverseVatPayListQ);
    layout->addWidget(ui.DbgConverseVatPayList, 1);
    auto *buttons = new QHBoxLayout;
    ui.BuRefreshConverseVatPayList = button(u"BuRefreshConverseVatPayList"_s, u"Frissítés"_s);
    ui.BuConverseVatPayListExport = button(u"BuConverseVatPayListExport"_s, u"Export"_s);
    buttons->addWidget(ui.BuRefreshConverseVatPayList);
    buttons->addWidget(ui.BuConverseVatPayListExport);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ui.BuRefreshConverseVatPayList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { refresh(); }); });
    connect(ui.CobOrder_ConverseVatPayList, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { refresh(); }); });
    connect(ui.BuConverseVatPayListExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ExportReverseChargeList(); }); });
}

TReverseChargeListPanel::~TReverseChargeListPanel()
{
    ui.DbgConverseVatPayList->setDataSet(nullptr);
}

RegisterLists::ReverseChargeFilter TReverseChargeListPanel::filter() const
{
    RegisterLists::ReverseChargeFilter f;
    f.dateOn = ui.ChbConverseVatPayListDateFilter->isChecked();
    f.from = ui.DtpConverseVatPayListBeginDate->date();
    f.to = ui.DtpConverseVatPayListEndDate->date();
    f.order = ui.CobOrder_ConverseVatPayList->currentIndex();
    return f;
}

void TReverseChargeListPanel::refresh()
{
    DataSet &list = m_services.data.ConverseVatPayListQ;
    const QVariant kept = list.isActive() && !list.isEmpty()
                              ? QVariant(list.fieldByName(u"FULLNUMBER"_s).asString())
                              : QVariant();
    openList(list, RegisterLists::reverseChargeSql(filter()), u"CIKKNEV"_s);
    if (!kept.isNull() && !list.locate(u"FULLNUMBER"_s, kept))
        list.last();
}

bool TReverseChargeListPanel::ExportReverseChargeList()
{
    const RegisterLists::ReverseChargeFilter f = filter();
    return exportList(m_services.data.ConverseVatPayListQ,
                      u"Fordított áfás termékek listájának exportálása"_s,
                      RegisterLists::reverseChargeExportFileName(f.from, f.to), u',',
                      {u"VEVOADOSZAM"_s, u"TELJDAT"_s, u"CIKKNEV"_s, u"SZJ"_s, u"SUMWEIGHT"_s,
                       u"TAXBASEINTHOUSAND"_s},
                      true);
}
