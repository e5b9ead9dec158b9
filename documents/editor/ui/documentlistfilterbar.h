#pragma once

#include <initializer_list>

#include "documents/editor/documentlist.h"
#include "documents/editor/documentlistcaption.h"

#include "foundation/ui/tselectform.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>

class Connection;
class DataSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TKorvProvider;
class TWSDataForm;

// The filter bar of a document list (any kind): the date limits, the deleted documents, the
// type entries of the kind, the ordering, the refresh button and the search box that narrows
// the built list on the client side. A change of a filter marks the list out of date; the
// refresh button and a change of ordering build it (the rebuild callback).
class DocumentListFilterBar : public QFrame
{
    Q_OBJECT
public:
    // listName names the controls (e.g. "DeliveryList": "ChbTypeFilter_DeliveryList").
    DocumentListFilterBar(const DocumentListKind &kind, const QString &listName,
                          QWidget *parent = nullptr);

    DocumentListFilter filter() const;
    // The bar's part of the printed list's filter line: the date range and the order, as shown.
    DocumentListCaptionTexts captionTexts() const;
    void setRebuild(std::function<void()> rebuild) { m_rebuild = std::move(rebuild); }
    // The list the search box narrows (a client-side filter on the built rows).
    void setList(DataSet *list) { m_list = list; }
    bool needsRefresh() const { return m_needsRefresh; }
    void setNeedsRefresh(bool needed);
    void translate(const TKorvProvider &texts);
    // After a build: the search box is emptied and the client filter removed.
    void clearSearch();
    // Shows the book filter (a button with its menu and the chosen book's name): choices gives
    // the menu's entries with the chosen book checked (id 0: every book); a choice marks the list
    // and is handed to chosenChanged.
    // The product, category and partner filters (shown only once a picker is set): a box
    // ticked with nothing chosen yet asks the picker first; a cancelled product or partner
    // choice unticks its box, a cancelled category choice leaves it ticked (it lists nothing
    // until one is chosen). A choice marks the list; unticking keeps the chosen row.
    enum class Choice { Product = 0, Category = 1, Partner = 2 };
    using ChoicePicker =
        std::function<std::optional<TSelectForm::Picked>(Choice kind, const QString &search)>;
    void setChoicePicker(ChoicePicker picker);
    // The program's picker: the selection window over the webshop data's product view,
    // categories or customers.
    static ChoicePicker selectFormPicker(QWidget *parent, TWSDataForm &webshop);
    // The currency filter (shown once set, documentlistcurrency.cpp): the box boxName enables
    // the list of currencies listName; ticked with no currency chosen it takes the first. A
    // change marks the list.
    void setCurrencyFilter(const QString &boxName, const QString &listName);
    // The currency titles refilled from the currency table, keeping the chosen entry.
    void fillCurrencies(Connection &db);
    void setBookChoices(std::function<QList<DraftDocumentEditor::BookChoice>(int chosen)> choices,
                        int chosen, std::function<void(int bookId)> chosenChanged);

private:
    // The controls side by side in one piece, so that a wrapping row keeps them together.
    QWidget *keptTogether(std::initializer_list<QWidget *> controls);
    void mark();
    void search();
    void buildChoices(); // documentlistchoices.cpp
    void choiceTicked(Choice kind);
    void pickChoice(Choice kind);
    void translateChoices(const TKorvProvider &texts);
    void applyChoices(DocumentListFilter &filter) const;
    void applyCurrency(DocumentListFilter &filter) const;
    void translateCurrency(const TKorvProvider &texts);

    struct ChoiceControls
    {
        QCheckBox *box = nullptr;
        QLineEdit *name = nullptr;
        QPushButton *button = nullptr;
        int id = -1;
    };
    std::array<ChoiceControls, 3> m_choices;
    ChoicePicker m_picker;

    const DocumentListKind &m_kind;
    std::function<void()> m_rebuild;
    DataSet *m_list = nullptr;
    bool m_needsRefresh = true;
    QCheckBox *m_dateOn = nullptr, *m_deleted = nullptr, *m_typeOn = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QComboBox *m_type = nullptr, *m_order = nullptr;
    QLineEdit *m_search = nullptr;
    QCheckBox *m_currencyOn = nullptr;
    QComboBox *m_currency = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_bookButton = nullptr;
    QLabel *m_bookLabel = nullptr;
    int m_bookId = 0;
    QString m_allBooksCaption;
    std::function<void(int)> m_bookChanged;
};
