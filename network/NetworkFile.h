#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PathDeclaration.h"
#include "network/Network.h"

// The network file (*.net, application/x-floquist-network): UTF-8 comma-separated text that a
// spreadsheet writes and reads. A first line "Floquist network,1", the settings one a line
// (key, values), then a [nodes] and a [pipes] section, each a heading row of column names and
// one row per item:
//
//   Floquist network,1
//   units,English
//   title,Mezzanine loop
//   solve,demand
//   source_pressure,0
//   supply,80,60,1000
//   headloss,program
//   [nodes]
//   name,elevation,x,y,kind,k,min_pressure,outflow
//   S,0,0,0,source,,,
//   [pipes]
//   name,from,to,diameter,length,c,tees,elbows,elbows45,check_valves
//   P1,S,J1,4.026,100,120,1,2,0,0
//
// A field holding a comma or a double quote is quoted ("Loop, east"; "" for a quote inside).
// Blank rows, and empty fields a spreadsheet adds at the end of a row, are passed over; a
// UTF-8 byte order mark is accepted; lines end in CR LF, LF, CR CR LF or CR (textLines). A
// file that is not UTF-8 is read as Windows-1252. Each row is read by the rule the window's
// tables share (readNodeRow, readPipeRow). Any other fault refuses the whole file with a
// message naming its line, any text it quotes with its invisible characters as escapes.

namespace floquist::network {

inline constexpr std::string_view kNetworkFileSignature = "Floquist network";
inline constexpr int kNetworkFileVersion = 1;
// The largest network file read: 100,000 pipes and their nodes with long names fit well.
inline constexpr std::size_t kMaxNetworkFileBytes = 64 * 1024 * 1024;

// Where each item of a network read from a file stands in it, so that a later finding (a
// check, a node not connected) can name its line.
struct NetworkLines {
    std::vector<int> nodes;  // line of each node
    std::vector<int> pipes;  // line of each pipe
    int settings = 1;        // the first line
    int nodesHeading = 0;    // the [nodes] line (0 when absent)
    int pipesHeading = 0;
    // The line of a setting by its key ("supply"), 0 when the file leaves it out.
    std::vector<std::pair<std::string, int>> keys;
    int lineOf(const NetworkProblem& problem) const;
};

struct NetworkFileReading {
    std::optional<Network> network;  // none when refused
    std::string error;               // "Line 12: ..." when refused
    NetworkLines lines;
};

// Reads a network file's bytes, then checks the network (checkNetwork); any fault refuses it.
NetworkFileReading readNetworkFile(std::string_view bytes);
// Reads a file from the disk (at most kMaxNetworkFileBytes); a file that cannot be read is
// refused with a message naming it.
NetworkFileReading openNetworkFile(const std::filesystem::path& path);

// The file's text: UTF-8, CR LF line ends, every number in its shortest exact form.
std::string networkFileText(const Network& network);
// Writes the file whole or not at all (writeTextFileAtomically); a message on failure. A name
// or title holding a line break cannot be written and is refused with its message.
std::optional<std::string> writeNetworkFile(const std::filesystem::path& path,
                                            const Network& network);

// Reads the bytes of a whole file from the disk, at most `limit` of them; a message naming
// the file when it cannot be read or is larger.
struct FileBytes {
    std::optional<std::string> bytes;
    std::string error;
};
FileBytes readFileBytes(const std::filesystem::path& path, std::size_t limit);

// Splits one comma-separated line into its fields (quotes taken off, "" read as "), the empty
// fields at its end left out; an unclosed quote, text after a closing quote, or a field with
// text past the first `mostFields` is an error (found as soon as it is seen).
struct CsvLine {
    std::vector<std::string> fields;
    std::string error;
};
CsvLine splitCsvLine(std::string_view line,
                     std::size_t mostFields = std::numeric_limits<std::size_t>::max());

// The text of a file's bytes: UTF-8 with its byte order mark taken off; bytes that are not
// UTF-8 read as Windows-1252.
std::string textOfFile(std::string_view bytes);
// The lines of a text as editors leave them: a line ends at an LF, at CRs before an LF (CR LF,
// or CR CR LF after a round trip through some editors) or at a CR alone (old Macintosh
// files); the line ends are not part of the lines.
std::vector<std::string_view> textLines(std::string_view text);
// One field as the file writes it: quoted when it holds a comma, a quote or surrounding blanks.
std::string csvField(std::string_view text);

}  // namespace floquist::network
