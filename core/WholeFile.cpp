/*
 * Reads an ordinary file into memory in one piece, or reports a single reason for refusing. The
 * path's status is checked before opening, so folders, missing names and devices or pipes are
 * refused without any read. The file is then read in 64 KiB chunks, and the read is refused as
 * soon as the total passes the limit. Any exception becomes CannotRead with no bytes kept.
 */
#include "core/WholeFile.h"

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>

namespace floquist {

WholeFile readWholeFile(const std::filesystem::path& path, std::size_t limit) {
    WholeFile out;
    try {
        std::error_code code;
        // The error-code overload does not throw. A status that cannot be taken has type none,
        // which `exists` treats as absent, so it reports Missing.
        const std::filesystem::file_status status = std::filesystem::status(path, code);
        // The folder test comes first because `exists` is true for a folder.
        if (status.type() == std::filesystem::file_type::directory) {
            out.refusal = WholeFile::Refusal::Folder;
            return out;
        }
        if (!std::filesystem::exists(status)) {
            out.refusal = WholeFile::Refusal::Missing;
            return out;
        }
        if (status.type() != std::filesystem::file_type::regular) {
            out.refusal = WholeFile::Refusal::NotRegular;
            return out;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            out.refusal = WholeFile::Refusal::CannotOpen;
            return out;
        }
        std::string bytes;
        std::array<char, 65536> buffer{};
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
            // Checked after each chunk, so memory may hold up to one chunk beyond the limit before
            // refusing. A file of exactly `limit` bytes is accepted.
            if (bytes.size() > limit) {
                out.refusal = WholeFile::Refusal::TooLarge;
                return out;
            }
        }
        // The loop ends at end of file, which also sets failbit; only badbit marks a real read
        // error.
        if (in.bad()) {
            out.refusal = WholeFile::Refusal::CannotRead;
            return out;
        }
        out.bytes = std::move(bytes);
    } catch (const std::exception&) {
        out.bytes.reset();
        out.refusal = WholeFile::Refusal::CannotRead;
    }
    return out;
}

}  // namespace floquist
