#pragma once

#include "shell/core/systemcheck.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class QGridLayout;
class QLabel;
class TKorvProvider;

// The system check window: the program folder, disk space, operating system, screen, database
// engine, database and printout fonts, each rated; the findings go to the maker's support by
// e-mail or onto the clipboard.
class TSystemInformationForm : public TBaseForm
{
    Q_OBJECT
public:
    TSystemInformationForm(const TKorvProvider &texts, std::function<SystemCheck::Facts()> facts,
                           QString ownerName, QWidget *parent = nullptr);

    // Fills the window; true when any check warns.
    bool GetSystemCheck();
    // The findings' lines as they are sent.
    QStringList ReportLines() const;
    void BuSendClick();
    void BuCopyClick();

    static QString supportAddress();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString text(const QString &key, const QString &fallback) const;

    const TKorvProvider &m_texts;
    std::function<SystemCheck::Facts()> m_facts;
    QString m_ownerName;
    QLabel *LaTitle = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<SystemCheck::Row> m_rows;
    QStringList m_captions;
};
