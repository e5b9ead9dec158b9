#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TDataForm;

// The category tree's writes: a new category as a draft until its editor closes, the names,
// order and display name, the delete with its in-use check, and taking back a removal mark.
// Names travel as statement parameters, never inside the statement text.
class CategoryStore
{
public:
    enum Status { InStep = 0, Changed = 1, New = 2, Removed = 4 };
    static constexpr int MaxOrder = 1000000;
    static constexpr int NameWithOrderLength = 40;

    explicit CategoryStore(TDataForm &data);

    // A new category under the parent, named "_" in every locale; its id.
    int createDraft(int parentId, const QStringList &locales);
    // Removes a draft whose editor was cancelled.
    void removeDraft(int categoryId);

    // The tree caption: the name and " (order)", the name shortened so that the whole fits.
    static QString nameWithOrder(const QString &name, int order);

    enum class NamesCheck { Ok, Missing, Duplicate };
    // The editor's names by locale: each must be given and not "_"; the default locale's name
    // must not be another category's name (exactly, with case).
    NamesCheck checkNames(int categoryId, const QList<std::pair<QString, QString>> &names,
                          const QString &defaultLocale);
    // Writes the names by locale, marks a category that is not new as changed, and sets the
    // default name, the order and the caption.
    void saveNames(int categoryId, const QList<std::pair<QString, QString>> &names,
                   const QString &defaultLocale, int order);

    struct DeleteResult
    {
        bool deleted = false;   // something changed
        QStringList blocking;   // names of categories in use; nothing changed then
    };
    // Deletes the category with its sub-categories: new ones (status 2) at once, others marked
    // for removal. A category in use blocks the whole delete. With the webshop on, a category
    // already marked has its mark and its marked ancestors' marks taken back instead.
    DeleteResult deleteCategory(int categoryId, bool webshopOn);

    int status(int categoryId);
    // A category is changed and not uploaded yet.
    bool hasChangedCategory();
    // The category named so, without regard to case; 0 when none.
    int findByName(const QString &name);
    // A top-level category of that name with one description per locale, order 1; its id.
    int createNamed(const QString &name, const QStringList &locales);

    // Puts every product into the category: a link marked for removal is taken back, a missing
    // one is added (new) and its webshop product marked changed.
    void assignProducts(int categoryId, const QList<int> &productIds);

private:
    void takeBackMarks(int categoryId);
    // Depth first: the category and its descendants; categories in use are not descended.
    void collect(int categoryId, QList<std::pair<int, int>> &found, QStringList &blocking);

    TDataForm &m_data;
};
