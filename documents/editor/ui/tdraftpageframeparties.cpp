// The document page's party buttons: the customer's editor, the issuer's data editor and the
// choice among the issuer's bank accounts, over the editors the main window hands the page.
#include "tdraftpageframe.h"

#include "documents/editor/draftdocumenteditor.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TDraftPageFrame::setPartyEditors(PartyEditors editors)
{
    m_partyEditors = std::move(editors);
    showPartyButtons();
}

void TDraftPageFrame::buildPartyButtons(QWidget *customerBlock, QWidget *supplierBlock,
                                        QHBoxLayout *partyRow)
{
    const auto addTo = [](QWidget *block, QPushButton *button) {
        if (auto *form = block->layout())
            form->addWidget(button);
    };
    m_selectCustomer = namedWidget<QPushButton>(customerBlock, u"BuSelectVevo"_s);
    addTo(customerBlock, m_selectCustomer);
    m_selectIssuer = namedWidget<QPushButton>(supplierBlock, u"BuSelectszallito"_s);
    addTo(supplierBlock, m_selectIssuer);
    // Any user writing the document picks one of the firm's own accounts.
    m_selectBank = namedWidget<QPushButton>(m_editArea, u"BuSelectProviderBank"_s);
    partyRow->addWidget(m_selectBank, 0, Qt::AlignBottom);

    connect(m_selectCustomer, &QPushButton::clicked, this,
            [this] { guarded([this] { BuSelectVevoClick(); }); });
    connect(m_selectIssuer, &QPushButton::clicked, this,
            [this] { guarded([this] { BuSelectszallitoClick(); }); });
    connect(m_selectBank, &QPushButton::clicked, this,
            [this] { guarded([this] { BuSelectProviderBankClick(); }); });
    showPartyButtons();
}

void TDraftPageFrame::showPartyButtons()
{
    if (!m_selectCustomer)
        return;
    const TKorvProvider &texts = *Provider();
    m_selectCustomer->setText(u"..."_s);
    m_selectCustomer->setToolTip(texts.GetValue(u"VevoCaption"_s));
    m_selectIssuer->setText(u"..."_s);
    m_selectIssuer->setToolTip(texts.GetValue(u"ProviderCaption"_s));
    m_selectBank->setText(texts.GetValue(u"BankAccountCaption"_s));
    m_selectBank->setToolTip(texts.GetValue(u"BankDataCaption"_s));
    m_selectCustomer->setVisible(bool(m_partyEditors.editCustomer));
    m_selectBank->setVisible(bool(m_partyEditors.selectBank));
    // The issuer's data are the own firm's: only a supervisor (or anyone while no user
    // management runs) edits them.
    m_selectIssuer->setVisible(bool(m_partyEditors.editIssuer) &&
                               (m_user.UserId < 0 || m_user.Supervisor));
}

bool TDraftPageFrame::BuSelectVevoClick()
{
    if (!m_draftEditor || !m_draftEditor->draftOpen() || !m_partyEditors.editCustomer)
        return false;
    TDataForm &data = m_draftEditor->environment().data;
    // A line left half typed is dropped, so the customer's discount cannot meet it.
    DataSet &lines = m_draftEditor->lineSet();
    if (lines.isActive() && lines.state() != DataSetState::Browse && !data.TetelKitoltve(lines))
        lines.cancel();
    DataSet &header = m_draftEditor->header();
    if (header.state() != DataSetState::Browse)
        header.post();
    // The customer of the header, located by its id; a typed customer becomes a new one.
    const int customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
    const bool saved = m_partyEditors.editCustomer(customerId > 0 ? customerId : 0);
    if (header.isActive() && header.state() != DataSetState::Browse)
        header.post();
    m_draftEditor->recomputeTotals();
    showDraft();
    return saved;
}

bool TDraftPageFrame::BuSelectszallitoClick()
{
    if (!m_draftEditor || !m_draftEditor->draftOpen() || !m_partyEditors.editIssuer ||
        !(m_user.UserId < 0 || m_user.Supervisor))
        return false;
    const bool saved = m_partyEditors.editIssuer();
    DataSet &header = m_draftEditor->header();
    if (header.isActive() && header.state() != DataSetState::Browse)
        header.post();
    showDraft();
    return saved;
}

bool TDraftPageFrame::BuSelectProviderBankClick()
{
    if (!m_draftEditor || !m_draftEditor->draftOpen() || !m_partyEditors.selectBank)
        return false;
    const int bankId = m_partyEditors.selectBank();
    if (bankId <= 0)
        return false;
    m_draftEditor->useProviderBank(bankId);
    showDraft();
    return true;
}
