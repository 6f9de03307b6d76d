#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace floquist {

class MainWindow;

// The kinds of file the program keeps or reads, told apart by their extension.
enum class DataFileType { Graph, PumpRating, Worksheet, Tree, Grid, Network, EpanetInput };

// The type of a file by its extension (".grf", ".pmp", ".hbh", ".tre", ".grd", ".net", ".inp",
// in any case); none for any other name.
std::optional<DataFileType> dataFileTypeOf(const QString& path);

// The files named on the command line of the windowed program (`floquist FILE...`): every
// argument after the program's name; "--" ends the options, so a later argument that begins
// with "-" is a file. Returns the error text for an option the program does not know.
struct FilesToOpen {
    QStringList files;
    QString error;
};
FilesToOpen filesToOpen(const std::vector<std::string>& args);

// Opens a file in the window that keeps its type, through that window's own Open command with
// the open dialog answered by the path: a graph file on the main window, a pump rating file in
// the Pump Rating window, a worksheet, tree or grid file in its calculator opened from the
// Demand window by that window's button, a network or EPANET input file in the network
// calculator opened the same way. The window reports a file it cannot read; a type it
// cannot open, or a calculator that has no Open command in this version, gets a message here.
void openFileInProgram(MainWindow& graph, const QString& path);

}  // namespace floquist
