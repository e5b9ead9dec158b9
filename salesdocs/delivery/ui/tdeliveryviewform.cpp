/*
 * Shows one stored document, a delivery note or a quotation, read-only in a dialog. The
 * constructor builds the widgets and texts for the kind, and InitDeliveryView then fills them from
 * the arguments and from the kind's head table. The price and weight switches are plain flags read
 * during that filling, so they have to be set before it. The buttons do no work of their own on
 * the document: they run the given functions or click the page's buttons. The payment button
 * exists just for kinds other than the delivery note, and its pointer being null is how the other
 * methods tell the difference.
 */
#include "tdeliveryviewform.h"

#include "documents/editor/documentlist.h"
#include "documents/editor/ui/documentviewhead.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/dataset/displayformat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both data and kind are kept as references, so they must outlive the form; a temporary
// DocumentPageKind must not be passed.
TDeliveryViewForm::TDeliveryViewForm(TDataForm &data, QWidget *parent, const DocumentPageKind &kind)
    : TBaseForm(parent)
    , m_data(data)
    , m_kind(kind)
    , m_lines(std::make_unique<DataSet>())
{
    setObjectName(u"DeliveryViewForm"_s);
    // The constructor only ties the set to the database; the statement for the lines depends on
    // the document's id and is passed when InitDeliveryView opens the set.
    m_lines->setProvider(std::make_shared<QueryProvider>(data.DataBase, QString()));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    m_strict = namedWidget<QLabel>(this, u"ImStrictReconing"_s);
    m_strict->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    m_strict->hide();
    m_title = namedWidget<QLabel>(this, u"PaTitle"_s);
    m_foreign = namedWidget<QLabel>(this, u"LaDeviza"_s);
    m_foreign->hide();
    m_state = namedWidget<QLabel>(this, u"LaState"_s);
    m_orderCaption = namedWidget<QLabel>(this, u"LaOrderNumber"_s);
    m_orderNumber = namedWidget<QLabel>(this, u"DbtRendelesSzam"_s);
    // The number is stored text. Without the plain format QLabel would guess, and a value that
    // looks like markup would be rendered instead of shown as it is.
    m_orderNumber->setTextFormat(Qt::PlainText);
    for (QLabel *label : {m_strict, m_title, m_foreign, m_state, m_orderCaption, m_orderNumber})
        head->addWidget(label);
    head->addStretch();
    layout->addLayout(head);
    m_head = new DocumentViewHead(DocumentViewHead::Partner::Customer, this);
    layout->addWidget(m_head);
    // The delivery note's dates.
    auto *dates = new QHBoxLayout;
    m_issueCaption = new QLabel(this);
    m_issue = namedWidget<QLabel>(this, u"DBTRogzdat"_s);
    m_fulfilmentCaption = new QLabel(this);
    m_fulfilment = namedWidget<QLabel>(this, u"DBTTeljdat"_s);
    for (QLabel *label : {m_issueCaption, m_issue, m_fulfilmentCaption, m_fulfilment})
        dates->addWidget(label);
    dates->addStretch();
    layout->addLayout(dates);
    // The kind is recognised by its head table, here and in InitDeliveryView. The date labels are
    // created for both kinds but hidden for a quotation, so no pointer to them is null.
    const bool note = m_kind.headTable == deliveryNoteKind().headTable;
    for (QLabel *label : {m_issueCaption, m_issue, m_fulfilmentCaption, m_fulfilment})
        label->setVisible(note);
    m_grid = namedWidget<TKvDBGridXE>(this, u"DbgSzleview"_s);
    // Gives the grid its columns for the default flags; InitDeliveryView arranges them again
    // because setPricesShown may be called after construction.
    arrangeColumns();
    layout->addWidget(m_grid, 1);
    m_weight = namedWidget<QLabel>(this, u"LaSumWeight"_s);
    layout->addWidget(m_weight);
    m_actions = new QHBoxLayout;
    // The stretch stays the last item of this row. Buttons are inserted before it, which keeps
    // them at the left.
    m_actions->addStretch();
    layout->addLayout(m_actions);
    auto *buttons = new QHBoxLayout;
    m_totalCaption = namedWidget<QLabel>(this, u"LaSumBrutto"_s);
    m_total = namedWidget<QLabel>(this, u"PaSumBrutto"_s);
    m_preview = namedWidget<QPushButton>(this, u"BuPrewievSzle"_s);
    m_print = namedWidget<QPushButton>(this, u"BuPrint"_s);
    m_close = namedWidget<QPushButton>(this, u"BuClose1"_s);
    buttons->addWidget(m_totalCaption);
    buttons->addWidget(m_total);
    buttons->addStretch();
    for (QPushButton *b : {m_preview, m_print, m_close})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Closing by this button ends the dialog as rejected, while a page action ends it as accepted,
    // so the caller of exec() can tell them apart.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    if (!note) {
        // The quotation's payments, listed in a balloon at the button.
        m_payButton = namedWidget<QPushButton>(this, u"BuCertificateHistory"_s);
        m_actions->insertWidget(m_actions->count() - 1, m_payButton);
        connect(m_payButton, &QPushButton::clicked, this,
                [this] { runGuarded(this, [this] { showPayments(); }); });
    }
    TKorvProvider &texts = *Provider();
    setWindowTitle(note ? texts.GetValue(u"DeliveryCaption"_s)
                        : texts.GetValue(u"QuotationViewCaption"_s));
    m_strict->setToolTip(texts.GetValue(u"MergedUnderStrickReconingCaption"_s));
    m_title->setToolTip(texts.GetValue(u"SorszamCaption"_s));
    m_foreign->setText(u"("_s + texts.GetValue(u"DevizaCaption"_s) + u")"_s);
    m_totalCaption->setText(texts.GetValue(u"TotalBruttoCaption"_s) + u':');
    m_head->translate(texts);
    m_issueCaption->setText(texts.GetValue(u"SzallitolevelKelteCaption"_s) + u':');
    m_fulfilmentCaption->setText(texts.GetValue(u"TeljkeltCaption"_s) + u':');
    if (m_payButton)
        m_payButton->setText(texts.GetValue(u"QuotationCreatedDocumentsCaption"_s));
    m_preview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_print->setText(texts.GetValue(u"PrintShortCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
    setMinimumSize(640, 480);
    resize(960, 640);
}

// The grid is a child widget and is destroyed by the base class after the members, so m_lines
// would be gone while the grid still pointed to it. Detaching the set first prevents that.
TDeliveryViewForm::~TDeliveryViewForm()
{
    m_grid->setDataSet(nullptr);
}

// The functions are copied into the handlers and may be empty, in which case the click does
// nothing. Each call adds connections without removing earlier ones, so a second call would make
// one click run both sets.
void TDeliveryViewForm::setActions(std::function<void()> preview, std::function<void()> print)
{
    connect(m_preview, &QPushButton::clicked, this, [this, preview] {
        runGuarded(this, [&] {
            if (preview)
                preview();
        });
    });
    connect(m_print, &QPushButton::clicked, this, [this, print] {
        runGuarded(this, [&] {
            if (print)
                print();
        });
    });
}

// The enabled state is taken once, at this call; a later change of the page's button does not
// reach the view. The handler keeps the bare pointer, so the page's button must live as long as
// the view can be clicked.
void TDeliveryViewForm::addPageAction(const QString &name, const QString &captionKey,
                                      QPushButton *pageButton)
{
    auto *button = namedWidget<QPushButton>(this, name);
    button->setText(Provider()->GetValue(captionKey));
    button->setEnabled(pageButton && pageButton->isEnabled());
    // Inserting before the payment button, or else before the stretch, keeps the actions in the
    // order of the calls. With two actions already in a delivery note's row the count is 3, so the
    // next goes to index 2, just ahead of the stretch.
    m_actions->insertWidget(m_payButton ? m_actions->indexOf(m_payButton) : m_actions->count() - 1,
                            button);
    connect(button, &QPushButton::clicked, this, [this, pageButton] {
        runGuarded(this, [&] {
            if (pageButton)
                pageButton->click();
            accept();
        });
    });
}

void TDeliveryViewForm::arrangeColumns()
{
    // The grid's titles; the unit price's says whether it is gross or net. Without prices the
    // VAT and the unit price are not shown.
    TKorvProvider &texts = *Provider();
    const auto column = [&texts](const QString &field, const QString &title, bool shown = true) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.readOnly = true;
        c.visible = shown;
        return c;
    };
    // The same fUnitPriceInBrutto flag goes into the lines' statement in InitDeliveryView, so the
    // title's gross or net word and the prices below it follow one setting.
    m_grid->setColumns(
        {column(u"SZJ"_s, texts.GetValue(u"SZJCaption"_s)),
         column(u"CIKKNEV"_s, texts.GetValue(u"DenominationCaption"_s)),
         column(u"MENNYISEG"_s, texts.GetValue(u"MennyisegCaption"_s)),
         column(u"ME"_s, texts.GetValue(u"MECaption"_s)),
         column(u"AFANEV"_s, texts.GetValue(u"AfaCaption"_s) + u"(%)"_s, m_pricesShown),
         column(u"EGYSEGAR"_s,
                texts.GetValue(m_data.fUnitPriceInBrutto ? u"BruttoShortCaption"_s
                                                         : u"NettoShortCaption"_s) +
                    u' ' + texts.GetValue(u"EgysegarCaption"_s),
                m_pricesShown)});
}

QString TDeliveryViewForm::weightText() const
{
    return m_weight->text();
}

// Shows what InitDeliveryView collected and does not query again. It is public, so it checks for
// itself that there is a button to point at and something to list.
void TDeliveryViewForm::showPayments()
{
    if (m_payments.isEmpty() || !m_payButton)
        return;
    const QString title = Provider()->GetValue(u"QuotationCreatedDocumentsCaption"_s);
    ShellBalloon::showAtControl(m_payButton, {.control = m_payButton->objectName(),
                                              .title = title,
                                              .text = m_payments.join(u'\n'),
                                              .icon = BalloonIcon::Information});
}

// May be called again for another document: every label is set or cleared anew, so nothing of the
// previous one remains. The number, type, deletion mark and total come from the caller, while the
// lines, order number, partner blocks, dates, weight and payments are read by deliveryId.
void TDeliveryViewForm::InitDeliveryView(int deliveryId, const QString &fullNumber,
                                         int deliveryType, bool strictReckoning, bool deleted,
                                         const QString &sumBrutto, bool foreignCurrency)
{
    TKorvProvider &texts = *Provider();
    m_state->clear();
    // Room for the strict-reckoning mark before the number.
    m_strict->setVisible(strictReckoning);
    m_title->setText((strictReckoning ? u"    "_s : u" "_s) + fullNumber);
    m_foreign->setVisible(foreignCurrency);
    // The grid is detached while its columns are replaced and the set is reopened, and gets the
    // set back once it stands on its first row.
    m_grid->setDataSet(nullptr);
    arrangeColumns();
    m_totalCaption->setVisible(m_pricesShown);
    m_total->setVisible(m_pricesShown);
    openDocumentList(*m_lines,
                     documentViewLinesStatement(m_kind, deliveryId, m_data.fUnitPriceInBrutto), 0);
    m_lines->first();
    m_grid->setDataSet(m_lines.get());
    m_total->setText(sumBrutto);
    // For type 1, the cancelling copy, RENDELESSZAM below holds the number of the cancelled note,
    // hence the other caption for the same field.
    m_orderCaption->setText(
        texts.GetValue(deliveryType == 1 ? u"EredetiSzamlaCaption"_s : u"MegrSzamCaption"_s) +
        u":"_s);
    // A table name cannot be a bound parameter, so it is put into the text from the kind; the id
    // is bound.
    m_orderNumber->setText(
        m_data.DataBase
            .scalar(u"SELECT RENDELESSZAM FROM %1 WHERE ID=?"_s.arg(m_kind.headTable), {deliveryId})
            .toString());
    // The deletion mark below replaces this text instead of adding to it, so a note that is both
    // cancelled and deleted shows just as deleted.
    if (const QString key = documentViewStateKey(deliveryType); !key.isEmpty())
        m_state->setText(texts.GetValue(key) + u' ');
    if (deleted)
        m_state->setText(u"<"_s + texts.GetValue(u"DeletedCaption"_s) + u"> "_s);

    m_head->fill(m_data.DataBase, m_kind.headTable, deliveryId);
    if (m_kind.headTable == deliveryNoteKind().headTable) {
        Cursor dates = m_data.DataBase.openCursor(
            u"SELECT ROGZDAT, TELJDAT FROM %1 WHERE ID=?"_s.arg(m_kind.headTable), {deliveryId});
        const bool found = dates.next();
        // A missing row or a null date gives an empty text, which also wipes the date of a
        // document shown earlier.
        const auto day = [&](int column) {
            return found && !dates.isNull(column)
                       ? dates.toDateTime(column).date().toString(DisplayFormat::screenDateFormat())
                       : QString();
        };
        m_issue->setText(day(0));
        m_fulfilment->setText(day(1));
    }
    // The total weight of the stored note's lines, when the setting asks for it.
    m_weight->clear();
    // The sum is computed here only for a delivery note with the setting on; otherwise the label
    // stays cleared and weightText() returns an empty string.
    if (m_weightShown && m_kind.headTable == deliveryNoteKind().headTable)
        m_weight->setText(texts.GetValue(u"TotalWeightCaption"_s) + u": "_s +
                          KvFormatFloat(u"0.0"_s, 1,
                                        m_data.GetSumWeight(ctDelivery, deliveryId, false),
                                        NumberFormat()) +
                          u" kg"_s);
    // The payments arrive as one text with carriage returns between them. Empty pieces are
    // dropped, so "A\r\rB\r" gives the two lines A and B. The list is cleared first, and the
    // button is enabled just when something was collected.
    if (m_payButton) {
        m_payments.clear();
        if (m_data.GetInstalmentCountOfQuotation(deliveryId) > 0)
            for (const QString &line :
                 m_data.GetPayDataForQuotation(deliveryId, QString(), QString()).split(u'\r'))
                if (!line.isEmpty())
                    m_payments.append(line);
        m_payButton->setEnabled(!m_payments.isEmpty());
    }
}

QString TDeliveryViewForm::stateText() const
{
    return m_state->text();
}

QString TDeliveryViewForm::titleText() const
{
    return m_title->text();
}

#include "moc_tdeliveryviewform.cpp"
