// SPDX-License-Identifier: GPL-2.0-or-later
// Timings of the fit panel's work, apart from the window.
//
// Goals: "Optimal anpassen" with all four sliders and "Maximale Scheibe"
// finish in under 100 ms; the fit together with the ranges it shows (how
// sure it is of each slider) in under 200 ms. The chi^2 map's time is shown for information: it
// is computed when the event loop is idle, and a drag's steps include what
// it takes then.
#include "pictures/fitpictures.h"
#include "goals.h"
#include "physics/fit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using wb::fit::Positions;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr Positions IsoExample{143, 44, -380, 180};
constexpr Positions DesignPositions{120, 34, -1000, -245};

void BM_ChiSquareMap(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 100.0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const QImage map =
            wb::fitpictures::chiSquareMap({IsoExample[1], IsoExample[3], wb::HaloLaw::Isothermal}, ratio);
        benchmark::DoNotOptimize(map.constBits());
    }
    recordForGoal(state.range(0) == 100 ? "map" : "map, ratio 2", state.iterations(),
                  secondsSince(start) / state.iterations());
}
// Device pixel ratios 1 and 2.
BENCHMARK(BM_ChiSquareMap)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_BestFit(benchmark::State& state, wb::fit::FreeSliders free, Positions start, bool isothermal) {
    const auto begin = Clock::now();
    for (auto _ : state) {
        const auto result =
            wb::fit::bestFit(start, (isothermal ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw), free);
        benchmark::DoNotOptimize(result.chiSquare);
    }
    if (free == wb::fit::FreeSliders::All)
        recordForGoal(isothermal ? "fit all, isothermal" : "fit all, NFW", state.iterations(),
                      secondsSince(begin) / state.iterations());
}
BENCHMARK_CAPTURE(BM_BestFit, HaloFromIso, wb::fit::FreeSliders::Halo, IsoExample, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BestFit, AllFromDesignIso, wb::fit::FreeSliders::All, DesignPositions, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BestFit, AllFromDesignNfw, wb::fit::FreeSliders::All, DesignPositions, false)
    ->Unit(benchmark::kMillisecond);

// "Optimal anpassen" as the window runs it: the fit, then the range of each
// free slider. All four free, with the gas: the most there is to fit.
void BM_FitWithRanges(benchmark::State& state, wb::HaloLaw law, wb::fit::FreeSliders free, Positions start) {
    const auto begin = Clock::now();
    for (auto _ : state) {
        const auto result = wb::fit::bestFit(start, law, free, true);
        const auto ranges = wb::fit::confidenceRanges(result, law, free, true);
        benchmark::DoNotOptimize(ranges.data());
    }
    if (free == wb::fit::FreeSliders::All)
        recordForGoal(std::string("fit with ranges, ") + wb::haloLawName(law), state.iterations(),
                      secondsSince(begin) / state.iterations());
}
BENCHMARK_CAPTURE(BM_FitWithRanges, HaloFromIso, wb::HaloLaw::Isothermal, wb::fit::FreeSliders::Halo,
                  IsoExample)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitWithRanges, AllFromDesignIso, wb::HaloLaw::Isothermal, wb::fit::FreeSliders::All,
                  DesignPositions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitWithRanges, AllFromDesignNfw, wb::HaloLaw::Nfw, wb::fit::FreeSliders::All,
                  DesignPositions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitWithRanges, AllFromDesignBurkert, wb::HaloLaw::Burkert, wb::fit::FreeSliders::All,
                  DesignPositions)
    ->Unit(benchmark::kMillisecond);

// "Maximale Scheibe": the largest disk under the error bars, then the halo fit.
void BM_MaximumDisk(benchmark::State& state) {
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto disk = wb::fit::maximumDiskPosition(IsoExample[1]);
        const auto result = wb::fit::bestFit({*disk, IsoExample[1], IsoExample[2], IsoExample[3]},
                                             wb::HaloLaw::Isothermal, wb::fit::FreeSliders::Halo);
        benchmark::DoNotOptimize(result.chiSquare);
    }
    recordForGoal("maximum disk", state.iterations(), secondsSince(start) / state.iterations());
}
BENCHMARK(BM_MaximumDisk)->Unit(benchmark::kMillisecond);

} // namespace
