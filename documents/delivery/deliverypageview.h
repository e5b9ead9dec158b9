#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

// What the delivery-note editor shows through its page (the frame implements it; tests fake it).
class DeliveryPageView
{
public:
    virtual ~DeliveryPageView() = default;
    // A balloon at a control of the page (by object name).
    virtual void balloon(const QString &controlName, const QString &title, const QString &text,
                         TInformationType icon) = 0;
    // Editing (a draft is open: Cancel, Close and the fields on, New off) or idle.
    virtual void showEditing(bool editing) = 0;
    // The number in the editor's header (nine spaces in front already).
    virtual void showNumber(const QString &text) = 0;
    // The footer totals, each as the page prints it.
    virtual void showTotals(const QString &net, const QString &vat, const QString &gross) = 0;
    // New is disabled with this hint (several drafts kept).
    virtual void blockNew(const QString &hint) = 0;
    // The draft's head was (re)read: dates, currency, rate caption.
    virtual void showDraft() = 0;
    // Brings the editor tab to the front.
    virtual void showEditorTab() = 0;
};

// The print of a stored delivery note (set by the printing work area; unset: nothing printed).
class DeliveryPrinting
{
public:
    virtual ~DeliveryPrinting() = default;
    // Prints the stored note in its copies; secondLanguage: the bilingual template. The data
    // module's print datasets (Qprintszlev_fej, Qprintszlev_tetel) hold the note meanwhile.
    virtual bool PrintDeliveryNote(int noteId, int copies, bool secondLanguage) = 0;
};
