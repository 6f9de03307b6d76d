#pragma once

#include <string_view>

#include "core/PathDeclaration.h"
#include "network/NetworkFile.h"

// EPANET input files (*.inp) read as networks: [JUNCTIONS] (a base demand makes an outflow
// node), one [RESERVOIRS] entry (the source, its head taken as its elevation at no pressure),
// [PIPES] (open, without minor loss), [EMITTERS] (sprinklers with their coefficient as K and
// minimum pressure 0), [COORDINATES], [TITLE] and [OPTIONS] (Units GPM or LPM, Headloss H-W).
// The network is solved with EPANET's head-loss form in pressure mode at the reservoir's head.
//
// Sections that have no part in one steady hydraulic solve ([TIMES], [REPORT], [ENERGY],
// [REACTIONS], [QUALITY], [SOURCES], [MIXING], [TAGS], [VERTICES], [LABELS], [BACKDROP]) are
// read past, and each one that holds lines is named in the reading's notes. Anything that
// would change the hydraulics and is not read (pumps, valves, tanks, patterns, curves,
// controls, statuses, other head-loss formulas or units) refuses the file with a message
// naming its section and line, as does any fault of the network itself.

namespace floquist::network {

struct EpanetReading {
    NetworkFileReading file;          // the network, or the refusal
    std::vector<std::string> notes;   // sections read past, one line each
};

EpanetReading readEpanetInput(std::string_view bytes);
EpanetReading openEpanetInput(const std::filesystem::path& path);

}  // namespace floquist::network
