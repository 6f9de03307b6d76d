#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "network/Network.h"

namespace floquist::network {

namespace {

// The bounds of one Newton solve. A sound network settles in 5 to 20 steps from the starting
// flows; 600 leaves room for the continuation through low pressures and the remote-sprinkler
// changes of demand mode, each a few steps, while a network that cannot balance still ends in
// a fraction of a second at 10,000 pipes. A step whose imbalance does not fall is halved up to
// 30 times (a step of 2^-30 of the Newton step changes no flow in its 15th digit, so further
// halving cannot help).
constexpr int kMaxNewtonSteps = 600;
constexpr int kMaxHalvings = 30;
// The bounds of a solve that finds no balance: the scaled imbalance must fall below this
// fraction of itself within this many steps, at most this many steps in a row may fail to
// reduce it, and one solve evaluates at most this many trial balances in all.
constexpr double kLeastGain = 0.9;
constexpr int kGainWindow = 40;
constexpr int kMaxFutileSteps = 3;
constexpr int kMaxTrials = 3000;
// Demand mode holds one sprinkler at its minimum; when another comes out lower at the balance,
// every head rises and that one is held instead. Each change raises the source head, so the
// held sprinkler settles within a few changes; after 50 a rise still above the tolerance means
// the choice cycles, and the solve ends without a solution rather than looping.
constexpr int kMaxRemoteChanges = 50;
// Newton's method stops within this fraction of the tolerances, or at most this many steps
// after it is within them.
constexpr double kPolish = 1e-4;
constexpr int kMaxPolishingSteps = 1;
// While Newton's method runs, a sprinkler's curve K √p is continued below a small pressure p0
// along its tangent, so that the iterates see one smooth, rising curve through low or
// negative pressures: p0 is 1 % of the sprinkler's minimum pressure, and no less than this
// (psi | bar). A balance with a sprinkler below p0 is settled once more on the exact curve
// (no discharge without pressure).
constexpr double kBendPressureEnglish = 0.01;
constexpr double kBendPressureInternational = 0.0007;
constexpr double kBendFraction = 0.01;
// The first guess's velocity in a pipe that the spanning tree leaves idle, ft/s | m/s.
constexpr double kStartVelocityEnglish = 1;
constexpr double kStartVelocityInternational = 0.3;

// The network as the solver sees it: nodes and pipes by index, every pipe with its friction
// law, every node with its elevation as a pressure (psi | bar).
struct System {
    int nodes = 0;
    int pipes = 0;
    std::vector<int> from, to;
    std::vector<double> R, exponent;  // per pipe
    std::vector<double> idleFlow;     // per pipe, the flow at the start velocity
    std::vector<double> K, minPressure, outflow, elevation;  // per node
    std::vector<double> bend;  // per node, p0 of the sprinkler's continued curve
    int source = -1;
    double flowFloor = 0;  // a pipe's slope is taken at no less than this flow
};

// The unknowns: pipe flows, node heads (pressure plus elevation pressure, psi | bar) and the
// flow into the network at the source.
struct State {
    std::vector<double> Q;
    std::vector<double> h;
    double F = 0;
};

// What holds the balance in place: the source's head (pressure mode), a sprinkler's head at
// its minimum with the source flow free (demand mode), or the source flow (no head fixed).
struct Constraint {
    enum class Kind { SourceHead, RemoteHead, SourceFlow };
    Kind kind = Kind::SourceHead;
    int node = -1;       // the node whose head is fixed
    double head = 0;     // its head
    bool smooth = true;  // the sprinklers' continued curves, else their exact ones
};

double signedLoss(const System& s, int k, double Q) {
    return s.R[k] * Q * std::pow(std::fabs(Q), s.exponent[k] - 1);
}

// A sprinkler's discharge at head h: K √p, continued along its tangent below p0 when
// `smooth`, else nothing without pressure.
double sprinklerDischarge(const System& s, int v, double h, bool smooth) {
    if (s.K[v] <= 0) {
        return 0;
    }
    const double p = h - s.elevation[v];
    const double p0 = s.bend[v];
    if (smooth && p < p0) {
        return HeadDischarge(s.K[v], p0) + s.K[v] / (2 * std::sqrt(p0)) * (p - p0);
    }
    return p > 0 ? HeadDischarge(s.K[v], p) : 0;
}

// The slope of that curve (below p0 on the exact curve too, where it only steers the step).
double sprinklerSlope(const System& s, int v, double h) {
    if (s.K[v] <= 0) {
        return 0;
    }
    return s.K[v] / (2 * std::sqrt(std::max(h - s.elevation[v], s.bend[v])));
}

struct Residual {
    std::vector<double> pipe;  // energy balance, psi | bar
    std::vector<double> node;  // flow balance, gpm | lpm
    double fix = 0;            // the constraint's head, psi | bar
};

// The source's flow when its head is held: whatever leaves it through the pipes.
double flowOutOfSource(const System& s, const State& x) {
    double out = s.outflow[s.source];
    for (int k = 0; k < s.pipes; ++k) {
        if (s.from[k] == s.source) {
            out += x.Q[k];
        } else if (s.to[k] == s.source) {
            out -= x.Q[k];
        }
    }
    return out;
}

void evaluate(const System& s, const State& x, const Constraint& c, Residual& r) {
    r.pipe.resize(s.pipes);
    r.node.assign(s.nodes, 0);
    for (int k = 0; k < s.pipes; ++k) {
        const double Q = x.Q[k];
        r.pipe[k] = signedLoss(s, k, Q) - (x.h[s.from[k]] - x.h[s.to[k]]);
        r.node[s.from[k]] -= Q;
        r.node[s.to[k]] += Q;
    }
    for (int v = 0; v < s.nodes; ++v) {
        r.node[v] -= sprinklerDischarge(s, v, x.h[v], c.smooth) + s.outflow[v];
    }
    if (c.kind == Constraint::Kind::SourceHead) {
        r.node[s.source] = 0;  // the source supplies what leaves it
    } else {
        r.node[s.source] += x.F;
    }
    r.fix = c.kind == Constraint::Kind::SourceFlow ? 0 : x.h[c.node] - c.head;
}

double largest(const std::vector<double>& values) {
    double most = 0;
    for (const double value : values) {
        most = std::max(most, std::fabs(value));
    }
    return most;
}

// One linear step of Newton's method, taken through the node heads. With w = 1 / slope per
// pipe, a pipe's row gives dQ = w (r + dh_from − dh_to); put into the node rows, these leave
// the weighted graph Laplacian plus the sprinklers' slopes, symmetric and positive definite
// once one head is held (or a sprinkler takes the flow). The held node keeps its row and
// column as the identity, so every constraint shares one sparsity pattern, analysed once.
class LinearStep {
  public:
    explicit LinearStep(const System& s) : s_(s) {
        std::vector<Eigen::Triplet<double>> t;
        t.reserve(s.nodes + s.pipes);
        for (int v = 0; v < s.nodes; ++v) {
            t.emplace_back(v, v, 1.0);
        }
        for (int k = 0; k < s.pipes; ++k) {
            t.emplace_back(std::max(s.from[k], s.to[k]), std::min(s.from[k], s.to[k]), 1.0);
        }
        M_.resize(s.nodes, s.nodes);
        M_.setFromTriplets(t.begin(), t.end());
        M_.makeCompressed();
        diagonalSlot_.resize(s.nodes);
        for (int v = 0; v < s.nodes; ++v) {
            diagonalSlot_[v] = slot(v, v);
        }
        pipeSlot_.resize(s.pipes);
        for (int k = 0; k < s.pipes; ++k) {
            pipeSlot_[k] = slot(std::max(s.from[k], s.to[k]), std::min(s.from[k], s.to[k]));
        }
        ldlt_.analyzePattern(M_);
    }

    // dQ, dh, dF for the residual r at the state x; false when the step cannot be taken.
    bool solve(const State& x, const Constraint& c, const std::vector<double>& w, const Residual& r,
               State& dx) {
        const int fixed = c.kind == Constraint::Kind::SourceFlow ? -1 : c.node;
        double* value = M_.valuePtr();
        std::fill(value, value + M_.nonZeros(), 0.0);
        g_.assign(s_.nodes, 0);
        for (int v = 0; v < s_.nodes; ++v) {
            g_[v] = -r.node[v];
            value[diagonalSlot_[v]] = v == fixed ? 1 : sprinklerSlope(s_, v, x.h[v]);
        }
        const double dhFixed = r.fix;
        for (int k = 0; k < s_.pipes; ++k) {
            const int a = s_.from[k];
            const int b = s_.to[k];
            g_[a] -= w[k] * r.pipe[k];
            g_[b] += w[k] * r.pipe[k];
            if (a != fixed) {
                value[diagonalSlot_[a]] += w[k];
            }
            if (b != fixed) {
                value[diagonalSlot_[b]] += w[k];
            }
            if (a != fixed && b != fixed) {
                value[pipeSlot_[k]] -= w[k];
            }
        }
        // The held head's column goes to the right-hand side with its known change.
        rhs_.resize(s_.nodes);
        for (int v = 0; v < s_.nodes; ++v) {
            rhs_[v] = v == fixed ? dhFixed : g_[v];
        }
        if (fixed >= 0) {
            for (int k = 0; k < s_.pipes; ++k) {
                if (s_.from[k] == fixed && s_.to[k] != fixed) {
                    rhs_[s_.to[k]] += w[k] * dhFixed;
                } else if (s_.to[k] == fixed && s_.from[k] != fixed) {
                    rhs_[s_.from[k]] += w[k] * dhFixed;
                }
            }
        }
        ldlt_.factorize(M_);
        if (ldlt_.info() != Eigen::Success) {
            return false;
        }
        const Eigen::VectorXd y1 = ldlt_.solve(rhs_);
        dx.h.assign(y1.data(), y1.data() + s_.nodes);
        dx.F = 0;
        if (c.kind == Constraint::Kind::RemoteHead) {
            // The source flow is one more unknown, settled by the held node's own row.
            Eigen::VectorXd unit = Eigen::VectorXd::Zero(s_.nodes);
            unit[s_.source] = 1;
            const Eigen::VectorXd y2 = ldlt_.solve(unit);
            double along1 = sprinklerSlope(s_, fixed, x.h[fixed]) * dhFixed;
            double along2 = 0;
            for (int k = 0; k < s_.pipes; ++k) {
                const int other = s_.from[k] == fixed ? s_.to[k]
                                  : s_.to[k] == fixed ? s_.from[k]
                                                      : -1;
                if (other >= 0 && other != fixed) {
                    along1 += w[k] * (dhFixed - y1[other]);
                    along2 -= w[k] * y2[other];
                }
            }
            if (along2 == 0 || !std::isfinite(along2)) {
                return false;
            }
            dx.F = (g_[fixed] - along1) / along2;
            for (int v = 0; v < s_.nodes; ++v) {
                dx.h[v] += dx.F * y2[v];
            }
        }
        dx.Q.resize(s_.pipes);
        for (int k = 0; k < s_.pipes; ++k) {
            dx.Q[k] = w[k] * (r.pipe[k] + dx.h[s_.from[k]] - dx.h[s_.to[k]]);
        }
        return std::all_of(dx.h.begin(), dx.h.end(), [](double v) { return std::isfinite(v); }) &&
               std::all_of(dx.Q.begin(), dx.Q.end(), [](double v) { return std::isfinite(v); }) &&
               std::isfinite(dx.F);
    }

  private:
    Eigen::Index slot(int row, int column) const {
        const int* begin = M_.innerIndexPtr() + M_.outerIndexPtr()[column];
        const int* end = M_.innerIndexPtr() + M_.outerIndexPtr()[column + 1];
        return std::lower_bound(begin, end, row) - M_.innerIndexPtr();
    }

    const System& s_;
    Eigen::SparseMatrix<double> M_;  // lower triangle
    std::vector<Eigen::Index> diagonalSlot_, pipeSlot_;
    std::vector<double> g_;
    Eigen::VectorXd rhs_;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower> ldlt_;
};

struct Tolerances {
    double flow = 0;
    double loss = 0;
};

Tolerances tolerances(const Network& n, const SolveOptions& o) {
    const bool english = n.units == UnitSystem::English;
    Tolerances t;
    t.flow = o.flowTolerance > 0 ? o.flowTolerance
                                 : (english ? kFlowToleranceEnglish : kFlowToleranceInternational);
    t.loss = o.lossTolerance > 0 ? o.lossTolerance
                                 : (english ? kLossToleranceEnglish : kLossToleranceInternational);
    return t;
}

double vacuumGauge(UnitSystem units) {
    return units == UnitSystem::English ? kVacuumGaugeEnglish : kVacuumGaugeInternational;
}

// A number for a message: grouped with `decimals` places, or in three significant digits
// where it is too large or too small for that ("-3.1e+27").
std::string shortNumber(double value, int decimals = 2) {
    const double size = std::fabs(value);
    if (size >= 1e9 || (size > 0 && size < std::pow(10.0, -decimals))) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3g", value);
        return buffer;
    }
    return formatNumber(value, "#,##0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

std::string pressureText(const Network& n, double value) {
    const bool english = n.units == UnitSystem::English;
    return shortNumber(value, english ? 2 : 3) + (english ? " psi" : " bar");
}

std::string flowText(const Network& n, double value) {
    const bool english = n.units == UnitSystem::English;
    return shortNumber(value, english ? 2 : 1) + (english ? " gpm" : " lpm");
}

bool converged(const Residual& r, const Tolerances& tol, const Constraint& c, double scale = 1) {
    return largest(r.node) < scale * tol.flow && largest(r.pipe) < scale * tol.loss &&
           std::fabs(r.fix) <= 1e-9 * std::max(1.0, std::fabs(c.head));
}

// Why Newton's method ended.
enum class Outcome {
    Converged,
    Singular,   // a linear step could not be taken
    Stalled,    // the steps no longer gain
    StepLimit,  // kMaxNewtonSteps steps, or kMaxTrials trial balances in one solve
    Cancelled,
};

// Newton's method under one constraint, each step halved until it reduces the residual
// measured as flows (a pipe's energy residual over its slope, the held head times the flow
// its pipes carry per unit of head). It gives up when the steps stop gaining (the imbalance,
// measured against the tolerances, shrinks by less than kLeastGain over kGainWindow steps, or
// kMaxFutileSteps steps in a row find no shorter step that reduces it), and the trial balances
// of one solve are bounded, so that a network without a balance is refused in bounded time.
class Newton {
  public:
    Newton(const System& s, const Tolerances& tol, const std::atomic<bool>* cancel)
        : s_(s), tol_(tol), linear_(s), cancel_(cancel) {}

    Outcome run(State& x, const Constraint& c, int& steps) {
        Residual r;
        evaluate(s_, x, c, r);
        ++trials_;
        std::vector<double> w(s_.pipes);
        int polished = 0;
        int futile = 0;
        double flowMoved = 0;  // the largest flow change of the last step taken
        double windowStart = scaled(r);
        int windowSteps = 0;
        State dx;
        Residual trial;
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            if (c.kind == Constraint::Kind::SourceHead) {
                x.F = flowOutOfSource(s_, x);
            }
            last_ = r;
            // Within the tolerances the step goes on while it still gains, since the
            // imbalances of many nodes add up in the source's flow; and until the last step
            // moved no flow by the flow tolerance, since a flow circulating in a loop of large
            // pipes may lose less head than the loss tolerance.
            if (flowMoved < tol_.flow &&
                (converged(r, tol_, c, kPolish) ||
                 (converged(r, tol_, c) && ++polished > kMaxPolishingSteps))) {
                return Outcome::Converged;
            }
            if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
                return Outcome::Cancelled;
            }
            if (trials_ >= kMaxTrials) {
                return Outcome::StepLimit;
            }
            if (++windowSteps > kGainWindow) {
                const double now = scaled(r);
                if (!(now < kLeastGain * windowStart)) {
                    return Outcome::Stalled;
                }
                windowStart = now;
                windowSteps = 1;
            }
            ++steps;
            for (int k = 0; k < s_.pipes; ++k) {
                const double Q = std::max(std::fabs(x.Q[k]), s_.flowFloor);
                w[k] = 1 / (s_.exponent[k] * s_.R[k] * std::pow(Q, s_.exponent[k] - 1));
            }
            if (!linear_.solve(x, c, w, r, dx)) {
                return Outcome::Singular;
            }
            const double fixWeight = fixedWeight(c, w);
            const double norm = measure(r, w, fixWeight);
            double length = 1;
            for (int halving = 0; halving < kMaxHalvings; ++halving, length /= 2) {
                State y = x;
                for (int k = 0; k < s_.pipes; ++k) {
                    y.Q[k] -= length * dx.Q[k];
                }
                for (int v = 0; v < s_.nodes; ++v) {
                    y.h[v] -= length * dx.h[v];
                }
                y.F -= length * dx.F;
                evaluate(s_, y, c, trial);
                ++trials_;
                const double next = measure(trial, w, fixWeight);
                const bool gains = std::isfinite(next) && next < norm;
                if (gains || halving == kMaxHalvings - 1 || trials_ >= kMaxTrials) {
                    futile = gains ? 0 : futile + 1;
                    if (std::isfinite(next)) {
                        x = std::move(y);
                        std::swap(r, trial);
                        flowMoved = length * largest(dx.Q);
                    }
                    break;
                }
            }
            if (futile >= kMaxFutileSteps) {
                return Outcome::Stalled;
            }
        }
        if (c.kind == Constraint::Kind::SourceHead) {
            x.F = flowOutOfSource(s_, x);
        }
        last_ = r;
        return converged(r, tol_, c) && flowMoved < tol_.flow ? Outcome::Converged
                                                              : Outcome::StepLimit;
    }

    // The residual where the last run ended.
    const Residual& lastResidual() const { return last_; }

    Residual finalResidual(const State& x, const Constraint& c) const {
        Residual r;
        evaluate(s_, x, c, r);
        return r;
    }

  private:
    double fixedWeight(const Constraint& c, const std::vector<double>& w) const {
        if (c.kind == Constraint::Kind::SourceFlow) {
            return 0;
        }
        double sum = sprinklerSlope(s_, c.node, c.head);
        for (int k = 0; k < s_.pipes; ++k) {
            if (s_.from[k] == c.node || s_.to[k] == c.node) {
                sum += w[k];
            }
        }
        return sum;
    }

    double measure(const Residual& r, const std::vector<double>& w, double fixWeight) const {
        double sum = 0;
        for (int k = 0; k < s_.pipes; ++k) {
            const double flow = r.pipe[k] * w[k];
            sum += flow * flow;
        }
        for (const double flow : r.node) {
            sum += flow * flow;
        }
        const double fix = r.fix * fixWeight;
        return std::sqrt(sum + fix * fix);
    }

    // The imbalance against the tolerances: 1 where the larger of them is just met.
    double scaled(const Residual& r) const {
        return std::max(largest(r.node) / tol_.flow, largest(r.pipe) / tol_.loss);
    }

    const System& s_;
    Tolerances tol_;
    LinearStep linear_;
    const std::atomic<bool>* cancel_;
    int trials_ = 0;  // residuals evaluated in this solve, over every run
    Residual last_;
};

// ---- from the input to the solver's system --------------------------------------------

struct Compiled {
    System system;
    std::string problem;            // set when the network cannot be solved as it stands
    std::vector<int> problemNodes;  // the nodes the problem names
};

std::string listOfNames(const Network& n, const std::vector<int>& nodes) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(nodes.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? "" : ", ") + n.nodes[nodes[i]].name;
    }
    if (nodes.size() > shown) {
        text += " and " + std::to_string(nodes.size() - shown) + " more";
    }
    return text;
}

// Nodes that no chain of pipes joins to the source.
std::vector<int> unconnectedNodes(const System& s) {
    std::vector<std::vector<int>> neighbours(s.nodes);
    for (int k = 0; k < s.pipes; ++k) {
        neighbours[s.from[k]].push_back(s.to[k]);
        neighbours[s.to[k]].push_back(s.from[k]);
    }
    std::vector<bool> reached(s.nodes, false);
    std::vector<int> stack = {s.source};
    reached[s.source] = true;
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        for (const int u : neighbours[v]) {
            if (!reached[u]) {
                reached[u] = true;
                stack.push_back(u);
            }
        }
    }
    std::vector<int> missing;
    for (int v = 0; v < s.nodes; ++v) {
        if (!reached[v]) {
            missing.push_back(v);
        }
    }
    return missing;
}

Compiled compile(const Network& n) {
    Compiled out;
    System& s = out.system;
    const bool english = n.units == UnitSystem::English;
    s.nodes = static_cast<int>(n.nodes.size());
    s.pipes = static_cast<int>(n.pipes.size());
    s.bend.assign(s.nodes, english ? kBendPressureEnglish : kBendPressureInternational);
    s.flowFloor = english ? kFlowToleranceEnglish : kFlowToleranceInternational;
    const double pe = waterColumnPressure(n.units, n.headLoss);
    std::unordered_map<std::string_view, int> index;
    index.reserve(n.nodes.size());
    s.K.assign(s.nodes, 0);
    s.minPressure.assign(s.nodes, 0);
    s.outflow.assign(s.nodes, 0);
    s.elevation.assign(s.nodes, 0);
    for (int v = 0; v < s.nodes; ++v) {
        const Node& node = n.nodes[v];
        index.emplace(node.name, v);
        s.elevation[v] = pe * node.elevation;
        // The hose allowance leaves at the source, so that a supply behind it serves the
        // sprinklers with what the hose leaves.
        s.outflow[v] = node.kind == NodeKind::Source ? n.design.hose : node.outflow;
        if (node.kind == NodeKind::Sprinkler && node.open) {
            s.K[v] = node.k;
            s.minPressure[v] = node.minPressure;
            s.bend[v] = std::max(s.bend[v], kBendFraction * node.minPressure);
        }
        if (node.kind == NodeKind::Source) {
            s.source = v;
        }
    }
    s.from.resize(s.pipes);
    s.to.resize(s.pipes);
    s.R.resize(s.pipes);
    s.exponent.resize(s.pipes);
    s.idleFlow.resize(s.pipes);
    const double cv = velocityCoefficient(n.units);
    const double startVelocity = english ? kStartVelocityEnglish : kStartVelocityInternational;
    for (int k = 0; k < s.pipes; ++k) {
        const Pipe& pipe = n.pipes[k];
        s.from[k] = index.at(pipe.from);
        s.to[k] = index.at(pipe.to);
        const PipeLaw law = pipeLaw(pipe, n.units, n.headLoss);
        s.R[k] = law.resistance;
        s.exponent[k] = law.exponent;
        s.idleFlow[k] = startVelocity * pipe.diameter * pipe.diameter / cv;
    }
    const std::vector<int> missing = unconnectedNodes(s);
    if (!missing.empty()) {
        out.problem = (missing.size() == 1 ? "Node " : "Nodes ") + listOfNames(n, missing) +
                      (missing.size() == 1 ? " is" : " are") + " not connected to the source " +
                      n.nodes[s.source].name + ".";
        out.problemNodes = missing;
    }
    return out;
}

// ---- the first guess ------------------------------------------------------------------

// A spanning tree from the source: each node's parent pipe, nodes in the order reached.
struct Tree {
    std::vector<int> order;
    std::vector<int> parentPipe;
};

Tree spanningTree(const System& s) {
    std::vector<int> start(s.nodes + 1, 0);
    for (int k = 0; k < s.pipes; ++k) {
        ++start[s.from[k] + 1];
        ++start[s.to[k] + 1];
    }
    for (int v = 0; v < s.nodes; ++v) {
        start[v + 1] += start[v];
    }
    std::vector<int> incident(2 * static_cast<std::size_t>(s.pipes));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int k = 0; k < s.pipes; ++k) {
        incident[fill[s.from[k]]++] = k;
        incident[fill[s.to[k]]++] = k;
    }
    Tree tree;
    tree.parentPipe.assign(s.nodes, -1);
    std::vector<bool> reached(s.nodes, false);
    tree.order.reserve(s.nodes);
    tree.order.push_back(s.source);
    reached[s.source] = true;
    for (std::size_t i = 0; i < tree.order.size(); ++i) {
        const int v = tree.order[i];
        for (int j = start[v]; j < start[v + 1]; ++j) {
            const int k = incident[j];
            const int u = s.from[k] == v ? s.to[k] : s.from[k];
            if (!reached[u]) {
                reached[u] = true;
                tree.parentPipe[u] = k;
                tree.order.push_back(u);
            }
        }
    }
    return tree;
}

// Flows that meet every node's draw along the tree (the other pipes idle), and the heads
// walked out from the source along them, the source at head 0.
void treeFlows(const System& s, const Tree& tree, const std::vector<double>& draw, State& x) {
    std::vector<double> below(draw);
    for (auto it = tree.order.rbegin(); it != tree.order.rend(); ++it) {
        const int v = *it;
        const int k = tree.parentPipe[v];
        if (k < 0) {
            continue;
        }
        const int parent = s.from[k] == v ? s.to[k] : s.from[k];
        x.Q[k] = s.to[k] == v ? below[v] : -below[v];
        below[parent] += below[v];
    }
}

void treeHeads(const System& s, const Tree& tree, State& x) {
    x.h.assign(s.nodes, 0);
    for (const int v : tree.order) {
        const int k = tree.parentPipe[v];
        if (k < 0) {
            continue;
        }
        const double loss = signedLoss(s, k, x.Q[k]);
        x.h[v] = s.to[k] == v ? x.h[s.from[k]] - loss : x.h[s.to[k]] + loss;
    }
}

double sumOf(const std::vector<double>& values) {
    double total = 0;
    for (const double value : values) {
        total += value;
    }
    return total;
}

// The sprinkler with the least pressure above its minimum; -1 without sprinklers.
int leastMargin(const System& s, const State& x) {
    int found = -1;
    double least = std::numeric_limits<double>::infinity();
    for (int v = 0; v < s.nodes; ++v) {
        if (s.K[v] > 0) {
            const double margin = x.h[v] - s.elevation[v] - s.minPressure[v];
            if (margin < least) {
                least = margin;
                found = v;
            }
        }
    }
    return found;
}

void raiseHeads(State& x, double rise) {
    for (double& h : x.h) {
        h += rise;
    }
}

// ---- the three ways to solve ----------------------------------------------------------

class Solver {
  public:
    Solver(const Network& network, const System& s, const SolveOptions& options)
        : n_(network),
          s_(s),
          tree_(spanningTree(s)),
          newton_(s, tolerances(network, options), options.cancel),
          options_(options) {}

    int steps() const { return steps_; }

    // The source's head given.
    bool atSourceHead(State& x, double sourceHead, std::string& why) {
        const auto guess = [&](int v) {
            return std::max(0.5 * (sourceHead - s_.elevation[v]), s_.minPressure[v]);
        };
        start(x, guess);
        raiseHeads(x, sourceHead - x.h[s_.source]);
        placeSprinklers(x, guess);
        return settle(x, {Constraint::Kind::SourceHead, s_.source, sourceHead}, why);
    }

    // The lowest source head at which every sprinkler has its minimum: Newton's method with
    // the least-served sprinkler held at its minimum and the source flow free; when another
    // sprinkler comes out lower, every head rises until it is at its minimum, and it is held.
    bool demand(State& x, std::string& why) {
        const auto guess = [&](int v) { return s_.minPressure[v]; };
        start(x, guess);
        int remote = leastMargin(s_, x);
        if (remote < 0) {
            why = "Demand needs at least one sprinkler.";
            return false;
        }
        raiseHeads(x, s_.elevation[remote] + s_.minPressure[remote] - x.h[remote]);
        placeSprinklers(x, guess);
        for (int change = 0;; ++change) {
            const Constraint held{Constraint::Kind::RemoteHead, remote,
                                  s_.elevation[remote] + s_.minPressure[remote]};
            if (!settle(x, held, why)) {
                return false;
            }
            const int lowest = leastMargin(s_, x);
            const double rise = s_.elevation[lowest] + s_.minPressure[lowest] - x.h[lowest];
            if (rise <= 1e-9 * std::max(1.0, s_.minPressure[lowest]) ||
                (change >= kMaxRemoteChanges && rise < newtonTolerance().loss)) {
                return true;
            }
            if (change >= kMaxRemoteChanges) {
                why = noBalance();
                return false;
            }
            raiseHeads(x, rise);
            remote = lowest;
        }
    }

    // A given flow into the network at the source.
    bool atSourceFlow(State& x, double flow, std::string& why) {
        const double K = sumOf(s_.K);
        if (K <= 0) {
            why = "A given source flow needs at least one sprinkler to take it.";
            return false;
        }
        // Every sprinkler at the one pressure at which together they take the flow.
        const double wanted = std::max(flow - sumOf(s_.outflow), 0.0);
        const double pressure = (wanted / K) * (wanted / K);
        const auto guess = [&](int) { return pressure; };
        start(x, guess);
        placeSprinklers(x, guess);
        x.F = flow;
        return settle(x, {Constraint::Kind::SourceFlow, -1, 0}, why);
    }

    Tolerances newtonTolerance() const { return tolerances(n_, options_); }

  private:
    // Why no balance was found, with the largest imbalance left where Newton's method ended.
    std::string noBalance(Outcome outcome = Outcome::StepLimit) const {
        const std::string start = "The network's balance could not be found";
        switch (outcome) {
            case Outcome::Cancelled:
                return "The solve was cancelled.";
            case Outcome::Singular:
                return start +
                       ": a Newton step could not be taken (the network's equations "
                       "have no single solution there)" +
                       imbalanceLeft() + ".";
            case Outcome::Stalled:
                return start + ": Newton's method stopped gaining after " + std::to_string(steps_) +
                       " steps" + imbalanceLeft() + ".";
            case Outcome::StepLimit:
            case Outcome::Converged:
                break;
        }
        return start + " within " + std::to_string(steps_) + " Newton steps" + imbalanceLeft() +
               ".";
    }

    // "; the largest imbalance left is 12.5 gpm at node J3", or nothing when none is known.
    std::string imbalanceLeft() const {
        const std::vector<double>& node = newton_.lastResidual().node;
        int worst = -1;
        for (int v = 0; v < static_cast<int>(node.size()); ++v) {
            if (std::isfinite(node[v]) &&
                (worst < 0 || std::fabs(node[v]) > std::fabs(node[worst]))) {
                worst = v;
            }
        }
        if (worst < 0) {
            return {};
        }
        const std::string where = worst < static_cast<int>(n_.nodes.size())
                                      ? "node " + n_.nodes[worst].name
                                      : std::string("the supply");
        return "; the largest imbalance left is " + flowText(n_, std::fabs(node[worst])) + " at " +
               where;
    }

    // Each sprinkler's head where its guessed pressure puts it: then the first linear step
    // starts from the discharges the first flows were built on.
    template <typename Guess>
    void placeSprinklers(State& x, Guess guess) const {
        for (int v = 0; v < s_.nodes; ++v) {
            if (s_.K[v] > 0) {
                x.h[v] = s_.elevation[v] + std::max(guess(v), 0.0);
            }
        }
    }

    // Newton's method on the sprinklers' continued curves, and once more on their exact ones
    // when a sprinkler ends below the bend of its curve.
    bool settle(State& x, Constraint c, std::string& why) {
        if (const Outcome o = newton_.run(x, c, steps_); o != Outcome::Converged) {
            why = noBalance(o);
            return false;
        }
        bool bent = false;
        for (int v = 0; v < s_.nodes; ++v) {
            bent = bent || (s_.K[v] > 0 && x.h[v] - s_.elevation[v] < s_.bend[v]);
        }
        if (!bent) {
            return true;
        }
        c.smooth = false;
        if (const Outcome o = newton_.run(x, c, steps_); o != Outcome::Converged) {
            why = noBalance(o);
            return false;
        }
        return true;
    }

    // First guess: the given start flows, or each sprinkler drawing K √p at the pressure
    // `guess` gives it, carried along a spanning tree; the heads walked out along the tree.
    template <typename Guess>
    void start(State& x, Guess guess) {
        x.Q.assign(s_.pipes, 0);
        if (options_.startFlows.size() == static_cast<std::size_t>(s_.pipes)) {
            x.Q = options_.startFlows;
        } else {
            std::vector<double> sprinklers(s_.nodes, 0);
            for (int v = 0; v < s_.nodes; ++v) {
                if (s_.K[v] > 0) {
                    sprinklers[v] = HeadDischarge(s_.K[v], std::max(guess(v), 0.0));
                }
            }
            std::vector<double> draw(s_.nodes, 0);
            for (int v = 0; v < s_.nodes; ++v) {
                draw[v] = v == s_.source ? 0 : sprinklers[v] + s_.outflow[v];
            }
            treeFlows(s_, tree_, draw, x);
            // A pipe the tree leaves idle starts at a walking pace, so that its slope (and
            // the first step's share of flow through the loops) is of the right size.
            for (int k = 0; k < s_.pipes; ++k) {
                if (x.Q[k] == 0) {
                    x.Q[k] = s_.idleFlow[k];
                }
            }
        }
        treeHeads(s_, tree_, x);
        x.F = flowOutOfSource(s_, x);
    }

    const Network& n_;
    const System& s_;
    Tree tree_;
    Newton newton_;
    const SolveOptions& options_;
    int steps_ = 0;
};

NodeResult nodeResult(const System& s, const State& x, int v) {
    NodeResult r;
    r.pressure = x.h[v] - s.elevation[v];
    r.discharge = v == s.source ? -x.F : sprinklerDischarge(s, v, x.h[v], false) + s.outflow[v];
    return r;
}

void fillResult(const Network& n, const System& s, const State& x, const Residual& r,
                NetworkResult& out) {
    out.sourceFlow = x.F;
    out.sourcePressure = x.h[s.source] - s.elevation[s.source];
    out.mostDemanding = leastMargin(s, x);
    out.nodes.resize(s.nodes);
    for (int v = 0; v < s.nodes; ++v) {
        out.nodes[v] = nodeResult(s, x, v);
    }
    out.pipes.resize(s.pipes);
    const double cv = velocityCoefficient(n.units);
    for (int k = 0; k < s.pipes; ++k) {
        const Pipe& pipe = n.pipes[k];
        PipeResult& p = out.pipes[k];
        p.flow = x.Q[k];
        p.velocity = cv * x.Q[k] / (pipe.diameter * pipe.diameter);
        p.loss = signedLoss(s, k, x.Q[k]);
        p.fittingLength = fittingLength(pipe, n.units);
        p.totalLength = pipe.length + p.fittingLength;
    }
    out.flowResidual = largest(r.node);
    out.energyResidual = largest(r.pipe);
}

double pressureLimit(const Network& n, const SolveOptions& options) {
    if (options.pressureLimit > 0) {
        return options.pressureLimit;
    }
    return n.units == UnitSystem::English ? kDemandPressureLimitEnglish
                                          : kDemandPressureLimitInternational;
}

// The system with the supply put in front of the source: a reservoir at the static pressure
// behind a pipe that loses (static − residual) × (Q / test flow)^1.85.
System withSupply(const System& s, const SupplyCurve& supply, int& reservoir) {
    System t = s;
    reservoir = t.nodes++;
    t.K.push_back(0);
    t.minPressure.push_back(0);
    t.outflow.push_back(0);
    t.bend.push_back(s.bend[s.source]);
    t.elevation.push_back(s.elevation[s.source]);
    t.from.push_back(reservoir);
    t.to.push_back(s.source);
    t.R.push_back((supply.staticPressure - supply.residualPressure) /
                  std::pow(supply.flow, kHazenWilliamsFlowExponent));
    t.exponent.push_back(kHazenWilliamsFlowExponent);
    t.idleFlow.push_back(supply.flow);
    ++t.pipes;
    t.source = reservoir;
    return t;
}

// The residuals of the state as the network's own balance (the source supplying x.F), and
// the results.
void finish(const Network& n, const System& s, const State& x, NetworkResult& out) {
    Residual r;
    const Constraint none{Constraint::Kind::SourceFlow, -1, 0, false};
    evaluate(s, x, none, r);
    out.status = SolveStatus::Solved;
    fillResult(n, s, x, r, out);
}

// The names of up to ten nodes, each with what `detail` says of it, and how many more.
template <typename Detail>
std::string namedList(const Network& n, const std::vector<int>& nodes, Detail detail) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(nodes.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? "" : ", ") + n.nodes[nodes[i]].name + detail(nodes[i]);
    }
    if (nodes.size() > shown) {
        text += " and " + std::to_string(nodes.size() - shown) + " more";
    }
    return text;
}

bool finiteResult(const NetworkResult& r) {
    bool finite = std::isfinite(r.sourceFlow) && std::isfinite(r.sourcePressure) &&
                  std::isfinite(r.demandFlow) && std::isfinite(r.demandPressure) &&
                  std::isfinite(r.supplyPressureAtDemand) && std::isfinite(r.margin) &&
                  std::isfinite(r.flowResidual) && std::isfinite(r.energyResidual);
    for (const NodeResult& v : r.nodes) {
        finite = finite && std::isfinite(v.pressure) && std::isfinite(v.discharge);
    }
    for (const PipeResult& p : r.pipes) {
        finite =
            finite && std::isfinite(p.flow) && std::isfinite(p.velocity) && std::isfinite(p.loss);
    }
    return finite;
}

NetworkResult noSolution(NetworkResult out, std::string message) {
    out.status = SolveStatus::NoSolution;
    out.message = std::move(message);
    out.nodes.clear();
    out.pipes.clear();
    out.belowMinimum.clear();
    out.unsoundReasons.clear();
    out.notes.clear();
    out.mostDemanding = -1;
    return out;
}

// Whether a solved result is one water can have: a number that is not finite makes it no
// solution; a sprinkler below its minimum, a pressure below a full vacuum or (in demand and
// supply modes) a source that takes water in make it not sound, each with its reason.
NetworkResult judged(const Network& n, bool givenFlow, const Tolerances& tol, NetworkResult out) {
    if (!finiteResult(out)) {
        return noSolution(std::move(out),
                          "The solve gave numbers too large to hold (not finite): the network "
                          "has no balance that can be shown.");
    }
    const int count = static_cast<int>(n.nodes.size());
    std::vector<int> vacuum;
    int lowest = -1;
    const double vacuumPressure = vacuumGauge(n.units);
    for (int v = 0; v < count; ++v) {
        const double p = out.nodes[v].pressure;
        const Node& node = n.nodes[v];
        if (node.kind == NodeKind::Sprinkler && node.open && p < node.minPressure - tol.loss) {
            out.belowMinimum.push_back(v);
        }
        if (p < vacuumPressure) {
            vacuum.push_back(v);
            if (lowest < 0 || p < out.nodes[lowest].pressure) {
                lowest = v;
            }
        }
    }
    if (!out.belowMinimum.empty()) {
        const std::size_t below = out.belowMinimum.size();
        out.unsoundReasons.push_back(
            std::to_string(below) +
            (below == 1 ? " sprinkler is below its minimum: "
                        : " sprinklers are below their minimum: ") +
            namedList(n, out.belowMinimum,
                      [&](int v) {
                          return " at " + pressureText(n, out.nodes[v].pressure) + " (minimum " +
                                 pressureText(n, n.nodes[v].minPressure) + ")";
                      }) +
            ".");
    }
    if (!vacuum.empty()) {
        const std::string lowestText =
            n.nodes[lowest].name + " at " + pressureText(n, out.nodes[lowest].pressure);
        out.unsoundReasons.push_back(
            (vacuum.size() == 1 ? "Node " + lowestText + " is"
                                : std::to_string(vacuum.size()) + " nodes (" +
                                      namedList(n, vacuum, [](int) { return std::string(); }) +
                                      ") are, the lowest " + lowestText + ",") +
            " below a full vacuum (" + pressureText(n, vacuumPressure) +
            "): water cannot carry these flows there.");
    }
    if (!givenFlow && out.mode != SolveMode::Pressure && out.sourceFlow < -tol.flow) {
        out.unsoundReasons.push_back("The source takes in " + flowText(n, -out.sourceFlow) +
                                     ": outflows below 0 put in more water than the network "
                                     "takes, and a source that takes water in is not a supply.");
    }
    return out;
}

// Demand mode's point: the lowest source pressure at which every sprinkler has its minimum.
// Where the network needs none (every sprinkler above its minimum at 0 at the source, as
// below a tank on a hill), the flows it delivers at 0 at the source, with a note.
bool demandPoint(const Network& n, const System& s, const SolveOptions& options, State& x,
                 NetworkResult& out, std::string& why) {
    Solver solver(n, s, options);
    const bool ok = solver.demand(x, why);
    out.newtonSteps += solver.steps();
    if (!ok) {
        return false;
    }
    const double pressure = x.h[s.source] - s.elevation[s.source];
    const double limit = pressureLimit(n, options);
    if (pressure > limit) {
        const int remote = leastMargin(s, x);
        why = "Sprinkler " + n.nodes[remote].name + " cannot reach its minimum of " +
              pressureText(n, s.minPressure[remote]) + " below " + pressureText(n, limit) +
              " at the source (it needs " + pressureText(n, pressure) + ").";
        return false;
    }
    if (pressure >= 0) {
        return true;
    }
    Solver atZero(n, s, options);
    const bool met = atZero.atSourceHead(x, s.elevation[s.source], why);
    out.newtonSteps += atZero.steps();
    if (met) {
        out.notes.push_back("The network needs no pressure at the source: with " +
                            pressureText(n, 0) +
                            " there every sprinkler has more than its "
                            "minimum. The result is what the network delivers at " +
                            pressureText(n, 0) + " at the source.");
    }
    return met;
}

// Supply mode from the demand point in x: the supply's pressure at that flow and the margin,
// then the operating point where the network meets the supply curve, into x.
bool operatingPoint(const Network& n, const System& s, const SolveOptions& options,
                    const Tolerances& tol, State& x, NetworkResult& out, std::string& why) {
    out.demandFlow = x.F;
    out.demandPressure = x.h[s.source] - s.elevation[s.source];
    if (x.F < -tol.flow) {
        why = "At its demand point the network puts " + flowText(n, -x.F) +
              " into the source: a supply curve gives no pressure for water flowing into it, so "
              "there is no margin (outflows below 0 put in more water than the network takes).";
        return false;
    }
    out.demandFlow = std::max(x.F, 0.0);
    out.supplyPressureAtDemand = n.supply.pressureAt(out.demandFlow);
    out.margin = out.supplyPressureAtDemand - out.demandPressure;
    out.requiredMargin = n.design.safetyMargin.requiredAt(out.demandPressure);
    out.belowRequiredMargin = n.design.safetyMargin.given() && out.margin < out.requiredMargin;
    if (n.supply.staticPressure - n.supply.residualPressure <= 0) {
        // A supply without loss holds its static pressure at every flow.
        Solver flat(n, s, options);
        const bool met = flat.atSourceHead(x, n.supply.staticPressure + s.elevation[s.source], why);
        out.newtonSteps += flat.steps();
        return met;
    }
    int reservoir = -1;
    const System t = withSupply(s, n.supply, reservoir);
    Solver supplied(n, t, options);
    State y;
    const bool met =
        supplied.atSourceHead(y, n.supply.staticPressure + t.elevation[reservoir], why);
    out.newtonSteps += supplied.steps();
    if (!met) {
        return false;
    }
    // Back to the network's own pipes and nodes, the supply pipe's flow into the source.
    x.Q.assign(y.Q.begin(), y.Q.end() - 1);
    x.h.assign(y.h.begin(), y.h.end() - 1);
    x.F = y.Q.back();
    return true;
}

NetworkResult solveChecked(const Network& n, SolveMode mode, std::optional<double> sourceFlow,
                           const SolveOptions& options) {
    NetworkResult out;
    out.mode = mode;
    const std::vector<NetworkProblem> problems =
        checkNetwork(n, sourceFlow ? std::nullopt : std::optional<SolveMode>(mode), 1);
    if (!problems.empty()) {
        out.status = SolveStatus::Invalid;
        out.message = problems.front().message;
        return out;
    }
    if (sourceFlow && !(std::isfinite(*sourceFlow) && *sourceFlow > 0)) {
        out.status = SolveStatus::Invalid;
        out.message = "The source flow should be more than 0.";
        return out;
    }
    const Compiled compiled = compile(n);
    if (!compiled.problem.empty()) {
        out.problemNodes = compiled.problemNodes;
        return noSolution(std::move(out), compiled.problem);
    }
    const System& s = compiled.system;
    const Tolerances tol = tolerances(n, options);
    State x;
    std::string why;
    bool ok = false;
    if (sourceFlow) {
        Solver solver(n, s, options);
        ok = solver.atSourceFlow(x, *sourceFlow, why);
        out.newtonSteps = solver.steps();
    } else if (mode == SolveMode::Pressure) {
        Solver solver(n, s, options);
        ok = solver.atSourceHead(x, n.sourcePressure + s.elevation[s.source], why);
        out.newtonSteps = solver.steps();
    } else {
        ok = demandPoint(n, s, options, x, out, why) &&
             (mode != SolveMode::Supply || operatingPoint(n, s, options, tol, x, out, why));
    }
    if (!ok) {
        return noSolution(std::move(out), why);
    }
    finish(n, s, x, out);
    return judged(n, sourceFlow.has_value(), tol, std::move(out));
}

}  // namespace

double SafetyMargin::requiredAt(double demandPressure) const {
    return std::max(pressure, percent / 100 * std::abs(demandPressure));
}

double SupplyCurve::pressureAt(double q) const {
    if (flow <= 0) {
        return staticPressure;
    }
    return staticPressure -
           (staticPressure - residualPressure) * std::pow(q / flow, kHazenWilliamsFlowExponent);
}

NetworkResult solveNetwork(const Network& network, const SolveOptions& options) {
    return solveNetwork(network, network.solve, options);
}

NetworkResult solveNetwork(const Network& network, SolveMode mode, const SolveOptions& options) {
    return solveChecked(network, mode, std::nullopt, options);
}

NetworkResult solveNetworkAtSourceFlow(const Network& network, double sourceFlow,
                                       const SolveOptions& options) {
    NetworkResult out = solveChecked(network, network.solve, sourceFlow, options);
    return out;
}

}  // namespace floquist::network
