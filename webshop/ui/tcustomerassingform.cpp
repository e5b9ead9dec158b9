/*
 * Lets the user decide what becomes of an order's buyer and keeps the decision in m_choice until
 * the dialog closes. The constructor reads the active customers into m_rows and copies them to the
 * table one to one, so a table row number is also an index into m_rows; the search and the
 * current-customer lookup rely on that. Row 0 is a placeholder that stands for no customer. When a
 * customer of the buyer's name is listed, that row is preselected and a one-second timer holds the
 * add button back. Moving the current row only switches the assign controls, and nothing is
 * written to the database here.
 */
#include "webshop/ui/tcustomerassingform.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "webshop/refresh/wsordercustomer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int CountdownSeconds = 10;
// Negative, so the tests id < 1 and id > 0 both treat the placeholder as nobody; 0 is kept apart
// because in m_choice it means a new customer.
constexpr int NotSelectedId = -1;

} // namespace

TCustomerAssingForm::TCustomerAssingForm(Connection &db, OrderCustomer &buyer, QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(u"CustomerAssingForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    LaBuyerName = new QLabel(u' ' + buyer.buyerName(), PaMain());
    LaBuyerName->setObjectName(u"LaBuyerName"_s);
    LaBuyerAddress = new QLabel(u' ' + buyer.buyerAddress(), PaMain());
    LaBuyerAddress->setObjectName(u"LaBuyerAddress"_s);
    LaSeveral = new QLabel(PaMain());
    LaSeveral->setObjectName(u"LaSeveral"_s);
    LaSeveral->setWordWrap(true);
    EdSearch = new QLineEdit(PaMain());
    EdSearch->setObjectName(u"EdSearch"_s);
    DbgCustomers = new QTableWidget(PaMain());
    DbgCustomers->setObjectName(u"DbgCustomers"_s);
    DbgCustomers->setColumnCount(2);
    DbgCustomers->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgCustomers->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgCustomers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgCustomers->verticalHeader()->hide();
    DbgCustomers->horizontalHeader()->setStretchLastSection(true);
    BuAddNew = new QPushButton(PaMain());
    BuAddNew->setObjectName(u"BuAddNew"_s);
    BuAssign = new QPushButton(PaMain());
    BuAssign->setObjectName(u"BuAssign"_s);
    ChbUpdate = new QCheckBox(PaMain());
    ChbUpdate->setObjectName(u"ChbUpdate"_s);
    BuCancel = new QPushButton(PaMain());
    BuCancel->setObjectName(u"BuCancel"_s);
    layout->addWidget(LaBuyerName);
    layout->addWidget(LaBuyerAddress);
    layout->addWidget(LaSeveral);
    layout->addWidget(EdSearch);
    layout->addWidget(DbgCustomers);
    layout->addWidget(ChbUpdate);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BuAddNew);
    buttons->addStretch();
    buttons->addWidget(BuAssign);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);
    // Kept before any search can recolour the box, so a later hit or an emptied box gets exactly
    // this style back.
    m_searchStyle = EdSearch->styleSheet();

    // The first row chooses nobody; then the active customers by name.
    m_rows.append({NotSelectedId, QString(), u"..."_s});
    // ID as second key keeps customers of equal name in a steady order; the name order also
    // decides which hit the search takes first.
    Cursor customers = db.openCursor(
        u"SELECT ID, NAME, ZIP, CITY, ADDRESS FROM CUSTOMER WHERE ACTIVEITEM=1 ORDER BY NAME, ID"_s);
    while (customers.next())
        m_rows.append(
            {int(customers.toInt(0)), customers.toString(1),
             customers.toString(2) + u' ' + customers.toString(3) + u' ' + customers.toString(4)});
    // The rows must exist before setItem, which places nothing in a row beyond the count.
    DbgCustomers->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        auto *name = new QTableWidgetItem(m_rows[row].name);
        auto *address = new QTableWidgetItem(m_rows[row].address);
        if (row == 0) {
            for (QTableWidgetItem *item : {name, address}) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setForeground(Qt::gray);
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
        DbgCustomers->setItem(row, 0, name);
        DbgCustomers->setItem(row, 1, address);
    }

    const QList<int> sameNamed = buyer.sameNamed();
    int start = 0;
    if (!sameNamed.isEmpty()) {
        // Starts at 1 to pass the placeholder. If the first same-named id is not among the active
        // customers, start stays 0, and then neither the preselection nor the countdown happens.
        for (int row = 1; row < m_rows.size(); ++row) {
            if (m_rows[row].id == sameNamed.constFirst()) {
                start = row;
                break;
            }
        }
    }
    m_locatedUser = start > 0;
    LaSeveral->setVisible(sameNamed.size() > 1);
    // Done before currentCellChanged is connected; the currentChanged call at the end of the
    // constructor sets the buttons for this row.
    DbgCustomers->setCurrentCell(start, 0);

    connect(DbgCustomers, &QTableWidget::currentCellChanged, this, [this] { currentChanged(); });
    // textEdited reports only the user's typing, not text set by code.
    connect(EdSearch, &QLineEdit::textEdited, this, [this](const QString &text) { search(text); });
    connect(&TiCountdown, &QTimer::timeout, this, [this] { countdownTick(); });
    connect(BuAddNew, &QPushButton::clicked, this, [this] {
        // Id 0 asks for a new customer. The choice is stored before done, so it is complete when
        // the dialog returns.
        m_choice = OrderCustomerChoice{0, false};
        done(mrOk);
    });
    connect(BuAssign, &QPushButton::clicked, this, [this] {
        const int id = currentCustomerId();
        // On the placeholder the id is -1, and the dialog stays open without a choice.
        if (id < 1)
            return;
        m_choice = OrderCustomerChoice{id, ChbUpdate->isChecked()};
        done(mrOk);
    });
    connect(BuCancel, &QPushButton::clicked, this, [this] {
        // Emptied so that choice() holds nothing after Cancel.
        m_choice.reset();
        done(mrCancel);
    });

    // A customer of the name exists: adding another waits for the countdown.
    BuAddNew->setEnabled(!m_locatedUser);
    // The timer has to run before ProviderNeedSet below, because the button's caption shows the
    // seconds only while the timer is active.
    if (m_locatedUser) {
        TiCountdown.setInterval(1000);
        TiCountdown.start();
    }
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    currentChanged();
}

// The range check also covers currentRow() returning -1 when the table has no current cell.
int TCustomerAssingForm::currentCustomerId() const
{
    const int row = DbgCustomers->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : NotSelectedId;
}

void TCustomerAssingForm::ProviderNeedSet()
{
    TKorvProvider *texts = Provider();
    setVisualCaption(texts->GetValue(u"CustomersCaption"_s));
    DbgCustomers->setHorizontalHeaderLabels(
        {texts->GetValue(u"NameCaption"_s), texts->GetValue(u"AddressCaption"_s)});
    // The placeholder's text is set here and not with the rows, so it follows the translation like
    // the other captions.
    if (QTableWidgetItem *placeholder = DbgCustomers->item(0, 0))
        placeholder->setText(texts->GetValue(u"NotSelectedCaption"_s).toUpper());
    BuAssign->setText(texts->GetValue(u"OrderCustomerAssignCaption"_s));
    ChbUpdate->setText(texts->GetValue(u"OrderCustomerUpdateCaption"_s));
    LaSeveral->setText(texts->GetValue(u"OrderCustomerSeveralInformation"_s));
    BuCancel->setText(texts->GetValue(u"CancelCaption"_s));
    showAddNewCaption();
}

void TCustomerAssingForm::showAddNewCaption()
{
    const QString caption = Provider()->GetValue(u"AddAsNewCustomerCaption"_s);
    BuAddNew->setText(TiCountdown.isActive()
                          ? caption + u" ("_s + QString::number(m_timeCounter) + u')'
                          : caption);
}

// With the counter starting at 10, the first tick shows 9 and the tenth reaches 0, stops the timer
// and frees the button. The stop must come before the caption is rebuilt, or the button would read
// "(0)" instead of its plain text.
void TCustomerAssingForm::countdownTick()
{
    --m_timeCounter;
    if (m_timeCounter <= 0) {
        TiCountdown.stop();
        BuAddNew->setEnabled(true);
    }
    showAddNewCaption();
}

// Assigning and updating addresses both need a real customer, so they are off on the placeholder
// row.
void TCustomerAssingForm::currentChanged()
{
    const bool real = currentCustomerId() > 0;
    BuAssign->setEnabled(real);
    ChbUpdate->setEnabled(real);
}

// Typing "sm" goes to the first name in list order that begins with "Sm" or "SM". Blank text
// counts as no search: the current row stays and the box gets its normal style.
void TCustomerAssingForm::search(const QString &typed)
{
    const QString text = typed.trimmed();
    int found = -1;
    if (!text.isEmpty()) {
        for (int row = 1; row < m_rows.size(); ++row) {
            if (m_rows[row].name.startsWith(text, Qt::CaseInsensitive)) {
                found = row;
                break;
            }
        }
        if (found > 0)
            DbgCustomers->setCurrentCell(found, 0);
    }
    // Only a non-blank text without a hit colours the box; the row chosen before stays current
    // then.
    EdSearch->setStyleSheet(!text.isEmpty() && found < 0
                                ? u"QLineEdit { background-color: %1; }"_s.arg(
                                      toQColor(programColors().SearchNotFoundColor).name())
                                : m_searchStyle);
}

#include "moc_tcustomerassingform.cpp"
