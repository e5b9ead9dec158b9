/*
 * Lets a test hand the close gate a draft and read back what the gate said, asked and opened. The
 * draft helper writes one header and one line into the temporary tables and returns the matching
 * values, so the gate meets the same invoice in the database and in memory. The recorder answers
 * confirmations with a preset value.
 */
#pragma once

// The close's reporting checks on a draft in the draft tables, and their windows as recorders.

#include "tests/reporting/quilmohandlerfixture.h"

#include "reporting/quilmoclosegate.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

// What the checks showed, in order, and the pages they opened.
class RecordingGateUI final : public IQuilmoCloseGateUI
{
public:
    void Message(const QString &text, bool error) override
    {
        shown << (error ? u"error: "_s : u"msg: "_s) + text;
    }
    bool Confirm(const QString &text) override
    {
        shown << u"confirm: "_s + text;
        return answer;
    }
    void ErrorList(const QString &title, const QString &text) override
    {
        shown << u"errorlist: "_s + title + u" | "_s + text;
    }
    void OpenMaintenancePage(int index) override { opened << index; }
    // -1 marks the customer selection, so one list keeps both kinds of page in order.
    void OpenCustomerSelection() override { opened << -1; }

    QStringList shown;
    QList<int> opened;
    bool answer = true;
};


class QuilmoCloseGateTest : public QuilmoHandlerTest
{
protected:
    // A draft of a domestic customer with one 27 % line in pieces, paid by transfer.
    QuilmoCloseDraft draft(const QVariantMap &header = {}, int vatKey = 0, int unit = -1)
    {
        QVariantMap row{{u"ID"_s, 500},
                        {u"VALUTAID"_s, m_huf},
                        {u"ALAPVALUTAID"_s, m_huf},
                        {u"PROVIDER_ADDRESSTYPE"_s, u"tér"_s}};
        // insert replaces the value of a key already there, so a case can blank a single default.
        for (auto it = header.begin(); it != header.end(); ++it)
            row.insert(it.key(), it.value());
        // The ids 500 and 5001 are fixed, so rows of an earlier draft have to go first.
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        insert(u"SZLAKIF_TMP"_s, row);
        // A vatKey of 0 means the 27 % key, but a unit of 0 is stored as it is; a negative unit
        // gives pieces.
        insert(u"SZLAKIT_TMP"_s, {{u"ID"_s, 5001},
                                  {u"SZAMLAAZO"_s, 500},
                                  {u"AFAAZO"_s, vatKey ? vatKey : m_vat27},
                                  {u"MEID"_s, unit < 0 ? m_piece : unit}});
        QuilmoCloseDraft d;
        d.InvoiceID = 500;
        d.InvoiceBookID = 900;
        d.PayModeID = m_transfer;
        d.CustomerTaxPayerType = 1;
        d.CurrencyCode = u"HUF"_s;
        d.GrossTotalText = u"2 540 Ft"_s;
        return d;
    }
    int taxKey(const QString &name)
    {
        return db().scalar(u"SELECT ID FROM TAX WHERE NAME = ?"_s, {name}).toInt();
    }
};
