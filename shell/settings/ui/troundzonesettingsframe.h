#pragma once

#include "shell/settings/roundingmethods.h"
#include "foundation/ui/keyedtexts.h"
#include "shell/settings/ui/settingspage.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The editor of one rounding method. OK stores it (RoundingMethods::save); an empty name or a
// default unticked keeps the window open with a balloon.
class TRoundingMethodEditForm : public QDialog
{
    Q_OBJECT
public:
    // The texts come from the page that opens the editor.
    TRoundingMethodEditForm(RoundingMethods &methods, const SettingsPageServices &services,
                            TRoundingMethodData method, const TSettingsPage &page,
                            QWidget *parent = nullptr);

    const TRoundingMethodData &method() const { return m_method; }
    void BuOkClick();

private:
    void buildUi();
    void DchbRoundToFiveClick();

    QString text(const QString &key) const;

    RoundingMethods &m_methods;
    const SettingsPageServices &m_services;
    TRoundingMethodData m_method;
    const TSettingsPage &m_page;
    struct
    {
        QLineEdit *DbeName = nullptr;
        QCheckBox *DbcDefault = nullptr;
        QComboBox *CobUnitPriceRounding = nullptr;
        QComboBox *CobSubtotalRounding = nullptr;
        QComboBox *CobTotalRounding = nullptr;
        QComboBox *CobPayableRounding = nullptr;
        QLineEdit *DbeSensitivity = nullptr;
        QCheckBox *DchbRoundToFive = nullptr;
        QCheckBox *DchbRoundToFive_OnlyCash = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// The rounding methods of the documents: new, modify and delete, the default marked.
class TRoundZoneSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TRoundZoneSettingsFrame(const SettingsPageServices &services,
                                     QWidget *parent = nullptr);

    void Load() override;

    // Shows the editor on the method; true when it was stored. Replaced by tests.
    std::function<bool(TRoundingMethodData &method)> editMethod;

private:
    void buildUi();
    void ProviderNeedSet();
    void showList();
    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    void edit(TRoundingMethodData method);
    QString decimalsText(int decimals) const;

    KeyedTexts m_texts;

    RoundingMethods m_methods;
    QList<TRoundingMethodData> m_list;
    struct
    {
        QTableWidget *DbgRoundingMethodList = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
    } ui;
};
