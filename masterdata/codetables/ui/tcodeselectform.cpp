/*
 * Lets the user choose a row by moving the dataset's own cursor. The two Select functions position
 * the table on the value the caller's field holds and then run the picker over it. The grid and
 * the search by typed character work on that same dataset, so after mrOk the caller reads the
 * choice from the current row. Nothing here moves the cursor back after Cancel.
 */
#include "masterdata/codetables/ui/tcodeselectform.h"

#include "masterdata/codetables/taxrates.h"
#include "masterdata/codetables/unitsandpaymodes.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QBoxLayout>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

TCodeSelectForm::TCodeSelectForm(DataSet &dataSet, const QString &fieldName, QWidget *parent)
    : TCodeTableForm(parent)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
    setObjectName(u"CodeSelectForm"_s);
    m_grid = new TKvDBGridXE(PaMain());
    m_grid->setObjectName(u"DbgSelect"_s);
    m_grid->setOptions(dgColLines | dgRowLines | dgRowSelect);
    m_grid->setColumns({GridColumn{fieldName}});
    m_grid->setStrechedColumnIndex(0);
    m_grid->setDataSet(&dataSet);
    body()->addWidget(m_grid, 1);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { done(mrOk); });
    setKeyPreview(true);
    setClientSize(300, 360);
}

TCodeSelectForm::~TCodeSelectForm()
{
    // The dataset belongs to the caller and lives on, so the grid lets go of it before the widgets
    // are destroyed.
    m_grid->setDataSet(nullptr);
}

void TCodeSelectForm::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"SelectItemCaption"_s));
}

void TCodeSelectForm::FormActivate()
{
    TCodeTableForm::FormActivate();
    m_grid->setFocus();
}

bool TCodeSelectForm::FormKeyDown(QKeyEvent *event)
{
    // Tested before the search, because the text of Return is a control character that the check
    // below would turn away.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        done(mrOk);
        return true;
    }
    const QString typed = event->text();
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return false;
    // Each character is searched alone: typing k and then g looks for a text beginning with g, not
    // with kg.
    m_dataSet.locate(m_fieldName, typed, LocateOption::CaseInsensitive | LocateOption::PartialKey);
    return true;
}

bool SelectTax(CodeTableServices &services, const DataSet &caller, const QString &fieldName,
               QWidget *parent)
{
    DataSet &taxT = services.data.TaxT;
    TaxRates::positionForSelection(taxT, caller.fieldByName(fieldName).asString());
    TCodeSelectForm picker(taxT, u"NAME"_s, parent);
    return picker.exec() == mrOk;
}

bool SelectQuantityUnit(CodeTableServices &services, const DataSet &caller,
                        const QString &fieldName, QWidget *parent)
{
    DataSet &meT = services.data.MeT;
    QuantityUnits::positionForSelection(meT, caller.fieldByName(fieldName).asString());
    TCodeSelectForm picker(meT, u"ME"_s, parent);
    return picker.exec() == mrOk;
}

#include "moc_tcodeselectform.cpp"
