#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"
#include "core/Units.h"

// Small helpers of the command-line output (`floquist calc`): the JSON envelope every
// calculator's output starts with, and table columns. No Qt here.

namespace floquist {

// A message of a calculation: the title its message box would carry, its text, and the name of
// the control it is about (empty when it names none).
struct CommandMessage {
    std::string title;
    std::string text;
    std::string field;
};

// The members every `floquist calc --json` output starts with, whatever the file's kind.
struct CommandEnvelope {
    std::string file;
    std::string kind;                        // "pump", "worksheet", "tree", "grid" or "network"
    UnitSystem units = UnitSystem::English;  // the unit system of every value that follows
    int exitStatus = 0;
    // "ok" (exit status 0), "message" (a calculation message), "unsettled" (a balance that did
    // not settle) or "unsound" (a solution with reasons not to trust it).
    std::string status;
    std::vector<CommandMessage> messages;
};

// The envelope as a JSON object: `file`, `kind`, `units`, `exit_status`, `status` and
// `messages` (objects with `title`, `text`, and `field` when there is one), in that order; the
// kind's own results are set after them.
JsonValue envelopeJson(const CommandEnvelope& envelope);

// `text` right-aligned in `width` columns (bytes); a longer text is kept whole.
std::string padLeft(std::string_view text, std::size_t width);

}  // namespace floquist
