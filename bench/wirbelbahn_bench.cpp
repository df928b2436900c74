// SPDX-License-Identifier: GPL-2.0-or-later
// Timings of what one slider movement costs, and of the start-up.
//
// Goals, as ratios to the floor, the bare ALGLIB calls of one velocity update
// in a clean vector state, measured in fresh processes during the same run:
//   - the change handler of a slider during a drag (update and drawing) takes
//     at most 1.5 times the floor;
//   - a whole drag step, the handler and the painting it causes through the
//     event loop, at most 3 times the floor;
// and absolute ones:
//   - the window shows its first frame within 300 ms of the process start;
//   - the process peaks below 80 MB of resident memory.
// The table of goals is printed after the benchmarks.
//
// Everything runs on the offscreen platform with one 1920 x 1080 screen, so the
// maximized window covers as much as on a common desktop.
#include "diagrams/drawdiagrams.h"
#include "diagrams/plotsurface.h"
#include "fakeview.h"
#include "goals.h"
#include "model/bessel.h"
#include "model/fault.h"
#include "model/fit.h"
#include "model/modelstate.h"
#include "model/update.h"
#include "ui/Unit1.h"
#include "ui/fitwidgets.h"

#include <benchmark/benchmark.h>
#include <libalglib/specialfunctions.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using wb::testing::IsoPreset;

// Halo density positions a drag runs over; every one of them is a valid model.
constexpr int DragLow = -380;
constexpr int DragHigh = -180;
constexpr int DragSteps = DragHigh - DragLow;

constexpr const char* ProbeFlag = "--startup-probe=";
constexpr const char* FloorProbeFlag = "--floor-probe=";

wb::TForm1* window = nullptr;
QStringList windowFaults;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct ProbeRun {
    double seconds = 0.0; // from the spawn to the exit
    long value = 0;       // what the child reported
    std::string error;
};
ProbeRun spawnProbe(const char* probeFlag);
double cleanFloorSeconds();

// What the goals judge, in seconds (or bytes) per operation, from every run
// of a benchmark, with the floor measured right after it: the development
// machine changes speed every few seconds, so a goal compares with the floor
// of the same moment. Only the runs with the most iterations count, which
// leaves out the library's trial runs.
struct Sample {
    benchmark::IterationCount iterations;
    double value;
    double freshFloor = 0.0;     // in a fresh process
    double inProcessFloor = 0.0; // in this one, clean
};
std::map<std::string, std::vector<Sample>> goalSamples;

} // namespace

void recordForGoal(const std::string& what, benchmark::IterationCount iterations, double value) {
    goalSamples[what].push_back({iterations, value});
}

namespace {

void recordAgainstFloor(std::initializer_list<std::pair<const char*, double>> measured,
                        benchmark::IterationCount iterations) {
    const ProbeRun fresh = spawnProbe(FloorProbeFlag);
    const double inProcess = cleanFloorSeconds();
    for (const auto& [what, seconds] : measured)
        goalSamples[what].push_back(
            {iterations, seconds, fresh.error.empty() ? fresh.value * 1e-9 : 0.0, inProcess});
}

struct GoalResult {
    double value = 0.0, freshFloor = 0.0, inProcessFloor = 0.0, ratio = 0.0; // medians
};

GoalResult goalResult(const std::string& what) {
    GoalResult result;
    const auto found = goalSamples.find(what);
    if (found == goalSamples.end()) return result;
    benchmark::IterationCount most = 0;
    for (const Sample& sample : found->second)
        most = std::max(most, sample.iterations);
    std::vector<double> values, fresh, inProcess, ratios;
    for (const Sample& sample : found->second) {
        if (sample.iterations != most) continue;
        values.push_back(sample.value);
        fresh.push_back(sample.freshFloor);
        inProcess.push_back(sample.inProcessFloor);
        // Either floor can only be slowed by the machine, never sped up: the
        // lower of the two is the honest one.
        if (sample.freshFloor > 0)
            ratios.push_back(sample.value / std::min(sample.freshFloor, sample.inProcessFloor));
    }
    return {median(values), median(fresh), median(inProcess), median(ratios)};
}

// The Bessel arguments of one velocity update with the isothermal example,
// each curve point computed afresh: two at 30 kpc (model update and bars),
// then the disk curve and the total curve, 1438 in all.
std::vector<double> velocityUpdateArguments() {
    const long double ad = wb::diskScaleFromSlider(IsoPreset[1]);
    std::vector<double> ys;
    const auto add = [&](long double r) { ys.push_back(static_cast<double>(r / (2.0L * ad))); };
    add(wb::constants::BudgetRadius);
    add(wb::constants::BudgetRadius);
    for (int curve = 0; curve < 2; ++curve)
        for (int step = 1; step <= wb::DiagramMapping::LastStep; ++step)
            add(wb::DiagramMapping::radiusAtStep(step));
    return ys;
}

// The window as the model and the plotter see it, without the window.
struct FakeView : wb::testing::FakeView {
    explicit FakeView(wb::Diagram shown) {
        positions = IsoPreset;
        law = wb::HaloLaw::Isothermal;
        diagram = shown;
    }
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The isothermal example in the given diagram, everything painted.
bool showExample(benchmark::State& state, wb::Diagram diagram) {
    windowFaults.clear();
    try {
        window->checkRadioButton(window->diagramButton(diagram));
        window->Button3Click();
    } catch (const std::exception& fault) {
        state.SkipWithError(fault.what());
        return false;
    }
    settle();
    return true;
}

// The floor: the bare ALGLIB calls of one velocity update.
double besselFloorSum(const std::vector<double>& ys) {
    double sum = 0.0;
    for (const double y : ys) {
        const double i0 = alglib::besseli0(y);
        const double k0 = alglib::besselk0(y);
        const double i1 = alglib::besseli1(y);
        const double k1 = alglib::besselk1(y);
        sum += i0 * k0 - i1 * k1;
    }
    return sum;
}

// Leaves the upper halves of the ymm registers dirty, as some of the toolkit's
// AVX2 routines do, where the processor has them.
void dirtyVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) asm volatile("vcmpps $15, %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
#endif
}

enum class VectorState { Clean, AsFound, Dirty };

// Clean: as the program calls the library. AsFound: in whatever state this
// process is in. Dirty: in the state the toolkit may leave behind; on
// processors with the penalty this is several times slower.
void BM_BesselFloor(benchmark::State& state, VectorState vectorState) {
    const std::vector<double> ys = velocityUpdateArguments();
    for (auto _ : state) {
        if (vectorState == VectorState::Clean) wb::bessel::cleanVectorState();
        if (vectorState == VectorState::Dirty) dirtyVectorState();
        benchmark::DoNotOptimize(besselFloorSum(ys));
    }
    state.counters["calls"] = static_cast<double>(4 * ys.size());
}
BENCHMARK_CAPTURE(BM_BesselFloor, Clean, VectorState::Clean)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BesselFloor, AsFound, VectorState::AsFound)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BesselFloor, Dirty, VectorState::Dirty)->Unit(benchmark::kMicrosecond);

// The median of many clean floors in this process, after a warm-up.
double cleanFloorSeconds() {
    const std::vector<double> ys = velocityUpdateArguments();
    std::vector<double> seconds;
    for (int i = 0; i < 60; ++i) {
        wb::bessel::cleanVectorState();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(besselFloorSum(ys));
        if (i >= 10) seconds.push_back(secondsSince(start));
    }
    return median(seconds);
}

// The same through ALGLIB's core functions with one error state for all
// calls: what remains without the public wrappers' per-call setup.
void BM_BesselFloorCore(benchmark::State& state) {
    const std::vector<double> ys = velocityUpdateArguments();
    alglib_impl::ae_state errors;
    alglib_impl::ae_state_init(&errors);
    for (auto _ : state) {
        wb::bessel::cleanVectorState();
        double sum = 0.0;
        for (const double y : ys) {
            const double i0 = alglib_impl::besseli0(y, &errors);
            const double k0 = alglib_impl::besselk0(y, &errors);
            const double i1 = alglib_impl::besseli1(y, &errors);
            const double k1 = alglib_impl::besselk1(y, &errors);
            sum += i0 * k0 - i1 * k1;
        }
        benchmark::DoNotOptimize(sum);
    }
    alglib_impl::ae_state_clear(&errors);
}
BENCHMARK(BM_BesselFloorCore)->Unit(benchmark::kMicrosecond);

void BM_UpdateModel(benchmark::State& state) {
    FakeView view(wb::Diagram::Velocity);
    wb::ModelState model;
    wb::BudgetShares shares;
    const wb::NumberDisplay display(",");
    try {
        for (auto _ : state)
            wb::UpdateModel(model, shares, display, view);
    } catch (const wb::ModelFault& fault) {
        state.SkipWithError(fault.what());
    }
    benchmark::DoNotOptimize(shares);
}
BENCHMARK(BM_UpdateModel)->Unit(benchmark::kMicrosecond);

// Model update and curves on a bare canvas: no widgets involved.
void BM_FakeViewUpdate(benchmark::State& state, wb::Diagram diagram) {
    FakeView view(diagram);
    wb::ModelState model;
    wb::BudgetShares shares;
    int step = 0;
    const wb::NumberDisplay display(",");
    try {
        for (auto _ : state) {
            wb::UpdateModel(model, shares, display, view);
            wb::DrawDiagrams(model, step, display, view);
        }
    } catch (const wb::ModelFault& fault) {
        state.SkipWithError(fault.what());
    }
}
BENCHMARK_CAPTURE(BM_FakeViewUpdate, Velocity, wb::Diagram::Velocity)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FakeViewUpdate, Mass, wb::Diagram::Mass)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FakeViewUpdate, Density, wb::Diagram::Density)->Unit(benchmark::kMicrosecond);

// The window's own update: fields, bars and curves, up to the point where the
// surface is marked for repainting.
void BM_WindowUpdate(benchmark::State& state, wb::Diagram diagram) {
    if (!showExample(state, diagram)) return;
    const auto start = Clock::now();
    try {
        for (auto _ : state)
            window->RunUpdate();
    } catch (const std::exception& fault) {
        state.SkipWithError(fault.what());
    }
    if (diagram == wb::Diagram::Velocity && state.iterations() > 0)
        recordAgainstFloor({{"update", secondsSince(start) / state.iterations()}}, state.iterations());
    settle();
}
BENCHMARK_CAPTURE(BM_WindowUpdate, Velocity, wb::Diagram::Velocity)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowUpdate, Mass, wb::Diagram::Mass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowUpdate, Density, wb::Diagram::Density)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same for a new disk at every update: the disk scale length slider
// between two neighbouring positions, through its change signal. Every curve
// and the panel's readout are computed afresh. The readout's share of such an
// update is judged from short blocks of these updates and of the readout
// alone for the same two disks (with the panel's strip), in turn: the machine
// changes speed every few seconds, and two benchmarks run apart could see it
// in different states.
void BM_WindowUpdateNewDisk(benchmark::State& state) {
    if (!showExample(state, wb::Diagram::Velocity)) return;
    QScrollBar* const bar = window->ScrollBar2;
    const int position = bar->value();
    wb::ModelState disks[2];
    for (int turn = 0; turn < 2; ++turn) {
        bar->setValue(position - turn);
        disks[turn] = window->Model;
    }
    wb::ResidualStrip strip(nullptr);
    constexpr int BlockSteps = 25;
    std::vector<double> updates, shares;
    int turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < BlockSteps; ++i) {
            turn = 1 - turn;
            bar->setValue(position - turn);
        }
        const double update = secondsSince(start) / BlockSteps;
        const auto readoutStart = Clock::now();
        for (int i = 0; i < BlockSteps; ++i) {
            turn = 1 - turn;
            const auto readout = wb::fit::readout(disks[turn]);
            benchmark::DoNotOptimize(readout.chiSquare);
            strip.setReadout(readout);
        }
        const double readout = secondsSince(readoutStart) / BlockSteps;
        updates.push_back(update);
        if (update > readout) shares.push_back(readout / (update - readout));
    }
    if (!windowFaults.isEmpty()) state.SkipWithError(windowFaults.first().toStdString().c_str());
    state.counters["update_us"] = median(updates) * 1e6;
    recordForGoal("readout share", state.iterations(), median(shares));
    bar->setValue(position);
    settle();
}
BENCHMARK(BM_WindowUpdateNewDisk)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

enum class Repaint { WholeWindow, EventLoop };

// The halo density slider dragged over DragSteps positions per iteration,
// back and forth, each position through the slider's own change signal and
// followed by the repaint: of the whole window, or of what the event loop
// finds changed, as during a real drag.
void BM_Drag(benchmark::State& state, Repaint repaint) {
    if (!showExample(state, wb::Diagram::Velocity)) return;
    QScrollBar* const bar = window->ScrollBar3;
    int position = bar->value();
    int direction = position == DragLow ? 1 : -1;
    double handler = 0.0, painting = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < DragSteps; ++i) {
            position += direction;
            const auto start = Clock::now();
            bar->setValue(position);
            const auto handled = Clock::now();
            if (repaint == Repaint::WholeWindow)
                window->repaint();
            else
                QCoreApplication::processEvents();
            handler += std::chrono::duration<double>(handled - start).count();
            painting += secondsSince(handled);
        }
        direction = -direction;
    }
    if (!windowFaults.isEmpty()) state.SkipWithError(windowFaults.first().toStdString().c_str());
    const double steps = static_cast<double>(state.iterations() * DragSteps);
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    if (steps == 0) return;
    state.counters["handler_us"] = handler / steps * 1e6;
    state.counters["paint_us"] = painting / steps * 1e6;
    if (repaint == Repaint::EventLoop) {
        recordAgainstFloor({{"handler", handler / steps}, {"step", (handler + painting) / steps}},
                           state.iterations());
    }
}
BENCHMARK_CAPTURE(BM_Drag, WholeWindow, Repaint::WholeWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Drag, EventLoop, Repaint::EventLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the fit panel costs a drag: the same drag as BM_Drag/EventLoop with the
// panel as the program shows it, hidden (its painting left out; its readout
// still runs and is timed apart by BM_FitReadout), and with the MOND
// comparison checked, taken in turn within every iteration so that all three
// see the machine in the same state.
void BM_DragFitPanel(benchmark::State& state) {
    enum Variant { Shown, Hidden, Mond };
    const auto restore = qScopeGuard([] {
        window->Panel6->show();
        window->CheckBox2->setChecked(false);
    });
    if (!showExample(state, wb::Diagram::Velocity)) return;
    QScrollBar* const bar = window->ScrollBar3;
    int position = bar->value();
    int direction = position == DragLow ? 1 : -1;
    // Short blocks of steps, the three variants one after the other in turn:
    // the machine changes speed every few seconds, and a difference of a few
    // per cent shows only between blocks of the same moment.
    constexpr int BlockSteps = 25;
    std::vector<std::array<double, 3>> rotations;
    int first = 0;
    for (auto _ : state) {
        first = (first + 1) % 3;
        std::array<double, 3> seconds{};
        for (int k = 0; k < 3; ++k) {
            const auto variant = static_cast<Variant>((first + k) % 3);
            window->Panel6->setVisible(variant != Hidden);
            window->CheckBox2->setChecked(variant == Mond);
            settle();
            const auto start = Clock::now();
            for (int i = 0; i < BlockSteps; ++i) {
                position += direction;
                bar->setValue(position);
                QCoreApplication::processEvents();
            }
            seconds[variant] = secondsSince(start) / BlockSteps;
            direction = -direction;
        }
        rotations.push_back(seconds);
    }
    if (!windowFaults.isEmpty()) state.SkipWithError(windowFaults.first().toStdString().c_str());
    if (rotations.empty()) return;
    std::vector<double> shown, hidden, mond, panelShare, mondShare;
    for (const auto& t : rotations) {
        shown.push_back(t[Shown]);
        hidden.push_back(t[Hidden]);
        mond.push_back(t[Mond]);
        panelShare.push_back((t[Shown] - t[Hidden]) / t[Shown]);
        mondShare.push_back((t[Mond] - t[Shown]) / t[Shown]);
    }
    state.counters["shown_us"] = median(shown) * 1e6;
    state.counters["hidden_us"] = median(hidden) * 1e6;
    state.counters["mond_us"] = median(mond) * 1e6;
    recordForGoal("panel step", state.iterations(), median(shown));
    recordForGoal("panel share", state.iterations(), median(panelShare));
    recordForGoal("MOND share", state.iterations(), median(mondShare));
}
BENCHMARK(BM_DragFitPanel)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh copy of this program that measures one thing and reports a number
// through a pipe: the start-up (see runStartupProbe), with the peak resident
// memory from the child's own accounting, or the floor (runFloorProbe). The
// peak that wait4 gives would not do: a child spawned with a shared address
// space inherits the spawning process's peak at exec.
ProbeRun spawnProbe(const char* probeFlag) {
    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string flag = probeFlag + std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("wirbelbahn_bench"), flag.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        run.error = std::strerror(spawned);
        return run;
    }
    char report[64] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof report) - 1) {
        const ssize_t n = read(fds[0], report + got, sizeof report - 1 - got);
        if (n <= 0) break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.error = "the probe failed";
    run.value = std::atol(report);
    if (run.value <= 0) run.error = "the probe reported nothing";
    return run;
}

// The floor in fresh processes, which no toolkit has touched: each reports
// the median of its floors in nanoseconds.
void BM_BesselFloorChild(benchmark::State& state) {
    for (auto _ : state) {
        const ProbeRun run = spawnProbe(FloorProbeFlag);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.value * 1e-9);
    }
}
BENCHMARK(BM_BesselFloorChild)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

int runFloorProbe(int reportFd) {
    const std::string nanoseconds = std::to_string(std::lround(cleanFloorSeconds() * 1e9));
    return write(reportFd, nanoseconds.data(), nanoseconds.size()) < 0 ? 2 : 0;
}

// The fit panel's goals: shares of a drag step and of an update, and times.
void printFitGoals() {
    const double step = goalResult("panel step").value;
    const auto share = [](const char* what, double percent, double limit) {
        std::fprintf(stderr, "%-40s %7.1f %%  %32.0f %%  %s\n", what, percent, limit,
                     percent <= limit ? "holds" : "MISSED");
    };
    // An update for a new disk, with the readout in it, against the same
    // update without it, block by block.
    if (goalSamples.count("readout share"))
        share("fit readout, share of an update", 100.0 * goalResult("readout share").value, 5.0);
    // The panel's painting, paired block by block, and the readout as a drag
    // of the halo density computes it, with the panel hidden too.
    const double dragReadout = goalResult("readout, halo drag").value;
    if (step > 0 && dragReadout > 0 && goalSamples.count("panel share"))
        share("drag steps per second lost to the panel",
              100.0 * (goalResult("panel share").value + dragReadout / step), 5.0);
    if (goalSamples.count("MOND share"))
        share("a drag step's extra cost with MOND", 100.0 * goalResult("MOND share").value, 5.0);
    const auto time = [](const char* what, const char* key, double limitMs) {
        const double seconds = goalResult(key).value;
        if (seconds <= 0) return;
        std::fprintf(stderr, "%-40s %7.1f ms %34.0f ms  %s\n", what, seconds * 1e3, limitMs,
                     seconds * 1e3 <= limitMs ? "holds" : "MISSED");
    };
    time("chi^2 map", "map", 5.0);
    time("Optimal anpassen, all four sliders", "fit all", 100.0);
    time("Maximale Scheibe", "maximum disk", 100.0);
}

void printGoals() {
    std::fprintf(
        stderr, "\nGoals, against the floor measured right after each benchmark: 1438 sets of I0, K0, I1, "
                "K1 in a clean vector state, in a fresh process (and in this one); the ratio is to the lower "
                "of the two.\n");
    std::fprintf(stderr, "%-40s %10s %16s %8s %8s\n", "goal", "measured", "floor", "x floor", "limit");
    const auto ratioGoal = [](const char* what, const char* key, double limit) {
        const GoalResult result = goalResult(key);
        if (result.value <= 0) return;
        std::fprintf(stderr, "%-40s %7.0f us %6.0f (%4.0f) us %8.2f", what, result.value * 1e6,
                     result.freshFloor * 1e6, result.inProcessFloor * 1e6, result.ratio);
        if (limit > 0)
            std::fprintf(stderr, " %6.1f x  %s", limit,
                         result.freshFloor <= 0  ? "NO FLOOR"
                         : result.ratio <= limit ? "holds"
                                                 : "MISSED");
        std::fprintf(stderr, "\n");
    };
    ratioGoal("change handler during a drag", "handler", 1.5);
    ratioGoal("whole drag step, painting included", "step", 3.0);
    ratioGoal("(update through the window, velocity)", "update", 0.0);
    printFitGoals();
    const double startup = goalResult("startup").value;
    if (startup > 0)
        std::fprintf(stderr, "%-40s %7.0f ms %34.0f ms  %s\n", "start-up to the first frame", startup * 1e3,
                     300.0, startup < 0.3 ? "holds" : "MISSED");
    const double peak = goalResult("peak").value;
    if (peak > 0)
        std::fprintf(stderr, "%-40s %7.0f MB %34.0f MB  %s\n", "peak resident memory at start-up", peak / 1e6,
                     80.0, peak < 80e6 ? "holds" : "MISSED");
}

void BM_Startup(benchmark::State& state) {
    long peakKiB = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
        const ProbeRun run = spawnProbe(ProbeFlag);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds.push_back(run.seconds);
        peakKiB = std::max(peakKiB, run.value);
    }
    state.counters["peak_MB"] = peakKiB * 1024.0 / 1e6;
    for (const double s : seconds)
        recordForGoal("startup", state.iterations(), s);
    recordForGoal("peak", state.iterations(), peakKiB * 1024.0);
}
BENCHMARK(BM_Startup)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peak resident memory of this process so far, in KiB.
long ownPeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(status);
    return kib;
}

// Ends the process right after the window's first frame is out, telling the
// parent its peak memory on the way.
class FirstFrameExit : public QObject {
public:
    explicit FirstFrameExit(int reportFd) : reportFd_(reportFd) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [fd = reportFd_] {
                const std::string kib = std::to_string(ownPeakKiB());
                if (write(fd, kib.data(), kib.size()) < 0) _exit(2);
                _exit(0);
            });
        }
        return false;
    }

private:
    int reportFd_;
    bool seen_ = false;
};

// The program's start as main.cpp does it, ended at the first frame.
int runStartupProbe(int argc, char** argv, int reportFd) {
    QApplication app(argc, argv);
    wb::prepareApplication();
    Form1 = new wb::TForm1;
    FirstFrameExit exitAtFirstFrame(reportFd);
    Form1->installEventFilter(&exitAtFirstFrame);
    Form1->showMaximized();
    QTimer::singleShot(10000, [] { _exit(3); }); // the first frame never came
    app.exec();
    return 1;
}

// A screen of a common desktop for the offscreen platform, as a file that
// lives as long as the process and that the start-up probes inherit; returns
// its name, the same in every one of them.
std::string writeScreenConfig() {
    const int fd = memfd_create("wirbelbahn-bench-screen", 0);
    if (fd < 0) return {};
    const std::string json = R"({"screens": [{"name": "Bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    if (write(fd, json.data(), json.size()) != static_cast<ssize_t>(json.size())) {
        close(fd);
        return {};
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

bool waitForExposure(QWidget& widget) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        if (widget.windowHandle() && widget.windowHandle()->isExposed()) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], ProbeFlag, std::strlen(ProbeFlag)) == 0)
            return runStartupProbe(argc, argv, std::atoi(argv[i] + std::strlen(ProbeFlag)));
        if (std::strncmp(argv[i], FloorProbeFlag, std::strlen(FloorProbeFlag)) == 0)
            return runFloorProbe(std::atoi(argv[i] + std::strlen(FloorProbeFlag)));
    }

    const std::string screenConfig = writeScreenConfig();
    const std::string platform = screenConfig.empty() ? "offscreen" : "offscreen:configfile=" + screenConfig;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    int result = 0;
    {
        QApplication app(argc, argv);
        wb::prepareApplication();
        wb::TForm1 form;
        form.setErrorPresenter([](const QString&, const QString& text) { windowFaults << text; });
        form.showMaximized();
        if (!waitForExposure(form)) {
            std::fprintf(stderr, "The window was never exposed.\n");
            result = 1;
        } else {
            window = &form;
            benchmark::RunSpecifiedBenchmarks();
            printGoals();
        }
        window = nullptr;
    }
    benchmark::Shutdown();
    return result;
}
