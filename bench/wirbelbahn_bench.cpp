// SPDX-License-Identifier: GPL-2.0-or-later
// Timings of an update, of the start-up, and the floor that the drag goals
// (drag_bench.cpp) are judged against.
//
// The floor: the bare ALGLIB calls of one velocity update in a clean vector
// state, measured in fresh processes and in this one during the same run.
// Absolute goals:
//   - the window shows its first frame within 300 ms of the process start;
//   - the process peaks below 80 MB of resident memory.
// The table of goals is printed after the benchmarks.
//
// Everything runs on the offscreen platform with two 1920 x 1080 screens, of
// device pixel ratios 1 and 2; the window starts maximized on the first, so
// it covers as much as on a common desktop.
#include "pictures/drawdiagrams.h"
#include "pictures/plotcanvas.h"
#include "fakeview.h"
#include "goals.h"
#include "physics/bessel.h"
#include "physics/fault.h"
#include "physics/fit.h"
#include "physics/modelstate.h"
#include "physics/update.h"
#include "app/appidentity.h"
#include "window/Unit1.h"
#include "screen/formscroller.h"
#include "screen/windowstate.h"

#include <benchmark/benchmark.h>
#include <libalglib/specialfunctions.h>

#include <QApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <fcntl.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

constexpr const char* ProbeFlag = "--startup-probe=";
constexpr const char* FloorProbeFlag = "--floor-probe=";
// Keeps one of the machine's cores busy for the whole run, as a second test
// does when CI runs two at once.
constexpr const char* BusyCoreFlag = "--busy-core";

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

Floors measureFloors() {
    const ProbeRun fresh = spawnProbe(FloorProbeFlag);
    return {fresh.error.empty() ? fresh.value * 1e-9 : 0.0, cleanFloorSeconds()};
}

void recordWithFloors(const std::string& what, benchmark::IterationCount iterations, double value,
                      const Floors& floors) {
    goalSamples[what].push_back({iterations, value, floors.fresh, floors.inProcess});
}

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
        // The floor in this process is taken in the same moments as the
        // value (between the steps of a drag); the fresh one is for comparison.
        if (sample.inProcessFloor > 0) ratios.push_back(sample.value / sample.inProcessFloor);
    }
    return {median(values), median(fresh), median(inProcess), median(ratios)};
}

wb::TForm1* benchWindow() {
    return window;
}

QStringList& benchWindowFaults() {
    return windowFaults;
}

namespace {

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

// Clears the upper halves of the ymm registers where the processor has them:
// the floor is measured in this state, the one in which the library's SSE
// code runs fastest, so that it does not depend on what ran before it.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void zeroUpperHalves() {
    _mm256_zeroupper();
}
#endif

void cleanVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) zeroUpperHalves();
#endif
}

// Leaves the upper halves of the ymm registers dirty, as some of the toolkit's
// AVX2 routines do, where the processor has them.
void dirtyVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) asm volatile("vcmpps $15, %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
#endif
}

enum class VectorState { Clean, AsFound, Dirty };

// Clean: as the floor is measured. AsFound: in whatever state this process is
// in, as the program calls the library. Dirty: in the state the toolkit may leave behind; on
// processors with the penalty this is several times slower.
void BM_BesselFloor(benchmark::State& state, VectorState vectorState) {
    const std::vector<double> ys = velocityUpdateArguments();
    for (auto _ : state) {
        if (vectorState == VectorState::Clean) cleanVectorState();
        if (vectorState == VectorState::Dirty) dirtyVectorState();
        benchmark::DoNotOptimize(besselFloorSum(ys));
    }
    state.counters["calls"] = static_cast<double>(4 * ys.size());
}
BENCHMARK_CAPTURE(BM_BesselFloor, Clean, VectorState::Clean)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BesselFloor, AsFound, VectorState::AsFound)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BesselFloor, Dirty, VectorState::Dirty)->Unit(benchmark::kMicrosecond);

double oneFloor() {
    static const std::vector<double> ys = velocityUpdateArguments();
    cleanVectorState();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(besselFloorSum(ys));
    return secondsSince(start);
}

// The median of many clean floors in this process, after a warm-up.
double cleanFloorSeconds() {
    const std::vector<double> ys = velocityUpdateArguments();
    std::vector<double> seconds;
    for (int i = 0; i < 60; ++i) {
        cleanVectorState();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(besselFloorSum(ys));
        if (i >= 10) seconds.push_back(secondsSince(start));
    }
    return median(seconds);
}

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
    try {
        for (auto _ : state)
            window->RunUpdate();
    } catch (const std::exception& fault) {
        state.SkipWithError(fault.what());
    }
    settle();
}
BENCHMARK_CAPTURE(BM_WindowUpdate, Velocity, wb::Diagram::Velocity)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowUpdate, Mass, wb::Diagram::Mass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowUpdate, Density, wb::Diagram::Density)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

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

void printGoals() {
    std::fprintf(stderr,
                 "\nGoals. The floor: 1438 sets of I0, K0, I1, K1 in a clean vector state, measured in this "
                 "process after every step of a drag (median); in brackets a fresh process's right after.\n");
    printDragGoals();
    std::fprintf(stderr, "\n");
    const auto absolute = [](const char* what, double value, const char* unit, double limit, bool holds) {
        std::fprintf(stderr, "%-40s %8.1f %s  (limit %.0f %s)  %s\n", what, value, unit, limit, unit,
                     holds ? "holds" : "missed");
    };
    const double startup = goalResult("startup").value;
    if (startup > 0) absolute("start-up to the first frame", startup * 1e3, "ms", 300.0, startup < 0.3);
    const double peak = goalResult("peak").value;
    if (peak > 0) absolute("peak resident memory at start-up", peak / 1e6, "MB", 80.0, peak < 80e6);
    for (const char* law : {"isothermal", "NFW"}) {
        const double fitAll = goalResult(std::string("fit all, ") + law).value;
        if (fitAll > 0)
            absolute((std::string("Optimal anpassen, all four, ") + law).c_str(), fitAll * 1e3, "ms", 100.0,
                     fitAll < 0.1);
    }
    for (const wb::HaloLaw law : wb::AllHaloLaws) {
        const double withRanges = goalResult(std::string("fit with ranges, ") + wb::haloLawName(law)).value;
        if (withRanges > 0)
            absolute((std::string("fit + ranges, all four, gas, ") + wb::haloLawName(law)).c_str(),
                     withRanges * 1e3, "ms", 200.0, withRanges < 0.2);
    }
    const double maximumDisk = goalResult("maximum disk").value;
    if (maximumDisk > 0) absolute("Maximale Scheibe", maximumDisk * 1e3, "ms", 100.0, maximumDisk < 0.1);
    // No goal of its own: the drags of the scale lengths pay for it.
    for (const auto& [key, what] :
         {std::pair{"map", "chi^2 map, ratio 1"}, std::pair{"map, ratio 2", "chi^2 map, ratio 2"}}) {
        const double map = goalResult(key).value;
        if (map > 0) std::fprintf(stderr, "%-40s %8.1f ms  (information)\n", what, map * 1e3);
    }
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

// The program's start as app/main.cpp does it, ended at the first frame.
int runStartupProbe(int argc, char** argv, int reportFd) {
    QApplication app(argc, argv);
    wb::prepareApplication();
    Form1 = new wb::TForm1;
    FirstFrameExit exitAtFirstFrame(reportFd);
    Form1->installEventFilter(&exitAtFirstFrame);
    // As main shows it at the first start, with nothing kept from a run before.
    QSettings none(QStringLiteral("/dev/null"), QSettings::IniFormat);
    wb::showMainWindow(Form1, Form1->scroller(), none);
    QTimer::singleShot(10000, [] { _exit(3); }); // the first frame never came
    app.exec();
    return 1;
}

// Two screens of a common desktop side by side for the offscreen platform,
// the second of device pixel ratio 2 (sizes in logical pixels), as a file
// that lives as long as the process and that the start-up probes inherit;
// returns its name, the same in every one of them.
std::string writeScreenConfig() {
    const int fd = memfd_create("wirbelbahn-bench-screens", 0);
    if (fd < 0) return {};
    const std::string json = R"({"screens": [
 {"name": "Bench", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "Bench2x", "x": 1920, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,
  "dpr": 2}]})";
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

// A child process that spins until it is killed; 0 where none could start.
pid_t startBusyProcess() {
    const pid_t child = fork();
    if (child == 0) {
        volatile unsigned long spins = 0;
        for (;;)
            spins = spins + 1;
    }
    return child > 0 ? child : 0;
}

} // namespace

int main(int argc, char** argv) {
    pid_t busy = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], ProbeFlag, std::strlen(ProbeFlag)) == 0)
            return runStartupProbe(argc, argv, std::atoi(argv[i] + std::strlen(ProbeFlag)));
        if (std::strncmp(argv[i], FloorProbeFlag, std::strlen(FloorProbeFlag)) == 0)
            return runFloorProbe(std::atoi(argv[i] + std::strlen(FloorProbeFlag)));
        if (std::strcmp(argv[i], BusyCoreFlag) == 0) {
            busy = startBusyProcess();
            std::memmove(&argv[i], &argv[i + 1], sizeof(char*) * static_cast<std::size_t>(argc - i));
            --argc;
            --i;
        }
    }
    const auto stopBusy = qScopeGuard([busy] {
        if (!busy) return;
        kill(busy, SIGKILL);
        waitpid(busy, nullptr, 0);
    });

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

double floorSampleSeconds() {
    return oneFloor();
}
