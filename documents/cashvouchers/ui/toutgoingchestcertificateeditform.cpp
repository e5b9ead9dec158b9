/*
 * Builds the window in which a cash payment for a goods receipt is entered, edited or viewed, and
 * carries the values between its widgets and the voucher record. m_vouchers holds the record, and
 * m_run drives the window through widget pointers and the two callbacks showVoucher and
 * writeTypedFields. For a new voucher the path runs from PrepareNew through the modal showing to
 * FormClose, which writes the typed fields into the record and saves it. The form itself keeps two
 * pieces of state between filling and reading: m_shownAmount, which tells a typed amount from an
 * untouched one, and m_filling, which tells a refill of the book list from the user's choice.
 */
#include "toutgoingchestcertificateeditform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

// The order of the steps matters: buildUi creates the widgets, then m_run receives their pointers,
// and only then are the captions set. m_run is built with a reference to m_vouchers, so m_vouchers
// has to stay declared before it in the class.
TOutgoingChestCertificateEditForm::TOutgoingChestCertificateEditForm(CashVoucherEnvironment env,
                                                                     QWidget *parent)
    : TBaseForm(parent), m_vouchers(std::move(env))
{
    setObjectName(u"OutgoingChestCertificateEditForm"_s);
    setClientSize(600, 470);
    buildUi();
    // These pointers are null until buildUi has run, so the hand-over can't move above it.
    m_run.number = ui.EdSorszam;
    m_run.strictMark = ui.ImStrictReconing;
    m_run.books = ui.DbcChestInBookID;
    m_run.date = ui.DtpDatum;
    m_run.amountBox = ui.DbeOsszeg;
    m_run.amountShown = ui.PaOsszeg;
    m_run.bookName = ui.PaBookName;
    // The callback serves later requests from the provider; the direct call after it gives the
    // window its captions at once.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

// The input rows live in PaEdit so that FormActivate can disable them with a single call. The
// buttons are children of PaMain instead, since the button that closes a view must still work
// while the frame is disabled.
void TOutgoingChestCertificateEditForm::buildUi()
{
    ui.PaEdit = new QFrame(PaMain());
    ui.PaEdit->setObjectName(u"PaEdit"_s);
    ui.PaEdit->setGeometry(0, 10, 600, 410);
    auto *form = new QFormLayout(ui.PaEdit);
    // Returns the plain QWidget, so each caller casts back to the type it has just created.
    const auto named = [this](QWidget *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };
    // Takes the ui pointer by reference: one call creates, names and stores the label and still
    // yields it for addRow.
    const auto label = [&](QLabel *&caption, const QString &name) {
        caption = static_cast<QLabel *>(named(new QLabel(ui.PaEdit), name));
        return caption;
    };
    // The length limits typed text, and Qt applies it to text set by code too. A limit shorter
    // than a stored text would show it cut, and writeTypedFields would then write the cut text
    // back, so keep the lengths in step with the fields.
    const auto edit = [&](QLineEdit *&control, const QString &name, int length) {
        control = static_cast<QLineEdit *>(named(new QLineEdit(ui.PaEdit), name));
        control->setMaxLength(length);
        return control;
    };

    auto *number = new QHBoxLayout;
    number->addWidget(edit(ui.EdSorszam, u"EdSorszam"_s, 20));
    // The number belongs to the chosen book and is not typed; writeTypedFields doesn't read this
    // box.
    ui.EdSorszam->setReadOnly(true);
    ui.ImStrictReconing = static_cast<QLabel *>(named(new QLabel(u"§"_s, ui.PaEdit),
                                                      u"ImStrictReconing"_s));
    ui.ImStrictReconing->hide();
    number->addWidget(ui.ImStrictReconing);
    form->addRow(label(ui.LaSorszam, u"LaSorszam"_s), number);
    // The list and the name label share one row because only one of them is visible at a time: the
    // list while the voucher can be changed, the label in a view.
    auto *book = new QHBoxLayout;
    ui.DbcChestInBookID =
        static_cast<QComboBox *>(named(new QComboBox(ui.PaEdit), u"DbcChestInBookID"_s));
    ui.PaBookName = static_cast<QLabel *>(named(new QLabel(ui.PaEdit), u"PaBookName"_s));
    ui.PaBookName->setFrameShape(QFrame::Panel);
    ui.PaBookName->hide();
    book->addWidget(ui.DbcChestInBookID, 1);
    book->addWidget(ui.PaBookName, 1);
    form->addRow(label(ui.LaBook, u"LaBook"_s), book);
    form->addRow(label(ui.LaSource, u"LaSource"_s),
                 edit(ui.DbeAlapszamlaszam, u"DbeAlapszamlaszam"_s, 16));
    // Shown for reference only: showVoucher fills it and nothing writes it back.
    ui.DbeAlapszamlaszam->setReadOnly(true);
    form->addRow(label(ui.LaKifizetoNev, u"LaKifizetoNev"_s),
                 edit(ui.DbeKifizetoNev, u"DbeKifizetoNev"_s, 128));
    form->addRow(label(ui.LaKifizetoCim, u"LaKifizetoCim"_s),
                 edit(ui.DbeKifizetoCim, u"DbeKifizetoCim"_s, 128));
    form->addRow(label(ui.LaAtvevo, u"LaAtvevo"_s), edit(ui.DbeAtvevo, u"DbeAtvevo"_s, 32));
    form->addRow(label(ui.LaJogcim, u"LaJogcim"_s), edit(ui.DbeJogcim, u"DbeJogcim"_s, 64));
    form->addRow(label(ui.LaPenztar, u"LaPenztar"_s), edit(ui.DbePenztar, u"DbePenztar"_s, 32));
    form->addRow(label(ui.LaKasszaAzon, u"LaKasszaAzon"_s),
                 edit(ui.DbeKasszaAzon, u"DbeKasszaAzon"_s, 32));
    form->addRow(label(ui.LaSzoveg, u"LaSzoveg"_s), edit(ui.DbeSzoveg, u"DbeSzoveg"_s, 128));
    ui.DbeMelleklet = static_cast<QSpinBox *>(named(new QSpinBox(ui.PaEdit), u"DbeMelleklet"_s));
    // QSpinBox stops at 99 by default, and setValue would silently pull a larger stored count down
    // to that limit.
    ui.DbeMelleklet->setRange(0, 32767);
    form->addRow(label(ui.LaMelleklet, u"LaMelleklet"_s), ui.DbeMelleklet);
    ui.DtpDatum = static_cast<QDateEdit *>(named(new QDateEdit(ui.PaEdit), u"DtpDatum"_s));
    ui.DtpDatum->setCalendarPopup(true);
    form->addRow(label(ui.LaDatum, u"LaDatum"_s), ui.DtpDatum);
    // As with the book, an edit box and a label share the row, and FormActivate picks one by mode.
    auto *amount = new QHBoxLayout;
    amount->addWidget(edit(ui.DbeOsszeg, u"DbeOsszeg"_s, 20));
    ui.DbeOsszeg->setAlignment(Qt::AlignRight);
    ui.PaOsszeg = static_cast<QLabel *>(named(new QLabel(ui.PaEdit), u"PaOsszeg"_s));
    ui.PaOsszeg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.PaOsszeg->setFrameShape(QFrame::Panel);
    ui.PaOsszeg->hide();
    amount->addWidget(ui.PaOsszeg);
    form->addRow(label(ui.LaOsszeg, u"LaOsszeg"_s), amount);

    const auto button = [this](const QString &name, int x) {
        auto *control = new QPushButton(PaMain());
        control->setObjectName(name);
        control->setGeometry(x, 430, 100, 28);
        return control;
    };
    ui.BuOK = button(u"BuOK"_s, 380);
    ui.BuCancel = button(u"BuCancel"_s, 490);
    // Sits at the same place as BuCancel; FormActivate shows one of the two, so they don't cover
    // each other.
    ui.BuViewOK = button(u"BuViewOK"_s, 490);
    ui.BuViewOK->hide();
    ui.BuOK->setDefault(true);
    // An untouched amount is not checked, because writeTypedFields won't read it either. The check
    // comes before done(), so a refused amount doesn't start the closing at all.
    connect(ui.BuOK, &QPushButton::clicked, this, [this] {
        // A typed amount that is no amount (or could be two) is refused in words; the window
        // stays open with it.
        if (ui.DbeOsszeg->text() != m_shownAmount && !typedNumberOrRefuse(*ui.DbeOsszeg))
            return;
        done(mrOk);
    });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Leaves a view with mrNone, which is neither the OK nor the cancel that FormClose acts on.
    connect(ui.BuViewOK, &QPushButton::clicked, this, [this] { done(mrNone); });
    // Qt sends this signal for changes made by code as well, so clearing and refilling the list in
    // showVoucher would arrive here too; m_filling holds those back.
    connect(ui.DbcChestInBookID, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runGuarded(this, [this] { DbcChestInBookIDClick(); });
    });
}

// The provider's own text wins; without a provider, or when it has nothing for the key, the text
// comes from the voucher object.
QString TOutgoingChestCertificateEditForm::caption(const QString &key) const
{
    const QString own = Provider() ? Provider()->GetValue(key) : QString();
    return own.isEmpty() ? m_vouchers.text(key) : own;
}

// Can run any number of times, as it only replaces texts. A colon is added to some captions here
// while others are shown just as they come, so a new caption needs a look at whether its text
// already ends in one.
void TOutgoingChestCertificateEditForm::ProviderNeedSet()
{
    const auto withColon = [this](const QString &key) { return caption(key) + u':'; };
    setVisualCaption(caption(u"ExpenseVoucherCaption"_s));
    ui.LaSorszam->setText(withColon(u"SorszamCaption"_s));
    ui.LaBook->setText(caption(u"CashVoucherBookCaption"_s));
    ui.LaSource->setText(withColon(u"PenztarBizonylatSourceCaption"_s));
    ui.LaKifizetoNev->setText(caption(u"HisPayingNameCaption"_s));
    ui.LaKifizetoCim->setText(caption(u"HisPayingAddressCaption"_s));
    ui.LaAtvevo->setText(withColon(u"OtherRecipientCaption"_s));
    ui.LaJogcim->setText(withColon(u"JogcimCaption"_s));
    ui.LaPenztar->setText(withColon(u"PenztarosNevCaption"_s));
    ui.LaKasszaAzon->setText(withColon(u"KasszaAzonCaption"_s));
    ui.LaSzoveg->setText(caption(u"TextCaption"_s));
    ui.LaMelleklet->setText(caption(u"CashVoucherAttachmentsCaption"_s));
    ui.LaDatum->setText(withColon(u"PayOutDateCaption"_s));
    ui.LaOsszeg->setText(withColon(u"PaidAmountCaption"_s));
    ui.BuOK->setText(caption(u"OkButton"_s));
    ui.BuCancel->setText(caption(u"CancelButton"_s));
    ui.BuViewOK->setText(caption(u"OkButton"_s));
    // The mark says what it marks: a lone "§" beside the number tells the user nothing.
    QString strict = caption(u"MergedUnderStrickReconingCaption"_s);
    // Without this fallback a missing translation would leave the sign with no words and the
    // tooltip empty.
    if (strict.isEmpty())
        strict = u"Szigorú számadás alá vonva"_s;
    ui.ImStrictReconing->setText(u"§ "_s + strict);
    ui.ImStrictReconing->setToolTip(strict);
}

// Fills the widgets from the current record. The number box, the strict mark and the labels of the
// view are not touched here; m_run has pointers to those.
void TOutgoingChestCertificateEditForm::showVoucher()
{
    const DataSet &row = m_vouchers.voucher();
    const auto text = [&row](const char *name) {
        return row.fieldByName(QString::fromLatin1(name)).asString();
    };
    // Clearing, adding and selecting can each change the current index. Without the flag, merely
    // showing a voucher would count as choosing a book.
    m_filling = true;
    ui.DbcChestInBookID->clear();
    for (const CashInBookChoice &book : m_vouchers.Books())
        ui.DbcChestInBookID->addItem(book.name, book.id);
    // A book that is not in the list gives -1 from findData, which leaves the list with nothing
    // selected.
    ui.DbcChestInBookID->setCurrentIndex(ui.DbcChestInBookID->findData(m_vouchers.BookId()));
    m_filling = false;
    ui.DbeAlapszamlaszam->setText(text("ALAPSZAMLASZAM"));
    ui.DbeKifizetoNev->setText(text("KIFIZETONEV"));
    ui.DbeKifizetoCim->setText(text("KIFIZETOCIM"));
    ui.DbeAtvevo->setText(text("ATVEVO"));
    ui.DbeJogcim->setText(text("JOGCIM"));
    ui.DbePenztar->setText(text("PENZTAR"));
    ui.DbeKasszaAzon->setText(text("KASSZAAZONOSITO"));
    ui.DbeSzoveg->setText(text("SZOVEG"));
    ui.DbeMelleklet->setValue(int(row.fieldByName(u"MELLEKLET"_s).asInteger()));
    // The text is kept as the baseline for the OK button and writeTypedFields. Should it be a
    // rounded form, say 12.35 for a stored 12.345, an untouched box still leaves 12.345 in the
    // record.
    m_shownAmount = m_vouchers.AmountEditText();
    ui.DbeOsszeg->setText(m_shownAmount);
    ui.DtpDatum->setDate(row.fieldByName(u"DATUM"_s).value().toDate());
}

// The way back from showVoucher for the fields the user may type in. Book, number and source
// document are left out, and so is the date, which FormClose passes to the save separately.
void TOutgoingChestCertificateEditForm::writeTypedFields()
{
    DataSet &row = m_vouchers.voucher();
    const auto put = [&row](const char *name, QLineEdit *control) {
        row.fieldByName(QString::fromLatin1(name)).setAsString(control->text());
    };
    put("KIFIZETONEV", ui.DbeKifizetoNev);
    put("KIFIZETOCIM", ui.DbeKifizetoCim);
    put("ATVEVO", ui.DbeAtvevo);
    put("JOGCIM", ui.DbeJogcim);
    put("PENZTAR", ui.DbePenztar);
    put("KASSZAAZONOSITO", ui.DbeKasszaAzon);
    put("SZOVEG", ui.DbeSzoveg);
    row.fieldByName(u"MELLEKLET"_s).setAsInteger(ui.DbeMelleklet->value());
    // An amount left as shown keeps its exact value; text that is no number leaves it as it was.
    if (ui.DbeOsszeg->text() != m_shownAmount)
        row.fieldByName(u"OSSZEG"_s).setText(ui.DbeOsszeg->text());
}

// The record must exist before m_run shows it. If making it throws, the window is not filled and
// NewKiPenztarBiz doesn't reach the modal showing.
void TOutgoingChestCertificateEditForm::PrepareNew(int SzamlaAzo, double BefizOsszeg)
{
    m_vouchers.NewKiPenztarBiz(SzamlaAzo, BefizOsszeg);
    m_run.showNew();
}

// No save appears here because it happens in FormClose while the modal window is closing.
void TOutgoingChestCertificateEditForm::NewKiPenztarBiz(int SzamlaAzo, double BefizOsszeg)
{
    PrepareNew(SzamlaAzo, BefizOsszeg);
    m_run.execNew();
}

// FormClose leaves any voucher that isn't in the New mode alone, so storing an edit is up to
// m_run, which has writeTypedFields for collecting the typed values.
bool TOutgoingChestCertificateEditForm::EditKiPenztarBiz(int ChestId)
{
    return m_run.edit(ChestId);
}

void TOutgoingChestCertificateEditForm::ViewKiPenztarBiz(int PenztarbizAzo, bool StrictReconing)
{
    m_run.view(PenztarbizAzo, StrictReconing);
}

bool TOutgoingChestCertificateEditForm::KiPenzBizExists(int SzamlaAzo, const QString &LeftSymbol,
                                                        QStringList &TmpPnztList,
                                                        const QString &RightSymbol)
{
    return m_vouchers.KiPenzBizExists(SzamlaAzo, LeftSymbol, TmpPnztList, RightSymbol);
}

// The currency check goes along as a callback, so its warning takes the same route as the one made
// on activation.
void TOutgoingChestCertificateEditForm::DbcChestInBookIDClick()
{
    m_run.bookChosen([this] { CheckBookCurrency(); });
}

void TOutgoingChestCertificateEditForm::DisplaySorszam()
{
    m_run.displayNumber();
}

// The result replaces the remembered text on each check, so LastBalloonText tells of the latest
// check only.
void TOutgoingChestCertificateEditForm::CheckBookCurrency()
{
    m_lastBalloonText =
        m_run.checkBookCurrency(closeBalloon, balloon, caption(u"WarningCaption"_s) + u'!');
}

// The same window serves new, edited and viewed vouchers in turn, so every visibility and enabled
// state is set in both directions here; one set only for a view would linger into the next edit.
void TOutgoingChestCertificateEditForm::FormActivate()
{
    TBaseForm::FormActivate();
    const bool view = m_vouchers.ViewMode();
    ui.PaEdit->setEnabled(!view);
    ui.BuOK->setVisible(!view);
    ui.BuCancel->setVisible(!view);
    ui.BuViewOK->setVisible(view);
    ui.DbeOsszeg->setVisible(!view);
    ui.PaOsszeg->setVisible(view);
    ui.PaBookName->setVisible(view);
    ui.DbcChestInBookID->setVisible(!view);
    // The book of a stored voucher stays; only a new voucher chooses its book.
    ui.DbcChestInBookID->setEnabled(m_vouchers.mode() == CashVouchers::Mode::New);
    // Without a ColorScheme in the registry the fields keep the colours they have.
    if (const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance())) {
        // The darker shade is derived from the scheme's colour and not from the field's present
        // one, so repeated activations don't darken the fields further.
        const TColor color = view ? ColorToDark(scheme->EditBoxColor(), 5) : scheme->EditBoxColor();
        // The element type is spelled out because the list mixes line edits with a date edit, from
        // which no common type can be deduced.
        for (QWidget *field : std::initializer_list<QWidget *>{ui.DbeJogcim, ui.DbePenztar,
                                                               ui.DbeKasszaAzon, ui.DtpDatum}) {
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, toQColor(color));
            field->setPalette(palette);
        }
    }
    // In a view the frame is disabled and its fields can't take the focus.
    if (!view)
        ui.DbeJogcim->setFocus();
    // Comes last, when the list and the labels are already shown or hidden for the mode.
    CheckBookCurrency();
}

// Saves or drops a new voucher according to how the window was closed. An edit, a view or a
// page-driven window (Tag 1) passes through untouched, and a result other than OK or cancel does
// neither.
void TOutgoingChestCertificateEditForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    if (Tag == 1 || m_vouchers.mode() != CashVouchers::Mode::New)
        return;
    if (result() == mrOk) {
        try {
            // The typed values must be in the record before SaveNew stores it; an exception from
            // either step leads to the same handler.
            writeTypedFields();
            const CashVouchers::SaveResult saved = m_vouchers.SaveNew(ui.DtpDatum->date());
            // The number can change while saving, so the box is brought up to the one really
            // stored.
            if (saved.renumbered)
                ui.EdSorszam->setText(m_vouchers.DisplaySorszam());
        } catch (...) {
            // Not stored: the window stays open with what was typed.
            if (m_vouchers.mode() == CashVouchers::Mode::New)
                action = caNone;
            // An error is reported in either case. If the voucher has already left the New mode,
            // the window still closes, so a second OK can't store it again.
            handleException(this, std::current_exception());
        }
    } else if (result() == mrCancel) {
        // Drops the voucher that PrepareNew made.
        m_vouchers.Discard();
    }
}

#include "moc_toutgoingchestcertificateeditform.cpp"
