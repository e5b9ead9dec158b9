#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

// The help in a window of the program's own: the shipped page (HTML) read from the program
// folder, scrolled to the topic's anchor; a link to another page of the folder opens there, a
// link to the web in the desktop's browser. No browser is needed to read the help.
class THelpForm : public QDialog
{
    Q_OBJECT
public:
    explicit THelpForm(const QString &title, QWidget *parent = nullptr);

    // Shows the page of the local file URL (with its anchor, when it has one).
    void showPage(const QUrl &page);
    QUrl page() const;
    QString pageText() const;

private:
    void linkClicked(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
};
