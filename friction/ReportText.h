#pragma once

#include <string>
#include <string_view>

#include "core/ReportDocument.h"

namespace floquist {

// A field's text as a report prints it: a number formatted with the report's pattern; a text
// that is not a number (an empty "###" display, a word typed into an unchecked box) printed
// as the window shows it.
std::string reportNumberText(std::string_view fieldText, std::string_view pattern);

// The opening of a calculator report: the report's common beginning (the logo at the top right
// of the page, five empty lines), then the title in bold, underlined blue in the second zone (the
// first zone of every line stays empty); black plain text afterwards.
void beginCalculatorReport(ReportDocument& document, const std::string& title);

}  // namespace floquist
