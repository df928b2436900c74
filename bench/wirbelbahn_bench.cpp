// SPDX-License-Identifier: GPL-2.0-or-later
// Timings of what one slider movement costs, and of the start-up.
//
// Goals:
//   - a full update of the velocity diagram takes at most 1.5 times the bare
//     ALGLIB calls of one (BM_BesselFloor);
//   - a slider drag keeps up with at least 1000 positions per second;
//   - the window shows its first frame within 300 ms of the process start;
//   - the process peaks below 80 MB of resident memory.
//
// Everything runs on the offscreen platform with one 1920 x 1080 screen, so the
// maximized window covers as much as on a common desktop.
#include "diagrams/drawdiagrams.h"
#include "diagrams/plotsurface.h"
#include "fakeview.h"
#include "model/fault.h"
#include "model/modelstate.h"
#include "model/update.h"
#include "ui/Unit1.h"

#include <benchmark/benchmark.h>
#include <libalglib/specialfunctions.h>

#include <QApplication>
#include <QEvent>
#include <QRadioButton>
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

wb::TForm1* window = nullptr;
QStringList windowFaults;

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
        isothermal = true;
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

void BM_BesselFloor(benchmark::State& state) {
    const std::vector<double> ys = velocityUpdateArguments();
    for (auto _ : state) {
        double sum = 0.0;
        for (const double y : ys) {
            const double i0 = alglib::besseli0(y);
            const double k0 = alglib::besselk0(y);
            const double i1 = alglib::besseli1(y);
            const double k1 = alglib::besselk1(y);
            sum += i0 * k0 - i1 * k1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls"] = static_cast<double>(4 * ys.size());
}
BENCHMARK(BM_BesselFloor)->Unit(benchmark::kMicrosecond);

// The same through ALGLIB's core functions with one error state for all
// calls: what remains without the public wrappers' per-call setup.
void BM_BesselFloorCore(benchmark::State& state) {
    const std::vector<double> ys = velocityUpdateArguments();
    alglib_impl::ae_state errors;
    alglib_impl::ae_state_init(&errors);
    for (auto _ : state) {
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
    for (auto _ : state) {
        for (int i = 0; i < DragSteps; ++i) {
            position += direction;
            bar->setValue(position);
            if (repaint == Repaint::WholeWindow)
                window->repaint();
            else
                QCoreApplication::processEvents();
        }
        direction = -direction;
    }
    if (!windowFaults.isEmpty()) state.SkipWithError(windowFaults.first().toStdString().c_str());
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(state.iterations() * DragSteps), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Drag, WholeWindow, Repaint::WholeWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Drag, EventLoop, Repaint::EventLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up, measured on a fresh copy of this program (see runStartupProbe):
// wall time from the spawn to its exit after the first frame, and the peak
// resident memory it reports from its own accounting. The peak that wait4
// gives would not do: a child spawned with a shared address space inherits
// the spawning process's peak at exec.
struct ProbeRun {
    double seconds = 0.0;
    long peakKiB = 0;
    std::string error;
};

ProbeRun spawnProbe() {
    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string flag = ProbeFlag + std::to_string(fds[1]);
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.error = "the start-up probe failed";
    run.peakKiB = std::atol(report);
    if (run.peakKiB <= 0) run.error = "the start-up probe reported no memory peak";
    return run;
}

void BM_Startup(benchmark::State& state) {
    long peakKiB = 0;
    for (auto _ : state) {
        const ProbeRun run = spawnProbe();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MB"] = peakKiB * 1024.0 / 1e6;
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
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], ProbeFlag, std::strlen(ProbeFlag)) == 0)
            return runStartupProbe(argc, argv, std::atoi(argv[i] + std::strlen(ProbeFlag)));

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
        }
        window = nullptr;
    }
    benchmark::Shutdown();
    return result;
}
