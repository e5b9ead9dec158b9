#pragma once

#include "foundation/ui/tbaseform.h"
#include "shell/users/userloglist.h"

#include <memory>

class Connection;
class DataSet;
class QPushButton;
class TKvDBGridXE;

// The user log: who logged in and out and which documents were closed, newest first; the
// built-in administrator's rows in bold. The events are shown in the language in use, whatever
// language the user who wrote them spoke (the texts of the language files in languageFolder).
class TUserLogListForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TUserLogListForm(Connection &db, const QString &languageFolder = {},
                              QWidget *parent = nullptr);
    ~TUserLogListForm() override;

    DataSet &UserLogT() { return *m_userLog; }

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    void ProviderNeedSet();

    std::unique_ptr<DataSet> m_userLog;
    UserLogTexts m_eventTexts;

    struct
    {
        TKvDBGridXE *DbgUserLog = nullptr;
        QPushButton *BuOk = nullptr;
    } ui;
};
