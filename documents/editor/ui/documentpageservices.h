#pragma once

#include "documents/editor/documenteditorbasics.h"

#include "foundation/shared/mainparams.h"

#include <QString>

#include <functional>

class QWidget;

// What the shell hands every document page with a draft editor, whatever its kind; each page's
// services add the kind's own hooks.
struct DocumentPageServices : DocumentServices
{
    // The main window's balloon at a control.
    std::function<void(const QString &title, const QString &text, QWidget *control,
                       TInformationType icon)>
        balloon;
    // Brings a tab sheet of the main window to the front.
    std::function<void(const QString &sheet)> showMainTab;
    // The preview window over a document of the page: a stored one, or the user's draft (unset:
    // none, the preview buttons stay disabled).
    std::function<void(int documentId, bool draft)> preview;
    // The preview of the printed list of the listed documents under this filter line (unset:
    // the list button stays disabled).
    std::function<void(const QString &filterCaption)> printList;
};

// The page editor's basics from the page's services and the texts.
inline DocumentEditorBasics documentEditorBasics(const DocumentPageServices &services,
                                                 const TKorvProvider &texts)
{
    return {static_cast<const DocumentServices &>(services), texts};
}
