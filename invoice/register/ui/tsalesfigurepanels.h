#pragma once

#include "invoice/register/statistics/salesfilters.h"
#include "invoice/register/statistics/statistics.h"
#include "invoice/register/statistics/toplist.h"
#include "invoice/register/ui/groupfiltercontrols.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "foundation/ui/keyedtexts.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class DataSet;
struct DiagramServices;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class TConfig;
class TDataForm;
class TKorvProvider;
class TReportForm;
struct PreparedReport;
struct SummaryFilterTexts;

// What the statistics, top list and summary panels work with.
struct SalesFigureServices
{
    TDataForm &data;
    const TKorvProvider &texts;
    std::function<TConfig &()> config;
    // The invoice books the invoice list shows ("0": all), shared with the three panels.
    std::function<QStringList()> bookIds = {};
    // The selection window of a kind (TInvoiceQueryPage::SelectKind) with the search text.
    std::function<std::optional<SelectedRecord>(int kind, const QString &search)> select = {};
    // Shows the figure as a chart: the source, the title lines, the rows, quantities or
    // values, the quantity unit. Unset: the chart window, modal.
    std::function<void(int source, const QStringList &title, const QList<FigureRow> &rows,
                       bool byVolumen, const QString &unit)>
        showChart = {};
    // Completes the chart window's services (its footer line, printer check, error message).
    std::function<void(DiagramServices &chart)> chartServices = {};
    // Previews a list report built by the report window. Unset: the summary is not previewed
    // (the list in the panel still shows it).
    std::function<void(std::function<PreparedReport(TReportForm &)> build)> previewReport = {};
    // The slow-list balloon at a control.
    std::function<void(QWidget *control)> slowListHint = {};
    // A warning balloon at a control (the chart window's); unset: none.
    std::function<void(const QString &title, const QString &text, QWidget *control)> balloon = {};
    // The page's customer-group filter: the panel's box switched by the user, the page's group
    // menu at a screen point, the group the figures are filtered on while the box is ticked.
    // Unset: the box and the menu button stay disabled.
    std::function<void(bool on)> groupFilterSwitched = {};
    std::function<void(const QPoint &globalPoint)> groupMenu = {};
    std::function<int()> groupId = {};
};

// The filter boxes the three panels share; each stores its state in the settings given.
class TSalesFigurePanel : public QWidget
{
    Q_OBJECT
public:
    TSalesFigurePanel(SalesFigureServices services, SalesFigure figure, QWidget *parent);

    // The rows of the last build, as the panel's list shows them.
    const QList<FigureRow> &rows() const { return m_rows; }
    QStringList chartTitle() const { return m_title; }
    // Shows every text of the panel again in the language now loaded: captions, list items and
    // the titles of its list (a figure built already keeps its title).
    virtual void applyTexts();
    // The page's customer-group filter on the panel's group controls.
    void ShowGroupFilter(bool on, const CustomerGroupChoice &group);

protected:
    // A text of the panel by its key and default.
    struct KeyedText
    {
        QString key;
        QString fallback;
    };
    QString text(const QString &key, const QString &fallback) const;
    TConfig &config() const { return m_services.config(); }
    // A check box storing its state; its companions follow it. Its caption follows the language.
    QCheckBox *checkBox(const QString &name, const KeyedText &caption, bool checked,
                        std::function<void(bool)> store, QList<QWidget *> companions = {});
    // A choice box storing its index: of texts by their keys, or of names from the database (no
    // language of theirs).
    QComboBox *choice(const QString &name, const QList<KeyedText> &items, int index,
                      std::function<void(int)> store);
    QComboBox *choice(const QString &name, const QStringList &items, int index,
                      std::function<void(int)> store);
    QDateEdit *dayPicker(const QString &name, const QDate &date,
                         std::function<void(const QDate &)> store = {});
    QPushButton *button(const QString &name, const KeyedText &caption,
                        std::function<void()> action);
    // The list of the figures with its column titles by their keys.
    QTableWidget *figureList(const QList<KeyedText> &headings);
    // A product, customer or category box with its name edit and selection button; choose
    // stores the pick, cleared when the box goes off.
    struct Choice
    {
        QCheckBox *box = nullptr;
        QLineEdit *name = nullptr;
        QPushButton *select = nullptr;
        int id = -1;
    };
    void makeChoice(Choice &choice, const QString &stem, int kind, const KeyedText &caption,
                    bool checked, std::function<void(bool)> store);
    void pick(Choice &choice, int kind);
    // The common filter boxes: date range, paid state, type. Each filter keeps its box and
    // companions together; the filters wrap onto a second row where the panel is too narrow.
    void buildCommon(QVBoxLayout *layout, bool withPayMode);
    // A filter's controls side by side, placed in the common row.
    QHBoxLayout *commonFilterUnit(std::initializer_list<QWidget *> controls);
    // The group box, its shape, name and menu button at the end of the common row.
    void buildGroupFilter(QHBoxLayout *row);
    SalesPanelFilter commonFilter() const;
    QStringList currencies() const;
    QStringList payModes() const;
    // The list of the rows under the filters.
    void showRows(const QList<FigureRow> &rows, int decimals);
    // Called after a choice changes: the create button's state.
    virtual void checkFilter() {}
    // Shows the rows as a chart of the source (0 top list, 1 statistics).
    void chart(int source, bool byVolumen, const QString &unit);

    SalesFigureServices m_services;
    // The panel's texts by their keys, set again by applyTexts.
    KeyedTexts m_texts;
    SalesFigure m_figure;
    QList<FigureRow> m_rows;
    int m_decimals = 0; // of the values of m_rows, as the list writes them
    QStringList m_title;
    Choice m_product, m_customer, m_category;
    struct
    {
        QCheckBox *datumhatar = nullptr;
        QDateEdit *tol = nullptr;
        QDateEdit *ig = nullptr;
        QCheckBox *fizetve = nullptr;
        QComboBox *fizetveState = nullptr;
        QCheckBox *fizmod = nullptr;
        QComboBox *fizmodState = nullptr;
        QCheckBox *szlatip = nullptr;
        QComboBox *szlatipState = nullptr;
        QTableWidget *list = nullptr;
        // The row of the common filters and the date range's part of it.
        QLayout *row = nullptr;
        QHBoxLayout *dateRange = nullptr;
    } common;
    GroupFilterControls m_group;
};

// The statistics: the matching invoices' values or quantities per day, week, month or year.
class TStatisticsPanel : public TSalesFigurePanel
{
    Q_OBJECT
public:
    explicit TStatisticsPanel(SalesFigureServices services, QWidget *parent = nullptr);
    // Builds the statistics and shows its chart.
    void BuCreateStatisticsClick();
    bool CheckStatisticsFilter();
    void setProduct(int id, const QString &name, const QString &unit = {});
    void setCustomer(int id, const QString &name);
    void applyTexts() override;

private:
    void checkFilter() override { CheckStatisticsFilter(); }
    // The list's titles: the period and the measure shown.
    void showHeadings();
    QString m_unit;
    // The period and the measure the list's titles name: those of the last build, else the
    // ones chosen (-1).
    int m_shownDivision = -1;
    int m_shownMeasure = -1;
    struct
    {
        QComboBox *CoBstat_valuta = nullptr;
        QCheckBox *CBBrutto = nullptr;
        QComboBox *CoBstat_idoosztas = nullptr;
        QComboBox *CoBstat_szempont = nullptr;
        QPushButton *BuCreateStatistics = nullptr;
    } ui;
};

// The top list: products, customers or categories ranked by value or quantity.
class TTopListPanel : public TSalesFigurePanel
{
    Q_OBJECT
public:
    explicit TTopListPanel(SalesFigureServices services, QWidget *parent = nullptr);
    void BuCreatetoplistClick();
    void setSource(TopListSource source);
    TopListSource source() const { return m_source; }
    void setProduct(int id, const QString &name, const QString &unit = {});
    void setCustomer(int id, const QString &name);

private:
    void checkFilter() override;
    TopListSource m_source = TopListSource::CustomerRanking;
    QString m_unit;
    struct
    {
        QList<QRadioButton *> sources; // by TopListSource - 1
        QComboBox *CoBtoplist_valuta = nullptr;
        QComboBox *CoBtoplistaszempont = nullptr;
        QCheckBox *CBtoplist_brutto = nullptr;
        QComboBox *CoBtoplist_order = nullptr;
        QPushButton *BuCreatetoplist = nullptr;
    } ui;
};

// The invoice summary: the matching invoices with their totals, printed.
class TInvoiceSumPanel : public TSalesFigurePanel
{
    Q_OBJECT
public:
    explicit TInvoiceSumPanel(SalesFigureServices services, QWidget *parent = nullptr);
    ~TInvoiceSumPanel() override;
    void BuCreateOsszesitesClick();
    bool CheckSummaryFilter();
    void setProduct(int id, const QString &name);
    void setCustomer(int id, const QString &name);
    // The filter caption of the printed summary, from the boxes as they are now.
    QString filterCaption() const;
    // The rows of the last summary (number, customer, gross) as its list shows them.
    int summaryRowCount() const;

private:
    void checkFilter() override { CheckSummaryFilter(); }
    int m_summaryRows = 0;
    // The last summary's rows, kept while its preview may build it again.
    std::unique_ptr<DataSet> m_summary;
    struct
    {
        QComboBox *CobDateFilterType_ossz = nullptr;
        QCheckBox *ChBossz_valuta = nullptr;
        QComboBox *CbCurrencyList_InvoiceSum = nullptr;
        QCheckBox *CBossz_brutto = nullptr;
        QCheckBox *ChBossz_osszeg = nullptr;
        QLineEdit *Eossz_osszeg_tol = nullptr;
        QLineEdit *Eossz_osszeg_ig = nullptr;
        QCheckBox *ChBossz_mennyiseg = nullptr;
        QLineEdit *Eossz_mennyiseg_tol = nullptr;
        QLineEdit *Eossz_mennyiseg_ig = nullptr;
        QComboBox *CoBossz_rendezettseg = nullptr;
        QPushButton *BuCreateOsszesites = nullptr;
    } ui;
};
