#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/ui/tdtnodelist.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include <functional>
#include <memory>

class DialogService;
class TDTDBTreeView;

// The fields the tree is built from. Changing one of the first four names rebuilds the tree.
class TDTDBTreeFields
{
public:
    explicit TDTDBTreeFields(TDTDBTreeView &tree)
        : FDBTreeView(tree)
    {}

    QString KeyFieldName() const { return m_keyFieldName; }
    void setKeyFieldName(const QString &name);
    QString ParentFieldName() const { return m_parentFieldName; }
    void setParentFieldName(const QString &name);
    QString ListFieldName() const { return m_listFieldName; } // the caption
    void setListFieldName(const QString &name);
    // Optional Boolean field saying whether a record has children.
    QString HasChildrenFieldName() const { return m_hasChildrenFieldName; }
    void setHasChildrenFieldName(const QString &name);
    // The parent value of the root records.
    QString ParentOfRootValue() const { return m_parentOfRootValue; }
    void setParentOfRootValue(const QString &value) { m_parentOfRootValue = value; }

private:
    void changed(QString &name, const QString &value);

    TDTDBTreeView &FDBTreeView;
    QString m_keyFieldName;
    QString m_parentFieldName;
    QString m_listFieldName;
    QString m_hasChildrenFieldName;
    QString m_parentOfRootValue;
};

// Positions in the tree's image list; -1 for none.
struct TDTDBTreeImages
{
    int HasChildrenImageIndex = -1;
    int NoChildrenImageIndex = -1;
    int HasChildrenSelectedIndex = -1;
    int NoChildrenSelectedIndex = -1;
};

// Shows the records of one dataset as a tree: a record's parent is the record whose key equals
// its parent field, and the records whose parent field holds the root value are the roots.
// Children are read when a node is first expanded. The tree walks a clone of the bound dataset,
// so the cursor the rest of the window sees never moves for it; the two follow each other by key.
class TDTDBTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TDTDBTreeView(QWidget *parent = nullptr);
    ~TDTDBTreeView() override;

    DataSet *DataSource() const { return m_dataSet; }
    // Binds the dataset (null unbinds) and builds the tree when its data is available. Errors
    // of the building (a duplicate key) reach the caller.
    void SetDataSource(DataSet *Value);
    TDTDBTreeFields &DBTreeFields() { return FDBTreeFields; }
    TDTDBTreeImages &DBTreeImages() { return FDBTreeImages; }
    void setImages(const QList<QIcon> &images);
    // Messages and the move question go through it; without one, moves are not asked for.
    void setDialogService(DialogService *dialogs) { m_dialogs = dialogs; }

    // Raised for every node made, with the clone positioned on the node's record.
    std::function<void(TDTDBTreeView *Sender, QTreeWidgetItem *Node, DataSet &DataSet)>
        OnDBTreeCreateNode;
    // Raised when the focused node changes, before the dataset follows it.
    std::function<void(TDTDBTreeView *Sender)> OnChange;
    // When set, a caption edited in the tree is handed here instead of being posted.
    std::function<void(TDTDBTreeView *Sender, QTreeWidgetItem *Node, const QString &Text)>
        OnNewText;

    // The key index's entry of a node; null when none.
    TDTNodeItem *GetListNode(QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeByKey(const QString &key) const { return FNodes.NodeByID(key); }
    const TDTNodeList &nodes() const { return FNodes; }
    DataSet *cloneDataSet() const { return FCloneDataSet.get(); }

    // Focuses the bound dataset's record in the tree, opening its ancestors as needed.
    virtual void SyncTreeToDataSet();
    void SelectNode(QTreeWidgetItem *node);
    // Reads the children of a node that has not been opened yet.
    void initChildren(QTreeWidgetItem *node);
    void Clear();

    // Walking the bound dataset in tree order.
    bool CanGoDown();
    bool CanGoUp();
    void GoTop();
    void GoDown();
    void GoUp();
    void Next();
    bool EndOfTree() const { return FEndOfTree; }

    // Dropping node A on node B: asks, then posts B's key as the parent of A's record. A node
    // is never moved into itself or into one of its own descendants.
    void DragDropNode(QTreeWidgetItem *A, QTreeWidgetItem *B);

    // "Parent=value", joined to the bound dataset's own filter when it has one.
    QString BuildParentFilter(const QString &ParentValue) const;

protected:
    virtual std::unique_ptr<DataSet> CreateCloneDataSet() = 0;
    virtual void DataRecordChanged(const Field *field);
    virtual void FreeCloneDataSet();
    virtual void SetCloneFilter(const QString &ParentValue);

    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class TDTDBTreeFields;
    class Link;

    void LinkActiveChanged();
    void DataSetChanged();
    bool dataAvailable() const;
    void LoadRootNodes();
    QTreeWidgetItem *AddNodeFromRecord(QTreeWidgetItem *parent);
    bool NodeHasChildren(QTreeWidgetItem *node);
    bool parentHasChildren(const QString &key);
    QTreeWidgetItem *InitParents(const QString &key, int depth);
    void expandNode(QTreeWidgetItem *node);
    void SyncCloneToSource();
    void SyncSourceToClone();
    void RemoveVanishedNode();
    void AddNodeForNewRecord();
    void moveNodeToParent(const QString &key, const QVariant &newParent);
    void deleteNode(QTreeWidgetItem *node);
    void applyImages(QTreeWidgetItem *node);
    void focusedNodeChanged(QTreeWidgetItem *current);
    void moveDataSetToNode(QTreeWidgetItem *node);
    void captionEdited(QTreeWidgetItem *node);
    bool RecordHasChildren();
    void filterClone(const QString &parentValue);
    QString parentOf(const QString &key, bool *found);
    QString keyText(const QVariant &value) const;
    QString boundKey() const;
    QString cloneKey() const;
    bool Question(const QString &text);
    void Information(const QString &text);

    std::unique_ptr<Link> FDataLink;
    DataSet *m_dataSet = nullptr;
    TDTNodeList FNodes;
    bool FRecordChaning = false;
    bool FScrolling = false;
    bool FTreeUpdating = false;
    QTreeWidgetItem *FDraggedNode = nullptr;
    bool FEndOfTree = false;
    TDTDBTreeFields FDBTreeFields;
    TDTDBTreeImages FDBTreeImages;
    QList<QIcon> m_images;
    std::unique_ptr<DataSet> FCloneDataSet;
    // A second cursor over the same rows for look-ups, so that looking up a parent never moves
    // the clone in the middle of a walk.
    std::unique_ptr<DataSet> m_lookup;
    Field *FCloneKeyField = nullptr;
    Field *FCloneParentField = nullptr;
    Field *FCloneListField = nullptr;
    Field *FCloneHasChildrenField = nullptr;
    DialogService *m_dialogs = nullptr;
};

// The tree over a dataset of the program (the category trees of the webshop data).
class TDTClientTree : public TDTDBTreeView
{
    Q_OBJECT
public:
    explicit TDTClientTree(QWidget *parent = nullptr)
        : TDTDBTreeView(parent)
    {}

protected:
    std::unique_ptr<DataSet> CreateCloneDataSet() override;
};
