// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/modelstate.h"
#include "physics/sliders.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// How well the model fits the 28 measured velocities, the best fit over the
// sliders and the maximum disk. Everything here is quiet: a model fault makes
// a position unusable, it never leaves these functions.
namespace wb::fit {

inline constexpr int PointCount = 28;
inline constexpr int HaloFitDegreesOfFreedom = PointCount - 4;
inline constexpr int MondFitDegreesOfFreedom = PointCount - 2; // the disk's two parameters

// One measured velocity in SI units: radius r (m), velocity v (m/s) and the
// half width of its error bar sigma (m/s).
struct DataPoint {
    long double radius;
    long double velocity;
    long double sigma;
};

const std::array<DataPoint, PointCount>& dataPoints();

// Positions of the four sliders, as the window holds them.
using sliders::Positions;

// The parameters at (possibly fractional) slider positions; whole positions
// give exactly what the model update computes. With `withGas` the galaxy
// has its gas disk.
ModelState stateAt(const std::array<long double, 4>& positions, HaloLaw law, bool withGas = false);
ModelState stateAt(const Positions& positions, HaloLaw law, bool withGas = false);

// Total velocity at r: sqrt((v_disk(r)^2 r / G + M_halo(r)) G / r), with the
// gas's signed v^2 added under the root when the state has the gas. m/s.
// Raises the model's faults.
long double modelVelocity(const ModelState& s, long double r);

// chi^2 = sum ((v_model(r_i) - v_i) / sigma_i)^2. Raises the model's faults.
long double chiSquare(const ModelState& s);

// What the fit panel shows after an update.
struct Readout {
    bool valid = false;
    long double chiSquare = 0.0L;
    long double reducedChiSquare = 0.0L;             // chi^2 / 24
    long double rmsDeviation = 0.0L;                 // m/s
    std::array<long double, PointCount> residuals{}; // (v_model - v_i) / sigma_i
    std::optional<long double> mondReducedChiSquare; // when asked for: the MOND line, chi^2 / 26
};

// Never raises: a fault at any of the 28 points gives an invalid readout.
// With `withMond` the MOND line comes from the same disk velocities.
Readout readout(const ModelState& s, bool withMond = false) noexcept;

// chi^2 / 26 of the disk alone (with the state's gas: disk and gas) under
// modified Newtonian dynamics; none where the disk faults. Never raises.
std::optional<long double> mondReducedChiSquare(const ModelState& s) noexcept;

enum class Verdict { WithinErrors, Roughly, NoFit };
Verdict verdictOf(long double reducedChiSquare);
// German text for the panel.
const char* verdictText(Verdict verdict);

// Which sliders the fit may move: the halo's two, all four, or the disk's two
// (with the halo switched off, the disk alone).
enum class FreeSliders { Halo, All, Disk };

struct FitResult {
    bool found = false; // false: no position of the free sliders gives a valid model
    Positions positions{};
    long double chiSquare = 0.0L;
};

// Least chi^2 over whole positions of the free sliders: Levenberg-Marquardt
// from several starts, then the nearest whole positions and a search of their
// neighbours until none is better.
FitResult bestFit(const Positions& start, HaloLaw law, FreeSliders free, bool withGas = false);

// The same search for the disk sliders alone under modified Newtonian
// dynamics (the baryons: the disk, and the gas with `withGas`); the halo
// sliders stay where they are.
FitResult bestMondFit(const Positions& start, bool withGas = false);

// How sure a fit is about one of its free sliders: the positions (not only
// whole ones) over which chi^2 stays within `delta` of its least value when
// the other free sliders are fitted again at every position (the profile of
// chi^2). With delta = 1 that is the 68 % range of the one parameter. An end
// is open where the range reaches the slider's end, or positions where the
// model fails, before chi^2 has risen by delta.
struct ConfidenceRange {
    int slider = 0; // 0 to 3: ScrollBar1 to ScrollBar4
    long double low = 0.0L, high = 0.0L;
    bool lowOpen = false, highOpen = false;
};

// The ranges of the free sliders of a halo fit (bestFit), in the sliders'
// order; of the disk's two sliders for a MOND fit (bestMondFit). None for a
// fit that found nothing.
std::vector<ConfidenceRange> confidenceRanges(const FitResult& fit, HaloLaw law, FreeSliders free,
                                              bool withGas = false, long double delta = 1.0L);
std::vector<ConfidenceRange> mondConfidenceRanges(const FitResult& fit, bool withGas = false,
                                                  long double delta = 1.0L);

// The largest ScrollBar1 position at which the disk alone (with `withGas`,
// disk and gas together) stays at or below the top of every error bar, with
// ScrollBar2 at `diskScalePosition`. None where the disk law faults at that
// scale length (or no position qualifies).
std::optional<int> maximumDiskPosition(int diskScalePosition, bool withGas = false);

} // namespace wb::fit
