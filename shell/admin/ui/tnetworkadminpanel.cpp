/*
 * Builds a page of five tabs and keeps its lists in step with the database through a countdown.
 * The constructor makes the widgets but leaves the lists empty; the first showEvent fills them
 * through Refresh and starts a one-second timer, and tick calls Refresh again whenever
 * m_refreshCounter has run down from 30. Hiding the page stops the timer. Captions are registered
 * in m_keyed with a callback each, so applyTexts can set them again in another language. Refresh
 * stores each row's identity in its first cell, and the log-out and unlock buttons read it back
 * from there.
 */
#include "shell/admin/ui/tnetworkadminpanel.h"

#include "shell/admin/networkadmin.h"

#include "foundation/dataset/displayformat.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The lists are read-only and select one whole row at a time, which lets the button handlers take
// currentRow as the user's choice. Sorting stays off, so a row keeps the place in which it was
// filled.
QTableWidget *table(QWidget *parent, const QString &name, int columns)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Puts the row's identity (data) under Qt::UserRole in column 0, where BuLogOutClick and
// BuUnlockClick look for it. The row must already exist, so callers set the row count first. The
// grid owns the new items and deletes those they replace, which lets a refresh write over old
// rows.
void setRow(QTableWidget *grid, int row, const QStringList &cells, const QVariant &data = {})
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        if (column == 0)
            item->setData(Qt::UserRole, data);
        grid->setItem(row, column, item);
    }
}

} // namespace

TNetworkAdminPanel::TNetworkAdminPanel(Connection &db, DialogService &dialogs, TConfig &config,
                                       const TKorvProvider &texts, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_config(config)
    , m_texts(texts)
{
    setObjectName(u"NetworkAdminPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(u"BuRefresh"_s);
    // This caption has no key of its own: the callback ignores the value and builds the text anew,
    // so that a change of language keeps the seconds being counted.
    m_keyed.text(m_refresh, {}, [this](const QString &) { showRefreshCaption(); });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // The countdown stands still during a refresh by hand and then starts from 30 again,
            // so an automatic refresh does not follow right behind it.
            m_timer->stop();
            Refresh();
            m_refreshCounter = 30;
            showRefreshCaption();
            // The timer belongs to the visible page; for a hidden one the next showEvent starts
            // it.
            if (isVisible())
                m_timer->start();
        });
    });
    layout->addWidget(m_refresh, 0, Qt::AlignRight);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"PcAdmin"_s);
    // The order of this array is the order of the tabs. The build functions run here, so the
    // widgets they create exist before the first Refresh uses them.
    const std::pair<QWidget *, std::pair<QString, QString>> tabs[] = {
        {buildSummary(), {u"InformationFormCaption"_s, u"Information"_s}},
        {buildEventLog(), {u"EventsLogCaption"_s, u"Events log"_s}},
        {buildUsers(), {u"UsersCaption"_s, u"Users"_s}},
        {buildLocks(), {u"LockedTablesCaption"_s, u"Locked tables"_s}},
        {buildSettings(), {u"AdminStorageCaption"_s, u"E-invoice storage"_s}},
    };
    // Tabs start without a caption and get it from the callback. It looks the page up by its
    // pointer instead of keeping a number, so the caption still finds its tab if the order
    // changes.
    for (const auto &[page, caption] : tabs) {
        m_tabs->addTab(page, QString());
        m_keyed.text(
            m_tabs, caption.first,
            [this, page](const QString &value) {
                m_tabs->setTabText(m_tabs->indexOf(page), value);
            },
            caption.second);
    }
    layout->addWidget(m_tabs);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { runGuarded(this, [this] { tick(); }); });
    // Comes last, when the captions of the tabs, labels, column titles and buttons have been
    // registered by the code above.
    m_keyed.apply(m_texts);
}

// Refresh has to follow the captions because the event texts in the log are translated while its
// rows are filled, so only new rows show them in the new language.
void TNetworkAdminPanel::applyTexts()
{
    m_keyed.apply(m_texts);
    Refresh();
}

QLabel *TNetworkAdminPanel::rowLabel(QWidget *page, const QString &key, const QString &fallback,
                                     bool colon)
{
    auto *label = new QLabel(page);
    // The dots and strokes of capitals such as "Ö" and "Á" stand above the font's ascent, which
    // is all the height a one-line label takes: room above for them, or they are cut off.
    const QFontMetrics metrics(label->font());
    // The top of a bounding rectangle is negative above the baseline, so the sum is the height
    // missing over the ascent, with its sign turned. With an ascent of 12 and a top of -15 it is
    // -(12 - 15) = 3 pixels of margin; with a top of -11 it is -1, and no margin is set.
    const int above = -(metrics.ascent() + metrics.tightBoundingRect(u"ÖŐÁ"_s).top());
    if (above > 0)
        label->setContentsMargins(0, above, 0, 0);
    // The callback keeps the bare label pointer, so the label has to live as long as m_keyed may
    // be applied. Here the page owns it, and the page lives as long as the panel.
    m_keyed.text(
        label, key,
        [label, colon](const QString &value) { label->setText(colon ? value + u':' : value); },
        fallback);
    return label;
}

void TNetworkAdminPanel::titles(QTableWidget *grid, const QList<std::pair<QString, QString>> &keyed)
{
    for (int column = 0; column < keyed.size(); ++column) {
        // The header item must exist before the callback runs, since horizontalHeaderItem returns
        // null for a column without one.
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem());
        m_keyed.text(
            grid, keyed[column].first,
            [grid, column](const QString &value) {
                grid->horizontalHeaderItem(column)->setText(value);
            },
            keyed[column].second);
    }
}

// The number is shown from 29 down to 1. At 30, the start of a round, the caption is plain:
// "Refresh", then "Refresh (29)" after the first tick.
void TNetworkAdminPanel::showRefreshCaption()
{
    const QString caption = text(u"RefreshCaption"_s, u"Refresh"_s);
    m_refresh->setText(m_refreshCounter > 0 && m_refreshCounter < 30
                           ? caption + u" ("_s + QString::number(m_refreshCounter) + u')'
                           : caption);
}

// An answer that is empty or is the key itself counts as no translation, and the fallback is
// shown.
QString TNetworkAdminPanel::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

QWidget *TNetworkAdminPanel::buildSummary()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_registered = new QLabel(page);
    m_registered->setObjectName(u"LaRegisteredUsers"_s);
    m_online = new QLabel(page);
    m_online->setObjectName(u"LaOnlineUsers"_s);
    m_online->setWordWrap(true);
    form->addRow(rowLabel(page, u"AllRegisteredUsersCaption"_s, u"All registered users"_s),
                 m_registered);
    form->addRow(rowLabel(page, u"OnlineUsers"_s, u"Online users"_s), m_online);
    return page;
}

QWidget *TNetworkAdminPanel::buildUsers()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // The column order is shared with Refresh, which fills the cells, and with BuLogOutClick,
    // which reads the user name from column 1. The narrow "?" column holds the mark of a logged-in
    // user.
    m_users = table(page, u"GrUsers"_s, 4);
    titles(m_users, {{u"?"_s, u"?"_s},
                     {u"UsernameCaption"_s, u"Username"_s},
                     {u"ComputerNameCaption"_s, u"Computer name"_s},
                     {u"RealNameCaption"_s, u"Real name"_s}});
    layout->addWidget(m_users);
    auto *logOut = new QPushButton(page);
    m_keyed.caption(logOut, u"AdminLogOutCaption"_s, u"Log the user out"_s);
    logOut->setObjectName(u"BuLogOut"_s);
    connect(logOut, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuLogOutClick(); }); });
    layout->addWidget(logOut, 0, Qt::AlignLeft);
    return page;
}

QWidget *TNetworkAdminPanel::buildLocks()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_locks = table(page, u"GrLocks"_s, 3);
    titles(m_locks, {{u"TableCaption"_s, u"Table"_s},
                     {u"UsernameCaption"_s, u"Username"_s},
                     {u"LockCaption"_s, u"Lock"_s}});
    layout->addWidget(m_locks);
    auto *unlock = new QPushButton(page);
    m_keyed.caption(unlock, u"UnLockCaption"_s, u"Unlock"_s);
    unlock->setObjectName(u"BuUnlock"_s);
    connect(unlock, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuUnlockClick(); }); });
    layout->addWidget(unlock, 0, Qt::AlignLeft);
    return page;
}

QWidget *TNetworkAdminPanel::buildEventLog()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    // The log opens on the last 30 days: on 31 March the filter starts at 1 March.
    const QDate today = QDate::currentDate();
    m_from = new QDateEdit(today.addDays(-30), page);
    m_from->setObjectName(u"DeFrom"_s);
    m_to = new QDateEdit(today, page);
    m_to->setObjectName(u"DeTo"_s);
    m_userFilterOn = new QCheckBox(page);
    m_keyed.caption(m_userFilterOn, u"UsernameCaption"_s, u"Username"_s);
    m_userFilterOn->setObjectName(u"ChbUserFilter"_s);
    m_userFilter = new QComboBox(page);
    m_userFilter->setObjectName(u"CobUserFilter"_s);
    // Editable, so that a name can be typed which is not in the list of users, and so that Refresh
    // can put such a name back after filling the list again.
    m_userFilter->setEditable(true);
    m_eventFilterOn = new QCheckBox(page);
    m_keyed.caption(m_eventFilterOn, u"EventCaption"_s, u"Event"_s);
    m_eventFilterOn->setObjectName(u"ChbEventFilter"_s);
    m_eventFilter = new QComboBox(page);
    m_eventFilter->setObjectName(u"CobEventFilter"_s);
    const QStringList kinds = NetworkAdmin::eventKinds();
    // The keys are matched to eventKinds by position, so both lists have to keep the same order. A
    // kind beyond the sixth has no key here and keeps the name that eventKinds gives it.
    const QStringList kindKeys = {
        u"ShellEventLoginCaption"_s,       u"ShellEventLogoutCaption"_s,
        u"ShellEventLoginLogoutCaption"_s, u"ShellEventInvoiceCaption"_s,
        u"ShellEventDeliveryCaption"_s,    u"ShellEventQuotationCaption"_s};
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        m_eventFilter->addItem(kinds[i]);
        if (i < kindKeys.size())
            m_keyed.listItem(m_eventFilter, int(i), kindKeys[i], kinds[i]);
    }
    auto *refresh = new QPushButton(page);
    m_keyed.caption(refresh, u"RefreshCaption"_s, u"Refresh"_s);
    refresh->setObjectName(u"BuRefreshLog"_s);
    connect(refresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { refreshEventLog(); }); });
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_from, m_to, m_userFilterOn, m_userFilter, m_eventFilterOn, m_eventFilter, refresh})
        filters->addWidget(widget);
    layout->addLayout(filters);
    m_log = table(page, u"GrEventLog"_s, 3);
    titles(m_log, {{u"DateCaption"_s, u"Date"_s},
                   {u"UsernameCaption"_s, u"Username"_s},
                   {u"EventCaption"_s, u"Event"_s}});
    layout->addWidget(m_log);
    return page;
}

QWidget *TNetworkAdminPanel::buildSettings()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    auto *database = new QLabel(m_db.params().database, page);
    database->setObjectName(u"LaDatabase"_s);
    form->addRow(rowLabel(page, u"ShellDatabaseCaption"_s, u"Database"_s), database);
    // Filled once from the configuration. Refresh leaves this field alone, so a folder being typed
    // is not overwritten by the countdown.
    m_storage = new QLineEdit(m_config.GetEInvoiceStorage(), page);
    m_storage->setObjectName(u"EdEInvoiceStorage"_s);
    auto *save = new QPushButton(page);
    m_keyed.caption(save, u"AdminSaveAndTestCaption"_s, u"Save and test"_s);
    save->setObjectName(u"BuSaveEInvoiceStorage"_s);
    connect(save, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSaveEInvoiceStorageClick(); }); });
    form->addRow(rowLabel(page, u"AdminStorageCaption"_s, u"E-invoice storage"_s, false),
                 m_storage);
    form->addRow(QString(), save);
    addConnectionFileRows(page, form);
    return page;
}

// Reads the summary, the locks, the users and the log in this order and shows each part as soon as
// it is read. If a query throws, the parts before it are new and those after it keep their former
// rows, and the timer goes on.
void TNetworkAdminPanel::Refresh()
{
    try {
        const NetworkAdmin::Summary summary = NetworkAdmin::summary(m_db);
        m_registered->setText(QString::number(summary.registeredUsers));
        // The first line is the number of users online, the second their names: "2", then "user1,
        // user2".
        m_online->setText(QString::number(summary.onlineUsers.size()) + u'\n' +
                          summary.onlineUsers.join(u", "_s));
        const QList<NetworkAdmin::Lock> locks = NetworkAdmin::locks(m_db);
        // The row count is set before the cells, because an item set outside the grid's rows is
        // not taken in; a shorter list also drops its surplus rows here.
        m_locks->setRowCount(int(locks.size()));
        for (int row = 0; row < locks.size(); ++row)
            setRow(m_locks, row,
                   {locks[row].table, locks[row].lockedBy,
                    DisplayFormat::screenDate(locks[row].lockTime.date()) +
                        locks[row].lockTime.toString(u" hh:mm:ss"_s)},
                   locks[row].table);
        const QList<NetworkAdmin::UserRow> users = NetworkAdmin::users(m_db);
        // Clearing the box also empties its edit field, so the chosen or typed name is saved first
        // and set again after the filling. This must be done before refreshEventLog, which reads
        // the filter from the box.
        const QString chosen = m_userFilter->currentText();
        m_userFilter->clear();
        m_users->setRowCount(int(users.size()));
        for (int row = 0; row < users.size(); ++row) {
            const NetworkAdmin::UserRow &user = users[row];
            setRow(m_users, row,
                   {user.loginTo.isEmpty() ? QString() : u"●"_s, user.userName, user.loginTo,
                    user.fullName},
                   user.id);
            m_userFilter->addItem(user.userName);
        }
        m_userFilter->setCurrentText(chosen);
        refreshEventLog();
    } catch (const std::exception &) {
        // The next refresh tries again.
    }
}

// A filter whose box is not ticked is passed as nullopt, which is different from an empty user
// name. Refresh calls this at its end, and the log's own button calls it alone, without touching
// the other lists or the countdown.
void TNetworkAdminPanel::refreshEventLog()
{
    const std::optional<QString> user =
        m_userFilterOn->isChecked() ? std::optional(m_userFilter->currentText()) : std::nullopt;
    // The kind is passed as the position in the list, not as its text, so translated captions do
    // not disturb the filter. The items must therefore stay in the order of eventKinds: the second
    // one is passed as 1.
    const std::optional<int> kind =
        m_eventFilterOn->isChecked() ? std::optional(m_eventFilter->currentIndex()) : std::nullopt;
    const QList<NetworkAdmin::LogRow> rows =
        NetworkAdmin::eventLog(m_db, m_from->date(), m_to->date(), user, kind);
    m_log->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        setRow(m_log, row,
               {DisplayFormat::screenDate(rows[row].date.date()) +
                    rows[row].date.toString(u" hh:mm:ss"_s),
                rows[row].userName, eventTexts.shown(rows[row].text, [this](const QString &key) {
                    return m_texts.GetValue(key);
                })});
}

// Runs once a second. From 30, the first 29 calls only lower the number in the caption, and the
// thirtieth reaches 0 and refreshes, which makes a round of 30 seconds.
void TNetworkAdminPanel::tick()
{
    if (--m_refreshCounter > 0) {
        showRefreshCaption();
        return;
    }
    m_refresh->setEnabled(false);
    Refresh();
    m_refreshCounter = 30;
    m_refresh->setEnabled(true);
}

void TNetworkAdminPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing reads the data at once. Later ones take up the countdown where
    // hideEvent stopped it: hidden at 12, the page goes on with 11.
    if (m_firstRun) {
        m_firstRun = false;
        Refresh();
    }
    m_timer->start();
}

void TNetworkAdminPanel::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

// Logs out the user of the selected row after three checks: the user still exists, is not a
// supervisor and is logged in. A missing user ends it silently, the other two cases with a
// warning, and only then is the confirmation asked.
void TNetworkAdminPanel::BuLogOutClick()
{
    const int row = m_users->currentRow();
    if (row < 0)
        return;
    const int id = m_users->item(row, 0)->data(Qt::UserRole).toInt();
    const QString name = m_users->item(row, 1)->text();
    // The users are read again because the grid may be many seconds old; the checks below go by
    // the present state and not by the row shown. The id finds the user even if the name has
    // changed since.
    const auto users = NetworkAdmin::users(m_db);
    const auto found = std::find_if(users.begin(), users.end(),
                                    [id](const NetworkAdmin::UserRow &u) { return u.id == id; });
    if (found == users.end())
        return;
    if (found->supervisor) {
        m_dialogs.Information(text(u"AdminSupervisorLogOutWarning"_s,
                                   u"The administrator cannot be logged out!"_s),
                              false, itWarning);
        return;
    }
    if (found->loginTo.isEmpty()) {
        m_dialogs.Information(text(u"AdminNotLoggedInWarning"_s,
                                   u"The chosen user is not logged in!"_s),
                              false, itWarning);
        return;
    }
    QString question = text(u"AdminLogOutConfirmation"_s, u"Log the user out? (%s)"_s);
    // "%s" is no place marker for QString::arg, so it is replaced as plain text: for user1 the
    // default question becomes "Log the user out? (user1)". A translation has to keep the "%s" for
    // the name to appear.
    question.replace(u"%s"_s, name);
    if (m_dialogs.Confirmation(question, false, ctConfirmation) != crYes)
        return;
    // Refresh follows at once, so that the lists are read again without waiting for the countdown.
    NetworkAdmin::logOut(m_db, id);
    Refresh();
}

void TNetworkAdminPanel::BuUnlockClick()
{
    const int row = m_locks->currentRow();
    if (row < 0)
        return;
    // The table name comes from the identity that Refresh stored in the first cell. Without a
    // selected row currentRow is -1 and item would return null, hence the check above.
    NetworkAdmin::unlockTable(m_db, m_locks->item(row, 0)->data(Qt::UserRole).toString());
}

void TNetworkAdminPanel::BuSaveEInvoiceStorageClick()
{
    const QString folder = m_storage->text().trimmed();
    // Tested before storing, so that a refused folder leaves the former setting in force. The
    // spaces around the typed path are cut off first, and the same trimmed path is tested and
    // stored.
    if (!NetworkAdmin::folderWritable(folder)) {
        m_dialogs.Information(text(u"AdminStorageNotWritable"_s, u"The folder is not writable!"_s),
                              false, itWarning);
        return;
    }
    m_config.SetEInvoiceStorage(folder);
    m_dialogs.Information(text(u"AdminStorageOk"_s, u"The setting is stored!"_s));
}

#include "moc_tnetworkadminpanel.cpp"
