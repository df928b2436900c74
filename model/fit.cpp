// SPDX-License-Identifier: GPL-2.0-or-later
#include "model/fit.h"

#include "model/fault.h"
#include "model/laws.h"
#include "model/measurements.h"

#include <libalglib/optimization.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace wb::fit {

using namespace constants;

namespace {

// Measures how well the disk and halo model, or the disk alone under MOND, matches the measured
// velocities, and searches the slider positions for the lowest chi^2. The measurements are
// converted once to metres and metres per second, with half the error bar as sigma: bars at 90 and
// 110 km/s give 10000 m/s. stateAt turns positions into a ModelState for evaluation. Both fits
// take several starts, run a continuous least-squares solver from each, round its answer and walk
// on over whole positions. During a search a ModelFault marks a point as unusable and does not end
// the fit.
std::array<DataPoint, PointCount> makeDataPoints() {
    std::array<DataPoint, PointCount> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MeasuredVelocity& m = MeasuredVelocities[i];
        points[i] = {m.radius * 1000.0L * MetresPerParsec, m.velocity * 1000.0L,
                     (m.barTop - m.barBottom) / 2.0L * 1000.0L};
    }
    return points;
}

// One value per measured point.
using PerPoint = std::array<long double, PointCount>;

// The total velocity at r from the disk velocity there: laws 2, 4/5 and 7.
long double velocityWithDisk(const ModelState& s, long double r, long double diskVelocity) {
    // Disk and halo are joined by adding their enclosed masses, not their velocities, so the disk
    // velocity is first turned back into a mass.
    return TotalVelocity(r, DiskMassFromVelocity(r, diskVelocity) + HaloMass(s, r));
}

// The disk's share of the enclosed mass, v_disk^2 r / G, at the 28 radii.
bool diskMasses(const ModelState& s, PerPoint& out) {
    // On a fault the array may be partly filled, so the caller must not use it after false.
    try {
        for (int i = 0; i < PointCount; ++i) {
            const long double r = dataPoints()[i].radius;
            out[i] = DiskMassFromVelocity(r, DiskVelocity(s, r));
        }
        return true;
    } catch (const ModelFault&) {
        return false;
    }
}

// Works under the same contract as diskMasses. The result depends on the halo sliders and the law,
// not on the disk, which is what lets the searches compute the two parts separately.
bool haloMasses(const ModelState& s, PerPoint& out) {
    try {
        for (int i = 0; i < PointCount; ++i)
            out[i] = HaloMass(s, dataPoints()[i].radius);
        return true;
    } catch (const ModelFault&) {
        return false;
    }
}

// chi^2 from the two mass parts, computed exactly as modelVelocity does.
std::optional<long double> combinedChiSquare(const PerPoint& disk, const PerPoint& halo) {
    // Expects two parts that were computed without a fault. Each point adds its squared deviation
    // in units of sigma: a model velocity of 120 km/s against a measured 110 with sigma 5 gives z
    // = 2 and adds 4.
    try {
        long double sum = 0.0L;
        for (int i = 0; i < PointCount; ++i) {
            const DataPoint& p = dataPoints()[i];
            const long double v = TotalVelocity(p.radius, disk[i] + halo[i]);
            const long double z = (v - p.velocity) / p.sigma;
            sum += z * z;
        }
        // Checked inside the try, so that a sum that is not finite is also reported as no result
        // and cannot win a comparison.
        return checked::finite(sum);
    } catch (const ModelFault&) {
        return std::nullopt;
    }
}

using Point = std::array<long double, 4>;

Point toPoint(const Positions& p) {
    return {static_cast<long double>(p[0]), static_cast<long double>(p[1]), static_cast<long double>(p[2]),
            static_cast<long double>(p[3])};
}

// chi^2 at arbitrary positions, keeping the last disk and the last halo: a
// search mostly moves one of the two while the other stands still.
class Evaluator {
public:
    // The law is fixed for the lifetime of the object. The cached halo is keyed by its two
    // positions alone, so a change of law would leave stale masses behind.
    explicit Evaluator(HaloLaw law) : law_(law) {}

    // Brings the disk and halo masses to the point; false where either faults.
    bool updateParts(const Point& x) {
        const ModelState s = stateAt(x, law_);
        // Compares for exact equality, which is intended: the part is reused only for the very
        // same two positions. A fault is remembered along with its key, so asking again at the
        // same place does not repeat the computation.
        if (!diskKey_ || (*diskKey_)[0] != x[0] || (*diskKey_)[1] != x[1]) {
            diskKey_ = {x[0], x[1]};
            diskValid_ = diskMasses(s, disk_);
        }
        // Runs even if the disk has just faulted, so that the halo key and the halo masses stay in
        // step with each other.
        if (!haloKey_ || (*haloKey_)[0] != x[2] || (*haloKey_)[1] != x[3]) {
            haloKey_ = {x[2], x[3]};
            haloValid_ = haloMasses(s, halo_);
        }
        return diskValid_ && haloValid_;
    }

    // Signed residuals for the least-squares solver.
    bool residualsAt(const Point& x, double* out) {
        // out needs room for PointCount values. A residual is positive where the model is too
        // fast. The arithmetic stays in long double and is narrowed at the end, since the solver
        // works in double.
        try {
            if (!updateParts(x)) return false;
            for (int i = 0; i < PointCount; ++i) {
                const DataPoint& p = dataPoints()[i];
                out[i] = static_cast<double>((TotalVelocity(p.radius, disk_[i] + halo_[i]) - p.velocity) /
                                             p.sigma);
            }
            return true;
        } catch (const ModelFault&) {
            return false;
        }
    }

private:
    HaloLaw law_;
    // Empty until the first point, which forces both parts to be computed then.
    std::optional<std::array<long double, 2>> diskKey_, haloKey_;
    PerPoint disk_{}, halo_{};
    bool diskValid_ = false, haloValid_ = false;
};

struct Candidate {
    Positions positions;
    long double chiSquare;
};

// Best valid combination of a set of disk positions (ScrollBar1 x ScrollBar2)
// and halo positions (ScrollBar3 x ScrollBar4). Each disk and each halo is
// computed once, then every pair is combined.
std::optional<Candidate> bestOfGrid(const std::vector<std::array<int, 2>>& disks,
                                    const std::vector<std::array<int, 2>>& halos, HaloLaw law) {
    // The split saves most of the work. The coarse grid of bestFit has 80 disks and 169 halos: 249
    // mass profiles are computed, and their 13520 pairs cost little more than a sum over the
    // points each.
    std::vector<std::pair<std::array<int, 2>, PerPoint>> diskParts, haloParts;
    for (const auto& d : disks) {
        PerPoint m;
        // The zeros fill the halo places, which have no part in the disk masses. A disk that
        // faults is left out here and takes its pairs with it.
        if (diskMasses(stateAt(Positions{d[0], d[1], 0, 0}, law), m)) diskParts.emplace_back(d, m);
    }
    for (const auto& h : halos) {
        PerPoint m;
        // Any valid disk will do for the state: the halo law reads only its own two.
        if (haloMasses(stateAt(Positions{1, 0, h[0], h[1]}, law), m)) haloParts.emplace_back(h, m);
    }
    std::optional<Candidate> best;
    for (const auto& [d, dm] : diskParts)
        for (const auto& [h, hm] : haloParts) {
            const auto chi = combinedChiSquare(dm, hm);
            // A strict comparison, so among equal values the first one found stays.
            if (chi && (!best || *chi < best->chiSquare)) best = Candidate{{d[0], d[1], h[0], h[1]}, *chi};
        }
    return best;
}

// The halo sliders, 2 and 3, are free in each mode; the disk sliders, 0 and 1, only with
// FreeSliders::All.
bool isFree(FreeSliders free, int slider) {
    return free == FreeSliders::All || slider >= 2;
}

// The values a slider may take around `centre` (just `centre` when it is held).
std::vector<int> around(int centre, int slider, bool movable, int reach) {
    if (!movable) return {centre};
    std::vector<int> values;
    const sliders::SliderRange range = sliders::Ranges[slider];
    // The window is cut off at the ends of the range, not shifted. With a range of 0 to 100,
    // centre 99 and reach 3 give the five values 96 to 100.
    for (int v = std::max(range.minimum, centre - reach); v <= std::min(range.maximum, centre + reach); ++v)
        values.push_back(v);
    return values;
}

// Includes both ends of the range, and count must be at least 2 because of the division by count -
// 1. A range of 0 to 100 with count 8 gives 0, 14, 29, 43, 57, 71, 86 and 100.
std::vector<int> evenlySpaced(int slider, int count) {
    const sliders::SliderRange range = sliders::Ranges[slider];
    std::vector<int> values;
    for (int k = 0; k < count; ++k)
        values.push_back(range.minimum +
                         static_cast<int>(std::lround(static_cast<double>(range.maximum - range.minimum) * k /
                                                      (count - 1))));
    return values;
}

std::optional<Candidate> bestOfLattice(const std::vector<int>& p1, const std::vector<int>& p2,
                                       const std::vector<int>& p3, const std::vector<int>& p4, HaloLaw law) {
    // Expands the lists into disk pairs and halo pairs. An empty list leaves no pairs on its side,
    // and the result is then none.
    std::vector<std::array<int, 2>> disks, halos;
    for (int a : p1)
        for (int b : p2)
            disks.push_back({a, b});
    for (int c : p3)
        for (int d : p4)
            halos.push_back({c, d});
    return bestOfGrid(disks, halos, law);
}

// A held slider contributes a single value. With reach 3 and only the halo free, that is one disk
// against at most 49 halos; with four free sliders it is at most 49 disks against 49 halos.
std::optional<Candidate> bestAround(const Positions& centre, HaloLaw law, FreeSliders free, int reach) {
    std::vector<int> values[4];
    for (int k = 0; k < 4; ++k)
        values[k] = around(centre[k], k, isFree(free, k), reach);
    return bestOfLattice(values[0], values[1], values[2], values[3], law);
}

// From the whole positions nearest to the solver's answer: the best of a small
// box around them, then on to the best neighbour (two positions either way,
// the valley runs diagonally) until none is better.
std::optional<Candidate> descendToLocalBest(const Positions& start, HaloLaw law, FreeSliders free) {
    // The start itself may fault; a valid position within the box is enough to go on. Only if the
    // whole box faults is there no result.
    auto current = bestAround(start, law, free, 3);
    if (!current) return std::nullopt;
    for (;;) {
        // The box contains the current position, so the best in it is at least as good. Stopping
        // on equality matters: otherwise the walk could go back and forth between two positions
        // with the same chi^2.
        const auto best = bestAround(current->positions, law, free, 2);
        // chi^2 falls strictly at every move, so the walk ends.
        if (!best || !(best->chiSquare < current->chiSquare)) return current;
        current = best;
    }
}

// Signed residuals at a point, or false where the model faults there.
using ResidualFunction = std::function<bool(const Point&, double* residuals)>;

// Travels through the solver as a plain pointer, so it and the function it points to must outlive
// the call of minlmoptimize. freeSliders maps the solver's variables to sliders: with {2, 3},
// variable 0 moves slider 2, while fixed supplies the others.
struct SolverContext {
    const ResidualFunction* residuals;
    Point fixed;
    std::vector<int> freeSliders;
};

void solverResiduals(const alglib::real_1d_array& x, alglib::real_1d_array& fi, void* context) {
    auto* c = static_cast<SolverContext*>(context);
    Point point = c->fixed;
    for (std::size_t k = 0; k < c->freeSliders.size(); ++k)
        point[c->freeSliders[k]] = static_cast<long double>(x[static_cast<alglib::ae_int_t>(k)]);
    // Nothing may unwind through the library: a faulting position becomes a
    // wall of large residuals that the solver turns away from.
    bool valid = false;
    try {
        valid = (*c->residuals)(point, fi.getcontent());
    } catch (...) {
        valid = false;
    }
    // Overwrites the whole vector, since a fault halfway leaves some real residuals in it. With 28
    // points the wall amounts to a chi^2 of 2.8e9.
    if (!valid)
        for (int i = 0; i < PointCount; ++i)
            fi[i] = 1e4;
}

// Continuous Levenberg-Marquardt from `start` over the free sliders within
// their ranges, rounded to the nearest whole positions.
Positions levenbergMarquardt(const Positions& start, const std::vector<int>& freeSliders,
                             const ResidualFunction& residuals) {
    SolverContext context{&residuals, toPoint(start), freeSliders};
    const auto n = static_cast<alglib::ae_int_t>(freeSliders.size());
    alglib::real_1d_array x, lower, upper, scale;
    x.setlength(n), lower.setlength(n), upper.setlength(n), scale.setlength(n);
    for (alglib::ae_int_t k = 0; k < n; ++k) {
        const sliders::SliderRange range = sliders::Ranges[freeSliders[k]];
        x[k] = start[freeSliders[k]];
        lower[k] = range.minimum;
        upper[k] = range.maximum;
        // One unit of scale is a hundredth of the slider's range, so that long and short sliders
        // weigh alike in the solver's steps and stopping rule. A range of 0 to 200 has a scale of
        // 2.
        scale[k] = (range.maximum - range.minimum) / 100.0;
    }
    // Begins as the start, so held sliders keep their positions and a failed run returns the start
    // unchanged.
    Positions result = start;
    try {
        alglib::minlmstate state;
        alglib::minlmreport report;
        // This variant gets residuals without derivatives and forms them by finite differences.
        // The step is 1e-3 times the scale, a small fraction of a position, so the model has to
        // accept positions between the whole numbers.
        alglib::minlmcreatev(n, PointCount, x, 1e-3, state);
        alglib::minlmsetscale(state, scale);
        alglib::minlmsetbc(state, lower, upper);
        // Ends when the scaled step falls below 1e-7 or after 200 iterations. More precision would
        // be lost in the rounding to whole positions anyway.
        alglib::minlmsetcond(state, 1e-7, 200);
        alglib::minlmoptimize(state, solverResiduals, nullptr, &context);
        alglib::minlmresults(state, x, report);
        // ALGLIB reports success with a positive type. For zero or a negative one the answer is
        // ignored and the start is kept.
        if (report.terminationtype > 0)
            for (alglib::ae_int_t k = 0; k < n; ++k) {
                const sliders::SliderRange range = sliders::Ranges[freeSliders[k]];
                result[freeSliders[k]] =
                    std::clamp(static_cast<int>(std::lround(x[k])), range.minimum, range.maximum);
            }
    } catch (const alglib::ap_error&) {
        // The solver gave up; the start stands for itself.
    }
    return result;
}

// Creates a fresh Evaluator for each run. The lambda holds it by reference, which is enough
// because the solver finishes before this function returns. The finite differences move one slider
// at a time, so one of the two cached parts can often be reused.
Positions haloLevenbergMarquardt(const Positions& start, HaloLaw law, FreeSliders free) {
    Evaluator evaluator(law);
    std::vector<int> freeSliders;
    for (int k = 0; k < 4; ++k)
        if (isFree(free, k)) freeSliders.push_back(k);
    return levenbergMarquardt(start, freeSliders,
                              [&](const Point& x, double* out) { return evaluator.residualsAt(x, out); });
}

// chi^2 of the disk alone under modified Newtonian dynamics, from its
// velocities at the 28 radii.
long double mondChiSquareOf(const PerPoint& diskVelocities) {
    // Takes finished velocities so that readout can pass on those it already has. Faults are not
    // caught here; both callers do that.
    long double sum = 0.0L;
    for (int i = 0; i < PointCount; ++i) {
        const DataPoint& p = dataPoints()[i];
        const long double z = (MondVelocity(p.radius, diskVelocities[i]) - p.velocity) / p.sigma;
        sum += z * z;
    }
    return checked::finite(sum);
}

// The same from the model; none where the disk faults.
std::optional<long double> mondChiSquare(const ModelState& s) {
    try {
        PerPoint velocities;
        for (int i = 0; i < PointCount; ++i)
            velocities[i] = DiskVelocity(s, dataPoints()[i].radius);
        return mondChiSquareOf(velocities);
    } catch (const ModelFault&) {
        return std::nullopt;
    }
}

// The MOND fit moves ScrollBar1 and ScrollBar2; the same walk as the halo fit,
// but on one objective evaluated position by position.
std::optional<Candidate> bestMondAround(const Positions& centre, int reach) {
    // The halo positions are carried over from the centre, so that the result is again a complete
    // set of four; MondVelocity itself gets just the radius and the disk velocity.
    std::optional<Candidate> best;
    for (int a : around(centre[0], 0, true, reach))
        for (int b : around(centre[1], 1, true, reach)) {
            const Positions p{a, b, centre[2], centre[3]};
            const auto chi = mondChiSquare(stateAt(p, HaloLaw::Isothermal));
            if (chi && (!best || *chi < best->chiSquare)) best = Candidate{p, *chi};
        }
    return best;
}

Positions mondLevenbergMarquardt(const Positions& start) {
    // Has no try of its own: a ModelFault rises to solverResiduals, which catches it and puts up
    // the wall of large residuals.
    return levenbergMarquardt(start, {0, 1}, [](const Point& x, double* out) {
        const ModelState s = stateAt(x, HaloLaw::Isothermal);
        for (int i = 0; i < PointCount; ++i) {
            const DataPoint& p = dataPoints()[i];
            out[i] = static_cast<double>((MondVelocity(p.radius, DiskVelocity(s, p.radius)) - p.velocity) /
                                         p.sigma);
        }
        return true;
    });
}

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order is that of MeasuredVelocities, and maximumDiskPosition relies on equal indices in
// both.
const std::array<DataPoint, PointCount>& dataPoints() {
    static const std::array<DataPoint, PointCount> points = makeDataPoints();
    return points;
}

// Fixes the meaning of the four places: disk density, disk scale, halo density, halo scale. It
// accepts fractions because the solver moves between whole positions.
ModelState stateAt(const std::array<long double, 4>& p, HaloLaw law) {
    ModelState s;
    s.Law = law;
    s.DiskThickness = DiskThickness;
    s.Rho0D = diskDensityFromSlider(p[0]);
    s.AD = diskScaleFromSlider(p[1]);
    s.Rho0H = haloDensityFromSlider(p[2]);
    s.AH = haloScaleFromSlider(p[3]);
    return s;
}

// Goes through the fractional version, so that a whole position gives the same state in the solver
// and in the walk that follows it.
ModelState stateAt(const Positions& p, HaloLaw law) {
    return stateAt(toPoint(p), law);
}

long double modelVelocity(const ModelState& s, long double r) {
    return velocityWithDisk(s, r, DiskVelocity(s, r));
}

// Lets a ModelFault through, unlike combinedChiSquare, so the caller has to be ready for one.
long double chiSquare(const ModelState& s) {
    long double sum = 0.0L;
    for (const DataPoint& p : dataPoints()) {
        const long double z = (modelVelocity(s, p.radius) - p.velocity) / p.sigma;
        sum += z * z;
    }
    return checked::finite(sum);
}

// The disk velocities are computed once and serve both the combined curve and MOND. Nothing may
// leave a noexcept function, so each exception is caught here; the result is then reset as a
// whole, and no half-computed figures remain. A fault in the MOND part also invalidates the rest.
Readout readout(const ModelState& s, bool withMond) noexcept {
    Readout out;
    try {
        PerPoint diskVelocities;
        long double squares = 0.0L;
        for (int i = 0; i < PointCount; ++i) {
            const DataPoint& p = dataPoints()[i];
            diskVelocities[i] = DiskVelocity(s, p.radius);
            const long double v = velocityWithDisk(s, p.radius, diskVelocities[i]);
            const long double deviation = v - p.velocity;
            out.residuals[i] = deviation / p.sigma;
            out.chiSquare += out.residuals[i] * out.residuals[i];
            squares += deviation * deviation;
        }
        out.chiSquare = checked::finite(out.chiSquare);
        out.reducedChiSquare = out.chiSquare / HaloFitDegreesOfFreedom;
        // Unlike chi^2 this is not weighted with sigma and stays in metres per second: if the
        // model is off by 3000 m/s at each point, the result is 3000.
        out.rmsDeviation = checked::sqrt(checked::finite(squares) / PointCount);
        if (withMond) out.mondReducedChiSquare = mondChiSquareOf(diskVelocities) / MondFitDegreesOfFreedom;
        out.valid = true;
    } catch (...) {
        out = Readout{};
    }
    return out;
}

std::optional<long double> mondReducedChiSquare(const ModelState& s) noexcept {
    // Catches more than ModelFault, because an exception that left this noexcept function would
    // end the program.
    try {
        const auto chi = mondChiSquare(s);
        if (chi) return *chi / MondFitDegreesOfFreedom;
    } catch (...) {
    }
    return std::nullopt;
}

// The limits belong to the better verdict: 1.5 is still WithinErrors and 4.0 still Roughly. A NaN
// fails both comparisons and ends as NoFit.
Verdict verdictOf(long double reducedChiSquare) {
    if (reducedChiSquare <= 1.5L) return Verdict::WithinErrors;
    if (reducedChiSquare <= 4.0L) return Verdict::Roughly;
    return Verdict::NoFit;
}

const char* verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::WithinErrors:
        return "passt im Rahmen der Messfehler";
    case Verdict::Roughly:
        return "passt ungefähr";
    case Verdict::NoFit:
        // Leaves the switch for the common return at the end, which also gives a text for a value
        // outside the enumeration.
        break;
    }
    return "passt nicht";
}

FitResult bestFit(const Positions& start, HaloLaw law, FreeSliders free) {
    // Starts: where the user stands, the two worked examples, and the best
    // point of a coarse grid over the free sliders.
    std::vector<Positions> starts{start};
    for (const Positions& example : {sliders::IsothermalExample, sliders::NfwExample}) {
        Positions p = start;
        // Takes over just the free sliders of the example. With the disk held, the user's own disk
        // positions stay in each start.
        for (int k = 0; k < 4; ++k)
            if (isFree(free, k)) p[k] = example[k];
        starts.push_back(p);
    }
    const bool all = free == FreeSliders::All;
    // With the disk held, the effort goes into a finer halo grid: 31 by 32, or 992 halos for one
    // disk, against 13 by 13 for each of 80 disks when four sliders are free.
    const auto coarse = bestOfLattice(all ? evenlySpaced(0, 8) : std::vector<int>{start[0]},
                                      all ? evenlySpaced(1, 10) : std::vector<int>{start[1]},
                                      evenlySpaced(2, all ? 13 : 31), evenlySpaced(3, all ? 13 : 32), law);
    if (coarse) starts.push_back(coarse->positions);

    FitResult result;
    for (const Positions& from : starts) {
        const auto local = descendToLocalBest(haloLevenbergMarquardt(from, law, free), law, free);
        // Several starts are needed because each walk ends in a local minimum. On equal chi^2 the
        // earlier start wins, and the user's own position comes first. If no start leads to a
        // valid position, found stays false.
        if (local && (!result.found || local->chiSquare < result.chiSquare)) {
            result.found = true;
            result.positions = local->positions;
            result.chiSquare = local->chiSquare;
        }
    }
    return result;
}

// Follows the plan of bestFit, but moves just the two disk sliders; the halo positions of the
// start pass through to the result.
FitResult bestMondFit(const Positions& start) {
    std::vector<Positions> starts{start};
    for (const Positions& example : {sliders::IsothermalExample, sliders::NfwExample})
        starts.push_back({example[0], example[1], start[2], start[3]});
    std::optional<Candidate> coarse;
    // 8 by 15 gives 120 positions. Each is computed in full, since there is no second part here
    // that could be kept and combined.
    for (int a : evenlySpaced(0, 8))
        for (int b : evenlySpaced(1, 15)) {
            const Positions p{a, b, start[2], start[3]};
            const auto chi = mondChiSquare(stateAt(p, HaloLaw::Isothermal));
            if (chi && (!coarse || *chi < coarse->chiSquare)) coarse = Candidate{p, *chi};
        }
    if (coarse) starts.push_back(coarse->positions);

    FitResult result;
    for (const Positions& from : starts) {
        auto current = bestMondAround(mondLevenbergMarquardt(from), 3);
        // The same walk as in descendToLocalBest: move while chi^2 falls strictly, stop on
        // equality. If the first box yields no valid position, the loop is skipped and this start
        // contributes nothing.
        while (current) {
            const auto next = bestMondAround(current->positions, 2);
            if (!next || !(next->chiSquare < current->chiSquare)) break;
            current = next;
        }
        if (current && (!result.found || current->chiSquare < result.chiSquare)) {
            result.found = true;
            result.positions = current->positions;
            result.chiSquare = current->chiSquare;
        }
    }
    return result;
}

// Scans the first slider from the top down, so the first position that passes is the largest. It
// passes if the disk alone stays at or below the upper end of the error bar at each radius. There
// is no result if no position passes, or if the model faults before one is found.
std::optional<int> maximumDiskPosition(int diskScalePosition) {
    try {
        for (int position = sliders::Ranges[0].maximum; position >= sliders::Ranges[0].minimum; --position) {
            const ModelState s = stateAt(Positions{position, diskScalePosition, 0, 0}, HaloLaw::Isothermal);
            bool below = true;
            for (int i = 0; i < PointCount; ++i) {
                // The bars are in km/s and the model in m/s, hence the factor. With a bar top of
                // 120, a disk velocity of exactly 120000 still passes.
                if (DiskVelocity(s, dataPoints()[i].radius) > MeasuredVelocities[i].barTop * 1000.0L) {
                    below = false;
                    break;
                }
            }
            if (below) return position;
        }
    } catch (const ModelFault&) {
    }
    return std::nullopt;
}

} // namespace wb::fit
