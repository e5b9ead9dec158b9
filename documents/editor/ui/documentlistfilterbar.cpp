/*
 * Holds a document list's filter settings in its controls; filter() and captionTexts() read them
 * out when asked. A change takes one of three ways: dates, deleted, book, currency and the picked
 * choices mark the list as due for a refresh, the ordering and the refresh button rebuild it
 * through m_rebuild, and the search text works on the list already loaded. The currency and the
 * product, category and partner controls are made by their own set functions, and translate has to
 * follow those to give them captions.
 */
#include "documentlistfilterbar.h"

#include "draftpagewidgets.h"

#include "foundation/ui/accentroom.h"
#include "foundation/dataset/dataset.h"
#include "foundation/text/searchfilter.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

DocumentListFilterBar::DocumentListFilterBar(const DocumentListKind &kind,
                                             const QString &listName, QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
{
    setObjectName(u"PaFilter_"_s + listName);
    // The filters wrap onto further rows where the page is too narrow for one.
    auto *row = new FlowLayout(this, 4);
    row->setContentsMargins(2, 2, 2, 2);
    m_dateOn = namedWidget<QCheckBox>(this, u"CBdatumhatar_"_s + listName);
    m_from = namedDatePicker(this, u"DTPtol_"_s + listName);
    m_to = namedDatePicker(this, u"DTPig_"_s + listName);
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_deleted = namedWidget<QCheckBox>(this, u"ChBdelfilter_"_s + listName);
    m_typeOn = namedWidget<QCheckBox>(this, u"ChbTypeFilter_"_s + listName);
    m_type = namedWidget<QComboBox>(this, u"CobTypeFilter_"_s + listName);
    // With item keys, their number decides how many entries there are; value(i) gives an empty
    // text where typeItems is shorter. translate later replaces the texts by position.
    if (kind.typeItemKeys.isEmpty())
        m_type->addItems(kind.typeItems);
    else
        for (qsizetype i = 0; i < kind.typeItemKeys.size(); ++i)
            m_type->addItem(kind.typeItems.value(i));
    m_order = namedWidget<QComboBox>(this, u"CoBorder_"_s + listName);
    // Blank entries that translate fills by position, as setItemText can't add any. Without
    // orderKeys there are four, matching the four default orderings; six keys give six.
    for (qsizetype i = 0; i < std::max<qsizetype>(4, kind.orderKeys.size()); ++i)
        m_order->addItem(QString());
    for (QComboBox *choice : {m_type, m_order})
        keepEntriesWhole(choice);
    m_search = namedWidget<QLineEdit>(this, u"EdSearch_"_s + listName);
    m_search->setClearButtonEnabled(true);
    m_refresh = namedWidget<QPushButton>(this, u"BuRefresh_"_s + listName);
    m_bookButton = namedWidget<QPushButton>(this, u"BuBookFilter_"_s + listName);
    m_bookLabel = namedWidget<QLabel>(this, u"LaBookFilter_"_s + listName);
    // "Összes tömb": room above for the dots of its capital.
    leaveRoomForAccents(m_bookLabel);
    // Both stay hidden unless setBookChoices is called.
    m_bookButton->setVisible(false);
    m_bookLabel->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_bookButton, m_bookLabel})
        row->addWidget(w);
    row->addWidget(keptTogether({m_dateOn, m_from, m_to}));
    row->addWidget(m_deleted);
    row->addWidget(keptTogether({m_typeOn, m_type}));
    for (QWidget *w : std::initializer_list<QWidget *>{m_order, m_search, m_refresh})
        row->addWidget(w);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    m_type->setEnabled(false);

    // Wraps a handler so that it runs through runGuarded. work is captured by value because the
    // handlers run long after the constructor has returned. The connections come last, so the
    // dates and entries set above neither mark nor rebuild.
    const auto guarded = [this](auto work) {
        return [this, work] { runGuarded(this, work); };
    };
    connect(m_dateOn, &QCheckBox::toggled, this, guarded([this] {
                m_from->setEnabled(m_dateOn->isChecked());
                m_to->setEnabled(m_dateOn->isChecked());
                mark();
            }));
    connect(m_from, &QDateEdit::dateChanged, this, guarded([this] { mark(); }));
    connect(m_to, &QDateEdit::dateChanged, this, guarded([this] { mark(); }));
    connect(m_deleted, &QCheckBox::toggled, this, guarded([this] { mark(); }));
    // The type box and its entry mark nothing: the next build takes them.
    connect(m_typeOn, &QCheckBox::toggled, this,
            guarded([this] { m_type->setEnabled(m_typeOn->isChecked()); }));
    // translate changes the entries' texts but not the index, so a change of language doesn't
    // rebuild the list here.
    connect(m_order, &QComboBox::currentIndexChanged, this, guarded([this] {
                if (m_rebuild)
                    m_rebuild();
            }));
    connect(m_refresh, &QPushButton::clicked, this, guarded([this] {
                if (m_rebuild)
                    m_rebuild();
            }));
    connect(m_search, &QLineEdit::textChanged, this, guarded([this] { search(); }));
}

// The dates, the type index and the ids are filled in whether or not their boxes are ticked, with
// the On flags beside them. bookIds is set when a single book is chosen; a book id of 0 or below
// stands for all of them.
DocumentListFilter DocumentListFilterBar::filter() const
{
    DocumentListFilter f;
    f.dateOn = m_dateOn->isChecked();
    f.dateFrom = m_from->date();
    f.dateTo = m_to->date();
    f.showDeleted = m_deleted->isChecked();
    f.typeOn = m_typeOn->isChecked();
    f.typeIndex = m_type->currentIndex();
    f.order = m_order->currentIndex();
    applyChoices(f);
    applyCurrency(f);
    if (m_bookId > 0)
        f.bookIds = {m_bookId};
    return f;
}

DocumentListCaptionTexts DocumentListFilterBar::captionTexts() const
{
    DocumentListCaptionTexts texts;
    texts.dateOn = m_dateOn->isChecked();
    texts.from = QLocale().toString(m_from->date(), QLocale::ShortFormat);
    texts.to = QLocale().toString(m_to->date(), QLocale::ShortFormat);
    texts.order = m_order->currentText();
    // The currency box is null on lists without setCurrencyFilter.
    if (m_currencyOn) {
        texts.currencyOn = m_currencyOn->isChecked();
        texts.currency = m_currency->currentText();
    }
    return texts;
}

// The flow layout sees the group as one item, so a wrap can't part a tick box from its fields.
// Adding the controls to the inner row moves them from the bar to the group as their parent, and
// the bar owns the group.
QWidget *DocumentListFilterBar::keptTogether(std::initializer_list<QWidget *> controls)
{
    auto *group = new QWidget(this);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget *control : controls)
        row->addWidget(control);
    return group;
}

// The member and the button's dynamic property are set together so that they agree; change the
// state through here.
void DocumentListFilterBar::setNeedsRefresh(bool needed)
{
    m_needsRefresh = needed;
    m_refresh->setProperty("needsRefresh", needed);
}

void DocumentListFilterBar::mark()
{
    setNeedsRefresh(true);
}

// Clearing a text that isn't empty fires textChanged, and search then switches the list's filter
// off. The refresh mark is dropped as well, so a call without a fresh build loses the mark of
// filters changed since the last one.
void DocumentListFilterBar::clearSearch()
{
    m_search->clear();
    setNeedsRefresh(false);
}

// The ordering's index picks the searched field. With the default fields and the party VEVO, 1
// searches SORSZAM, 2 VEVONEV and 3 MEGJEGYZES.
void DocumentListFilterBar::search()
{
    if (!m_list || !m_list->isActive())
        return;
    // The searched field by the ordering: number, partner, note; none by date.
    const QStringList fields = m_kind.searchFields.isEmpty()
                                   ? QStringList{QString(), u"SORSZAM"_s,
                                                 m_kind.partyName + u"NEV"_s, u"MEGJEGYZES"_s}
                                   : m_kind.searchFields;
    const QString text = m_search->text().trimmed();
    const int order = m_order->currentIndex();
    // Index 0 doesn't search even if searchFields names a field there. No ordering (-1), an index
    // past the fields and an empty field name also end here, with the filter lifted and all rows
    // of the loaded list back.
    if (text.isEmpty() || order < 1 || order >= fields.size() || fields[order].isEmpty()) {
        m_list->setFiltered(false);
        return;
    }
    // Ordering 1, the number, skips this and just moves to a row; from 2 on the list is narrowed
    // first, and the locate below runs on what is left.
    if (order >= 2) {
        // The typed text is a value of the filter expression (quotes doubled), never SQL.
        m_list->setFilter(filterTextToSearch(fields[order], text));
        m_list->setFiltered(true);
    }
    // Moves the list to a row by partial text in any case; the result isn't looked at, so a miss
    // goes unreported.
    m_list->locate(fields[order], text,
                   LocateOptions(LocateOption::CaseInsensitive) | LocateOption::PartialKey);
}

void DocumentListFilterBar::translate(const TKorvProvider &texts)
{
    m_dateOn->setText(texts.GetValue(u"DatumHatarCaption"_s));
    m_deleted->setText(texts.GetValue(u"DeletedCaption"_s));
    m_typeOn->setText(texts.GetValue(m_kind.typeCaptionKey.isEmpty() ? u"TypeCaption"_s
                                                                      : m_kind.typeCaptionKey));
    for (qsizetype i = 0; i < m_kind.typeItemKeys.size(); ++i) {
        const QString entry = texts.GetValue(m_kind.typeItemKeys[i]);
        // A key without a text falls back to the built-in entry, so the combo doesn't show a
        // blank.
        m_type->setItemText(int(i), entry.isEmpty() ? m_kind.typeItems.value(i) : entry);
    }
    m_allBooksCaption = texts.GetValue(u"AllCertBookCaption"_s);
    m_bookButton->setText(texts.GetValue(u"CertificateBookSettingsCaption"_s));
    // The label is replaced just while no book is chosen; a chosen book's caption outlives a
    // change of language.
    if (m_bookId <= 0)
        m_bookLabel->setText(m_allBooksCaption);
    m_refresh->setText(texts.GetValue(u"RefreshCaption"_s));
    m_search->setToolTip(texts.GetValue(u"Kereses"_s));
    m_order->setToolTip(texts.GetValue(u"RendezettsegCaption"_s));
    const QStringList orders = m_kind.orderKeys.isEmpty()
                                   ? QStringList{u"DatumCaption"_s, u"SorszamCaption"_s,
                                                 u"VevoCaption"_s, u"NoteCaption"_s}
                                   : m_kind.orderKeys;
    // Goes by position, so the order of the keys must match the order of the search fields that
    // search() indexes.
    for (int i = 0; i < orders.size(); ++i)
        m_order->setItemText(i, texts.GetValue(orders[i]));
    translateChoices(texts);
    translateCurrency(texts);
}

// The book button and label appear with this call. chosenChanged isn't called for the book passed
// in, just for later picks from the menu.
void DocumentListFilterBar::setBookChoices(
    std::function<QList<DraftDocumentEditor::BookChoice>(int chosen)> choices, int chosen,
    std::function<void(int bookId)> chosenChanged)
{
    m_bookId = chosen;
    m_bookChanged = std::move(chosenChanged);
    m_bookButton->setVisible(true);
    m_bookLabel->setVisible(true);
    // Asks for the choices anew at each use, with the book chosen at that moment, so the menu
    // isn't tied to the list as it was at setup.
    const auto current = [this, choices] { return choices(m_bookId); };
    for (const DraftDocumentEditor::BookChoice &choice : current())
        if (choice.current && choice.id > 0)
            m_bookLabel->setText(choice.caption);
    DraftPageWidgets::bookMenu(m_bookButton, u"PmSelectBooks_"_s + m_bookButton->objectName(),
                               current, [this, current](int id) {
                                   for (const DraftDocumentEditor::BookChoice &choice : current())
                                       if (choice.id == id)
                                           m_bookLabel->setText(choice.caption);
                                   // Set before m_bookChanged runs, so a filter() called from
                                   // there already holds the new book. The mark comes after the
                                   // callback.
                                   m_bookId = id;
                                   if (m_bookChanged)
                                       m_bookChanged(id);
                                   mark();
                               });
}

#include "moc_documentlistfilterbar.cpp"
