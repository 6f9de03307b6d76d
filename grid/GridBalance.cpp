#include "grid/GridBalance.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::grid {

namespace {

constexpr double kFlowTolerance = 0.001;  // gpm | lpm at every node
constexpr double kLossTolerance = 1e-7;   // psi | bar along every segment
constexpr int kMaxNewtonSteps = 600;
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

// The slope of each segment's loss curve, 1.85 R |Q|^0.85, kept above a small value so that a
// segment without flow stays in the linear step.
std::vector<double> lossSlopes(const GridModel& m, const State& x) {
    std::vector<double> slope(m.N + 1, 0);
    for (int n = 1; n <= m.N; ++n) {
        const double R = m.segments[n].resistance;
        slope[n] = std::max(kHazenWilliamsFlowExponent * R *
                                std::pow(std::fabs(x.Q[n]), kHazenWilliamsFlowExponent - 1),
                            kSmallestSlope);
    }
    return slope;
}

// One linear step of Newton's method: the Jacobian's system solved through the node
// pressures. With w = 1 / slope per segment, the segment rows give dQ = w (r + dp_from −
// dp_to); put into the node rows, they leave a weighted graph Laplacian plus the heads' slopes
// (symmetric and positive definite once the remote head's pressure is fixed), with the feed
// change as one more unknown that the remote head's row settles.
class NodalStep {
  public:
    NodalStep(const Network& net, int remote) : net_(net), remote_(remote), index_(net.nodes, -1) {
        int next = 0;
        for (int v = 0; v < net.nodes; ++v) {
            if (v != remote) {
                index_[v] = next++;
            }
        }
        size_ = next;
    }

    // dx (segments, nodes, feed) for the residual r at the slopes of x; false when the step
    // cannot be taken.
    bool solve(const GridModel& m, const State& x, const std::vector<double>& slope,
               const Eigen::VectorXd& r, Eigen::VectorXd& dx) {
        const int N = m.N;
        const HeadCurve curve = headCurve(m);
        std::vector<Eigen::Triplet<double>> t;
        t.reserve(4 * N + net_.nodes);
        Eigen::VectorXd g = Eigen::VectorXd::Zero(net_.nodes);
        Eigen::VectorXd remoteRow = Eigen::VectorXd::Zero(net_.nodes);  // M's row of the remote
        const auto add = [&](int a, int b, double value) {
            if (a == remote_) {
                remoteRow[b] += value;
            } else if (b != remote_) {
                t.emplace_back(index_[a], index_[b], value);
            }
        };
        for (int n = 1; n <= N; ++n) {
            const double w = 1 / slope[n];
            const int a = net_.from[n];
            const int b = net_.to[n];
            add(a, a, w);
            add(b, b, w);
            add(a, b, -w);
            add(b, a, -w);
            g[a] -= w * r[n - 1];
            g[b] += w * r[n - 1];
        }
        for (int v = 0; v < net_.nodes; ++v) {
            g[v] -= r[N + v];
            if (net_.isHead[v]) {
                add(v, v, curve.slope(x.p[v]));
            }
        }
        Eigen::SparseMatrix<double> M(size_, size_);
        M.setFromTriplets(t.begin(), t.end());
        if (!analyzed_) {
            ldlt_.analyzePattern(M);  // the same pattern at every step
            analyzed_ = true;
        }
        ldlt_.factorize(M);
        if (ldlt_.info() != Eigen::Success) {
            return false;
        }
        const double dpRemote = r[r.size() - 1];
        Eigen::VectorXd rhs(size_);
        Eigen::VectorXd feed = Eigen::VectorXd::Zero(size_);
        for (int v = 0; v < net_.nodes; ++v) {
            if (v != remote_) {
                rhs[index_[v]] = g[v];
            }
        }
        // The remote head's column moves to the right-hand side with its known change.
        for (int v = 0; v < net_.nodes; ++v) {
            if (v != remote_) {
                rhs[index_[v]] -= remoteRow[v] * dpRemote;  // M is symmetric
            }
        }
        feed[index_[net_.feedNode]] = 1;
        const Eigen::VectorXd y1 = ldlt_.solve(rhs);
        const Eigen::VectorXd y2 = ldlt_.solve(feed);
        double along1 = 0;
        double along2 = 0;
        for (int v = 0; v < net_.nodes; ++v) {
            if (v != remote_) {
                along1 += remoteRow[v] * y1[index_[v]];
                along2 += remoteRow[v] * y2[index_[v]];
            }
        }
        if (along2 == 0) {
            return false;
        }
        const double dFeed = (g[remote_] - remoteRow[remote_] * dpRemote - along1) / along2;
        dx.resize(N + net_.nodes + 1);
        for (int v = 0; v < net_.nodes; ++v) {
            dx[N + v] = v == remote_ ? dpRemote : y1[index_[v]] + dFeed * y2[index_[v]];
        }
        for (int n = 1; n <= N; ++n) {
            dx[n - 1] = (r[n - 1] + dx[N + net_.from[n]] - dx[N + net_.to[n]]) / slope[n];
        }
        dx[dx.size() - 1] = dFeed;
        return dx.allFinite();
    }

  private:
    const Network& net_;
    int remote_;
    std::vector<int> index_;  // node → unknown, −1 for the remote head
    int size_ = 0;
    bool analyzed_ = false;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt_;
};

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
    NodalStep linear(net, remote);
    Eigen::VectorXd r = residual(m, net, x, remote);
    Eigen::VectorXd dx;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        if (converged(r, m.N, &out.flowResidual)) {
            return true;
        }
        ++out.newtonSteps;
        const std::vector<double> slope = lossSlopes(m, x);
        if (!linear.solve(m, x, slope, r, dx)) {
            return false;
        }
        // The step is judged on the residuals as flows: a segment's loss residual divided by
        // the slope of its loss curve, the remote head's pressure by that of its discharge.
        Eigen::VectorXd weight = Eigen::VectorXd::Ones(r.size());
        for (int n = 1; n <= m.N; ++n) {
            weight[n - 1] = 1 / slope[n];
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

namespace {

// The exact network of a model solved again with its lowest head at other pressures, each
// solve starting from the flows of the one before.
class HeadPressureSolves {
  public:
    HeadPressureSolves(const GridModel& m, const GridExactSolution& design) : model_(m) {
        keepFlows(design);
    }

    ExactPoint operator()(double headPressure) {
        model_.design.MEHP = headPressure;
        const GridExactSolution solution = solveGridExactly(model_, start_);
        if (!solution.solved) {
            return {};
        }
        keepFlows(solution);
        return {true, solution.flow, solution.supplyPressure};
    }

  private:
    void keepFlows(const GridExactSolution& solution) {
        start_.assign(solution.segmentFlow.begin(), solution.segmentFlow.end());
    }

    GridModel model_;
    std::vector<float> start_;
};

ExactPoint exactPoint(const GridExactSolution& solution) {
    return {solution.solved, solution.flow, solution.supplyPressure};
}

}  // namespace

std::optional<ExactRequirement> gridExactPressureAtFlow(const GridModel& m,
                                                        const GridExactSolution& design,
                                                        double flow) {
    HeadPressureSolves solves(m, design);
    return exactPressureAtFlow(flow, exactPoint(design), m.design.MEHP,
                               [&solves](double p) { return solves(p); });
}

GridBalanceCheck checkGridBalance(const GridModel& m, const GridFieldTexts& outputs,
                                  const std::vector<float>& startFlows) {
    // The network has one balance: the start only decides how soon Newton's method gets there.
    GridExactSolution exact = solveGridExactly(m, startFlows);
    if (!exact.solved && !startFlows.empty()) {
        exact = solveGridExactly(m, {});
    }
    const auto shown = [&outputs](const char* field) {
        const auto it = outputs.find(field);
        return it == outputs.end() ? 0.0 : parseDisplayedNumber(it->second).value_or(0);
    };
    const ShownDemand demand{shown("Flow"), shown("Pres"), shown("AFlow"), shown("APres")};
    HeadPressureSolves solves(m, exact);
    static constexpr BalanceWording wording{"Not settled",
                                            "More iterations or another design are needed."};
    return checkBalance(m.units, demand, exactPoint(exact), m.design.MEHP,
                        [&solves](double p) { return solves(p); }, wording);
}

}  // namespace floquist::grid
