#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/PathDeclaration.h"
#include "core/RecordFile.h"
#include "core/Units.h"

// The graph file (*.grf): the inputs behind a graph, 81 lines in the record encoding. It
// holds the supply, the demand, the multiple demands and the title block; no drawing, no
// scale limits and no pump data.
//
//   1       unit system: "English" or "International"
//   2       supply type: "DataPoints", "Fire" or "Booster"
//   3-14    Supply gpm(0..5), psi(0..5)
//   15-16   Supply PFlow, PPres
//   17      pump kind: "Horizontal" or "Vertical"
//   18      hose option: "None", "250", "500" or "Other"
//   19      Supply Hose
//   20      loss option: "Subtract" or "Add"
//   21-24   Supply Loss(0..2), TotalLoss
//   25      elevation option: "Subtract" or "Add"
//   26      Supply Elev
//   27-34   Demand Den, Area, Flow, Pres, Elev, Gpm, Psi, Elev2
//   35-37   Demand check boxes NA, Bal, Avg as 0 or 1
//   38-41   title block Title, Description, Name1, Date1 (texts)
//   42-81   MDemand Description(0..9) (texts), Flow(0..9), Pres(0..9), Elev(0..9)
//
// Every number is in the unit system of line 1. The record here holds the fields as the
// windows show them: writing reads each number field's text as a number, and reading
// converts each number into the current unit system and formats it as its field shows it.

namespace floquist::graph {

inline constexpr int kGraphFileLines = 81;

// Field texts of the Supply window, by control name. The option choices hold the file's
// words ("Fire", "250", "Add").
struct GraphFileSupply {
    std::string type = "DataPoints";
    std::array<std::string, 6> gpm{"0", "0", "0", "0", "0", "0"};  // flow, gpm | lpm
    std::array<std::string, 6> psi{"0", "0", "0", "0", "0", "0"};  // pressure, psi | bar
    std::string PFlow = "0";                                       // rated pump flow
    std::string PPres = "0";                                       // rated pump pressure
    std::string pumpKind = "Horizontal";
    std::string hoseOption = "None";
    std::string Hose = "0";  // hose allowance, gpm | lpm
    std::string lossOption = "Subtract";
    std::array<std::string, 3> Loss{"0", "0", "0"};  // pipe losses, psi | bar
    std::string TotalLoss = "0";
    std::string elevationOption = "Subtract";
    std::string Elev = "0";  // elevation difference, ft | m
};

// Field texts of the Demand window and the states of its check boxes.
struct GraphFileDemand {
    std::string Den = "0";    // density, gpm/sq. ft. | mm/sq. m
    std::string Area = "0";   // sq. ft. | sq. m
    std::string Flow = "0";   // ceiling demand flow, gpm | lpm
    std::string Pres = "0";   // psi | bar
    std::string Elev = "0";   // ft | m
    std::string Gpm = "0";    // in-rack demand flow
    std::string Psi = "0";    // in-rack demand pressure
    std::string Elev2 = "0";  // in-rack demand elevation
    bool NA = false;          // "Graph &85% of Demand"
    bool Bal = false;         // "&Balance IRAS"
    bool Avg = false;         // "&Average Density"
};

// The four texts of the title block.
struct GraphFileTitle {
    std::string Title = "Title";
    std::string Description = "Description";
    std::string Name1 = "Name";
    std::string Date1 = "Date";
};

// The ten rows of the MDemand window.
struct GraphFileMDemand {
    std::array<std::string, 10> Description{};
    std::array<std::string, 10> Flow{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    std::array<std::string, 10> Pres{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    std::array<std::string, 10> Elev{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
};

struct GraphFileData {
    UnitSystem units = UnitSystem::English;
    GraphFileSupply supply;
    GraphFileDemand demand;
    GraphFileTitle title;
    GraphFileMDemand mdemand;
    // The encoding of the file these fields were opened from; a save writes it back the same
    // way, and fields that came from no file are saved as UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
};

// The file's contents, or why it cannot be written: a number field whose text is not a
// number, or a text holding a double quote or a line break (the encoding has no escape for
// either). Nothing is written when there is an error.
struct GraphFileEncoding {
    std::string contents;
    std::optional<std::string> error;
    bool ok() const { return !error.has_value(); }
};
GraphFileEncoding encodeGraphFile(const GraphFileData& data);

// Writes the file whole or not at all (an old file at path stays as it was on failure).
// Returns the message to show the user, or nullopt when the file was written.
std::optional<std::string> saveGraphFile(const GraphFileData& data,
                                         const std::filesystem::path& path);

// A graph file as read, with every number converted into `current` and formatted as its
// field shows it; or the first reason the bytes are not a whole graph file, naming its line
// ("Line 5: a number was expected but found \"abc\"."). A file is read whole before any of
// it is used, so a caller changes nothing when there is an error.
struct GraphFileRead {
    GraphFileData data;  // in the current unit system
    UnitSystem fileUnits = UnitSystem::English;
    // The same fields in the file's own unit system, as the file states them: what the
    // windows' checks judge, so that a value converted across the unit systems (30 bar shows
    // as 435.11 psi) is not refused for the conversion alone.
    GraphFileData asSaved;
    std::optional<std::string> error;
    bool ok() const { return !error.has_value(); }
};
GraphFileRead decodeGraphFile(std::string_view bytes, UnitSystem current);
GraphFileRead readGraphFile(const std::filesystem::path& path, UnitSystem current);

// The display formats of the number fields a graph file fills, by unit system.
struct GraphFieldFormat {
    std::string_view english;
    std::string_view international;
    std::string_view of(UnitSystem units) const {
        return units == UnitSystem::English ? english : international;
    }
};
inline constexpr GraphFieldFormat kGraphFlowFormat{"###0.0", "###0.0"};
inline constexpr GraphFieldFormat kGraphPressureFormat{"###0.00", "###0.000"};
inline constexpr GraphFieldFormat kGraphElevationFormat{"###0.00", "###0.000"};
inline constexpr GraphFieldFormat kGraphDensityFormat{"###0.00", "###0.0"};
inline constexpr GraphFieldFormat kGraphAreaFormat{"###0", "###0.0"};

}  // namespace floquist::graph
