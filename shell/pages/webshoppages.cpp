// The webshop work area in the main window: the webshop orders, an empty page until it is built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

TBaseFrame *makeOrdersPage(PageWiring &)
{
    return placeholderPage(u"OrderFrame"_s);
}

} // namespace

WorkArea webshopArea()
{
    return {.tabs = {{.position = 5,
                      .sheetName = u"MTsProductOrder"_s,
                      .captionKeys = {u"WSOrdersCaption"_s},
                      .sheet = &TMainForm::MTsProductOrder,
                      .frame = &TMainForm::OrderFrame,
                      .make = makeOrdersPage}}};
}
