#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#include "core/Hydraulics.h"

// An independent balance of a sprinkler pipe network for the tests: Hardy Cross loop
// corrections for fixed draws (all loops at once, on the loops that a spanning tree from the
// source leaves), the pressures walked from the source, and the heads' draws moved part of the
// way to K √P until they hold, at a fixed source pressure or at the source pressure (found by
// false position) that puts the lowest open head at the design pressure. A network without loops (a tree system) needs no
// loop correction: its flows follow from the draws alone. Slow, and built only on the pipes'
// losses R × Q^n, so it shares nothing with the program's Newton solutions (the grid's, the
// tree's, the network calculator's) but the network it is given.

namespace floquist::test_support {

struct LoopNetwork {
    struct Pipe {
        int from = 0;
        int to = 0;
        double resistance = 0;  // loss = resistance × Q^exponent, from `from` to `to`
        double exponent = kHazenWilliamsFlowExponent;
    };
    int nodes = 0;
    std::vector<Pipe> pipes;
    std::vector<int> heads;      // nodes of the open heads
    double K = 0;                // every head discharges K √P,
    std::vector<double> headK;   // or, when given, each head its own K (in the order of heads)
    std::vector<double> outflow;            // when given, a fixed draw at each node
    std::vector<double> elevationPressure;  // when given, the pressure of each node's height
    int source = 0;                         // where the flow enters
    double designPressure = 0;              // the lowest open head's pressure,
    std::optional<double> sourcePressure;   // or, when given, the source's
};

class LoopBalance {
  public:
    explicit LoopBalance(LoopNetwork net)
        : net_(std::move(net)), Q_(net_.pipes.size(), 0.0), demand_(net_.heads.size(), 0.0) {
        net_.outflow.resize(net_.nodes, 0.0);
        net_.elevationPressure.resize(net_.nodes, 0.0);
        spanningTree();
        for (int v = 0; v < net_.nodes; ++v) {
            if (net_.outflow[v] != 0 && v != net_.source) {
                draw(v, net_.outflow[v]);
            }
        }
        const double start = net_.sourcePressure.value_or(net_.designPressure);
        for (std::size_t h = 0; h < net_.heads.size(); ++h) {
            supply(h, HeadDischarge(headK(h), std::max(start, 0.0)));
        }
    }

    void solve() {
        if (net_.sourcePressure) {
            settle(*net_.sourcePressure);
        } else {
            findSourcePressure();
        }
    }

    // The heads' discharge.
    double flow() const {
        double total = 0;
        for (double d : demand_) {
            total += d;
        }
        return total;
    }

    // Pressure at the source: as given, or with the lowest head at the design pressure.
    double sourcePressure() const { return sourcePressure_; }
    // Flow in a pipe from its `from` end to its `to` end, and the pressure at a node.
    double pipeFlow(std::size_t pipe) const { return Q_[pipe]; }
    double pressure(int node) const { return pressure_[static_cast<std::size_t>(node)]; }

  private:
    // The draws at a fixed source pressure: after each loop balance the heads' draws are moved
    // part of the way to K √p (the part halved whenever the largest move grows), until they
    // hold.
    void settle(double source) {
        sourcePressure_ = source;
        double relaxation = 0.5;
        double previous = 1e300;
        for (int round = 0; round < 20000; ++round) {
            balanceLoops();
            const std::vector<double> p = pressures();
            double change = 0;
            for (std::size_t h = 0; h < net_.heads.size(); ++h) {
                change = std::max(change, std::fabs(discharge(h, p[net_.heads[h]]) - demand_[h]));
            }
            if (change < 1e-12 * std::max(1.0, flow())) {
                break;
            }
            relaxation = change > previous ? relaxation / 2 : std::min(1.0, relaxation * 1.2);
            previous = change;
            for (std::size_t h = 0; h < net_.heads.size(); ++h) {
                supply(h, relaxation * (discharge(h, p[net_.heads[h]]) - demand_[h]));
            }
        }
        balanceLoops();
        pressure_ = pressures();
    }

    // The lowest head's pressure less the design pressure, the draws settled at `source`.
    double excess(double source) {
        settle(source);
        double lowest = 1e300;
        for (int h : net_.heads) {
            lowest = std::min(lowest, pressure_[static_cast<std::size_t>(h)]);
        }
        return lowest - net_.designPressure;
    }

    // The lowest head's pressure rises with the source pressure: the source pressure that puts
    // it at the design pressure, bracketed, then found by false position (Illinois).
    void findSourcePressure() {
        double step = std::max(1.0, std::fabs(net_.designPressure));
        double a = net_.designPressure;
        double fa = excess(a);
        double b = a;
        double fb = fa;
        while (fb < 0) {
            a = b;
            fa = fb;
            b += step;
            step *= 2;
            fb = excess(b);
        }
        while (fa > 0) {
            b = a;
            fb = fa;
            a -= step;
            step *= 2;
            fa = excess(a);
        }
        for (int i = 0; i < 200 && fb != 0 && std::fabs(b - a) > 1e-13 * std::max(1.0, std::fabs(b));
             ++i) {
            const double c = b - fb * (b - a) / (fb - fa);
            const double fc = excess(c);
            if ((fc > 0) == (fb > 0)) {
                fa /= 2;
            } else {
                a = b;
                fa = fb;
            }
            b = c;
            fb = fc;
        }
        settle(b);
    }

    double headK(std::size_t head) const {
        return net_.headK.empty() ? net_.K : net_.headK[head];
    }
    double discharge(std::size_t head, double p) const {
        return HeadDischarge(headK(head), std::max(p, 0.0));
    }

    double loss(std::size_t pipe) const {
        return net_.pipes[pipe].resistance * Q_[pipe] *
               std::pow(std::fabs(Q_[pipe]), net_.pipes[pipe].exponent - 1);
    }

    // Breadth first from the source: each node's pipe towards the source; the pipes left over
    // close one loop each.
    void spanningTree() {
        std::vector<std::vector<std::size_t>> touching(net_.nodes);
        for (std::size_t p = 0; p < net_.pipes.size(); ++p) {
            touching[net_.pipes[p].from].push_back(p);
            touching[net_.pipes[p].to].push_back(p);
        }
        parentPipe_.assign(net_.nodes, -1);
        depth_.assign(net_.nodes, -1);
        std::vector<bool> inTree(net_.pipes.size(), false);
        std::queue<int> next;
        next.push(net_.source);
        depth_[net_.source] = 0;
        while (!next.empty()) {
            const int v = next.front();
            next.pop();
            order_.push_back(v);
            for (std::size_t p : touching[v]) {
                const int w = other(p, v);
                if (depth_[w] < 0) {
                    depth_[w] = depth_[v] + 1;
                    parentPipe_[w] = static_cast<int>(p);
                    inTree[p] = true;
                    next.push(w);
                }
            }
        }
        for (std::size_t p = 0; p < net_.pipes.size(); ++p) {
            if (!inTree[p]) {
                loops_.push_back(loopOf(p));
            }
        }
    }

    int other(std::size_t pipe, int v) const {
        return net_.pipes[pipe].from == v ? net_.pipes[pipe].to : net_.pipes[pipe].from;
    }

    int parent(int v) const { return other(static_cast<std::size_t>(parentPipe_[v]), v); }

    // +1 when moving from v to its parent runs along the pipe's direction.
    double upSign(int v) const {
        return net_.pipes[static_cast<std::size_t>(parentPipe_[v])].from == v ? 1.0 : -1.0;
    }

    // The loop of a chord: along the chord, then back through the tree; each pipe with the
    // sign of its direction along the loop.
    std::vector<std::pair<std::size_t, double>> loopOf(std::size_t chord) {
        std::vector<std::pair<std::size_t, double>> loop = {{chord, 1.0}};
        int a = net_.pipes[chord].to;    // walked up, along the loop
        int b = net_.pipes[chord].from;  // walked up, against the loop
        while (a != b) {
            if (depth_[a] >= depth_[b]) {
                loop.emplace_back(parentPipe_[a], upSign(a));
                a = parent(a);
            } else {
                loop.emplace_back(parentPipe_[b], -upSign(b));
                b = parent(b);
            }
        }
        return loop;
    }

    // Adds a head's extra demand along the tree path from the source.
    void supply(std::size_t head, double amount) {
        demand_[head] += amount;
        draw(net_.heads[head], amount);
    }

    // Adds a draw at a node along the tree path from the source.
    void draw(int node, double amount) {
        for (int v = node; v != net_.source; v = parent(v)) {
            Q_[static_cast<std::size_t>(parentPipe_[v])] -= upSign(v) * amount;
        }
    }

    // Newton's method on the loop flows: the loop head losses and their slopes, solved for all
    // corrections at once, until the largest correction is negligible.
    void balanceLoops() {
        const std::size_t n = loops_.size();
        for (int pass = 0; pass < 200 && n > 0; ++pass) {
            std::vector<double> slope(net_.pipes.size());
            for (std::size_t p = 0; p < slope.size(); ++p) {
                const double exponent = net_.pipes[p].exponent;
                slope[p] = exponent * net_.pipes[p].resistance *
                           std::pow(std::max(std::fabs(Q_[p]), 1e-9), exponent - 1);
            }
            std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
            std::vector<std::vector<double>> along(net_.pipes.size());  // sign per loop
            for (auto& signs : along) {
                signs.assign(n, 0.0);
            }
            for (std::size_t l = 0; l < n; ++l) {
                for (const auto& [p, sign] : loops_[l]) {
                    along[p][l] += sign;
                    a[l][n] -= sign * loss(p);
                }
            }
            for (std::size_t p = 0; p < net_.pipes.size(); ++p) {
                for (std::size_t l = 0; l < n; ++l) {
                    for (std::size_t m = 0; m < n && along[p][l] != 0; ++m) {
                        a[l][m] += along[p][l] * along[p][m] * slope[p];
                    }
                }
            }
            const std::vector<double> c = eliminate(a);
            double largest = 0;
            for (std::size_t l = 0; l < n; ++l) {
                for (const auto& [p, sign] : loops_[l]) {
                    Q_[p] += sign * c[l];
                }
                largest = std::max(largest, std::fabs(c[l]));
            }
            if (largest < 1e-11) {
                return;
            }
        }
    }

    // Gaussian elimination with partial pivoting of an augmented matrix.
    static std::vector<double> eliminate(std::vector<std::vector<double>> a) {
        const std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t pivot = i;
            for (std::size_t r = i + 1; r < n; ++r) {
                if (std::fabs(a[r][i]) > std::fabs(a[pivot][i])) {
                    pivot = r;
                }
            }
            std::swap(a[i], a[pivot]);
            for (std::size_t r = i + 1; r < n; ++r) {
                const double f = a[r][i] / a[i][i];
                for (std::size_t c = i; c <= n; ++c) {
                    a[r][c] -= f * a[i][c];
                }
            }
        }
        std::vector<double> x(n, 0.0);
        for (std::size_t i = n; i-- > 0;) {
            double sum = a[i][n];
            for (std::size_t c = i + 1; c < n; ++c) {
                sum -= a[i][c] * x[c];
            }
            x[i] = sum / a[i][i];
        }
        return x;
    }

    // Node pressures from the source outwards, from the source pressure.
    std::vector<double> pressures() const {
        const std::vector<double>& ep = net_.elevationPressure;
        std::vector<double> p(net_.nodes, 0.0);
        std::vector<double> head(net_.nodes, 0.0);  // pressure plus the height's pressure
        head[net_.source] = sourcePressure_ + ep[net_.source];
        for (int v : order_) {
            if (v != net_.source) {
                head[v] = head[parent(v)] +
                          upSign(v) * loss(static_cast<std::size_t>(parentPipe_[v]));
            }
            p[v] = head[v] - ep[v];
        }
        return p;
    }

    LoopNetwork net_;
    std::vector<double> Q_;       // per pipe, from `from` to `to`
    std::vector<double> demand_;  // per head
    std::vector<int> parentPipe_, depth_, order_;
    std::vector<std::vector<std::pair<std::size_t, double>>> loops_;
    std::vector<double> pressure_;  // per node, after solve
    double sourcePressure_ = 0;
};

}  // namespace floquist::test_support
