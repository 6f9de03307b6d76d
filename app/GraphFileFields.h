#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/FieldRule.h"
#include "core/Units.h"

namespace floquist {

class MainWindow;

// The graph file on the window side: the fields of the Supply, Demand and MDemand windows and
// the title block, found by control name, written to and read from a graph file.
//
// Both return the message to show the user when they fail, or nullopt on success. A file
// that cannot be read whole changes no field; a save that fails leaves any old file as it was.

// The texts a graph file stores (the title block, the multi-demand descriptions) that hold a
// double quote, which the file cannot store.
QStringList graphTextsWithDoubleQuotes(MainWindow& graph);

// Saves the fields at `path`; with `apostrophes`, each double quote in a text is written as
// two apostrophes (the windows keep their texts).
std::optional<QString> saveGraphFields(MainWindow& graph, const QString& path,
                                       bool apostrophes = false);

// Reads the file at `path`, converts it into the current unit system and fills the fields in
// file order, each option and check box chosen as a user would choose it, so that the
// windows' own reactions run (a supply type clears or hides rows, "Add" closes the friction
// calculator, "&Balance IRAS" shows its column). The title block's labels and the title-block
// entry window both take the four texts. Values the windows would refuse (a field's range, a
// Close check) are still filled in, so that the user can mend them, and are listed in
// `problems` when given, judged as the file states them.
// `fileUnits`, when given, receives the unit system the file states its values in.
std::optional<QString> openGraphFields(MainWindow& graph, const QString& path,
                                       std::vector<FileFieldProblem>* problems = nullptr,
                                       UnitSystem* fileUnits = nullptr);

// Forgets the encoding of the graph file opened last: the next save is a new file, in UTF-8.
void forgetGraphFileEncoding(MainWindow& graph);

// The messages that tell the user of a file's refused values: one per window, with that
// window's error title, each listing its fields and why they are refused.
struct FileProblemMessage {
    QString title;
    QString text;
};
std::vector<FileProblemMessage> fileProblemMessages(const QString& path,
                                                    const std::vector<FileFieldProblem>& problems,
                                                    std::optional<UnitSystem> fileUnits);

}  // namespace floquist
