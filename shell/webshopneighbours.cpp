/*
 * Answers the webshop module's questions about the main window by passing them on to the main
 * form, the application object and the products page. It stores no answers, so each one reflects
 * the moment of the call. The products page is looked up afresh every time; while it is missing or
 * of another type, the questions about it answer false and the image refresh does nothing. The
 * main form and the application are held by reference and must outlive this object.
 */
#include "webshopneighbours.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "masterdata/products/ui/tproductlistframe.h"

MainFormWebshopNeighbours::MainFormWebshopNeighbours(const TMainForm &mainForm,
                                                     const LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{
}

bool MainFormWebshopNeighbours::MainFormActive() const
{
    return m_mainForm.fActivated;
}

TPageType MainFormWebshopNeighbours::ActualPage() const
{
    return m_mainForm.ActualPage;
}

bool MainFormWebshopNeighbours::NeedCikkBeir() const
{
    const auto *products = qobject_cast<TProductListFrame *>(m_mainForm.ProductsFrame);
    // The cast only drops the const of the local pointer so that editSession() can be called; the
    // flag is just read.
    return products && const_cast<TProductListFrame *>(products)->editSession().NeedCikkBeir;
}

bool MainFormWebshopNeighbours::WebShopEnabled() const
{
    return m_application.WebshopEnabled;
}

namespace {

// Null when there is no frame as well as when it is of another class, so callers test the pointer
// first.
const TProductListFrame *productsPage(const TMainForm &mainForm)
{
    return qobject_cast<const TProductListFrame *>(mainForm.ProductsFrame);
}

} // namespace

bool MainFormWebshopNeighbours::ProductCategoryFilterOn() const
{
    const TProductListFrame *products = productsPage(m_mainForm);
    return products && products->categoryFilterOn();
}

void MainFormWebshopNeighbours::ShowCurrentProductImage()
{
    if (auto *products = const_cast<TProductListFrame *>(productsPage(m_mainForm)))
        products->RefreshProductImage();
}

bool MainFormWebshopNeighbours::ProductRowSelected(const DataSet &list) const
{
    const TProductListFrame *products = productsPage(m_mainForm);
    return products && products->isProductRowSelected(list);
}

bool MainFormWebshopNeighbours::AnyProductRowSelected() const
{
    const TProductListFrame *products = productsPage(m_mainForm);
    return products && products->anyProductRowSelected();
}

TRoundDataStorage MainFormWebshopNeighbours::BaseRoundData() const
{
    return m_mainForm.BaseRoundData();
}

QString MainFormWebshopNeighbours::ConcateAddress(
    const QString &StreetName, const QString &StreetType, const QString &HouseNumber,
    const QString &LotNumber, const QString &District, const QString &Building,
    const QString &Stairway, const QString &Floor, const QString &Door, bool HungarianStyle) const
{
    return TMainForm::ConcateAddress(StreetName, StreetType, HouseNumber, LotNumber, District,
                                     Building, Stairway, Floor, Door, HungarianStyle);
}
