#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// The records and calls of the transfer kit of an open-PLU register: the register asks about
// every barcode it scans and reports every finished sale; the kit calls the program back on a
// thread of its own. A real register needs the vendor's kit behind OpenPluKit.

#pragma pack(push, 1)
struct OpenPluParameters
{
    std::uint32_t serialPortNumber = 1;
    std::uint32_t transmissionSpeed = 19200;
    std::uint32_t mode = 2; // 1 LOCAL_REMOTE, 2 REMOTE_ONLY
    std::uint32_t customerCardOnline = 1;
    std::uint32_t customerCardOffline = 0;
    std::uint32_t displayBarcodeOfCustomerCard = 0;
    char textForArticleNotFound[28] = {};
    std::uint32_t cardsInPositionBuffer = 1;
    std::uint32_t paymentsInPositionBuffer = 1;
    std::uint32_t cashInOutInPositionBuffer = 1;
    std::uint32_t stornoInPositionBuffer = 1;
    std::uint32_t dllDebugMode = 0;
};

struct ArticleData
{
    std::uint32_t pluNumber = 0;
    char name[19] = {};    // 18 characters of the register's charset and a NUL
    char barcode[17] = {}; // NUL-terminated
    std::uint32_t taxRate = 0;
    std::uint32_t department = 0;
    std::uint32_t qac = 0;
    std::uint32_t tariff = 0;
    std::uint32_t price = 0; // whole forints, gross
    char barcodeOfLinkedArticle[16] = {};
};

struct OnlineBufferItem
{
    std::uint32_t numberOfPosition = 0;
    std::uint32_t typeOfPosition = 0;
    char quantityOfSale[10] = {};
    char valueAfterDiscSurch[22] = {};
    std::uint32_t taxRate = 0;
    char valueBeforeDiscSurch[20] = {};
    char barcode[16] = {};
};
#pragma pack(pop)

static_assert(sizeof(OpenPluParameters) == 72);
static_assert(sizeof(ArticleData) == 76);
static_assert(sizeof(OnlineBufferItem) == 80);

// The kit's event: 2 a sale finished (the kit wrote "BUFFER.TXT" in the program folder), 4 an
// article question about articleBarcode, answered in articleBarcodeFound and article1.
struct OpenPluEvent
{
    static constexpr int SaleFinished = 2;
    static constexpr int ArticleQuestion = 4;

    int typeOfEvent = 0;
    QByteArray customerCardBarcode;
    int customerCardType = 0;
    QByteArray articleBarcode;
    int typeOfReceipt = 0;
    QByteArray quantityOfArticle;
    const OnlineBufferItem *positions = nullptr; // 100 items
    int customerCardAccepted = 0;
    QByteArray customerCardReturnText;
    int articleBarcodeFound = 0;
    int linkedArticle = 0;
    ArticleData article1;
    ArticleData article2;
};

using OpenPluEventHandler = std::function<void(OpenPluEvent &)>;
using OpenPluErrorHandler = std::function<void(int error)>;

class OpenPluKit
{
public:
    virtual ~OpenPluKit() = default;

    // Starts the kit's thread; 0 when started, any other value when not.
    virtual int initialize(const OpenPluParameters &parameters, OpenPluEventHandler events,
                           OpenPluErrorHandler errors) = 0;
    // Stops the kit's thread and waits for it; no callback arrives after it returns.
    virtual void uninitialize() = 0;
    // Copies the kit's text for articles not found into the 255-byte buffer (leaves it alone
    // when the kit has none); sets that text.
    virtual void getTextForNotFound(char *buffer255) = 0;
    virtual void setTextForNotFound(const char *text) = 0;
};

// What the program has when no kit is installed: nothing starts.
class MissingOpenPluKit : public OpenPluKit
{
public:
    int initialize(const OpenPluParameters &, OpenPluEventHandler, OpenPluErrorHandler) override
    {
        return -1;
    }
    void uninitialize() override {}
    void getTextForNotFound(char *) override {}
    void setTextForNotFound(const char *) override {}
};
