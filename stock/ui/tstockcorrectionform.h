#pragma once

#include "foundation/ui/tbaseform.h"

class DataSetModel;
class DialogService;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class StockCorrection;
class TConfig;
class TKorvProvider;

// The stock correction window: the difference list and the buttons that build it, apply it and
// undo the last correction. The work is StockCorrection's; the window holds the widgets. It
// closes with OK after a correction or an undo, so that the stock page rebuilds its list.
class TStockCorrectionForm : public TBaseForm
{
    Q_OBJECT
public:
    TStockCorrectionForm(StockCorrection &correction, TConfig &config, DialogService &dialogs,
                         TKorvProvider &texts, QWidget *parent = nullptr);
    ~TStockCorrectionForm() override;

    // Whether the last correction can be undone, and its date and size on the labels.
    void ShowCorrectionState();

protected:
    void FormActivate() override;

private:
    void buildUi();
    void generateList();
    void goCorrection();
    void undoLastCorrection();
    QString text(const QString &key) const;

    StockCorrection &m_correction;
    TConfig &m_config;
    DialogService &m_dialogs;
    TKorvProvider &m_texts;
    DataSetModel *m_model = nullptr;
    struct
    {
        QTableView *GrDifference = nullptr;
        QPushButton *BuGenerateList = nullptr;
        QPushButton *BuGoCorrection = nullptr;
        QGroupBox *GbUndoCorrection = nullptr;
        QPushButton *BuUndoLastCorrection = nullptr;
        QLabel *LaLastCorrectionDate = nullptr;
        QLabel *LaLastCorrectionStock = nullptr;
        QPushButton *BuPrintList = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui; // member name == objectName
};
