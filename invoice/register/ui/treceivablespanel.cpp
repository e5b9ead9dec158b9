/*
 * Shows the open customer invoices with filters, a sorted search, currency sums and buttons for
 * settling, printing and reminding. The widgets here hold no list data: m_list reads and sorts it,
 * m_reminders sends or prints the letters, and both work through the services handed to the
 * constructor. A change of dates or group just marks the list as stale, while the refresh button,
 * showing the panel or a finished reminder run leads to CreateCreditList, which reads it again.
 * That build may end at once or go on in timer steps, and m_build tells a step whether its build
 * is still the current one. Work on the whole list (printing, envelopes, reminders) first calls
 * completeNow, so that it never sees a half-read list.
 */
#include "invoice/register/ui/treceivablespanel.h"

#include "foundation/ui/choicewidth.h"
#include "foundation/ui/storedtext.h"
#include "printing/documents/documentprint.h"
#include "printing/documents/reminderletterprint.h"

#include "invoice/register/ui/timperativetemplateform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/dataset/displayformat.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_list and m_reminders are made from members of m_services, and m_reminders also from m_list, so
// the members must stay declared in that order. In the body the controls are built, then given
// their stored values, then connected: setting the values before the connections exist runs no
// handler and marks nothing as changed.
TReceivablesPanel::TReceivablesPanel(ReceivablesPanelServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_list(m_services.data, m_services.lists, m_services.dialogs, m_services.rounding,
             m_services.texts, m_services.config)
    , m_reminders(
          m_services.data, m_list, m_services.dialogs,
          [this](const QString &key) { return m_services.texts.GetValue(key); }, m_services.config)
{
    m_colours = m_list.colours(0);
    // A build that goes on in timer steps reports its end here. When the list is complete straight
    // away, CreateCreditList calls buildDone itself with the time it got back.
    m_list.setCompleted([this] { buildDone(m_list.buildMilliseconds()); });
    // The caller may bring its own way to print a letter. Without one the letter goes through the
    // common document run, which gets a list of one report from the callback.
    m_reminders.setLetterPrint(
        m_services.printLetter ? m_services.printLetter : [](const ReminderLetterContent &letter) {
            printDocumentRun(QString(),
                             [&] { return QList<PreparedReport>{reminderLetterReport(letter)}; });
        });
    m_reminders.setLetterFiles(m_services.letterFiles);
    buildUi();
    showStoredControls();
    connectControls();
    // Nothing has been read yet, so the panel starts as stale, with the warning icon set directly.
    // The first showEvent builds the list and puts this right through
    // SetCreditListNeedRefresh(false).
    m_needRefresh = true;
    ui.BuRefreshCreditList->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

// Shown, the list holds what the database holds: an invoice overdue since it was last shown, or
// one closed or settled since on this workstation, is listed as it stands.
void TReceivablesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt also sends a show event when a minimised window comes back, so the list is read again
    // then too. The guard keeps an exception of the database work from leaving a Qt event handler.
    runGuarded(this, [this] { CreateCreditList(); });
}

// The grids are child widgets and are deleted by the QWidget destructor, which runs after m_list
// is gone. They must let go of its data sets here, while these still exist.
TReceivablesPanel::~TReceivablesPanel()
{
    ReleaseDataModule();
}

void TReceivablesPanel::ReleaseDataModule()
{
    ++m_build; // a step already asked for reads nothing more
    m_list.abandonCompletion();
    // Both grids are detached after the pending steps have been made void, so no late completion
    // can write to a list whose display is being taken down.
    ui.DbgCredits->setDataSet(nullptr);
    ui.DbgIncomingPriceSum->setDataSet(nullptr);
}

// A key without a text in the current language gives an empty string, and then the fallback is
// shown. Callers can therefore show the result without testing it.
QString TReceivablesPanel::text(const QString &key, const QString &fallback) const
{
    const QString value = m_services.texts.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

// Fills a combo box and registers its entries for a later change of language. The entry's position
// is its meaning elsewhere: the index goes to m_list as filter type or order, so the order of the
// items must not change without the list's code.
void TReceivablesPanel::addKeyedItems(QComboBox *box,
                                      const QList<std::pair<QString, QString>> &items)
{
    for (const auto &[key, fallback] : items) {
        // Taken before addItem, count() is the index the new entry is about to get: 0 for the
        // first, 1 for the second. After addItem it would point one too far.
        m_texts.listItem(box, box->count(), key, fallback);
        box->addItem(text(key, fallback));
    }
}

// Puts the texts of the current language on controls that already exist. Texts made at run time
// are not covered by the registered keys and are renewed separately below.
void TReceivablesPanel::applyTexts()
{
    m_texts.apply(m_services.texts);
    // The registered hint of the group button would replace the name of the chosen group. Once
    // ShowGroupFilter has run, the hint is made again from the remembered state; before that the
    // registered one is right.
    if (m_groupHintSet)
        showGroupHint();
    // The list's column titles are the labels its rows give their fields.
    for (TKvDBGridXE *grid : {ui.DbgCredits, ui.DbgIncomingPriceSum}) {
        DataSet *rows = grid->dataSet();
        // Calling the handler by hand renews the field labels without reopening the data set, so
        // the current row and the marks stay. The model must be told afterwards, as it takes its
        // titles from these labels.
        if (rows && rows->isActive() && rows->afterOpen)
            rows->afterOpen(*rows);
        if (DataSetModel *model = grid->dataModel())
            model->refreshTitles();
    }
}

// The three builders create the widgets and the rest of the method lays them out. They must come
// first, since the layouts use the ui pointers they fill.
void TReceivablesPanel::buildUi()
{
    setObjectName(u"ReceivablesPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildFilterRow();
    buildGrid();
    buildButtons();
    // Most buttons have had their captions registered but not set, so they are blank until this
    // call. It has to follow all three builders to reach every registered control.
    m_texts.apply(m_services.texts);

    auto *filters = new QHBoxLayout;
    filters->addWidget(ui.CobCreditFilter);
    filters->addSpacing(12);
    filters->addWidget(ui.ChbCreditsDateFilter);
    filters->addWidget(ui.LaCreditsDateFilter);
    filters->addWidget(ui.DbpCreditListStartDate);
    filters->addWidget(ui.LaArrow3);
    filters->addWidget(ui.DbpCreditListEndDate);
    filters->addSpacing(12);
    filters->addWidget(ui.ChbGroupFilter_Credits);
    filters->addWidget(ui.ShGroupFilter_Credits);
    filters->addWidget(ui.LaGroupFilter_Credits);
    filters->addWidget(ui.ImGroupFilterPopUp_Credits);
    filters->addStretch(1);
    filters->addWidget(ui.BuRefreshCreditList);
    layout->addLayout(filters);
    // The stretch factor gives the spare height to the list, so a taller window shows more rows
    // and the rows of controls keep their size.
    layout->addWidget(ui.DbgCredits, 1);

    auto *footer = new QHBoxLayout;
    footer->addWidget(ui.DbgIncomingPriceSum, 1);
    footer->addWidget(ui.LaSumCredit);
    footer->addWidget(ui.PaSumCredit);
    layout->addLayout(footer);

    // The list's commands and the reminders' wrap onto a second row where the page is too
    // narrow for one.
    auto *strip = new QWidget(this);
    strip->setObjectName(u"PaCreditActions"_s);
    auto *actions = new FlowLayout(strip, 4);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addWidget(ui.CobOrder_CreditList);
    actions->addWidget(ui.EdSearch_CreditList);
    for (QPushButton *button : {ui.BuPrintPreview_Credits, ui.BuInvoiceDetails_Credits,
                                ui.BuPayCredit, ui.BuEnvelopeFromCredits, ui.BuPrintCreditList})
        actions->addWidget(button);
    for (QPushButton *button :
         {ui.BuSendImperativeEmail, ui.BuSendImperativeEmails, ui.BuSendGroupedImperativeEmail,
          ui.BuPrintImperativePmail, ui.BuPrintImperativePmails, ui.BuPrintGroupedImperativePmail,
          ui.SetImperative})
        actions->addWidget(button);
    layout->addWidget(strip);
}

void TReceivablesPanel::buildFilterRow()
{
    ui.CobCreditFilter = new QComboBox(this);
    ui.CobCreditFilter->setObjectName(u"CobCreditFilter"_s);
    keepEntriesWhole(ui.CobCreditFilter);
    // The position is what is stored and compared: 0 not due, 1 overdue, 2 all. showStoredControls
    // puts the stored number straight back as the index.
    addKeyedItems(ui.CobCreditFilter,
                  {{u"CreditFilterNotDueCaption"_s, u"Nem lejárt követelések"_s},
                   {u"CreditFilterOverdueCaption"_s, u"Lejárt követelések"_s},
                   {u"CreditFilterAllCaption"_s, u"Összes követelés"_s}});
    ui.ChbCreditsDateFilter = new QCheckBox(this);
    ui.ChbCreditsDateFilter->setObjectName(u"ChbCreditsDateFilter"_s);
    ui.LaCreditsDateFilter =
        new QLabel(text(u"CreditDateFilterCaption"_s, u"Dátumhatárok"_s), this);
    m_texts.caption(ui.LaCreditsDateFilter, u"CreditDateFilterCaption"_s, u"Dátumhatárok"_s);
    // The bare box beside its label names itself in its hint.
    m_texts.hint(ui.ChbCreditsDateFilter, u"CreditDateFilterCaption"_s, u"Dátumhatárok"_s);
    ui.LaCreditsDateFilter->setObjectName(u"LaCreditsDateFilter"_s);
    // A QLabel has no click signal. The filter lets a click on this label work the check box
    // beside it, as if the two were one control.
    ui.LaCreditsDateFilter->installEventFilter(this);
    // The loop goes over the addresses of the two members, because it creates the widgets and has
    // to store the new pointers in ui.
    for (QDateEdit **edit : {&ui.DbpCreditListStartDate, &ui.DbpCreditListEndDate}) {
        *edit = new QDateEdit(this);
        (*edit)->setCalendarPopup(true);
        (*edit)->setDisplayFormat(DisplayFormat::screenDateFormat());
    }
    ui.DbpCreditListStartDate->setObjectName(u"DbpCreditListStartDate"_s);
    ui.DbpCreditListEndDate->setObjectName(u"DbpCreditListEndDate"_s);
    ui.LaArrow3 = new QLabel(u"→"_s, this);
    ui.LaArrow3->setObjectName(u"LaArrow3"_s);
    ui.ChbGroupFilter_Credits = new QCheckBox(this);
    ui.ChbGroupFilter_Credits->setObjectName(u"ChbGroupFilter_Credits"_s);
    ui.ChbGroupFilter_Credits->setText(text(u"GroupCaption"_s, u"Csoport"_s));
    m_texts.caption(ui.ChbGroupFilter_Credits, u"GroupCaption"_s, u"Csoport"_s);
    ui.ShGroupFilter_Credits = new QLabel(this);
    ui.ShGroupFilter_Credits->setObjectName(u"ShGroupFilter_Credits"_s);
    ui.ShGroupFilter_Credits->setFixedSize(16, 16);
    // ShowGroupFilter shows the group's colour through the palette's Window role, and a label
    // paints that role only when it fills its own background.
    ui.ShGroupFilter_Credits->setAutoFillBackground(true);
    ui.ShGroupFilter_Credits->setFrameShape(QFrame::Box);
    ui.LaGroupFilter_Credits = new QLabel(u"-"_s, this);
    ui.LaGroupFilter_Credits->setObjectName(u"LaGroupFilter_Credits"_s);
    // The label shows a group name out of the data. As plain text, a name with markup characters
    // is shown as written and not taken for rich text.
    ui.LaGroupFilter_Credits->setTextFormat(Qt::PlainText);
    ui.LaGroupFilter_Credits->installEventFilter(this);
    ui.ImGroupFilterPopUp_Credits = new QToolButton(this);
    ui.ImGroupFilterPopUp_Credits->setObjectName(u"ImGroupFilterPopUp_Credits"_s);
    ui.ImGroupFilterPopUp_Credits->setText(u"▾"_s);
    if (m_services.groupMenu) {
        m_texts.hint(ui.ImGroupFilterPopUp_Credits, u"SelectCustomerGroupHint"_s,
                     u"Vevő csoport kiválasztása"_s);
    } else {
        // Nothing enables the button again, and its state serves as the test for a missing group
        // menu: showGroupHint then leaves this explanation in place, and eventFilter ignores
        // clicks on the group label.
        ui.ImGroupFilterPopUp_Credits->setEnabled(false);
        m_texts.hint(ui.ImGroupFilterPopUp_Credits, u"LaterReleaseInformation"_s,
                     u"Egy későbbi kiadásban"_s);
    }
    ui.BuRefreshCreditList = new QPushButton(this);
    m_texts.caption(ui.BuRefreshCreditList, u"Refresh"_s, u"Frissítés"_s);
    ui.BuRefreshCreditList->setObjectName(u"BuRefreshCreditList"_s);
    ui.BuRefreshCreditList->setAutoDefault(false);
}

void TReceivablesPanel::buildGrid()
{
    ui.DbgCredits = new TKvDBGridXE(this);
    ui.DbgCredits->setObjectName(u"DbgCredits"_s);
    ui.DbgCredits->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgCredits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid shows its columns in this order, and the code refers to them by position, as with
    // NameColumn for stretching and AmountColumn in DbgCreditsCellClick. Adding or moving a column
    // means adjusting those constants and the widths below.
    ui.DbgCredits->setColumns({
        GridColumn{u"FULLSORSZAM"_s, {}, 16},
        GridColumn{u"NEV"_s, {}, 30},
        GridColumn{u"CUSTOMERGROUPID"_s, u"( )"_s, 2},
        GridColumn{u"ROGZDAT"_s, {}, 11},
        GridColumn{u"FIZHATIDO"_s, {}, 11},
        GridColumn{u"DAY"_s, {}, 6},
        GridColumn{u"SUMBRUTTO"_s, {}, 14, Qt::AlignRight},
        GridColumn{u"SymbolDisplay"_s, u"¤"_s, 4},
        GridColumn{u"SENTIMPERATIVE"_s, u"!"_s, 3},
    });
    // Widths are matched to the columns by position, nine to nine: 130 for FULLSORSZAM, 220 for
    // NEV, down to 28 for SENTIMPERATIVE.
    ui.DbgCredits->setColumnWidths({130, 220, 19, 85, 85, 50, 110, 40, 28});
    ui.DbgCredits->setStrechedColumnIndex(NameColumn);
    ui.DbgCredits->setDataSet(&m_list.rows());
    ui.DbgCredits->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        DbgCreditsDrawColumnCell(cell);
    };
    // Lets eventFilter see Insert and the keypad keys before the grid does, since the grid would
    // otherwise handle them itself.
    ui.DbgCredits->installEventFilter(this);
    ui.DbgCredits->setContextMenuPolicy(Qt::CustomContextMenu);

    ui.PmCreditList = new QMenu(this);
    ui.PmCreditList->setObjectName(u"PmCreditList"_s);
    // Adds a menu entry that does its work and then repaints the grid, as the marks are drawn from
    // the rows. The work is copied into the connection, because the lambda passed in is gone by
    // the time the user picks the entry. If the work throws, the repaint is skipped.
    const auto item = [this](const QString &name, const std::pair<QString, QString> &caption,
                             auto work) {
        QAction *action = ui.PmCreditList->addAction(text(caption.first, caption.second));
        action->setObjectName(name);
        m_texts.action(action, caption.first, caption.second);
        connect(action, &QAction::triggered, this, [this, work] {
            runGuarded(this, [&] {
                work();
                repaintGrid();
            });
        });
    };
    item(u"MiSelect_Credit"_s, {u"ListMenuSelectCaption"_s, u"Select"_s}, [this] {
        // Turns the current row's mark round: an unmarked row passes true, a marked one false. The
        // empty test comes first so that no field is read without a row; an empty list then passes
        // false.
        m_list.SetCreditSelected(!m_list.rows().isEmpty() &&
                                 !m_list.rows().fieldByName(u"SELECTED"_s).asBoolean());
    });
    // The characters '+', '*' and '-' stand for mark all, invert and unmark all. eventFilter sends
    // the same ones for the keypad keys, so menu and keyboard share one path.
    item(u"MiSelectAll_Credit"_s, {u"SelectAllItemCaption"_s, u"Select all"_s},
         [this] { m_list.ChangeCreditListSelection(u'+'); });
    item(u"MiInvertSelection_Credit"_s, {u"InvRegInvertSelectionCaption"_s, u"Invert selection"_s},
         [this] { m_list.ChangeCreditListSelection(u'*'); });
    item(u"MiUnSelectAll_Credit"_s, {u"InvRegUnselectAllCaption"_s, u"Unselect all"_s},
         [this] { m_list.ChangeCreditListSelection(u'-'); });

    ui.DbgIncomingPriceSum = new TKvDBGridXE(this);
    ui.DbgIncomingPriceSum->setObjectName(u"DbgIncomingPriceSum"_s);
    // The sums grid has no title row, unlike the list above, and its single column is stretched
    // over the whole width.
    ui.DbgIncomingPriceSum->setOptions(dgColLines | dgRowLines | dgRowSelect);
    ui.DbgIncomingPriceSum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.DbgIncomingPriceSum->setColumns({GridColumn{u"SumDisplay"_s, {}, 20, Qt::AlignRight}});
    ui.DbgIncomingPriceSum->setStrechedColumnIndex(0);
    ui.DbgIncomingPriceSum->setDataSet(&m_list.sums());
    ui.DbgIncomingPriceSum->setMaximumHeight(70);
    ui.LaSumCredit = new QLabel(this);
    m_texts.caption(ui.LaSumCredit, u"InvRegVisibleReceivablesSumCaption"_s,
                    u"Összes látható követelés alapvalutába átszámolva:"_s);
    ui.LaSumCredit->setObjectName(u"LaSumCredit"_s);
    ui.PaSumCredit = new QLabel(this);
    ui.PaSumCredit->setObjectName(u"PaSumCredit"_s);
    ui.PaSumCredit->setMinimumWidth(140);
    ui.PaSumCredit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.PaSumCredit->setFrameShape(QFrame::Panel);
}

void TReceivablesPanel::buildButtons()
{
    ui.CobOrder_CreditList = new QComboBox(this);
    ui.CobOrder_CreditList->setObjectName(u"CobOrder_CreditList"_s);
    keepEntriesWhole(ui.CobOrder_CreditList);
    // The index of an entry is passed to setOrder and to searchFieldName, so it decides both the
    // sorting and which field the search box looks in. The box starts at 0, overdue days, because
    // the stored controls do not include an order that is put back.
    addKeyedItems(ui.CobOrder_CreditList, {{u"InvRegOverdueDaysCaption"_s, u"Lejárt napok"_s},
                                           {u"DatumCaption"_s, u"Dátum"_s},
                                           {u"SorszamCaption"_s, u"Sorszám"_s},
                                           {u"VevoCaption"_s, u"Vevő"_s},
                                           {u"CreditDebitOrderCaption"_s, u"Tartozás összege"_s},
                                           {u"FizhatCaption"_s, u"Fizetési határidő"_s}});
    ui.EdSearch_CreditList = new QLineEdit(this);
    ui.EdSearch_CreditList->setObjectName(u"EdSearch_CreditList"_s);
    m_texts.hint(ui.EdSearch_CreditList, u"Kereses"_s, u"Keresés"_s);
    ui.EdSearch_CreditList->setAutoFillBackground(true);
    QAction *clear = ui.EdSearch_CreditList->addAction(
        style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clear->setObjectName(u"EdSearch_CreditListRightButton"_s);
    m_texts.text(
        clear, u"ClearContentHint"_s, [clear](const QString &hint) { clear->setToolTip(hint); },
        u"Tartalom törlése"_s);
    // Clearing goes through the line edit's own slot, so textChanged fires and the search and its
    // colour are brought up to date as if the user had deleted the text.
    connect(clear, &QAction::triggered, ui.EdSearch_CreditList, &QLineEdit::clear);

    using Keyed = std::pair<QString, QString>; // the key and its default
    // Creates one button in the member passed by reference and registers its texts. An empty hint
    // key means that it gets no hint. With autoDefault off, Enter pressed in a dialog around the
    // panel does not press one of these buttons.
    const auto button = [this](QPushButton *&member, const QString &name, const Keyed &caption,
                               const Keyed &hint) {
        member = new QPushButton(this);
        member->setObjectName(name);
        member->setAutoDefault(false);
        m_texts.caption(member, caption.first, caption.second);
        if (!hint.first.isEmpty())
            m_texts.hint(member, hint.first, hint.second);
    };
    button(ui.BuPrintPreview_Credits, u"BuPrintPreview_Credits"_s,
           {u"PreviewButtonShortCaption"_s, u"Ny.kép"_s},
           {u"InvRegInvoicePreviewHint"_s, u"A számla nyomtatási képe"_s});
    button(ui.BuInvoiceDetails_Credits, u"BuInvoiceDetails_Credits"_s,
           {u"SzamlaCaption"_s, u"Számla"_s},
           {u"InvRegInvoiceDetailsHint"_s, u"A számla részletei"_s});
    button(ui.BuPayCredit, u"BuPayCredit"_s, {u"FizetveCaption"_s, u"Fizetve"_s}, {});
    button(ui.BuEnvelopeFromCredits, u"BuEnvelopeFromCredits"_s,
           {u"EnvelopeCaption"_s, u"Boríték"_s}, {});
    button(ui.BuPrintCreditList, u"BuPrintCreditList"_s,
           {u"DocumentListPrintCaption"_s, u"Lista"_s}, {});
    const Keyed email{u"InvRegEmailButtonCaption"_s, u"e-mail"_s};
    const Keyed letter{u"InvRegLetterButtonCaption"_s, u"Levél"_s};
    // The reminders' hints have no default: without a text of the language they show none.
    button(ui.BuSendImperativeEmail, u"BuSendImperativeEmail"_s, email,
           {u"SendImperativeEmailHint"_s, {}});
    // The current row's reminder, one to each marked customer, and one for a customer's
    // marked invoices together: each named for what it sends.
    button(ui.BuSendImperativeEmails, u"BuSendImperativeEmails"_s,
           {u"InvRegEmailsButtonCaption"_s, u"E-mailek"_s}, {u"SendImperativeEmailsHint"_s, {}});
    button(ui.BuSendGroupedImperativeEmail, u"BuSendGroupedImperativeEmail"_s,
           {u"InvRegGroupedEmailButtonCaption"_s, u"Összevont e-mail"_s},
           {u"SendGroupedImperativeEmailHint"_s, {}});
    button(ui.BuPrintImperativePmail, u"BuPrintImperativePmail"_s, letter,
           {u"PrintImperativePmailHint"_s, {}});
    button(ui.BuPrintImperativePmails, u"BuPrintImperativePmails"_s,
           {u"InvRegLettersButtonCaption"_s, u"Levelek"_s}, {u"PrintImperativePmailsHint"_s, {}});
    button(ui.BuPrintGroupedImperativePmail, u"BuPrintGroupedImperativePmail"_s,
           {u"InvRegGroupedLetterButtonCaption"_s, u"Összevont levél"_s},
           {u"PrintGroupedImperativePmailHint"_s, {}});
    button(ui.SetImperative, u"SetImperative"_s, {u"ProformaTemplatesCaption"_s, u"Sablon"_s}, {});
    // Settling, envelopes, the printed list and the reminders come with their own windows.
    const Keyed later{u"LaterReleaseInformation"_s, u"Egy későbbi kiadásban"_s};
    const Keyed noList{u"InvRegNeedsInvoiceListHint"_s, u"A számlalista nélkül nem érhető el"_s};
    // A button whose service the caller left out stays visible but disabled, and its hint says
    // why. The checks below must follow the creation of the buttons.
    const auto unavailable = [this](QPushButton *button, const Keyed &why) {
        button->setEnabled(false);
        m_texts.hint(button, why.first, why.second);
    };
    if (!m_services.envelopes)
        unavailable(ui.BuEnvelopeFromCredits, later);
    if (!m_services.printList)
        unavailable(ui.BuPrintCreditList, later);
    if (!m_services.preview)
        unavailable(ui.BuPrintPreview_Credits, noList);
    if (!m_services.settle)
        unavailable(ui.BuPayCredit, noList);
    if (!m_services.details)
        unavailable(ui.BuInvoiceDetails_Credits, noList);
}

// Ties the controls to their handlers. Which signal is used matters: some fire only for the user's
// action, others also when code changes the control, and several handlers count on that
// difference.
void TReceivablesPanel::connectControls()
{
    // Wraps a handler so that its exceptions end in runGuarded and do not pass through Qt's signal
    // code, which is not made for them. The work is kept by value, as the connection outlives this
    // method.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.BuRefreshCreditList, &QPushButton::clicked, this,
            guarded([this] { CreateCreditList(); }));
    // activated comes only from a choice of the user, so setting the index from code does not
    // filter the list again.
    connect(ui.CobCreditFilter, &QComboBox::activated, this,
            guarded([this] { CobCreditFilterChange(); }));
    // clicked is not sent when code changes the box. That is why eventFilter, which toggles it for
    // a click on the label, has to call the handler itself.
    connect(ui.ChbCreditsDateFilter, &QCheckBox::clicked, this,
            guarded([this] { ChbCreditsDateFilterClick(); }));
    // The start date is stored as soon as it has been edited. The list is not read yet, because a
    // period is often changed at both ends and one build then serves both.
    connect(ui.DbpCreditListStartDate, &QDateEdit::editingFinished, this, guarded([this] {
                m_list.storeStartDate(ui.DbpCreditListStartDate->date());
                SetCreditListNeedRefresh(true);
            }));
    // The end date is only marked as changed here; it reaches the list with the next build,
    // through controls().
    connect(ui.DbpCreditListEndDate, &QDateEdit::editingFinished, this,
            guarded([this] { SetCreditListNeedRefresh(true); }));
    // toggled also fires when code sets the box. ImGroupFilterPopUp_CreditsClick relies on this,
    // and ShowGroupFilter has to hold it off with m_groupSemaphore.
    connect(ui.ChbGroupFilter_Credits, &QCheckBox::toggled, this,
            guarded([this] { ChbGroupFilter_CreditsClick(); }));
    connect(ui.ImGroupFilterPopUp_Credits, &QToolButton::clicked, this,
            guarded([this] { ImGroupFilterPopUp_CreditsClick(); }));
    connect(ui.CobOrder_CreditList, &QComboBox::currentIndexChanged, this,
            guarded([this] { CobOrder_CreditListChange(); }));
    connect(ui.EdSearch_CreditList, &QLineEdit::textChanged, this,
            guarded([this] { EdSearch_CreditListChange(); }));
    connect(ui.BuPrintPreview_Credits, &QPushButton::clicked, this,
            guarded([this] { showInvoice(m_services.preview, ui.BuPrintPreview_Credits); }));
    connect(ui.BuInvoiceDetails_Credits, &QPushButton::clicked, this,
            guarded([this] { showInvoice(m_services.details, ui.BuInvoiceDetails_Credits); }));
    connect(ui.BuPayCredit, &QPushButton::clicked, this,
            guarded([this] { showInvoice(m_services.settle, ui.BuPayCredit); }));
    connect(ui.BuPrintCreditList, &QPushButton::clicked, this, guarded([this] {
                // The build may still be going on in timer steps. Finishing it now makes sure the
                // printed list has all its rows and sums, and the test for an empty list is made
                // after that.
                m_list.completeNow();
                const DataSet &list = m_services.data.IncomingListT;
                if (m_services.printList && list.isActive() && !list.isEmpty())
                    m_services.printList();
            }));
    connect(ui.BuEnvelopeFromCredits, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                if (m_services.envelopes)
                    m_services.envelopes(envelopeCustomers());
            }));
    connect(ui.BuSendImperativeEmail, &QPushButton::clicked, this, guarded([this] {
                // The list is completed before the reminder reads the current row or the marks.
                // The button goes along to reminderDone so that a refusal can be shown where the
                // user clicked; the other reminder buttons follow the same pattern.
                m_list.completeNow();
                reminderDone(m_reminders.sendCurrent(), ui.BuSendImperativeEmail);
            }));
    connect(ui.BuSendImperativeEmails, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                reminderDone(m_reminders.sendMarked(), ui.BuSendImperativeEmails);
            }));
    connect(ui.BuSendGroupedImperativeEmail, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                reminderDone(m_reminders.sendGrouped(), ui.BuSendGroupedImperativeEmail);
            }));
    connect(ui.BuPrintImperativePmail, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                reminderDone(m_reminders.printCurrent(), ui.BuPrintImperativePmail);
            }));
    connect(ui.BuPrintImperativePmails, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                reminderDone(m_reminders.printMarked(), ui.BuPrintImperativePmails);
            }));
    connect(ui.BuPrintGroupedImperativePmail, &QPushButton::clicked, this, guarded([this] {
                m_list.completeNow();
                reminderDone(m_reminders.printGrouped(), ui.BuPrintGroupedImperativePmail);
            }));
    connect(ui.SetImperative, &QPushButton::clicked, this, guarded([this] {
                // The window lives on the stack and runs modally, so the hook set below may use
                // this panel for as long as the window is open. Without a preview service the hook
                // stays unset.
                TImperativeTemplateForm form(
                    m_services.data, [this]() -> TConfig & { return *m_services.config(); }, this);
                if (m_services.previewReport)
                    form.previewLetter = [this](const TImperativeTemplateForm::LetterBuild &build) {
                        // Built in the preview's language: the texts answer in it meanwhile.
                        const TKorvProvider *texts = &m_services.texts;
                        // The build function is copied and the texts are held by pointer, so the
                        // callback does not depend on the parameter of the outer lambda, which
                        // ends when previewLetter returns.
                        m_services.previewReport([build, texts](TReportForm &) {
                            return reminderLetterReport(build(
                                [texts](const QString &key) { return texts->GetValue(key); }));
                        });
                    };
                form.InitImperativeTemplateForm();
                form.exec();
            }));
    // A double click opens the details even where the details button is disabled, so showInvoice
    // has to cope with a missing hook.
    connect(ui.DbgCredits, &QAbstractItemView::doubleClicked, this,
            guarded([this] { showInvoice(m_services.details, ui.BuInvoiceDetails_Credits); }));
    connect(ui.DbgCredits, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        runGuarded(this, [&] { DbgCreditsCellClick(index); });
    });
    connect(ui.DbgCredits, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // For a scroll area the requested point is relative to the viewport, not to the outer
        // widget. Mapping it from the grid would shift the menu by the height of the titles.
        ui.PmCreditList->popup(ui.DbgCredits->viewport()->mapToGlobal(point));
    });
}

// Shows the stored filter without reading the list. It runs before the signals are connected, so
// what depends on a value, such as the enabled dates, has to be set here as well.
void TReceivablesPanel::showStoredControls()
{
    const ReceivablesControls stored = m_list.storedControls();
    ui.CobCreditFilter->setCurrentIndex(stored.creditType);
    ui.ChbCreditsDateFilter->setChecked(stored.useDateFilter);
    ui.DbpCreditListStartDate->setDate(stored.startDate);
    ui.DbpCreditListEndDate->setDate(stored.endDate);
    for (QWidget *dates :
         {static_cast<QWidget *>(ui.DbpCreditListStartDate),
          static_cast<QWidget *>(ui.DbpCreditListEndDate), static_cast<QWidget *>(ui.LaArrow3)})
        dates->setEnabled(stored.useDateFilter);
    // Some orders have no field to search in, and searchFieldName is then empty.
    // CobOrder_CreditListChange repeats this rule whenever the order changes.
    ui.EdSearch_CreditList->setEnabled(
        !ReceivablesList::searchFieldName(ui.CobOrder_CreditList->currentIndex()).isEmpty());
}

// Takes one snapshot of the filter controls for a build, so the list gets values and never reads
// the widgets itself.
ReceivablesControls TReceivablesPanel::controls() const
{
    ReceivablesControls result;
    result.creditType = ui.CobCreditFilter->currentIndex();
    result.useDateFilter = ui.ChbCreditsDateFilter->isChecked();
    result.startDate = ui.DbpCreditListStartDate->date();
    result.endDate = ui.DbpCreditListEndDate->date();
    result.order = ui.CobOrder_CreditList->currentIndex();
    result.groupFilter = ui.ChbGroupFilter_Credits->isChecked();
    return result;
}

// Without the hook the main window counts as active, so a panel used on its own still marks its
// list as stale.
bool TReceivablesPanel::mainWindowActive() const
{
    return !m_services.mainWindowActive || m_services.mainWindowActive();
}

// Starts a build with the present filter. If reading throws, the last line is not reached and the
// list stays marked as stale, so the user still sees that a refresh is due.
void TReceivablesPanel::CreateCreditList()
{
    // Makes steps of an earlier build void. With build 4 still waiting for its timer, this one
    // becomes 5; the old step finds 4 != 5 and stops, so two chains never read at once.
    const int build = ++m_build;
    const qint64 took = m_list.CreateCreditList(controls());
    if (m_list.complete())
        buildDone(took);
    else {
        DisplaySumCreditInDefaultCurrency(); // empty until the sums are counted
        scheduleCompletion(build);
    }
    // The mark is cleared although steps may still be waiting, since the list already answers to
    // the current filter. A step that fails sets it again.
    SetCreditListNeedRefresh(false);
}

// Runs one step of the build and then asks for the next, until the list is complete. A zero timer
// fires when control is back in the event loop, so the window stays responsive between steps. With
// the panel as context, a timer still waiting when the panel is destroyed is dropped.
void TReceivablesPanel::scheduleCompletion(int build)
{
    QTimer::singleShot(0, this, [this, build] {
        // Besides a newer build, a button may have called completeNow in the meantime, and then
        // there is nothing left to read.
        if (build != m_build || m_list.complete())
            return;
        // runGuarded keeps an exception to itself, so the flag is what tells a failed step from a
        // good one. It is set after the step and stays false when that throws; the chain then ends
        // and does not repeat the error on every turn of the event loop.
        bool read = false;
        runGuarded(this, [&] {
            m_list.completeStep();
            read = true;
        });
        if (!read)
            SetCreditListNeedRefresh(true); // the list stays as far as it was read
        else if (!m_list.complete())
            scheduleCompletion(build);
    });
}

// Runs once the sums are known, whether the build ended at once or in steps. A build longer than
// the limit also brings the advice to narrow the dates, but just when the check box is visible to
// carry the balloon.
void TReceivablesPanel::buildDone(qint64 took)
{
    DisplaySumCreditInDefaultCurrency();
    if (took > ReceivablesList::SlowBuildMilliseconds && ui.ChbCreditsDateFilter->isVisible())
        ShellBalloon::showAtControl(
            ui.ChbCreditsDateFilter,
            {ui.ChbCreditsDateFilter->objectName(), text(u"InformationCaption"_s, u"Information"_s),
             text(u"SlowListInformation"_s,
                  u"If the list is generating too slow then use the filter to date!"_s),
             BalloonIcon::Information});
}

// Keeps flag, icon and balloon in step, so the stale state should be changed through this method.
// The balloon appears only at a visible button; a change made while the panel is hidden leaves
// just the flag and the icon.
void TReceivablesPanel::SetCreditListNeedRefresh(bool needed)
{
    m_needRefresh = needed;
    QPushButton *button = ui.BuRefreshCreditList;
    button->setIcon(
        style()->standardIcon(needed ? QStyle::SP_MessageBoxWarning : QStyle::SP_BrowserReload));
    const QString hint = text(u"NeedRegenerateListInformation"_s, u"Need refresh!"_s);
    // Balloons carry no kind, so the one to close is recognised by its text.
    if (needed && button->isVisible())
        ShellBalloon::showAtControl(button, {button->objectName(),
                                             text(u"InformationCaption"_s, u"Information"_s), hint,
                                             BalloonIcon::Information});
    else if (!needed && ShellBalloon::showing() && ShellBalloon::showing()->message() == hint)
        ShellBalloon::close(); // only the refresh hint; a slow build's advice stays
    button->update();
}

// Called from outside to show which group is chosen. It changes the display alone: it neither
// reports a switch back to the caller nor marks the list as stale.
void TReceivablesPanel::ShowGroupFilter(bool on, int groupId, const QString &name, TColor colour)
{
    // setChecked sends toggled at once, before it returns. The semaphore makes
    // ChbGroupFilter_CreditsClick ignore it, so groupFilterSwitched is not called for a change
    // that came from outside.
    m_groupSemaphore = true;
    ui.ChbGroupFilter_Credits->setChecked(on);
    m_groupSemaphore = false;
    // A ticked filter without a group is possible: on with groupId 0 gives a ticked box, a dash
    // for the name and a transparent colour field.
    const bool shown = on && groupId > 0;
    m_groupHintSet = true;
    m_groupShown = shown;
    m_groupName = name;
    ui.LaGroupFilter_Credits->setText(shown ? name : u"-"_s);
    QPalette palette = ui.ShGroupFilter_Credits->palette();
    palette.setColor(QPalette::Window, shown ? toQColor(colour) : QColor(Qt::transparent));
    ui.ShGroupFilter_Credits->setPalette(palette);
    showGroupHint();
}

// Uses the state remembered by ShowGroupFilter, so it can run again after a change of language. A
// chosen group shows its name, which needs no translation; otherwise the invitation to choose one
// is shown.
void TReceivablesPanel::showGroupHint()
{
    const QString hint = m_groupShown
                             ? m_groupName
                             : text(u"SelectCustomerGroupCaption"_s, u"Select customer group"_s);
    for (QWidget *part : {static_cast<QWidget *>(ui.LaGroupFilter_Credits),
                          static_cast<QWidget *>(ui.ShGroupFilter_Credits)})
        part->setToolTip(storedTextTip(hint));
    if (ui.ImGroupFilterPopUp_Credits->isEnabled())
        ui.ImGroupFilterPopUp_Credits->setToolTip(storedTextTip(hint));
}

void TReceivablesPanel::CobCreditFilterChange()
{
    // The type is applied to the list already read, so no refresh is asked for; the total covers
    // the visible rows and has to be shown anew.
    m_list.CobCreditFilterChange(ui.CobCreditFilter->currentIndex());
    DisplaySumCreditInDefaultCurrency();
}

void TReceivablesPanel::DisplaySumCreditInDefaultCurrency()
{
    ui.PaSumCredit->setText(m_list.DisplaySumCreditInDefaultCurrency());
}

void TReceivablesPanel::ChbCreditsDateFilterClick()
{
    const bool on = ui.ChbCreditsDateFilter->isChecked();
    ui.DbpCreditListStartDate->setEnabled(on);
    ui.DbpCreditListEndDate->setEnabled(on);
    ui.LaArrow3->setEnabled(on);
    // The switch is stored whether or not the window is active; only the stale mark, with its
    // balloon, waits for an active main window.
    m_list.storeDateFilter(on);
    if (mainWindowActive())
        SetCreditListNeedRefresh(true);
}

void TReceivablesPanel::ChbGroupFilter_CreditsClick()
{
    if (m_groupSemaphore)
        return;
    if (m_services.groupFilterSwitched)
        m_services.groupFilterSwitched(ui.ChbGroupFilter_Credits->isChecked());
    SetCreditListNeedRefresh(true);
}

void TReceivablesPanel::ImGroupFilterPopUp_CreditsClick()
{
    // The filter is switched on before the menu opens, so groupFilterSwitched has already been
    // told when the user chooses a group.
    if (!ui.ChbGroupFilter_Credits->isChecked())
        ui.ChbGroupFilter_Credits->setChecked(true); // runs its handler
    if (m_services.groupMenu)
        m_services.groupMenu(QCursor::pos());
    SetCreditListNeedRefresh(true);
}

// Sorts by the new order and resets the search, as text typed for one field makes no sense in
// another. The order is set before the clearing, because clear() sends textChanged and runs a
// search, which must already use the new field.
void TReceivablesPanel::CobOrder_CreditListChange()
{
    const int item = ui.CobOrder_CreditList->currentIndex();
    m_list.setOrder(item);
    ui.EdSearch_CreditList->clear();
    ui.EdSearch_CreditList->setEnabled(!ReceivablesList::searchFieldName(item).isEmpty());
    if (ui.EdSearch_CreditList->isEnabled())
        ui.EdSearch_CreditList->setFocus();
}

// Searches with every change of the text and shows the outcome by the colour of the box. The usual
// colour goes in as well, so that the box can return to it.
void TReceivablesPanel::EdSearch_CreditListChange()
{
    const ReceivablesSearch found =
        m_list.search(ui.CobOrder_CreditList->currentIndex(), ui.EdSearch_CreditList->text());
    QPalette palette = ui.EdSearch_CreditList->palette();
    palette.setColor(QPalette::Base,
                     toQColor(ReceivablesList::searchBoxColor(found, editBoxColor())));
    ui.EdSearch_CreditList->setPalette(palette);
}

// The grid's colour scheme comes first. Without one the application palette is asked and not the
// search box's own, which may still hold the colour of an earlier search.
TColor TReceivablesPanel::editBoxColor() const
{
    if (const ColorScheme *scheme = ui.DbgCredits->ColorDesigner())
        return scheme->EditBoxColor();
    return fromQColor(QPalette().color(QPalette::Base));
}

TColor TReceivablesPanel::markedRowColor() const
{
    if (const ColorScheme *scheme = ui.DbgCredits->ColorDesigner())
        return scheme->GridSelectedItemColor();
    return RGBColor(200, 220, 255);
}

// What came of a reminder action: the reason it did not start at its control, or the list built
// again once everything went out (else the marks show what is left).
void TReceivablesPanel::reminderDone(const ReceivablesReminders::Outcome &outcome,
                                     QPushButton *button)
{
    using Refusal = ReceivablesReminders::Refusal;
    const auto warn = [this](QWidget *control, const QString &key) {
        ShellBalloon::showAtControl(
            control, {control->objectName(), text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                      m_services.texts.GetValue(key), BalloonIcon::Warning});
    };
    switch (outcome.refusal) {
    case Refusal::NoSmtpServer:
        // This reason is shown at the template button and not at the one pressed. As with the
        // other refusals, the method returns before the list is touched, so rows and marks stay as
        // they were.
        warn(ui.SetImperative, u"SMTPSettingsWarning1"_s);
        return;
    case Refusal::NothingMarked:
        warn(button, u"NoCreditRowMarkedWarning"_s);
        return;
    case Refusal::NotOneCustomer:
        warn(button, u"NoCreditRowOrMoreCustomersMarkedWarning"_s);
        return;
    case Refusal::None:
        break;
    }
    if (outcome.rebuild)
        CreateCreditList();
    else
        repaintGrid();
}

// Shared by preview, details and settling: the hook gets the current invoice and answers false
// when it cannot find it, which is told at the button. With no current invoice, an id of 0 or
// less, nothing happens and nothing is shown.
void TReceivablesPanel::showInvoice(const std::function<bool(int)> &hook, QWidget *button)
{
    const int invoice = m_list.currentInvoiceId();
    if (!hook || invoice <= 0)
        return;
    if (!hook(invoice))
        ShellBalloon::showAtControl(
            button, {button->objectName(), text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                     text(u"CantFindInvoiceWarning"_s,
                          u"Can not find the invoice, check your invoice list filters!"_s),
                     BalloonIcon::Warning});
}

// Any click on a cell first closes an open balloon, so the text for one invoice does not stay
// beside another. Then only the amount column goes on, and only where the list has a retention
// text for the row; the balloon stands at the mouse, as it belongs to a cell and not to a control.
void TReceivablesPanel::DbgCreditsCellClick(const QModelIndex &index)
{
    if (ShellBalloon::showing())
        ShellBalloon::close();
    if (!index.isValid() || index.column() != AmountColumn)
        return;
    if (const std::optional<QString> retention = m_list.retentionBalloonText())
        ShellBalloon::showAtPoint(
            QCursor::pos(), {{},
                             text(u"RetentionAmountsCaption"_s, u"Visszatartott összeg(ek)"_s),
                             *retention,
                             BalloonIcon::Information});
}

void TReceivablesPanel::repaintGrid()
{
    // A scroll area draws its rows on the viewport, so the update has to go there; update() on the
    // grid itself would not redraw them.
    ui.DbgCredits->viewport()->update();
}

// Handles clicks on the two labels and the marking keys of the grid. Returning true ends the event
// here; everything else goes on to the base class and from there to the widget.
bool TReceivablesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui.LaCreditsDateFilter) {
            runGuarded(this, [this] {
                // toggle() changes the box but does not send clicked, the signal the handler is
                // connected to, so the handler is called by hand.
                ui.ChbCreditsDateFilter->toggle();
                ChbCreditsDateFilterClick();
            });
            return true;
        }
        if (watched == ui.LaGroupFilter_Credits && ui.ImGroupFilterPopUp_Credits->isEnabled()) {
            runGuarded(this, [this] { ImGroupFilterPopUp_CreditsClick(); });
            return true;
        }
    }
    if (watched != ui.DbgCredits || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Separates the keypad from the main keys: a plus typed on the main keyboard lacks this
    // modifier, is not taken and reaches the grid as usual. Insert works from either place.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Starts as true and is reset only for a key that is none of ours. If the marking throws, the
    // key still counts as handled and does not reach the grid as well.
    bool taken = true;
    runGuarded(this, [&] {
        if (key->key() == Qt::Key_Insert)
            m_list.toggleCurrentAndNext();
        else if (keypad && key->key() == Qt::Key_Asterisk)
            m_list.ChangeCreditListSelection(u'*');
        else if (keypad && key->key() == Qt::Key_Plus)
            m_list.ChangeCreditListSelection(u'+');
        else if (keypad && key->key() == Qt::Key_Minus)
            m_list.ChangeCreditListSelection(u'-');
        else
            taken = false;
    });
    if (taken)
        repaintGrid();
    return taken || QWidget::eventFilter(watched, event);
}

// Gives the customers for the envelopes: those of the marked rows, in list order and once each, or
// the current row's customer when the marked rows give none. Marked rows of customers 7, 7 and 12
// give 7 and 12. An empty or closed list gives an empty result.
QList<int> TReceivablesPanel::envelopeCustomers()
{
    QList<int> customers;
    DataSet &rows = m_list.rows();
    if (!rows.isActive() || rows.isEmpty())
        return customers;
    // The loop below moves the current row of the very data set the grid shows, so the invoice is
    // remembered here and found again afterwards.
    const int current = m_list.currentInvoiceId();
    const auto add = [&customers, &rows] {
        const int customer = int(rows.fieldByName(u"CUSTOMERID"_s).asInteger());
        // Rows without a valid customer number are passed over, and a customer with several
        // invoices is added once.
        if (customer > 0 && !customers.contains(customer))
            customers.append(customer);
    };
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.fieldByName(u"SELECTED"_s).asBoolean())
            add();
    // Must come before the fallback: after the loop the data set stands at its end, and add()
    // reads whatever row is current.
    rows.locate(u"CERTID"_s, current);
    if (customers.isEmpty())
        add();
    return customers;
}

#include "moc_treceivablespanel.cpp"
