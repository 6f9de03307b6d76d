// Arbitrary bytes as a network file and as an EPANET input file: the readers must accept the
// file whole or refuse it with a message, never crash or hang; a network file accepted must
// write back as the same text; a network they accept is solved in its own mode, and the
// result is judged by its numbers: a no-solution gives its reason and no numbers; a solved
// result holds no NaN or infinity; a sound one has no pressure below a full vacuum, no source
// that takes water in (demand and supply modes) and, recomputed here from its pipe flows and
// discharges, a flow imbalance within the tolerance at every node; every sprinkler below its
// minimum is listed, and only those.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "network/EpanetInput.h"
#include "network/Network.h"
#include "network/NetworkFile.h"

namespace {

using floquist::fuzz::check;
namespace net = floquist::network;

bool finite(double value) {
    return std::isfinite(value);
}

// The flow imbalance at every node, from the result's own numbers: what the pipes bring in,
// less what they take away and what leaves the network there.
std::vector<double> imbalances(const net::Network& n, const net::NetworkResult& r) {
    std::vector<double> balance(n.nodes.size(), 0);
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        balance[v] = -r.nodes[v].discharge;
    }
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        const auto at = [&](const std::string& name) {
            return static_cast<std::size_t>(
                std::find_if(n.nodes.begin(), n.nodes.end(),
                             [&](const net::Node& node) { return node.name == name; }) -
                n.nodes.begin());
        };
        balance[at(n.pipes[k].from)] -= r.pipes[k].flow;
        balance[at(n.pipes[k].to)] += r.pipes[k].flow;
    }
    return balance;
}

void solveAndJudge(const net::Network& n) {
    const net::NetworkResult r = net::solveNetwork(n);
    check(r.status != net::SolveStatus::Invalid);
    if (!r.solved()) {
        check(!r.message.empty() && r.nodes.empty() && r.pipes.empty());
        return;
    }
    check(r.nodes.size() == n.nodes.size() && r.pipes.size() == n.pipes.size());
    check(finite(r.sourceFlow) && finite(r.sourcePressure) && finite(r.margin) &&
          finite(r.demandFlow) && finite(r.supplyPressureAtDemand));
    for (const auto& node : r.nodes) {
        check(finite(node.pressure) && finite(node.discharge));
    }
    for (const auto& pipe : r.pipes) {
        check(finite(pipe.flow) && finite(pipe.velocity) && finite(pipe.loss));
    }
    const bool english = n.units == floquist::UnitSystem::English;
    const double tolerance = english ? net::kFlowToleranceEnglish : net::kFlowToleranceInternational;
    const double loss = english ? net::kLossToleranceEnglish : net::kLossToleranceInternational;
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        const bool below = n.nodes[v].kind == net::NodeKind::Sprinkler &&
                           r.nodes[v].pressure < n.nodes[v].minPressure - loss;
        check(below == (std::find(r.belowMinimum.begin(), r.belowMinimum.end(),
                                  static_cast<int>(v)) != r.belowMinimum.end()));
    }
    if (!r.sound()) {
        check(!r.unsoundReasons.empty());
        return;
    }
    const double vacuum = english ? net::kVacuumGaugeEnglish : net::kVacuumGaugeInternational;
    for (const auto& node : r.nodes) {
        check(node.pressure >= vacuum);
    }
    if (r.mode != net::SolveMode::Pressure) {
        check(r.sourceFlow >= -tolerance);
    }
    const std::vector<double> balance = imbalances(n, r);
    for (std::size_t v = 0; v < balance.size(); ++v) {
        // The solver's sums and these may round differently in the last digits of large flows.
        double carried = std::fabs(r.nodes[v].discharge);
        for (std::size_t k = 0; k < n.pipes.size(); ++k) {
            if (n.pipes[k].from == n.nodes[v].name || n.pipes[k].to == n.nodes[v].name) {
                carried += std::fabs(r.pipes[k].flow);
            }
        }
        check(std::fabs(balance[v]) <= tolerance + 1e-12 * carried);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const net::NetworkFileReading file = net::readNetworkFile(bytes);
    check(file.network.has_value() != !file.error.empty());
    if (file.network) {
        const std::string text = net::networkFileText(*file.network);
        const net::NetworkFileReading again = net::readNetworkFile(text);
        check(again.network && net::networkFileText(*again.network) == text);
        solveAndJudge(*file.network);
    }
    const net::EpanetReading epanet = net::readEpanetInput(bytes);
    check(epanet.file.network.has_value() != !epanet.file.error.empty());
    if (epanet.file.network) {
        solveAndJudge(*epanet.file.network);
    }
    return 0;
}
