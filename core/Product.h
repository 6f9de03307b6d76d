#pragma once

#include <string_view>

namespace floquist {

// The product's name and version as the windows, reports and the command line show them.
inline constexpr std::string_view kProductName = "Floquist";
inline constexpr std::string_view kProductVersion = "4.2H";
inline constexpr std::string_view kVersionLine = "Version 4.2H";
inline constexpr std::string_view kModifiedLine = "Modified 2/7/2015";
inline constexpr std::string_view kCreditLine = "Floquist contributors";

// Caption of the main window with no file open: "Floquist v4.2H - <credit line>".
std::string_view productTitle();

}  // namespace floquist
