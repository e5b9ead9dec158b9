// The document pages' keyboard-entry tests' fixture: the three pages (delivery note, quotation,
// goods receipt), their controls and draft tables, and the main window opened on one of them.

#pragma once

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "documents/editor/ui/draftentrycontrols.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "documents/editor/ui/draftpickpanel.h"
#include "documents/editor/ui/reliabilitystyle.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/tmainform.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace {

// One page of the three: its tab, the frame, the controls that differ, its draft tables.
struct PageCase
{
    const char *name;
    QString sheet;
    QString newButton, cancelButton;
    QString grid;
    QString partnerName; // the partner's name edit
    QString header, lines;
    QString partnerField; // the header's column of the partner's name
    QString filterSuffix; // the ending of the pick panel's product filters' names
};

const PageCase Pages[] = {
    {"delivery note", u"MTsDelivery"_s, u"BuNewDelivery"_s, u"BuCancelDelivery"_s,
     u"DbgDeliveryItem"_s, u"DBEVevoNev"_s, u"SZLEVF_TMP"_s, u"SZLEVT_TMP"_s, u"VEVONEV"_s,
     u"_NewDelivery"_s},
    {"quotation", u"MTsQuotation"_s, u"BuNewQuotation"_s, u"BuCancelQuotation"_s,
     u"DbgQuotationItem"_s, u"DBEVevoNev"_s, u"AJANLF_TMP"_s, u"AJANLT_TMP"_s, u"VEVONEV"_s,
     u"_NewQuotation"_s},
    {"goods receipt", u"MTsIncomingCert"_s, u"BuNewIncomingCert"_s, u"BuCancelIncomingCert"_s,
     u"DbgIncomingCertItem"_s, u"DBESzallitoNev"_s, u"BEBIZF_TMP"_s, u"BEBIZT_TMP"_s,
     u"SZALLITONEV"_s, u"_NewIncomingCert"_s},
};

class DocumentEntryPageTest : public ShellTest
{
protected:
    QWidget &openPage(LedgoraApplication &app, const PageCase &page)
    {
        app.MainForm()->resize(1400, 900);
        app.MainForm()->tabSheetHandler(true, page.sheet, true);
        // Shown and active, so that keys go to the widget with the focus.
        app.MainForm()->show();
        app.MainForm()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm()));
        QWidget *frame = app.MainForm()->PageOf(page.sheet);
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    template <typename T>
    T *control(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    DraftEntryControls &entry(QWidget &page)
    {
        if (auto *draft = qobject_cast<TDraftPageFrame *>(&page))
            return draft->EntryControls();
        return qobject_cast<TGoodsReceiptFrame *>(&page)->EntryControls();
    }
    QVariant value(const QString &sql) { return db().scalar(sql); }
    // Keys go where the user's focus is.
    static void keys(const QString &text) { DocumentPageTesting::focusedKeys(text); }
    static void key(Qt::Key pressed) { DocumentPageTesting::focusedKey(pressed); }
    void threeScrews(LedgoraApplication &app) { DocumentPageTesting::addThreeScrews(app); }
    // The draft dropped, for the next page.
    void cancelDraft(QWidget &page, const PageCase &c)
    {
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(page, c.cancelButton)->click();
    }
    void setLineEditors(QWidget &page, DraftEntryControls::Editors editors)
    {
        entry(page).setEditors(std::move(editors));
    }
};

} // namespace
