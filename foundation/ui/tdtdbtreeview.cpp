/*
 * Builds a tree widget from records that name their parent by key, and keeps its focus and the
 * bound dataset's cursor on the same record. Dataset events arrive through the link and rebuild,
 * extend, prune or refocus the tree; focus changes and caption edits travel the other way. One
 * private cursor walks siblings under a parent filter while a second answers look-ups by key, and
 * an index maps keys to nodes. Three flags mark changes the tree makes itself, so that they do not
 * echo back into the dataset. Code that reads the walking cursor for the current record has to
 * align it with the bound dataset first, because walks leave it elsewhere.
 */
#include "foundation/ui/tdtdbtreeview.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/silentabort.h"

#include <QDropEvent>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

// Warnings and worse are logged by default; debug and info messages of this category have to be
// switched on.
Q_LOGGING_CATEGORY(lcTree, "ledgora.ui.dbtree", QtWarningMsg)

constexpr int KeyRole = Qt::UserRole;
// Set once a node's children have been read, so that expanding it again does not insert the same
// keys twice.
constexpr int ChildrenReadRole = Qt::UserRole + 1;
// Remembers the has-children mark on the node, for choosing its icon and for carrying it over when
// the node is made again under another parent.
constexpr int HasChildrenRole = Qt::UserRole + 2;

// A null node gives an empty key, which lets callers pass currentItem() unchecked.
QString nodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

// Switches a walked dataset's filter off again however the walk ends.
class FilterOffScope
{
public:
    explicit FilterOffScope(DataSet *dataSet)
        : m_dataSet(dataSet)
    {}
    // Runs on exceptions too, for example when a duplicate key stops a load half way. A dataset
    // closed in the meantime is left untouched.
    ~FilterOffScope()
    {
        if (m_dataSet && m_dataSet->isActive())
            m_dataSet->setFiltered(false);
    }
    // A copy would switch the filter off at its own end, possibly in the middle of the walk.
    FilterOffScope(const FilterOffScope &) = delete;
    FilterOffScope &operator=(const FilterOffScope &) = delete;

private:
    // Not owned; it has to outlive the scope.
    DataSet *m_dataSet;
};

} // namespace

// Tells the tree what happens to the bound dataset. No error may unwind into the dataset:
// each one is shown as a message.
class TDTDBTreeView::Link : public DataLink
{
public:
    explicit Link(TDTDBTreeView &tree)
        : FDBTree(tree)
    {}

    void activeChanged(bool) override
    {
        guarded([this] { FDBTree.LinkActiveChanged(); });
    }
    void dataSetChanged() override
    {
        guarded([this] { FDBTree.DataSetChanged(); });
    }
    void dataSetScrolled(int, int) override
    {
        guarded([this] { FDBTree.SyncTreeToDataSet(); });
    }
    void recordChanged(const Field *field) override
    {
        guarded([this, field] { FDBTree.DataRecordChanged(field); });
    }

private:
    // Wraps the work of one dataset event. SilentAbort is caught first, so a step the user stopped
    // ends without a message, while other standard exceptions are shown by their text.
    template <typename Work>
    void guarded(const Work &work)
    {
        try {
            work();
        } catch (const SilentAbort &) {
            // The user stopped it; nothing to say.
        } catch (const std::exception &error) {
            FDBTree.Information(QString::fromUtf8(error.what()));
        }
    }

    // The tree owns this link through FDataLink, so the reference holds for the link's whole life.
    TDTDBTreeView &FDBTree;
};

void TDTDBTreeFields::setKeyFieldName(const QString &name)
{
    changed(m_keyFieldName, name);
}

void TDTDBTreeFields::setParentFieldName(const QString &name)
{
    changed(m_parentFieldName, name);
}

void TDTDBTreeFields::setListFieldName(const QString &name)
{
    changed(m_listFieldName, name);
}

void TDTDBTreeFields::setHasChildrenFieldName(const QString &name)
{
    changed(m_hasChildrenFieldName, name);
}

// An unchanged name costs no rebuild. While the names are being set one after another, each change
// clears the tree, and nodes appear once key, parent and list names all resolve to fields. The
// root value does not pass through here, so it has to be set before the change that completes the
// names.
void TDTDBTreeFields::changed(QString &name, const QString &value)
{
    if (name == value)
        return;
    name = value;
    FDBTreeView.LinkActiveChanged();
}

TDTDBTreeView::TDTDBTreeView(QWidget *parent)
    : QTreeWidget(parent)
    , FDataLink(std::make_unique<Link>(*this))
    , FDBTreeFields(*this)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Clicks and keys do not open the caption editor; editing has to be started by a call.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Children are read on first expansion. Errors end here because an exception must not pass
    // through Qt's signal delivery.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        try {
            initChildren(node);
        } catch (const std::exception &error) {
            Information(QString::fromUtf8(error.what()));
        }
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { focusedNodeChanged(current); });
    // itemChanged also fires for role data, icons and the tree's own renames; captionEdited sorts
    // those out.
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *node) { captionEdited(node); });
}

// The link goes first, so that the dataset cannot call into a half-destroyed tree. The index is
// emptied before the base class deletes the items it points to, and the cached field pointers are
// dropped before the clone that holds the fields.
TDTDBTreeView::~TDTDBTreeView()
{
    if (m_dataSet)
        m_dataSet->removeLink(FDataLink.get());
    m_dataSet = nullptr;
    FNodes.Clear();
    FCloneKeyField = FCloneParentField = FCloneListField = FCloneHasChildrenField = nullptr;
    m_lookup.reset();
    FCloneDataSet.reset();
}

void TDTDBTreeView::SetDataSource(DataSet *Value)
{
    if (Value == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeLink(FDataLink.get());
    m_dataSet = Value;
    if (m_dataSet)
        m_dataSet->addLink(FDataLink.get());
    // Called directly and not through the link's guard, so errors while building the tree reach
    // the caller of this method.
    LinkActiveChanged();
}

// Existing nodes keep their icons, since applyImages runs when a node is made or its has-children
// mark is set; set the images before binding the dataset.
void TDTDBTreeView::setImages(const QList<QIcon> &images)
{
    m_images = images;
}

TDTNodeItem *TDTDBTreeView::GetListNode(QTreeWidgetItem *node) const
{
    return node ? FNodes.ItemByID(nodeKey(node)) : nullptr;
}

// Key, parent and list fields are all required. The has-children field is optional and is not
// tested here.
bool TDTDBTreeView::dataAvailable() const
{
    return m_dataSet && m_dataSet->isActive() &&
           m_dataSet->findField(FDBTreeFields.KeyFieldName()) &&
           m_dataSet->findField(FDBTreeFields.ParentFieldName()) &&
           m_dataSet->findField(FDBTreeFields.ListFieldName());
}

// Rebuilds from nothing: old nodes and cursors go before the availability test, so an inactive
// dataset or a missing field leaves an empty tree.
void TDTDBTreeView::LinkActiveChanged()
{
    Clear();
    FreeCloneDataSet();
    if (!dataAvailable())
        return;
    // The result is used without a null test, so an override has to return a dataset.
    FCloneDataSet = CreateCloneDataSet();
    m_lookup = std::make_unique<DataSet>();
    m_lookup->cloneCursor(*FCloneDataSet);
    // These pointers belong to the clone and stay valid until FreeCloneDataSet, which clears them
    // before closing it.
    FCloneKeyField = &FCloneDataSet->fieldByName(FDBTreeFields.KeyFieldName());
    FCloneParentField = &FCloneDataSet->fieldByName(FDBTreeFields.ParentFieldName());
    FCloneListField = &FCloneDataSet->fieldByName(FDBTreeFields.ListFieldName());
    // Null makes AddNodeFromRecord search for a child record instead of reading a field.
    FCloneHasChildrenField = FDBTreeFields.HasChildrenFieldName().isEmpty()
                                 ? nullptr
                                 : FCloneDataSet->findField(FDBTreeFields.HasChildrenFieldName());
    LoadRootNodes();
    // Needs the roots in place, because InitParents opens ancestors downwards from a root node
    // that already exists.
    SyncTreeToDataSet();
}

// Changes are taken up in Browse state, not while a record is being edited or inserted. The
// vanished node goes first; the sync may then bring a new record in by opening its parent, in
// which case AddNodeForNewRecord finds the key and has nothing to add.
void TDTDBTreeView::DataSetChanged()
{
    if (!FCloneDataSet || !m_dataSet || m_dataSet->state() != DataSetState::Browse)
        return;
    RemoveVanishedNode();
    SyncTreeToDataSet();
    AddNodeForNewRecord();
}

void TDTDBTreeView::FreeCloneDataSet()
{
    FCloneKeyField = FCloneParentField = FCloneListField = FCloneHasChildrenField = nullptr;
    m_lookup.reset();
    if (FCloneDataSet)
        FCloneDataSet->close();
    FCloneDataSet.reset();
}

// With a numeric ParentID field and value 5 the result is ParentID=5. A text value O'Neil becomes
// ParentID='O''Neil'. If the bound dataset is filtered by Active=1, the numeric case gives
// (Active=1) AND (ParentID=5), so the tree shows the same rows as the rest of the window.
QString TDTDBTreeView::BuildParentFilter(const QString &ParentValue) const
{
    QString value = ParentValue;
    // A text key goes in as a quoted literal; numbers stay as they are.
    const Field *parentField =
        m_dataSet ? m_dataSet->findField(FDBTreeFields.ParentFieldName()) : nullptr;
    if (parentField &&
        (parentField->type() == FieldType::String || parentField->type() == FieldType::Memo)) {
        value = u"'"_s + QString(ParentValue).replace(u"'"_s, u"''"_s) + u"'"_s;
    }
    const QString condition = FDBTreeFields.ParentFieldName() + u'=' + value;
    if (m_dataSet && m_dataSet->filtered() && !m_dataSet->filter().trimmed().isEmpty())
        return u"("_s + m_dataSet->filter() + u") AND ("_s + condition + u")"_s;
    return condition;
}

// Sets the filter text alone; filterClone switches it on. An override can change the condition
// without touching the walk.
void TDTDBTreeView::SetCloneFilter(const QString &ParentValue)
{
    FCloneDataSet->setFilter(BuildParentFilter(ParentValue));
}

// Leaves the clone on the first child of the given parent with the filter still on. Loading code
// pairs it with FilterOffScope; the navigation methods leave the filter until SyncCloneToSource
// clears it. The clone has to exist.
void TDTDBTreeView::filterClone(const QString &parentValue)
{
    SetCloneFilter(parentValue);
    FCloneDataSet->setFiltered(true);
    FCloneDataSet->first();
}

void TDTDBTreeView::LoadRootNodes()
{
    // Keeps focus changes during the load from moving the bound dataset.
    const FlagScope updating(FTreeUpdating);
    Clear();
    const FilterOffScope filterOff(FCloneDataSet.get());
    filterClone(FDBTreeFields.ParentOfRootValue());
    while (!FCloneDataSet->eof()) {
        AddNodeFromRecord(nullptr);
        FCloneDataSet->next();
    }
}

// The node is made complete before it enters the tree, so that no change signal of a half-made
// node reaches the caption handling.
QTreeWidgetItem *TDTDBTreeView::AddNodeFromRecord(QTreeWidgetItem *parent)
{
    const QString key = FCloneKeyField->asString();
    auto *node = new QTreeWidgetItem();
    TDTNodeItem *item = nullptr;
    try {
        // The index rejects a duplicate key by throwing. The tree does not own the node yet, so it
        // is deleted by hand before the error goes on.
        item = FNodes.InsertItem(key, node);
    } catch (...) {
        delete node;
        throw;
    }
    item->FCaption = FCloneListField->asString();
    node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    node->setData(0, KeyRole, key);
    node->setText(0, item->FCaption);
    // NodeHasChildren finds the node through its key role and the index, so both have to be filled
    // before this point. It searches with m_lookup, which leaves the clone on the record being
    // read.
    const bool hasChildren =
        FCloneHasChildrenField ? FCloneHasChildrenField->asBoolean() : NodeHasChildren(node);
    node->setData(0, HasChildrenRole, hasChildren);
    // The indicator is forced because no child items exist yet; clicking it raises itemExpanded,
    // which reads them.
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
    applyImages(node);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    // The handler receives the walking clone itself. Moving it would make the loading loops skip
    // or repeat records.
    if (OnDBTreeCreateNode)
        OnDBTreeCreateNode(this, node, *FCloneDataSet);
    return node;
}

bool TDTDBTreeView::NodeHasChildren(QTreeWidgetItem *node)
{
    if (!FCloneDataSet || !GetListNode(node))
        return false;
    return parentHasChildren(nodeKey(node));
}

// One record whose parent field holds the key is enough; the children are not counted.
bool TDTDBTreeView::parentHasChildren(const QString &key)
{
    if (!m_lookup)
        return false;
    try {
        return m_lookup->locate(FDBTreeFields.ParentFieldName(), key);
    } catch (const DataSetError &) {
        return false; // a key that the parent field cannot hold has no children
    }
}

// The parent value of the record with the key; found false when no record has it.
QString TDTDBTreeView::parentOf(const QString &key, bool *found)
{
    *found = false;
    // A key the field cannot hold counts as not found, the same as a key without a record.
    try {
        *found = m_lookup && m_lookup->locate(FDBTreeFields.KeyFieldName(), key);
    } catch (const DataSetError &) {
        *found = false;
    }
    // A missing record and an empty parent value both give an empty string; the found flag tells
    // them apart.
    return *found ? m_lookup->fieldByName(FDBTreeFields.ParentFieldName()).asString() : QString();
}

void TDTDBTreeView::initChildren(QTreeWidgetItem *node)
{
    if (!FCloneDataSet || !node || node->data(0, ChildrenReadRole).toBool())
        return;
    // Marked before reading, so that a nested call for the same node returns at once instead of
    // inserting its children twice.
    node->setData(0, ChildrenReadRole, true);
    const FlagScope updating(FTreeUpdating);
    const FilterOffScope filterOff(FCloneDataSet.get());
    filterClone(nodeKey(node));
    int added = 0;
    while (!FCloneDataSet->eof()) {
        AddNodeFromRecord(node);
        FCloneDataSet->next();
        ++added;
    }
    // The has-children field promised children but none matched, so the forced indicator is
    // withdrawn.
    if (added == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Reading the children here lets an error reach the caller; the itemExpanded handler that follows
// finds the node already read.
void TDTDBTreeView::expandNode(QTreeWidgetItem *node)
{
    initChildren(node);
    node->setExpanded(true);
}

void TDTDBTreeView::applyImages(QTreeWidgetItem *node)
{
    if (m_images.isEmpty())
        return;
    const bool hasChildren = node->data(0, HasChildrenRole).toBool();
    const int normal =
        hasChildren ? FDBTreeImages.HasChildrenImageIndex : FDBTreeImages.NoChildrenImageIndex;
    const int selected = hasChildren ? FDBTreeImages.HasChildrenSelectedIndex
                                     : FDBTreeImages.NoChildrenSelectedIndex;
    QIcon icon;
    // Without an explicit icon size the view reports an invalid one, and 16 by 16 is used.
    const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
    // An index of -1 or past the list adds no pixmap for that state; if both are out of range, the
    // node gets an empty icon.
    if (normal >= 0 && normal < m_images.size())
        icon.addPixmap(m_images.at(normal).pixmap(size), QIcon::Normal);
    if (selected >= 0 && selected < m_images.size())
        icon.addPixmap(m_images.at(selected).pixmap(size), QIcon::Selected);
    node->setIcon(0, icon);
}

// Empty when there is no current record or no key field, so callers can compare keys without
// testing the dataset first.
QString TDTDBTreeView::boundKey() const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->isEmpty())
        return QString();
    const Field *field = m_dataSet->findField(FDBTreeFields.KeyFieldName());
    return field ? field->asString() : QString();
}

QString TDTDBTreeView::cloneKey() const
{
    if (!FCloneDataSet || FCloneDataSet->isEmpty() || !FCloneKeyField)
        return QString();
    return FCloneKeyField->asString();
}

void TDTDBTreeView::SyncCloneToSource()
{
    // With controls disabled the clone keeps its filter and position, so a long run over the bound
    // dataset does not drag it along.
    if (!FCloneDataSet || !m_dataSet || m_dataSet->controlsDisabled())
        return;
    // The filter has to go before locate, or a record outside the last walked parent would not be
    // found.
    FCloneDataSet->setFiltered(false);
    if (m_dataSet->isEmpty())
        return;
    const QVariant key = m_dataSet->fieldByName(FDBTreeFields.KeyFieldName()).value();
    // The result is not reported; callers that depend on it compare cloneKey with boundKey
    // afterwards.
    FCloneDataSet->locate(FDBTreeFields.KeyFieldName(), key);
}

void TDTDBTreeView::SyncSourceToClone()
{
    if (!FCloneDataSet || !m_dataSet || FCloneDataSet->isEmpty())
        return;
    // Equal keys skip the locate, which avoids a needless scroll event coming back to the tree.
    if (boundKey() != cloneKey())
        m_dataSet->locate(FDBTreeFields.KeyFieldName(), FCloneKeyField->value());
}

void TDTDBTreeView::SelectNode(QTreeWidgetItem *node)
{
    if (QTreeWidgetItem *focused = currentItem())
        focused->setSelected(false);
    // Raises currentItemChanged when the focus really moves, and that moves the bound dataset
    // unless one of the three flags is set. A null node clears the focus.
    setCurrentItem(node);
    if (node) {
        node->setSelected(true);
        scrollToItem(node);
    }
}

void TDTDBTreeView::SyncTreeToDataSet()
{
    // Cleared before the early returns, so a scroll of the dataset lets Next walk again.
    FEndOfTree = false;
    if (!FCloneDataSet || !dataAvailable() || m_dataSet->isEmpty())
        return;
    // The dataset leads here; without the flag, selecting the node would send a locate back to it.
    const FlagScope scrolling(FScrolling);
    // A broken step leaves the tree as it is; the dataset's own cursor is not disturbed.
    try {
        SyncCloneToSource();
        const QString key = boundKey();
        QTreeWidgetItem *node = FNodes.NodeByID(key);
        // The record has no node yet because an ancestor has not been opened.
        if (!node)
            node = InitParents(key, 0);
        if (node)
            SelectNode(node);
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &error) {
        qCWarning(lcTree, "Tree could not follow its dataset: %s", error.what());
    }
}

// The node of the key, made by opening its ancestors from the root down; null (with the parent
// message) when an ancestor is missing or the parents run in a circle.
QTreeWidgetItem *TDTDBTreeView::InitParents(const QString &key, int depth)
{
    bool found = false;
    const QString parent = parentOf(key, &found);
    // A chain without a circle cannot be longer than the record count. With two records naming
    // each other as parent, depths 0 to 2 go on and depth 3 stops. The found test comes first, so
    // a missing m_lookup is not dereferenced.
    if (!found || depth > m_lookup->recordCount()) {
        Information(u"Can not find parent (%1=%2). Wrong database."_s.arg(
            FDBTreeFields.KeyFieldName(), key));
        return nullptr;
    }
    // Roots are loaded at build time, so nothing has to be opened for them.
    if (parent == FDBTreeFields.ParentOfRootValue())
        return FNodes.NodeByID(key);
    QTreeWidgetItem *parentNode = FNodes.NodeByID(parent);
    if (!parentNode)
        parentNode = InitParents(parent, depth + 1);
    if (!parentNode)
        return nullptr;
    // Opening the parent reads the wanted record with its siblings. For 9 under 5 under root 1,
    // the recursion opens 1 to get node 5, then 5 is opened to get node 9.
    expandNode(parentNode);
    return FNodes.NodeByID(key);
}

// OnChange runs for the tree's own focus changes too, before the flags are tested; just the
// dataset's move is held back by them.
void TDTDBTreeView::focusedNodeChanged(QTreeWidgetItem *current)
{
    if (OnChange)
        OnChange(this);
    if (FScrolling || FRecordChaning || FTreeUpdating)
        return;
    moveDataSetToNode(current);
}

void TDTDBTreeView::moveDataSetToNode(QTreeWidgetItem *node)
{
    if (!node || !dataAvailable())
        return;
    const QString key = nodeKey(node);
    // Stops the echo when the dataset is already on the node's record.
    if (boundKey() == key)
        return;
    try {
        m_dataSet->locate(FDBTreeFields.KeyFieldName(), key);
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &error) {
        qCWarning(lcTree, "Dataset could not follow the tree: %s", error.what());
    }
}

void TDTDBTreeView::captionEdited(QTreeWidgetItem *node)
{
    // Only the user's own editing in the tree counts; the tree's own caption updates do not.
    TDTNodeItem *item = GetListNode(node);
    // Comparing with the stored caption drops itemChanged signals that did not alter the text,
    // such as a new icon.
    if (!item || state() != QAbstractItemView::EditingState || node->text(0) == item->FCaption)
        return;
    const QString text = node->text(0);
    // Stored before the handler or the post, so a repeated signal with the same text stops at the
    // test above.
    item->FCaption = text;
    if (OnNewText) {
        OnNewText(this, node, text);
        return;
    }
    if (!dataAvailable())
        return;
    try {
        // The edited node need not be the bound dataset's record, so the cursor goes there before
        // the edit.
        if (boundKey() != item->FKey)
            m_dataSet->locate(FDBTreeFields.KeyFieldName(), item->FKey);
        m_dataSet->edit();
        m_dataSet->fieldByName(FDBTreeFields.ListFieldName()).setAsString(text);
        m_dataSet->post();
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &error) {
        Information(QString::fromUtf8(error.what()));
    }
}

void TDTDBTreeView::RemoveVanishedNode()
{
    QTreeWidgetItem *node = currentItem();
    if (FTreeUpdating || !node)
        return;
    SyncCloneToSource();
    bool found = false;
    // Called for its found flag; the parent value is not needed.
    parentOf(nodeKey(node), &found);
    if (found)
        return;
    QTreeWidgetItem *parent = node->parent();
    // The replacement is chosen while the node still has its place. Among A, B and C, losing B
    // selects C, losing C selects B, and an only child gives way to its parent.
    const int at = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
    auto sibling = [&](int index) -> QTreeWidgetItem * {
        if (index < 0)
            return nullptr;
        return parent ? parent->child(index) : topLevelItem(index);
    };
    QTreeWidgetItem *next = sibling(at + 1);
    if (!next)
        next = sibling(at - 1);
    if (!next)
        next = parent;
    {
        // Deleting the focused node makes the view pick another one; the flag keeps that interim
        // choice from moving the dataset.
        const FlagScope updating(FTreeUpdating);
        deleteNode(node);
    }
    // The tree may have moved its focus there already while the node went.
    if (next) {
        SelectNode(next);
        // Needed when next already had the focus, as SelectNode then raises no change signal.
        moveDataSetToNode(next);
    }
}

void TDTDBTreeView::AddNodeForNewRecord()
{
    if (FTreeUpdating || !m_dataSet || m_dataSet->isEmpty())
        return;
    SyncCloneToSource();
    const QString key = boundKey();
    // Stops when the clone could not find the record or the node exists already.
    if (cloneKey() != key || FNodes.NodeByID(key))
        return;
    const QString parentValue = FCloneParentField->asString();
    QTreeWidgetItem *parentNode = nullptr;
    if (parentValue != FDBTreeFields.ParentOfRootValue()) {
        parentNode = FNodes.NodeByID(parentValue);
        if (!parentNode)
            return; // not shown yet: it appears when its ancestors are opened
        // The parent may have been childless until now, so its mark, indicator and icon are
        // brought up to date before it is opened.
        parentNode->setData(0, HasChildrenRole, true);
        parentNode->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        applyImages(parentNode);
        expandNode(parentNode);
    }
    // Opening the parent may have read the new record with its brothers.
    if (!FNodes.NodeByID(key)) {
        const FlagScope updating(FTreeUpdating);
        // Opening the parent may have walked the clone away, so it is put back on the new record
        // before its fields are read.
        SyncCloneToSource();
        AddNodeFromRecord(parentNode);
    }
    SyncTreeToDataSet();
}

void TDTDBTreeView::DataRecordChanged(const Field *field)
{
    if (!FCloneDataSet)
        return;
    // Comes before the tests, so the clone follows the record even when the changed field does not
    // matter to the tree.
    SyncCloneToSource();
    if (FRecordChaning || FTreeUpdating || !field)
        return;
    if (field->name().compare(FDBTreeFields.ListFieldName(), Qt::CaseInsensitive) == 0) {
        QTreeWidgetItem *node = currentItem();
        TDTNodeItem *item = GetListNode(node);
        if (item && item->FKey == boundKey()) {
            const FlagScope updating(FTreeUpdating);
            // The stored caption is set before the node's text, so captionEdited sees no
            // difference and does not post the change again.
            item->FCaption = field->asString();
            node->setText(0, item->FCaption);
        }
    } else if (field->name().compare(FDBTreeFields.ParentFieldName(), Qt::CaseInsensitive) == 0) {
        moveNodeToParent(boundKey(), field->value());
    }
}

// The record's node leaves its old parent and is made again under the new one (opened first),
// keeping its has-children mark.
void TDTDBTreeView::moveNodeToParent(const QString &key, const QVariant &newParent)
{
    QTreeWidgetItem *node = FNodes.NodeByID(key);
    if (!node)
        return;
    // Read now because the node is deleted below.
    const bool hasChildren = node->data(0, HasChildrenRole).toBool();
    // Holds back dataset moves while the focus jumps, and keeps a nested field change from
    // starting a second move.
    const FlagScope changing(FRecordChaning);
    // The whole branch goes. The new node starts unread, so its descendants are read again when it
    // is expanded.
    deleteNode(node);
    const QString parentValue = newParent.isNull() ? QString() : newParent.toString();
    QTreeWidgetItem *parentNode = nullptr;
    if (parentValue != FDBTreeFields.ParentOfRootValue()) {
        parentNode = FNodes.NodeByID(parentValue);
        // The new parent is not shown yet; the record appears when that parent's ancestors are
        // opened.
        if (!parentNode)
            return;
        expandNode(parentNode);
    }
    // Opening the new parent may have read the record already; inserting it again would be a
    // duplicate key.
    node = FNodes.NodeByID(key);
    if (!node) {
        SyncCloneToSource();
        if (cloneKey() != key)
            return;
        node = AddNodeFromRecord(parentNode);
    }
    node->setData(0, HasChildrenRole, hasChildren);
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
    applyImages(node);
    SelectNode(node);
}

// Takes the node and everything under it out of the key index, then releases it.
void TDTDBTreeView::deleteNode(QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> pending{node};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *current = pending.takeLast();
        // Deleting an item also deletes its children without telling the index, so each key below
        // the node is removed first; otherwise the index would keep pointers to dead nodes.
        FNodes.DeleteItem(nodeKey(current));
        for (int i = 0; i < current->childCount(); ++i)
            pending.append(current->child(i));
    }
    delete node;
}

void TDTDBTreeView::Clear()
{
    const FlagScope updating(FTreeUpdating);
    // The index is emptied before the items are deleted, so signals raised meanwhile find no entry
    // for a dying node.
    FNodes.Clear();
    QTreeWidget::clear();
}

void TDTDBTreeView::startDrag(Qt::DropActions supportedActions)
{
    // The base call returns after the drag has ended, so the pointer is set just while dropEvent
    // may need it.
    FDraggedNode = currentItem();
    QTreeWidget::startDrag(supportedActions);
    FDraggedNode = nullptr;
}

void TDTDBTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The position is not judged here; a drop on empty space gives a null target, which DragDropNode
// ignores.
void TDTDBTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The tree moves nothing itself: the record's new parent is posted and the data change places
// the node.
void TDTDBTreeView::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // After a move action the view would remove the dragged rows itself; reporting a copy leaves
    // them for the data change to handle.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DragDropNode(FDraggedNode, target);
}

bool TDTDBTreeView::Question(const QString &text)
{
    // Without a dialog service the answer is no, so nothing is moved unasked.
    return m_dialogs && m_dialogs->Confirmation(text, false, ctConfirmation) == crYes;
}

void TDTDBTreeView::Information(const QString &text)
{
    if (m_dialogs)
        m_dialogs->Information(text);
    else
        qCWarning(lcTree, "%s", qPrintable(text));
}

// Runs from LinkActiveChanged after the availability test, so the data source is set and active.
// The clone gets a cursor of its own, which lets the tree walk without moving the bound one.
std::unique_ptr<DataSet> TDTClientTree::CreateCloneDataSet()
{
    auto clone = std::make_unique<DataSet>();
    clone->objectName = DataSource()->objectName + u"Clone"_s;
    clone->cloneCursor(*DataSource());
    return clone;
}

#include "moc_tdtdbtreeview.cpp"
