#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "network/Network.h"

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

inline Node junction(std::string name, double elevation = 0) {
    Node n;
    n.name = std::move(name);
    n.elevation = elevation;
    return n;
}

inline Node source(std::string name, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Source;
    return n;
}

inline Node sprinkler(std::string name, double k, double minPressure, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Sprinkler;
    n.k = k;
    n.minPressure = minPressure;
    return n;
}

inline Node outflow(std::string name, double flow, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Outflow;
    n.outflow = flow;
    return n;
}

inline Pipe pipe(std::string name, std::string from, std::string to, double diameter,
                 double length, double c = 120) {
    Pipe p;
    p.name = std::move(name);
    p.from = std::move(from);
    p.to = std::move(to);
    p.diameter = diameter;
    p.length = length;
    p.c = c;
    return p;
}

}  // namespace floquist::network::test_support
