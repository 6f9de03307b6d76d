/*
 * Supplies the grid calculator's per-field rules on top of the GridFieldTexts record. Range rules
 * are kept by control name in a table shared by both unit systems and in one table per unit
 * system, next to the lists of entry and output fields and the output display patterns.
 * gridFieldRule finds a field's rule by searching the shared table before the unit table.
 * checkGridField runs the generic field check with that rule and then adds the grid's own cases
 * for Iterations, BL and HBL. clearedGridFields resets groups of fields in a whole record, and
 * firstUnreadableField scans fields that have no rule for text that is not a number.
 */
#include "grid/GridFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"

namespace floquist::grid {

namespace {

// Upper limit of the rules that have no maximum.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Rules shared by both unit systems.
constexpr std::array<FieldRule, 11> kCommonRules = {{
    {"Heads", "0", 0, 100, "Heads must be a positive number less than 100"},
    {"BL", "0", 0, 40, "# of Branch Lines must be between 2 and 40"},
    {"HBL", "0", 0, 40, "# of Heads per Branch Lines must be between 2 and 40"},
    {"Slope", "0", 0, 45, "Slope must be a positive number less than 45 degrees"},
    {"Location", "1", 1, kInf, "Location must be a positive number"},
    {"FL", "0", 0, kInf, "Full lines flowing must be a positive number"},
    {"HL", "0", 0, kInf, "Heads flowing per full line must be a positive number"},
    {"OH", "0", 0, kInf, "Heads flowing on odd line must be a positive number"},
    {"Thresh", "0", 0, kInf, "Threshold for schedule 10 minimum must be a positive number"},
    {"Cfactor", "120", 35, 200, "C factor must be a positive number between 35 and 200"},
    {"Iterations", "10", 1, 100,
     "# of Iterations must be between 1 and 100, Default is 10"},
}};

// `Factor` resets to "0"; the demand calculation sets it to "20" before it runs.
constexpr FieldRule kFactorRule = {"Factor", "0", 1, 100,
                                   "Tuning must be between 1 and 100, Default is 20"};

// Rules are found by the name without its index, so the single txtFeedDia and txtFeedLength rows
// serve all five feed rows; Factor shares kFactorRule with the International table.
constexpr std::array<FieldRule, 15> kEnglishRules = {{
    {"Den", "0", 0, 4.01, "Density must be a positive number less than 4.0 gpm/sq. ft."},
    {"Area", "0", 0, 10000, "Area must be a positive number less than 10,000 sq. ft."},
    {"MEHP", "0", 1, 350, "Enter Positive value for Design Pressure between 1 and 350 psi"},
    {"Kfactor", "0", 0, 30, "Kfactor must be a positive number less than 30 gpm/psi^.5"},
    {"HdSp", "0", 0, 25, "Head spacing must be positive and less than 25 ft."},
    {"LineSp", "0", 0, 25, "Line spacing must be positive and less than 25 ft."},
    {"BLDia", "0", 0, 10, "Branch Line Diameter must be positive and less than 10.0 in."},
    {"NMDia", "0", 0, 10, "Near Main Diameter must be positive and less than 10.0 in."},
    {"FMDia", "0", 0, 10, "Far Main Diameter must be positive and less than 10.0 in."},
    {"NipDia", "0", 0, 10, "Nipple Diameter must be positive and less than 10.0 in."},
    {"NipLength", "0", 0, 20, "Riser Nipple Length must be a positive number less than 20 ft."},
    {"Elev", "0", 0, 1500, "Elevation must be a positive number less than 1500 ft."},
    {"txtFeedDia", "0", 0, 36, "Feed Diameter must be greater than zero and less than 36 in."},
    {"txtFeedLength", "0", 0, 2000, "Feed Length must be greater than zero and less than 2000 ft."},
    kFactorRule,
}};

// Holds the same fifteen names as the English table, so a field has a rule in one unit system
// exactly when it has one in the other; only the limits and messages differ.
constexpr std::array<FieldRule, 15> kInternationalRules = {{
    {"Den", "0", 0, kDensityFieldLimitInternational, "Density must be a positive number less than 165 mm/sq. m"},
    {"Area", "0", 0, 930, "Area must be a positive number less than 930 sq. m"},
    {"MEHP", "0", 0.069, 24.1,
     "Enter Positive value for Design Pressure between 0.069 and 24.1 bar"},
    {"Kfactor", "0", 0, 430, "Kfactor must be a positive number less than 430 lpm/bar^.5"},
    {"HdSp", "0", 0, 7.6, "Head spacing must be positive and greater than 7.6 m"},
    {"LineSp", "0", 0, 7.6, "Line spacing must be positive and less than 7.6 m"},
    {"BLDia", "0", 0, 254, "Branch Line Diameter must be positive and less than 254 mm"},
    {"NMDia", "0", 0, 254, "Near Main Diameter must be positive and less than 254 mm"},
    {"FMDia", "0", 0, 254, "Far Main Diameter must be positive and less than 254 mm"},
    {"NipDia", "0", 0, 254, "Nipple Diameter must be positive and less than 254 mm"},
    {"NipLength", "0", 0, 6.1, "Riser Nipple Length must be a positive number less than 6.1 m"},
    {"Elev", "0", 0, 460, "Elevation must be a positive number less than 460 m"},
    {"txtFeedDia", "0", 0, 914, "Feed Diameter must be greater than zero and less than 914 mm"},
    {"txtFeedLength", "0", 0, 610, "Feed Length must be greater than zero and less than 610 m"},
    kFactorRule,
}};

using enum GridField;

// The same nine fields that gridOutputs returns and isGridOutput searches.
constexpr GridField kOutputs[] = {Flow, Pres, AFlow, APres, HPres, LPres, GPres, FeedPres, EPres};

// Thirty-one entries that Clear sets to "0"; Location and Cfactor are left out because Clear gives
// them their design texts instead.
constexpr GridField kDesignEntries[] = {
    Den,      Area,     Heads,    MEHP,        Kfactor,     BL,          HBL,         HdSp,
    LineSp,   BLDia,    NMDia,    FMDia,       NipDia,      NipLength,   FeedDia0,    FeedDia1,
    FeedDia2, FeedDia3, FeedDia4, FeedLength0, FeedLength1, FeedLength2, FeedLength3, FeedLength4,
    Elev,     FL,       HL,       OH,          Skew,        Slope,       Thresh,
};

// A control array's name without its index: "txtFeedDia(3)" gives "txtFeedDia".
std::string_view arrayBase(std::string_view name) {
    // A name without "(" comes back whole, so "Den" stays "Den".
    const std::size_t paren = name.find('(');
    return paren == std::string_view::npos ? name : name.substr(0, paren);
}

// Captions for the messages of firstUnreadableField; Skew, IITER and FITER get a descriptive
// caption, and any other field gets its control name.
std::string_view debugFieldCaption(GridField field) {
    switch (field) {
        case Skew:
            return "Skew Calculation";
        case IITER:
            return "K (ITER)";
        case FITER:
            return "HF (ITER)";
        default:
            return gridFieldName(field);
    }
}

}  // namespace

// A view of the constant array, valid for the life of the program.
std::span<const GridField> gridDesignEntries() {
    return kDesignEntries;
}

std::span<const GridField> gridOutputs() {
    return kOutputs;
}

// A linear search over the nine outputs.
bool isGridOutput(GridField field) {
    return std::find(std::begin(kOutputs), std::end(kOutputs), field) != std::end(kOutputs);
}

// Flow and AFlow are flows with one decimal in either unit system; every other field passed in,
// output or not, gets the pressure pattern of the unit system.
std::string_view gridOutputPattern(GridField output, UnitSystem units) {
    if (output == Flow || output == AFlow) {
        return "###0.0";
    }
    return pressurePattern(units);
}

// Rewrites a readable text in the output's pattern; for example, with "###0.00", "12.3" becomes
// "12.30". A text that does not parse comes back unchanged.
std::string gridOutputText(GridField output, std::string_view text, UnitSystem units) {
    const std::optional<double> value = parseDisplayedNumber(text);
    if (!value) {
        return std::string(text);
    }
    return formatNumber(*value, gridOutputPattern(output, units));
}

// The design texts come from the GridFieldTexts constructor.
GridFieldTexts designGridFields() {
    return GridFieldTexts();
}

// Starts from a copy, so DenArea, HeadsMEHP, Iterations, Factor, IITER, FITER, Table and the debug
// options keep the values they had in fields.
GridFieldTexts clearedGridFields(const GridFieldTexts& fields) {
    GridFieldTexts cleared = fields;
    const GridFieldTexts design = designGridFields();
    for (const GridField field : kDesignEntries) {
        cleared[field] = "0";
    }
    for (const GridField field : kOutputs) {
        cleared[field] = "0";
    }
    // Location and Cfactor get "1" and "120"; Outrigger becomes checked and SlopeDirection
    // unchecked.
    for (const GridField field : {Location, Cfactor, Outrigger, SlopeDirection}) {
        cleared[field] = design[field];
    }
    // Selects SquareArea and clears the other three, so the group stays exclusive.
    for (const GridField field : kShapeOptions) {
        cleared[field] = design[field];
    }
    return cleared;
}

// Strips a feed row's index first, so "txtFeedDia(3)" looks up "txtFeedDia". The shared rules are
// searched first, and a name found in neither table, such as "Skew", gives nullptr.
const FieldRule* gridFieldRule(std::string_view name, UnitSystem units) {
    const std::string_view base = arrayBase(name);
    if (const FieldRule* rule = findFieldRule(kCommonRules, base)) {
        return rule;
    }
    return findFieldRule(units == UnitSystem::English
                             ? std::span<const FieldRule>(kEnglishRules)
                             : std::span<const FieldRule>(kInternationalRules),
                         base);
}

// A field with no rule keeps its text as it is and gets no message.
GridFieldCheck checkGridField(std::string_view name, std::string_view text, UnitSystem units) {
    const FieldRule* rule = gridFieldRule(name, units);
    if (!rule) {
        return {std::string(text), std::nullopt};
    }
    const FieldCheck check = checkField(*rule, text);
    GridFieldCheck result{check.text, std::nullopt};
    // Passes are counted: a fractional count is refused like one out of range.
    if (check.verdict != FieldVerdict::Refused && name == "Iterations") {
        const double passes = parseNumber(check.text).value_or(1.0);
        if (passes != std::floor(passes)) {
            result.text = std::string(rule->defaultText);
            result.message = std::string(rule->message);
        }
    }
    // result.text already holds checkField's text for the refusal; this adds only the message.
    if (check.verdict == FieldVerdict::Refused) {
        result.message = std::string(rule->message);
    }
    // Runs after the refusals, so a reset text is rounded too. std::nearbyint in the default
    // rounding mode sends "2.5" to 2 and "3.5" to 4, and a text that does not parse becomes 0.
    if (name == "BL" || name == "HBL") {
        // Whole lines and heads: the nearest whole number, halves to the even one.
        const double value = parseNumber(result.text).value_or(0.0);
        result.text = floquist::fieldText(std::nearbyint(value));
    }
    return result;
}

// Checks the fields in the order the caller lists them and stops at the first one parseNumber
// refuses. The message quotes the text and names the field by its caption, for example "Skew
// Calculation".
std::optional<UnreadableField> firstUnreadableField(const GridFieldTexts& fields,
                                                    std::initializer_list<GridField> checked) {
    for (const GridField field : checked) {
        const std::string& text = fields[field];
        if (!parseNumber(text)) {
            return UnreadableField{std::string(gridFieldName(field)),
                                   "\"" + text + "\" in " + std::string(debugFieldCaption(field)) +
                                       " is not a number. Enter a number and try again."};
        }
    }
    // Also the result for an empty list.
    return std::nullopt;
}

}  // namespace floquist::grid
