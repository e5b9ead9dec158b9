// The invoice view in cancelling mode: the reason of the cancellation and the storno button.
#include "invoice/register/ui/tinvoiceviewform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TInvoiceViewForm::setStornoMode(const QString &reason,
                                     std::function<bool(const QString &, bool &)> storno)
{
    m_storno = std::move(storno);
    if (!ui.MeStornoMemo) {
        ui.MeStornoMemo = new QPlainTextEdit(PaMain());
        ui.MeStornoMemo->setObjectName(u"MeStornoMemo"_s);
        ui.MeStornoMemo->setGeometry(470, 596, 400, 40);
        ui.BuStorno = new QPushButton(PaMain());
        ui.BuStorno->setObjectName(u"BuStorno"_s);
        ui.BuStorno->setGeometry(876, 596, 100, 28);
        const QString caption = Provider()->GetValue(u"StornoButtonCaption"_s);
        ui.BuStorno->setText(caption.isEmpty() ? u"Sztornó"_s : caption);
        connect(ui.BuStorno, &QPushButton::clicked, this,
                [this] { runGuarded(this, [this] { BuStornoClick(); }); });
    }
    ui.MeStornoMemo->setPlainText(reason);
    ui.MeStornoMemo->show();
    ui.BuStorno->show();
    ui.BuStorno->setEnabled(true);
}

void TInvoiceViewForm::BuStornoClick()
{
    if (!m_storno)
        return;
    ui.BuStorno->setEnabled(false);
    bool keepDisabled = false;
    if (m_storno(ui.MeStornoMemo->toPlainText(), keepDisabled))
        accept();
    else if (!keepDisabled)
        ui.BuStorno->setEnabled(true);
}
