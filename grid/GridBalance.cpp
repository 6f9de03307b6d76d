#include "grid/GridBalance.h"

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::grid {

namespace {

constexpr double kFlowTolerance = 0.001;  // gpm | lpm at every node
constexpr double kLossTolerance = 1e-7;   // psi | bar along every segment
constexpr int kMaxNewtonSteps = 200;
constexpr int kMaxRemoteChanges = 20;
constexpr double kSmallestSlope = 1e-9;  // keeps a segment without flow in the Jacobian

// Nodes and pipes of the grid: near-main nodes 0..BL−1, far-main nodes BL..2BL−1, then the
// open heads. Each segment runs from its near-side node to its far-side node.
struct Network {
    int nodes = 0;
    std::vector<int> from, to;  // per segment 1..N
    std::vector<bool> isHead;   // per node
    int feedNode = 0;
};

Network buildNetwork(const GridModel& m) {
    Network net;
    const int BL = m.BL;
    const auto near = [](int j) { return j - 1; };
    const auto far = [BL](int j) { return BL + j - 1; };
    net.nodes = 2 * BL;
    net.from.assign(m.N + 1, 0);
    net.to.assign(m.N + 1, 0);
    net.isHead.assign(2 * BL, false);
    net.feedNode = near(m.location);
    for (int n = 1; n <= m.N; ++n) {
        const GridSegment& s = m.segments[n];
        switch (s.kind) {
            case SegmentKind::NearMain:
                net.from[n] = near(s.line);
                net.to[n] = near(s.line + 1);
                break;
            case SegmentKind::FarMain:
                net.from[n] = far(s.line);
                net.to[n] = far(s.line + 1);
                break;
            case SegmentKind::WholeLine:
                net.from[n] = near(s.line);
                net.to[n] = far(s.line);
                break;
            default: {
                // Head s (s ≥ 1) is the far-side node of segment s of its line.
                if (s.position == 0) {
                    net.to[n] = far(s.line);
                } else {
                    net.to[n] = net.from[n - 1];
                }
                const bool nearEnd =
                    s.kind == SegmentKind::NearEndFull || s.kind == SegmentKind::NearEndOdd;
                if (nearEnd) {
                    net.from[n] = near(s.line);
                } else {
                    net.from[n] = net.nodes++;
                    net.isHead.push_back(true);
                }
                break;
            }
        }
    }
    return net;
}

struct State {
    std::vector<double> Q;  // 1..N
    std::vector<double> p;  // per node
    double feed = 0;
};

// K √p, continued below a small pressure p0 along its tangent, so that Newton's method sees
// one smooth, rising curve while an iterate passes through low or negative pressures. Every
// head of the solution is at `MEHP` or above, where the discharge is exactly K √p.
struct HeadCurve {
    double K = 0;
    double p0 = 0;

    double discharge(double p) const {
        if (p >= p0) {
            return HeadDischarge(K, p);
        }
        return HeadDischarge(K, p0) + slope(p0) * (p - p0);
    }
    double slope(double p) const { return K / (2 * std::sqrt(std::max(p, p0))); }
};

HeadCurve headCurve(const GridModel& m) {
    return {m.design.Kfactor, 0.01 * m.design.MEHP};
}

// Residuals: segments (loss balance), nodes (flow balance), the remote head at `MEHP`.
Eigen::VectorXd residual(const GridModel& m, const Network& net, const State& x, int remote) {
    const int N = m.N;
    Eigen::VectorXd r = Eigen::VectorXd::Zero(N + net.nodes + 1);
    for (int n = 1; n <= N; ++n) {
        const double R = m.segments[n].resistance;
        const double Q = x.Q[n];
        r[n - 1] = R * Q * std::pow(std::fabs(Q), kHazenWilliamsFlowExponent - 1) -
                   (x.p[net.from[n]] - x.p[net.to[n]]);
        r[N + net.from[n]] -= Q;
        r[N + net.to[n]] += Q;
    }
    for (int v = 0; v < net.nodes; ++v) {
        if (net.isHead[v]) {
            r[N + v] -= headCurve(m).discharge(x.p[v]);
        }
    }
    r[N + net.feedNode] += x.feed;
    r[N + net.nodes] = x.p[remote] - m.design.MEHP;
    return r;
}

Eigen::SparseMatrix<double> jacobian(const GridModel& m, const Network& net, const State& x,
                                     int remote) {
    const int N = m.N;
    const int size = N + net.nodes + 1;
    std::vector<Eigen::Triplet<double>> t;
    t.reserve(6 * N + net.nodes + 4);
    for (int n = 1; n <= N; ++n) {
        const double R = m.segments[n].resistance;
        const double slope =
            std::max(kHazenWilliamsFlowExponent * R *
                         std::pow(std::fabs(x.Q[n]), kHazenWilliamsFlowExponent - 1),
                     kSmallestSlope);
        t.emplace_back(n - 1, n - 1, slope);
        t.emplace_back(n - 1, N + net.from[n], -1.0);
        t.emplace_back(n - 1, N + net.to[n], 1.0);
        t.emplace_back(N + net.from[n], n - 1, -1.0);
        t.emplace_back(N + net.to[n], n - 1, 1.0);
    }
    for (int v = 0; v < net.nodes; ++v) {
        if (net.isHead[v]) {
            t.emplace_back(N + v, N + v, -headCurve(m).slope(x.p[v]));
        }
    }
    t.emplace_back(N + net.feedNode, size - 1, 1.0);
    t.emplace_back(size - 1, N + remote, 1.0);
    Eigen::SparseMatrix<double> J(size, size);
    J.setFromTriplets(t.begin(), t.end());
    return J;
}

bool converged(const Eigen::VectorXd& r, int N, double* flowResidual) {
    double loss = 0;
    double flow = 0;
    for (int i = 0; i < r.size() - 1; ++i) {
        (i < N ? loss : flow) = std::max(i < N ? loss : flow, std::fabs(r[i]));
    }
    *flowResidual = flow;
    return flow < kFlowTolerance && loss < kLossTolerance && std::fabs(r[r.size() - 1]) < 1e-9;
}

State apply(const State& x, const Eigen::VectorXd& dx, double step, int N) {
    State y = x;
    for (int n = 1; n <= N; ++n) {
        y.Q[n] -= step * dx[n - 1];
    }
    for (std::size_t v = 0; v < y.p.size(); ++v) {
        y.p[v] -= step * dx[N + static_cast<Eigen::Index>(v)];
    }
    y.feed -= step * dx[dx.size() - 1];
    return y;
}

// Newton's method with the remote head fixed; halves a step that does not reduce the residual.
bool newton(const GridModel& m, const Network& net, State& x, int remote, GridExactSolution& out) {
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    Eigen::VectorXd r = residual(m, net, x, remote);
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        if (converged(r, m.N, &out.flowResidual)) {
            return true;
        }
        ++out.newtonSteps;
        const Eigen::SparseMatrix<double> J = jacobian(m, net, x, remote);
        if (step == 0) {
            lu.analyzePattern(J);  // the same pattern at every step
        }
        lu.factorize(J);
        if (lu.info() != Eigen::Success) {
            return false;
        }
        const Eigen::VectorXd dx = lu.solve(r);
        if (lu.info() != Eigen::Success || !dx.allFinite()) {
            return false;
        }
        // The step is judged on the residuals as flows: a segment's loss residual divided by
        // the slope of its loss curve, the remote head's pressure by that of its discharge.
        Eigen::VectorXd weight = Eigen::VectorXd::Ones(r.size());
        for (int n = 1; n <= m.N; ++n) {
            weight[n - 1] = 1 / J.coeff(n - 1, n - 1);
        }
        weight[r.size() - 1] = headCurve(m).slope(m.design.MEHP);
        double length = 1;
        const double norm = r.cwiseProduct(weight).norm();
        for (int halving = 0; halving < 30; ++halving, length /= 2) {
            State y = apply(x, dx, length, m.N);
            Eigen::VectorXd ry = residual(m, net, y, remote);
            if (ry.allFinite() && (ry.cwiseProduct(weight).norm() < norm || halving == 29)) {
                x = std::move(y);
                r = std::move(ry);
                break;
            }
        }
    }
    return converged(r, m.N, &out.flowResidual);
}

// A first guess that satisfies the node balances: each line fed from the near main with the
// nominal head demands, the far main idle.
void nominalFlows(const GridModel& m, State& x) {
    const double q = m.design.Den * m.design.HdSp * m.design.LineSp;
    std::vector<double> lineDemand(m.BL + 1, 0);
    for (int j = m.j0; j <= m.BL; ++j) {
        const int first = m.lineFirst[j];
        for (int n = first; n <= m.lineLast[j]; ++n) {
            x.Q[n] = q * (n - first);
        }
        lineDemand[j] = q * (m.lineLast[j] - first);
    }
    double total = 0;
    for (int j = 1; j <= m.BL; ++j) {
        total += lineDemand[j];
    }
    double upstream = 0;
    for (int j = 1; j < m.BL; ++j) {
        upstream += lineDemand[j];
        x.Q[m.nearSegment(j)] = j < m.location ? -upstream : total - upstream;
    }
}

}  // namespace

double gridFeedMainLoss(const GridModel& m, double flow) {
    const GridDesign& d = m.design;
    const double cPower = std::pow(d.Cfactor, kHazenWilliamsFlowExponent);
    const double flowPower = std::pow(flow, kHazenWilliamsFlowExponent);
    const double tee =
        m.k * m.Xf * flowPower / (cPower * std::pow(d.NMDia, kHazenWilliamsDiameterExponent));
    double loss = 0;
    for (int i = 0; i < 5; ++i) {
        if (d.feedDia[i] != 0 && std::nearbyint(d.feedLength[i]) != 0) {
            loss += tee + m.k * d.feedLength[i] * flowPower /
                              (cPower * std::pow(d.feedDia[i], kHazenWilliamsDiameterExponent));
        }
    }
    return loss;
}

GridExactSolution solveGridExactly(const GridModel& m, const std::vector<float>& startFlows) {
    GridExactSolution out;
    const Network net = buildNetwork(m);
    State x;
    x.Q.assign(m.N + 1, 0);
    x.p.assign(net.nodes, m.design.MEHP);
    if (static_cast<int>(startFlows.size()) == m.N + 1) {
        for (int n = 1; n <= m.N; ++n) {
            x.Q[n] = startFlows[n];
        }
    } else {
        nominalFlows(m, x);
    }
    x.feed = m.design.Den * m.design.Area;
    // Start at the last open head of the remote line, then move to the lowest head found.
    int remote = net.from[m.N - 1];
    for (int change = 0; change < kMaxRemoteChanges; ++change) {
        if (!newton(m, net, x, remote, out)) {
            return out;
        }
        int lowest = remote;
        for (int v = 0; v < net.nodes; ++v) {
            if (net.isHead[v] && x.p[v] < x.p[lowest]) {
                lowest = v;
            }
        }
        if (x.p[lowest] >= m.design.MEHP - 1e-9) {
            out.solved = true;
            break;
        }
        // Raise every pressure until the lower head is at `MEHP`: the segments keep their
        // balance, only the heads discharge more, and Newton's method goes on from there.
        const double rise = m.design.MEHP - x.p[lowest];
        for (double& p : x.p) {
            p += rise;
        }
        remote = lowest;
    }
    if (!out.solved) {
        return out;
    }
    out.flow = x.feed;
    out.feedNodePressure = x.p[net.feedNode];
    out.feedMainLoss = gridFeedMainLoss(m, out.flow);
    out.supplyPressure = out.feedNodePressure + m.pe * m.design.Elev + out.feedMainLoss;
    out.lowestHeadPressure = x.p[remote];
    out.segmentFlow = x.Q;
    return out;
}

GridBalanceCheck checkGridBalance(const GridModel& m, const GridFieldTexts& outputs,
                                  const std::vector<float>& startFlows) {
    GridBalanceCheck check;
    // The network has one balance: the start only decides how soon Newton's method gets there.
    GridExactSolution exact = solveGridExactly(m, startFlows);
    if (!exact.solved && !startFlows.empty()) {
        exact = solveGridExactly(m, {});
    }
    const bool english = m.units == UnitSystem::English;
    const char* flowUnit = english ? "gpm" : "lpm";
    const char* pressureUnit = english ? "psi" : "bar";
    const char* pressurePattern = english ? "###0.00" : "###0.000";
    if (!exact.solved) {
        check.solved = false;
        check.settled = false;
        check.text = "Exact balance: could not be found for this design; the result is unchecked.";
        return check;
    }
    const auto shown = [&outputs](const char* field) {
        const auto it = outputs.find(field);
        return it == outputs.end() ? 0.0 : parseDisplayedNumber(it->second).value_or(0);
    };
    check.solved = true;
    check.flow = exact.flow;
    check.pressure = exact.supplyPressure;
    check.flowShortfall = exact.flow - shown("Flow");
    check.pressureShortfall = exact.supplyPressure - shown("Pres");
    const double pressureLimit =
        english ? kUnsettledPressureEnglish : kUnsettledPressureInternational;
    check.settled = check.flowShortfall <= kUnsettledFlowFraction * exact.flow &&
                    check.pressureShortfall <= pressureLimit;
    const auto amount = [](double shortfall, const std::string& text, const char* unit) {
        return text + " " + unit + (shortfall >= 0 ? " below" : " above");
    };
    const std::string flowDelta = amount(
        check.flowShortfall, formatNumber(std::fabs(check.flowShortfall), "###0.0"), flowUnit);
    const std::string pressureDelta =
        amount(check.pressureShortfall,
               formatNumber(std::fabs(check.pressureShortfall), pressurePattern), pressureUnit);
    const std::string exactText = formatNumber(exact.flow, "###0.0") + " " + flowUnit + " at " +
                                  formatNumber(exact.supplyPressure, pressurePattern) + " " +
                                  pressureUnit;
    if (check.settled) {
        check.text = "Exact balance: " + exactText + "; Min Flow is " + flowDelta +
                     " and Min Pres " + pressureDelta + " it.";
    } else {
        check.text = "Not settled: the exact balance is " + exactText + "; Min Flow is " +
                     flowDelta + " and Min Pres " + pressureDelta +
                     " it. More iterations or another design are needed.";
    }
    return check;
}

}  // namespace floquist::grid
