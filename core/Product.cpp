/*
 * Returns the fixed main window caption for when no file is open.
 */
#include "core/Product.h"

namespace floquist {

std::string_view productTitle() {
    static constexpr std::string_view kTitle = "Floquist v4.2H - Floquist contributors";
    return kTitle;
}

}  // namespace floquist
