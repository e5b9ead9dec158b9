#include "exchange/listexport/ui/tformfillerexportform.h"
#include "exchange/listexport/ui/ttaxauditexportform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/uienvironment.h"
#include "invoicefixture.h"

#include <QDir>
#include <QRegularExpression>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class AuditWindowsTest : public InvoiceFixtureTest
{
protected:
    // The windows' language: the message of a written file as the Hungarian file words it.
    void SetUp() override
    {
        InvoiceFixtureTest::SetUp();
        m_language.setvalue(u"TaxAuditXmlWrittenInformation"_s,
                            u"Az xml állomány, benne %d db számlával elkészült az alábbi helyre:"_s);
        uiEnvironment().language = &m_language;
    }
    void TearDown() override
    {
        uiEnvironment().language = nullptr;
        InvoiceFixtureTest::TearDown();
    }

    TKorvLanguage m_language;
};

// The authority's file needs a filter: with none the button does nothing; with the period's
// dates it writes the file and says how many invoices it holds. The accountant's copy runs
// without the checks.
TEST_F(AuditWindowsTest, TheTaxAuditWindowChecksItsFiltersAndWritesTheFile)
{
    const QString path = m_folder.filePath(u"NAV_AEA.xml"_s);
    TaxAuditExportServices services{data(), m_dialogs};
    QStringList suggested;
    services.chooseFile = [&](const QString &, const QString &name, const QString &) {
        suggested.append(name);
        return path;
    };
    TTaxAuditExportForm form(services);
    form.ChbAEADateFilter->setChecked(false);
    form.BuAEAExport->click();
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    form.ChbAEADateFilter->setChecked(true);
    form.DtpAEADateFrom->setDate({2026, 3, 1});
    form.DtpAEADateTo->setDate({2026, 3, 31});
    form.BuAEAExport->click();
    ASSERT_EQ(suggested, QStringList{u"NAV_AEA.xml"_s});
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, int(itOK));
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"4 db"_s));

    form.DtpAEADateTo->setDate({2015, 1, 1});
    form.BuAEAExportSpecial->click();
    EXPECT_EQ(suggested.last(), u"NAV_AEA_SPECIAL.xml"_s);
}

// The filter's warnings in the languages the program ships: without a language file and with
// the Hungarian one as they always read, with the English one without a Hungarian word.
TEST_F(AuditWindowsTest, TheTaxAuditWindowWarnsInTheChosenLanguage)
{
    TaxAuditExportServices services{data(), m_dialogs};
    services.chooseFile = [](const QString &, const QString &, const QString &) {
        return QString();
    };
    TTaxAuditExportForm form(services);
    const auto warning = [&form] {
        form.ChbAEADateFilter->setChecked(true);
        form.DtpAEADateFrom->setDate({2015, 3, 1});
        form.DtpAEADateTo->setDate({2015, 3, 31});
        form.BuAEAExport->click();
        BalloonWidget *balloon = ShellBalloon::showing();
        return balloon ? balloon->message() : QString();
    };
    static const QRegularExpression hungarian(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    m_language.setItems({});
    const QString builtIn = warning();
    ASSERT_TRUE(builtIn.contains(hungarian)) << builtIn.toStdString();
    const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
    m_language.setFilename(shipped.filePath(u"KVI_hungarian.lng"_s));
    m_language.loadlanguage();
    EXPECT_EQ(warning(), builtIn);
    m_language.setFilename(shipped.filePath(u"KVI_english.lng"_s));
    m_language.loadlanguage();
    const QString english = warning();
    EXPECT_FALSE(english.isEmpty());
    EXPECT_FALSE(english.contains(hungarian)) << english.toStdString();
    ShellBalloon::close();
}

// The declarant's data come from the settings and go back when the window closes; the period
// is the previous month; the export writes the form's file.
TEST_F(AuditWindowsTest, TheFormFillerWindowKeepsItsDataAndWritesTheFile)
{
    m_shell.config()->SetPTGSZLAA_Nev(u"Minta Bt."_s);
    const QString path = m_folder.filePath(u"ptg.xml"_s);
    FormFillerExportServices services{data(), [this]() -> TConfig & { return *m_shell.config(); },
                                      m_dialogs};
    services.today = [] { return QDate(2026, 4, 15); };
    QString suggested;
    services.chooseFile = [&](const QString &, const QString &name) {
        suggested = name;
        return path;
    };
    {
        TFormFillerExportForm form(services);
        form.InitForm();
        EXPECT_EQ(form.edit(u"Ed_Nev"_s)->text(), u"Minta Bt."_s);
        EXPECT_EQ(form.DtpStartDate->date(), QDate(2026, 3, 1));
        EXPECT_EQ(form.DtpEndDate->date(), QDate(2026, 3, 31));
        form.edit(u"Ed_PenzatvetelTelepules"_s)->setText(u"  Szeged "_s);
        form.show();
        form.BuExportPTGSZLAH->click();
    }
    EXPECT_EQ(suggested, u"NAV_ANYK_PTGSZLAH_20260301_20260331.xml"_s);
    EXPECT_TRUE(fileBytes(path).contains("<mezo eazon=\"0B0001B008A\">Szeged</mezo>"));
    EXPECT_EQ(m_shell.config()->GetPTGSZLAA_Penzatvetel_Telepules(), u"Szeged"_s);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, int(itOK));
}
