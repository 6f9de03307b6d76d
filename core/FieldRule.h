#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace floquist {

// The check an entry field gets when it loses the focus: a number may be typed with commas
// grouping its thousands as the program shows numbers ("1,000", "12,345.5"), and the field
// then keeps it without them ("1000", "12345.5"); a text that is not a number (also "1,5" or
// "1,00") becomes the field's default without a message; a number outside [min, max] (both ends accepted)
// shows the message under the window's error title, and the field returns to its default.
// For a control array the name is the array's name without index ("Dia" for Dia(0..4)).
struct FieldRule {
    std::string_view name;
    std::string_view defaultText;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string_view message;  // empty: every number is accepted
    bool refocus = true;       // a refused field takes the focus again
};

enum class FieldVerdict {
    Accepted,    // the text stays as typed
    NotNumeric,  // replaced by the default, no message
    Refused,     // out of range: message, replaced by the default
};

struct FieldCheck {
    FieldVerdict verdict = FieldVerdict::Accepted;
    std::string text;  // what the field holds after the check
};

FieldCheck checkField(const FieldRule& rule, std::string_view text);

// The same check on a text still being typed (a field checked at every change): a text that
// more typing can still make a number ("", "-", ".", "-.", "1e", "1,00") is accepted as it
// stands, and a number keeps its commas until the field is left.
FieldCheck checkFieldWhileTyping(const FieldRule& rule, std::string_view text);

// The text a field keeps when its check accepts `text`: a number typed with grouping commas
// without them ("1,000.5" keeps "1000.5"); any other text as it stands.
std::string plainFieldText(std::string_view text);

// The rule of the field or control array `name`, or nullptr.
const FieldRule* findFieldRule(std::span<const FieldRule> rules, std::string_view name);

// A value a data file holds that its field would refuse if the user typed it there, or that
// the window's Close would refuse. A file that holds such values still opens, so that the
// user can mend them, but the user is told of every one; the command line refuses the file.
struct FileFieldProblem {
    std::string_view title;  // the window's error title ("Supply Error")
    std::string field;       // the control, "psi(3)"
    std::string value;       // the field's text as the file fills it
    std::string message;     // the check's message
};

// One line per problem: "psi(3) 32.500: Pressure should be greater than zero and less than 30".
std::string describeFileProblems(std::span<const FileFieldProblem> problems);

// The same lines indented, each with its window's error title, as the command line lists
// them: "  Supply Error: psi(3) 32.500: Pressure should be ...".
std::string listFileProblems(std::span<const FileFieldProblem> problems);

// The range check of one field for a file's value: adds a problem when `rule` refuses it.
// The value the check itself resets the field to (its default) is never a problem, even where
// it lies outside the range (a design pressure of 0 before any is typed): the window holds it
// without any typing.
void checkFileField(std::vector<FileFieldProblem>& problems, std::string_view title,
                    const FieldRule& rule, std::string field, const std::string& value);

// Index of the first value that is 0: the slot a Paste fills in its target window.
std::optional<std::size_t> firstZeroSlot(std::span<const double> values);

}  // namespace floquist
