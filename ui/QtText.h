#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string_view>

namespace floquist {

// UTF-8 text of the Qt-free code as a QString.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path a file dialog gave, in the file system's own encoding.
inline std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace floquist
