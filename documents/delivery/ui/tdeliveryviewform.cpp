/*
 * Shows one stored document in a read-only dialog that can be filled again for another one. The
 * constructor builds the labels, grid and buttons once and leaves them without data;
 * InitDeliveryView then reads the lines into the form's own data set, which the grid displays, and
 * sets the labels around it. The preview and print buttons do nothing until setActions connects
 * them, so the owner of the form decides what they run.
 */
#include "tdeliveryviewform.h"

#include "documents/editor/documentlist.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// data and kind are kept as references, so both must outlive the form.
TDeliveryViewForm::TDeliveryViewForm(TDataForm &data, QWidget *parent,
                                     const DocumentPageKind &kind)
    : TBaseForm(parent)
    , m_data(data)
    , m_kind(kind)
    , m_lines(std::make_unique<DataSet>())
{
    setObjectName(u"DeliveryViewForm"_s);
    // Only the connection is fixed here; the statement depends on the document and is passed in by
    // InitDeliveryView.
    m_lines->setProvider(std::make_shared<QueryProvider>(data.DataBase, QString()));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    m_title = namedWidget<QLabel>(this, u"PaTitle"_s);
    m_state = namedWidget<QLabel>(this, u"LaState"_s);
    m_orderCaption = namedWidget<QLabel>(this, u"LaOrderNumber"_s);
    m_orderNumber = namedWidget<QLabel>(this, u"DbtRendelesSzam"_s);
    for (QLabel *label : {m_title, m_state, m_orderCaption, m_orderNumber})
        head->addWidget(label);
    head->addStretch();
    layout->addLayout(head);
    m_grid = namedWidget<TKvDBGridXE>(this, u"DbgSzleview"_s);
    m_grid->setColumns({{u"SZJ"_s},
                        {u"CIKKNEV"_s},
                        {u"MENNYISEG"_s},
                        {u"ME"_s},
                        {u"AFANEV"_s},
                        {u"EGYSEGAR"_s}});
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    m_total = namedWidget<QLabel>(this, u"PaSumBrutto"_s);
    m_preview = namedWidget<QPushButton>(this, u"BuPrewievSzle"_s);
    m_print = namedWidget<QPushButton>(this, u"BuPrint"_s);
    m_close = namedWidget<QPushButton>(this, u"BuClose1"_s);
    buttons->addWidget(m_total);
    buttons->addStretch();
    for (QPushButton *b : {m_preview, m_print, m_close})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    TKorvProvider &texts = *Provider();
    m_preview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_print->setText(texts.GetValue(u"PrintShortCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
}

TDeliveryViewForm::~TDeliveryViewForm()
{
    // The members are destroyed before the base class deletes the child widgets, so without this
    // the grid would outlive the data set it points to.
    m_grid->setDataSet(nullptr);
}

// Both functions are copied into the connections and may be empty, in which case a click does
// nothing. Call it once per form: a second call adds connections beside the first, and one click
// would run both.
void TDeliveryViewForm::setActions(std::function<void()> preview, std::function<void()> print)
{
    connect(m_preview, &QPushButton::clicked, this,
            [this, preview] { runGuarded(this, [&] { if (preview) preview(); }); });
    connect(m_print, &QPushButton::clicked, this,
            [this, print] { runGuarded(this, [&] { if (print) print(); }); });
}

void TDeliveryViewForm::InitDeliveryView(int deliveryId, const QString &fullNumber,
                                         int deliveryType, bool strictReckoning, bool deleted,
                                         const QString &sumBrutto)
{
    TKorvProvider &texts = *Provider();
    // The state is written further down only when there is one, so a reused form would otherwise
    // keep the previous document's state.
    m_state->clear();
    // Room for the strict-reckoning mark before the number.
    m_title->setText((strictReckoning ? u"    "_s : u" "_s) + fullNumber);
    // The grid is detached while its data set is reopened, and attached again once that stands on
    // the first line.
    m_grid->setDataSet(nullptr);
    openDocumentList(*m_lines,
                     documentViewLinesStatement(m_kind, deliveryId,
                                                m_data.fUnitPriceInBrutto),
                     0);
    m_lines->first();
    m_grid->setDataSet(m_lines.get());
    m_total->setText(sumBrutto);
    // Type 1, the cancelling copy, changes only the caption; the value below comes from the same
    // column for every type.
    m_orderCaption->setText(texts.GetValue(deliveryType == 1 ? u"EredetiSzamlaCaption"_s
                                                             : u"MegrSzamCaption"_s) +
                            u":"_s);
    // The table name is put into the text because SQL takes no parameter there; the id stays a
    // parameter.
    m_orderNumber->setText(m_data.DataBase
                               .scalar(u"SELECT RENDELESSZAM FROM %1 WHERE ID=?"_s.arg(m_kind.headTable),
                                       {deliveryId})
                               .toString());
    if (const QString key = documentViewStateKey(deliveryType); !key.isEmpty())
        m_state->setText(texts.GetValue(key) + u' ');
    // Written last, so a deleted document shows this mark in place of any state set above.
    if (deleted)
        m_state->setText(u"<"_s + texts.GetValue(u"DeletedCaption"_s) + u"> "_s);
}

QString TDeliveryViewForm::stateText() const
{
    return m_state->text();
}

// Includes the blanks InitDeliveryView puts in front: four for a strict-reckoning number,
// otherwise one.
QString TDeliveryViewForm::titleText() const
{
    return m_title->text();
}

#include "moc_tdeliveryviewform.cpp"
