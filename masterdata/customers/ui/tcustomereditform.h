#pragma once

#include "foundation/shared/balloonmessage.h"
#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseform.h"
#include "masterdata/customers/customereditor.h"
#include "masterdata/customers/ui/customerpageservices.h"
#include "masterdata/customers/ui/fieldbinder.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

// The customer editor: the current row of the webshop data module's customer dataset in edit
// controls; the checks, the split and the save steps are CustomerEditor's.
class TCustomerEditForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCustomerEditForm(const CustomerPageServices &services, QWidget *parent = nullptr);

    CustomerEditor &editor() { return m_editor; }
    // Control focused at activation instead of the name field; cleared at close.
    QWidget *CustomFocusedControl = nullptr;

    // Shows the window modally over the current row; OK after a successful save.
    int showEditor();
    // Checks the typed tax number at the tax authority and shows the answer.
    void BuTaxNumberCheckClick();
    // Downloads the taxpayer's name and address of the typed tax number into the row
    // (tcustomereditformaddress.cpp).
    void BuAddressDownloadClick();
    // The balloon shown last (tests read it).
    BalloonMessage lastBalloon;

protected:
    void FormShow() override;
    void FormClose(TCloseAction &action) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    // The download button and its settings menu beside the tax number check.
    void buildAddressDownload(QWidget *taxPanel);
    // The tax panel's rows from the widths its choices need in the language.
    void placeTaxPanel();
    void fillAddressDownloadMenu();
    void refreshFromRow();
    void showBalloon(const BalloonMessage &balloon);
    void showReliability(int position);
    void BuOKClick();
    // "Formázás": the customers' tax numbers formatted or not, stored at once.
    void ChbTaxNumberMaskClick(bool masked);

    const CustomerPageServices &m_services;
    CustomerEditor m_editor;
    FieldBinder m_binder;
    KeyedTexts m_texts;
    bool m_closingWithOk = false;
    bool m_placingTaxPanel = false;

    struct {
        QLineEdit *DBEvevo_nev = nullptr;
        QComboBox *DBCvevo_orszag = nullptr;
        QLineEdit *DBCvevo_orszagkod = nullptr;
        QLineEdit *DBEvevo_irszam = nullptr;
        QLineEdit *DBEvevo_varos = nullptr;
        QLineEdit *DBEvevo_cim = nullptr;
        QComboBox *DbcAddressType = nullptr;
        QLineEdit *DbeHouseNr = nullptr;
        QLineEdit *DbeLotNumber = nullptr;
        QLineEdit *DbeDistrict = nullptr;
        QLineEdit *DbeBuilding = nullptr;
        QLineEdit *DbeStairway = nullptr;
        QLineEdit *DbeFloor = nullptr;
        QLineEdit *DbeDoor = nullptr;
        QCheckBox *DbcIsForeignAddr = nullptr;
        QFrame *PaSepAddr = nullptr;
        QPushButton *BuSepAddr = nullptr;
        QFrame *PaOldAddress = nullptr;
        QLineEdit *EdOldAddress = nullptr;
        QPushButton *BuCloseOldAddress = nullptr;
        QLabel *PaSepAddressInfo = nullptr;
        QLineEdit *DBEvevo_lev_nev = nullptr;
        QComboBox *DBCvevo_lev_orszag = nullptr;
        QLineEdit *DBEvevo_lev_irszam = nullptr;
        QLineEdit *DBEvevo_lev_varos = nullptr;
        QLineEdit *DBEvevo_lev_cim = nullptr;
        QPushButton *BuCopyAddress = nullptr;
        QFrame *PaTaxData = nullptr;
        QComboBox *CobTaxPayerType = nullptr;
        QComboBox *CobTaxNumberType = nullptr;
        QLineEdit *DBEvevo_adoszam = nullptr;
        QCheckBox *ChbTaxNumberMask = nullptr;
        QPushButton *BuTaxNumberCheck = nullptr;
        QPushButton *BuAddressDownload = nullptr;
        QToolButton *ImAddressDownloadSettings = nullptr;
        QLineEdit *DbeTaxGroupIDNumber = nullptr;
        QCheckBox *DBChbEUCommunityMember = nullptr;
        QLineEdit *DBEvevo_kozadoszam = nullptr;
        QLineEdit *DbeThirdStateTaxID = nullptr;
        QCheckBox *DbcConverseVat = nullptr;
        QLineEdit *DBEvevo_bank_elotag = nullptr;
        QLineEdit *DBEvevo_bank = nullptr;
        QLineEdit *DBEtelefon = nullptr;
        QLineEdit *DBEfax = nullptr;
        QLineEdit *DBEemail = nullptr;
        QLineEdit *DBEkapcsolattarto = nullptr;
        QComboBox *DBCvevo_kedvezmeny = nullptr;
        QLineEdit *DBEmegjegyzes = nullptr;
        QLineEdit *DbePaymentDeadline = nullptr;
        QCheckBox *DbcActive = nullptr;
        QComboBox *CobPrintPreference = nullptr;
        QCheckBox *DbvEnvFeeEnabled = nullptr;
        QCheckBox *DbcContinuousFulfillment = nullptr;
        QComboBox *DblcCustomerGroup = nullptr;
        QPushButton *BuClearGroup = nullptr;
        QSlider *TbReliability = nullptr;
        QLabel *LaTrusted = nullptr;
        QLabel *LaMiddling = nullptr;
        QLabel *LaNotTrusted = nullptr;
        QLabel *LaReliabilityCounter = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};
