#pragma once

#include <string>
#include <string_view>

#include "core/PathDeclaration.h"

// `floquist calc FILE.hbh [--json]`: opens a worksheet file in the unit system it was saved
// in, runs CalcGrid then CalcK as the worksheet's buttons do, and gives every field as a text
// table or as JSON keyed by the window's control names ("P(0)", "K(3)", "hf(0)", "Keq", ...).

namespace floquist::head {

enum class HeadOutputFormat { Table, Json };

struct HeadCommandOutput {
    // 0: calculated; 1: the file was refused, or holds values the field checks refuse
    // (nothing in output); 2: the calculation showed a message (output holds what the window
    // would show afterwards).
    int exitStatus = 0;
    std::string output;  // for standard output, ending with a line end
    std::string error;   // for standard error: the file's error or the messages
};

inline constexpr int kHeadCommandOk = 0;
inline constexpr int kHeadCommandFileRefused = 1;
inline constexpr int kHeadCommandMessage = 2;

HeadCommandOutput runHeadCalcCommand(const std::filesystem::path& path, HeadOutputFormat format);
// The same for a file's bytes (the output names the file "(bytes)").
HeadCommandOutput runHeadCalcOnBytes(std::string_view bytes, HeadOutputFormat format);

}  // namespace floquist::head
