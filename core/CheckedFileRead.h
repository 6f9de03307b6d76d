#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/RecordFile.h"

// How every calculator file is read: the whole file is decoded into what the window shows
// (converted into the window's unit system, in its display formats) before a field changes;
// when that reading is whole, the same lines are decoded again as the file states them, in
// its own unit system, and the field checks judge those values. A window opens a file with
// refused values so that the user can mend them; the command line refuses it. Judging the
// file's own values keeps a conversion's rounding (25 mm opening as 0.984 in) from being
// refused.

namespace floquist {

// `shown(reader)` decodes the lines as the window shows them and returns a read result (with
// ok() and a `problems` list); `judged(reader, shown)` decodes them again and returns the
// problems the field checks find.
template <typename Shown, typename Judged>
auto decodeAndCheck(const RecordParseResult& parsed, Shown shown, Judged judged) {
    RecordReader reader(parsed);
    auto result = shown(reader);
    if (result.ok()) {
        RecordReader again(parsed);
        result.problems = judged(again, std::as_const(result));
    }
    return result;
}

// Names the file in a read error ("Grid file "/x/a.grd": Line 3: ..."), unless the message
// already does ("The file "…" cannot be opened.").
inline void nameFileInError(std::optional<std::string>& error, std::string_view kind,
                            const std::filesystem::path& path) {
    const std::string quotedPath = "\"" + path.string() + "\"";
    if (error && error->find(quotedPath) == std::string::npos) {
        error = std::string(kind) + " " + quotedPath + ": " + *error;
    }
}

}  // namespace floquist
