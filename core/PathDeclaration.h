#pragma once

// std::filesystem::path declared, for headers that name it only in function declarations
// (const std::filesystem::path&). The whole of <filesystem> adds a good part of a second to
// the compile of every file that includes such a header, and most of them never touch a path;
// the files that make, convert or take apart paths include <filesystem> themselves.
// libstdc++ declares its filesystem types in <bits/fs_fwd.h>; another library gets the whole
// header.
#if __has_include(<bits/fs_fwd.h>)
#include <bits/fs_fwd.h>
#else
#include <filesystem>
#endif
