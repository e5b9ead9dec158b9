// The print question of envelopes, labels and postal cheques, offscreen, over a started data
// module and a stand-in printer list: the printer list starts on the kind's printer and keeps
// every change; for envelopes a printer or template whose envelope size the printer does not take
// is told at the printer list, and the template chosen is kept as the last used one.

#include "invoiceeditortesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/ui/tconfirmationforms.h"

#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ConfirmationRules::TTemplateType;

namespace {

const QString unsupportedSize =
    u"Az aktuális borítékméretet a kiválasztott nyomtató nem támogatja! Ha ezt a nyomtatót "
    u"kívánja használni akkor ellenőrizze a támogatott boríték méreteket!"_s;

class TemplateConfirmationTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        uiEnvironment().printerNames = [] {
            return QStringList{u"Irodai"_s, u"Boríték"_s, u"Csak A4"_s, u"Néma"_s};
        };
        insertRow(u"ENVELOPETEMPLATES"_s,
                  {{u"ID"_s, 9101}, {u"TEMPLATENAME"_s, u"AAA DL"_s}, {u"PAPERSIZE"_s, 27}});
        insertRow(u"ENVELOPETEMPLATES"_s,
                  {{u"ID"_s, 9102}, {u"TEMPLATENAME"_s, u"AAB C6"_s}, {u"PAPERSIZE"_s, 31}});
        insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 9201}, {u"TEMPLATENAME"_s, u"AAA címke"_s}});
        insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 9202}, {u"TEMPLATENAME"_s, u"AAB címke"_s}});
        config().SetLastEnvelopeTemplateId(9101);
        config().SetLastEtiquetteTemplateId(9201);
        config().SetEnvelopePrinter(u"Boríték"_s);
        QToolTip::hideText();
    }
    void TearDown() override
    {
        uiEnvironment().printerNames = {};
        QToolTip::hideText();
        InvoiceEditorTest::TearDown();
    }
    // The stand-in driver: the papers each printer offers; "Néma" cannot be asked.
    static bool papers(QList<quint16> &codes, const QString &printer)
    {
        if (printer == u"Néma"_s)
            return false;
        codes = printer == u"Boríték"_s ? QList<quint16>{9, 27, 28} : QList<quint16>{9};
        return true;
    }
    void prepare(TTemplateConfirmationForm &window, TTemplateType type)
    {
        window.setTemplates(form(), m_dialogs);
        window.setPaperList(papers);
        window.Prepare(type, u"Nyomtatja?"_s);
    }
    static QComboBox *printers(TTemplateConfirmationForm &window)
    {
        return window.findChild<QComboBox *>(u"CobPrinterlist"_s);
    }
    static QComboBox *templates(TTemplateConfirmationForm &window)
    {
        return window.findChild<QComboBox *>(u"CobTemplates"_s);
    }
};

} // namespace

TEST_F(TemplateConfirmationTest, ThePrinterListStartsOnTheKindsPrinterAndKeepsEveryChange)
{
    struct Case
    {
        const char *name;
        TTemplateType type;
        QString stored;   // the kind's printer setting before
        QString selected; // the printer the window starts on
        bool templateList;
        QString (TConfig::*setting)() const;
    };
    const Case cases[] = {
        {"envelope, its printer installed", TTemplateType::ttEnvelope, u"Boríték"_s,
         u"Boríték"_s, true, &TConfig::GetEnvelopePrinter},
        {"label, its printer gone", TTemplateType::ttEtiquette, u"Eltűnt"_s, u"Irodai"_s, true,
         &TConfig::GetEtiquettePrinter},
        {"cheque, no printer stored", TTemplateType::ttCheque, QString(), u"Irodai"_s, false,
         &TConfig::GetChequePrinter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmationRules::storePrinterSetting(config(), c.type, c.stored);
        TTemplateConfirmationForm window(config());
        prepare(window, c.type);
        EXPECT_EQ(printers(window)->currentText(), c.selected);
        // A printer not in the list gives way to the first, which is kept at once.
        EXPECT_EQ((config().*c.setting)(), c.selected);
        EXPECT_EQ(templates(window)->isVisibleTo(&window), c.templateList);
        EXPECT_EQ(window.SelectedTemplateId() > 0, c.templateList);

        printers(window)->setCurrentText(u"Csak A4"_s);
        EXPECT_EQ((config().*c.setting)(), u"Csak A4"_s);

        // The final choice is kept whatever the answer.
        QTimer::singleShot(0, &window, [] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            auto *list = modal->findChild<QComboBox *>(u"CobPrinterlist"_s);
            list->setCurrentText(u"Irodai"_s);
            modal->findChild<QPushButton *>(u"BuNo"_s)->click();
        });
        EXPECT_EQ(window.Confirmation(c.type, u"Nyomtatja?"_s), crNo);
        EXPECT_EQ((config().*c.setting)(), u"Irodai"_s);
    }
    // Yes is the program's yes.
    TTemplateConfirmationForm window(config());
    window.setTemplates(form(), m_dialogs);
    QTimer::singleShot(0, &window, [] {
        QApplication::activeModalWidget()->findChild<QPushButton *>(u"BuYes"_s)->click();
    });
    EXPECT_EQ(window.Confirmation(TTemplateType::ttEtiquette, u"Nyomtatja?"_s), crYes);
}

TEST_F(TemplateConfirmationTest, AnEnvelopeSizeThePrinterDoesNotTakeIsToldAtThePrinterList)
{
    TTemplateConfirmationForm window(config());
    prepare(window, TTemplateType::ttEnvelope);
    EXPECT_EQ(templates(window)->currentText(), u"AAA DL"_s);
    EXPECT_EQ(window.SelectedTemplateId(), 9101);
    EXPECT_TRUE(QToolTip::text().isEmpty()); // opening tells nothing

    struct Step
    {
        const char *name;
        QString printer;  // chosen when not empty
        QString envelope; // template chosen when not empty
        bool told;        // the unsupported size is told
        bool error;       // the printer could not be asked
    };
    const Step steps[] = {
        {"printer without DL paper", u"Csak A4"_s, QString(), true, false},
        {"printer with DL paper", u"Boríték"_s, QString(), false, false},
        {"C6 template, which it has not", QString(), u"AAB C6"_s, true, false},
        {"DL template again", QString(), u"AAA DL"_s, false, false},
        {"printer that cannot be asked", u"Néma"_s, QString(), true, true},
    };
    // A balloon of its own stands before each step, so that one not shown is seen.
    const QString before = u"-"_s;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        QToolTip::showText(QPoint(1, 1), before, &window);
        m_dialogs.shown.clear();
        if (!s.printer.isEmpty())
            printers(window)->setCurrentText(s.printer);
        if (!s.envelope.isEmpty())
            templates(window)->setCurrentIndex(templates(window)->findText(s.envelope));
        EXPECT_EQ(QToolTip::text(), s.told ? unsupportedSize : before);
        ASSERT_EQ(m_dialogs.shown.size(), s.error ? 1 : 0);
        if (s.error) {
            EXPECT_EQ(m_dialogs.shown[0].type, itError);
            EXPECT_TRUE(m_dialogs.shown[0].text.startsWith(u"Hiba történt a nyomtató"_s))
                << m_dialogs.shown[0].text.toStdString();
        }
    }
}

TEST_F(TemplateConfirmationTest, TheEnvelopeTemplateChosenIsKeptAsTheLastUsedOne)
{
    // A remembered template that is gone: the first by name, and nothing is written yet.
    config().SetLastEnvelopeTemplateId(9999);
    {
        TTemplateConfirmationForm window(config());
        prepare(window, TTemplateType::ttEnvelope);
        EXPECT_EQ(templates(window)->currentText(), u"AAA DL"_s);
        EXPECT_EQ(config().GetLastEnvelopeTemplateId(), 9999);
        templates(window)->setCurrentIndex(templates(window)->findText(u"AAB C6"_s));
        EXPECT_EQ(config().GetLastEnvelopeTemplateId(), 9102);
        EXPECT_EQ(QToolTip::text(), unsupportedSize); // the envelope printer has no C6 paper
    }
    // The next question starts on it.
    TTemplateConfirmationForm window(config());
    prepare(window, TTemplateType::ttEnvelope);
    EXPECT_EQ(window.SelectedTemplateId(), 9102);

    // A label template chosen is the caller's to load; the envelope's stays.
    // No envelope size is checked for labels.
    TTemplateConfirmationForm labels(config());
    prepare(labels, TTemplateType::ttEtiquette);
    EXPECT_EQ(labels.SelectedTemplateId(), 9201);
    QToolTip::showText(QPoint(1, 1), u"-"_s, &labels);
    templates(labels)->setCurrentIndex(templates(labels)->findText(u"AAB címke"_s));
    printers(labels)->setCurrentText(u"Csak A4"_s);
    EXPECT_EQ(labels.SelectedTemplateId(), 9202);
    EXPECT_EQ(config().GetLastEnvelopeTemplateId(), 9102);
    EXPECT_EQ(config().GetLastEtiquetteTemplateId(), 9201);
    EXPECT_EQ(QToolTip::text(), u"-"_s);
}
