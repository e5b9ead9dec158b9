/*
 * Shows one cash-in voucher in a window, either to fill in a new one or to edit or view a stored
 * one. The opening methods go through m_run, which works on the controls the constructor hands it,
 * while m_vouchers holds the voucher row and its mode. Field values travel from the row into the
 * controls in showVoucher and back in writeTypedFields. FormActivate sets the look for viewing or
 * editing, and FormClose saves or discards a new voucher according to the button that closed the
 * window.
 */
#include "tchestcertificateeditform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <exception>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

TChestCertificateEditForm::TChestCertificateEditForm(CashVoucherEnvironment env, QWidget *parent)
    : TBaseForm(parent), m_vouchers(std::move(env))
{
    setObjectName(u"ChestCertificateEditForm"_s);
    setClientSize(600, 450);
    buildUi();
    // m_run gets plain pointers to the controls, so buildUi has to have created them before this
    // block. A control replaced later would have to be handed over again.
    m_run.number = ui.EdSorszam;
    m_run.strictMark = ui.ImStrictReconing;
    m_run.books = ui.DbcChestInBookID;
    m_run.date = ui.DtpBefizDatum;
    m_run.amountBox = ui.DbeBefizOsszeg;
    m_run.amountShown = ui.PaBefizOsszeg;
    m_run.bookName = ui.PaBookName;
    // The provider calls this whenever its texts have to be set again; the direct call after it
    // fills the captions for the first showing.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

void TChestCertificateEditForm::buildUi()
{
    ui.PaEdit = new QFrame(PaMain());
    ui.PaEdit->setObjectName(u"PaEdit"_s);
    // Tall enough for its last row, the amount.
    ui.PaEdit->setGeometry(0, 30, 600, 370);
    QWidget *p = ui.PaEdit;
    // y is the top of the current row and moves 30 down for each one. The twelve rows run from 8
    // to 338, so the amount box ends at 338 + 24 = 362, inside the frame's 370. The frame itself
    // ends at 30 + 370 = 400, just above the buttons at 410. One more row needs a taller frame,
    // lower buttons and a taller window.
    int y = 8;
    const auto label = [p](const QString &name, int x, int top, int width) {
        auto *caption = new QLabel(p);
        caption->setObjectName(name);
        caption->setGeometry(x, top + 3, width, 20);
        return caption;
    };
    const auto edit = [p](const QString &name, int x, int top, int width, int length) {
        auto *control = new QLineEdit(p);
        control->setObjectName(name);
        control->setGeometry(x, top, width, 24);
        control->setMaxLength(length);
        return control;
    };
    // Takes the members by reference and fills them in, then advances the shared y. The rows built
    // by hand have to add the 30 themselves.
    const auto row = [&](QLabel *&caption, const QString &labelName, QLineEdit *&control,
                         const QString &editName, int length) {
        caption = label(labelName, 10, y, 190);
        control = edit(editName, 205, y, 380, length);
        y += 30;
    };

    ui.LaSorszam = label(u"LaSorszam"_s, 10, y, 190);
    ui.EdSorszam = edit(u"EdSorszam"_s, 205, y, 150, 20);
    // The number is never typed: it comes from m_vouchers and depends on the chosen book.
    ui.EdSorszam->setReadOnly(true);
    ui.ImStrictReconing = new QLabel(u"§"_s, p);
    ui.ImStrictReconing->setObjectName(u"ImStrictReconing"_s);
    // The mark says what it marks: a lone "§" beside the number tells the user nothing.
    ui.ImStrictReconing->setGeometry(360, y, 225, 24);
    ui.ImStrictReconing->hide();
    y += 30;
    ui.LaBook = label(u"LaBook"_s, 10, y, 190);
    ui.LaBook->setText(u"Bizonylat tömb:"_s);
    ui.DbcChestInBookID = new QComboBox(p);
    ui.DbcChestInBookID->setObjectName(u"DbcChestInBookID"_s);
    ui.DbcChestInBookID->setGeometry(205, y, 380, 24);
    // Lies exactly over the book box. FormActivate shows one of the two: the box for editing, this
    // label for viewing. The amount box and its label below work the same way.
    ui.PaBookName = new QLabel(p);
    ui.PaBookName->setObjectName(u"PaBookName"_s);
    ui.PaBookName->setGeometry(205, y, 380, 24);
    ui.PaBookName->setFrameShape(QFrame::Panel);
    ui.PaBookName->hide();
    y += 30;
    row(ui.LaSource, u"LaSource"_s, ui.DbeSzamlaszam, u"DbeSzamlaszam"_s, 20);
    ui.DbeSzamlaszam->setReadOnly(true);
    row(ui.LaKibocsatoNev, u"LaKibocsatoNev"_s, ui.DbeKibocsatoNev, u"DbeKibocsatoNev"_s, 250);
    row(ui.LaKibocsatoCim, u"LaKibocsatoCim"_s, ui.DbeKibocsatoCim, u"DbeKibocsatoCim"_s, 250);
    row(ui.LaBefizetoNev, u"LaBefizetoNev"_s, ui.DbeBefizetoNev, u"DbeBefizetoNev"_s, 250);
    row(ui.LaBefizetoCim, u"LaBefizetoCim"_s, ui.DbeBefizetoCim, u"DbeBefizetoCim"_s, 250);
    row(ui.LaJogcim, u"LaJogcim"_s, ui.DbeJogcim, u"DbeJogcim"_s, 250);
    row(ui.LaPenztarosNev, u"LaPenztarosNev"_s, ui.DbePenztarosNev, u"DbePenztarosNev"_s, 150);
    row(ui.LaKasszaAzon, u"LaKasszaAzon"_s, ui.DbeKasszaAzon, u"DbeKasszaAzon"_s, 50);
    ui.LaBefizDatum = label(u"LaBefizDatum"_s, 10, y, 190);
    ui.DtpBefizDatum = new QDateEdit(p);
    ui.DtpBefizDatum->setObjectName(u"DtpBefizDatum"_s);
    ui.DtpBefizDatum->setGeometry(205, y, 150, 24);
    ui.DtpBefizDatum->setCalendarPopup(true);
    y += 30;
    ui.LaBefizOsszeg = label(u"LaBefizOsszeg"_s, 10, y, 190);
    ui.DbeBefizOsszeg = edit(u"DbeBefizOsszeg"_s, 205, y, 150, 20);
    ui.DbeBefizOsszeg->setAlignment(Qt::AlignRight);
    ui.PaBefizOsszeg = new QLabel(p);
    ui.PaBefizOsszeg->setObjectName(u"PaBefizOsszeg"_s);
    ui.PaBefizOsszeg->setGeometry(205, y, 150, 24);
    ui.PaBefizOsszeg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.PaBefizOsszeg->setFrameShape(QFrame::Panel);
    ui.PaBefizOsszeg->hide();

    const auto button = [this](const QString &name, int x) {
        auto *control = new QPushButton(PaMain());
        control->setObjectName(name);
        control->setGeometry(x, 410, 100, 28);
        return control;
    };
    ui.BuOK = button(u"BuOK"_s, 380);
    ui.BuCancel = button(u"BuCancel"_s, 490);
    // Shares its place with BuCancel, which is hidden while a voucher is only viewed.
    ui.BuViewOK = button(u"BuViewOK"_s, 490);
    ui.BuViewOK->hide();
    ui.BuOK->setDefault(true);

    // FormClose reads the result set here, so the amount has to be checked before done(). Text
    // still equal to m_shownAmount was not typed by the user and skips the check.
    connect(ui.BuOK, &QPushButton::clicked, this, [this] {
        // A typed amount that is no amount (or could be two) is refused in words; the window
        // stays open with it.
        if (ui.DbeBefizOsszeg->text() != m_shownAmount && !typedNumberOrRefuse(*ui.DbeBefizOsszeg))
            return;
        done(mrOk);
    });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Closes a viewed voucher without saving anything.
    connect(ui.BuViewOK, &QPushButton::clicked, this, [this] { done(mrNone); });
    // The signal also fires when code changes the box, not only when the user does. m_filling
    // keeps fillBooks from being taken for a choice of book.
    connect(ui.DbcChestInBookID, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runGuarded(this, [this] { DbcChestInBookIDClick(); });
    });
}

QString TChestCertificateEditForm::caption(const QString &key) const
{
    // The form's own translation comes first; an empty one, or no provider at all, falls back to
    // the voucher texts.
    const QString own = Provider() ? Provider()->GetValue(key) : QString();
    return own.isEmpty() ? m_vouchers.text(key) : own;
}

void TChestCertificateEditForm::ProviderNeedSet()
{
    const auto withColon = [this](const QString &key) { return caption(key) + u':'; };
    setVisualCaption(caption(u"BePenztarBizCaption"_s));
    ui.LaSorszam->setText(withColon(u"SorszamCaption"_s));
    const QString book = caption(u"CashVoucherBookCaption"_s);
    // Unlike the other captions this one gets no colon added; the built-in fallback brings its
    // own.
    ui.LaBook->setText(book.isEmpty() ? u"Bizonylat tömb:"_s : book);
    ui.LaSource->setText(withColon(u"PenztarBizonylatSourceCaption"_s));
    ui.LaKibocsatoNev->setText(withColon(u"KibocsatoCaption"_s));
    // Joins two captions: with "Address" and "Issuer" the label reads "Address (Issuer):".
    ui.LaKibocsatoCim->setText(caption(u"AddressCaption"_s) + u" ("_s +
                               caption(u"KibocsatoCaption"_s) + u"):"_s);
    ui.LaBefizetoNev->setText(withColon(u"BefizetoCaption"_s));
    ui.LaBefizetoCim->setText(caption(u"AddressCaption"_s) + u" ("_s +
                              caption(u"BefizetoCaption"_s) + u"):"_s);
    ui.LaJogcim->setText(withColon(u"JogcimCaption"_s));
    ui.LaPenztarosNev->setText(withColon(u"PenztarosNevCaption"_s));
    ui.LaKasszaAzon->setText(withColon(u"KasszaAzonCaption"_s));
    ui.LaBefizDatum->setText(withColon(u"BefizDatumCaption"_s));
    ui.LaBefizOsszeg->setText(withColon(u"BefizOsszegCaption"_s));
    ui.BuOK->setText(caption(u"OkButton"_s));
    ui.BuCancel->setText(caption(u"CancelButton"_s));
    ui.BuViewOK->setText(caption(u"OkButton"_s));
    QString strict = caption(u"MergedUnderStrickReconingCaption"_s);
    if (strict.isEmpty())
        strict = u"Szigorú számadás alá vonva"_s;
    ui.ImStrictReconing->setText(u"§ "_s + strict);
    ui.ImStrictReconing->setToolTip(strict);
}

void TChestCertificateEditForm::fillBooks()
{
    // clear, the first addItem and setCurrentIndex can each change the current index, so the flag
    // has to stay up until the voucher's book is selected.
    m_filling = true;
    ui.DbcChestInBookID->clear();
    for (const CashInBookChoice &book : m_vouchers.Books())
        ui.DbcChestInBookID->addItem(book.name, book.id);
    // findData gives -1 when the voucher's book is not in the list. The box then shows no book,
    // and SetSorszamByBook does nothing.
    ui.DbcChestInBookID->setCurrentIndex(ui.DbcChestInBookID->findData(m_vouchers.BookId()));
    m_filling = false;
}

void TChestCertificateEditForm::showVoucher()
{
    const DataSet &row = m_vouchers.voucher();
    const auto text = [&row](const char *name) {
        return row.fieldByName(QString::fromLatin1(name)).asString();
    };
    fillBooks();
    ui.DbeSzamlaszam->setText(text("SZAMLASZAM"));
    ui.DbeKibocsatoNev->setText(text("KIBOCSATONEV"));
    ui.DbeKibocsatoCim->setText(text("KIBOCSATOCIM"));
    ui.DbeBefizetoNev->setText(text("BEFIZETONEV"));
    ui.DbeBefizetoCim->setText(text("BEFIZETOCIM"));
    ui.DbeJogcim->setText(text("JOGCIM"));
    ui.DbePenztarosNev->setText(text("PENZTAROSNEV"));
    ui.DbeKasszaAzon->setText(text("KASSZAAZONOSITO"));
    // The amount exactly as put into the box. The OK button and writeTypedFields compare the box
    // with it to see whether the user changed the amount, so both have to be set together.
    m_shownAmount = m_vouchers.AmountEditText();
    ui.DbeBefizOsszeg->setText(m_shownAmount);
    ui.DtpBefizDatum->setDate(row.fieldByName(u"BEFIZDATUM"_s).value().toDate());
}

// Copies the typed texts into the voucher row without storing it; SaveNew does that. The invoice
// number is left out because its box is read-only, and the date because FormClose passes it to
// SaveNew directly.
void TChestCertificateEditForm::writeTypedFields()
{
    DataSet &row = m_vouchers.voucher();
    const auto put = [&row](const char *name, QLineEdit *control) {
        row.fieldByName(QString::fromLatin1(name)).setAsString(control->text());
    };
    put("KIBOCSATONEV", ui.DbeKibocsatoNev);
    put("KIBOCSATOCIM", ui.DbeKibocsatoCim);
    put("BEFIZETONEV", ui.DbeBefizetoNev);
    put("BEFIZETOCIM", ui.DbeBefizetoCim);
    put("JOGCIM", ui.DbeJogcim);
    put("PENZTAROSNEV", ui.DbePenztarosNev);
    put("KASSZAAZONOSITO", ui.DbeKasszaAzon);
    // An amount left as shown keeps its exact value; text that is no number leaves it as it was.
    if (ui.DbeBefizOsszeg->text() != m_shownAmount)
        row.fieldByName(u"BEFIZOSSZEG"_s).setText(ui.DbeBefizOsszeg->text());
}

// The new voucher has to exist in m_vouchers before m_run can show it.
void TChestCertificateEditForm::PrepareNew(int InvoiceType, int SzamlaAzo, double BefizOsszeg)
{
    m_vouchers.NewBePenztarBiz(InvoiceType, SzamlaAzo, BefizOsszeg);
    m_run.showNew();
}

// Nothing is saved in this method itself: FormClose stores or discards the voucher while the
// window closes.
void TChestCertificateEditForm::NewBePenztarBiz(int InvoiceType, int SzamlaAzo,
                                                double BefizOsszeg)
{
    PrepareNew(InvoiceType, SzamlaAzo, BefizOsszeg);
    m_run.execNew();
}

bool TChestCertificateEditForm::EditBePenztarBiz(int ChestId)
{
    return m_run.edit(ChestId);
}

void TChestCertificateEditForm::ViewBePenztarBiz(int PenztarbizAzo, bool StrictReconing)
{
    m_run.view(PenztarbizAzo, StrictReconing);
}

bool TChestCertificateEditForm::BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol,
                                                QStringList &TmpPnztList,
                                                const QString &RightSymbol)
{
    return m_vouchers.BePenzBizExists(SzamlaAzo, LeftSymbol, TmpPnztList, RightSymbol);
}

void TChestCertificateEditForm::DbcChestInBookIDClick()
{
    m_run.bookChosen([this] { CheckBookCurrency(); });
}

void TChestCertificateEditForm::SetSorszamByBook()
{
    const QVariant book = ui.DbcChestInBookID->currentData();
    // With no book selected the data is an invalid QVariant, and toInt() would turn it into book
    // 0.
    if (book.isValid())
        m_vouchers.SetSorszamByBook(book.toInt());
}

void TChestCertificateEditForm::DisplaySorszam()
{
    m_run.displayNumber();
}

void TChestCertificateEditForm::CheckBookCurrency()
{
    m_lastBalloonText =
        m_run.checkBookCurrency(closeBalloon, balloon, caption(u"WarningCaption"_s) + u'!');
}

void TChestCertificateEditForm::FormActivate()
{
    TBaseForm::FormActivate();
    const bool view = ViewMode();
    // Disabling the frame disables every field in it. The buttons belong to PaMain, so BuViewOK
    // still works while viewing.
    ui.PaEdit->setEnabled(!view);
    ui.BuOK->setVisible(!view);
    ui.BuCancel->setVisible(!view);
    ui.BuViewOK->setVisible(view);
    ui.DbeBefizOsszeg->setVisible(!view);
    ui.PaBefizOsszeg->setVisible(view);
    ui.PaBookName->setVisible(view);
    ui.DbcChestInBookID->setVisible(!view);
    // The book of a stored voucher stays; only a new voucher chooses its book.
    ui.DbcChestInBookID->setEnabled(m_vouchers.mode() == CashInVouchers::Mode::New);
    // The editable fields take the scheme's edit-box colour, a shade darker when only shown.
    if (const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance())) {
        const TColor color = view ? ColorToDark(scheme->EditBoxColor(), 5) : scheme->EditBoxColor();
        for (QWidget *field : std::initializer_list<QWidget *>{
                 ui.DbeJogcim, ui.DbePenztarosNev, ui.DbeKasszaAzon, ui.DtpBefizDatum,
                 ui.DbcChestInBookID}) {
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, toQColor(color));
            field->setPalette(palette);
        }
    }
    // Viewing leaves the focus alone, since a field in the disabled frame cannot take it.
    if (!view)
        ui.DbeJogcim->setFocus();
    // fillBooks mutes the box's signal, so a preselected book never passes through
    // DbcChestInBookIDClick; the check is run here for it.
    CheckBookCurrency();
}

void TChestCertificateEditForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    // Only a new voucher is saved or discarded below. The mode is tested first because mrOk also
    // closes the window of an edited voucher.
    if (Tag == 1 || m_vouchers.mode() != CashInVouchers::Mode::New)
        return;
    if (result() == mrOk) {
        try {
            // The row has to hold the typed texts before SaveNew runs.
            writeTypedFields();
            const CashInVouchers::SaveResult saved = m_vouchers.SaveNew(ui.DtpBefizDatum->date());
            // Saving can give the voucher another number than the one on screen, so the box is
            // brought up to date.
            if (saved.renumbered)
                ui.EdSorszam->setText(m_vouchers.DisplaySorszam());
        } catch (...) {
            // The voucher was not stored: the window stays open with what was typed, so that
            // the user can try again or cancel.
            if (m_vouchers.mode() == CashInVouchers::Mode::New)
                action = caNone;
            // The error is shown in either case. If the mode is no longer New when it is caught,
            // the action is left alone and the window goes on closing.
            handleException(this, std::current_exception());
        }
    } else if (result() == mrCancel) {
        m_vouchers.Discard();
    }
}

#include "moc_tchestcertificateeditform.cpp"
