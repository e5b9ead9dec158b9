#pragma once

#include "reporting/quilmotypes.h"

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;
class TQuilmoHandler;

// Older invoices that may be subject to reporting but were not reported from the program: the
// user marks them for reporting, or as solved when they were reported by hand.
class TPossibleAffectedByQuilmoInvoicesListForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPossibleAffectedByQuilmoInvoicesListForm(QWidget *parent = nullptr);

    // False at once for an empty list; otherwise shows the window modally and tells whether the
    // user marked invoices for reporting.
    bool DisplayAffectedInvoices(TQuilmoHandler &handler, const TQuilmoInvoices &invoices);
    // Fills the list (tests drive the window from here).
    void Prepare(TQuilmoHandler &handler, const TQuilmoInvoices &invoices);
    bool MarkingHappened() const { return m_marked; }

    void MarkForReporting();
    void MarkSolved();
    void CopyList();
    void RebuildList();

    QListWidget *ClbInvoices = nullptr;
    QPushButton *BuMark = nullptr;
    QPushButton *BuSolved = nullptr;
    QPushButton *BuCopy = nullptr;
    QPushButton *BuClose = nullptr;

    // Set by the owner: the invoice's line ("<number> - [<date>]  >  <customer>", "<n/a>" for an
    // id of 0 or less), a yes/no question, a message, the clipboard.
    std::function<QString(int invoiceID)> describeInvoice;
    std::function<bool(const QString &)> confirm;
    std::function<void(const QString &)> showMessage;
    std::function<void(const QString &)> copyToClipboard;

private:
    void fill();
    QList<int> tickedIDs() const;

    TQuilmoHandler *fQuilmoHandler = nullptr;
    TQuilmoInvoices fQuilmoInvoices;
    bool m_marked = false;
};
