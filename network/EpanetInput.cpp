/*
 * Reads the text of an EPANET-style input file into a Network and records, for each node and pipe,
 * the line it came from. The Reader takes the file line by line: tokens() splits a line, the
 * latest heading picks the section, and the section's handler either adds a node or pipe at once
 * or holds the row (emitters, coordinates) until every node has been seen. Any failure stores a
 * message in error_ and stops the read. finish() then applies the demand multiplier, turns emitter
 * junctions into sprinklers with K converted to the network's pressure unit, places coordinates,
 * requires a reservoir, and maps the first network check problem back to a file line. A Reader is
 * used once; readEpanetInput makes a fresh one per call.
 */
#include "network/EpanetInput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "core/RecordFile.h"
#include "network/NetworkRows.h"

namespace floquist::network {

namespace {

// One kilopascal is 0.01 bar; filePressurePerOwn uses it to turn kilopascals per psi into bar per
// psi.
constexpr double kBarPerKpa = 0.01;

// The sections read, those read past (no part in one steady hydraulic solve), and those
// that refuse the file when they hold a line.
enum class SectionKind {
    Title,
    Junctions,
    Reservoirs,
    Pipes,
    Emitters,
    Coordinates,
    Options,
    ReadPast,
    Refused,
    End
};

// readLine branches on kind; refusal is the message for a refused section, with a full stop added
// when it is reported.
struct SectionInfo {
    std::string_view name;
    SectionKind kind;
    std::string_view refusal;  // why a line of a refused section refuses the file
};

// heading() compares these names with the heading after upper-casing it, so they must be upper
// case with their brackets; a heading missing here fails the file.
constexpr SectionInfo kSections[] = {
    {"[TITLE]", SectionKind::Title, ""},
    {"[JUNCTIONS]", SectionKind::Junctions, ""},
    {"[RESERVOIRS]", SectionKind::Reservoirs, ""},
    {"[PIPES]", SectionKind::Pipes, ""},
    {"[EMITTERS]", SectionKind::Emitters, ""},
    {"[COORDINATES]", SectionKind::Coordinates, ""},
    {"[OPTIONS]", SectionKind::Options, ""},
    {"[TIMES]", SectionKind::ReadPast, ""},
    {"[REPORT]", SectionKind::ReadPast, ""},
    {"[ENERGY]", SectionKind::ReadPast, ""},
    {"[REACTIONS]", SectionKind::ReadPast, ""},
    {"[QUALITY]", SectionKind::ReadPast, ""},
    {"[SOURCES]", SectionKind::ReadPast, ""},
    {"[MIXING]", SectionKind::ReadPast, ""},
    {"[TAGS]", SectionKind::ReadPast, ""},
    {"[VERTICES]", SectionKind::ReadPast, ""},
    {"[LABELS]", SectionKind::ReadPast, ""},
    {"[BACKDROP]", SectionKind::ReadPast, ""},
    {"[TANKS]", SectionKind::Refused, "tanks are not part of a network this program solves"},
    {"[PUMPS]", SectionKind::Refused, "pumps are not part of a network this program solves"},
    {"[VALVES]", SectionKind::Refused, "valves are not part of a network this program solves"},
    {"[PATTERNS]", SectionKind::Refused, "demand patterns are not read; one steady solve"},
    {"[CURVES]", SectionKind::Refused, "curves are not read"},
    {"[CONTROLS]", SectionKind::Refused, "controls are not read"},
    {"[RULES]", SectionKind::Refused, "rules are not read"},
    {"[STATUS]", SectionKind::Refused, "link statuses are not read; every pipe is open"},
    {"[DEMANDS]", SectionKind::Refused,
     "demand categories are not read; give the demand in [JUNCTIONS]"},
    {"[LEAKAGE]", SectionKind::Refused, "leakage is not read"},
    {"[END]", SectionKind::End, ""},
};

// Each byte goes through unsigned char because std::toupper is undefined for negative values,
// which bytes above 127 give where char is signed.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The most tokens a line of a section this reader reads has (a pipe's eight), and one more,
// so that a longer line is refused by its section's count.
constexpr std::size_t kMostTokens = 9;

// The tokens of one line: blank-separated, a double-quoted token may hold blanks, a
// semicolon starts a comment. At most kMostTokens are taken: a line of millions of tokens
// costs no more than one of nine.
std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Scanning stops after nine tokens and the rest of the line is never looked at. For example, a
    // pipe line of twenty tokens yields nine, and the pipe handler's limit of eight refuses it.
    while (i < line.size() && out.size() < kMostTokens) {
        const char c = line[i];
        if (c == ';') {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string token;
        // The quotes are dropped, and a semicolon or blank inside them stays in the token; an
        // unclosed quote runs to the end of the line. An empty pair of quotes still yields a
        // token.
        if (c == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                token += line[i++];
            }
            ++i;
        } else {
            // A semicolon also ends an unquoted token, so "P1;note" gives P1, and the next pass
            // stops at the semicolon.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != ';') {
                token += line[i++];
            }
        }
        out.push_back(std::move(token));
    }
    return out;
}

class Reader {
  public:
    EpanetReading read(std::string_view bytes) {
        const std::string text = textOfFile(bytes);
        // These are set before any line is read; the source pressure is 0 because a reservoir's
        // head goes into its elevation.
        network_.headLoss = HeadLossForm::Epanet;
        network_.solve = SolveMode::Pressure;
        network_.sourcePressure = 0;
        int line = 0;
        for (const std::string_view raw : textLines(text)) {
            // Lines after [END] are not read at all, not even checked for NUL bytes.
            if (ended_) {
                break;
            }
            ++line;
            if (raw.find('\0') != std::string_view::npos) {
                return refused(line,
                               "the file holds binary data; it is not an EPANET input "
                               "file.");
            }
            // A handler has already put its message, with its line prefix, into error_, so
            // refused() is called without a line.
            if (!readLine(line, raw)) {
                return refused();
            }
        }
        return finish();
    }

  private:
    // With a line the message is built here; without one, the message fail() stored is used. Only
    // the error is set, so the network in the result stays empty.
    EpanetReading refused(int line = 0, const std::string& message = {}) {
        EpanetReading out;
        out.file.error = line > 0 ? where(line) + message : error_;
        return out;
    }

    // "Line 12 ([PIPES]): ", the section the line stands in.
    std::string where(int line) const {
        std::string section;
        for (const auto& [start, name] : headings_) {
            if (start <= line) {
                section = name;
            }
        }
        return "Line " + std::to_string(line) + (section.empty() ? "" : " (" + section + ")") +
               ": ";
    }

    // It always returns false, so handlers can end with return fail(...); the first failure ends
    // the read, so error_ is never overwritten before it is reported.
    bool fail(int line, const std::string& message) {
        error_ = where(line) + message;
        return false;
    }

    bool readLine(int line, std::string_view raw) {
        const std::vector<std::string> t = tokens(raw);
        if (t.empty()) {
            return true;
        }
        // A first token starting with a bracket makes the line a heading, whatever else it holds.
        if (t[0].starts_with("[")) {
            return heading(line, t[0]);
        }
        if (!section_) {
            return fail(line, shownText(t[0]) + " stands before the first section.");
        }
        switch (section_->kind) {
            case SectionKind::Title:
                if (network_.title.empty()) {
                    // The raw line is used, not its tokens, so quotes, semicolons and words past
                    // the ninth stay in the title. Only the first non-blank line of [TITLE] is
                    // kept.
                    std::string_view title = raw;
                    while (!title.empty() && (title.back() == '\r' || title.back() == ' ')) {
                        title.remove_suffix(1);
                    }
                    while (!title.empty() && (title.front() == ' ' || title.front() == '\t')) {
                        title.remove_prefix(1);
                    }
                    network_.title = std::string(title);
                }
                return true;
            case SectionKind::Junctions:
                return junction(line, t);
            case SectionKind::Reservoirs:
                return reservoir(line, t);
            case SectionKind::Pipes:
                return pipe(line, t);
            case SectionKind::Emitters:
                return emitter(line, t);
            case SectionKind::Coordinates:
                return coordinate(line, t);
            case SectionKind::Options:
                return option(line, t);
            case SectionKind::ReadPast:
                // Counted by section name for the notes finish() writes.
                ++readPast_[std::string(section_->name)];
                return true;
            case SectionKind::Refused:
                return fail(line, std::string(section_->refusal) + ".");
            case SectionKind::End:
                return true;
        }
        return true;
    }

    bool heading(int line, const std::string& token) {
        const std::string name = upper(token);
        // The heading is recorded before it is matched, so the error for an unknown heading names
        // that heading itself. A section that appears twice simply becomes current again.
        headings_.emplace_back(line, name);
        for (const SectionInfo& info : kSections) {
            if (info.name == name) {
                section_ = &info;
                if (info.kind == SectionKind::End) {
                    ended_ = true;
                }
                return true;
            }
        }
        return fail(line, "the section " + token + " is not one of an EPANET input file.");
    }

    // Text that does not parse, and infinities or NaN, are refused. The failure is already stored
    // when nullopt comes back, so callers just return false.
    std::optional<double> number(int line, const std::string& text, const char* what) {
        const std::optional<double> value = parseNumber(text);
        if (!value || !std::isfinite(*value)) {
            fail(line, std::string(what) + " should be a number, not " + shownText(text) + ".");
            return std::nullopt;
        }
        return value;
    }

    bool addNode(int line, Node node) {
        if (network_.nodes.size() >= kMaxNodes) {
            return fail(
                line, "the network has more than " + formatNumber(kMaxNodes, "#,##0") + " nodes.");
        }
        // emplace leaves a name that is already present mapped to its first node. lines_.nodes
        // grows alongside network_.nodes so a problem's node index finds its line.
        nodeIndex_.emplace(node.name, network_.nodes.size());
        network_.nodes.push_back(std::move(node));
        lines_.nodes.push_back(line);
        return true;
    }

    // Two to four tokens: ID, elevation, an optional demand, and a pattern, which is refused.
    bool junction(int line, const std::vector<std::string>& t) {
        if (t.size() < 2 || t.size() > 4) {
            return fail(line, "a junction is ID, elevation and optionally a demand.");
        }
        if (t.size() == 4) {
            return fail(line, "junction " + t[0] + " has the demand pattern " + t[3] +
                                  "; demand patterns are not read.");
        }
        Node node;
        node.name = t[0];
        const auto elevation = number(line, t[1], "the elevation");
        if (!elevation) {
            return false;
        }
        node.elevation = *elevation;
        if (t.size() == 3) {
            const auto demand = number(line, t[2], "the demand");
            if (!demand) {
                return false;
            }
            // Only a nonzero demand makes the node an outflow; the multiplier is applied in
            // finish().
            if (*demand != 0) {
                node.kind = NodeKind::Outflow;
                node.outflow = *demand;
            }
        }
        return addNode(line, std::move(node));
    }

    bool reservoir(int line, const std::vector<std::string>& t) {
        // The pattern test comes before the count test, so a three-token line gets the pattern
        // message.
        if (t.size() == 3) {
            return fail(line, "reservoir " + t[0] + " has the head pattern " + t[2] +
                                  "; head patterns are not read.");
        }
        if (t.size() != 2) {
            return fail(line, "a reservoir is ID and head.");
        }
        // Only the first reservoir is taken; its line is named in this message and tells finish()
        // that a source exists.
        if (reservoirLine_ > 0) {
            return fail(line, "a second reservoir, " + t[0] +
                                  ": a network has one source (the "
                                  "first is on line " +
                                  std::to_string(reservoirLine_) + ").");
        }
        const auto head = number(line, t[1], "the head");
        if (!head) {
            return false;
        }
        reservoirLine_ = line;
        Node node;
        node.name = t[0];
        node.kind = NodeKind::Source;
        node.elevation = *head;  // the reservoir's surface, at no pressure
        return addNode(line, std::move(node));
    }

    bool pipe(int line, const std::vector<std::string>& t) {
        if (t.size() < 6 || t.size() > 8) {
            return fail(line,
                        "a pipe is ID, node 1, node 2, length, diameter, roughness and "
                        "optionally minor loss and status.");
        }
        if (network_.pipes.size() >= kMaxPipes) {
            return fail(line, "the network has more than " + formatNumber(kMaxPipes, "#,##0") +
                                  " pipes, the most a network may have.");
        }
        Pipe p;
        p.name = t[0];
        p.from = t[1];
        p.to = t[2];
        // Each later number is parsed only if the one before it succeeded, so only the first bad
        // value is reported. Testing roughness alone covers all three.
        const auto length = number(line, t[3], "the length");
        const auto diameter = length ? number(line, t[4], "the diameter") : std::nullopt;
        const auto roughness = diameter ? number(line, t[5], "the roughness") : std::nullopt;
        if (!roughness) {
            return false;
        }
        p.length = *length;
        p.diameter = *diameter;
        p.c = *roughness;
        if (t.size() >= 7) {
            const auto minor = number(line, t[6], "the minor loss coefficient");
            if (!minor) {
                return false;
            }
            if (*minor != 0) {
                return fail(line, "pipe " + p.name +
                                      " has a minor loss coefficient; minor "
                                      "losses are not read (give fittings in a network file).");
            }
        }
        // The status is compared after upper-casing, so "open" is accepted too.
        if (t.size() == 8 && upper(t[7]) != "OPEN") {
            return fail(line, "pipe " + p.name + " is " + t[7] + "; only open pipes are read.");
        }
        network_.pipes.push_back(std::move(p));
        lines_.pipes.push_back(line);
        return true;
    }

    bool emitter(int line, const std::vector<std::string>& t) {
        if (t.size() != 2) {
            return fail(line, "an emitter is junction ID and coefficient.");
        }
        const auto coefficient = number(line, t[1], "the emitter coefficient");
        if (!coefficient) {
            return false;
        }
        // Held until finish(), because the junction may be defined later in the file.
        emitters_.push_back({line, t[0], *coefficient});
        return true;
    }

    bool coordinate(int line, const std::vector<std::string>& t) {
        if (t.size() != 3) {
            return fail(line, "a coordinate is node ID, X and Y.");
        }
        const auto x = number(line, t[1], "X");
        const auto y = x ? number(line, t[2], "Y") : std::nullopt;
        if (!y) {
            return false;
        }
        // Held like emitters; a later coordinate for the same node overwrites an earlier one.
        coordinates_.push_back({line, t[0], *x, *y});
        return true;
    }

    bool option(int line, const std::vector<std::string>& t) {
        std::vector<std::string> u;
        for (const std::string& token : t) {
            u.push_back(upper(token));
        }
        // Past the last token this gives an empty string, which matches no expected word, so an
        // option missing its value fails. The messages quote the original last token.
        const auto value = [&](std::size_t i) { return i < u.size() ? u[i] : std::string(); };
        const std::string& key = u[0];
        // Units and the pressure unit may come in any order, because finish() converts pressures
        // only after the whole file is read.
        if (key == "UNITS") {
            if (value(1) == "GPM") {
                network_.units = UnitSystem::English;
            } else if (value(1) == "LPM") {
                network_.units = UnitSystem::International;
            } else {
                return fail(line, "the flow units " + t.back() +
                                      " are not read; GPM (English) or LPM (International).");
            }
            return true;
        }
        if (key == "HEADLOSS") {
            if (value(1) != "H-W") {
                return fail(line, "the head-loss formula " + t.back() +
                                      " is not read; only H-W (Hazen-Williams).");
            }
            return true;
        }
        // PRESSURE EXPONENT skips this branch and is accepted through the list below.
        if (key == "PRESSURE" && value(1) != "EXPONENT") {
            if (value(1) != "PSI" && value(1) != "KPA" && value(1) != "METERS") {
                return fail(line,
                            "the pressure unit " + t.back() + " is not read; PSI, KPA or METERS.");
            }
            pressureUnit_ = value(1);
            return true;
        }
        // These two-word options take their value from the third token.
        if (key == "SPECIFIC" || key == "EMITTER" ||
            (key == "DEMAND" && value(1) == "MULTIPLIER")) {
            return numericOption(line, t, u);
        }
        if (key == "DEMAND" && value(1) == "MODEL") {
            if (value(2) != "DDA") {
                return fail(line, "the demand model " + t.back() +
                                      " is not read; demands are met in full (DDA).");
            }
            return true;
        }
        if (key == "PATTERN") {
            return true;  // a default pattern needs [PATTERNS], which is refused when it has one
        }
        if (key == "HYDRAULICS") {
            return fail(line, "a hydraulics file is not read.");
        }
        // Settings of EPANET's own solver, of water quality and of pressure-driven demand
        // (not used with DDA): no part in the balance this program finds.
        static const char* const known[] = {
            "TRIALS",    "ACCURACY",   "UNBALANCED", "CHECKFREQ",   "MAXCHECK",  "DAMPLIMIT",
            "HEADERROR", "FLOWCHANGE", "QUALITY",    "DIFFUSIVITY", "TOLERANCE", "MAP",
            "VISCOSITY", "MINIMUM",    "REQUIRED",   "BACKFLOW",    "PRESSURE"};
        // Options in this list are accepted without looking at their values.
        if (std::find(std::begin(known), std::end(known), key) != std::end(known)) {
            return true;
        }
        return fail(line, "the option " + t[0] + " is not read.");
    }

    // Specific gravity 1, emitter exponent 0.5, and a demand multiplier (applied).
    bool numericOption(int line, const std::vector<std::string>& t,
                       const std::vector<std::string>& u) {
        // The key is two words, so the value is t[2].
        if (t.size() < 3) {
            return fail(
                line, "the option " + t[0] + " " + (t.size() > 1 ? t[1] : "") + " needs a value.");
        }
        const auto value = number(line, t[2], "the option's value");
        if (!value) {
            return false;
        }
        if (u[0] == "SPECIFIC" && *value != 1) {
            return fail(line, "a specific gravity other than 1 is not read (water).");
        }
        if (u[0] == "EMITTER" && *value != 0.5) {
            return fail(line,
                        "an emitter exponent other than 0.5 is not read (sprinklers "
                        "discharge K √p).");
        }
        if (u[0] == "DEMAND") {
            if (*value < 0) {
                return fail(line, "the demand multiplier should not be negative.");
            }
            // A later DEMAND MULTIPLIER line replaces an earlier one; finish() applies the last
            // value to every node, whichever comes first in the file.
            demandMultiplier_ = *value;
        }
        return true;
    }

    // Pressure unit of the file per unit of the network's pressure (psi | bar).
    double filePressurePerOwn() const {
        const bool english = network_.units == UnitSystem::English;
        // Without a PRESSURE option the unit is PSI for GPM files and METERS for LPM files.
        const std::string unit =
            pressureUnit_.empty() ? (english ? "PSI" : "METERS") : pressureUnit_;
        // kPa per psi times bar per kPa gives bar per psi; its inverse is psi per bar, the number
        // of psi in one bar.
        const double psiPerOwn = english ? 1 : 1 / (kEpanetKpaPerPsi * kBarPerKpa);
        if (unit == "PSI") {
            return psiPerOwn;
        }
        if (unit == "KPA") {
            return psiPerOwn * kEpanetKpaPerPsi;
        }
        // psi per own unit, times metres per foot over psi per foot, gives metres of water per own
        // unit.
        return psiPerOwn * kMetresPerFoot / kEpanetPsiPerFoot;  // metres of water
    }

    EpanetReading finish() {
        EpanetReading out;
        const double perOwn = filePressurePerOwn();
        for (Node& node : network_.nodes) {
            node.outflow *= demandMultiplier_;
        }
        for (const Emitter& e : emitters_) {
            const auto it = nodeIndex_.find(e.node);
            // An emitter naming an unknown node or the reservoir refuses the file on the emitter's
            // own line.
            if (it == nodeIndex_.end() || network_.nodes[it->second].kind == NodeKind::Source) {
                return refused(e.line,
                               "an emitter needs a junction; there is no junction " + e.node + ".");
            }
            Node& node = network_.nodes[it->second];
            if (e.coefficient != 0) {
                emitterLines_[it->second] = e.line;
                node.kind = NodeKind::Sprinkler;
                // The emitter gives Q = C √p_file, and p_file = perOwn · p_own, so Q = C √perOwn
                // √p_own. K in the network's units is therefore C √perOwn; for example, perOwn 4
                // and C 2 give K 4.
                node.k = e.coefficient * std::sqrt(perOwn);
                node.minPressure = 0;
            }
        }
        for (const Coordinate& c : coordinates_) {
            const auto it = nodeIndex_.find(c.node);
            if (it == nodeIndex_.end()) {
                return refused(c.line, "there is no node " + c.node + " to place.");
            }
            network_.nodes[it->second].x = c.x;
            network_.nodes[it->second].y = c.y;
        }
        // This check comes after the emitter and coordinate passes, so their line-specific errors
        // are reported first.
        if (reservoirLine_ == 0) {
            out.file.error = "The file has no reservoir: a network needs one source.";
            return out;
        }
        // Only the first problem returned is reported; placed() gives it a line.
        const std::vector<NetworkProblem> problems = checkNetwork(network_, 1);
        if (!problems.empty()) {
            const auto [line, message] = placed(problems.front());
            out.file.error = (line > 0 ? where(line) : std::string()) + message;
            return out;
        }
        // readPast_ is a std::map, so the notes come in section-name order.
        for (const auto& [name, count] : readPast_) {
            out.notes.push_back(name + ": " + std::to_string(count) +
                                (count == 1 ? " line" : " lines") +
                                " read past (no part in one steady hydraulic solve).");
        }
        out.file.lines = lines_;
        // network_ is moved out, which is one reason a Reader is not reused.
        out.file.network = std::move(network_);
        return out;
    }

    // A problem of the network in this file's words, on the line that gives the value: an
    // emitter's coefficient (the node's K) on its [EMITTERS] line, a reservoir's head (the
    // source's elevation) called its head.
    std::pair<int, std::string> placed(const NetworkProblem& problem) const {
        int line = lines_.lineOf(problem);
        std::string message = problem.message;
        if (problem.item == NetworkProblem::Item::Node) {
            const auto emitter = emitterLines_.find(static_cast<std::size_t>(problem.index));
            if (emitter != emitterLines_.end() &&
                (problem.column == "k" || problem.column == "min_pressure")) {
                line = emitter->second;
                replaceWords(message, "the K factor", "the emitter coefficient");
            }
            if (problem.column == "elevation" &&
                network_.nodes[problem.index].kind == NodeKind::Source) {
                replaceWords(message, "the elevation", "the reservoir's head");
            }
        }
        return {line, message};
    }

    // Only the first occurrence is replaced; the text is unchanged when from is absent.
    static void replaceWords(std::string& text, std::string_view from, std::string_view to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }

    // Rows of [EMITTERS] and [COORDINATES] with their lines, kept so finish() can report a bad
    // reference on the line that made it.
    struct Emitter {
        int line;
        std::string node;
        double coefficient;
    };
    struct Coordinate {
        int line;
        std::string node;
        double x, y;
    };

    Network network_;
    NetworkLines lines_;
    // Points into kSections, which has static storage, so the pointer stays valid; null until the
    // first heading.
    const SectionInfo* section_ = nullptr;
    bool ended_ = false;
    // 0 means no reservoir yet, since line numbers start at 1.
    int reservoirLine_ = 0;
    double demandMultiplier_ = 1;
    // Empty until a PRESSURE option sets it; filePressurePerOwn then uses the default for the
    // units.
    std::string pressureUnit_;
    std::unordered_map<std::string, std::size_t> nodeIndex_;
    // Only emitters with a nonzero coefficient are entered, because only those turn their node
    // into a sprinkler.
    std::unordered_map<std::size_t, int> emitterLines_;  // node index, its emitter's line
    std::vector<Emitter> emitters_;
    std::vector<Coordinate> coordinates_;
    std::map<std::string, int> readPast_;
    std::vector<std::pair<int, std::string>> headings_;  // line and name of each heading
    std::string error_;
};

}  // namespace

EpanetReading readEpanetInput(std::string_view bytes) {
    return Reader().read(bytes);
}

// The file is read only up to kMaxNetworkFileBytes; a read error is passed on as the reading's
// error, with no network.
EpanetReading openEpanetInput(const std::filesystem::path& path) {
    const FileBytes file = readFileBytes(path, kMaxNetworkFileBytes);
    if (!file.bytes) {
        EpanetReading out;
        out.file.error = file.error;
        return out;
    }
    return readEpanetInput(*file.bytes);
}

}  // namespace floquist::network
