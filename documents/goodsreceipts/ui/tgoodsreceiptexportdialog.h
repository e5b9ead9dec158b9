#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TConfig;
class TKorvProvider;

// The goods-receipt list's CSV export window: the field separator and the string marker (the
// stored CSV settings at first, a choice stored again on export, so the file is written as the
// window shows) and the header of field names or translated captions. The export button asks
// for the file and writes the list; the window closes only when the file was written.
class TGoodsReceiptExportDialog : public QDialog
{
    Q_OBJECT
public:
    // exportList writes the list into the file with the header choice; true when written.
    TGoodsReceiptExportDialog(TConfig &config, const TKorvProvider &texts,
                              std::function<QString()> chooseFile,
                              std::function<bool(const QString &file, bool labelHeader)> exportList,
                              QWidget *parent = nullptr);

    // The export into the file (the choices stored first); true, closing the window, when written.
    bool exportTo(const QString &fileName);

private:
    void translate();

    TConfig &m_config;
    const TKorvProvider &m_texts;
    std::function<QString()> m_chooseFile;
    std::function<bool(const QString &, bool)> m_exportList;
    QGroupBox *m_settings = nullptr;
    QLabel *m_separatorCaption = nullptr, *m_delimiterCaption = nullptr;
    QComboBox *m_separator = nullptr, *m_delimiter = nullptr;
    QRadioButton *m_original = nullptr, *m_translated = nullptr;
    QPushButton *m_export = nullptr, *m_cancel = nullptr;
};
