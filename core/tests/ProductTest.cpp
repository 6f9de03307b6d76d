/*
 * Checks that the main window title starts with the product name and version.
 */
#include "core/Product.h"

#include <gtest/gtest.h>

namespace floquist {

TEST(ProductTest, MainCaptionBeginsWithProductAndVersion) {
    EXPECT_TRUE(productTitle().starts_with("Floquist v4.2H"));
}

}  // namespace floquist
