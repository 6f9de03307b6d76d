/*
 * Reaches a ToolWindow's line-edit fields by name and validates them against field rules. Row
 * fields are named base(index), number readers treat a missing field or unparsable text as absent
 * or 0, and checkFields runs checkOne over one field or a column of rows, replacing the text with
 * the checker's version and showing the rule's message when a value is refused.
 */
#include "friction/WindowFields.h"

#include <QLineEdit>

#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ToolWindow.h"
#include "core/NumberFormat.h"

namespace floquist {

// For example, ("Dia", 2) gives "Dia(2)".
QString indexedName(const QString& base, int index) {
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}

QLineEdit* textField(const ToolWindow* window, const QString& name) {
    return window ? qobject_cast<QLineEdit*>(window->control(name)) : nullptr;
}

std::optional<double> fieldNumber(const ToolWindow* window, const QString& name) {
    const QLineEdit* field = textField(window, name);
    if (!field) {
        return std::nullopt;
    }
    return parseNumber(field->text().toStdString());
}

double fieldValue(const ToolWindow* window, const QString& name) {
    // Both a missing field and unparsable text give 0.
    return fieldNumber(window, name).value_or(0.0);
}

namespace {

void checkOne(ToolWindow& window, const FieldRule& rule, QLineEdit* field, const QString& title) {
    const FieldCheck check = checkField(rule, field->text().toStdString());
    if (check.verdict == FieldVerdict::Accepted) {
        // The accepted text is written back only when it differs, which avoids a needless
        // textChanged.
        if (QString::fromStdString(check.text) != field->text()) {
            field->setText(QString::fromStdString(check.text));
        }
        return;
    }
    if (check.verdict == FieldVerdict::Refused) {
        window.program().platform().message(&window, QString::fromUtf8(rule.message), title,
                                            Platform::Buttons::Ok);
    }
    // Any verdict other than Accepted replaces the text; only Refused also shows a message.
    field->setText(QString::fromStdString(check.text));
    if (check.verdict == FieldVerdict::Refused && rule.refocus) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

void checkFields(ToolWindow& window, const FieldRule& rule, const QString& base, int count,
                 const QString& title) {
    // A count of 0 checks the unsuffixed field; otherwise rows 0 to count - 1 are checked, and
    // missing names are skipped.
    if (count == 0) {
        if (QLineEdit* field = textField(&window, base)) {
            checkOne(window, rule, field, title);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (QLineEdit* field = textField(&window, indexedName(base, i))) {
            checkOne(window, rule, field, title);
        }
    }
}

}  // namespace floquist
