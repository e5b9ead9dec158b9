/*
 * Installs the built-in texts into a language and checks what a lookup then answers, with and
 * without a language file before them. SetStringDefaults hands one part of the texts to the
 * provider, which adds them as Key=Text lines at the end of the language's Items; getvalue finds a
 * key there and can also answer the beginning of a longer key. The fixture holds a language and a
 * provider, and each test connects them itself, since texts installed with no language connected
 * are lost. A language file is loaded first, so its lines win for the keys it has.
 */
#include "foundation/translation/defaulttexts.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A key to ask for and the exact text expected back; the key may be just the beginning of an
// installed one.
struct TextRow
{
    QString key;
    QString text;
};

// The keys the program asks for, as the texts' own list gives them, read from the test data.
QStringList expectedKeys()
{
    // The folder macro must expand to a string literal, since it is joined with the file name at
    // compile time.
    QFile file(QStringLiteral(LEDGORA_TRANSLATION_TESTDATA "/defaulttextkeys.txt"));
    // A fatal assertion cannot be used in a function that returns a value, so an unreadable file
    // gives an empty list and the size check in the calling test fails instead.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Trimming also removes the CR left by splitting a CR LF file at the LF, so both kinds of
        // line end give the same keys. Blank lines and lines beginning with # are passed over.
        const QByteArray key = line.trimmed();
        if (!key.isEmpty() && !key.startsWith('#'))
            keys.append(QString::fromLatin1(key));
    }
    return keys;
}

// Cuts at the first equals sign, so a text may contain further ones: "OKCaption=OK" gives
// OKCaption. The line must contain an equals sign, because indexOf gives -1 without one and
// first() needs a length within the string.
QString nameOf(const QString &line)
{
    return line.first(line.indexOf(u'='));
}

// Gives each test a fresh language and provider that are not yet connected. Connecting is left to
// the test because the moment matters: some load a language file before it, and one installs texts
// before it on purpose.
class DefaultTexts : public ::testing::Test
{
protected:
    // Adds the first part and then the second at the end of the connected language's lines.
    // Nothing is replaced, so a second call adds all the lines once more.
    void installBothParts()
    {
        UStringConst::SetStringDefaults(m_provider);
        UStringConst2::SetStringDefaults(m_provider);
    }

    // Declared before the provider and so destroyed after it: its address, once given to the
    // provider, stays valid until the provider is gone.
    TKorvLanguage m_language;
    TKorvProvider m_provider;
};

} // namespace

TEST_F(DefaultTexts, InstallEveryKeyOnceInTwoParts)
{
    m_provider.setKorvLanguage(&m_language);
    UStringConst::SetStringDefaults(m_provider);
    // The first part is counted alone. It brings 765 lines and the total is 1446, so the second
    // part must bring 681. Whoever adds or removes a text has to change these counts and the key
    // list in the test data together.
    EXPECT_EQ(m_language.Items().size(), 765);
    UStringConst2::SetStringDefaults(m_provider);
    const QStringList lines = m_language.Items();
    ASSERT_EQ(lines.size(), 1446);

    const QStringList keys = expectedKeys();
    ASSERT_EQ(keys.size(), 1446);
    // The totals alone would not show one key installed twice and another left out, which still
    // makes 1446 lines. Counted by key, the first gives 2 and the second 0, and both fail.
    QHash<QString, int> count;
    for (const QString &line : lines)
        ++count[nameOf(line)];
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(count.value(key), 1);
    }
}

TEST_F(DefaultTexts, EveryTextIsWrittenButTheThreeLeftEmpty)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    // These three are installed as lines with nothing after the equals sign.
    const QStringList leftEmpty = {u"ProductExportToWSInformation"_s,
                                   u"ChbDevizaInvoiceWithoutKA"_s, u"WebshopFirstStepInfo2"_s};
    for (const QString &line : m_language.Items()) {
        const QString key = nameOf(line);
        SCOPED_TRACE(key.toStdString());
        // Comparing the two conditions checks both directions: a key in the list must have an
        // empty text, and a key outside it must have some text.
        EXPECT_EQ(m_language.getvalue(key).isEmpty(), leftEmpty.contains(key));
    }
}

TEST_F(DefaultTexts, EveryKeyIsAnsweredByItsOwnText)
{
    // A key that began another key standing before it would get that other key's text.
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    for (const QString &line : m_language.Items()) {
        const QString key = nameOf(line);
        SCOPED_TRACE(key.toStdString());
        // The expected text is cut from the line itself, one character past the key to skip the
        // equals sign: in "ExitButton=Close" the key is 10 characters long and the text starts at
        // index 11.
        EXPECT_EQ(m_language.getvalue(key), line.sliced(key.size() + 1));
    }
}

TEST_F(DefaultTexts, InstallingAgainChangesNoAnswer)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    const QStringList once = m_language.Items();
    installBothParts();
    // The second run adds each line again instead of replacing it, so 1446 lines become 2892. The
    // answers must stay the same although each key now stands there twice.
    ASSERT_EQ(m_language.Items().size(), 2 * once.size());
    for (const QString &line : once)
        EXPECT_EQ(m_language.getvalue(nameOf(line)), line.sliced(nameOf(line).size() + 1));
}

TEST_F(DefaultTexts, TheDocumentedTexts)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    // The texts are pinned exactly as they are installed, with their %s and %d places, so a change
    // of wording in the built-in texts has to be made here as well. Hungarian texts stand among
    // the English ones, and several keys may share one text, as CurrencyCaption, ValutaCaption and
    // DevizaCaption do.
    const TextRow rows[] = {
        {u"NegativKeszletWarning"_s, u"This items (%s) stock is null, or under null!"_s},
        {u"MinimumKeszletWarning"_s, u"This items (%s) stock is under minimum!"_s},
        {u"InvoiceCloseExceptionError"_s,
         u"Hiba történt a számla (%s) lezárása során, ezért a művelet vissza lett vonva: a számla nem kapott sorszámot, és semmi sem tárolódott belőle. A piszkozat megmaradt, a hiba elhárítása után a számla újra lezárható."_s},
        {u"AtvezetConfirm"_s, u"Do you modify VAT from %s to %s ?"_s},
        {u"CheckSeparatorWarning"_s, u"Check the separator char or data in line %d!"_s},
        {u"CorrectionDoneInformation"_s, u"Correction done (%d item)!"_s},
        {u"UndoCorrectionInformation"_s, u"Undo correction done (%d item)"_s},
        {u"PasswordMinLengthInformation"_s, u"Minimum length %d character"_s},
        {u"MaxLengthInformation"_s, u"The value max length %d char!"_s},
        {u"ImageSizeCaption"_s, u"Image size: %dx%d   Display size: %dx%d"_s},
        {u"MaxImageSizeCaption"_s, u"Max image size: %s"_s},
        {u"CustomerImprativeCountWarning"_s,
         u"A vevőnek már %d alkalommal lett fizetési felszólítás kiküldve!"_s},
        {u"CurrencySymbolMissingWarning"_s, u"Currency (%s) left or rigth symbol missing!"_s},
        {u"WeeklyPeriodCaption"_s, u"%d week"_s},
        {u"WSCustomerDiscountInformation"_s, u"The customer loyalty discount of %s%."_s},
        {u"CustomerRemotePrintDisabledInformation"_s,
         u"The customer (%s) indicated that only asks for paper invoices, they want remote printing?"_s},
        {u"InvoiceItemDiscountText"_s,
         u"The product unit includes a %s discount of the original unit price %s."_s},
        {u"SubmitToAccountingProgramDoneInformation"_s,
         u"%d invoice for successfully been added entry!"_s},
        {u"RemoteGroupPrintConfirmation"_s,
         u"%d invoice is designated remote printing. %s The estimated operation time of %d seconds to start the process?"_s},
        {u"GroupPrintConfirmation"_s,
         u"%d invoice is selected to printing.%sThe estimated operation time of %d seconds, start the process?"_s},
        {u"MinimumLengthOfTextCaption"_s, u"Minimum length: %d character"_s},
        {u"MainFormCaption"_s, u"Korvana Invoice"_s},
        {u"MenuFormCaption"_s, u"Menu"_s},
        {u"AboutFormCaption"_s, u"About"_s},
        {u"HelpCaption"_s, u"Help"_s},
        {u"ExitButton"_s, u"Close"_s},
        {u"NewsLetterCaption"_s, u"Newsletter"_s},
        {u"CloseCaption"_s, u"Close"_s},
        {u"InvoiceFrameCaption"_s, u"Invoice"_s},
        {u"DeliveryCaption"_s, u"Delivery note"_s},
        {u"QuotationCaption"_s, u"Quotation"_s},
        {u"ProformaShortCaption"_s, u"Proforma"_s},
        {u"ServicesCaption"_s, u"Services"_s},
        {u"ProductsCaption"_s, u"Products"_s},
        {u"CustomersCaption"_s, u"Customers"_s},
        {u"PurchaseCaption"_s, u"Purchase"_s},
        {u"WSOrdersCaption"_s, u"Webshop orders"_s},
        {u"ECRReceiptCaption"_s, u"ECR receipt"_s},
        {u"StockCaption"_s, u"Stock"_s},
        {u"SettingsFrameCaption"_s, u"Settings"_s},
        {u"MaintenanceCaption"_s, u"Maintenance"_s},
        {u"SupervisorCaption"_s, u"Supervisor"_s},
        {u"ECR_StartEventHandlerCaption"_s, u"Start event handler"_s},
        {u"RefreshCaption"_s, u"Refresh"_s},
        {u"ECR_LastErrorCaption"_s, u"Last error"_s},
        {u"TurnOnAllTheTabsAvailableCaption"_s, u"Turn on all the tabs available"_s},
        {u"NewInvoiceCaption"_s, u"New invoice"_s},
        {u"NewDepositInvoiceCaption"_s, u"New deposit invoice"_s},
        {u"QueryCaption"_s, u"Query"_s},
        {u"NewDeliveryCaption"_s, u"New bill of delivery"_s},
        {u"NewQuotationCaption"_s, u"New quotation"_s},
        {u"BejovoBizCaption"_s, u"Incoming certificate"_s},
        {u"NewIncomingCertCaption"_s, u"New incoming certificate"_s},
        {u"KeszletCaption"_s, u"Stock"_s},
        {u"KeszletListCaption"_s, u"Stock list"_s},
        {u"KeszletMozgasCaption"_s, u"Stock movement"_s},
        {u"ExcessInventoryCaption"_s, u"Excess inventory"_s},
        {u"InventoryCaption"_s, u"Inventory"_s},
        {u"NewInventoryCaption"_s, u"New inventory"_s},
        {u"LeltarListCaption"_s, u"Inventory list"_s},
        {u"WebshopInventoryCaption"_s, u"Internal move"_s},
        {u"MenuDoubleClickInformation"_s, u"Double-click to jump to a particular function"_s},
        {u"WarningCaption"_s, u"Warning"_s},
        {u"InformationCaption"_s, u"Information"_s},
        {u"AccessDeniedInformation"_s, u"Nincs jogosultsága ehhez a funkcióhoz!"_s},
        {u"MissingDataInformation"_s,
         u"Is missing a required data, or the data entered is wrong!"_s},
        {u"AzazCaption"_s, u"viz"_s},
        {u"EgysegarCaption"_s, u"Unit price"_s},
        {u"AfaCaption"_s, u"Vat"_s},
        {u"BankAccountCaption"_s, u"Bank account"_s},
        {u"VevoCaption"_s, u"Customer"_s},
        {u"SzamlaCaption"_s, u"Invoice"_s},
        {u"DenominationCaption"_s, u"Item name"_s},
        {u"BruttoCaption"_s, u"Brutto"_s},
        {u"NameCaption"_s, u"Name"_s},
        {u"OKCaption"_s, u"OK"_s},
        {u"SZJCaption"_s, u"CN/CPA"_s},
        {u"TaxNumberCaption"_s, u"TAX admin Num."_s},
        {u"NettoCaption"_s, u"Net"_s},
        {u"NewCaption"_s, u"New"_s},
        {u"CikkszamCaption"_s, u"Item number"_s},
        {u"FizetveCaption"_s, u"Payed"_s},
        {u"KozAdoszamCaption"_s, u"VAT number"_s},
        {u"CancelCaption"_s, u"Cancel"_s},
        {u"DepositInvoiceCaption"_s, u"Deposit invoice"_s},
        {u"FizhatCaption"_s, u"Payment date"_s},
        {u"ProviderCaption"_s, u"Supplier"_s},
        {u"DeleteConfirmation"_s, u"Delete the selected item?"_s},
        {u"FizmodCaption"_s, u"Payment method"_s},
        {u"ProviderTaxNumberCaption"_s, u"Tax Administr. No."_s},
        {u"DeleteCaption"_s, u"Delete"_s},
        {u"RendezettsegCaption"_s, u"Order"_s},
        {u"SorszamCaption"_s, u"Invoice number"_s},
        {u"SzlakeltCaption"_s, u"Issuing date"_s},
        {u"TeljkeltCaption"_s, u"Date of perf."_s},
        {u"AddressCaption"_s, u"Address"_s},
        {u"BruttoErtekCaption"_s, u"Brutto value"_s},
        {u"EnvelopeTemplateSelectInformation"_s,
         u"Before printing, make sure the sender's and recipient's position!"_s},
        {u"AfaKulcsCaption"_s, u"Vat"_s},
        {u"ModifyCaption"_s, u"Modify"_s},
        {u"NoteCaption"_s, u"Remark"_s},
        {u"VonalkodCaption"_s, u"Barcode"_s},
        {u"DatumHatarCaption"_s, u"Date interval"_s},
        {u"NeedRegenerateListInformation"_s, u"Need refresh!"_s},
        {u"TotalBruttoCaption"_s, u"Total brutto"_s},
        {u"MEshortCaption"_s, u"AU"_s},
        {u"CikkCaption"_s, u"Items, services"_s},
        {u"WaitingStat"_s, u"Please wait..."_s},
        {u"MegrSzamCaption"_s, u"Order number"_s},
        {u"PrintPreviewSzamla"_s, u"Print preview"_s},
        {u"DataDownloadSuccessMessage"_s, u"Store settings"_s},
        {u"OtherSorszamCaption"_s, u"Ordinal number"_s},
        {u"PrintCaption"_s, u"Print"_s},
        {u"TypeCaption"_s, u"Type"_s},
        {u"RefreshListCaption"_s, u"Refresh list..."_s},
        {u"StornoCaption"_s, u"Storno"_s},
        {u"CategoryCaption"_s, u"Category"_s},
        {u"CityCaption"_s, u"City"_s},
        {u"EmailCaption"_s, u"E-mail"_s},
        {u"ValutaCaption"_s, u"Currency"_s},
        {u"CurrencyCaption"_s, u"Currency"_s},
        {u"EgyebAdatCaption"_s, u"Ordinal data"_s},
        {u"GroupNumberCaption"_s, u"Group number"_s},
        {u"KedvezmenyShortCaption"_s, u"Favor"_s},
        {u"ValutaSzorzocaption"_s, u"Multiplier"_s},
        {u"MECaption"_s, u"QU"_s},
        {u"MennyisegCaption"_s, u"Quantity"_s},
        {u"NewCikkCaption"_s, u"New item"_s},
        {u"PeldanyCaption"_s, u"instance"_s},
        {u"DevizaCaption"_s, u"Currency"_s},
        {u"Warn_CantDeleteItem"_s, u"Can't delete this item"_s},
        {u"MennyisegShortCaption"_s, u"Amount"_s},
        {u"NettoertekCaption"_s, u"Net value"_s},
        {u"PrintPreviewShortCaption"_s, u"Preview"_s},
        {u"SecondLanguageCaption"_s, u"Second language"_s},
        {u"UtbeszarCaption"_s, u"Last acq. price"_s},
        {u"Warn_OpenSzamla"_s, u"Invoice is not closed!"_s},
        {u"SzallitolevelKelteCaption"_s, u"Issuing date"_s},
        {u"SztornozottCaption"_s, u"Cancelled"_s},
        {u"EredetiSzamlaCaption"_s, u"Original inv. number"_s},
        {u"MinKeszletCaption"_s, u"Min. stock"_s},
        {u"PeldanyszamCaption"_s, u"Circulation"_s},
        {u"ActiveCaption"_s, u"Active"_s},
        {u"TelFaxCaption"_s, u"Tel./Fax:"_s},
        {u"DatumCaption"_s, u"Date"_s},
        {u"GyartasiszamCaption"_s, u"Product num."_s},
        {u"NoCaption"_s, u"No"_s},
        {u"YesCaption"_s, u"Yes"_s},
    };
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(m_language.getvalue(row.key), row.text);
    }
    // Only the beginning up to the colon and the blank is compared; whatever follows it is left
    // open.
    EXPECT_TRUE(
        m_language.getvalue(u"WrongDatabaseWarning"_s)
            .startsWith(u"Az adatbázis valószínüleg sérült, vagy hibás ezért nem tanácsos "
                        u"új bizonylatokat nyitni! Lépjen kapcsolatba a fejlesztőkkel: "_s));
    // The four keys share one text but are separate lines. NewLikeStornoCaption1 is also the
    // beginning of NewLikeStornoCaption1_Extended, so giving the two different texts would make
    // the lookup by beginning matter here.
    for (const QString &key :
         {u"NewLikeStornoCaption1"_s, u"NewLikeStornoCaption2"_s,
          u"NewLikeStornoCaption1_Extended"_s, u"NewLikeStornoCaption2_Extended"_s}) {
        EXPECT_EQ(m_language.getvalue(key), u"Számlával egy tekintet alá eső okirat"_s);
    }
}

TEST_F(DefaultTexts, KeysAskedForByTheirBeginning)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    // Several lines can begin with the key asked for, yet one text comes back. Refresh gets
    // "Refresh all", although RefreshCaption and RefreshListCaption begin with it too, and Brutto
    // gets "Brutto" rather than the "Brutto value" of BruttoErtekCaption. Adding or moving a
    // built-in text can therefore change an answer in this table.
    const TextRow rows[] = {
        {u"Brutto"_s, u"Brutto"_s},
        {u"Refresh"_s, u"Refresh all"_s},
        {u"Receipt"_s, u"Receipt"_s},
        {u"Solved"_s, u"Solved"_s},
        {u"DeleteConfirm"_s, u"Delete the selected item?"_s},
        {u"DeliveryDeadline"_s, u"Deadline delivery date"_s},
    };
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(m_language.getvalue(row.key), row.text);
    }
}

TEST_F(DefaultTexts, KeysWithoutBuiltInTextStayEmpty)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    // For an empty answer it is not enough that these keys have no line of their own: no installed
    // key with a text may answer for them as its beginning either. A new built-in key that starts
    // with one of them can make this test fail.
    const QString keys[] = {
        u"BefizetoCaption"_s,
        u"ChestCertificateCaption"_s,
        u"DeleteBebizConfirm"_s,
        u"DeleteTemplateCaption"_s,
        u"DepositCurrencyCheckOnInvoiceWarning"_s,
        u"DepositInvoiceDependenseWarning"_s,
        u"InvoiceOpenDependenceWarning"_s,
        u"NewSupervisorPasswordCaption"_s,
        u"NotOpenedChestBookInCurrentYearWarning"_s,
        u"PayStornoInvoiceConfirmation"_s,
        u"PecsetHelyeCaption"_s,
        u"RPInvoiceStatus_Expired"_s,
        u"RPInvoiceStatus_NotPrinted"_s,
        u"RPInvoiceStatus_Printed"_s,
        u"SaveAsNewTemplateCaption"_s,
        u"SaveToCurrentTemplate"_s,
        u"SelectArchiveDirCaption"_s,
        u"UnsentProductOrOpenWSInventoryInformation"_s,
        u"WrongSecurityCodeInformation"_s,
        u"ZeroQuantityCheckOnCertificateWarning"_s,
    };
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        // QString() compares equal to any empty string, so this does not tell a key without a line
        // from a key installed with an empty text.
        EXPECT_EQ(m_language.getvalue(key), QString());
    }
}

TEST_F(DefaultTexts, LanguageFileWinsAndDefaultsFillItsGaps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(u"KVI_hungarian.lng"_s);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is written in a single-byte code page, not UTF-8: the byte \xE9 has to come back as
    // é. The escape ends there because the s after it is no hex digit.
    file.write("Version=1\r\nLanguage=Magyar\r\nWarningCaption=Figyelmeztet\xE9s\r\n");
    // Closing writes the buffered bytes to disk before the language opens the same file by its
    // name.
    file.close();

    // The file is loaded before the built-in texts go in, so its WarningCaption line stands in
    // front of the built-in one.
    m_language.setFilename(fileName);
    m_language.loadlanguage();
    m_provider.setKorvLanguage(&m_language);
    installBothParts();

    EXPECT_EQ(m_language.getvalue(u"WarningCaption"_s), u"Figyelmeztetés"_s);
    // The file has no line for this key, so the built-in text answers.
    EXPECT_EQ(m_language.getvalue(u"MissingDataInformation"_s),
              u"Is missing a required data, or the data entered is wrong!"_s);
}

// Fills two languages from the same file in two ways: one gets all the built-in texts behind the
// file's lines, the other only those that appendMissing finds lacking. The full one is the
// reference, and the shorter one must give the same answers, both for the whole keys and for their
// beginnings.
TEST_F(DefaultTexts, BehindALanguageFileOnlyTheKeysItLacksGoInAndEveryAnswerStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString smallFile = dir.filePath(u"KVI_hungarian.lng"_s);
    QFile file(smallFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A built-in key, a longer key beginning with one, a shorter one that begins another.
    file.write("Version=1\r\nLanguage=Magyar\r\nWarningCaption=Figyelmeztet\xE9s\r\n"
               "MissingDataInformationLong=Hosszabb\r\nDelete=T\xF6r\xF6l\r\n");
    file.close();
    // Every key asked for is reported once as the file's gap: not what this test looks at.
    QLoggingCategory::setFilterRules(u"ledgora.translation.warning=false"_s);

    struct Row
    {
        QString fileName;
        int builtInKeysAnswered; // by a line of the file's own; -1: every one
    };
    // In the small file only WarningCaption is a built-in key with a line of its own.
    // MissingDataInformationLong and Delete merely resemble built-in keys, so
    // MissingDataInformation still has to go in behind them.
    const Row rows[] = {
        {smallFile, 1},
        // The shipped files list every built-in key, in the built-in order, other keys among them.
        {QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"), -1},
        {QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_english.lng"), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fileName.toStdString());
        // Every built-in text behind the file, as the language had it before.
        TKorvLanguage everything;
        everything.setFilename(row.fileName);
        everything.loadlanguage();
        // Remembers where the file's lines end, since everything added later stands after this
        // index. The check that follows also stops the test when the file could not be read, as an
        // empty language would prove nothing about the order.
        const qsizetype fileLines = everything.Items().size();
        ASSERT_GT(fileLines, 0);
        m_provider.setKorvLanguage(&everything);
        installBothParts();
        UStringConst3::SetStringDefaults(m_provider);

        // Loads the same file once more into a language of its own. No provider is connected to
        // it, because appendMissing is given the language directly.
        TKorvLanguage language;
        language.setFilename(row.fileName);
        language.loadlanguage();
        BuiltInTexts::appendMissing(language);

        // The keys are taken from the lines behind the file's own, not from a fixed list, so the
        // third part is covered as well. A set holds each key once, which the size expected below
        // relies on.
        QSet<QString> builtInKeys;
        for (const QString &line : everything.Items().mid(fileLines))
            builtInKeys.insert(nameOf(line));
        // For a shipped file this equals the number of built-in keys, so the expected size comes
        // down to fileLines and nothing may be added. For the small file it is 1, so all the
        // built-in keys but one go in.
        const qsizetype answered =
            row.builtInKeysAnswered < 0 ? builtInKeys.size() : row.builtInKeysAnswered;
        // The others go in, each once.
        EXPECT_EQ(language.Items().size(), fileLines + builtInKeys.size() - answered);
        for (const QString &key : std::as_const(builtInKeys)) {
            // The key and the shorter keys that begin it, answered by their own or a longer line.
            for (qsizetype chopped = 0; chopped <= 3 && chopped < key.size(); ++chopped) {
                // Cuts 0 to 3 characters from the end, always leaving at least one: ExitButton is
                // asked for as ExitButton, ExitButto, ExitButt and ExitBut. A shortened key may be
                // answered by the line of some other key, and this is where leaving lines out
                // could change the answer.
                const QString asked = key.chopped(chopped);
                EXPECT_EQ(language.getvalue(asked), everything.getvalue(asked))
                    << asked.toStdString();
            }
        }
        // The comparison above would also pass if both languages gave the same wrong answer, so
        // two answers are checked against written texts. The file's own line must win for
        // WarningCaption, and the file's MissingDataInformationLong must not answer for the
        // shorter key that has a built-in line.
        if (row.fileName == smallFile) {
            EXPECT_EQ(language.getvalue(u"WarningCaption"_s), u"Figyelmeztetés"_s);
            EXPECT_EQ(language.getvalue(u"MissingDataInformation"_s),
                      u"Is missing a required data, or the data entered is wrong!"_s);
        }
    }
    // Filter rules hold for the whole process, so they are cleared here; otherwise the tests that
    // run later would miss these warnings too.
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(DefaultTexts, NoLanguageNoTexts)
{
    // The provider has no language yet, so both calls have nowhere to put their texts and must
    // still return normally. Connecting the language afterwards brings nothing in: the provider
    // does not keep the texts for later.
    UStringConst::SetStringDefaults(m_provider);
    UStringConst2::SetStringDefaults(m_provider);
    m_provider.setKorvLanguage(&m_language);
    EXPECT_TRUE(m_language.Items().isEmpty());
}

TEST_F(DefaultTexts, TheComposedMessagesTextsComeAfterThePartsAndDoNotRepeatAKey)
{
    m_provider.setKorvLanguage(&m_language);
    installBothParts();
    const QStringList parts = m_language.Items();
    UStringConst3::SetStringDefaults(m_provider);
    const QStringList all = m_language.Items();
    // With no lines from the third part the loop below would not run once, and the test would pass
    // without having compared a key.
    ASSERT_GT(all.size(), parts.size());
    QSet<QString> known;
    for (const QString &line : parts)
        known.insert(nameOf(line));
    // Starts at the first line behind the two parts, whose keys are in known. A key repeated here
    // would stand behind the earlier line with the same key, leaving two texts for one question.
    for (qsizetype i = parts.size(); i < all.size(); ++i)
        EXPECT_FALSE(known.contains(nameOf(all[i]))) << all[i].toStdString();
    // Asked through the provider instead of the language, which shows that its lookup reaches the
    // installed texts as well.
    EXPECT_EQ(m_provider.GetValue(u"TaxPayerDataServerUnavailableError"_s),
              u"Hiba történt az adatok lekérésekor, a NAV szerver nem elérhető!"_s);
}
