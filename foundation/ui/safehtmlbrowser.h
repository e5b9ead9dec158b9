#pragma once

#include <QTextBrowser>

// A browser for previews of HTML text: it shows what it is given and nothing else. It runs no
// scripts, loads nothing from the network or the disk (only pictures embedded as data
// addresses), and following a link does nothing.
class SafeHtmlBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit SafeHtmlBrowser(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};

// The bytes of a "data:" address ("data:[type][;base64],payload"); empty for anything else.
QByteArray dataUrlPayload(const QUrl &url);
