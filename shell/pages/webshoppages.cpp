// The webshop work area in the main window: the webshop orders, an empty page until it is built.
#include "shell/pages/pagewiring.h"

#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

void wireWebshop(PageWiring &wiring)
{
    wiring.setPage(u"MTsProductOrder"_s, placeholderPage(u"OrderFrame"_s));
}

} // namespace

WorkArea webshopArea()
{
    return {{{5,
              u"MTsProductOrder"_s,
              {u"WSOrdersCaption"_s},
              &TMainForm::MTsProductOrder,
              &TMainForm::OrderFrame}},
            wireWebshop};
}
