// Token exchange, invoice submission and the three queries against the stand-in authority.

#include "tests/reporting/quilmotesting.h"

#include "foundation/formats/xmldocument.h"
#include "reporting/quilmooperations.h"
#include "reporting/quilmoprogramdata.h"
#include "reporting/xsdvalidator.h"
#include "tests/reporting/schemafolder.h"

using namespace Qt::StringLiterals;

namespace {

// Invoices whose documents hold accented letters and line feeds.
class TestInvoices final : public IManageInvoiceQuilmoRequestInvoiceProvider
{
public:
    int NumberOfInvoices() override { return int(invoices.size()); }
    // The position counts from 0 and goes straight into the list, while the index in the request
    // counts from 1: position 2 is sent as index 3.
    TQuilmoManageInvoiceInvoiceConfig InvoiceConfigAt(int position) override
    {
        return invoices.at(position);
    }
    // The document has five line feeds and no carriage return or byte-order mark, so the
    // submission test can tell what the request itself added before sending. The number in it,
    // such as SZ200, shows which invoice a received document belongs to.
    QByteArray InvoiceDataXML(int invoiceID, bool fromTMP) override
    {
        // A failed EXPECT inside this callback marks the running test as failed but still lets the
        // request be built.
        EXPECT_FALSE(fromTMP);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InvoiceData>\n\t<invoiceNumber>SZ" +
               QByteArray::number(invoiceID) + "</invoiceNumber>\n\t<name>" +
               u"Árvíztűrő tükörfúrógép"_s.toUtf8() + "</name>\n</InvoiceData>\n";
    }
    // Three kinds of hash: a full one of 128 characters for invoice 2, one character too few for
    // invoice 3 and none for the others. Just the first may show up in the request.
    QString InvoiceEInvoiceHash(int invoiceID) override
    {
        return invoiceID == 2   ? QString(128, u'A')
               : invoiceID == 3 ? QString(127, u'B')
                                : QString();
    }

    // Filled directly by the tests; the order here is the order in the request. The request is
    // given a pointer to this provider, so the object has to outlive Execute.
    TQuilmoInvoices invoices;
};

// Four results with the indexes 1, 2, 4 and 6, so that the number of results and the highest index
// differ. The technical message has prefixed child elements and the business ones plain names, and
// both must be read. Index 4 holds a status in lower case that is no known value, and the INFO
// message has neither code nor text.
const QByteArray FourResults =
    "<processingResults>"
    "<processingResult><index>1</index><invoiceStatus>DONE</invoiceStatus></processingResult>"
    "<processingResult><index>2</index><invoiceStatus>ABORTED</invoiceStatus>"
    "<technicalValidationMessages><common:validationResultCode>ERROR"
    "</common:validationResultCode><common:validationErrorCode>SCHEMA_VIOLATION"
    "</common:validationErrorCode><common:message>bad element</common:message>"
    "</technicalValidationMessages>"
    "<businessValidationMessages><validationResultCode>WARN</validationResultCode>"
    "<validationErrorCode>INCORRECT_DATE</validationErrorCode><message>late</message>"
    "<pointer><tag>invoiceDeliveryDate</tag><value>2020-01-01</value><line>3</line></pointer>"
    "</businessValidationMessages>"
    "<businessValidationMessages><validationResultCode>INFO</validationResultCode>"
    "</businessValidationMessages></processingResult>"
    "<processingResult><index>4</index><invoiceStatus>processing</invoiceStatus>"
    "</processingResult>"
    "<processingResult><index>6</index><invoiceStatus>DONE</invoiceStatus></processingResult>"
    "<originalRequestVersion>3.0</originalRequestVersion></processingResults>";

} // namespace

using QuilmoOperations = QuilmoClientTest;

TEST_F(QuilmoOperations, TokenIsDecipheredWithTheExchangeKey)
{
    m_authority->setToken("6b1e9c2a-47D3-4f0e-Bb7c-0123456789ab");
    TTokenExchangeQuilmoRequest request(m_auth, m_software);
    prepare(request);
    request.Execute();
    ASSERT_TRUE(request.Success());
    const auto response = request.Response();
    EXPECT_TRUE(response->Parsed());
    EXPECT_TRUE(response->Success());
    EXPECT_EQ(response->Token().Token, u"6b1e9c2a-47D3-4f0e-Bb7c-0123456789ab"_s);
    EXPECT_FALSE(response->Token().EncodedToken.isEmpty());
    // The end of validity comes from the authority's answer and is compared as UTC, so the result
    // does not depend on the time zone of the machine.
    EXPECT_EQ(response->Token().ValidTo, QDateTime(QDate(2026, 12, 13), QTime(10, 5), Qt::UTC));
}

// Execute stays outside the try: sending succeeds in each case, and the refusal is expected when
// Response deciphers and checks the token.
TEST_F(QuilmoOperations, TokenThatFailsThePatternIsRefused)
{
    const char *const Text = "Token does not match with regular expression: '^[0-9a-zA-Z\\-]+$'.";
    struct
    {
        const char *why;
        // Changes the fixture just before the request is made. It captures the test object, so it
        // acts on the members that SetUp has renewed.
        std::function<void()> arrange;
    } cases[] = {
        {"wrong exchange key", [this] { m_auth.ExchangeKey = u"OtherKey01234567"_s; }},
        {"a character outside the pattern", [this] { m_authority->setToken("abc def"); }},
        {"no token in the answer", [this] { m_authority->setEncodedTokenOverride(" "); }},
    };
    for (auto &c : cases) {
        // Called by hand to undo the previous case, such as the altered exchange key. The
        // framework has already run it once for this test and runs no TearDown in between, so the
        // fixture's SetUp must bear being repeated on one object.
        SetUp();
        c.arrange();
        TTokenExchangeQuilmoRequest request(m_auth, m_software);
        prepare(request);
        request.Execute();
        try {
            request.Response();
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const TTokenDecodeException &error) {
            // One text for three causes: a wrong key yields something outside the pattern, "abc
            // def" has a blank in it, and an absent token fails because the + asks for at least
            // one character.
            EXPECT_STREQ(error.what(), Text) << c.why;
        }
    }
}

// The keys have 5, 17 and 0 characters. The wrong key of the test above has 16 and does get sent,
// so it is the length that is refused here.
TEST_F(QuilmoOperations, ExchangeKeyOfAnotherLengthIsRefusedBeforeSending)
{
    for (const QString &key : {u"short"_s, u"ExKey0123456789AB"_s, QString()}) {
        m_auth.ExchangeKey = key;
        TTokenExchangeQuilmoRequest request(m_auth, m_software);
        prepare(request);
        try {
            request.Execute();
            ADD_FAILURE() << key.toStdString();
        } catch (const QuilmoError &error) {
            // The error text must not give the key away. Every string contains the empty one, so
            // for the empty key a character that no message holds is searched for instead.
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(key.isEmpty() ? u"\x01"_s : key));
        }
    }
    // The loop expects a QuilmoError for each key; this adds that no request had gone out by then.
    EXPECT_TRUE(m_authority->received().isEmpty());
}

// Follows one submission from end to end: a token is fetched, three invoices are sent, and then
// what the authority received, the request's own XML and its signature suffix are checked against
// each other.
TEST_F(QuilmoOperations, SubmissionCarriesEveryInvoiceWithItsHash)
{
    TTokenExchangeQuilmoRequest tokenRequest(m_auth, m_software);
    prepare(tokenRequest);
    tokenRequest.Execute();
    // A submission takes its token when it is constructed, so the exchange has to be finished
    // first.
    const QString token = tokenRequest.Response()->Token().Token;

    TestInvoices invoices;
    // The ids also choose the hashes in InvoiceEInvoiceHash: invoice 2 has a full one and invoice
    // 3 a short one. Each operation appears once, so a mix-up of the order would show.
    invoices.invoices = {{1, TQuilmoInvoiceOperation::Create},
                         {2, TQuilmoInvoiceOperation::Modify},
                         {3, TQuilmoInvoiceOperation::Storno}};
    TManageInvoiceQuilmoRequest request(m_auth, m_software, token);
    prepare(request);
    // Needed before Execute, which asks the provider for the invoices and their documents.
    request.SetInvoiceProvider(&invoices);
    request.Execute();
    ASSERT_TRUE(request.Success());

    const auto received = lastReceived();
    EXPECT_EQ(received.operation, u"manageInvoice"_s);
    EXPECT_TRUE(received.problems.isEmpty()) << received.problems.join(u", "_s).toStdString();
    // An ASSERT, because the lines below read the elements 0 to 2.
    ASSERT_EQ(received.invoiceData.size(), 3);
    // UTF-8 behind a byte-order mark, every line ended by CR LF.
    const QByteArray first = received.invoiceData.at(0);
    EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF<?xml"));
    // Five is the number of line feeds in the provider's document. Both counts being equal means
    // that no line feed is left without its carriage return.
    EXPECT_EQ(first.count("\r\n"), 5);
    EXPECT_EQ(first.count("\n"), 5);
    EXPECT_TRUE(first.contains(u"Árvíztűrő"_s.toUtf8()));

    const XmlDocument document(request.RequestXML());
    const QString body = QString::fromUtf8(request.RequestXML());
    EXPECT_TRUE(body.contains(u"<compressedContent>false</compressedContent>"_s));
    EXPECT_TRUE(body.contains(u"<index>3</index><invoiceOperation>STORNO</invoiceOperation>"_s));
    // Only a hash of exactly 128 characters goes with its invoice.
    EXPECT_EQ(body.count(u"electronicInvoiceHash"_s), 2);
    EXPECT_TRUE(
        body.contains(u"<electronicInvoiceHash cryptoType=\"SHA3-512\">"_s + QString(128, u'A')));

    // The invoices' hashes, recomputed from what was sent, fold into the signature.
    QString suffix;
    const QStringList operations{u"CREATE"_s, u"MODIFY"_s, u"STORNO"_s};
    // Each part is the hash of the operation's name followed by the Base64 text of the document as
    // sent, byte-order mark and CR LF included. For the first invoice that is "CREATE" and its
    // Base64 text. The parts are joined in the order of the invoices, so hashing the provider's
    // raw text or changing the order gives another suffix.
    for (int i = 0; i < 3; ++i)
        suffix += testSha3Hex(
            (operations.at(i) + QString::fromLatin1(received.invoiceData.at(i).toBase64()))
                .toUtf8());
    EXPECT_EQ(request.CRCSuffix(), suffix);

    const auto response = request.Response();
    EXPECT_TRUE(response->Success());
    EXPECT_EQ(response->TransactionID(), u"4Y7OPQW2XQNUVTXX"_s);
}

// Tests the upper limit from both sides: 100 invoices go through in one request and 101 are
// refused.
TEST_F(QuilmoOperations, HundredInvoicesInOneSubmission)
{
    TTokenExchangeQuilmoRequest tokenRequest(m_auth, m_software);
    prepare(tokenRequest);
    tokenRequest.Execute();
    TestInvoices invoices;
    // Both ends are included, which makes 100 invoices with the numbers 101 to 200.
    for (int id = 101; id <= 200; ++id)
        invoices.invoices.append({id, TQuilmoInvoiceOperation::Create});
    TManageInvoiceQuilmoRequest request(m_auth, m_software, tokenRequest.Response()->Token().Token);
    prepare(request);
    request.SetInvoiceProvider(&invoices);
    request.SetReadTimeout(15000);
    request.Execute();
    EXPECT_TRUE(request.Success());
    // Each invoice adds 128 hexadecimal digits, and 100 times 128 is 12800.
    EXPECT_EQ(request.CRCSuffix().size(), 12800);
    const auto received = lastReceived();
    EXPECT_TRUE(received.problems.isEmpty()) << received.problems.join(u", "_s).toStdString();
    ASSERT_EQ(received.invoiceData.size(), 100);
    // The last document received is that of the last invoice in the list, so the order held over
    // the whole submission.
    EXPECT_TRUE(received.invoiceData.last().contains("SZ200"));

    // The list now has 101 entries. The provider is shared with the finished request above, which
    // no longer needs it.
    invoices.invoices.append({201, TQuilmoInvoiceOperation::Create});
    TManageInvoiceQuilmoRequest tooMany(m_auth, m_software, u"t"_s);
    prepare(tooMany);
    tooMany.SetInvoiceProvider(&invoices);
    EXPECT_THROW(tooMany.Execute(), QuilmoError);
}

// The provider is checked before anything is sent, so the made-up token never reaches the
// authority.
TEST_F(QuilmoOperations, SubmissionWithoutProviderSendsNothing)
{
    TManageInvoiceQuilmoRequest request(m_auth, m_software, u"token"_s);
    prepare(request);
    try {
        request.Execute();
        FAIL();
    } catch (const QuilmoError &error) {
        EXPECT_STREQ(error.what(), "No invoice provider set.");
    }
    EXPECT_TRUE(m_authority->received().isEmpty());
}

// The getters take the index written in the answer, counted from 1, and not a position in the
// list. The test reads good results first and then the indexes that must fail.
TEST_F(QuilmoOperations, TransactionStatusByIndex)
{
    m_authority->setProcessingResults(FourResults);
    TQueryTransactionStatusQuilmoRequest request(m_auth, m_software, u"TX1"_s);
    prepare(request);
    request.Execute();
    EXPECT_TRUE(QString::fromUtf8(request.RequestXML())
                    .contains(u"<transactionId>TX1</transactionId>"
                              "<returnOriginalRequest>false</returnOriginalRequest>"_s));
    EXPECT_TRUE(lastReceived().problems.isEmpty());
    const auto response = request.Response();
    ASSERT_TRUE(response->Success());
    EXPECT_EQ(response->OriginalRequestVersion(), u"3.0"_s);
    // Counts the results, not the highest index, which is 6 here.
    EXPECT_EQ(response->Count(), 4);
    EXPECT_EQ(response->GetInvoiceStatusAtIndex(1), TQuilmoInvoiceStatus::Done);
    EXPECT_EQ(response->GetInvoiceStatusAtIndex(2), TQuilmoInvoiceStatus::Aborted);
    // Invoice 1 came without messages, and that gives empty lists rather than an error.
    EXPECT_TRUE(response->GetTechnicalValidationMessages(1).isEmpty());
    EXPECT_TRUE(response->GetBusinessValidationMessages(1).isEmpty());

    const auto technical = response->GetTechnicalValidationMessages(2);
    // The size is asserted because the next lines read element 0.
    ASSERT_EQ(technical.size(), 1);
    EXPECT_EQ(technical[0].Result, TQuilmoTechnicalValidationResult::Error);
    EXPECT_EQ(technical[0].ErrorCode, u"SCHEMA_VIOLATION"_s);
    EXPECT_EQ(technical[0].Message, u"bad element"_s);
    const auto business = response->GetBusinessValidationMessages(2);
    // Each businessValidationMessages element becomes an entry of its own, in the order of the
    // answer: first WARN, then INFO.
    ASSERT_EQ(business.size(), 2);
    EXPECT_EQ(business[0].Result, TQuilmoBusinessValidationResult::Warning);
    EXPECT_EQ(business[0].Pointer.Tag, u"invoiceDeliveryDate"_s);
    // The line of the pointer is kept as text and not turned into a number.
    EXPECT_EQ(business[0].Pointer.Line, u"3"_s);
    EXPECT_EQ(business[1].Result, TQuilmoBusinessValidationResult::Info);
    // An absent message element reads as an empty text; it does not make the entry invalid.
    EXPECT_TRUE(business[1].Message.isEmpty());

    // The bound is Count, here 4. Index 3 lies within it but has no result. Index 4 has one, and
    // its bad status is noticed only when it is asked for, which is why the answer as a whole
    // passed above. Index 6 is in the answer, yet it is refused as greater than 4.
    const struct
    {
        int index;
        const char *text;
    } failures[] = {
        {3, "TQueryInvoiceStatusQuilmoResponse: result not found."}, // gap: 1, 2, 4, 6
        {4, "StringToQuilmoInvoiceStatus: invalid invoiceStatus (processing)"},
        {5, "TQueryInvoiceStatusQuilmoResponse: index out of bounds."}, // more than Count
        {6, "TQueryInvoiceStatusQuilmoResponse: index out of bounds."},
    };
    for (const auto &f : failures) {
        try {
            response->GetInvoiceStatusAtIndex(f.index);
            ADD_FAILURE() << f.index;
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), f.text);
        }
    }
}

// The result itself is complete; leaving out originalRequestVersion alone is enough for Parsed to
// be false.
TEST_F(QuilmoOperations, StatusAnswerWithoutVersionIsNotParsed)
{
    m_authority->setProcessingResults("<processingResults><processingResult><index>1</index>"
                                      "<invoiceStatus>DONE</invoiceStatus></processingResult>"
                                      "</processingResults>");
    TQueryTransactionStatusQuilmoRequest request(m_auth, m_software, u"TX1"_s);
    prepare(request);
    request.Execute();
    EXPECT_FALSE(request.Response()->Parsed());
}

// The site is listed before the headquarters, so HeadquartersAddress has to pick by type and
// cannot just take the first address. The address fields carry the base prefix, the elements
// around them none.
TEST_F(QuilmoOperations, TaxpayerWithAddresses)
{
    m_authority->setTaxpayer(
        u"12345676"_s,
        "<taxpayerValidity>true</taxpayerValidity><infoDate>2024-05-06T00:00:00.000Z</infoDate>"
        "<taxpayerData><taxpayerName>MINTA KERESKEDELMI KFT</taxpayerName>"
        "<taxNumberDetail><base:taxpayerId>12345676</base:taxpayerId>"
        "<base:vatCode>2</base:vatCode></taxNumberDetail><taxpayerAddressList>"
        "<taxpayerAddressItem><taxpayerAddressType>SITE</taxpayerAddressType>"
        "<taxpayerAddress><base:countryCode>HU</base:countryCode><base:postalCode>6000"
        "</base:postalCode><base:city>KECSKEMÉT</base:city></taxpayerAddress>"
        "</taxpayerAddressItem>"
        "<taxpayerAddressItem><taxpayerAddressType>HQ</taxpayerAddressType>"
        "<taxpayerAddress><base:countryCode>HU</base:countryCode><base:postalCode>1055"
        "</base:postalCode><base:city>BUDAPEST</base:city><base:streetName>KOSSUTH LAJOS"
        "</base:streetName><base:publicPlaceCategory>TÉR</base:publicPlaceCategory>"
        "<base:number>1</base:number><base:door>3</base:door></taxpayerAddress>"
        "</taxpayerAddressItem></taxpayerAddressList></taxpayerData>");
    TQueryTaxPayerRequest request(m_auth, m_software, u"12345676"_s);
    prepare(request);
    request.Execute();
    EXPECT_TRUE(request.RequestXML().contains("<taxNumber>12345676</taxNumber>"));
    const auto response = request.Response();
    ASSERT_TRUE(response->Success());
    EXPECT_TRUE(response->HasResult());
    EXPECT_TRUE(response->IsTaxNumberValid());
    EXPECT_EQ(response->TaxPayerName(), u"MINTA KERESKEDELMI KFT"_s);
    EXPECT_EQ(response->VatCode(), 2);
    EXPECT_EQ(response->TaxNumberLastChanged().date(), QDate(2024, 5, 6));
    ASSERT_EQ(response->AddressCount(), 2);
    EXPECT_EQ(response->GetAddressAt(0).AddressType, TTaxPayerAddressType::Site);
    // Three texts with seven empty fields: single blanks, nothing trailing.
    EXPECT_EQ(response->GetAddressAt(0).AsString(), u"HU 6000 KECSKEMÉT"_s);
    const auto headquarters = response->HeadquartersAddress();
    // The result is optional, and reading it when no HQ address came would be undefined, so the
    // test stops here in that case.
    ASSERT_TRUE(headquarters);
    // An empty field inside leaves two blanks.
    EXPECT_EQ(headquarters->AsString(), u"HU 1055 BUDAPEST KOSSUTH LAJOS TÉR 1    3"_s);
}

// HasResult tells an answer of "no" from an answer without a verdict. In both cases
// IsTaxNumberValid is false, so a caller that looks only at the latter cannot tell them apart.
TEST_F(QuilmoOperations, TaxpayerOutcomes)
{
    // A valid taxpayer whose only address is a branch, so there is no headquarters to return.
    m_authority->setTaxpayer(u"11111111"_s,
                             "<taxpayerValidity>true</taxpayerValidity><taxpayerData>"
                             "<taxpayerName>TELEPHELY BT</taxpayerName><taxpayerAddressList>"
                             "<taxpayerAddressItem><taxpayerAddressType>BRANCH"
                             "</taxpayerAddressType><taxpayerAddress><base:city>PÉCS</base:city>"
                             "</taxpayerAddress></taxpayerAddressItem></taxpayerAddressList>"
                             "</taxpayerData>");
    m_authority->setTaxpayer(u"22222222"_s, QByteArray()); // an answer without a verdict
    struct
    {
        QString number;
        bool hasResult;
        bool valid;
        bool headquarters;
    } cases[] = {
        {u"11111111"_s, true, true, false},
        {u"99999999"_s, true, false, false}, // answered "false"
        {u"22222222"_s, false, false, false},
    };
    for (const auto &c : cases) {
        TQueryTaxPayerRequest request(m_auth, m_software, c.number);
        prepare(request);
        request.Execute();
        const auto response = request.Response();
        EXPECT_TRUE(response->Success());
        EXPECT_EQ(response->HasResult(), c.hasResult) << c.number.toStdString();
        EXPECT_EQ(response->IsTaxNumberValid(), c.valid) << c.number.toStdString();
        EXPECT_EQ(response->HeadquartersAddress().has_value(), c.headquarters);
        // The name is checked only for numbers that are not valid; the valid one has a name,
        // TELEPHELY BT.
        if (!c.valid) {
            EXPECT_TRUE(response->TaxPayerName().isEmpty());
        }
    }
}

// Three answers of decreasing content: all the audit data, the same kind without the reporter, and
// an empty result. Parsed and HasInvoiceReported have to be read together to tell them apart.
TEST_F(QuilmoOperations, InvoiceDataQuery)
{
    m_authority->setInvoiceDataResult(
        u"SZ000042/2024"_s,
        "<invoiceDataResult><auditData><insdate>2024-03-04T09:05:06.789Z</insdate>"
        "<insCusUser>techuser01</insCusUser><transactionId>TXA</transactionId>"
        "<index>7</index><originalRequestVersion>3.0</originalRequestVersion></auditData>"
        "</invoiceDataResult>");
    m_authority->setInvoiceDataResult(
        u"SZ000043/2024"_s,
        "<invoiceDataResult><auditData><insdate>2024-03-04T09:05:06.789Z</insdate>"
        "<transactionId>TXB</transactionId><index>1</index>"
        "<originalRequestVersion>3.0</originalRequestVersion></auditData></invoiceDataResult>");
    m_authority->setInvoiceDataResult(u"SZ000044/2024"_s,
                                      "<invoiceDataResult></invoiceDataResult>");

    // The last argument gives the direction: 1 is sent as OUTBOUND, and the 2 further below as
    // INBOUND.
    TQueryInvoiceDataRequest request(m_auth, m_software, u"SZ000042/2024"_s, 1);
    prepare(request);
    request.Execute();
    EXPECT_TRUE(request.RequestXML().contains(
        "<invoiceNumberQuery><invoiceNumber>SZ000042/2024</invoiceNumber>"
        "<invoiceDirection>OUTBOUND</invoiceDirection></invoiceNumberQuery>"));
    auto response = request.Response();
    EXPECT_TRUE(response->Parsed());
    EXPECT_TRUE(response->HasInvoiceReported());
    EXPECT_EQ(response->TransactionID(), u"TXA"_s);
    EXPECT_EQ(response->TransactionIndex(), 7);
    EXPECT_EQ(response->Reporter(), u"techuser01"_s);
    // The milliseconds of the answer are kept and its Z is read as UTC.
    EXPECT_EQ(response->ReportDate(), QDateTime(QDate(2024, 3, 4), QTime(9, 5, 6, 789), Qt::UTC));

    TQueryInvoiceDataRequest partial(m_auth, m_software, u"SZ000043/2024"_s, 2);
    prepare(partial);
    partial.Execute();
    EXPECT_TRUE(partial.RequestXML().contains("<invoiceDirection>INBOUND</invoiceDirection>"));
    response = partial.Response();
    // A missing reporter makes the answer incomplete, but the invoice still counts as reported and
    // its transaction can be read. Parsed being false must therefore not be taken for "not
    // reported".
    EXPECT_FALSE(response->Parsed()); // the reporter is missing
    EXPECT_TRUE(response->HasInvoiceReported());
    EXPECT_EQ(response->TransactionID(), u"TXB"_s);

    TQueryInvoiceDataRequest unreported(m_auth, m_software, u"SZ000044/2024"_s, 1);
    prepare(unreported);
    unreported.Execute();
    response = unreported.Response();
    // An empty result is a complete answer that says the invoice is not known there, so Parsed is
    // true and only HasInvoiceReported is false.
    EXPECT_TRUE(response->Parsed());
    EXPECT_FALSE(response->HasInvoiceReported());
}

// Builds one request of each of the five kinds and checks the XML that Execute produced against
// the interface's schema files. The answers play no part, so Success is not asked for.
TEST_F(QuilmoOperations, EveryRequestIsValidAgainstTheInterfaceSchema)
{
    const QString schemas = taxAuthoritySchemaFolder();
    // A missing schema folder fails the test; it is not passed over as if the requests had been
    // checked.
    ASSERT_FALSE(schemas.isEmpty()) << "the tax authority's schema files were not found";
    TXSDValidator validator;
    // The interface's api schema uses types of the common and base ones, so all three are
    // registered, each under its own namespace.
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/NTCA/1.0/common"_s,
                            schemas + u"/common.xsd"_s);
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/base"_s,
                            schemas + u"/invoiceBase.xsd"_s);
    validator.AddXSDToCache(u"http://schemas.nav.gov.hu/OSA/3.0/api"_s,
                            schemas + u"/invoiceApi.xsd"_s);

    // The program's own software data, as the requests carry it until the main window gives its.
    LedgoraSoftwareProvider software;
    TestInvoices invoices;
    invoices.invoices = {{1, TQuilmoInvoiceOperation::Create},
                         {2, TQuilmoInvoiceOperation::Modify}};
    TTokenExchangeQuilmoRequest token(m_auth, software);
    // The token is made up, but it keeps to the letters, digits and hyphens that a real one may
    // have.
    TManageInvoiceQuilmoRequest manage(m_auth, software, u"0123-abcd-EFGH-4567"_s);
    manage.SetInvoiceProvider(&invoices);
    TQueryTransactionStatusQuilmoRequest status(m_auth, software, u"4Y7OPQW2XQNUVTXX"_s);
    TQueryTaxPayerRequest taxpayer(m_auth, software, u"12345676"_s);
    TQueryInvoiceDataRequest invoiceData(m_auth, software, u"XY000042/2024"_s, 1);
    // All five share the base class, so one loop can prepare, send and check them.
    TAbstractQuilmoRequest *const requests[] = {&token, &manage, &status, &taxpayer, &invoiceData};
    for (TAbstractQuilmoRequest *request : requests) {
        prepare(*request);
        request->Execute();
        // The reason is read only if the check fails, and by then IsValidXML has run.
        EXPECT_TRUE(validator.IsValidXML(request->RequestXML()))
            << request->URL().toStdString() << ": " << validator.ErrorReason.toStdString();
    }
}
