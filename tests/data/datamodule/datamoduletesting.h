#pragma once

#include "data/datamodule/tdataform.h"
#include "foundation/settings/installationkey.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedshell.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Scripted dialogs that also keep the captions of the progress windows shown.
class ProgressRecordingDialogs : public ScriptedDialogs
{
public:
    QStringList progressCaptions; // InitProgress and StartStaticProgress, in order
    QList<int> progressMaxima;
    int progressSteps = 0; // StepItProgress calls

    void InitProgress(int maxValue, const QString &caption) override
    {
        progressCaptions.append(caption);
        progressMaxima.append(maxValue);
        ScriptedDialogs::InitProgress(maxValue, caption);
    }
    void StepItProgress(const QString &text) override
    {
        ++progressSteps;
        ScriptedDialogs::StepItProgress(text);
    }
    void StartStaticProgress(const QString &caption, bool inWindow, bool showAsModal) override
    {
        progressCaptions.append(caption);
        ScriptedDialogs::StartStaticProgress(caption, inWindow, showAsModal);
    }
};

struct TestWindows;

// A program folder holding the database of a new installation in GDBDatabase, and the
// collaborators a data module is made with: shell, dialogs, a language with the texts the tests
// read, and an installation key.
class DataModuleTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString databaseFileName() const override;

    // "Halvrid.ini" in the program folder with the user name and password scrambled, as the
    // connection-file tool writes it.
    void writeConnectionFile(const QString &database,
                             const QString &userName = QStringLiteral("ledgora"),
                             const QString &password = QStringLiteral("wexdrubo"));
    // A file of the program folder in the ANSI code page.
    void writeProgramFile(const QString &fileName, const QString &content);

    // Made on first use.
    TDataForm &dataForm();
    // Destroys the data module, so that the next dataForm() is a new one.
    void resetDataForm() { m_dataForm.reset(); }
    // Started from a connection file naming the database relative to the program folder, with
    // the windows and modules above it faked (testWindows): an idle invoice page, FakeNeighbours
    // as the windows and the main window's rounding, and FakeWebshop over the database. A test
    // that needs other answers sets its own.
    TDataForm &startedDataForm();
    // Runs the start-up; the exit code it halted with, or -1 when it did not halt.
    int startUpHaltCode();

    ScriptedShell m_shell;
    ProgressRecordingDialogs m_dialogs;
    TKorvLanguage m_language;
    TKorvProvider m_provider;

private:
    std::optional<InstallationKey> m_installationKey;
    // Declared before the data module, which points at them, so that they outlive it.
    std::shared_ptr<TestWindows> m_testWindows;
    std::unique_ptr<TDataForm> m_dataForm;
};
