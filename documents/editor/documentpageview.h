#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

// What a document page's editor shows through its page (the frame implements it; tests fake it).
class DocumentPageView
{
public:
    virtual ~DocumentPageView() = default;
    // A balloon at a control of the page (by object name).
    virtual void balloon(const QString &controlName, const QString &title, const QString &text,
                         TInformationType icon) = 0;
    // Editing (a draft is open: Cancel, Close and the fields on, New off) or idle.
    virtual void showEditing(bool editing) = 0;
    // The number in the editor's header (nine spaces in front already).
    virtual void showNumber(const QString &text) = 0;
    virtual void showTotals(const QString &net, const QString &vat, const QString &gross) = 0;
    // New is disabled with this hint (several drafts kept).
    virtual void blockNew(const QString &hint) = 0;
    // The draft's head was (re)read.
    virtual void showDraft() = 0;
    virtual void showEditorTab() = 0;
};
