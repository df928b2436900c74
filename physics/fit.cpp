// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/fit.h"

#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "physics/measurements.h"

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

// What a fit fits: the halo's law, and whether the gas disk is part of it.
struct Setup {
    HaloLaw law;
    bool gas;
};

// The gas's v^2 at the 28 radii.
const std::array<long double, PointCount>& gasAtPoints() {
    return gas::velocitySquaredAtMeasuredRadii();
}

// The gas's v^2 at the i-th radius where the gas is part of the galaxy; the
// table is computed only once the gas is first asked for.
long double gasAt(bool withGas, int i) {
    return withGas ? gasAtPoints()[i] : 0.0L;
}

// The total velocity from the disk and halo mass within r, and the gas's v^2
// there when the galaxy has its gas.
long double totalVelocity(long double r, long double mass, bool withGas, long double gasSquared) {
    return withGas ? TotalVelocityWithGas(r, mass, gasSquared) : TotalVelocity(r, mass);
}

// The total velocity at r from the disk velocity there: laws 2, 4/5 and 7.
long double velocityWithDisk(const ModelState& s, long double r, long double diskVelocity,
                             long double gasSquared) {
    return totalVelocity(r, DiskMassFromVelocity(r, diskVelocity) + HaloMass(s, r), s.Gas, gasSquared);
}

// The disk's share of the enclosed mass, v_disk^2 r / G, at the 28 radii.
bool diskMasses(const ModelState& s, PerPoint& out) {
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
std::optional<long double> combinedChiSquare(const PerPoint& disk, const PerPoint& halo, bool withGas) {
    try {
        long double sum = 0.0L;
        for (int i = 0; i < PointCount; ++i) {
            const DataPoint& p = dataPoints()[i];
            const long double v = totalVelocity(p.radius, disk[i] + halo[i], withGas, gasAt(withGas, i));
            const long double z = (v - p.velocity) / p.sigma;
            sum += z * z;
        }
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
    explicit Evaluator(Setup setup) : setup_(setup) {}

    // Brings the disk and halo masses to the point; false where either faults.
    bool updateParts(const Point& x) {
        const ModelState s = stateAt(x, setup_.law, setup_.gas);
        if (!diskKey_ || (*diskKey_)[0] != x[0] || (*diskKey_)[1] != x[1]) {
            diskKey_ = {x[0], x[1]};
            diskValid_ = diskMasses(s, disk_);
        }
        if (!haloKey_ || (*haloKey_)[0] != x[2] || (*haloKey_)[1] != x[3]) {
            haloKey_ = {x[2], x[3]};
            haloValid_ = haloMasses(s, halo_);
        }
        return diskValid_ && haloValid_;
    }

    // Signed residuals for the least-squares solver.
    bool residualsAt(const Point& x, double* out) {
        try {
            if (!updateParts(x)) return false;
            for (int i = 0; i < PointCount; ++i) {
                const DataPoint& p = dataPoints()[i];
                const long double v =
                    totalVelocity(p.radius, disk_[i] + halo_[i], setup_.gas, gasAt(setup_.gas, i));
                out[i] = static_cast<double>((v - p.velocity) / p.sigma);
            }
            return true;
        } catch (const ModelFault&) {
            return false;
        }
    }

private:
    Setup setup_;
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
                                    const std::vector<std::array<int, 2>>& halos, Setup setup) {
    std::vector<std::pair<std::array<int, 2>, PerPoint>> diskParts, haloParts;
    for (const auto& d : disks) {
        PerPoint m;
        if (diskMasses(stateAt(Positions{d[0], d[1], 0, 0}, setup.law), m)) diskParts.emplace_back(d, m);
    }
    for (const auto& h : halos) {
        PerPoint m;
        // Any valid disk will do for the state: the halo law reads only its own two.
        if (haloMasses(stateAt(Positions{1, 0, h[0], h[1]}, setup.law), m)) haloParts.emplace_back(h, m);
    }
    std::optional<Candidate> best;
    for (const auto& [d, dm] : diskParts)
        for (const auto& [h, hm] : haloParts) {
            const auto chi = combinedChiSquare(dm, hm, setup.gas);
            if (chi && (!best || *chi < best->chiSquare)) best = Candidate{{d[0], d[1], h[0], h[1]}, *chi};
        }
    return best;
}

bool isFree(FreeSliders free, int slider) {
    const bool disk = slider < 2;
    return free == FreeSliders::All || (free == FreeSliders::Disk) == disk;
}

// The values a slider may take around `centre` (just `centre` when it is held).
std::vector<int> around(int centre, int slider, bool movable, int reach) {
    if (!movable) return {centre};
    std::vector<int> values;
    const sliders::SliderRange range = sliders::Ranges[slider];
    for (int v = std::max(range.minimum, centre - reach); v <= std::min(range.maximum, centre + reach); ++v)
        values.push_back(v);
    return values;
}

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
                                       const std::vector<int>& p3, const std::vector<int>& p4, Setup setup) {
    std::vector<std::array<int, 2>> disks, halos;
    for (int a : p1)
        for (int b : p2)
            disks.push_back({a, b});
    for (int c : p3)
        for (int d : p4)
            halos.push_back({c, d});
    return bestOfGrid(disks, halos, setup);
}

std::optional<Candidate> bestAround(const Positions& centre, Setup setup, FreeSliders free, int reach) {
    std::vector<int> values[4];
    for (int k = 0; k < 4; ++k)
        values[k] = around(centre[k], k, isFree(free, k), reach);
    return bestOfLattice(values[0], values[1], values[2], values[3], setup);
}

// From the whole positions nearest to the solver's answer: the best of a small
// box around them, then on to the best neighbour (two positions either way,
// the valley runs diagonally) until none is better.
std::optional<Candidate> descendToLocalBest(const Positions& start, Setup setup, FreeSliders free) {
    auto current = bestAround(start, setup, free, 3);
    if (!current) return std::nullopt;
    for (;;) {
        const auto best = bestAround(current->positions, setup, free, 2);
        // chi^2 falls strictly at every move, so the walk ends.
        if (!best || !(best->chiSquare < current->chiSquare)) return current;
        current = best;
    }
}

// Signed residuals at a point, or false where the model faults there.
using ResidualFunction = std::function<bool(const Point&, double* residuals)>;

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
    if (!valid)
        for (int i = 0; i < PointCount; ++i)
            fi[i] = 1e4;
}

// Continuous Levenberg-Marquardt from `start` over the free sliders within
// their ranges; none where the solver gives up.
std::optional<Point> solveContinuous(const Point& start, const std::vector<int>& freeSliders,
                                     const ResidualFunction& residuals) {
    SolverContext context{&residuals, start, freeSliders};
    const auto n = static_cast<alglib::ae_int_t>(freeSliders.size());
    alglib::real_1d_array x, lower, upper, scale;
    x.setlength(n), lower.setlength(n), upper.setlength(n), scale.setlength(n);
    for (alglib::ae_int_t k = 0; k < n; ++k) {
        const sliders::SliderRange range = sliders::Ranges[freeSliders[k]];
        x[k] = static_cast<double>(start[freeSliders[k]]);
        lower[k] = range.minimum;
        upper[k] = range.maximum;
        scale[k] = (range.maximum - range.minimum) / 100.0;
    }
    try {
        alglib::minlmstate state;
        alglib::minlmreport report;
        alglib::minlmcreatev(n, PointCount, x, 1e-3, state);
        alglib::minlmsetscale(state, scale);
        alglib::minlmsetbc(state, lower, upper);
        alglib::minlmsetcond(state, 1e-7, 200);
        alglib::minlmoptimize(state, solverResiduals, nullptr, &context);
        alglib::minlmresults(state, x, report);
        if (report.terminationtype <= 0) return std::nullopt;
    } catch (const alglib::ap_error&) {
        return std::nullopt;
    }
    Point result = start;
    for (alglib::ae_int_t k = 0; k < n; ++k)
        result[freeSliders[k]] = static_cast<long double>(x[k]);
    return result;
}

// The same rounded to the nearest whole positions; the start where the solver
// gives up.
Positions levenbergMarquardt(const Positions& start, const std::vector<int>& freeSliders,
                             const ResidualFunction& residuals) {
    Positions result = start;
    if (const auto x = solveContinuous(toPoint(start), freeSliders, residuals))
        for (const int k : freeSliders) {
            const sliders::SliderRange range = sliders::Ranges[k];
            result[k] = std::clamp(static_cast<int>(std::lround(static_cast<double>((*x)[k]))), range.minimum,
                                   range.maximum);
        }
    return result;
}

Positions haloLevenbergMarquardt(const Positions& start, Setup setup, FreeSliders free) {
    Evaluator evaluator(setup);
    std::vector<int> freeSliders;
    for (int k = 0; k < 4; ++k)
        if (isFree(free, k)) freeSliders.push_back(k);
    return levenbergMarquardt(start, freeSliders,
                              [&](const Point& x, double* out) { return evaluator.residualsAt(x, out); });
}

// The velocity under modified Newtonian dynamics at the i-th radius, from
// the disk's velocity there and, with the gas, the gas's v^2.
long double mondVelocityAt(int i, long double diskVelocity, bool withGas) {
    const long double r = dataPoints()[i].radius;
    return withGas ? MondVelocityOfSquared(r, diskVelocity * diskVelocity + gasAtPoints()[i])
                   : MondVelocity(r, diskVelocity);
}

// chi^2 of the baryons under modified Newtonian dynamics, from the disk's
// velocities at the 28 radii.
long double mondChiSquareOf(const PerPoint& diskVelocities, bool withGas) {
    long double sum = 0.0L;
    for (int i = 0; i < PointCount; ++i) {
        const DataPoint& p = dataPoints()[i];
        const long double z = (mondVelocityAt(i, diskVelocities[i], withGas) - p.velocity) / p.sigma;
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
        return mondChiSquareOf(velocities, s.Gas);
    } catch (const ModelFault&) {
        return std::nullopt;
    }
}

// The MOND fit moves ScrollBar1 and ScrollBar2; the same walk as the halo fit,
// but on one objective evaluated position by position.
std::optional<Candidate> bestMondAround(const Positions& centre, int reach, bool withGas) {
    std::optional<Candidate> best;
    for (int a : around(centre[0], 0, true, reach))
        for (int b : around(centre[1], 1, true, reach)) {
            const Positions p{a, b, centre[2], centre[3]};
            const auto chi = mondChiSquare(stateAt(p, HaloLaw::Isothermal, withGas));
            if (chi && (!best || *chi < best->chiSquare)) best = Candidate{p, *chi};
        }
    return best;
}

// The MOND residuals at a point.
bool mondResiduals(const Point& x, bool withGas, double* out) {
    const ModelState s = stateAt(x, HaloLaw::Isothermal);
    for (int i = 0; i < PointCount; ++i) {
        const DataPoint& p = dataPoints()[i];
        out[i] = static_cast<double>((mondVelocityAt(i, DiskVelocity(s, p.radius), withGas) - p.velocity) /
                                     p.sigma);
    }
    return true;
}

Positions mondLevenbergMarquardt(const Positions& start, bool withGas) {
    return levenbergMarquardt(
        start, {0, 1}, [withGas](const Point& x, double* out) { return mondResiduals(x, withGas, out); });
}

// chi^2 at a point from a residual function; none where the model faults.
std::optional<long double> chiSquareAt(const ResidualFunction& residuals, const Point& x) {
    std::array<double, PointCount> z{};
    bool valid = false;
    try {
        valid = residuals(x, z.data());
    } catch (...) {
        valid = false;
    }
    if (!valid) return std::nullopt;
    long double sum = 0.0L;
    for (const double r : z)
        sum += static_cast<long double>(r) * r;
    if (!std::isfinite(sum)) return std::nullopt;
    return sum;
}

struct Profiled {
    Point x;
    long double chiSquare;
};

// The least chi^2 with one slider held at `position` and the others fitted
// again, from `start` (the neighbouring profile point); none where every
// point the solver reaches faults.
std::optional<Profiled> profileAt(const ResidualFunction& residuals, Point start, int slider,
                                  long double position, const std::vector<int>& others) {
    start[slider] = position;
    std::optional<Profiled> best;
    if (const auto chi = chiSquareAt(residuals, start)) best = Profiled{start, *chi};
    if (const auto x = solveContinuous(start, others, residuals))
        if (const auto chi = chiSquareAt(residuals, *x); chi && (!best || *chi < best->chiSquare))
            best = Profiled{*x, *chi};
    return best;
}

// The half width of the range in the parabola that chi^2 is near its least
// value: sqrt of the diagonal of (J^T J)^-1, J the residuals' derivatives. A
// hundredth of the slider's span where that cannot be had.
long double parabolicHalfWidth(const ResidualFunction& residuals, const Point& at,
                               const std::vector<int>& free, std::size_t which) {
    const std::size_t n = free.size();
    const long double fallback =
        (sliders::Ranges[free[which]].maximum - sliders::Ranges[free[which]].minimum) / 100.0L;
    std::vector<std::array<double, PointCount>> columns(n);
    for (std::size_t j = 0; j < n; ++j) {
        const long double h = (sliders::Ranges[free[j]].maximum - sliders::Ranges[free[j]].minimum) * 1e-5L;
        Point up = at, down = at;
        up[free[j]] += h;
        down[free[j]] -= h;
        std::array<double, PointCount> a{}, b{};
        try {
            if (!residuals(up, a.data()) || !residuals(down, b.data())) return fallback;
        } catch (...) {
            return fallback;
        }
        for (int i = 0; i < PointCount; ++i)
            columns[j][i] = (a[i] - b[i]) / static_cast<double>(2.0L * h);
    }
    // J^T J, then the one diagonal element of its inverse: Gauss-Jordan on n <= 4.
    std::vector<std::vector<long double>> m(n, std::vector<long double>(2 * n, 0.0L));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c)
            for (int i = 0; i < PointCount; ++i)
                m[r][c] += static_cast<long double>(columns[r][i]) * columns[c][i];
        m[r][n + r] = 1.0L;
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (!(std::fabs(m[pivot][c]) > 0.0L)) return fallback;
        std::swap(m[c], m[pivot]);
        const long double d = m[c][c];
        for (long double& v : m[c])
            v /= d;
        for (std::size_t r = 0; r < n; ++r)
            if (r != c) {
                const long double f = m[r][c];
                for (std::size_t k = 0; k < 2 * n; ++k)
                    m[r][k] -= f * m[c][k];
            }
    }
    const long double variance = m[which][n + which];
    if (!(variance > 0.0L) || !std::isfinite(variance)) return fallback;
    return std::sqrt(variance);
}

struct RangeEnd {
    long double position;
    bool open;
};

// From the least chi^2 at `best` out along one slider, in `direction`, to
// where the profile has risen by `delta`: widening steps until it is passed,
// then the interval narrowed by interpolation (never by less than a tenth).
RangeEnd profileEnd(const ResidualFunction& residuals, const Point& best, long double least,
                    const std::vector<int>& free, std::size_t which, int direction, long double delta) {
    const int slider = free[which];
    std::vector<int> others;
    for (const int k : free)
        if (k != slider) others.push_back(k);
    const long double limit =
        direction < 0 ? sliders::Ranges[slider].minimum : sliders::Ranges[slider].maximum;
    const long double target = least + delta;

    long double inner = best[slider], innerChi = least;
    Point innerAt = best;
    if (inner == limit) return {limit, true};
    long double step = std::max(parabolicHalfWidth(residuals, best, free, which), 0.05L);
    long double outer = 0.0L;
    std::optional<long double> outerChi;
    for (;;) {
        const long double t = direction < 0 ? std::max(inner - step, limit) : std::min(inner + step, limit);
        const auto p = profileAt(residuals, innerAt, slider, t, others);
        if (p && p->chiSquare <= target) {
            inner = t, innerChi = p->chiSquare, innerAt = p->x;
            if (t == limit) return {limit, true};
            step *= 2.0L;
            continue;
        }
        outer = t;
        if (p) outerChi = p->chiSquare;
        break;
    }
    // Regula falsi (Illinois) on the profile less the target, to a hundredth of
    // delta or positions a fiftieth apart: finer than any field shows.
    const long double tolerance = delta / 100.0L;
    long double fInner = innerChi - target;
    bool outerValid = outerChi.has_value();
    long double fOuter = outerValid ? *outerChi - target : 0.0L;
    int kept = 0; // which end stayed in the last step: +1 inner, -1 outer
    for (int i = 0; i < 40 && std::fabs(outer - inner) > 0.02L; ++i) {
        // Bisection while the far end faults.
        const long double fraction = outerValid ? std::clamp(fInner / (fInner - fOuter), 0.02L, 0.98L) : 0.5L;
        const long double t = inner + (outer - inner) * fraction;
        const auto p = profileAt(residuals, innerAt, slider, t, others);
        if (!p) {
            outer = t, outerValid = false, kept = 0;
            continue;
        }
        const long double f = p->chiSquare - target;
        if (std::fabs(f) <= tolerance) return {t, false};
        if (f <= 0.0L) {
            inner = t, fInner = f, innerAt = p->x;
            if (kept == -1) fOuter /= 2.0L;
            kept = -1;
        } else {
            outer = t, fOuter = f, outerValid = true;
            if (kept == +1) fInner /= 2.0L;
            kept = +1;
        }
    }
    // Where the model fails beyond, the range ends at the last valid position.
    if (!outerValid) return {inner, true};
    return {inner + (outer - inner) * std::clamp(fInner / (fInner - fOuter), 0.0L, 1.0L), false};
}

std::vector<ConfidenceRange> rangesOf(const ResidualFunction& residuals, const Positions& fitted,
                                      const std::vector<int>& free, long double delta) {
    // The least chi^2 between the whole positions, and where it lies.
    Point best = toPoint(fitted);
    auto least = chiSquareAt(residuals, best);
    if (!least) return {};
    if (const auto x = solveContinuous(best, free, residuals))
        if (const auto chi = chiSquareAt(residuals, *x); chi && *chi < *least) best = *x, least = chi;
    std::vector<ConfidenceRange> ranges;
    for (std::size_t which = 0; which < free.size(); ++which) {
        const RangeEnd low = profileEnd(residuals, best, *least, free, which, -1, delta);
        const RangeEnd high = profileEnd(residuals, best, *least, free, which, +1, delta);
        ranges.push_back({free[which], low.position, high.position, low.open, high.open});
    }
    return ranges;
}

} // namespace

std::vector<ConfidenceRange> confidenceRanges(const FitResult& fit, HaloLaw law, FreeSliders free,
                                              bool withGas, long double delta) {
    if (!fit.found) return {};
    Evaluator evaluator(Setup{law, withGas});
    std::vector<int> freeSliders;
    for (int k = 0; k < 4; ++k)
        if (isFree(free, k)) freeSliders.push_back(k);
    return rangesOf([&](const Point& x, double* out) { return evaluator.residualsAt(x, out); }, fit.positions,
                    freeSliders, delta);
}

std::vector<ConfidenceRange> mondConfidenceRanges(const FitResult& fit, bool withGas, long double delta) {
    if (!fit.found) return {};
    return rangesOf([withGas](const Point& x, double* out) { return mondResiduals(x, withGas, out); },
                    fit.positions, {0, 1}, delta);
}

const std::array<DataPoint, PointCount>& dataPoints() {
    static const std::array<DataPoint, PointCount> points = makeDataPoints();
    return points;
}

ModelState stateAt(const std::array<long double, 4>& p, HaloLaw law, bool withGas) {
    ModelState s;
    s.Law = law;
    s.Gas = withGas;
    s.DiskThickness = DiskThickness;
    s.Rho0D = diskDensityFromSlider(p[0]);
    s.AD = diskScaleFromSlider(p[1]);
    s.Rho0H = haloDensityFromSlider(p[2]);
    s.AH = haloScaleFromSlider(p[3]);
    return s;
}

ModelState stateAt(const Positions& p, HaloLaw law, bool withGas) {
    return stateAt(toPoint(p), law, withGas);
}

long double modelVelocity(const ModelState& s, long double r) {
    return velocityWithDisk(s, r, DiskVelocity(s, r), s.Gas ? gas::velocitySquared(r) : 0.0L);
}

long double chiSquare(const ModelState& s) {
    long double sum = 0.0L;
    for (int i = 0; i < PointCount; ++i) {
        const DataPoint& p = dataPoints()[i];
        const long double v = velocityWithDisk(s, p.radius, DiskVelocity(s, p.radius), gasAt(s.Gas, i));
        const long double z = (v - p.velocity) / p.sigma;
        sum += z * z;
    }
    return checked::finite(sum);
}

Readout readout(const ModelState& s, bool withMond) noexcept {
    Readout out;
    try {
        PerPoint diskVelocities;
        long double squares = 0.0L;
        for (int i = 0; i < PointCount; ++i) {
            const DataPoint& p = dataPoints()[i];
            diskVelocities[i] = DiskVelocity(s, p.radius);
            const long double v = velocityWithDisk(s, p.radius, diskVelocities[i], gasAt(s.Gas, i));
            const long double deviation = v - p.velocity;
            out.residuals[i] = deviation / p.sigma;
            out.chiSquare += out.residuals[i] * out.residuals[i];
            squares += deviation * deviation;
        }
        out.chiSquare = checked::finite(out.chiSquare);
        out.reducedChiSquare = out.chiSquare / HaloFitDegreesOfFreedom;
        out.rmsDeviation = checked::sqrt(checked::finite(squares) / PointCount);
        if (withMond)
            out.mondReducedChiSquare = mondChiSquareOf(diskVelocities, s.Gas) / MondFitDegreesOfFreedom;
        out.valid = true;
    } catch (...) {
        out = Readout{};
    }
    return out;
}

std::optional<long double> mondReducedChiSquare(const ModelState& s) noexcept {
    try {
        const auto chi = mondChiSquare(s);
        if (chi) return *chi / MondFitDegreesOfFreedom;
    } catch (...) {
    }
    return std::nullopt;
}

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
        break;
    }
    return "passt nicht";
}

FitResult bestFit(const Positions& start, HaloLaw law, FreeSliders free, bool withGas) {
    const Setup setup{law, withGas};
    // Starts: where the user stands, the two worked examples, and the best
    // point of a coarse grid over the free sliders.
    std::vector<Positions> starts{start};
    for (const Positions& example : {sliders::IsothermalExample, sliders::NfwExample}) {
        Positions p = start;
        for (int k = 0; k < 4; ++k)
            if (isFree(free, k)) p[k] = example[k];
        starts.push_back(p);
    }
    // A finer grid where two sliders are free than where all four are.
    const bool all = free == FreeSliders::All;
    const auto grid = [&](int slider, int twoFree, int fourFree) {
        if (!isFree(free, slider)) return std::vector<int>{start[slider]};
        return evenlySpaced(slider, all ? fourFree : twoFree);
    };
    const auto coarse = bestOfLattice(grid(0, 16, 8), grid(1, 20, 10), grid(2, 31, 13), grid(3, 32, 13), setup);
    if (coarse) starts.push_back(coarse->positions);

    FitResult result;
    for (const Positions& from : starts) {
        const auto local = descendToLocalBest(haloLevenbergMarquardt(from, setup, free), setup, free);
        if (local && (!result.found || local->chiSquare < result.chiSquare)) {
            result.found = true;
            result.positions = local->positions;
            result.chiSquare = local->chiSquare;
        }
    }
    return result;
}

FitResult bestMondFit(const Positions& start, bool withGas) {
    std::vector<Positions> starts{start};
    for (const Positions& example : {sliders::IsothermalExample, sliders::NfwExample})
        starts.push_back({example[0], example[1], start[2], start[3]});
    std::optional<Candidate> coarse;
    for (int a : evenlySpaced(0, 8))
        for (int b : evenlySpaced(1, 15)) {
            const Positions p{a, b, start[2], start[3]};
            const auto chi = mondChiSquare(stateAt(p, HaloLaw::Isothermal, withGas));
            if (chi && (!coarse || *chi < coarse->chiSquare)) coarse = Candidate{p, *chi};
        }
    if (coarse) starts.push_back(coarse->positions);

    FitResult result;
    for (const Positions& from : starts) {
        auto current = bestMondAround(mondLevenbergMarquardt(from, withGas), 3, withGas);
        while (current) {
            const auto next = bestMondAround(current->positions, 2, withGas);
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

std::optional<int> maximumDiskPosition(int diskScalePosition, bool withGas) {
    try {
        for (int position = sliders::Ranges[0].maximum; position >= sliders::Ranges[0].minimum; --position) {
            const ModelState s = stateAt(Positions{position, diskScalePosition, 0, 0}, HaloLaw::Isothermal);
            bool below = true;
            for (int i = 0; i < PointCount; ++i) {
                const long double disk = DiskVelocity(s, dataPoints()[i].radius);
                const long double baryons =
                    withGas ? gas::signedVelocity(disk * disk + gasAtPoints()[i]) : disk;
                if (baryons > MeasuredVelocities[i].barTop * 1000.0L) {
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
