#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <queue>
#include <utility>
#include <vector>

#include "core/Hydraulics.h"

// An independent balance of a sprinkler pipe network for the tests: Hardy Cross loop
// corrections for fixed head demands (all loops at once, on the loops that a spanning tree
// from the source leaves), the pressures walked from the source, and the demands moved part of
// the way to K √P with the source pressure set so that the lowest open head is at the design
// pressure. A network without loops (a tree system) needs no loop correction: its flows follow
// from the demands alone. Slow, and built only on the pipes' losses R × Q^1.85, so it shares
// nothing with the program's Newton solution but the network it is given.

namespace floquist::test_support {

struct LoopNetwork {
    struct Pipe {
        int from = 0;
        int to = 0;
        double resistance = 0;  // loss = resistance × Q^1.85, from `from` to `to`
    };
    int nodes = 0;
    std::vector<Pipe> pipes;
    std::vector<int> heads;  // nodes of the open heads
    double K = 0;            // every head discharges K √P
    int source = 0;          // where the flow enters
    double designPressure = 0;
};

class LoopBalance {
  public:
    explicit LoopBalance(LoopNetwork net)
        : net_(std::move(net)), Q_(net_.pipes.size(), 0.0), demand_(net_.heads.size(), 0.0) {
        spanningTree();
        const double nominal = HeadDischarge(net_.K, net_.designPressure);
        for (std::size_t h = 0; h < net_.heads.size(); ++h) {
            supply(h, nominal);
        }
    }

    void solve() {
        double relaxation = 0.5;
        double previous = 1e300;
        for (int round = 0; round < 20000; ++round) {
            balanceLoops();
            const std::vector<double> p = pressures();
            double change = 0;
            for (std::size_t h = 0; h < net_.heads.size(); ++h) {
                change = std::max(change, std::fabs(discharge(p[net_.heads[h]]) - demand_[h]));
            }
            if (change < 1e-9) {
                break;
            }
            if (change > previous) {
                relaxation /= 2;
            }
            previous = change;
            for (std::size_t h = 0; h < net_.heads.size(); ++h) {
                supply(h, relaxation * (discharge(p[net_.heads[h]]) - demand_[h]));
            }
        }
        balanceLoops();
        pressures();
    }

    double flow() const {
        double total = 0;
        for (double d : demand_) {
            total += d;
        }
        return total;
    }

    // Pressure at the source with the lowest head at the design pressure.
    double sourcePressure() const { return sourcePressure_; }

  private:
    double discharge(double p) const { return HeadDischarge(net_.K, std::max(p, 0.0)); }

    double loss(std::size_t pipe) const {
        return net_.pipes[pipe].resistance * Q_[pipe] *
               std::pow(std::fabs(Q_[pipe]), kHazenWilliamsFlowExponent - 1);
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
        for (int v = net_.heads[head]; v != net_.source; v = parent(v)) {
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
                slope[p] = kHazenWilliamsFlowExponent * net_.pipes[p].resistance *
                           std::pow(std::max(std::fabs(Q_[p]), 1e-9), 0.85);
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

    // Node pressures from the source outwards, shifted so that the lowest head is at the
    // design pressure.
    std::vector<double> pressures() {
        std::vector<double> p(net_.nodes, 0.0);
        for (int v : order_) {
            if (v != net_.source) {
                p[v] = p[parent(v)] + upSign(v) * loss(static_cast<std::size_t>(parentPipe_[v]));
            }
        }
        double lowest = 1e300;
        for (int h : net_.heads) {
            lowest = std::min(lowest, p[h]);
        }
        sourcePressure_ = net_.designPressure - lowest;
        for (double& value : p) {
            value += sourcePressure_;
        }
        return p;
    }

    LoopNetwork net_;
    std::vector<double> Q_;       // per pipe, from `from` to `to`
    std::vector<double> demand_;  // per head
    std::vector<int> parentPipe_, depth_, order_;
    std::vector<std::vector<std::pair<std::size_t, double>>> loops_;
    double sourcePressure_ = 0;
};

}  // namespace floquist::test_support
