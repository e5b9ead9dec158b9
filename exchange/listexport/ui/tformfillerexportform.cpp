/*
 * Collects the declarant's data, a period and a page length, and hands them to FormFillerFile to
 * be written as one file. A single table ties each text edit to its length and its pair of
 * settings methods: build makes the edits from it, InitForm loads them, SaveSettings stores them
 * and ExportPTGSZLAH reads them by their index. The order of the table is therefore part of the
 * logic. InitForm must run before the window is shown, while the period and the rows per page
 * start afresh in each window.
 */
#include "exchange/listexport/ui/tformfillerexportform.h"

#include "exchange/exportfiles/exportfile.h"
#include "exchange/listexport/formfillerfile.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Getter = QString (TConfig::*)() const;
using Setter = void (TConfig::*)(const QString &);

// One edit of the window with its length and its setting.
struct StoredEdit
{
    const char16_t *name;
    int length;
    Getter get;
    Setter set;
};

// The empty u"" in front turns the joined name into a UTF-16 literal, and the key is pasted into a
// getter and a setter. STORED("Ed_Nev", 80, PTGSZLAA_Nev) gives u"Ed_Nev", 80, GetPTGSZLAA_Nev and
// SetPTGSZLAA_Nev, so a key without both methods in TConfig does not compile.
#define STORED(edit, length, key) {u"" edit, length, &TConfig::Get##key, &TConfig::Set##key}
// Makes nine entries in a fixed order, from postcode to door. ExportPTGSZLAH fills an address by
// the offsets 0 to 8 from the first of them, so a row moved or added here must be matched there.
#define ADDRESS(group, key)                                                                       \
    STORED("Ed_" group "Iranyitoszam", 9, PTGSZLAA_##key##_Iranyitoszam),                        \
        STORED("Ed_" group "Telepules", 80, PTGSZLAA_##key##_Telepules),                         \
        STORED("Ed_" group "KozteruletNeve", 40, PTGSZLAA_##key##_KozteruletNeve),               \
        STORED("Ed_" group "KozteruletJellege", 20, PTGSZLAA_##key##_KozteruletJellege),         \
        STORED("Ed_" group "Hazszam", 15, PTGSZLAA_##key##_Hazszam),                             \
        STORED("Ed_" group "Epulet", 6, PTGSZLAA_##key##_Epulet),                                \
        STORED("Ed_" group "Lepcsohaz", 6, PTGSZLAA_##key##_Lepcsohaz),                          \
        STORED("Ed_" group "Emelet", 6, PTGSZLAA_##key##_Emelet),                                \
        STORED("Ed_" group "Ajto", 6, PTGSZLAA_##key##_Ajto)

// The 32 stored data fields: the declarant, then the seat, the mailing address and the
// cash-receipt place, each address in the order of the form's fields.
const StoredEdit StoredEdits[] = {
    STORED("Ed_Nev", 80, PTGSZLAA_Nev),
    STORED("Ed_Adoszam", 11, PTGSZLAA_Adoszam),
    STORED("Ed_UgyintezoNeve", 80, PTGSZLAA_Ugyintezo_Neve),
    STORED("Ed_UgyintezoTelefonszama", 40, PTGSZLAA_Ugyintezo_Telefonszama),
    ADDRESS("Szekhely", Szekhely),
    ADDRESS("Levelezesi", Levelezesi),
    STORED("Ed_PenzatvetelNev", 80, PTGSZLAA_Penzatvetel_Nev),
    ADDRESS("Penzatvetel", Penzatvetel),
};

#undef ADDRESS
#undef STORED

// Indexes into StoredEdits of the first field of each address. The declarant takes 0 to 3, the
// seat 4 to 12, the mailing address 13 to 21; entry 22 is the name of the cash-receipt place, and
// its address runs from 23 to 31. A new entry in the table shifts the ones after it, and these
// numbers with them.
constexpr int SeatFirst = 4;
constexpr int MailFirst = 13;
constexpr int PlaceFirst = 23;

} // namespace

// Leaves the edits empty and the period unset; both are InitForm's work.
TFormFillerExportForm::TFormFillerExportForm(FormFillerExportServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"FormFillerExportForm"_s);
    build();
    SetVisualCaption(Provider()->GetValue(u"FormFillerDataSupplyCaption"_s));
}

TFormFillerExportForm::~TFormFillerExportForm() = default;

// Searches the whole window, as the edits lie inside group boxes. An unknown name gives null, and
// the callers use the result unchecked, so they must pass names from the table.
QLineEdit *TFormFillerExportForm::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void TFormFillerExportForm::build()
{
    setClientSize(640, 560);
    auto *layout = new QVBoxLayout(PaMain());
    auto *note = new QLabel(Provider()->GetValue(u"FormFillerPaymentPlaceNote"_s) + u'\n' +
                                Provider()->GetValue(u"FormFillerReportedInvoicesSkippedNote"_s),
                            PaMain());
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *grid = new QGridLayout;
    QStringList groups;
    for (const QString &key : {u"FormFillerDeclarantCaption"_s, u"FormFillerSeatCaption"_s,
                               u"FormFillerMailingAddressCaption"_s,
                               u"FormFillerPaymentPlaceCaption"_s})
        groups.append(Provider()->GetValue(key));
    // Half-open index ranges of the four boxes: 0 to 3, 4 to 12, 13 to 21 and 22 to 31. The last
    // one starts a step before PlaceFirst to take in the name of the place, which stands ahead of
    // its address.
    const int starts[] = {0, SeatFirst, MailFirst, PlaceFirst - 1};
    const int ends[] = {SeatFirst, MailFirst, PlaceFirst - 1, int(std::size(StoredEdits))};
    for (int group = 0; group < groups.size(); ++group) {
        auto *box = new QGroupBox(groups.at(group), PaMain());
        auto *form = new QFormLayout(box);
        for (int i = starts[group]; i < ends[group]; ++i) {
            const StoredEdit &stored = StoredEdits[i];
            auto *line = namedWidget<QLineEdit>(box, QString::fromUtf16(stored.name));
            // A longer stored text is cut when InitForm sets it, and SaveSettings then stores the
            // cut text.
            line->setMaxLength(stored.length);
            // The label is the name without its "Ed_": "Ed_Nev" is shown as "Nev".
            form->addRow(QString::fromUtf16(stored.name).mid(3), line);
        }
        // Only the seat and the mailing address can lie abroad; the declarant's box and the
        // place's box get no country row.
        if (group == 1 || group == 2) {
            auto *abroad = namedWidget<QCheckBox>(
                box, group == 1 ? u"Chb_SzekhelyKulfoldi"_s : u"Chb_LevelezesiKulfoldi"_s);
            abroad->setText(Provider()->GetValue(u"AbroadCaption"_s));
            auto *country = namedWidget<QComboBox>(
                box, group == 1 ? u"Cob_SzekhelyOrszag"_s : u"Cob_LevelezesiOrszag"_s);
            country->setEditable(true);
            // Matches the unticked box at the start; from then on the toggled signal keeps the two
            // in step.
            country->setEnabled(false);
            connect(abroad, &QCheckBox::toggled, country, &QWidget::setEnabled);
            form->addRow(abroad, country);
            (group == 1 ? Chb_SzekhelyKulfoldi : Chb_LevelezesiKulfoldi) = abroad;
            (group == 1 ? Cob_SzekhelyOrszag : Cob_LevelezesiOrszag) = country;
        }
        // Two boxes to a row: group 2 goes to row 1, column 0, and group 3 beside it.
        grid->addWidget(box, group / 2, group % 2);
    }
    // Has to follow the loop, because edit() finds only widgets that already exist. The mask lets
    // in digits alone.
    edit(u"Ed_Adoszam"_s)->setInputMask(u"99999999999;"_s);
    layout->addLayout(grid);
    auto *period = new QHBoxLayout;
    DtpStartDate = namedWidget<QDateEdit>(PaMain(), u"DtpStartDate"_s);
    DtpEndDate = namedWidget<QDateEdit>(PaMain(), u"DtpEndDate"_s);
    SpeRowPerPage = namedWidget<QSpinBox>(PaMain(), u"SpeRowPerPage"_s);
    // The lower bound of 1 keeps a page without rows from reaching the file writer.
    SpeRowPerPage->setRange(1, 99);
    SpeRowPerPage->setValue(30);
    SpeRowPerPage->setToolTip(Provider()->GetValue(u"FormFillerRowsPerPageHint"_s) + u'\n' +
                              Provider()->GetValue(u"FormFillerRowsPerPageChangeHint"_s));
    period->addWidget(DtpStartDate);
    period->addWidget(DtpEndDate);
    period->addWidget(SpeRowPerPage);
    period->addWidget(new QLabel(Provider()->GetValue(u"RowsPerPageCaption"_s), PaMain()));
    layout->addLayout(period);
    auto *buttons = new QHBoxLayout;
    BuExportPTGSZLAH = namedWidget<QPushButton>(PaMain(), u"BuExportPTGSZLAH"_s);
    BuExportPTGSZLAH->setText(u"PTGSZLAH export"_s);
    BuExportPTGSZLAH->setToolTip(Provider()->GetValue(u"FormFillerSheetPeriodHint"_s));
    BuClose = namedWidget<QPushButton>(PaMain(), u"BuClose"_s);
    BuClose->setText(ExportFile::textOr(Provider(), u"CloseCaption"_s, u"Close"_s));
    buttons->addStretch(1);
    buttons->addWidget(BuExportPTGSZLAH);
    buttons->addWidget(BuClose);
    layout->addLayout(buttons);
    connect(BuExportPTGSZLAH, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ExportPTGSZLAH(); }); });
    connect(BuClose, &QPushButton::clicked, this, [this] { close(); });
}

void TFormFillerExportForm::InitForm()
{
    TConfig &config = m_services.config();
    // Calls each getter through its member pointer, so a new table entry is loaded without a
    // change here.
    for (const StoredEdit &stored : StoredEdits)
        edit(QString::fromUtf16(stored.name))->setText((config.*stored.get)());
    // Both ends are counted from the first day of the current month, which also carries over the
    // turn of a year. On 15 March, first is 1 March, so the period runs from 1 February to the
    // last day of February, 28 or 29.
    const QDate today = m_services.today();
    const QDate first(today.year(), today.month(), 1);
    DtpStartDate->setDate(first.addMonths(-1));
    DtpEndDate->setDate(first.addDays(-1));
}

// The mirror of the loop in InitForm, with the blanks at both ends taken off. It overwrites every
// stored field, including those the user has emptied.
void TFormFillerExportForm::SaveSettings()
{
    TConfig &config = m_services.config();
    for (const StoredEdit &stored : StoredEdits)
        (config.*stored.set)(edit(QString::fromUtf16(stored.name))->text().trimmed());
}

// Stores the edits after the base class has had its turn, whatever it put into the action; a
// cancelled export keeps the typed data too.
void TFormFillerExportForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    SaveSettings();
}

// Works from what the window shows, not from the settings, so edits not yet stored already count
// in the file.
void TFormFillerExportForm::ExportPTGSZLAH()
{
    const auto text = [this](int index) {
        return edit(QString::fromUtf16(StoredEdits[index].name))->text().trimmed();
    };
    // Relies on the members of Address standing in the same order as the rows of the ADDRESS
    // macro; address(SeatFirst) reads entries 4 to 12.
    const auto address = [&text](int first) {
        return FormFillerFile::Address{text(first),     text(first + 1), text(first + 2),
                                       text(first + 3), text(first + 4), text(first + 5),
                                       text(first + 6), text(first + 7), text(first + 8)};
    };
    FormFillerFile::Declarant declarant;
    declarant.name = text(0);
    declarant.taxNumber = text(1);
    declarant.contactName = text(2);
    declarant.contactPhone = text(3);
    declarant.seatAbroad = Chb_SzekhelyKulfoldi->isChecked();
    declarant.seatCountry = Cob_SzekhelyOrszag->currentText();
    declarant.seat = address(SeatFirst);
    declarant.mailAbroad = Chb_LevelezesiKulfoldi->isChecked();
    declarant.mailCountry = Cob_LevelezesiOrszag->currentText();
    declarant.mail = address(MailFirst);
    // Entry 22, the name just ahead of the place's address.
    declarant.placeName = text(PlaceFirst - 1);
    declarant.place = address(PlaceFirst);
    const QDate from = DtpStartDate->date();
    const QDate to = DtpEndDate->date();
    // The dialog opens in the import folder of the settings, or in the home directory when that is
    // not set or no longer exists.
    QString folder = m_services.config().GetABEV_ImportDirectory();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString name = FormFillerFile::fileName(from, to);
    const QString path = m_services.chooseFile
                             ? m_services.chooseFile(folder, name)
                             : QFileDialog::getSaveFileName(this, QString(),
                                                            QDir(folder).filePath(name),
                                                            u"PTGSZLAH - XML (*.xml)"_s);
    // Cancelling the file choice closes the window as well, with no message and nothing written.
    if (path.isEmpty()) {
        close();
        return;
    }
    const FormFillerFile::Result result = FormFillerFile::write(
        m_services.data, declarant, from, to, SpeRowPerPage->value(), path);
    if (result.file.ok)
        m_services.dialogs.Information(
            ExportFile::textOr(Provider(), u"CorrectExportMessage"_s, u"Exporting done!"_s),
            false, itOK);
    else
        m_services.dialogs.Information(ExportFile::failureText(Provider(), result.file), false,
                                       itError);
    // Reached after a success and after a failure alike, so another try means opening the window
    // again.
    close();
}

#include "moc_tformfillerexportform.cpp"
