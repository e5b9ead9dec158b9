/*
 * Gives the invoice list its cheque command, which builds a cheque window for each call, hands it
 * the preview and the question, and then opens it for set-up or prints at once.
 */
#include "shell/pages/chequewiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/pages/productlabelwiring.h"
#include "shell/tmainform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "invoice/editor/ui/tconfirmationforms.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "printing/invoice/treportform.h"
#include "printing/labels/labelsheet.h"
#include "printing/labels/ui/tchequeform.h"

using namespace Qt::StringLiterals;

void addChequeActions(InvoiceQueryPageServices &services, PageWiring &wiring)
{
    // Without a report form the callback stays unset, which is why the lambda may dereference
    // ReportForm() without a test.
    if (!wiring.application().ReportForm())
        return;
    services.cheque = [&wiring](int invoiceId, bool setUp) {
        LedgoraApplication &app = wiring.application();
        TMainForm &main = wiring.mainForm();
        // The window is a local, so either branch has to finish its work before the lambda
        // returns.
        TChequeForm window(*app.ReportForm(), app.Dialogs(), &main);
        window.setPreview(labelPreview(app));
        const QString ask = labelsText(app.ReportForm()->environment(),
                                       u"ChequePrintConfirmation"_s, u"Print cheque?"_s);
        // The text is copied into the lambda, and an answer other than crYes counts as no.
        window.setConfirmation([&main, ask] {
            TTemplateConfirmationForm question(*main.config(), &main);
            return question.Confirmation(ConfirmationRules::TTemplateType::ttCheque, ask) == crYes;
        });
        if (setUp) {
            window.InitChequeForm(invoiceId);
            return;
        }
        // Without a printer the cheque is shown in the preview (saved there as a PDF file).
        window.printInvoiceCheque(invoiceId);
    };
}
