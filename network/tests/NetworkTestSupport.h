#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "core/Units.h"
#include "network/Network.h"
#include "network/tests/NetworkGenerator.h"

namespace floquist::network::test_support {

// Compares two computed numbers with a relative tolerance (and the same as an absolute one
// near zero): |actual − expected| ≤ tolerance × max(1, |expected|).
inline ::testing::AssertionResult near(double actual, double expected, double tolerance) {
    const double allowed = tolerance * std::max(1.0, std::fabs(expected));
    if (std::fabs(actual - expected) <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                         << actual - expected << " (allowed " << allowed << ")";
}

// A network in the other unit system: every length, diameter, K, pressure and flow converted
// (the supply and the supply test's elevation too).
inline Network convertedTo(Network n, UnitSystem units) {
    if (n.units == units) {
        return n;
    }
    using Q = calcfile::Quantity;
    const UnitSystem from = n.units;
    const auto to = [&](double v, Q q) { return calcfile::convert(v, q, from, units); };
    n.units = units;
    for (Node& node : n.nodes) {
        node.elevation = to(node.elevation, Q::Length);
        node.k = to(node.k, Q::KFactor);
        node.minPressure = to(node.minPressure, Q::Pressure);
        node.outflow = to(node.outflow, Q::Flow);
    }
    for (Pipe& pipe : n.pipes) {
        pipe.diameter = to(pipe.diameter, Q::Diameter);
        pipe.length = to(pipe.length, Q::Length);
    }
    n.sourcePressure = to(n.sourcePressure, Q::Pressure);
    n.supply = {to(n.supply.staticPressure, Q::Pressure), to(n.supply.residualPressure, Q::Pressure),
                to(n.supply.flow, Q::Flow)};
    if (n.supplyTest.elevation) {
        n.supplyTest.elevation = to(*n.supplyTest.elevation, Q::Length);
    }
    return n;
}

}  // namespace floquist::network::test_support
