// The document editors with an open draft, walked as a user fills them in, and the caption
// scan's rules for boxes to fill in and for rows wider than their panel.

#include "tests/shell/settings/pagetextstesting.h"

#include <QScrollArea>

#include <optional>

// The document editors after "Új", as a user fills them in: every date, payment mode, number,
// rate, product and barcode box of the open draft says what it takes.
TEST_P(PageTextsTest, TheDocumentEditorsNameEveryBoxOfAnOpenDraft)
{
    showOnSmallDesktop();
    struct Editor
    {
        QString page;
        QString sheet;
        QString newButton;
    };
    const QList<Editor> editors = {
        {u"MTsIncomingCert"_s, u"MTsNewIncomingCert"_s, u"BuNewIncomingCert"_s},
        {u"MTsDelivery"_s, u"MTsNewDelivery"_s, u"BuNewDelivery"_s},
        {u"MTsQuotation"_s, u"MTsNewQuotation"_s, u"BuNewQuotation"_s},
        {u"MTsInvoice"_s, u"MTsNewInvoice"_s, u"BuNewSzamla"_s},
    };
    QSet<QString> faults;
    for (const Editor &editor : editors) {
        SCOPED_TRACE(editor.page.toStdString());
        mainForm().tabSheetHandler(true, editor.page, true);
        QApplication::processEvents();
        QWidget *page = mainForm().PageOf(editor.page);
        ASSERT_NE(page, nullptr);
        auto *sheet = page->findChild<QWidget *>(editor.sheet);
        ASSERT_NE(sheet, nullptr);
        for (QTabWidget *tabs : page->findChildren<QTabWidget *>()) {
            if (tabs->indexOf(sheet) >= 0)
                tabs->setCurrentWidget(sheet);
        }
        auto *newButton = page->findChild<QPushButton *>(editor.newButton);
        ASSERT_NE(newButton, nullptr);
        ASSERT_TRUE(newButton->isEnabled());
        newButton->click();
        QApplication::processEvents();
        // The draft is open: its boxes take input.
        int open = 0;
        for (const QDateTimeEdit *date : sheet->findChildren<QDateTimeEdit *>())
            open += date->isVisibleTo(sheet) && date->isEnabled();
        EXPECT_GT(open, 0);
        scan(*sheet, editor.sheet, faults);
        // A new line picked from the list: the pick panel over the editor.
        if (editor.page == u"MTsInvoice"_s)
            continue;
        auto *pick = page->findChild<QPushButton *>(u"BuNewSelectItem"_s);
        ASSERT_NE(pick, nullptr);
        pick->click();
        QApplication::processEvents();
        auto *panel = page->findChild<QWidget *>(u"PaInputValue"_s);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        scan(*page, editor.sheet + u" > PaInputValue"_s, faults);
        if (QWidget *focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
    }
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.size() << " faults:\n"
                                  << sorted.join(u'\n').toStdString();
}

// The scan's rule for boxes to fill in: one nobody named is reported, one named by a caption, a
// grey hint or a hint is not, nor one that takes no input.
TEST(CaptionScanTest, ReportsTheBoxesNobodyNamed)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &, QHBoxLayout &)> build;
        QStringList expected;
    };
    const auto box = [](QWidget &window, const char *name) {
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto date = [](QWidget &window, const char *name) {
        auto *picker = new QDateEdit(&window);
        picker->setObjectName(QString::fromLatin1(name));
        return picker;
    };
    const QList<Case> cases = {
        {"bare box",
         [&](QWidget &w, QHBoxLayout &row) { row.addWidget(box(w, "EdBare")); },
         {u"EdBare: box without a caption"_s}},
        {"bare date and number",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(date(w, "DtpBare"));
             auto *number = new QSpinBox(&w);
             number->setObjectName(u"SpeBare"_s);
             row.addWidget(number);
         },
         {u"DtpBare: box without a caption"_s, u"SpeBare: box without a caption"_s}},
        {"caption before it",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QLabel(u"Termék"_s, &w));
             row.addWidget(box(w, "EdNamed"));
         },
         {}},
        {"grey hint and hint",
         [&](QWidget &w, QHBoxLayout &row) {
             QLineEdit *grey = box(w, "EdGrey");
             grey->setPlaceholderText(u"Keresés"_s);
             QDateEdit *hinted = date(w, "DtpHinted");
             hinted->setToolTip(u"Keresés"_s);
             row.addWidget(grey);
             row.addWidget(hinted);
         },
         {}},
        {"disabled box",
         [&](QWidget &w, QHBoxLayout &row) {
             QLineEdit *off = box(w, "EdOff");
             off->setEnabled(false);
             row.addWidget(off);
         },
         {}},
        {"date range after one caption",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QCheckBox(u"Dátumhatár"_s, &w));
             row.addWidget(date(w, "DtpFrom"));
             row.addWidget(date(w, "DtpTo"));
         },
         {}},
        {"box after a captioned value and after a captioned box",
         [&](QWidget &w, QHBoxLayout &row) {
             row.addWidget(new QLabel(u"1 Forint = x Forint"_s, &w));
             QLineEdit *rate = box(w, "EdRate");
             rate->setReadOnly(true);
             row.addWidget(rate);
             row.addWidget(box(w, "DBSzorzo"));
             row.addWidget(new QLabel(u"Termék"_s, &w));
             row.addWidget(box(w, "EInputValue"));
             row.addWidget(box(w, "EdBarcodeInput"));
         },
         {u"DBSzorzo: box without a caption"_s, u"EdBarcodeInput: box without a caption"_s}},
    };
    for (const Case &shown : cases) {
        SCOPED_TRACE(shown.name);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        shown.build(window, *row);
        window.show();
        QApplication::processEvents();
        QStringList found = unfinishedTexts(window);
        found.sort();
        EXPECT_EQ(found, shown.expected);
    }
}

// The scan's rules for rows wider than their panel: a caption the panel clips is cut, one a
// scroll area's scroll bar brings into view is not, but shows only scrolled sideways when that is
// the scroll area's sideways bar; a row that fits is neither.
TEST(CaptionScanTest, ReportsCaptionsAPanelClips)
{
    struct Case
    {
        const char *name;
        // The panel's width beside the row's.
        int room;
        // The panel a scroll area, with its horizontal scroll bar as given.
        std::optional<Qt::ScrollBarPolicy> scroll;
        QStringList cut;
        QStringList sideways;
    };
    const QString proForma = u"ChbProForma: Díjbekérő (proforma számla)"_s;
    const QList<Case> cases = {
        {"row wider than its panel", -40, {}, {proForma + u" clipped by PaPanel"_s}, {}},
        {"row that fits", 40, {}, {}, {}},
        {"row that fits in a scroll area", 40, Qt::ScrollBarAsNeeded, {}, {}},
        {"row in a scroll area",
         -40,
         Qt::ScrollBarAsNeeded,
         {},
         {proForma + u" shown only scrolled sideways, clipped by qt_scrollarea_viewport"_s}},
        {"row in a scroll area that cannot scroll sideways",
         -40,
         Qt::ScrollBarAlwaysOff,
         {proForma + u" clipped by qt_scrollarea_viewport"_s},
         {}},
    };
    // The pixels shown depend on the font.
    static const QRegularExpression pixels(u" \\(\\d+ of \\d+ pixels\\)$"_s);
    const auto withoutPixels = [](QStringList found) {
        for (QString &fault : found)
            fault.remove(pixels);
        return found;
    };
    for (const Case &shown : cases) {
        SCOPED_TRACE(shown.name);
        QWidget window;
        window.resize(700, 200);
        auto *row = new QWidget;
        row->setObjectName(u"PaRow"_s);
        auto *layout = new QHBoxLayout(row);
        for (const QString &caption : {u"Megtekintés"_s, u"Nyomtatás"_s, u"Kiegyenlítés"_s})
            layout->addWidget(new QPushButton(caption, row));
        auto *box = new QCheckBox(u"Díjbekérő (proforma számla)"_s, row);
        box->setObjectName(u"ChbProForma"_s);
        layout->addWidget(box);
        const QSize least = layout->minimumSize();
        if (shown.scroll) {
            auto *area = new QScrollArea(&window);
            area->setFrameShape(QFrame::NoFrame);
            area->setWidgetResizable(true);
            area->setHorizontalScrollBarPolicy(*shown.scroll);
            area->setWidget(row);
            area->setGeometry(0, 0, least.width() + shown.room, 120);
        } else {
            auto *panel = new QWidget(&window);
            panel->setObjectName(u"PaPanel"_s);
            panel->setGeometry(0, 0, least.width() + shown.room, 120);
            row->setParent(panel);
            row->setGeometry(QRect(QPoint(0, 0), least));
        }
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(withoutPixels(cutTexts(window)), shown.cut);
        EXPECT_EQ(withoutPixels(sidewaysScrolledTexts(window)), shown.sideways);
    }
}
