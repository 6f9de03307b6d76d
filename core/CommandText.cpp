/*
 * Turns a CommandEnvelope into the JSON object that opens each calc output, using JsonValue's
 * ordered set, and pads text into fixed-width columns.
 */
#include "core/CommandText.h"

namespace floquist {

JsonValue envelopeJson(const CommandEnvelope& envelope) {
    JsonValue messages = JsonValue::Array{};
    for (const CommandMessage& message : envelope.messages) {
        JsonValue item = JsonValue::object();
        item.set("title", message.title).set("text", message.text);
        // A message that names no control gets no field member at all, rather than an empty
        // string.
        if (!message.field.empty()) {
            item.set("field", message.field);
        }
        messages.push(std::move(item));
    }
    JsonValue out = JsonValue::object();
    out.set("file", envelope.file)
        .set("kind", envelope.kind)
        .set("units", unitSystemName(envelope.units))
        .set("exit_status", envelope.exitStatus)
        .set("status", envelope.status)
        .set("messages", std::move(messages));
    return out;
}

std::string padLeft(std::string_view text, std::size_t width) {
    std::string out;
    // A text at or past the width gets no spaces: padLeft("12345", 3) returns "12345" whole.
    if (text.size() < width) {
        out.assign(width - text.size(), ' ');
    }
    out += text;
    return out;
}

}  // namespace floquist
