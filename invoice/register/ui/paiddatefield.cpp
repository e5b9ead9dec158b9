/*
 * Shows the payment date of a paid invoice and lets the user change it in place. showFor loads the
 * row and remembers its id and invoice date; each edit then updates the last used date and may
 * warn, while leaving the field writes the date to the database and rebuilds the list. Enter and
 * the button both work by moving the focus away, so there is a single path for storing.
 */
#include "invoice/register/ui/paiddatefield.h"

#include "invoice/register/invoicesettlement.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

PaidDateField::PaidDateField(PaidDateFieldServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(u"PaPaidDate"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LaFizetve = namedWidget<QLabel>(this, u"LaFizetve"_s);
    LaFizetve->setText(m_services.texts.GetValue(u"FizetveCaption"_s) + u':');
    DTPfizetvedatum2 = namedDatePicker(this, u"DTPfizetvedatum2"_s);
    BuRefreshFizetveDate = namedWidget<QPushButton>(this, u"BuRefreshFizetveDate"_s);
    BuRefreshFizetveDate->setText(u"✓"_s);
    // Keeps the button from becoming a dialog's default button, which Enter elsewhere in the
    // window would press.
    BuRefreshFizetveDate->setAutoDefault(false);
    layout->addWidget(LaFizetve);
    layout->addWidget(DTPfizetvedatum2);
    layout->addWidget(BuRefreshFizetveDate);
    DTPfizetvedatum2->installEventFilter(this);
    // Changes made by showFor are not the user's, so they neither warn nor alter the last used
    // date.
    connect(DTPfizetvedatum2, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            runGuarded(this, [this] { DTPfizetvedatum2Change(); });
    });
    // Also emitted when the field loses the focus, which is what the button and the Enter key rely
    // on.
    connect(DTPfizetvedatum2, &QDateEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { DTPfizetvedatum2Exit(); }); });
    // The button takes the focus, so that the field is left and the date stored.
    connect(BuRefreshFizetveDate, &QPushButton::clicked, this,
            [this] { BuRefreshFizetveDate->setFocus(); });
    hide();
}

void PaidDateField::showFor(const DataSet &list)
{
    const bool rows = list.isActive() && !list.isEmpty();
    const QDate paidOn = rows ? rowValue(list, u"FIZETVEDATUM"_s).toDate() : QDate();
    const bool shown = rows && rowInt(list, u"FIZETVE"_s) == 1 && paidOn.isValid();
    // Id 0 marks that no invoice is loaded, and DTPfizetvedatum2Exit then stores nothing.
    m_invoiceId = shown ? rowInt(list, u"ID"_s) : 0;
    m_invoiceDate = shown ? rowValue(list, u"ROGZDAT"_s).toDate() : QDate();
    if (shown) {
        // dateChanged fires inside setDate, so the flag must be up during the call; the rollback
        // resets it on every way out.
        const QScopedValueRollback filling(m_filling, true);
        DTPfizetvedatum2->setDate(paidOn);
    }
    setVisible(shown);
}

void PaidDateField::DTPfizetvedatum2Change()
{
    const QDate date = DTPfizetvedatum2->date();
    m_services.data.LastPayedDatum = date;
    const TConfig &config = m_services.config();
    // Warnings only inform: the date is already remembered and will be stored on leaving the
    // field. Without a balloon function they are skipped.
    for (const QString &key :
         paidDateWarnings(date, m_invoiceDate, QDate::currentDate(),
                          config.GetWarningIfPaidDateIsEarlierThanInvDate(),
                          config.GetWarningIfPaidDateIsLaterThanToday()))
        if (m_services.balloon)
            m_services.balloon(m_services.texts.GetValue(u"WarningCaption"_s) + u'!',
                               m_services.texts.GetValue(key), DTPfizetvedatum2, itWarning);
}

void PaidDateField::DTPfizetvedatum2Exit()
{
    // Hiding the field can take its focus away and end the editing, which must not write to an
    // invoice no longer shown.
    if (m_invoiceId <= 0 || !isVisible())
        return;
    // Written without comparing to the old date, so leaving an untouched field stores the same
    // date again and rebuilds the list.
    m_services.data.SetFizetveDatum(u"SZLAKIF"_s, m_invoiceId, DTPfizetvedatum2->date());
    if (m_services.rebuildList)
        m_services.rebuildList();
}

bool PaidDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DTPfizetvedatum2 && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BuRefreshFizetveDate->setFocus();
            // The key is consumed here. If it went on to the date edit, that would report the end
            // of editing once more and the date would be stored twice.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_paiddatefield.cpp"
