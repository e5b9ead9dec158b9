// The product editor's close: OK and Cancel through the session's close, with the questions
// and messages it asks for, and the keys that close the window.

#include "masterdata/products/ui/tproducteditform.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/producttexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Maps the field named by a check result to its widget, so that tell can put the cursor there.
// None gives null, which the caller has to test before use.
QWidget *TProductEditForm::fieldOf(ProductField field) const
{
    switch (field) {
    case ProductField::Name:
        return ui.EdName;
    case ProductField::Vat:
        return ui.CbVat;
    case ProductField::Currency:
        return ui.CbCurrency;
    case ProductField::Unit:
        return ui.CbUnit;
    case ProductField::Language:
        return ui.CbLanguage;
    case ProductField::DepositKind:
        return ui.CbSubType;
    case ProductField::None:
        break;
    }
    return nullptr;
}

// Shows one result of the close's checks. A key goes through productText together with the plain
// text; without a key the plain text is shown as it stands. A refusal gets the error icon when it
// has a title and the warning icon when it has none; other kinds get warning and information in
// the same way.
void TProductEditForm::tell(const ProductCheckResult &result)
{
    QString text =
        result.messageKey.isEmpty() ? result.text : productText(result.messageKey, result.text);
    // Each %1 in the text is replaced: "Missing: %1" with the argument "VAT" reads "Missing: VAT".
    if (!result.argument.isEmpty())
        text.replace(u"%1"_s, result.argument);
    const QString title =
        result.titleKey.isEmpty() ? result.title : productText(result.titleKey, result.title);
    // The first page comes forward before the focus moves, so the field is in view while the
    // message is open.
    if (QWidget *field = fieldOf(result.field)) {
        ui.PcProduct->setCurrentIndex(0);
        field->setFocus();
    }
    if (!title.isEmpty())
        m_dialogs.Information(title, text, false,
                              result.kind == ProductCheckResult::Refusal ? itError : itWarning,
                              iobtDisabled);
    else
        m_dialogs.Information(text, false,
                              result.kind == ProductCheckResult::Refusal ? itWarning
                                                                         : itInformation);
}

bool TProductEditForm::askPriceTooSmall()
{
    ui.PcProduct->setCurrentIndex(0);
    (m_settings.grossEntry ? ui.EdNetPrice : ui.EdGrossPrice)->setFocus();
    ConfirmationRequest request;
    request.text = productText(u"PriceIsTooSmallQuestion2"_s,
                               u"Az alábbi termékeknél a beírt egységár kisebb mint az utolsó "
                               "beszerzési ár! Ennek ellenére menthető a tétel?"_s);
    return m_dialogs.Confirmation(request) == crYes;
}

bool TProductEditForm::askDeleteImportAssignments()
{
    ConfirmationRequest request;
    request.text = productText(u"ProdDeleteImportAssignmentsConfirm"_s,
                               u"A termék inaktiválásra került, töröljük a hozzá tartozó "
                               "számlaimport összerendeléseket is?"_s);
    return m_dialogs.Confirmation(request) == crYes;
}

// The session's part runs first, and the base class closes the window after it. For OK the flag
// starts false and turns true when closeWithOk returns something other than Aborted; for Cancel it
// is true from the start, so closeWithCancel has no say in whether the window closes.
void TProductEditForm::done(int result)
{
    // A close that fails on the way (a refused lock among others) leaves the window open.
    bool close = result != mrOk;
    runGuarded(this, [&] {
        if (result == mrOk) {
            // An empty discount is shown as 0. setText does not raise textEdited, so the price
            // model's typing handler does not run for it.
            if (ui.EdDiscount->text().trimmed().isEmpty())
                ui.EdDiscount->setText(u"0"_s);
            ProductEditSession::CloseOptions options;
            options.name = ui.EdName->text();
            options.webshopBox = ui.ChbWebshop->isChecked();
            options.specialOn = ui.ChbSpecial->isChecked();
            options.specialExpiry = ui.DeSpecialExpire->date();
            options.warnPriceTooSmall = m_settings.warnPriceTooSmall;
            close = m_session.closeWithOk(options, *this) !=
                    ProductEditSession::CloseResult::Aborted;
        } else {
            m_session.closeWithCancel(*this);
        }
    });
    if (close)
        TBaseForm::done(result);
}

void TProductEditForm::keyPressEvent(QKeyEvent *event)
{
    // Both Enter keys count as OK, except in the description, and in the barcode field when a
    // scanner is in use: a scanner may end its code with Enter, which would otherwise close the
    // editor in the middle of the work.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        if (focus == ui.MeDescription || (focus == ui.EdBarcode && m_settings.barcodeScanner))
            return;
        done(mrOk);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    TBaseForm::keyPressEvent(event);
}
