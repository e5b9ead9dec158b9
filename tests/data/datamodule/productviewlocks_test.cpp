#include "data/datamodule/tdataform.h"

#include "data/datamodule/datamodulehalt.h"
#include "foundation/db/dberror.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ProductViewLocks = DataModuleTest;

// Two workstations whose names agree in their first 31 characters share one product view. While
// the other one has a product list open on it, this one's start-up must neither wait for it nor
// take the view away from it.
TEST_F(ProductViewLocks, ProductListOpenElsewhereDoesNotHoldUpTheStart)
{
    TDataForm &form = startedDataForm();
    const QString view = form.productViewName();
    form.DataModuleDestroy();
    std::optional<Cursor> otherList(db().openCursor(u"SELECT ID, NAME FROM "_s + view));
    ASSERT_TRUE(otherList->next());

    auto started = std::async(std::launch::async, [&] { form.DataModuleCreate(); });
    if (started.wait_for(30s) == std::future_status::timeout) {
        ADD_FAILURE() << "the start-up waited for the other workstation's product list";
        otherList.reset();
    }
    EXPECT_NO_THROW(started.get());

    EXPECT_TRUE(form.InvoiceBooksT.isActive());
    EXPECT_EQ(form.productViewName(), view);
    EXPECT_EQ(form.DataBase.scalar(u"SELECT NAME FROM "_s + view + u" WHERE ID=-1"_s).toString(),
              u"ELŐLEG"_s);
    ASSERT_TRUE(otherList);
    EXPECT_NO_THROW(otherList->next());
}

} // namespace
