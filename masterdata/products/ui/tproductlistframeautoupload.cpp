// The automatic webshop upload after the product editor's OK.

#include "masterdata/products/ui/tproductlistframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

void TProductListFrame::autoUploadAfterEditor(int result)
{
    if (result != mrOk || !m_host.webshopEnabled())
        return;
    if (TConfig *settings = config(); settings && settings->GetAutoUpload())
        UploadProducts(true);
}
