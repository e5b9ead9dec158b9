#pragma once

#include "exchange/accounting/accountingframe.h"
#include "foundation/ui/tbaseform.h"

#include <QHash>
#include <QString>

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TConfig;
class TKorvProvider;

// The four bookkeeping programs the invoices are posted to.
enum class AccountingProgram { Rlb60, Kontir, Ntax, TenSoft };

// What the export windows need of the program around them.
struct AccountingExportHost
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    QString programName, programVersion; // written into the Kontír.NET file
    QString programFolder;               // where the save dialogs start
    std::function<QString()> companyName = {};
    std::function<QString()> userName = {}; // the logged-in user; empty: nobody
    bool ownSpecial = false;
    QString programDecimal = QStringLiteral(",");
    // The file and folder choosers; unset: the system's dialogs. An empty answer cancels.
    std::function<QString(const QString &title, const QString &proposed, const QString &filter)>
        saveFile = {};
    std::function<QString(const QString &title, const QString &start)> chooseFolder = {};
    // The list is built again after its marks were cleared; unset: nothing.
    std::function<void()> listChanged = {};
    // The settings the windows keep; unset: nothing is read or kept.
    std::function<TConfig &()> config = {};
};

// The modal window of one program's export: its settings, its export buttons, the progress of
// the walk over the invoice list with a stop button, and the closing message.
class TAccountingExportForm : public TBaseForm, private Accounting::Progress
{
    Q_OBJECT
public:
    TAccountingExportForm(AccountingProgram program, AccountingExportHost host,
                          QWidget *parent = nullptr);

    // Set by the opener: only the marked rows of the list are exported.
    bool fOnlySelectedRecords = false;

    // The controls by object name, for the page's tests.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // Runs an export as its button does.
    void runExport(const QString &buttonName);
    // The window does not close while an export walks the list.
    void done(int result) override;

private:
    QString text(const QString &key) const;
    template <typename W>
    W *add(W *widget, const QString &name);
    // An export button on the page's form that runs its export.
    QPushButton *exportButton(QFormLayout *form, const QString &key, const QString &name);
    // The decimals 0 to 4, the given one chosen.
    QComboBox *roundingCombo(QWidget *parent, const QString &name, int index);
    void buildRlb();
    void buildKontir();
    void buildNtax();
    void buildTenSoft();
    void buildProgress();
    void postingTypeChanged(int type);
    // The stored settings into the controls, and each control's change kept as the program
    // keeps it (at once, when a folder is chosen, or when the window closes).
    void loadSettings();
    void keepSettings();
    void FormClose(TCloseAction &action) override;

    // Runs the export with the progress shown; reports a failure; true when a file was made.
    bool exportWith(const std::function<void()> &work);
    void reportFailure(const Accounting::ExportError &error);
    QString chooseFile(const QString &proposed, const QString &filter);
    QString chooseFolder(const QString &title, const QString &start);
    void closingMessage(int count);

    void exportRlbTable(int layout);
    void exportRlbText();
    void exportKontir(int file);
    void exportNtax();
    void exportTenSoft();

    // Accounting::Progress
    void start(int maximum) override;
    bool step() override;
    void finish() override;

    AccountingProgram m_program;
    AccountingExportHost m_host;
    Accounting::Source m_source;
    QHash<QString, QWidget *> m_controls;
    QTabWidget *m_pages = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_abort = nullptr;
    bool m_stopAsked = false;
    bool m_running = false;
    QString m_ntaxFolder, m_tenSoftFolder;
};

// The opening of an export from the invoice list: the window over the list's marked rows (all
// rows when none is marked), the list back on its row afterwards and its marks cleared.
void ShowAccountingExport(AccountingProgram program, const AccountingExportHost &host,
                          QWidget *parent);
