#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <Qt>

#include "documents/editor/draftgridkeys.h"

class DataSet;
struct InvoiceEditorEnvironment;

// The line grid of the invoice draft: its columns and when each shows, what its keys do
// (deposit lines, row moves, the typing rules per column, Enter moving on), the row order
// (ROWNR swaps), the VAT and unit choices written into the current line, the cell buttons and
// the warnings about a repeated product and about lines added to an order's invoice.
class InvoiceGrid
{
public:
    explicit InvoiceGrid(InvoiceEditorEnvironment &env);

    enum Column {
        ColRowNr, ColSzj, ColName, ColDataErasingCode, ColEnvFee, ColDrs, ColUnit, ColQuantity,
        ColPriceOrigin, ColDiscount, ColPriceDiscounted, ColEnvFeeGross, ColPriceWithFee,
        ColVatName, ColNet, ColGross, ColumnCount
    };

    // What decides which columns show and which can be typed into.
    struct Settings
    {
        bool dataErasingCodes = false; // DataErasingCodeEnabled
        bool envFeeHandled = false;    // EnvFeeHandleEnabled
        int envFeeFunction = 0;        // 1: the fee is added to the unit price
        bool useReduction = true;      // UseReduction
        bool exportInvoice = false;    // the VAT name cannot be typed then
        bool netColumn = false;        // AC_NEWINVOICE_NETSUMVALUE: the lines' net value shown
    };
    struct ColumnSpec
    {
        QString field;
        bool readOnly = false;
        bool cellButton = false;
        int width = 0; // pixels; 0: the grid's choice
        bool visible = true;
        Qt::Alignment alignment = {};
    };
    static QList<ColumnSpec> columns(const Settings &settings);
    Settings settings() const;

    // Key-down on the grid (not in a cell editor): on a deposit line Delete does nothing;
    // Ctrl+Up / Ctrl+Down are always eaten and move the line when it is not already first /
    // last; Escape is eaten while the line holds values typed into it, which it would throw away
    // (Escape in a cell editor reverts that cell only; a new line nobody typed into may go).
    struct KeyDown
    {
        bool eaten = false;
        bool moveUp = false;
        bool moveDown = false;
    };
    static KeyDown keyDown(int key, Qt::KeyboardModifiers modifiers, bool depositLine, int rowNr,
                           int lineCount, bool lineTyped = false);

    // Key-press in a column (its field name, any case): the document pages' rules
    // (DraftGridKeys), a letter in the quantity refused with the message.
    using KeyAction = DraftGridKeys::Action;
    using KeyPress = DraftGridKeys::Press;
    static KeyPress keyPress(const QString &field, QChar key, bool depositLine, bool lookupArmed,
                             bool vatReadOnly, bool lastColumn);
    // Those rules for the line grid (a deposit line takes keys in its VAT name only).
    static DraftGridKeys::Rules keyRules(bool depositLine, bool lookupArmed, bool vatReadOnly,
                                         bool lastColumn = false);
    // A double-click: the VAT or the unit picker, or nothing.
    static KeyAction doubleClick(const QString &field, bool vatReadOnly);
    // The message of a refused quantity key, at the grid.
    void warnWrongNumber();
    // Applies the flags a key-press sets on the data module.
    void armLineFlags(const KeyPress &press);

    // The current line.
    int lineCount() const;
    int currentRowNr() const;
    bool currentIsDeposit() const;
    // The current line is being edited and holds values not posted yet.
    bool currentIsTyped() const;
    // The row-order menu's items.
    bool canMoveUp() const { return currentRowNr() > 1; }
    bool canMoveDown() const { return currentRowNr() >= 1 && currentRowNr() < lineCount(); }
    // Swaps the current line's ROWNR with its neighbour's; the moved line stays current. False
    // when there is nothing to swap (first / last line, no line) or the edited line is
    // incomplete.
    bool moveLineUp();
    bool moveLineDown();

    // The picked VAT rate (TaxT's current row) or unit (MeT's) into the current line.
    void takeVatRate(int taxId, double rate);
    void takeUnit(int unitId, const QString &unit);

    // What a cell button does in a column.
    enum class CellButton { None, RowMenu, EditProduct, DataErasingMenu, EnvFee, EnvFeeOff, DrsInfo };
    CellButton cellButton(int column) const;
    // The deposit-return balloon of the current line: title and text; empty title when the line
    // is no deposit-return item.
    struct Info
    {
        QString title;
        QString text;
    };
    Info drsInfo() const;
    // The product editor may be opened by the logged-in user (right 48); false after the balloon.
    bool productEditAllowed();

    // The warning balloon when the current line's product stands on another line of the user's
    // drafts (setting MultipleProductAlert); true when it was shown.
    bool showProductMultipleAlert();
    // The warning before lines are added to an invoice made of a web order.
    void checkOrderToInvoiceStock();

private:
    bool swapWith(int neighbour);

    InvoiceEditorEnvironment &m_env;
};
