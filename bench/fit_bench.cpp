// SPDX-License-Identifier: GPL-2.0-or-later
// Timings of the fit panel's work, apart from the window.
//
// Goals:
//   - the readout (28 model velocities, chi^2, RMS, the residual strip) adds
//     at most 5 % to an update of the velocity diagram (BM_WindowUpdate);
//   - the chi^2 map is computed in at most 5 ms;
//   - "Optimal anpassen" with all four sliders and "Maximale Scheibe" finish
//     in under 100 ms.
#include "diagrams/fitpictures.h"
#include "goals.h"
#include "model/fit.h"
#include "ui/fitwidgets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using wb::fit::Positions;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr Positions IsoExample{143, 44, -380, 180};
constexpr Positions DesignPositions{120, 34, -1000, -245};

// The readout of the panel, its strip included, for a model that moves back
// and forth over `span` neighbouring positions of one slider: the disk scale
// length between two, where every velocity is new, or the halo density over
// 25 as BM_DragFitPanel drags it, where the readout keeps the disk's and the
// strip redraws the bars that move in a real drag.
void BM_FitReadout(benchmark::State& state, int slider, int span, const char* goal) {
    std::vector<wb::ModelState> models;
    for (int k = 0; k <= span; ++k) {
        Positions p = IsoExample;
        p[static_cast<std::size_t>(slider)] += k;
        models.push_back(wb::fit::stateAt(p, wb::HaloLaw::Isothermal));
    }
    // The panel's own strip, which draws again only the bars that moved.
    wb::ResidualStrip strip(nullptr);
    int at = 0, direction = 1;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (at + direction < 0 || at + direction > span) direction = -direction;
        at += direction;
        const auto readout = wb::fit::readout(models[static_cast<std::size_t>(at)]);
        benchmark::DoNotOptimize(readout.chiSquare);
        strip.setReadout(readout);
        benchmark::DoNotOptimize(strip.picture().constBits());
    }
    if (goal) recordForGoal(goal, state.iterations(), secondsSince(start) / state.iterations());
}
// The share of an update for a new disk is judged by BM_WindowUpdateNewDisk.
BENCHMARK_CAPTURE(BM_FitReadout, NewDisk, 1, 1, nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FitReadout, HaloDrag, 2, 25, "readout, halo drag")->Unit(benchmark::kMicrosecond);

void BM_ChiSquareMap(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 100.0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const QImage map = wb::fitpictures::chiSquareMap({IsoExample[1], IsoExample[3], wb::HaloLaw::Isothermal}, ratio);
        benchmark::DoNotOptimize(map.constBits());
    }
    if (state.range(0) == 100)
        recordForGoal("map", state.iterations(), secondsSince(start) / state.iterations());
}
// Device pixel ratios 1 and 2.
BENCHMARK(BM_ChiSquareMap)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_BestFit(benchmark::State& state, wb::fit::FreeSliders free, Positions start, bool isothermal) {
    const auto begin = Clock::now();
    for (auto _ : state) {
        const auto result = wb::fit::bestFit(start, (isothermal ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw), free);
        benchmark::DoNotOptimize(result.chiSquare);
    }
    // The slower of the two laws judges the goal.
    if (free == wb::fit::FreeSliders::All)
        recordForGoal("fit all", state.iterations(), secondsSince(begin) / state.iterations());
}
BENCHMARK_CAPTURE(BM_BestFit, HaloFromIso, wb::fit::FreeSliders::Halo, IsoExample, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BestFit, AllFromDesignIso, wb::fit::FreeSliders::All, DesignPositions, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BestFit, AllFromDesignNfw, wb::fit::FreeSliders::All, DesignPositions, false)
    ->Unit(benchmark::kMillisecond);

// "Maximale Scheibe": the largest disk under the error bars, then the halo fit.
void BM_MaximumDisk(benchmark::State& state) {
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto disk = wb::fit::maximumDiskPosition(IsoExample[1]);
        const auto result = wb::fit::bestFit({*disk, IsoExample[1], IsoExample[2], IsoExample[3]}, wb::HaloLaw::Isothermal,
                                             wb::fit::FreeSliders::Halo);
        benchmark::DoNotOptimize(result.chiSquare);
    }
    recordForGoal("maximum disk", state.iterations(), secondsSince(start) / state.iterations());
}
BENCHMARK(BM_MaximumDisk)->Unit(benchmark::kMillisecond);

} // namespace
