#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>
#include <vector>

class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// One page registered in a settings tree: its key, its caption, the page and its tree node.
// Neither the page (its host owns it) nor the node (the tree owns it) belongs to the entry.
class TSettingFrameEntry
{
public:
    TSettingFrameEntry(const QString &name, const QString &visibleName, QWidget *frame,
                       QTreeWidgetItem *treeNode);

    const QString &Name() const { return m_name; }
    const QString &VisibleName() const { return m_visibleName; }
    QWidget *Frame() const { return m_frame; }
    QTreeWidgetItem *TreeNode() const { return m_treeNode; }

    void ChangeVisibleName(const QString &visibleName);
    void Show();
    void Hide();

private:
    QString m_name;
    QString m_visibleName;
    QPointer<QWidget> m_frame;
    QTreeWidgetItem *m_treeNode;
};

// A tree of registered pages on the left and, on the right, a header with the caption of the
// selected page above the content panel in which exactly that page is visible. The settings and
// the master-data pages of the main window are built from it.
class TSettingControllFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TSettingControllFrame(QWidget *parent = nullptr);
    ~TSettingControllFrame() override;

    // Adds the page as the last child of the entry named parentName (ignoring case), or as the
    // last top-level node when there is none; the first page registered since Clear is shown.
    void RegisterSettingFrame(QWidget *page, const QString &settingName, const QString &visibleName,
                              const QString &parentName = {});
    void ChangeSettingFrameVisibleName(const QString &settingName, const QString &newName);
    // Removes every node and entry; the pages stay with their host.
    void Clear();
    void ExpandAll();

    // The position of the selected node in depth-first order (the registration order); 0 when
    // nothing is selected.
    int Selected() const;
    // Selects the node at that position, which shows its page; a position past the last node
    // changes nothing.
    void SetSelected(int position);

    TSettingFrameEntry *FindEntryByName(const QString &name) const;
    TSettingFrameEntry *FindEntryByNode(const QTreeWidgetItem *node) const;
    TSettingFrameEntry *ActiveFrame() const { return m_activeFrame; }
    TSettingFrameEntry *RootFrame() const { return m_rootFrame; }
    const std::vector<std::unique_ptr<TSettingFrameEntry>> &SettingFrames() const
    {
        return m_settingFrames;
    }
    // The page shown now (also after Clear, until the next selection hides it).
    QWidget *ShownPage() const { return m_shownPage; }

    QTreeWidget *TvSettings() const { return m_tree; }
    QFrame *PaHeader() const { return m_header; }
    QFrame *PaContent() const { return m_content; }
    QFrame *PaButton() const { return m_buttonPanel; }
    QPushButton *BuControll() const { return m_button; }

    void setBorderWidth(int width);
    void setTreeWidth(int width);
    void setHeaderFont(const QFont &font);
    void setTreeFont(const QFont &font);
    void setControllVisible(bool visible);
    // Removes the content panel's sunken frame.
    void setContentBevel(bool lowered);

private:
    void TvSettingsChange();
    QList<QTreeWidgetItem *> nodesInOrder() const;

    std::vector<std::unique_ptr<TSettingFrameEntry>> m_settingFrames;
    TSettingFrameEntry *m_rootFrame = nullptr;
    TSettingFrameEntry *m_activeFrame = nullptr;
    QPointer<QWidget> m_shownPage;

    QFrame *m_main = nullptr;
    QTreeWidget *m_tree = nullptr;
    QFrame *m_buttonPanel = nullptr;
    QPushButton *m_button = nullptr;
    QSplitter *m_splitter = nullptr;
    QFrame *m_header = nullptr;
    QFrame *m_content = nullptr;
};
