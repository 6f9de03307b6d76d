#pragma once

#include <QString>
#include <optional>

#include "core/FieldRule.h"

class QLineEdit;

namespace floquist {

class ToolWindow;

// Field access and field checks that the calculator windows share. Controls are found by
// their names, also in other windows (a Paste writes into its target by control name).

// The name of box `index` of a control array: "Dia(3)".
QString indexedName(const QString& base, int index);

// The text field `name` of `window`, or nullptr when the window has no such field.
QLineEdit* textField(const ToolWindow* window, const QString& name);

// The number the field's text reads as; nullopt when it is not a number or the field is
// missing.
std::optional<double> fieldNumber(const ToolWindow* window, const QString& name);
// The same, with a text that is not a number (or a missing field) counting as 0, as a box
// that a Paste may fill counts as empty.
double fieldValue(const ToolWindow* window, const QString& name);

// Checks a field by its rule when it is left: a text that is not a number becomes the
// default silently; a number out of range shows the rule's message under `title`, becomes
// the default and, when the rule says so, takes the focus again. With count > 0 the boxes
// base(0) .. base(count - 1) are checked in turn, row 0 first (several may report).
void checkFields(ToolWindow& window, const FieldRule& rule, const QString& base, int count,
                 const QString& title);

}  // namespace floquist
