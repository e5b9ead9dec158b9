#pragma once

#include "exchange/import/importdata.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TConfig;

// The pairing window: the imported item (or, when maintaining, the pairings of a kind) beside
// the local records of its kind. OK pairs the item with the chosen local record; maintaining,
// it points the chosen pairing at another record (after a question) or removes it.
class TWsAssignForm : public TBaseForm
{
    Q_OBJECT
public:
    TWsAssignForm(ImportData &data, DialogService &dialogs, std::function<TConfig &()> config,
                  QString productView, QWidget *parent = nullptr);

    // Prepares the window for a new pairing of one sender's key (modify false) or for the
    // pairings of the kind (modify true, foreignKey unused), and shows it modally. True when a
    // pairing was written or removed. invoiceId: the staged invoice the item comes from (its
    // values make the local record "new item" creates).
    bool InitAssign(bool modify, PairingKind kind, qint64 foreignKey, const QString &itemName,
                    qint64 invoiceId = 0);

    // The controls, named as the window's parts.
    QTableWidget *DbgPairings = nullptr; // the pairings of the kind (maintaining)
    QTableWidget *DbgLocal = nullptr;    // the local records
    QLineEdit *EdSearchLocal = nullptr;
    QCheckBox *ChbExtendedSearch = nullptr;
    QLabel *LaItemName = nullptr;
    QPushButton *BuNewItem = nullptr; // the local record made from the staged values, paired
    QPushButton *BuConnect = nullptr;
    QPushButton *BuDisconnect = nullptr;
    QPushButton *BuCancel = nullptr;

private:
    void loadLocal();
    void loadPairings();
    void searchLocal(const QString &text);
    void selectLocal(int localId);
    int currentLocalId() const;
    void pairingMoved();
    void connectClick();
    void disconnectClick();
    void newItemClick();
    void setTexts();

    ImportData &m_data;
    DialogService &m_dialogs;
    std::function<TConfig &()> m_config;
    QString m_productView;
    bool m_modify = false;
    PairingKind m_kind = PairingKind::Customer;
    qint64 m_foreignKey = -1;
    qint64 m_invoiceId = 0;
    QString m_itemName;
    bool m_changed = false;
    QList<ImportData::Pairing> m_pairings;
};
