#pragma once

#include "printing/invoice/reportenvironment.h"

class LedgoraApplication;
class TMainForm;

// What the report window reads of the main window: its texts and second language, the settings,
// the issuer from the master data settings, the invoice rounding and the logged-in user.
class MainFormReportEnvironment : public ReportEnvironment
{
public:
    MainFormReportEnvironment(const TMainForm &mainForm, const LedgoraApplication &application);

    QString text(const QString &key) const override;
    QString secondText(const QString &key) const override;
    QString languageFile() const override;
    QString secondLanguageFile() const override;
    TConfig &config() const override;
    QString issuerName() const override;
    QString issuerTaxNumber() const override;
    // A VAT group member's own tax number (empty outside a group).
    QString issuerGroupMemberTaxNumber() const override;
    QString concateAddress(const QString &street, const QString &streetType,
                           const QString &houseNumber, const QString &lotNumber,
                           const QString &district, const QString &building,
                           const QString &stairway, const QString &floor, const QString &door,
                           bool hungarianStyle) const override;
    QString shortDate(const QDate &date) const override;
    NumberFormat numberFormat() const override { return NumberFormat(); }
    TRoundDataStorage invoiceRounding() const override;
    TRoundDataStorage documentRounding(TMainCertificateType kind) const override;
    int customerTaxNumberType(int customerId) const override;
    int loggedInUserId() const override;
    QString loggedInUserFullName() const override;
    QString programLine() const override;

private:
    const TMainForm &m_mainForm;
    const LedgoraApplication &m_application;
};
