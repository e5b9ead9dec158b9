#pragma once

#include <QObject>

// Qt's own file window speaks the program's language in its list too: the kind of a folder
// ("Mappa" for "Folder", as the desktop names the kinds of files) and the day a file changed as
// the program's screens write dates and times (Qt writes it as the desktop's locale does).
// Every file window of the program takes the list before it is first shown.
class FileDialogLocale final : public QObject
{
public:
    // Watches the whole program (the application's events) while the owner lives.
    explicit FileDialogLocale(QObject *owner);
    ~FileDialogLocale() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
