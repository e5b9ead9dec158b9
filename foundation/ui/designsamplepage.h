#pragma once

#include "foundation/ui/designsample.h"

#include <QColor>
#include <QFrame>
#include <QHash>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The colour scheme editor's sample: a header panel with its text and close button, and a page
// control whose two pages each hold a label, an edit field and an OK button with the button-font
// swatch. A click on a part asks for its colour; the part and its twin on the other page take it
// and the sample is copied into the scheme (the OK buttons only try a swatch colour out).
class DesignSamplePage : public QFrame
{
    Q_OBJECT
public:
    explicit DesignSamplePage(QWidget *parent = nullptr);

    // The scheme the sample is copied into; not owned. Null: the sample stays a sample.
    void setScheme(ColorScheme *scheme) { m_scheme = scheme; }
    // Shows the sample as the scheme is now.
    void loadFromScheme();
    const DesignSample &sample() const { return m_sample; }

    // Asks for a colour, starting from the part's; nullopt when the user cancels. Unset: the
    // desktop's colour dialog.
    std::function<std::optional<QColor>(const QColor &initial)> AskColor;

    // A click on a sample part.
    void SampleClick(SamplePart part);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget, SamplePart part);
    void showSample();

    ColorScheme *m_scheme = nullptr;
    DesignSample m_sample;
    QHash<QObject *, SamplePart> m_parts;
    struct
    {
        QFrame *PaSampleHeader = nullptr;
        QLabel *LaSampleHeader = nullptr;
        QPushButton *BuSampleClose = nullptr;
        QTabWidget *PcSample = nullptr;
        QWidget *TsSample1 = nullptr;
        QWidget *TsSample2 = nullptr;
        QLabel *LaSample1 = nullptr;
        QLabel *LaSample2 = nullptr;
        QPlainTextEdit *MeSample = nullptr;
        QLineEdit *EdSample = nullptr;
        QPushButton *BuSampleOk1 = nullptr;
        QPushButton *BuSampleOk2 = nullptr;
        QFrame *PaBuFontColor = nullptr;
        QFrame *PaBuFontColor2 = nullptr;
    } ui;
};
