#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

class QTreeWidgetItem;

// A key that is already in the tree's key index.
class TDTNodeListError : public std::runtime_error
{
public:
    explicit TDTNodeListError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One node of the database tree: the record's key as text, the node and its caption.
struct TDTNodeItem
{
    TDTNodeItem(const QString &AKey, QTreeWidgetItem *ANode)
        : FKey(AKey)
        , FNode(ANode)
    {}

    QString FKey;
    QTreeWidgetItem *FNode = nullptr;
    QString FCaption;
    QVariant FParam; // spare
};

// The tree's key index: its nodes sorted by key (ordinal text comparison), keys unique.
class TDTNodeList
{
public:
    TDTNodeList();
    ~TDTNodeList();
    TDTNodeList(const TDTNodeList &) = delete;
    TDTNodeList &operator=(const TDTNodeList &) = delete;

    int Count() const { return int(m_items.size()); }
    // Position of the key, or -1.
    int Search(const QString &key) const;
    QTreeWidgetItem *NodeByID(const QString &key) const;
    TDTNodeItem *ItemByID(const QString &key) const;
    QTreeWidgetItem *GetNodes(int i) const;
    QString GetIDs(int i) const;
    // Throws TDTNodeListError "Duplicate list ID <key>" when the key is already there.
    TDTNodeItem *InsertItem(const QString &key, QTreeWidgetItem *node);
    void DeleteItem(const QString &key);
    void Clear();

private:
    int lowerBound(const QString &key) const;

    std::vector<std::unique_ptr<TDTNodeItem>> m_items;
};
