/*
 * Shows a list of stock differences and lets the user apply them as a correction or undo the last
 * one. The rows live in the DifferenceMT dataset of the StockCorrection object, which the window
 * only refers to; the grid reads them through m_model. Activation shows what the last correction
 * was, generateList builds the rows and unlocks the correction, and both goCorrection and
 * undoLastCorrection ask first and close the window with OK after their work.
 */
#include "stock/ui/tstockcorrectionform.h"

#include "foundation/dataset/displayformat.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "stock/stockcorrection.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TStockCorrectionForm::TStockCorrectionForm(StockCorrection &correction, TConfig &config,
                                           DialogService &dialogs, TKorvProvider &texts,
                                           QWidget *parent)
    : TBaseForm(parent)
    , m_correction(correction)
    , m_config(config)
    , m_dialogs(dialogs)
    , m_texts(texts)
{
    setObjectName(u"StockCorrectionForm"_s);
    buildUi();
}

// The dataset belongs to the correction object and outlives the window, so its rows are dropped
// here and the next window does not start with an old list. The model is still alive at this
// point: as a child object it is deleted after this body.
TStockCorrectionForm::~TStockCorrectionForm()
{
    DataSet &list = m_correction.DifferenceMT;
    if (list.isActive()) {
        list.emptyDataSet();
        list.close();
    }
}

QString TStockCorrectionForm::text(const QString &key) const
{
    return m_texts.GetValue(key);
}

// Runs once from the constructor. It sets captions on the fields of DifferenceMT by name, so the
// dataset must have its fields before the window is created, even though no list has been built
// yet.
void TStockCorrectionForm::buildUi()
{
    setVisualCaption(text(u"StockCorrectionCaption"_s));
    // Takes the member pointer by reference, so that the new button is stored in ui and not in a
    // local copy.
    const auto button = [this](QPushButton *&member, const QString &name, const QString &caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(name);
    };
    ui.GrDifference = new QTableView(this);
    ui.GrDifference->setObjectName(u"GrDifference"_s);
    m_model = new DataSetModel(m_correction.DifferenceMT, this);
    ui.GrDifference->setModel(m_model);
    ui.GrDifference->horizontalHeader()->setStretchLastSection(true);
    DataSet &list = m_correction.DifferenceMT;
    list.fieldByName(u"PRODUCTNAME"_s).setDisplayLabel(text(u"ProductsCaption"_s));
    list.fieldByName(u"ME"_s).setDisplayLabel(text(u"MECaption"_s));
    list.fieldByName(u"STOCK"_s).setDisplayLabel(text(u"KeszletCaption"_s));
    list.fieldByName(u"STOCKMOVE"_s).setDisplayLabel(text(u"KeszletMozgasCaption"_s));
    list.fieldByName(u"DIFFERENCE"_s).setDisplayLabel(text(u"KulonbsegCaption"_s));

    // Gives the built-in Hungarian caption when the translation answers with an empty text, so no
    // button is left blank.
    const auto textOr = [this](const QString &key, const QString &fallback) {
        const QString answer = text(key);
        return answer.isEmpty() ? fallback : answer;
    };
    button(ui.BuGenerateList, u"BuGenerateList"_s,
           textOr(u"StockBuildCorrectionListCaption"_s, u"Korrekciós lista összeállítása"_s));
    button(ui.BuGoCorrection, u"BuGoCorrection"_s,
           textOr(u"ExecuteCorrectionCaption"_s, u"Korrekció végrehajtása"_s) + u' ');
    button(ui.BuPrintList, u"BuPrintList"_s,
           textOr(u"StockPrintListCaption"_s, u"Lista nyomtatása"_s));
    button(ui.BuCancel, u"BuCancel"_s, textOr(u"CancelButton"_s, u"Mégsem"_s));
    ui.GbUndoCorrection =
        new QGroupBox(textOr(u"PreviousCorrectionCaption"_s, u"Előző korrekció"_s), this);
    ui.GbUndoCorrection->setObjectName(u"GbUndoCorrection"_s);
    // A child of the group box, so disabling the box in ShowCorrectionState also disables this
    // button.
    ui.BuUndoLastCorrection = new QPushButton(
        textOr(u"UndoCorrectionCaption"_s, u"Korrekció visszavonása"_s), ui.GbUndoCorrection);
    ui.BuUndoLastCorrection->setObjectName(u"BuUndoLastCorrection"_s);
    ui.LaLastCorrectionDate = new QLabel(ui.GbUndoCorrection);
    ui.LaLastCorrectionDate->setObjectName(u"LaLastCorrectionDate"_s);
    ui.LaLastCorrectionStock = new QLabel(ui.GbUndoCorrection);
    ui.LaLastCorrectionStock->setObjectName(u"LaLastCorrectionStock"_s);
    auto *undoLayout = new QVBoxLayout(ui.GbUndoCorrection);
    undoLayout->addWidget(ui.LaLastCorrectionDate);
    undoLayout->addWidget(ui.LaLastCorrectionStock);
    undoLayout->addWidget(ui.BuUndoLastCorrection);

    // Stays off until generateList has found differences; there is nothing to apply before that.
    ui.BuGoCorrection->setEnabled(false);
    // The report engine of the list is not in this program: printing stays off.
    ui.BuPrintList->setEnabled(false);

    auto *side = new QVBoxLayout;
    side->addWidget(ui.BuGenerateList);
    side->addWidget(ui.BuGoCorrection);
    side->addWidget(ui.GbUndoCorrection);
    side->addStretch();
    side->addWidget(ui.BuPrintList);
    side->addWidget(ui.BuCancel);
    auto *content = new QHBoxLayout;
    content->addWidget(ui.GrDifference, 1);
    content->addLayout(side);
    // The layout goes on the panel from PaMain(), not on the form itself.
    auto *layout = new QVBoxLayout(PaMain());
    layout->addLayout(content);

    // The three buttons that work on the stock data run inside runGuarded; Cancel merely closes
    // and needs no guard.
    connect(ui.BuGenerateList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { generateList(); }); });
    connect(ui.BuGoCorrection, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { goCorrection(); }); });
    connect(ui.BuUndoLastCorrection, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { undoLastCorrection(); }); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The state is read on activation and not in the constructor, so the labels are current each time
// the window is activated.
void TStockCorrectionForm::FormActivate()
{
    TBaseForm::FormActivate();
    runGuarded(this, [this] { ShowCorrectionState(); });
}

// The count decides everything shown here. With 3 corrected items the box is on and the labels
// give the stored date and 3; with 0 the box is off and both labels end in a dash.
void TStockCorrectionForm::ShowCorrectionState()
{
    const int count = m_correction.LastCorrectionCount();
    ui.GbUndoCorrection->setEnabled(count > 0);
    if (count > 0) {
        // The date comes from the configuration, while the count comes from the correction object;
        // the date is read only when there is something to undo.
        ui.LaLastCorrectionDate->setText(
            text(u"CorrectionDateCaption"_s) + u": "_s +
            DisplayFormat::screenDate(m_config.GetLastStockCorrectionDate()));
        ui.LaLastCorrectionStock->setText(text(u"AdjustedStockCaption"_s) + u": "_s +
                                          QString::number(count));
    } else {
        ui.LaLastCorrectionDate->setText(text(u"CorrectionDateCaption"_s) + u": -"_s);
        ui.LaLastCorrectionStock->setText(text(u"AdjustedStockCaption"_s) + u": -"_s);
    }
}

// Can be run repeatedly. The correction button follows the latest result, so a new list without
// rows switches it off again.
void TStockCorrectionForm::generateList()
{
    const bool rows = m_correction.CreateDifferenceList();
    ui.BuGoCorrection->setEnabled(rows);
}

void TStockCorrectionForm::goCorrection()
{
    // Any answer but yes leaves the list and the buttons as they were.
    if (m_dialogs.Confirmation(text(u"CorrectionConfirmation"_s), false) != crYes)
        return;
    // Both buttons go off before the work starts, so that neither a second correction nor a new
    // list can be started while the rows are being applied.
    ui.BuGenerateList->setEnabled(false);
    ui.BuGoCorrection->setEnabled(false);
    m_correction.ApplyCorrection();
    ui.BuGenerateList->setEnabled(true);
    // Closing with OK tells the caller that the stock was changed. The list just applied is
    // emptied when the window is destroyed, so it is not offered a second time.
    accept();
}

// Works without a generated list: the correction object itself knows what to take back, and the
// button is reachable only while ShowCorrectionState found a count above 0.
void TStockCorrectionForm::undoLastCorrection()
{
    if (m_dialogs.Confirmation(text(u"UndoCorrectionConfirmation"_s), false) != crYes)
        return;
    m_correction.UndoLastCorrection();
    // The labels still show the correction just undone, but the window closes here and the next
    // activation reads the state anew.
    accept();
}

#include "moc_tstockcorrectionform.cpp"
