#pragma once

#include "masterdata/codetables/codetableservices.h"

#include "foundation/ui/tbasesettingsframe.h"

#include <QColor>
#include <QSet>

#include <functional>

class DataSet;
class QAction;
class QFrame;
class QHBoxLayout;
class QMenu;
class QPushButton;
class TKvDBGridXE;
struct TKvGridDrawCell;

// How a row of a code-table grid is written.
struct CodeTableRowLook
{
    bool bold = false;
    bool italic = false;
    QColor color; // invalid: the palette's text colour
};

// The common frame of the code-table pages of the maintenance tree: a header strip, the grid over
// the table's dataset, the buttons new, modify and delete with the popup menu that repeats them,
// the refresh button, and a footer that may hold a warning panel. Each page adds its own buttons
// and columns and answers the three actions.
class TCodeTablePage : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    // right: the AccessRight index that the page requires; -1 for none.
    TCodeTablePage(CodeTableServices &services, DataSet &dataSet, int right,
                   QWidget *parent = nullptr);
    ~TCodeTablePage() override;

    void UserTiltHandler() override;
    // Shows or hides the page's webshop controls; pages without any ignore it.
    virtual void WebshopGUIHandler(bool enableWebshop) { Q_UNUSED(enableWebshop) }

    TKvDBGridXE *Grid() const { return m_grid; }
    DataSet &dataSet() const { return m_dataSet; }

    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    // Drops unapplied changes and reads the table again behind a busy window.
    void BuRefreshClick();

protected:
    virtual void newItem() = 0;
    virtual void modifyItem() = 0;
    virtual void deleteItem();
    // Sets the page's texts in the interface language; pages add theirs after the base's.
    virtual void setTexts();

    QString text(const QString &key) const;
    // The language's text of the key; the Hungarian text while the language has none.
    QString text(const QString &key, const QString &hungarian) const;
    // A button of the button strip, left to right in the order made; its click runs guarded.
    QPushButton *addButton(const QString &objectName, std::function<void()> work);
    QAction *addMenuAction(const QString &objectName, const QKeySequence &shortcut,
                           std::function<void()> work);
    // The footer's warning panel "PaWarning" at the right, hidden at first.
    QFrame *addWarningPanel(const QString &caption, const QString &hint);
    QMenu *popupMenu() const { return m_popup; }
    // The grid draws each row as look says, and in the mark columns a mark for a value above 0
    // and nothing else.
    // The colour of the NeedRefeshColor setting: rows the webshop still has to receive.
    QColor needRefreshColor() const;
    void setRowDrawing(QSet<int> markColumns,
                       std::function<CodeTableRowLook(const TKvGridDrawCell &cell)> look);

    CodeTableServices &m_services;

private:
    DataSet &m_dataSet;
    int m_right;
    TKvDBGridXE *m_grid = nullptr;
    QFrame *m_buttons = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QFrame *m_footer = nullptr;
    QMenu *m_popup = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_refresh = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_modifyAction = nullptr;
    QAction *m_deleteAction = nullptr;
};
