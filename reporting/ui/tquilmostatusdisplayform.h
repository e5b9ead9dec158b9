#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QFrame;
class TQuilmoHandler;

// The details of one invoice's report: its status with a picture, the authority's messages, what
// to do, and buttons to copy the details and to show the transaction id.
class TQuilmoStatusDisplayForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQuilmoStatusDisplayForm(TQuilmoHandler &handler, QWidget *parent = nullptr);

    // Fills the window for the invoice at invoiceIndex (from 0) of its transaction and shows it
    // modally.
    void ShowQuilmoStatus(const QString &statusText, const QString &messageText, int guiStatus,
                          int invoiceIndex);
    // Everything up to the modal loop.
    void Prepare(const QString &statusText, const QString &messageText, int guiStatus,
                 int invoiceIndex);
    // The details as copied: the status, the technical and the business messages.
    QString DetailsText() const;
    static QString SolutionText(int guiStatus);

    QLabel *ImHead = nullptr; // the status picture's name is its object's text
    QLabel *LaStatus = nullptr;
    QLabel *LaMessage = nullptr;
    QFrame *PaSolution = nullptr;
    QLabel *ImSolution = nullptr;
    QLabel *LaSolution = nullptr;
    QPushButton *BuCopy = nullptr;
    QLabel *LaHelp = nullptr;
    QPushButton *BuTransactionID = nullptr;
    QPushButton *BuOK = nullptr;

    // Set by the owner: the clipboard, the message after copying, the transaction id button.
    std::function<void(const QString &)> copyToClipboard;
    std::function<void(const QString &)> showMessage;
    std::function<void()> showTransactionID;

private:
    TQuilmoHandler &m_handler;
    int FInvoiceIndex = -1;
};
