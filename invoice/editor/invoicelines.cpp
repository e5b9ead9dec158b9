/*
 * Ties the shared line entry to the invoice draft and rewrites the VAT rate and key on a draft's
 * lines according to its export and reverse-charge marks. The rewrite goes by SQL straight to
 * SZLAKIT_TMP, selecting lines by the ID of the draft's header, and then reloads the open datasets
 * so that they show the new values. Export wins when both marks are set; with neither, the VAT is
 * looked up again line by line.
 */
#include "invoicelines.h"

#include "invoiceeditorenvironment.h"

#include "invoicepageview.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// Both lambdas and m_env refer to env instead of copying it, so env must outlive this object.
InvoiceLines::InvoiceLines(InvoiceEditorEnvironment &env)
    : DraftLineEntry({.data = env.data,
                      .webshop = env.webshop,
                      .config = env.config,
                      .header = env.data.SzlakifT_TMP,
                      .lines = env.data.SzlakitT_TMP,
                      .draftNumber = 1,
                      .lineIncomplete =
                          [&env](const QString &title, const QString &text, TInformationType icon) {
                              env.view.balloon(u"DbgInvoiceItem"_s, title, text, icon);
                          },
                      .text = [&env](const QString &key) { return env.text(key); },
                      .lineCaptionKey = u"InvoiceItemCaption"_s})
    , m_env(env)
{}

void InvoiceLines::refreshItemVatCodes(int editor, bool exportInvoice, bool reverseCharge,
                                       bool hasLines, int exportVatKeyId)
{
    if (!hasLines)
        return;
    TDataForm &data = m_env.data;
    // Both editors' lines are stored in SZLAKIT_TMP, so the header chosen here decides, through
    // its ID, which draft the statements below touch.
    DataSet &header = editor == 0 ? data.SzlakifT_TMP : data.Elo_SzlakifT_TMP;
    DataSet &lines = editor == 0 ? data.SzlakitT_TMP : data.Elo_SzlakitT_TMP;
    if (!header.isActive() || header.isEmpty())
        return;
    const QString draft = SqlLiteral::integer(header.fieldByName(u"ID"_s).asInteger());
    // The subquery refers to the SZLAKIT_TMP row around it, so it works only inside a statement on
    // that table. A line without a matching product yields NULL and is not selected, which is why
    // hand-typed lines (CIKKAZO -1) need a condition of their own.
    const QString reverseProduct =
        u"((SELECT CONVERSEVATPAY FROM PRODUCT WHERE ID = SZLAKIT_TMP.CIKKAZO) = 1)"_s;
    const auto reloadFees = [&data] {
        if (data.SzlakitT_TMP_EnvFee.isActive())
            data.ForceRefreshTable(data.SzlakitT_TMP_EnvFee);
    };

    if (exportInvoice || reverseCharge) {
        if (exportInvoice) {
            TVatData vat;
            // A key below 1 means no export VAT key: nothing is looked up, and the lines get rate
            // 0 with key 0.
            if (exportVatKeyId >= 1)
                data.GetVatDataByID(exportVatKeyId, vat);
            if (exportVatKeyId >= 1)
                data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=%1, AFAAZO=%2 WHERE SZAMLAAZO=%3;"_s.arg(
                    SqlLiteral::number(vat.Value), SqlLiteral::integer(exportVatKeyId), draft));
            else
                data.DataBase.execute(
                    u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=0 WHERE SZAMLAAZO=%1;"_s.arg(draft));
            if (editor == 0) {
                data.DataBase.execute(u"UPDATE SZLAKIT_TMP_ENVFEE SET TAX=0, TAXID=0 WHERE SZLAKITID IN "
                                      "(SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1);"_s.arg(draft));
                reloadFees();
            }
        } else if (editor == 0) {
            const bool inherited = m_env.config().GetInheritedDepositVatCode();
            // The outer parentheses keep the OR inside the draft's condition; without them the AND
            // would bind first and hand-typed lines of other drafts would change too.
            const QString which = inherited ? reverseProduct
                                            : u"(%1 OR (CIKKAZO=-1))"_s.arg(reverseProduct);
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=-100 WHERE (SZAMLAAZO=%1) AND %2;"_s
                                      .arg(draft, which));
            // Fee rows follow the product condition alone, so those of hand-typed lines stay as
            // they are even when the lines themselves were rewritten.
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP_ENVFEE SET TAX=0, TAXID=0 WHERE SZLAKITID IN "
                                  "(SELECT ID FROM SZLAKIT_TMP WHERE (SZAMLAAZO=%1) AND %2);"_s.arg(
                                      draft, reverseProduct));
            reloadFees();
        } else {
            // The deposit draft has no product condition: every line gets key -100.
            data.DataBase.execute(
                u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=-100 WHERE SZAMLAAZO=%1;"_s.arg(draft));
        }
    } else {
        // Each line takes back the VAT of its deposit or its product (the default key without one).
        Cursor cursor = data.DataBase.openCursor(
            u"SELECT ID, CIKKAZO, DEPOSITID FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1;"_s.arg(draft));
        struct Line
        {
            qint64 id;
            qint64 product;
            qint64 deposit;
        };
        // The lines are collected and the cursor closed first, so that the updates do not run
        // while the same table is still being read.
        QList<Line> rows;
        while (cursor.next())
            rows.append({cursor.toInt(0), cursor.toInt(1), cursor.toInt(2)});
        cursor.close();
        for (const Line &line : rows) {
            double rate = 0;
            qint64 key = 0;
            // A deposit takes precedence over the line's product.
            if (line.deposit > 0) {
                TTaxData tax;
                data.GetTaxDataByDepositID(int(line.deposit), tax);
                rate = tax.Value;
                key = tax.ID;
            } else {
                Cursor product = data.DataBase.openCursor(u"SELECT TAX, TAXID FROM PRODUCT WHERE ID=%1;"_s.arg(
                    SqlLiteral::integer(line.product)));
                // A product's own values are used even when they are 0; the default applies only
                // when no product row exists. A product with TAX 5 and TAXID 3 gives AFA=5,
                // AFAAZO=3.
                if (product.next()) {
                    rate = product.toDouble(0);
                    key = product.toInt(1);
                } else {
                    TTaxData tax;
                    data.GetDefaultTaxData(tax);
                    rate = tax.Value;
                    key = tax.ID;
                }
            }
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=%1, AFAAZO=%2 WHERE ID=%3;"_s.arg(
                SqlLiteral::number(rate), SqlLiteral::integer(key), SqlLiteral::integer(line.id)));
        }
    }
    if (lines.isActive())
        data.ForceRefreshTable(lines);
}

