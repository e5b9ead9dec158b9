// The envelope and label templates' unsaved changes: the fields that make a template worth
// saving, and the question on closing.

#include "printing/labels/ui/tenvelopeprintform.h"

#include "foundation/shared/dialogservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <utility>

using namespace Qt::StringLiterals;

// Ties the change signal of each listed field to one of the two flags that done() reads. The
// constructor calls it after building the tabs and loading both templates, so the starting values
// raise no flag; loading a template later does raise it, and the load functions clear it at their
// end.
void TEnvelopePrintForm::watchChanges()
{
    // The copies, the label text height, the frames, the feed direction and the envelope size
    // do not count as changes of a template.
    const auto watch = [this](bool &flag, const QList<QSpinBox *> &numbers,
                              const QList<QCheckBox *> &switches, QComboBox *font) {
        // The inner lambdas capture flag by reference, which means the form's member itself and
        // not the parameter, so they stay valid after watch returns.
        for (QSpinBox *box : numbers)
            connect(box, &QSpinBox::valueChanged, this, [&flag] { flag = true; });
        for (QCheckBox *box : switches)
            connect(box, &QCheckBox::toggled, this, [&flag] { flag = true; });
        connect(font, &QComboBox::currentTextChanged, this, [&flag] { flag = true; });
    };
    watch(m_needSaveEnvelope,
          {ui.SpeSenderLeft_Envelope, ui.SpeSenderTop_Envelope, ui.SpeSenderWidth_Envelope,
           ui.SpeRecipientLeft_Envelope, ui.SpeRecipientTop_Envelope,
           ui.SpeRecipientWidth_Envelope, ui.SpeFontSize_Envelope_Sender,
           ui.SpeFontSize_Envelope_Recipient},
          {ui.ChbContactPerson, ui.ChbRecipientInBorder_Envelope,
           ui.ChbPrintInvoiceAddress_Envelope, ui.ChbPrintCountry_Envelope, ui.ChbSenderLogo},
          ui.CobFont_Envelope);
    watch(m_needSaveEtiquette,
          {ui.SpePageWidth_Etiquette, ui.SpePageHeight_Etiqutte, ui.SpeTopmargin_Etiquette,
           ui.SpeBottomMargin_Etiquette, ui.SpeLeftMargin_Etiquette, ui.SpeRightMargin_Etiquette,
           ui.SpeTicketCount_Etiquette, ui.SpeTicketHeight_Etiquette, ui.SpeTextWidth_Etiquette,
           ui.SpeCorrectionTop_Etiquette, ui.SpeCorrectionLeft_Etiquette,
           ui.SpeFontSize_Etiquette},
          {ui.ChbEndlessHeight_Etiquette, ui.ChbCenter_Etiquette,
           ui.ChbPrintInvoiceAddress_Etiquette, ui.ChbPrintCountry_Etiquette},
          ui.CobFont_Etiquette);
}

// Accepting, rejecting and closing the window all end here, so the question is put in one place.
// Whatever the answer, the dialog closes afterwards.
void TEnvelopePrintForm::done(int result)
{
    if (m_needSaveEnvelope || m_needSaveEtiquette) {
        // Both flags are read and cleared before the question appears, so a second call while it
        // is open goes straight to closing.
        const bool envelope = std::exchange(m_needSaveEnvelope, false);
        const bool etiquette = std::exchange(m_needSaveEtiquette, false);
        if (m_dialogs.Confirmation(text(u"SaveChangesConfirmation"_s, u"Save the changes?"_s),
                                   false) == crYes) {
            // One answer covers both kinds, but only a kind that had changed is saved, each with
            // its own question for the name.
            if (envelope)
                saveTemplate(AddressTemplates::Kind::Envelope);
            if (etiquette)
                saveTemplate(AddressTemplates::Kind::Etiquette);
        }
    }
    QDialog::done(result);
}
