#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <array>

struct TLoginedUserData;

enum TAllowedResult : quint8 { arAllowed, arNotAllowedForUser };

// Page numbers 0 to 39 may be listed; only 1 to 32 name pages.
using TPages = QSet<int>;

// One row of the page table: a main-window page (a tab sheet inside PcMain) with its place in the
// tree menu and the rights of which the user needs at least one.
struct PageRow
{
    int number = 0;
    QString levelId;   // tree path, "/0" for pages without a node
    QString tabSheet;  // object name of the tab sheet
    QString heldBy;    // the page control's owner, for reference
    int treeIndex = -1; // node in depth-first order; -1 without a node
    QString captionKey; // text key of the node
    QList<int> rights;  // empty: the flag is never recomputed from the rights
    bool allowed = true;
    bool opened = false;
};

// The 32 pages of the main window and the 29 nodes of the tree menu that switch them; holds the
// user-allowed and opened flags of every page.
class PageTable
{
public:
    static constexpr int PageCount = 32;
    static constexpr int NodeCount = 29;

    PageTable();

    const PageRow &page(int number) const; // 1 to 32
    const QList<PageRow> &pages() const { return m_pages; }

    TAllowedResult IsAllowedPage(const QString &levelId, const TLoginedUserData &user) const;
    bool isPageAllowed(int number, const TLoginedUserData &user) const;
    QString GetLevelIdByTabSheet(const QString &tabSheet) const;
    QString GetTabSheetByLevelId(const QString &levelId) const;
    // The tab sheet of the main window's page that holds the page (the page's own for a main
    // page); empty for a page without a place in the tree.
    QString mainTabSheetOf(const QString &tabSheet) const;
    // The page number of the tab sheet; 0 when no row has it.
    int pageByTabSheet(const QString &tabSheet) const;
    void SetPageAllowedByUser(const QString &tabSheet, bool allowed);
    void SetPageOpened(const QString &tabSheet, bool opened);
    void RefreshAllowedPagesByUser(const TLoginedUserData &user);
    void RefreshOpenedPages(const TPages &pages);

    // The node of the page; -1 for pages 1, 13 and 30 and for numbers outside 2 to 32.
    int GetTreeIndexByPage(int number) const;
    int pageOfNode(int node) const;
    int parentOfNode(int node) const; // -1 for a top node
    QList<int> childrenOfNode(int node) const;
    QList<int> topNodes() const;
    // 1 for a top node.
    int GetItemLevel(int node) const;
    // "/" and the position among the siblings from 1, for every level from the top down.
    QString GetLevelId(int node) const;

    // The text of "OpenedTabList" read as a set: numbers 0 to 39 enter, others are skipped; a word
    // that is not a number empties the set and ends the reading.
    static TPages parseOpenedTabList(const QString &text);
    // The allowed, opened pages as "OpenedTabList" stores them.
    QString openedPagesText(const TLoginedUserData &user) const;
    // Every page, "1 2 … 32".
    static QString allPagesText();

private:
    PageRow &row(int number);

    QList<PageRow> m_pages;
    std::array<int, NodeCount> m_parent{};
};
