/*
 * Builds a small mock window out of real widgets and lets the user recolour it by clicking.
 * Presses on watched widgets come through the event filter, while the buttons use their clicked
 * signal; both lead to SampleClick. That asks for a colour, stores it in m_sample, repaints
 * everything from there and copies the sample to the scheme if one is set. m_sample is the single
 * source for painting, so twin parts on the two pages stay alike.
 */
#include "foundation/ui/designsamplepage.h"

#include "foundation/ui/ownerdraw.h"

#include <QColorDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the widget. The geometry is fixed and relative to that parent, as no layout is
// used.
template <typename W>
W *named(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Changes one role in the widget's present palette and keeps the others, so several calls on one
// widget add up. The colour goes to the active, inactive and disabled groups alike.
void setRole(QWidget *widget, QPalette::ColorRole role, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, toQColor(color));
    widget->setPalette(palette);
}

// The sample's own texts; they only show what the colours look like.
const QString SampleText = u"Aa Bb Cc 123"_s;

} // namespace

DesignSamplePage::DesignSamplePage(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"PaSample"_s);
    setAutoFillBackground(true);
    resize(388, 212);

    // The header spans the full width of 388; the page control below starts at 34 and is 178 high,
    // which fills the page's height of 212.
    ui.PaSampleHeader = named<QFrame>(this, u"PaSampleHeader"_s, {0, 0, 388, 26});
    ui.PaSampleHeader->setAutoFillBackground(true);
    ui.LaSampleHeader = named<QLabel>(ui.PaSampleHeader, u"LaSampleHeader"_s, {8, 0, 300, 26});
    ui.LaSampleHeader->setText(SampleText);
    QFont bold = ui.LaSampleHeader->font();
    bold.setBold(true);
    ui.LaSampleHeader->setFont(bold);
    ui.BuSampleClose = named<QPushButton>(ui.PaSampleHeader, u"BuSampleClose"_s, {362, 3, 20, 20});
    ui.BuSampleClose->setText(u"X"_s);
    ui.BuSampleClose->setFlat(true);
    ui.BuSampleClose->setFocusPolicy(Qt::NoFocus);

    ui.PcSample = named<QTabWidget>(this, u"PcSample"_s, {0, 34, 388, 178});
    installCommonPageControlDrawTab(ui.PcSample);
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    ui.TsSample1 = new QWidget;
    ui.TsSample1->setObjectName(u"TsSample1"_s);
    ui.TsSample2 = new QWidget;
    ui.TsSample2->setObjectName(u"TsSample2"_s);
    ui.PcSample->addTab(ui.TsSample1, u"1"_s);
    ui.PcSample->addTab(ui.TsSample2, u"2"_s);

    ui.LaSample1 = named<QLabel>(ui.TsSample1, u"LaSample1"_s, {10, 8, 220, 18});
    ui.MeSample = named<QPlainTextEdit>(ui.TsSample1, u"MeSample"_s, {10, 30, 220, 100});
    ui.MeSample->setPlainText(SampleText + u'\n' + SampleText);
    ui.MeSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.BuSampleOk1 = named<QPushButton>(ui.TsSample1, u"BuSampleOk1"_s, {246, 104, 90, 26});
    ui.PaBuFontColor = named<QFrame>(ui.TsSample1, u"PaBuFontColor"_s, {342, 104, 30, 26});

    ui.LaSample2 = named<QLabel>(ui.TsSample2, u"LaSample2"_s, {10, 8, 220, 18});
    ui.EdSample = named<QLineEdit>(ui.TsSample2, u"EdSample"_s, {10, 30, 220, 22});
    ui.EdSample->setText(SampleText);
    ui.BuSampleOk2 = named<QPushButton>(ui.TsSample2, u"BuSampleOk2"_s, {246, 104, 90, 26});
    ui.PaBuFontColor2 = named<QFrame>(ui.TsSample2, u"PaBuFontColor2"_s, {342, 104, 30, 26});

    for (QLabel *label : {ui.LaSample1, ui.LaSample2})
        label->setText(SampleText);
    for (QPushButton *button : {ui.BuSampleOk1, ui.BuSampleOk2}) {
        button->setText(u"OK"_s);
        button->setFocusPolicy(Qt::NoFocus);
        // The button handles its own mouse presses, so it is connected here and not entered in
        // m_parts.
        connect(button, &QPushButton::clicked, this,
                [this] { SampleClick(SamplePart::TestButton); });
    }
    for (QFrame *swatch : {ui.PaBuFontColor, ui.PaBuFontColor2}) {
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        // The label covers the whole swatch and is the widget under the mouse, so it is watched as
        // well as the frame.
        auto *text = new QLabel(u"Aa"_s, swatch);
        text->setAlignment(Qt::AlignCenter);
        text->setGeometry(swatch->rect());
        watch(swatch, SamplePart::ButtonFont);
        watch(text, SamplePart::ButtonFont);
    }
    // The close button closes nothing; it asks for the header colour.
    connect(ui.BuSampleClose, &QPushButton::clicked, this,
            [this] { SampleClick(SamplePart::Header); });

    watch(this, SamplePart::Background);
    watch(ui.TsSample1, SamplePart::Background);
    watch(ui.TsSample2, SamplePart::Background);
    watch(ui.PaSampleHeader, SamplePart::Header);
    watch(ui.LaSampleHeader, SamplePart::HeaderFont);
    watch(ui.LaSample1, SamplePart::LabelFont);
    watch(ui.LaSample2, SamplePart::LabelFont);
    // A text edit receives its mouse events on the viewport, so watching the edit itself would
    // miss the clicks.
    watch(ui.MeSample->viewport(), SamplePart::Memo);
    watch(ui.EdSample, SamplePart::Memo);

    // Paints the default colours of DesignSample, since no scheme can have been set yet.
    showSample();
}

void DesignSamplePage::watch(QWidget *widget, SamplePart part)
{
    m_parts.insert(widget, part);
    widget->installEventFilter(this);
}

// setScheme does not repaint, so call this after it to show the scheme's colours. Colours in the
// sample are overwritten.
void DesignSamplePage::loadFromScheme()
{
    if (!m_scheme)
        return;
    m_sample = sampleFromScheme(*m_scheme);
    showSample();
}

// Runs to the end before returning, with the dialog open in between. A cancelled or invalid choice
// leaves both sample and scheme untouched.
void DesignSamplePage::SampleClick(SamplePart part)
{
    const QColor initial = toQColor(m_sample.color(part));
    const std::optional<QColor> chosen =
        AskColor ? AskColor(initial) : [&]() -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this);
        return color.isValid() ? std::optional(color) : std::nullopt;
    }();
    if (!chosen || !chosen->isValid())
        return;
    // The sample must change first, because showSample and ApplySampleToScheme both read it. The
    // copy takes the whole sample, not just the clicked part.
    m_sample.setColor(part, fromQColor(*chosen));
    showSample();
    if (part != SamplePart::TestButton && m_scheme)
        ApplySampleToScheme(m_sample, *m_scheme);
}

bool DesignSamplePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const auto part = m_parts.constFind(watched);
        if (part != m_parts.constEnd()) {
            SampleClick(*part);
            // Consuming the press keeps it from going on to the parent, which may be watched too:
            // a click on the header text would otherwise ask for the header's colour as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void DesignSamplePage::showSample()
{
    const DesignSample &s = m_sample;
    // The tab bar takes the background colour too, though it is not a watched part.
    for (QWidget *area : {static_cast<QWidget *>(this), ui.TsSample1, ui.TsSample2,
                          static_cast<QWidget *>(ui.PcSample->tabBar())})
        setRole(area, QPalette::Window, s.background);
    for (QWidget *page : {ui.TsSample1, ui.TsSample2})
        page->setAutoFillBackground(true);
    setRole(ui.PaSampleHeader, QPalette::Window, s.headerColor);
    setRole(ui.LaSampleHeader, QPalette::WindowText, s.headerFontColor);
    setRole(ui.BuSampleClose, QPalette::ButtonText, s.headerFontColor);
    setRole(ui.BuSampleClose, QPalette::Button, s.headerColor);
    for (QLabel *label : {ui.LaSample1, ui.LaSample2})
        setRole(label, QPalette::WindowText, s.labelFontColor);
    for (QWidget *edit :
         {static_cast<QWidget *>(ui.MeSample), static_cast<QWidget *>(ui.EdSample)}) {
        setRole(edit, QPalette::Base, s.memoColor);
        // Black whatever the label font is, like the grid text that ApplySampleToScheme sets.
        setRole(edit, QPalette::Text, Colors::clBlack);
    }
    for (QPushButton *button : {ui.BuSampleOk1, ui.BuSampleOk2}) {
        setRole(button, QPalette::Button, s.testButtonColor);
        setRole(button, QPalette::ButtonText, s.buttonFontColor);
    }
    for (QFrame *swatch : {ui.PaBuFontColor, ui.PaBuFontColor2}) {
        setRole(swatch, QPalette::Window, s.testButtonColor);
        // The "Aa" label has no palette of its own and inherits this colour from the swatch.
        setRole(swatch, QPalette::WindowText, s.buttonFontColor);
    }
}

#include "moc_designsamplepage.cpp"
