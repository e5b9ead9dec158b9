#pragma once

#include <QList>
#include <QString>

class TConfig;

// The stored documents a user's invoice or deposit-invoice draft was made from: the delivery
// notes or quotations its close marks as invoiced (a quotation also gets its instalment and paid
// mark). The link is kept with the user's settings and names the draft it belongs to, so that a
// close of another draft, or of another user's draft, never takes it.
struct InvoiceDraftSources
{
    enum Kind { None, DeliveryNotes, Quotations };

    int draftId = 0;
    Kind kind = None;
    QList<int> ids;

    // The link of the user's draft; empty (kind None) when the draft has none.
    static InvoiceDraftSources of(const TConfig &config, int draftId);
    // The draft was made from these documents (replacing any earlier link of the user).
    static void set(TConfig &config, int draftId, Kind kind, const QList<int> &ids);
    // The draft is closed or dropped: its link goes (another draft's link stays).
    static void clear(TConfig &config, int draftId);

    // The stored form, "draft;D|Q;id,id".
    QString text() const;
    static InvoiceDraftSources parse(const QString &text);
};
