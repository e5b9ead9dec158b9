#pragma once

#include "foundation/ui/tbaseform.h"

#include <memory>

class Connection;
class DataSet;
class QPushButton;
class TKvDBGridXE;

// The user log: who logged in and out and which documents were closed, newest first; the
// built-in administrator's rows in bold.
class TUserLogListForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TUserLogListForm(Connection &db, QWidget *parent = nullptr);
    ~TUserLogListForm() override;

    DataSet &UserLogT() { return *m_userLog; }

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    void ProviderNeedSet();

    std::unique_ptr<DataSet> m_userLog;

    struct
    {
        TKvDBGridXE *DbgUserLog = nullptr;
        QPushButton *BuOk = nullptr;
    } ui;
};
