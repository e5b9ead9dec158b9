/*
 * Collects the main window's pages into a ConversionPages struct and runs the document conversions
 * on them. A command of the quotation list comes in at convertQuotation, which builds a fresh
 * DocumentConversions, picks the conversion by target and drops the object on return. The pointers
 * to the editors are therefore used for one command and not kept.
 */
#include "shell/pages/conversionwiring.h"

#include "shell/tmainform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "salesdocs/conversions/ui/quotationdepositinput.h"
#include "salesdocs/quotations/quotationconversions.h"
#include "salesdocs/quotations/ui/tquotationframe.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "shell/ledgoraapplication.h"

using namespace Qt::StringLiterals;

std::unique_ptr<DocumentConversions> mainWindowConversions(TMainForm &main)
{
    // The invoice page is the one page that is required, since its editor is a constructor
    // argument below. The delivery, deposit and quotation parts are left unset when their page is
    // missing.
    auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
    if (!invoice)
        return nullptr;
    ConversionPages pages;
    pages.balloon = [&main](const QString &control, const QString &title, const QString &text,
                            TInformationType icon) {
        // Maps the icon to the balloon's number: itWarning gives 1, itError gives 2 and the rest
        // 0. A control name that finds no widget passes null.
        main.ShowInformationBalloon(title, text, main.findChild<QWidget *>(control),
                                    icon == itWarning ? 1 : (icon == itError ? 2 : 0));
    };
    pages.showMainTab = [&main](const QString &sheet) { main.tabSheetHandler(true, sheet, true); };
    if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s)))
        pages.delivery = &delivery->Editor();
    if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
        pages.deposit = &deposit->Deposit();
    // A quotation draft made from a quotation opens on the quotation page.
    if (auto *quotations = qobject_cast<TQuotationFrame *>(main.QuotationFrame))
        pages.quotationDraftMade = [quotations](int) { quotations->FindOpenQuotation(); };
    return std::make_unique<DocumentConversions>(invoice->Editor(), std::move(pages));
}

namespace {

class QuotationListConversions : public QuotationConversions
{
public:
    QuotationListConversions(TMainForm &main, TQuotationFrame &page)
        : m_main(main)
        , m_page(page)
    {}

    bool convertQuotation(Target target, int quotationId, const QString &markedIds) override
    {
        const std::unique_ptr<DocumentConversions> conversions = mainWindowConversions(m_main);
        // Without an invoice page all targets fail here, even a delivery note or a new quotation.
        // An id of 0 or less means no quotation.
        if (!conversions || quotationId <= 0)
            return false;
        switch (target) {
        case Target::Invoice:
            return conversions->toInvoice(ConversionSource::Quotation, quotationId);
        case Target::PaidInvoice:
            // The extra true is what sets the paid invoice apart from the plain one above.
            return conversions->toInvoice(ConversionSource::Quotation, quotationId, true);
        case Target::GroupInvoice:
            // Only this target uses markedIds; the others work on quotationId alone.
            return conversions->groupToInvoice(ConversionSource::Quotation, quotationId, markedIds);
        case Target::DeliveryNote:
            return conversions->toDeliveryNote(ConversionSource::Quotation, quotationId);
        case Target::Quotation:
            return conversions->toQuotation(quotationId);
        case Target::DepositInvoice: {
            // The list's current row is the quotation: its currency and gross for the dialog.
            const DataSet &list = m_main.Application().DataForm()->AjanlatlistaQ;
            // Joins the signs on both sides of the amount: a left sign "$" with an empty right one
            // gives "$", and an empty left one with " Ft" gives "Ft" after trimming.
            const QString symbol =
                (rowText(list, u"LEFTSYMBOL"_s) + rowText(list, u"RIGHTSYMBOL"_s)).trimmed();
            return quotationToDepositInvoice(&m_page, *conversions, quotationId, symbol,
                                             floatOrZero(list, u"SUMBRUTTO"_s));
        }
        }
        // Each case above returns, so this is reached only with a value outside those listed.
        return false;
    }

private:
    TMainForm &m_main;
    TQuotationFrame &m_page;
};

} // namespace

std::unique_ptr<QuotationConversions> quotationListConversions(TMainForm &main,
                                                               TQuotationFrame &page)
{
    // The object keeps references to the window and the page, so it must not outlive either.
    return std::make_unique<QuotationListConversions>(main, page);
}
