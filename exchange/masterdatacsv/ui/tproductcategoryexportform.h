#pragma once

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QListWidget;
class QPushButton;
class TConfig;
class TDataForm;

// The products of chosen categories into one CSV file for a webshop upload.
class TProductCategoryexportForm : public TBaseForm
{
    Q_OBJECT
public:
    TProductCategoryexportForm(TDataForm &data, DialogService &dialogs,
                               std::function<TConfig &()> config, QWidget *parent = nullptr);
    ~TProductCategoryexportForm() override;

    // The categories by name, all unticked.
    void FillCategoryList();
    void BuExportClick();

    QListWidget *ClbCategory = nullptr;
    QPushButton *BuCheckAll = nullptr;
    QPushButton *BuExport = nullptr;
    QPushButton *BuCancel = nullptr;
    // The file to write; unset: the save dialog (tests set it). Empty: cancelled.
    std::function<QString(const QString &suggested)> chooseFile;

private:
    QString text(const QString &key, const QString &fallback) const;

    TDataForm &m_data;
    DialogService &m_dialogs;
    std::function<TConfig &()> m_config;
};
