/*
 * Answers what a report asks about texts, issuer, rounding and user by passing each question on to
 * the main window, its settings or the application. Nothing is stored between calls, so a change
 * of language, settings or user shows in the next answer. The main window and the application are
 * held by const reference and must outlive this object.
 */
#include "reportneighbours.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"
#include "foundation/dataset/displayformat.h"

using namespace Qt::StringLiterals;

MainFormReportEnvironment::MainFormReportEnvironment(const TMainForm &mainForm,
                                                     const LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{}

QString MainFormReportEnvironment::text(const QString &key) const
{
    return m_mainForm.Provider()->GetValue(key);
}

QString MainFormReportEnvironment::secondText(const QString &key) const
{
    return m_mainForm.GetAsSecondLanguage(key);
}

QString MainFormReportEnvironment::languageFile() const
{
    return m_mainForm.TextsLanguageFile();
}

QString MainFormReportEnvironment::secondLanguageFile() const
{
    return m_mainForm.SecondLanguageFile();
}

TConfig &MainFormReportEnvironment::config() const
{
    // Dereferenced without a test, so the main window must have its settings before a report asks
    // for them; the issuer methods below depend on this too.
    return *m_mainForm.config();
}

QString MainFormReportEnvironment::issuerName() const
{
    return config().GetSzallito_nev();
}

QString MainFormReportEnvironment::issuerTaxNumber() const
{
    return config().GetSzallito_adoszam();
}

QString MainFormReportEnvironment::issuerGroupMemberTaxNumber() const
{
    return config().GetSzallito_CsoportTagAdoszam();
}

QString MainFormReportEnvironment::concateAddress(const QString &street, const QString &streetType,
                                                  const QString &houseNumber,
                                                  const QString &lotNumber, const QString &district,
                                                  const QString &building, const QString &stairway,
                                                  const QString &floor, const QString &door,
                                                  bool hungarianStyle) const
{
    // Called on the class, not on m_mainForm, so the address depends on the arguments alone.
    return TMainForm::ConcateAddress(street, streetType, houseNumber, lotNumber, district, building,
                                     stairway, floor, door, hungarianStyle);
}

QString MainFormReportEnvironment::shortDate(const QDate &date) const
{
    return DisplayFormat::printDate(date);
}

TRoundDataStorage MainFormReportEnvironment::invoiceRounding() const
{
    // The same lookup as documentRounding(), with the kind fixed to ctInvoice.
    return m_mainForm.RoundData(ctInvoice);
}

TRoundDataStorage MainFormReportEnvironment::documentRounding(TMainCertificateType kind) const
{
    return m_mainForm.RoundData(kind);
}

int MainFormReportEnvironment::customerTaxNumberType(int customerId) const
{
    TWSDataForm *webshop = m_application.WSDataForm();
    // 0 is the answer when there is no webshop data module to ask.
    return webshop ? webshop->GetCustomerTaxNumberType(customerId) : 0;
}

int MainFormReportEnvironment::loggedInUserId() const
{
    // An empty user name means that nobody is logged in, whatever UserId holds; the -1 keeps that
    // case apart from a stored id such as 0.
    return m_application.LoginedUser.UserName.isEmpty() ? -1 : m_application.LoginedUser.UserId;
}

QString MainFormReportEnvironment::loggedInUserFullName() const
{
    return m_application.LoginedUser.FullName;
}

QString MainFormReportEnvironment::programLine() const
{
    // The key is read only after hasInstallationKey() has confirmed it; without one the footer is
    // made with the number 0.
    return ProgramIdentity::footerLine(
        m_application.hasInstallationKey() ? m_application.installationKey().number() : 0);
}
