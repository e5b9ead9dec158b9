/*
 * Clicks the buttons of the export window and checks the files, messages and dialog results that
 * follow. services() gives the form callbacks that count rebuilds, look up feature keys and answer
 * the file prompt with a set path, while the fixture's members record what was asked. The golden
 * files are compared with the invoices the base fixture stores.
 */
#include "exchange/listexport/ui/tinvoiceexportform.h"
#include "foundation/settings/tconfig.h"
#include "invoicefixture.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class InvoiceExportFormTest : public InvoiceFixtureTest
{
protected:
    InvoiceExportServices services(const QString &file)
    {
        InvoiceExportServices s{data(), [this]() -> TConfig & { return *m_shell.config(); },
                                m_dialogs};
        s.rebuildList = [this] {
            ++m_rebuilds;
            openList();
        };
        s.featureOn = [this](const QString &key) { return m_features.contains(key); };
        // The path is captured by value, because the prompt comes long after services() has
        // returned.
        s.chooseFile = [this, file](const QString &, const QString &suggested, const QString &) {
            m_suggested.append(suggested);
            return file;
        };
        return s;
    }
    template<typename T>
    T *child(QWidget &form, const QString &name)
    {
        T *found = form.findChild<T *>(name);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; the message
        // names the child that was not found.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QStringList m_features;
    QStringList m_suggested;
    int m_rebuilds = 0;
};

// The accounting panels follow their feature keys; the list button rebuilds the list and writes
// it; the HA-MAR-KA button writes the summary of the list as it stands and closes the window.
TEST_F(InvoiceExportFormTest, ExportsAreReachableByTheirKeysAndWriteTheirFiles)
{
    const QString list = m_folder.filePath(u"lista.csv"_s);
    {
        TInvoiceExportForm form(services(list));
        // The form is never shown, so isVisible() would be false for every child; isHidden() tells
        // whether the panel itself was hidden.
        EXPECT_TRUE(child<QWidget>(form, u"GbSpecialExport"_s)->isHidden());
        child<QPushButton>(form, u"BuExport"_s)->click();
        EXPECT_EQ(m_rebuilds, 1);
        EXPECT_EQ(m_suggested.last(), u"Ledgora_Adatexport_Szamlalista.csv"_s);
        expectGolden(list, u"szamlalista_alap.csv"_s);
        // Guards last(), which must not be called on an empty list.
        ASSERT_FALSE(m_dialogs.shown.isEmpty());
        EXPECT_EQ(m_dialogs.shown.last().type, int(itOK));
        EXPECT_EQ(form.result(), int(QDialog::Accepted));
    }
    m_features = {u"ExportToKontir2000"_s, u"ExportToHA-MAR-KA"_s, u"ExportToAB4"_s};
    {
        // AB4 asks for both files; they hold the invoices of the register's filter.
        InvoiceExportServices withFilter = services(m_folder.filePath(u"ab4.csv"_s));
        // Handed out in order, customers first and items second; a third prompt would find the
        // list empty. The lambda refers to this list, so it has to outlive the form's use of it.
        QStringList files{m_folder.filePath(u"AB4TRUGY.csv"_s), m_folder.filePath(u"AB4FRGSZ.csv"_s)};
        withFilter.chooseFile = [&files](const QString &, const QString &, const QString &) {
            return files.takeFirst();
        };
        // Setting this callback is what brings up PaExp2: the later form has the same feature keys
        // but no filter, and hides it.
        withFilter.listFilter = [] { return InvoiceListFilter{}; };
        TInvoiceExportForm form(withFilter);
        EXPECT_FALSE(child<QWidget>(form, u"PaExp2"_s)->isHidden());
        child<QPushButton>(form, u"BuExportToAB4"_s)->click();
        expectGolden(m_folder.filePath(u"AB4TRUGY.csv"_s), u"AB4TRUGY.csv"_s);
        expectGolden(m_folder.filePath(u"AB4FRGSZ.csv"_s), u"AB4FRGSZ.csv"_s);
    }
    const QString summary = m_folder.filePath(u"hamarka.csv"_s);
    TInvoiceExportForm form(services(summary));
    EXPECT_TRUE(child<QWidget>(form, u"PaExp2"_s)->isHidden()); // no filter of the register
    EXPECT_FALSE(child<QWidget>(form, u"PaExp1"_s)->isHidden());
    EXPECT_FALSE(child<QWidget>(form, u"PaExp3"_s)->isHidden());
    child<QPushButton>(form, u"BuExportToHA_MAR_KA"_s)->click();
    // Still the one rebuild of the first block: neither the AB4 nor the HA-MAR-KA button rebuilds,
    // so the summary reads the list left open since then.
    EXPECT_EQ(m_rebuilds, 1);
    expectGolden(summary, u"hamarka.csv"_s);
    // The folder of the chosen file is remembered, without the file name.
    EXPECT_EQ(m_shell.config()->GetDataexport_Path(), m_folder.path());
}

// A Kontír export into a folder that is not there says so and leaves the window open.
TEST_F(InvoiceExportFormTest, AFailedKontirExportIsReported)
{
    m_features = {u"ExportToKontir2000"_s};
    openList();
    TInvoiceExportForm form(services(m_folder.filePath(u"nincs/k.txt"_s)));
    // Counted just before the click, so that exactly one new message can be put down to the
    // export.
    const int before = int(m_dialogs.shown.size());
    child<QPushButton>(form, u"BuExportToKontir2000_F"_s)->click();
    ASSERT_EQ(int(m_dialogs.shown.size()), before + 1);
    EXPECT_EQ(m_dialogs.shown.last().type, int(itError));
    EXPECT_EQ(m_suggested.last(), u"KVExportToKontir2000.txt"_s);
    EXPECT_NE(form.result(), int(QDialog::Accepted));
}
