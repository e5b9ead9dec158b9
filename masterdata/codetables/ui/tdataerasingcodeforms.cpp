/*
 * Edits, lists and imports data erasing codes. The page opens DataErasingCodeT, puts a row into
 * insert or edit state and shows the edit form, which validates the code and writes it into that
 * row; the page then posts or cancels. Import reads a text file line by line through
 * DataErasingCodes and reports the counts. Codes with ATTACHED equal to 1 count as issued: they
 * are drawn grey, can be filtered out and are refused for editing.
 */
#include "masterdata/codetables/ui/tdataerasingcodeforms.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/codetables/ui/codetableballoon.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The code in four groups of four joined by "-".
QString grouped(const QString &code)
{
    // Sixteen characters such as ABCDEFGHIJKLMNOP become ABCD-EFGH-IJKL-MNOP. A shorter last group
    // is kept, so ABCDEF gives ABCD-EF, and an empty code stays empty.
    QStringList groups;
    for (qsizetype at = 0; at < code.size(); at += 4)
        groups.append(code.mid(at, 4));
    return groups.join(u'-');
}

} // namespace

TDataErasingCodeEditForm::TDataErasingCodeEditForm(CodeTableServices &services, DataSet &codes,
                                                   bool useMask, QWidget *parent)
    : TCodeTableForm(parent)
    , m_services(services)
    , m_codes(codes)
{
    setObjectName(u"DataErasingCodeEditForm"_s);
    DbeCode = new QLineEdit(this);
    DbeCode->setObjectName(u"DbeCode"_s);
    DbeCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The mask turns letters into upper case, takes only letters and digits, supplies the dashes
    // itself and shows an underscore for each unfilled place.
    if (useMask)
        DbeCode->setInputMask(u">NNNN-NNNN-NNNN-NNNN;_"_s);
    DbeCode->setText(codes.fieldByName(u"CODE"_s).asString());
    body()->addWidget(DbeCode);
    setTexts();
}

void TDataErasingCodeEditForm::setTexts()
{
    TCodeTableForm::setTexts();
    setWindowTitle(text(u"DataErasingCodeCaption"_s));
}

bool TDataErasingCodeEditForm::okClicked()
{
    // Underscores are the mask's blanks and not part of a code, so they go before the cleaning and
    // the check.
    const QString code = DataErasingCodes::CleanCode(DbeCode->text().remove(u'_').trimmed());
    const int ownId = int(m_codes.fieldByName(u"ID"_s).asInteger());
    // The result is a text key, not a message: empty means the code is accepted, otherwise text()
    // turns it into the wording shown at the box, and the form stays open.
    const QString refusal = DataErasingCodes::refusalOf(m_services.data.DataBase, code, ownId);
    if (!refusal.isEmpty()) {
        refuseAt(DbeCode, text(refusal));
        return false;
    }
    // The row is written only after the check has passed, so a refused code never reaches the
    // dataset.
    m_codes.fieldByName(u"CODE"_s).setAsString(code);
    return true;
}

TDataErasingCodeServiceFrame::TDataErasingCodeServiceFrame(CodeTableServices &services,
                                                           QWidget *parent)
    : TCodeTablePage(services, services.data.DataErasingCodeT, -1, parent)
{
    setObjectName(u"DataErasingCodeServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"CODE"_s, {}, 40}, GridColumn{u"ATTACHED"_s, u">"_s, 3}});
    Grid()->setStrechedColumnIndex(0);
    setRowDrawing({1}, [](const TKvGridDrawCell &cell) {
        const bool issued = cell.value(u"ATTACHED"_s).toInt() == 1;
        return CodeTableRowLook{false, issued, issued ? QColor(Qt::gray) : QColor()};
    });
    BuImport = addButton(u"BuImport"_s, [this] {
        // The chooser is looked up at click time, so it can be assigned after the button is made
        // or replaced later. An unset chooser or a cancelled file dialog both give an empty name,
        // and nothing is imported.
        const QString file = chooseImportFile ? chooseImportFile() : QString();
        if (!file.isEmpty())
            ImportDataErasingCodes(file);
    });
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), u"csv files (*.csv)"_s);
    };
    ChbAttachedFilter = new QCheckBox(this);
    ChbAttachedFilter->setObjectName(u"ChbAttachedFilter"_s);
    BuImport->parentWidget()->layout()->addWidget(ChbAttachedFilter);
    // Checked before the signal is connected, so this initial state does not run the filter
    // handler; the unfiltered state that matches it is set explicitly below.
    ChbAttachedFilter->setChecked(true);
    connect(ChbAttachedFilter, &QCheckBox::toggled, this, [this](bool all) {
        // A ticked box shows every code; clearing it turns the filter on and leaves only the codes
        // not yet issued.
        dataSet().setFilter(u"ATTACHED<>1"_s);
        dataSet().setFiltered(!all);
    });
    if (!dataSet().isActive())
        dataSet().open();
    dataSet().setFiltered(false);
    setTexts();
    LoadFrame();
}

void TDataErasingCodeServiceFrame::setTexts()
{
    TCodeTablePage::setTexts();
    // The null checks allow a call before the constructor has created these widgets.
    if (BuImport) {
        BuImport->setText(text(u"ImportCodesCaption"_s));
        BuImport->setToolTip(text(u"DataErasingCodeImportHint"_s));
    }
    if (ChbAttachedFilter) {
        ChbAttachedFilter->setText(text(u"DataErasingCodeShowIssuedCaption"_s));
        ChbAttachedFilter->setToolTip(text(u"DataErasingCodeShowIssuedHint"_s));
    }
}

bool TDataErasingCodeServiceFrame::useMask() const
{
    TConfig *config = m_services.shell.config();
    // Without a configuration the mask is used.
    return !config || config->GetDataErasingCodeUseMask();
}

void TDataErasingCodeServiceFrame::edit(bool isNew)
{
    DataSet &codes = dataSet();
    if (isNew) {
        codes.append();
    } else {
        // An issued code is only shown in a balloon, grouped as the mask would show it. Returning
        // before edit() leaves the dataset's state untouched.
        if (codes.fieldByName(u"ATTACHED"_s).asInteger() == 1) {
            const QString code = codes.fieldByName(u"CODE"_s).asString();
            CodeTableBalloon::showAtControl(Grid(), useMask() ? grouped(code) : code,
                                            text(u"DataErasingCodeIssuedWarning"_s));
            return;
        }
        codes.edit();
    }
    TDataErasingCodeEditForm editor(m_services, codes, useMask(), this);
    if (editor.exec() == mrOk) {
        // The form has only filled the row; this post stores it.
        codes.post();
    } else if (codes.state() != DataSetState::Browse) {
        codes.cancel();
    }
}

void TDataErasingCodeServiceFrame::newItem()
{
    edit(true);
}

void TDataErasingCodeServiceFrame::modifyItem()
{
    edit(false);
}

void TDataErasingCodeServiceFrame::ImportDataErasingCodes(const QString &fileName)
{
    DialogService &dialogs = m_services.dialogs;
    DataErasingCodes::ImportResult result;
    try {
        QFile file(fileName);
        // Throwing here sends an unreadable file to the same handler as a failed import, so both
        // end in one error message.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error("the file cannot be read");
        // A final line break yields one more, empty entry: "A\nB\n" splits into three lines.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        result = DataErasingCodes::importCodes(m_services.data, lines);
    } catch (const std::exception &) {
        dialogs.Information(text(u"DataErasingCodeImportError"_s), false, itError);
        return;
    }
    // The import goes through the data module rather than this page's row editing, so the dataset
    // is read again before the result is reported.
    dataSet().refresh();
    // With 10 added, 2 duplicates and 1 skipped, the text names 10 and 2, a second line names 1,
    // and the box is a warning. Only zero duplicates and zero skipped give the plain information
    // icon.
    QString message = result.duplicates == 0
                          ? text(u"DataErasingCodeImportDone"_s).arg(result.added)
                          : text(u"DataErasingCodeImportDuplicates"_s)
                                .arg(result.added)
                                .arg(result.duplicates);
    if (result.skipped > 0)
        message += u'\n' + text(u"DataErasingCodeImportSkipped"_s).arg(result.skipped);
    dialogs.Information(message, false,
                        result.duplicates == 0 && result.skipped == 0 ? itInformation : itWarning);
}

#include "moc_tdataerasingcodeforms.cpp"
