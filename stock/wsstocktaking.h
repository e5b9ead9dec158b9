#pragma once

#include "stock/stockcounters.h"

#include <QDate>
#include <QList>

#include <functional>

class TDataForm;

// A webshop stock-taking document: the webshop products with their program and webshop stock,
// units moved between the two line by line, and the close, which takes the moved units off the
// program stock and sends them to the webshop. At most one document is open.
//
// The close takes the program stock first, in one transaction with the document's mark
// CLOSED 2 (stock taken, sending pending); the sending then marks it closed (1). A failed
// sending leaves the document pending: the next close only sends again, so neither the program
// stock nor the webshop is changed twice.
class WebshopStockTaking
{
public:
    WebshopStockTaking(TDataForm &data, std::function<StockCounters()> counters);

    // The open (or pending) document; 0 when none.
    int openDocument();
    // The open document's stock is taken and only its sending is left (no more moves).
    bool sendingPending();
    // A new document with a line per active webshop product (not of type 2): its id. Throws
    // std::logic_error while one is open.
    int newDocument();
    // Deletes the open document and its lines (not once its stock is taken).
    void cancel();

    struct Line
    {
        int productId = 0;
        double program = 0; // PRGQUANTITY
        double added = 0;   // ADDED
        double webshop = 0; // WSQUANTITY
    };
    QList<Line> lines();

    // A closed document: its number, date and lines; number 0 when there is no such document.
    struct Document
    {
        int number = 0;
        QDate date;
        QList<Line> lines;
    };
    Document closedDocument(int number);

    // Moves q units of the product to the webshop (negative: back); 0 moves one unit. Refused
    // (false) when the side it comes from has less.
    bool move(int productId, double quantity);
    // Every unit of every line to the webshop, or back.
    void moveAll(bool toWebshop);

    // The lines' products, webshop ids (WEBID) and moved units, as the sending takes them.
    struct Moved
    {
        int productId = 0;
        int webId = 0;
        double added = 0;
    };
    enum class CloseResult { Closed, SendingFailed, NothingOpen };
    // send answers 0 for success (the webshop commands' result codes otherwise).
    CloseResult close(const std::function<int(const QList<Moved> &)> &send);

private:
    TDataForm &m_data;
    std::function<StockCounters()> m_counters;
};
