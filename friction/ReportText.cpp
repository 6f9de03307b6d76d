/*
 * Helpers shared by calculator reports: one prints a field's number in a pattern or its text
 * unchanged, the other starts a document with a bold, underlined, blue title line.
 */
#include "friction/ReportText.h"

#include <optional>

#include "core/NumberFormat.h"

namespace floquist {

std::string reportNumberText(std::string_view fieldText, std::string_view pattern) {
    const std::optional<double> value = parseDisplayedNumber(fieldText);
    // Non-numeric text is returned exactly as shown.
    return value ? formatNumber(*value, pattern) : std::string(fieldText);
}

void beginCalculatorReport(ReportDocument& document, const std::string& title) {
    document.beginReport();
    document.setBold(true);
    document.setUnderline(true);
    document.setColour(ReportColour::Blue);
    document.printLine({"", title});
    document.setBold(false);
    document.setUnderline(false);
    document.setColour(ReportColour::Black);
}

}  // namespace floquist
