#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/PathDeclaration.h"

// How every reader takes a file from the disk: whole, or not at all. No Qt.

namespace floquist {

// A whole file read into memory, or why it could not be.
struct WholeFile {
    enum class Refusal {
        Missing,     // no file of that name (or its folder cannot be searched)
        Folder,      // the name is a folder's
        NotRegular,  // a device, a pipe or a socket: reading it may never end
        CannotOpen,
        TooLarge,    // more than the limit given
        CannotRead,
    };
    std::optional<std::string> bytes;
    Refusal refusal = Refusal::CannotRead;  // when there are no bytes
};
// Reads the whole of an ordinary file of at most `limit` bytes. Never throws.
WholeFile readWholeFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace floquist
