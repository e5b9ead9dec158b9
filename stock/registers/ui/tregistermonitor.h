#pragma once

#include "stock/registers/cashregistersession.h"

#include <QToolButton>

#include <functional>

class QAction;
class QMenu;
class TConfig;

// The main window's small cash-register monitor: the register's state as a picture with the
// type and state in its hint, and its popup menu — start or stop listening to the open-PLU
// register, read the register's sales, and the last register error (kept by the session).
class TRegisterMonitor : public QToolButton
{
    Q_OBJECT
public:
    struct Links
    {
        std::function<TConfig *()> config;
        std::function<QString(const QString &key)> text;
        // The register link, made on first need; null without the data modules.
        std::function<CashRegisterSession *()> session;
        // The last error shown in an error balloon at the monitor.
        std::function<void(const QString &title, const QString &text)> errorBalloon;
    };

    explicit TRegisterMonitor(QWidget *parent = nullptr);
    void setLinks(Links links);

    // Shown when active, with the picture and hint of the state.
    void SetECRMonitor(bool monitorActive, CashRegisterSession::Status status);
    CashRegisterSession::Status status() const { return m_status; }
    // The last register error; empty when there was none.
    QString lastError() const;

    // Updates the entries as the menu opens.
    void updateMenu();

    QMenu *PmECR = nullptr;
    QAction *MiECRStart = nullptr;
    QAction *MiECRRefresh = nullptr;
    QAction *MiLastECRError = nullptr;

private:
    QString text(const QString &key) const;
    CashRegisterSession *session() const;

    Links m_links;
    CashRegisterSession::Status m_status = CashRegisterSession::Offline;
};
