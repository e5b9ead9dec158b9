#pragma once

#include "printing/documents/envelopeprint.h"
#include "printing/labels/barcodelabels.h"
#include "printing/labels/labelsheet.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class TDataForm;

// One row of ETIQUETTETEMPLATES: a sheet or a roll of address labels (millimetres). The frame
// switch is not part of a stored template.
struct TEtiquetteTemplate
{
    int PageWidth = 210, PageHeight = 297;
    int TopMargin = 1, BottomMargin = 1, LeftMargin = 1, RightMargin = 1;
    bool EndlessPageHeight = false; // a roll: the page is as long as its labels
    int TicketHeight = 30;
    int TopCorrection = 1, LeftCorrection = 1; // the text's place when not centred
    bool TextCenter = true;
    int TextWidth = 25, TextHeight = 25;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;
    int ColumnPerPage = 2;
    int Orientation = 0;
    int Quantity = 10;
    bool PrintInvoiceAddress = false, PrintCountry = false;
    bool TicketBorder = false;

    bool a4() const { return PageWidth == 210 && PageHeight == 297; }
    LabelSheet sheet() const
    {
        return {PageWidth,  PageHeight,        TopMargin,    BottomMargin, LeftMargin,
                RightMargin, EndlessPageHeight, TicketHeight, ColumnPerPage};
    }
};

// The named envelope, address label and barcode label templates: listed by name, loaded (the
// first by name when the id is gone), saved under a name and deleted. Saving under the name of
// another template asks before that template is overwritten.
class AddressTemplates
{
public:
    enum class Kind { Envelope, Etiquette, Barcode };
    struct Entry
    {
        int id = 0;
        QString name;
    };
    // ask(name): whether the other template of that name may be overwritten.
    using AskOverwrite = std::function<bool(const QString &name)>;

    explicit AddressTemplates(TDataForm &data);

    QList<Entry> list(Kind kind) const;
    // The id of the template load() would give for the id: itself, else the first by name,
    // 0 when there is none.
    int resolve(Kind kind, int id) const;
    TEtiquetteTemplate loadEtiquette(int id) const;
    // The paper code of that envelope template; 0 when there is no such template.
    int envelopePaperSize(int id) const;
    // The page, label and barcode layout (barcodetemplates.cpp); the choices that are not part
    // of a template keep the values of into.
    TBarcodeTemplate loadBarcode(int id, TBarcodeTemplate into = {}) const;

    // Saves the layout under the name; currentId is the template last loaded (0: none). The
    // current template is written again when the name is its own (in any case); another
    // template of that name only after ask; else a new one. A blank name saves nothing. Returns
    // the id written, 0 when nothing was.
    int saveEnvelope(int currentId, const QString &name, const TEnvelopeTemplate &layout,
                     const AskOverwrite &ask);
    int saveEtiquette(int currentId, const QString &name, const TEtiquetteTemplate &layout,
                      const AskOverwrite &ask);
    int saveBarcode(int currentId, const QString &name, const TBarcodeTemplate &layout,
                    const AskOverwrite &ask);
    void remove(Kind kind, int id);

private:
    int save(Kind kind, int currentId, const QString &name, const QVariantMap &values,
             const AskOverwrite &ask);

    TDataForm &m_data;
};
