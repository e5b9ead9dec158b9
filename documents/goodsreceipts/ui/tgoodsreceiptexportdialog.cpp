/*
 * Lets the user choose the CSV format and header for exporting the goods-receipt list. The dialog
 * writes no file itself: it asks chooseFile for a name and hands that to exportList. The separator
 * and delimiter reach the export through the settings in TConfig, while the header choice is
 * passed as an argument. The dialog closes as accepted only after exportList reports success.
 */
#include "tgoodsreceiptexportdialog.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGoodsReceiptExportDialog::TGoodsReceiptExportDialog(
    TConfig &config, const TKorvProvider &texts, std::function<QString()> chooseFile,
    std::function<bool(const QString &file, bool labelHeader)> exportList, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
    , m_texts(texts)
    , m_chooseFile(std::move(chooseFile))
    , m_exportList(std::move(exportList))
{
    setObjectName(u"IncomingCertExportForm"_s);
    auto *layout = new QVBoxLayout(this);
    m_settings = namedWidget<QGroupBox>(this, u"GbCSVparameter"_s);
    auto *form = new QFormLayout(m_settings);
    m_separatorCaption = new QLabel(m_settings);
    m_delimiterCaption = new QLabel(m_settings);
    m_separator = namedWidget<QComboBox>(m_settings, u"CobSeparator"_s);
    m_separator->addItems({u";"_s, u","_s, u"/"_s, u":"_s});
    m_delimiter = namedWidget<QComboBox>(m_settings, u"CobDelimiter"_s);
    m_delimiter->addItems({u"\""_s, u"'"_s});
    form->addRow(m_separatorCaption, m_separator);
    form->addRow(m_delimiterCaption, m_delimiter);
    // Both buttons share the parent m_settings, which makes them exclude each other. The choice
    // isn't stored, so a new dialog starts with the original names.
    m_original = namedWidget<QRadioButton>(m_settings, u"RbOriginalFieldNames"_s);
    m_translated = namedWidget<QRadioButton>(m_settings, u"RbLanguagedFieldNames"_s);
    m_original->setChecked(true);
    form->addRow(m_original);
    form->addRow(m_translated);
    layout->addWidget(m_settings);
    auto *buttons = new QHBoxLayout;
    m_export = namedWidget<QPushButton>(this, u"BuExport"_s);
    m_cancel = namedWidget<QPushButton>(this, u"BuCancel"_s);
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // The stored settings; one not among the entries shows the first.
    m_separator->setCurrentIndex(std::max(0, m_separator->findText(config.GetCSV_separator())));
    // findText returns -1 for a missing entry and max turns that into 0. An export then stores the
    // entry shown in place of the unlisted one.
    m_delimiter->setCurrentIndex(std::max(0, m_delimiter->findText(config.GetCSV_delimiter())));

    connect(m_export, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Without a chooseFile function the name stays empty, which ends the click just as a
            // cancelled choice does.
            const QString file = m_chooseFile ? m_chooseFile() : QString();
            if (!file.isEmpty()) // a cancelled file choice keeps the window open
                exportTo(file);
        });
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    translate();
}

bool TGoodsReceiptExportDialog::exportTo(const QString &fileName)
{
    // Stored before the export starts, because exportList receives only the file and the header
    // choice. The settings stay changed even if the export fails.
    m_config.SetCSV_separator(m_separator->currentText());
    m_config.SetCSV_delimiter(m_delimiter->currentText());
    // A missing exportList counts as a failure. On false the dialog stays open, so another file
    // can be tried.
    if (!m_exportList || !m_exportList(fileName, m_translated->isChecked()))
        return false;
    accept();
    return true;
}

void TGoodsReceiptExportDialog::translate()
{
    // One text names both the window and the export button; only the window title adds the format.
    const QString title = m_texts.GetValue(u"IncomingCertExportCaption"_s);
    setWindowTitle(title + u" (csv)"_s);
    m_export->setText(title);
    m_cancel->setText(m_texts.GetValue(u"CancelButton"_s));
    m_settings->setTitle(m_texts.GetValue(u"CSVparameterCaption"_s));
    m_separatorCaption->setText(m_texts.GetValue(u"SeparatorCaption"_s) + u':');
    m_delimiterCaption->setText(m_texts.GetValue(u"DelimiterCaption"_s) + u':');
    m_original->setText(m_texts.GetValue(u"OriginalFieldNamesCaption"_s));
    m_translated->setText(m_texts.GetValue(u"LanguagedFieldNamesCaption"_s));
}

#include "moc_tgoodsreceiptexportdialog.cpp"
