// Arbitrary bytes as a network file and as an EPANET input file: the readers must accept the
// file whole or refuse it with a message, never crash or hang; a network they accept is
// solved (every result finite, or a reason given), and a network file accepted must write
// back as the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "network/EpanetInput.h"
#include "network/Network.h"
#include "network/NetworkFile.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void solveAndCheck(const floquist::network::Network& network) {
    using floquist::network::SolveStatus;
    const floquist::network::NetworkResult result = floquist::network::solveNetwork(network);
    check(result.status != SolveStatus::Invalid);
    if (!result.solved()) {
        check(!result.message.empty());
        return;
    }
    check(std::isfinite(result.sourceFlow) && std::isfinite(result.sourcePressure));
    for (const auto& node : result.nodes) {
        check(std::isfinite(node.pressure) && std::isfinite(node.discharge));
    }
    for (const auto& pipe : result.pipes) {
        check(std::isfinite(pipe.flow) && std::isfinite(pipe.loss));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const floquist::network::NetworkFileReading file = floquist::network::readNetworkFile(bytes);
    check(file.network.has_value() != !file.error.empty());
    if (file.network) {
        const std::string text = floquist::network::networkFileText(*file.network);
        const floquist::network::NetworkFileReading again =
            floquist::network::readNetworkFile(text);
        check(again.network && floquist::network::networkFileText(*again.network) == text);
        solveAndCheck(*file.network);
    }
    const floquist::network::EpanetReading epanet = floquist::network::readEpanetInput(bytes);
    check(epanet.file.network.has_value() != !epanet.file.error.empty());
    if (epanet.file.network) {
        solveAndCheck(*epanet.file.network);
    }
    return 0;
}
