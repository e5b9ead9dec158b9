#pragma once

#include "shell/core/declarationfile.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TKorvProvider;
struct TLoginedUserData;

// The about window: the program, its version and the logged-in user; a click on the user
// closes it and opens the user's login information. Its second tab shows the data the user
// declares to the tax authority, copied as text or written for the authority's form filler.
class TAboutForm : public TBaseForm
{
    Q_OBJECT
public:
    struct Declaration
    {
        // The declared data, read when the tab is filled and when it is copied.
        std::function<DeclarationFile::Data()> data;
        // The main window's balloon at a control (icon 2: error, 4: none).
        std::function<void(const QString &title, const QString &text, QWidget *control,
                           int icon)>
            showBalloon;
        // Asks for the file to write (title, proposed name, filter); empty: cancelled.
        std::function<QString(const QString &, const QString &, const QString &)> saveFileName;
    };

    TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
               std::function<void()> showUserInfo, QWidget *parent = nullptr);
    TAboutForm(const TKorvProvider &texts, const TLoginedUserData *user,
               std::function<void()> showUserInfo, Declaration declaration,
               QWidget *parent = nullptr);

    void PcAboutChange();
    void MiToClipboardClick();
    void MiToXmlClick();
    // The clipboard's text of the declaration.
    QString DeclarationText() const;

private:
    QString text(const QString &key, const QString &fallback) const;
    QWidget *buildInformation(const TLoginedUserData *user, std::function<void()> showUserInfo);
    QWidget *buildDeclaration();

    const TKorvProvider &m_texts;
    Declaration m_declaration;
    QLabel *LaHeading = nullptr;
    QTabWidget *PcAbout = nullptr;
    QWidget *PaDeclaration = nullptr;
    QPushButton *BuCopyData = nullptr;
    QMenu *PmCopyData = nullptr;
};
