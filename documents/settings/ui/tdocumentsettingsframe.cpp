/*
 * Builds a settings page whose tabs list the document books of one or two kinds, with buttons to
 * create, change and delete them. Each tab is a record in a list, and its signal handlers carry
 * the index of that record, from which the kind, the data set and the controls are found again. A
 * click first asks the rules for a refusal, which becomes a balloon at the pressed button, and
 * only then opens the dialog or deletes the row. The grids show data sets owned by the data
 * module, so they must be detached before that module goes away.
 */
#include "tdocumentsettingsframe.h"
#include "documents/editor/ui/bookgridcell.h"
#include "tdocumentbookeditform.h"

#include "documents/editor/documentbooks.h"
#include "documents/settings/documentsettings.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A default book bold, an inactive one italic, struck out and silver; the default and bank
// columns show a mark, the name of a strict book the strict-reckoning mark.
void drawBookCell(const TKvGridDrawCell &cell)
{
    // The strict-reckoning mark after a cash-voucher book's name.
    drawBookGridCell(cell, true,
                     [](const TKvGridDrawCell &c, const QString &field, QString &shown, int &) {
                         // Only the name column of a book with STRICTRECONING 1 gets the mark; the
                         // callback leaves the shown text of other cells alone.
                         if (field != u"NAME"_s || c.value(u"STRICTRECONING"_s).toInt() != 1)
                             return false;
                         shown += u"  §"_s;
                         return true;
                     });
}

} // namespace

TDocumentSettingsFrame::TDocumentSettingsFrame(Page page, DocumentSettingsServices services,
                                               QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_page(page)
    , m_services(std::move(services))
{
    // Indexed by the page's value, as are the tables in Right and openDraftKey. A new page needs
    // an entry at the same position in all three, or the lookup runs past the end.
    static const char16_t *const names[] = {u"DeliverySettingsFrame", u"QuotationSettingsFrame",
                                            u"IncomingCertSettingsFrame",
                                            u"ChestCertificateSettingsFrame"};
    setObjectName(QString::fromUtf16(names[int(page)]));
    auto *layout = new QVBoxLayout(this);
    PcPages = new QTabWidget(this);
    PcPages->setObjectName(u"PcSettings"_s);
    layout->addWidget(PcPages);
    switch (page) {
    case Page::Delivery:
        buildBooksTab(ctDelivery, u"CertificateBookSettingsCaption"_s);
        break;
    case Page::Quotation:
        buildBooksTab(ctQuotation, u"CertificateBookSettingsCaption"_s);
        break;
    case Page::IncomingCert:
        buildBooksTab(ctIncomingCert, u"CertificateBookSettingsCaption"_s);
        break;
    // The cash page is the one with two book tabs: index 0 is cash in, index 1 cash out.
    case Page::ChestCert:
        buildBooksTab(ctChestIn, u"CashInBooksCaption"_s);
        buildBooksTab(ctChestOut, u"CashOutBooksCaption"_s);
        break;
    }
    buildOptionsTab();
    // The dialog runs through a replaceable function, modal by default. A replacement has to
    // finish with the dialog before it returns, because the dialog is destroyed soon afterwards.
    execBookDialog = [](TDocumentBookEditForm &dialog) { dialog.exec(); };
    // The texts come when the page's language is bound, and again at every change of language.
    Provider()->setOnNeedSet([this](QObject *) { m_texts.apply(*Provider()); });
    SetAccessDeniedText();
    LoadFrame();
}

TDocumentSettingsFrame::~TDocumentSettingsFrame()
{
    ReleaseDataModule();
}

void TDocumentSettingsFrame::ReleaseDataModule()
{
    // Clears just the grids' links and leaves the data sets as they are. It may run more than
    // once, for instance early by hand and again from the destructor.
    for (BooksTab &tab : books)
        if (tab.grid)
            tab.grid->setDataSet(nullptr);
}

int TDocumentSettingsFrame::Right() const
{
    static const int rights[] = {31, 32, 33, 62};
    return rights[int(m_page)];
}

void TDocumentSettingsFrame::UserTiltHandler()
{
    // Access is worked out anew on every call, from the page's right and the user held in the
    // services.
    SetAccessAllowed(AllowedFunctionThisUser(Right(), m_services.user));
}

QString TDocumentSettingsFrame::text(const QString &key) const
{
    const QString value = Provider()->GetValue(key);
    // A missing translation shows its key, so a message is never blank.
    return value.isEmpty() ? key : value;
}

QWidget *TDocumentSettingsFrame::option(const QString &setting) const
{
    // A linear search by setting name; an unknown name gives a null pointer, which the caller has
    // to expect.
    for (const auto &[name, control] : options)
        if (name == setting)
            return control;
    return nullptr;
}

DataSet &TDocumentSettingsFrame::bookList(int tab) const
{
    // The list is looked up from the tab's kind each time, so the tab record holds no reference to
    // it.
    return DocumentSettings::bookList(m_services.data, books.at(tab).type);
}

QString TDocumentSettingsFrame::draftTable() const
{
    switch (m_page) {
    case Page::Delivery:
        return u"SZLEVF_TMP"_s;
    case Page::Quotation:
        return u"AJANLF_TMP"_s;
    case Page::IncomingCert:
        return u"BEBIZF_TMP"_s;
    case Page::ChestCert:
        break;
    }
    // The cash page has no draft table; the empty name makes the draft check answer false without
    // a query.
    return {};
}

bool TDocumentSettingsFrame::draftOpenNow() const
{
    return DocumentSettings::draftOpen(m_services.data.DataBase, draftTable(),
                                       m_services.user.UserId);
}

QString TDocumentSettingsFrame::openDraftKey() const
{
    // The last entry can stay empty: the cash page never has an open draft, so its key is not
    // shown.
    static const char16_t *const keys[] = {u"OpenDeliveryWarning", u"OpenQuotationWarning",
                                           u"OpenIncomingCertWarning", u""};
    return QString::fromUtf16(keys[int(m_page)]);
}

void TDocumentSettingsFrame::buildBooksTab(TMainCertificateType type, const QString &captionKey)
{
    // Taken before the record is appended at the end, so it equals the record's later position in
    // the list. Object names are built from it as well, which keeps the controls of two tabs
    // apart: BuNewBook0 and BuNewBook1.
    const int index = int(books.size());
    BooksTab tab;
    tab.type = type;
    tab.sheet = new QWidget;
    tab.sheet->setObjectName(u"TsBooks%1"_s.arg(index));
    auto *layout = new QVBoxLayout(tab.sheet);
    auto *information =
        m_texts.caption(new QLabel(tab.sheet), type == ctChestIn || type == ctChestOut
                                                   ? u"CashBooksInformation"_s
                                                   : u"DocumentBooksInformation"_s);
    information->setWordWrap(true);
    layout->addWidget(information);
    auto *buttons = new QHBoxLayout;
    // The control comes in as a reference to the record's pointer, so the helper fills the tab
    // field while it creates the button.
    const auto button = [&](QPushButton *&control, const QString &name, const QString &key) {
        control = new QPushButton(tab.sheet);
        m_texts.caption(control, key);
        control->setObjectName(name + QString::number(index));
        // Inside a dialog, Enter would otherwise press a focused or nearby push button.
        control->setAutoDefault(false);
        buttons->addWidget(control);
    };
    button(tab.BuNew, u"BuNewBook"_s, u"DocumentBookNewCaption"_s);
    button(tab.BuModify, u"BuModifyBook"_s, u"DocumentBookModifyCaption"_s);
    button(tab.BuDelete, u"BuDeleteBook"_s, u"DocumentBookDeleteCaption"_s);
    tab.ChbActiveFilter = new QCheckBox(tab.sheet);
    m_texts.caption(tab.ChbActiveFilter, u"ShowInactiveItemsCaption"_s);
    tab.ChbActiveFilter->setObjectName(u"ChbActiveFilter%1"_s.arg(index));
    buttons->addWidget(tab.ChbActiveFilter);
    buttons->addStretch();
    layout->addLayout(buttons);

    tab.grid = new TKvDBGridXE(tab.sheet);
    tab.grid->setObjectName(u"DbgBooks%1"_s.arg(index));
    tab.grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    QList<GridColumn> columns{GridColumn{u"ISDEFAULT"_s, u"!"_s},
                              GridColumn{u"NAME"_s},
                              GridColumn{u"PREFIX"_s},
                              GridColumn{u"FIRSTNUMBER"_s},
                              GridColumn{u"NUMBER"_s},
                              GridColumn{u"SUFFIX"_s},
                              GridColumn{u"CurrencyCode"_s, u"¤"_s},
                              GridColumn{u"RoundingMethodDisplay"_s},
                              GridColumn{u"COPIES"_s}};
    // Only delivery and quotation books get the bank column; it goes last so that the positions
    // before it stay the same for every kind.
    if (type == ctDelivery || type == ctQuotation)
        columns.append(GridColumn{u"BANKDATAID"_s, u"B"_s});
    tab.grid->setColumns(columns);
    // Position 1 is NAME, which takes up the spare width; putting a column ahead of it means
    // changing this number.
    tab.grid->setStrechedColumnIndex(1);
    tab.grid->OnDrawColumnCell = [](const TKvGridDrawCell &cell) { drawBookCell(cell); };
    DataSet &list = DocumentSettings::bookList(m_services.data, type);
    // The list may already have been opened elsewhere, so it is opened only when needed.
    if (!list.isActive())
        list.open();
    tab.grid->setDataSet(&list);
    layout->addWidget(tab.grid, 1);
    // Added without a title; the next call registers the tab's caption key, and the text arrives
    // when the language is applied.
    PcPages->addTab(tab.sheet, QString());
    m_texts.tab(PcPages, tab.sheet, captionKey);

    // The handlers capture the index, not the local record, which ends with this method; the copy
    // kept in the list can also move when another tab is appended.
    connect(tab.BuNew, &QPushButton::clicked, this,
            [this, index] { runGuarded(this, [this, index] { BuNewBookClick(index); }); });
    connect(tab.BuModify, &QPushButton::clicked, this,
            [this, index] { runGuarded(this, [this, index] { BuModifyBookClick(index); }); });
    // A double click takes the same route as the button, refusals included, and its balloon also
    // appears at the Modify button.
    connect(tab.grid, &QAbstractItemView::doubleClicked, this,
            [this, index] { runGuarded(this, [this, index] { BuModifyBookClick(index); }); });
    connect(tab.BuDelete, &QPushButton::clicked, this,
            [this, index] { runGuarded(this, [this, index] { BuDeleteBookClick(index); }); });
    connect(tab.ChbActiveFilter, &QCheckBox::clicked, this,
            [this, index] { runGuarded(this, [this, index] { ChbActiveFilterClick(index); }); });
    // Appended last because the list stores a copy: a pointer set after this line would be missing
    // from it.
    books.append(tab);
}

void TDocumentSettingsFrame::balloonAt(QWidget *control, const QString &titleKey,
                                       const QString &textKey, const QStringList &lines)
{
    if (!m_services.showBalloon)
        return;
    // A refusal without a text key shows its lines, one below the other, under a plain title. One
    // with a text key shows the translated text, and its title gets an exclamation mark.
    if (textKey.isEmpty())
        m_services.showBalloon(text(titleKey), lines.join(u'\n'), control, 1);
    else
        m_services.showBalloon(text(titleKey) + u'!', text(textKey), control, 1);
}

void TDocumentSettingsFrame::runBookDialog(int tab, bool newBook)
{
    // The dialog lives on the stack and edits the list's current row, so the same row must stay
    // current until it returns.
    TDocumentBookEditForm dialog(m_services.data, documentBookKind(books.at(tab).type),
                                 bookList(tab), this);
    dialog.showBalloon = [this](const QString &title, const QString &message, QWidget *control) {
        if (m_services.showBalloon)
            m_services.showBalloon(title, message, control, 1);
    };
    if (newBook)
        dialog.PrepareNew();
    else
        dialog.PrepareModify();
    execBookDialog(dialog);
    // A dialog closed otherwise than by OK leaves the row as it was.
    DataSet &list = bookList(tab);
    // After OK the row is already posted and this does nothing. It matters when the window is
    // closed by its frame or by Escape, which bypass the Cancel button's own handler.
    if (list.state() == DataSetState::Insert || list.state() == DataSetState::Edit)
        list.cancel();
    // Repaints the visible cells, since bold, italic and the marks depend on values the dialog may
    // have changed.
    books.at(tab).grid->viewport()->update();
}

void TDocumentSettingsFrame::BuNewBookClick(int tab)
{
    // Without the callback the list of other users is empty, and that condition does not lead to a
    // refusal.
    const QStringList others =
        m_services.otherLoggedInUsers ? m_services.otherLoggedInUsers() : QStringList();
    if (const auto refusal =
            DocumentSettings::newBookRefusal(m_services.user, others, draftOpenNow())) {
        balloonAt(books.at(tab).BuNew, refusal->titleKey, refusal->textKey, refusal->lines);
        return;
    }
    runBookDialog(tab, true);
}

void TDocumentSettingsFrame::BuModifyBookClick(int tab)
{
    if (const auto refusal = DocumentSettings::modifyBookRefusal(m_services.user, draftOpenNow(),
                                                                 openDraftKey())) {
        balloonAt(books.at(tab).BuModify, refusal->titleKey, refusal->textKey);
        return;
    }
    // Checked after the refusals, so a user without the right gets the warning even on an empty
    // list; with the right, nothing happens.
    if (bookList(tab).isEmpty())
        return;
    runBookDialog(tab, false);
}

void TDocumentSettingsFrame::BuDeleteBookClick(int tab)
{
    DataSet &list = bookList(tab);
    const bool any = list.isActive() && !list.isEmpty();
    // With no row the id is 0 and active is false. The rules test the id first, so a supervisor
    // sees the message that the item cannot be deleted, not the one about an inactive book.
    const int id = any ? int(list.fieldByName(u"ID"_s).asInteger()) : 0;
    const bool active = any && list.fieldByName(u"ISACTIVE"_s).asInteger() == 1;
    if (const auto refusal = DocumentSettings::deleteBookRefusal(
            m_services.data.DataBase, m_services.user, documentBookKind(books.at(tab).type), id,
            active)) {
        balloonAt(books.at(tab).BuDelete, refusal->titleKey, refusal->textKey);
        return;
    }
    // The answer is not needed: whether the user confirms or declines, no further step follows
    // here.
    DocumentSettings::deleteCurrentBook(list);
}

void TDocumentSettingsFrame::ChbActiveFilterClick(int tab)
{
    // By the time clicked arrives the box already has its new state, so ticking it shows the
    // inactive books at once.
    DocumentSettings::showInactiveBooks(bookList(tab), books.at(tab).ChbActiveFilter->isChecked());
}

#include "moc_tdocumentsettingsframe.cpp"
