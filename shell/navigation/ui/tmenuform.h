#pragma once

#include "shell/navigation/menunavigation.h"
#include "shell/navigation/pagenavigation.h"

#include "foundation/ui/tbaseform.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QPointer>

#include <array>
#include <utility>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ShellServices;
struct TLoginedUserData;

// The tree menu: a stay-on-top tool window with a tree of the main window's pages, in which the
// user switches pages on and off or jumps to one; and TabSheetHandler, the one routine through
// which the program shows, brings forward or hides a page by the name of its tab sheet.
class TMenuForm : public TBaseForm, public PageNavigation, public PageSwitch
{
    Q_OBJECT
public:
    TMenuForm(ShellServices &shell, const TLoginedUserData &loginedUser, QWidget *parent = nullptr);
    ~TMenuForm() override;

    // The main window's page control, below which every tab sheet lies.
    void setPageControl(QTabWidget *pcMain);
    MenuNavigation &Navigation() override { return m_navigation; }

    void TabSheetHandler(bool showPage, const QString &tabSheetName) override;
    // showNow has no effect.
    void TabSheetHandler(bool showPage, const QString &tabSheetName, bool showNow) override;

    void PageMade(const QString &tabSheetName) override;

    void RegisterPublic() override;
    void RefreshAllowedPagesByUser() override { m_navigation.RefreshAllowedPagesByUser(); }
    void SaveAllPagesToIni() override { m_navigation.SaveAllPagesToIni(); }
    void InitEnabledPages() override { m_navigation.InitEnabledPages(); }
    void SaveTabs() override { m_navigation.SaveTabs(); }
    void RefreshTreeImages();
    void SelectAllowedItems() override;
    void ShowOrHideMenu() override;
    // The node's item of the tree; node numbers run depth first from 0.
    QTreeWidgetItem *nodeItem(int node) const;

protected:
    void FormActivate() override;
    void FormResize() override;
    void FormClose(TCloseAction &action) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void ProviderNeedSet();
    int nodeAt(const QPoint &viewportPoint) const;
    bool pressedInImageArea() const;
    void TvMenuClick();
    void TvMenuDblClick();
    void showRefusal(const std::optional<BalloonMessage> &refusal);
    void repaintTree();
    // A tab sheet of a main-window page not made yet: the main tab comes forward as it would,
    // and the step waits for the page. False when the name is no such tab sheet.
    bool deferToUnmadePage(bool showPage, const QString &tabSheetName);

    MenuNavigation m_navigation;
    ShellServices &m_shell;
    QPointer<QWidget> m_pcMain;
    QPoint MouseCoord;      // tree viewport coordinates of the last press
    int m_pressedNode = -1; // the node under MouseCoord
    int m_treeTag = 0;      // 1 while a click or double-click is handled
    bool m_resizeGuard = false;
    bool m_registered = false;
    bool m_releaseEndsDoubleClick = false;
    // The nodes' pictures: a page off (an empty box), a page on (the box with a tick).
    std::array<QIcon, 2> m_nodeImages;
    // The steps on tab sheets of pages not made yet, by the main tab sheet, in order.
    QHash<QString, QList<std::pair<QString, bool>>> m_waitingSteps;

    struct
    {
        QTreeWidget *TvMenu = nullptr;
        QLabel *LaInformation = nullptr;
        QPushButton *BuSelectAll = nullptr;
    } ui;
};
