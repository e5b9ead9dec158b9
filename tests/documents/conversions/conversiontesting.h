#pragma once

#include "tests/invoice/editor/webshopeditortesting.h"

#include "salesdocs/conversions/documentconversions.h"

#include <memory>

// The editor over a real webshop module, the way the conversions reach the invoice page; the
// test makes its conversions.
class ConversionEditorTest : public WebshopEditorTest
{
protected:
    void TearDown() override
    {
        m_conversions.reset();
        WebshopEditorTest::TearDown();
    }

    std::unique_ptr<DocumentConversions> m_conversions;
};
