/*
 * Shows a single goods receipt in a dialog with its head data, lines, vouchers and sums, without
 * editing. The constructor lays out the controls once; InitIncomingCertView() then fills them for
 * a receipt id and can be called again for another one. Some head fields are queried here, while
 * the sums, the fulfilment date and the number come ready from the caller. The grid displays
 * m_lines, which this form owns, so the two are separated before each reload and before the form
 * goes away.
 */
#include "tincomingcertviewform.h"

#include "documents/editor/ui/documentviewhead.h"
#include "documents/editor/documentlist.h"
#include "documents/goodsreceipts/goodsreceiptlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/dataset/displayformat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A null or unreadable value gives an invalid date and so an empty label.
QString dateText(const QVariant &value)
{
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(DisplayFormat::screenDateFormat()) : QString();
}

} // namespace

TIncomingCertViewForm::TIncomingCertViewForm(TDataForm &data, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_lines(std::make_unique<DataSet>())
{
    setObjectName(u"IncomingCertViewForm"_s);
    setSizeGripEnabled(true);
    // Only the connection is fixed here; the statement is supplied for each receipt in
    // InitIncomingCertView().
    m_lines->setProvider(std::make_shared<QueryProvider>(data.DataBase, QString()));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    m_title = namedWidget<QLabel>(this, u"PaTitle"_s);
    m_foreign = namedWidget<QLabel>(this, u"LaDeviza"_s);
    title->addWidget(m_title);
    title->addWidget(m_foreign);
    title->addStretch();
    layout->addLayout(title);
    m_head = new DocumentViewHead(DocumentViewHead::Partner::Supplier, this);
    layout->addWidget(m_head);

    auto *dates = new QFormLayout;
    // Takes the member pointers by reference and sets them, so one call makes a caption and its
    // value and adds both as a form row. The captions stay blank until translate().
    const auto field = [this, dates](QLabel *&caption, QLabel *&value, const QString &name) {
        caption = new QLabel(this);
        value = namedWidget<QLabel>(this, name);
        value->setTextFormat(Qt::PlainText); // the order number and pay mode as stored
        dates->addRow(caption, value);
    };
    field(m_orderCaption, m_orderNumber, u"DBTRendelesSzam"_s);
    field(m_payModeCaption, m_payMode, u"DBTFizmod"_s);
    field(m_issueCaption, m_issue, u"DBTRogzdat"_s);
    field(m_dueCaption, m_due, u"DBTFizhatido"_s);
    field(m_fulfilmentCaption, m_fulfilment, u"ETeljdat"_s);
    layout->addLayout(dates);

    m_grid = namedWidget<TKvDBGridXE>(this, u"DbgBebizview"_s);
    layout->addWidget(m_grid, 1);

    m_voucherPanel = namedWidget<QWidget>(this, u"PaChestCert"_s);
    auto *voucherLayout = new QVBoxLayout(m_voucherPanel);
    m_voucherCaption = new QLabel(m_voucherPanel);
    m_vouchers = namedWidget<QListWidget>(m_voucherPanel, u"ListBox1"_s);
    voucherLayout->addWidget(m_voucherCaption);
    voucherLayout->addWidget(m_vouchers);
    layout->addWidget(m_voucherPanel);

    auto *bottom = new QHBoxLayout;
    // Does the same for the sums in the bottom row: each call fills two members and places the
    // caption before its value.
    const auto total = [this, bottom](QLabel *&caption, QLabel *&value, const QString &name) {
        caption = new QLabel(this);
        value = namedWidget<QLabel>(this, name);
        bottom->addWidget(caption);
        bottom->addWidget(value);
    };
    total(m_netCaption, m_net, u"PaSumNetto"_s);
    total(m_vatCaption, m_vat, u"PaSumAfa"_s);
    total(m_grossCaption, m_gross, u"PaSumBrutto"_s);
    bottom->addStretch();
    m_close = namedWidget<QPushButton>(this, u"BuClose1"_s);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the whole layout, because it writes to the captions, the head, the grid
    // and the button.
    translate();
    // Resizable (it has a size grip); no lower than its rows need in the font it shows them in.
    setUserResizable();
    setMinimumWidth(640);
    resize(960, 640);
}

TIncomingCertViewForm::~TIncomingCertViewForm()
{
    // Members are destroyed before the base class deletes the child widgets, so m_lines is gone
    // while the grid still exists. Without this line the grid would be left pointing at a
    // destroyed data set.
    m_grid->setDataSet(nullptr);
}

// Runs in the constructor and again for each receipt, so a language changed in between shows the
// next time a receipt is loaded.
void TIncomingCertViewForm::translate()
{
    TKorvProvider &texts = *Provider();
    setWindowTitle(texts.GetValue(u"BebizViewCaption"_s));
    m_head->translate(texts);
    m_foreign->setText(u"("_s + texts.GetValue(u"DevizaCaption"_s) + u")"_s);
    m_orderCaption->setText(texts.GetValue(u"EredetiSzamlaCaption"_s) + u':');
    m_payModeCaption->setText(texts.GetValue(u"FizmodCaption"_s) + u':');
    m_issueCaption->setText(texts.GetValue(u"SzlakeltCaption"_s) + u':');
    m_dueCaption->setText(texts.GetValue(u"FizhatCaption"_s) + u':');
    m_fulfilmentCaption->setText(texts.GetValue(u"TeljkeltCaption"_s) + u':');
    m_netCaption->setText(texts.GetValue(u"NettoCaption"_s) + u':');
    m_vatCaption->setText(texts.GetValue(u"AfaCaption"_s) + u':');
    m_grossCaption->setText(texts.GetValue(u"BruttoCaption"_s) + u':');
    m_voucherCaption->setText(texts.GetValue(u"ExpenseVoucherCaption"_s));
    m_title->setToolTip(texts.GetValue(u"SorszamCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
    // Makes a column from a field name and a caption key and marks it read-only, as the form is
    // for viewing.
    const auto column = [&texts](const QString &field, const QString &key) {
        GridColumn c;
        c.fieldName = field;
        c.title = texts.GetValue(key);
        c.readOnly = true;
        return c;
    };
    // The field names have to match the columns returned by goodsReceiptViewLinesStatement().
    m_grid->setColumns({column(u"SZJ"_s, u"SZJCaption"_s), column(u"CIKKNEV"_s, u"NameCaption"_s),
                        column(u"MENNYISEG"_s, u"MennyisegShortCaption"_s),
                        column(u"ME"_s, u"MEshortCaption"_s), column(u"AFANEV"_s, u"AfaCaption"_s),
                        column(u"EGYSEGAR"_s, u"EgysegarCaption"_s),
                        column(u"ERTEK"_s, u"BruttoErtekCaption"_s)});
}

// Fills the form for one receipt, replacing what an earlier call left. The sums are shown exactly
// as passed. They arrive gross, VAT, net, all as strings, so the compiler would not notice a
// swapped pair.
void TIncomingCertViewForm::InitIncomingCertView(int receiptId, bool exportCert,
                                                 const QString &sumBrutto,
                                                 const QString &sumAfa,
                                                 const QString &sumNetto,
                                                 const QDate &fulfilment, const QString &number)
{
    translate();
    // Declared outside the block because the voucher lines need the currency symbols after the
    // cursor is gone.
    QString left, right;
    {
        // The block ends the cursor's life before the head and the lines are read over the same
        // connection.
        Cursor head = m_data.DataBase.openCursor(
            u"SELECT RENDELESSZAM, FIZMOD, ROGZDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL "
            "FROM BEBIZF WHERE ID=?"_s,
            {receiptId});
        // With no such receipt the fields are emptied, so values of the previous one do not
        // linger.
        const bool found = head.next();
        m_orderNumber->setText(found ? head.toString(0) : QString());
        m_payMode->setText(found ? head.toString(1) : QString());
        m_issue->setText(found ? dateText(head.value(2)) : QString());
        m_due->setText(found ? dateText(head.value(3)) : QString());
        left = found ? head.toString(4) : QString();
        right = found ? head.toString(5) : QString();
    }
    m_head->fill(m_data.DataBase, u"BEBIZF"_s, receiptId);
    // Hidden first and shown again only when there are lines, so a receipt without vouchers does
    // not keep the panel of the one before.
    m_voucherPanel->setVisible(false);
    m_foreign->setVisible(exportCert);
    m_vouchers->clear();
    QStringList vouchers;
    // The conditions run left to right: an unset callback is not called, and the list is looked at
    // only after the callback has filled it and reported success.
    if (m_voucherLines && m_voucherLines(receiptId, left, vouchers, right) && !vouchers.isEmpty()) {
        m_vouchers->addItems(vouchers);
        m_voucherPanel->setVisible(true);
    }
    m_net->setText(sumNetto);
    m_vat->setText(sumAfa);
    m_gross->setText(sumBrutto);
    m_title->setText(u" "_s + number);
    // A fulfilment date of zero is a continuous performance.
    m_fulfilment->setText(fulfilment.isValid() && fulfilment > QDate(1899, 12, 30)
                              ? fulfilment.toString(DisplayFormat::screenDateFormat())
                              : Provider()->GetValue(u"FolyamatosCaption"_s));
    // The grid lets go of the data set before it is reopened with another statement, and gets it
    // back only when the new rows are in place.
    m_grid->setDataSet(nullptr);
    // The unit price setting of the data form goes into the statement, so the query follows it.
    openDocumentList(*m_lines, goodsReceiptViewLinesStatement(receiptId, m_data.fUnitPriceInBrutto),
                     0);
    // Puts the data set on its first row before the grid is attached.
    m_lines->first();
    m_grid->setDataSet(m_lines.get());
}

void TIncomingCertViewForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Done after the base class has handled the event, so the close button has the focus each time
    // the form appears.
    m_close->setFocus();
}

#include "moc_tincomingcertviewform.cpp"
