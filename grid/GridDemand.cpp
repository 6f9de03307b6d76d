/*
 * Runs Calc&Dem on the window's field texts. The design is read and checked, a network model is
 * built, and PassRunner solves it in rounds of three linear solves. Each solve is followed by the
 * friction losses and by a PressureWalk that sets node pressures and head discharges, starting
 * from the remote head at MEHP. Between rounds the head demands move towards K√P by the tuning
 * fraction, the last round takes them whole, and one more round writes the nine outputs and the
 * tables. A negative head pressure restarts everything with the tuning factor one lower;
 * system_.rhs() carries demands into each solve and flows out of it, so step order matters.
 */
#include "grid/GridDemand.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayRules.h"
#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "grid/GridBalance.h"
#include "grid/GridDemandEngine.h"
#include "grid/GridModel.h"
#include "grid/GridSolver.h"

namespace floquist::grid {

namespace {

// Shown both for a failed solve or walk and when negative pressures persist at a tuning of 1.
constexpr const char* kOverflowMessage =
    "Numeric overflow detected, consider increasing iterations";
// 20 gives f = 0.2. Each negative-pressure restart lowers it by 1, so at most 20 runs are made.
constexpr double kStartingTuning = 20;  // percent of each new head discharge taken per pass

// `GridResults` columns 1 to 5 of rows 0..N (row 0 unused), single precision.
struct GridColumns {
    // There is no flow column here: the flows are the system's right-hand side after the solve.
    std::vector<float> velocity, loss, pressure, headFlow;

    explicit GridColumns(int N)
        : velocity(N + 1, 0.0f), loss(N + 1, 0.0f), pressure(N + 1, 0.0f), headFlow(N + 1, 0.0f) {}

    // Called between solves so that nodes the next walk does not reach read 0 rather than the
    // previous solve's values.
    void clear() {
        for (std::vector<float>* column : {&velocity, &loss, &pressure, &headFlow}) {
            std::fill(column->begin(), column->end(), 0.0f);
        }
    }
};

// runGridDemand maps each end onto a GridDemandStatus; only NegativePressure leads to a restart.
enum class PassEnd { Completed, StoppedDataIn, StoppedDataOut, NegativePressure, Failed };

constexpr const char* kFlowPattern = "###0.0";

// The divisor of each segment's friction loss, C^1.85 × d^4.87: the same for every pass.
std::vector<double> lossDivisors(const GridModel& m) {
    // Computed once per run, because C and the diameters stay fixed while the flows change;
    // divisors[0] stays 1 and is not a segment.
    const double cPower = std::pow(m.design.Cfactor, kHazenWilliamsFlowExponent);
    std::vector<double> divisors(m.N + 1, 1.0);
    for (int n = 1; n <= m.N; ++n) {
        divisors[n] = cPower * std::pow(m.segments[n].diameter, kHazenWilliamsDiameterExponent);
    }
    return divisors;
}

// Friction loss of every segment from its flow.
void segmentLosses(const GridModel& m, const std::vector<double>& divisors,
                   const std::vector<float>& flow, GridColumns& columns) {
    for (int n = 1; n <= m.N; ++n) {
        const GridSegment& segment = m.segments[n];
        const double Q = flow[n];
        // The magnitude is raised to 1.85 and the sign put back, since pow of a negative base with
        // a non-integer exponent gives NaN; a flow of -10 gives the negative of the loss for +10.
        const double sign = Q < 0 ? -1 : 1;
        columns.loss[n] = static_cast<float>(
            sign * m.k * std::pow(std::fabs(Q), kHazenWilliamsFlowExponent) * segment.length /
            divisors[n]);
    }
}

// Velocity of every segment from its flow: only the tables show it, so it is worked out when
// they are filled, from the same flows.
void segmentVelocities(const GridModel& m, const std::vector<float>& flow, GridColumns& columns) {
    for (int n = 1; n <= m.N; ++n) {
        const double Q = flow[n];
        const double d = m.segments[n].diameter;
        // Keeps the flow's sign, so a reversed segment shows a negative velocity.
        columns.velocity[n] = static_cast<float>(m.cv * Q / (d * d));
    }
}

// The pressure walk outwards from the remote head, with the head discharges.
class PressureWalk {
  public:
    PressureWalk(const GridModel& m, const std::vector<float>& flow, GridColumns& columns)
        : m_(m), flow_(flow), c_(columns), P_(columns.pressure), qh_(columns.headFlow) {}

    enum class Outcome { Done, NegativePressure, Failed };

    // The far-end line is walked both ways from the remote head. The far main is then walked from
    // the far-main junction and the near main from the near-main junction. Last come the other
    // lines and the OH line, each from its far end.
    Outcome run() {
        const int N = m_.N;
        const int HL = m_.HL;
        int V = 0;
        // Example: with N=40 and HL=5, segments 35..40 are searched; if 37 is the first with
        // positive flow, V=37.
        for (int n = N - HL; n <= N; ++n) {
            if (flow_[n] > 0) {
                V = n;
                break;
            }
        }
        // With no positive flow on the far-end line, nothing anchors the walk.
        if (V == 0) {
            return Outcome::Failed;
        }
        const float mehp = static_cast<float>(m_.design.MEHP);
        P_[V] = mehp;
        // A far-end segment's far-side node is the far-main junction, which has no head.
        qh_[V] = m_.headAtFarSide[V] ? discharge(mehp) : 0.0f;
        // Upwards, each next head is higher than the last by the loss of the segment between them.
        for (int n = V; n <= N - 1; ++n) {
            if (!setHead(n + 1, P_[n] + c_.loss[n])) {
                return outcome_;
            }
        }
        // Downwards towards the far-main junction, each head is lower by the loss between, which
        // can make it negative and stop the run.
        for (int n = V; n >= N - HL + 2; --n) {
            if (!setHead(n - 1, P_[n] - c_.loss[n - 1])) {
                return outcome_;
            }
        }
        pf_ = P_[N - HL + 1] - c_.loss[N - HL];
        const int BL = m_.BL;
        // Main nodes are set directly rather than through setHead. They get no discharge and no
        // negative test; only the final scan catches a non-finite value there.
        P_[2 * (BL - 1)] = pf_ + c_.loss[2 * (BL - 1)];
        for (int n = 2 * (BL - 1) - 1; n >= BL; --n) {
            P_[n] = P_[n + 1] + c_.loss[n];
        }
        pn_ = P_[N] + c_.loss[N];
        P_[BL - 1] = pn_ + c_.loss[BL - 1];
        for (int n = BL - 2; n >= 1; --n) {
            P_[n] = P_[n + 1] + c_.loss[n];
        }
        // The other FL-1 lines, j = BL-1 down to BL-FL+1, each with HL heads.
        for (int v = 2; v <= m_.FL; ++v) {
            if (!walkLine(BL - v + 1, m_.HL)) {
                return outcome_;
            }
        }
        if (m_.OH > 0 && !walkLine(m_.j0, m_.OH)) {
            return outcome_;
        }
        // setHead lets +infinity through and the main nodes are never tested, so every node is
        // checked here.
        for (int n = 1; n <= N; ++n) {
            if (!std::isfinite(P_[n]) || !std::isfinite(qh_[n])) {
                return Outcome::Failed;
            }
        }
        return Outcome::Done;
    }

    float farMainPressure() const { return pf_; }
    float nearMainPressure() const { return pn_; }

  private:
    // K√P is worked in double and stored as float: K=5.6 and P=7 give about 14.8.
    float discharge(float pressure) const {
        return static_cast<float>(m_.design.Kfactor * std::sqrt(static_cast<double>(pressure)));
    }

    // A head pressure, tested as soon as it is known.
    bool setHead(int n, float pressure) {
        // Stored before the test, so the column holds the value that stopped the walk.
        P_[n] = pressure;
        // NaN is tested first because it fails the negative test and would otherwise reach the
        // discharge.
        if (std::isnan(pressure)) {
            outcome_ = Outcome::Failed;
            return false;
        }
        // This is not treated as an overflow: the caller restarts with a smaller tuning factor.
        if (pressure < 0) {
            outcome_ = Outcome::NegativePressure;
            return false;
        }
        qh_[n] = discharge(pressure);
        return true;
    }

    // Line j from its far end, whose far-main node is the lower node of far segment j.
    bool walkLine(int j, int heads) {
        // Sets heads f0+1 to f0+heads, each from the one before plus its loss; heads=1 sets only
        // f0+1.
        const int f0 = m_.lineFirst[j];
        if (!setHead(f0 + 1, P_[m_.farSegment(j)] + c_.loss[f0])) {
            return false;
        }
        for (int k = 0; k <= heads - 2; ++k) {
            if (!setHead(f0 + 2 + k, P_[f0 + 1 + k] + c_.loss[f0 + 1 + k])) {
                return false;
            }
        }
        return true;
    }

    const GridModel& m_;
    const std::vector<float>& flow_;
    GridColumns& c_;
    std::vector<float>& P_;
    std::vector<float>& qh_;
    float pf_ = 0, pn_ = 0;
    Outcome outcome_ = Outcome::Done;
};

// The nine demand outputs, written as displayed texts and read back as later steps read them.
struct DemandOutputs {
    GridFieldChanges texts;
    // Becomes false once any output is NaN or infinite, which fails the run.
    bool finite = true;
};

DemandOutputs writeOutputs(const GridModel& m, const GridColumns& c, float Pf, float Pn) {
    const GridDesign& d = m.design;
    const UnitSystem units = m.units;
    DemandOutputs out;
    // Each value is formatted with its pattern and parsed back, so later outputs are computed from
    // the rounded displayed numbers; a text that cannot be parsed reads as 0.
    const auto put = [&out](GridField field, double value, std::string_view pattern) {
        out.finite = out.finite && std::isfinite(value);
        const std::string text = formatNumber(value, pattern);
        out.texts[field] = text;
        return parseDisplayedNumber(text).value_or(0);
    };
    const std::string_view pp = pressurePattern(units);
    // Summed in float, as the columns are float.
    float Ftot = 0;
    for (int n = 1; n <= m.N; ++n) {
        Ftot = Ftot + c.headFlow[n];
    }
    const double flow = put(GridField::Flow, Ftot, kFlowPattern);
    const double ePres = put(GridField::EPres, m.pe * d.Elev, pp);
    const double cPower = std::pow(d.Cfactor, kHazenWilliamsFlowExponent);
    const double flowPower = std::pow(static_cast<double>(Ftot), kHazenWilliamsFlowExponent);
    // Friction over length Xf at the total flow, in a pipe of diameter NMDia.
    const double tee =
        m.k * m.Xf * flowPower / (cPower * std::pow(d.NMDia, kHazenWilliamsDiameterExponent));
    // FeedPres shows 0 when no feed pipe counts.
    double feedPres = put(GridField::FeedPres, 0, pp);
    for (int i = 0; i < 5; ++i) {
        // A feed pipe counts only with a non-zero diameter and a length that rounds to non-zero,
        // so a length of 0.4 is skipped.
        if (d.feedDia[i] != 0 && std::nearbyint(d.feedLength[i]) != 0) {
            const double loss = m.k * d.feedLength[i] * flowPower /
                                (cPower * std::pow(d.feedDia[i], kHazenWilliamsDiameterExponent));
            // Each counted pipe adds the tee term and its own loss to the displayed running total.
            feedPres = put(GridField::FeedPres, tee + loss + feedPres, pp);
        }
    }
    const double hPres = put(GridField::HPres, d.MEHP, pp);
    // The higher of the two main junction pressures, less the displayed MEHP.
    const double lPres = put(GridField::LPres, static_cast<double>(std::max(Pf, Pn)) - hPres, pp);
    const double pLocation = c.pressure[m.location];
    put(GridField::GPres, pLocation - hPres - lPres, pp);
    const double pres = put(GridField::Pres, pLocation + ePres + feedPres, pp);
    const double aFlow = put(GridField::AFlow, d.Den * d.Area, kFlowPattern);
    // Fits a system curve Q = K·P^0.54 through the calculated point; APres is the pressure it
    // needs for aFlow above elevation. Since 0.54×1.85 ≈ 1, an aFlow equal to flow gives an APres
    // of about pres. A pres below ePres gives NaN, which fails the run.
    const double kSystem = flow / std::pow(pres - ePres, 0.54);
    put(GridField::APres, ePres + std::pow(aFlow / kSystem, kHazenWilliamsFlowExponent), pp);
    return out;
}

// Row i holds segment i+1. column1 holds the flows, or the demands at a Data Input stop.
std::vector<GridSegmentResult> tableRows(const GridModel& m, const std::vector<float>& column1,
                                         const GridColumns& c) {
    std::vector<GridSegmentResult> rows;
    rows.reserve(m.N);
    for (int n = 1; n <= m.N; ++n) {
        rows.push_back(GridSegmentResult{m.segments[n].label, column1[n], c.velocity[n], c.loss[n],
                                         c.pressure[n], c.headFlow[n]});
    }
    return rows;
}

// One run of the passes with a fixed tuning factor.
class PassRunner {
  public:
    // tuning is in percent: 20 becomes f_=0.2.
    PassRunner(const GridModel& m, GridLinearSolver& solver, double tuning,
               GridDemandResult& result)
        : m_(m),
          solver_(solver),
          f_(tuning / 100),
          result_(result),
          system_(m.N),
          columns_(m.N),
          lossDivisors_(lossDivisors(m)) {}

    // Round r makes solves q=1, 2 and 3, linearized about the previous Qlin, then |Q1|, then
    // |(Q1+Q2)/2|; the demands are updated after the third. With Iterations 15, rounds 1 to 14
    // relax, round 15 takes K√P whole, and round 16 writes the outputs, for 48 solves in all.
    PassEnd run() {
        const int N = m_.N;
        const GridDesign& d = m_.design;
        // Qlin starts at 1 for every segment and is not reset between rounds, so a later round's
        // first solve uses the last average.
        std::vector<float> Qlin(N + 1, 1.0f), Q1(N + 1), Q2(N + 1), bPass(N + 1), bPrev(N + 1);
        std::vector<float>& rhs = system_.rhs();
        rhs = m_.startRhs;
        int q = 1;
        int r = 1;
        // The loop coefficients change only with Qlin: after the first and second solves.
        std::vector<float> coefficients;
        bool coefficientsStale = true;
        for (;;) {
            if (coefficientsStale) {
                gridLoopCoefficients(m_, Qlin, coefficients);
                coefficientsStale = false;
            }
            // Reassembled before every solve, since the solve leaves the matrix reduced (the
            // tables show it that way).
            assembleGridMatrixFrom(m_, coefficients, system_);
            // bPrev holds the demands the relaxation starts from; it is set here only in round 1
            // and afterwards by relaxedUpdate.
            if (r == 1) {
                bPrev = rhs;
            }
            // bPass holds this round's demands. They are put back before solves 2 and 3 because
            // each solve replaces them with flows.
            if (q == 1) {
                bPass = rhs;
            }
            // The Data Input stop comes before solving, so the flow column shows the demands and
            // the matrix is shown as assembled.
            if (stopsAt(d.dataIn, q, r)) {
                result_.segments = tableRows(m_, rhs, columns_);
                result_.matrix = system_.table();
                return PassEnd::StoppedDataIn;
            }
            // Counted before solving, so a failed solve is included.
            ++result_.solves;
            if (solver_.solve(system_) != GridSolveOutcome::Solved) {
                return PassEnd::Failed;
            }
            segmentLosses(m_, lossDivisors_, rhs, columns_);
            PressureWalk walk(m_, rhs, columns_);
            const PressureWalk::Outcome walked = walk.run();
            if (walked == PressureWalk::Outcome::NegativePressure) {
                return PassEnd::NegativePressure;
            }
            if (walked == PressureWalk::Outcome::Failed) {
                return PassEnd::Failed;
            }
            if (stopsAt(d.dataOut, q, r)) {
                fillTables(rhs);
                return PassEnd::StoppedDataOut;
            }
            if (q == 1) {
                Q1 = rhs;
                for (int n = 1; n <= N; ++n) {
                    Qlin[n] = std::fabs(Q1[n]);
                }
                coefficientsStale = true;
                q = 2;
                nextSolve(bPass);
                continue;
            }
            if (q == 2) {
                Q2 = rhs;
                for (int n = 1; n <= N; ++n) {
                    Qlin[n] = std::fabs((Q1[n] + Q2[n]) / 2);
                }
                coefficientsStale = true;
                q = 3;
                nextSolve(bPass);
                continue;
            }
            if (r < d.Iterations) {
                relaxedUpdate(bPrev);
            } else if (r == d.Iterations) {
                finalUpdate();
            } else {
                const DemandOutputs outputs =
                    writeOutputs(m_, columns_, walk.farMainPressure(), walk.nearMainPressure());
                if (!outputs.finite) {
                    return PassEnd::Failed;
                }
                for (const auto& [field, text] : outputs.texts) {
                    result_.changed[field] = text;
                }
                fillTables(rhs);
                return PassEnd::Completed;
            }
            ++r;
            q = 1;
            // Comes after the update, which reads headFlow, and before the next round's first
            // solve.
            columns_.clear();
        }
    }

    const GridColumns& columns() const { return columns_; }
    const std::vector<float>& flows() const { return system_.rhs(); }

  private:
    // Stops only when the tables option and this stop are both on and both counters match: IITER
    // picks the solve within a round and FITER the round.
    bool stopsAt(bool selected, int q, int r) const {
        const GridDesign& d = m_.design;
        return d.table && selected && q == d.IITER && r == d.FITER;
    }

    void nextSolve(const std::vector<float>& bPass) {
        system_.rhs() = bPass;
        columns_.clear();
    }

    // The head demands move the fraction f of the way towards K√P of the last pressures.
    void relaxedUpdate(std::vector<float>& bPrev) {
        const int N = m_.N;
        std::vector<float>& rhs = system_.rhs();
        std::fill(rhs.begin(), rhs.end(), 0.0f);
        bPrev[m_.location] = 0;
        const std::vector<float>& qh = columns_.headFlow;
        const double f = f_;
        for (int n = 1; n <= N; ++n) {
            // Demands are negative. With f=0.2, bPrev=-10 and qh=15 this gives 0.8·(-10) - 0.2·15
            // = -11, a fifth of the way from -10 to -15.
            rhs[n - 1] = static_cast<float>((1 - f) * bPrev[n - 1] - f * qh[n]);
            // The location entry gathers the opposite of each head's new demand.
            rhs[m_.location] =
                static_cast<float>(rhs[m_.location] + f * qh[n] - (1 - f) * bPrev[n - 1]);
        }
        rhs[0] = 0;
        // The next round relaxes from these demands.
        bPrev = rhs;
    }

    // The last pass draws K√P unrelaxed at every head.
    void finalUpdate() {
        const int N = m_.N;
        std::vector<float>& rhs = system_.rhs();
        std::fill(rhs.begin(), rhs.end(), 0.0f);
        const std::vector<float>& qh = columns_.headFlow;
        // Works like relaxedUpdate with f=1; bPrev is not needed after this.
        for (int n = 1; n <= N; ++n) {
            rhs[n - 1] = -qh[n];
            rhs[m_.location] = rhs[m_.location] + qh[n];
        }
        rhs[0] = 0;
    }

    // After a solve: the tables show its flows and results.
    void fillTables(const std::vector<float>& flow) {
        // Velocities are worked out only here.
        segmentVelocities(m_, flow, columns_);
        result_.segments = tableRows(m_, flow, columns_);
        result_.matrix = system_.table();
    }

    const GridModel& m_;
    GridLinearSolver& solver_;
    double f_;
    GridDemandResult& result_;
    GridSystem system_;
    GridColumns columns_;
    std::vector<double> lossDivisors_;
};

GridDemandResult refused(std::string message, std::string focus, GridFieldChanges changed) {
    GridDemandResult result;
    result.status = GridDemandStatus::Refused;
    result.messages.push_back(std::move(message));
    result.focusField = std::move(focus);
    result.changed = std::move(changed);
    return result;
}

}  // namespace

GridDemandResult runGridDemand(UnitSystem units, const GridFieldTexts& fields,
                               const GridDemandOptions& options) {
    GridFieldChanges changed;
    double tuning = kStartingTuning;
    changed[GridField::Factor] = fieldText(tuning);
    // The fields are read once; each restart checks and models a fresh copy of the design.
    const GridDesignReading reading = readGridDesign(fields);
    if (!reading.design) {
        return refused(reading.message, reading.focusField, changed);
    }
    for (;;) {
        GridDesign design = *reading.design;
        GridCheckOutcome checked = checkGridDesign(units, design);
        for (const auto& [field, text] : checked.changed) {
            changed[field] = text;
        }
        if (!checked.passed) {
            return refused(checked.message, checked.focusField, changed);
        }
        const GridModel model = buildGridModel(units, design);
        std::unique_ptr<GridLinearSolver> solver =
            options.solver ? options.solver(model) : std::make_unique<GridSparseSolver>(model);
        GridDemandResult result;
        result.changed = changed;
        PassRunner runner(model, *solver, tuning, result);
        switch (runner.run()) {
            case PassEnd::Completed:
                result.status = GridDemandStatus::Completed;
                if (options.balanceCheck) {
                    // The balance check uses the outputs just written and the last solve's flows.
                    result.balance = checkGridBalance(model, result.changed, runner.flows());
                }
                return result;
            case PassEnd::StoppedDataIn:
                result.status = GridDemandStatus::StoppedDataIn;
                return result;
            case PassEnd::StoppedDataOut:
                result.status = GridDemandStatus::StoppedDataOut;
                return result;
            case PassEnd::NegativePressure:
                // The whole run restarts with a tuning one lower, and the new value is recorded in
                // Factor.
                if (tuning > 1) {
                    tuning -= 1;
                    changed[GridField::Factor] = fieldText(tuning);
                    continue;
                }
                [[fallthrough]];
            case PassEnd::Failed: {
                // Builds a fresh result: the failed run's tables and outputs are dropped, keeping
                // only the field changes and the solve count, so the window keeps its old outputs.
                GridDemandResult failed;
                failed.status = GridDemandStatus::Overflow;
                failed.messages.push_back(kOverflowMessage);
                failed.changed = changed;
                failed.solves = result.solves;
                return failed;
            }
        }
    }
}

// Uses the sparse solver with the balance check on.
GridDemandResult runGridDemand(UnitSystem units, const GridFieldTexts& fields) {
    return runGridDemand(units, fields, GridDemandOptions{});
}

}  // namespace floquist::grid
