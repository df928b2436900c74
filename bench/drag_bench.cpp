// SPDX-License-Identifier: GPL-2.0-or-later
// What a user's drag of a slider costs, step by step, through the real window
// and its event loop: each of the four sliders, at device pixel ratios 1 and
// 2, under every halo law, with the velocity diagram, the fit panel and the
// MOND comparison shown, from the example of the law.
//
// At ratio 2 also with the window's content fitted to the maximised window
// (a factor of 1.41 there), as a classroom projector shows it. Each of these
// once as set up above, and twice as a lesson has it: with the task sheet
// shown (its first task open, so that every step evaluates the sheet's
// quantities and marks its conditions) and with the gas included.
//
// A step sets the slider's position as a drag reports it (its change handler
// runs the update) and processes the events that follow until the window has
// painted. Goals, against the floor measured right after each drag: the
// median step at most 3 times the floor at ratio 1 and 5 times at ratio 2,
// the 99th percentile at most 6 and 10 times.
#include "app/appidentity.h"
#include "goals.h"
#include "screen/formscroller.h"
#include "window/Unit1.h"
#include "window/presentation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DragSteps = 300;
// Untimed steps before the drag, down and back up to the example: the first
// paint after the window changed screens or law is no step of a drag.
constexpr int WarmUpSteps = 5;

using wb::HaloLaw;

struct Range {
    int low, high;
};

// A slider and the positions its drag runs over under each law, around the
// law's example; the model is defined at every one of them (a fault ends the
// benchmark).
struct Slider {
    const char* name;
    wb::FormScrollBar* wb::TForm1::*bar;
    Range isothermal, nfw, burkert;
    Range range(HaloLaw law) const {
        switch (law) {
        case HaloLaw::Isothermal:
            return isothermal;
        case HaloLaw::Nfw:
            return nfw;
        case HaloLaw::Burkert:
            return burkert;
        }
        return isothermal;
    }
};

const std::array<Slider, 4> Sliders{{
    {"ScrollBar1", &wb::TForm1::ScrollBar1, {100, 180}, {100, 180}, {100, 180}},
    {"ScrollBar2", &wb::TForm1::ScrollBar2, {20, 80}, {20, 80}, {20, 80}},
    {"ScrollBar3", &wb::TForm1::ScrollBar3, {-450, -250}, {-900, -700}, {-450, -250}},
    {"ScrollBar4", &wb::TForm1::ScrollBar4, {100, 300}, {1850, 2050}, {600, 800}},
}};

struct Limits {
    double median, p99; // times the floor
};

Limits limitsAt(int ratio) {
    return ratio == 1 ? Limits{3.0, 6.0} : Limits{5.0, 10.0};
}

const char* lawName(HaloLaw law) {
    switch (law) {
    case HaloLaw::Isothermal:
        return "iso";
    case HaloLaw::Nfw:
        return "nfw";
    case HaloLaw::Burkert:
        return "bur";
    }
    return "?";
}

// The window's content at 100 %, or fitted to the window.
enum class Zoom { Design, Fit };

struct Setting {
    int ratio;
    Zoom zoom;
};
const Setting Settings[] = {{1, Zoom::Design}, {2, Zoom::Design}, {2, Zoom::Fit}};

// What else the window shows during the drag.
enum class Lesson { Plain, Sheet, Gas };
constexpr std::array<Lesson, 3> Lessons{Lesson::Plain, Lesson::Sheet, Lesson::Gas};

const char* lessonName(Lesson lesson) {
    switch (lesson) {
    case Lesson::Plain:
        return "";
    case Lesson::Sheet:
        return "sheet";
    case Lesson::Gas:
        return "gas";
    }
    return "?";
}

std::string rowName(const Slider& slider, const Setting& setting, HaloLaw law, Lesson lesson) {
    return std::string(slider.name) + "/ratio:" + std::to_string(setting.ratio) +
           (setting.zoom == Zoom::Fit ? "/fit/" : "/") + lawName(law) +
           (lesson == Lesson::Plain ? "" : std::string("/") + lessonName(lesson));
}

// Shows the task sheet with its first task's activity open (the built-in
// sheet, its automatic copies in a folder of the run's own), or hides it.
void showTaskSheet(wb::TForm1* window, bool shown) {
    static QTemporaryDir copies;
    window->workSession().setAutosaveFolder(copies.path());
    if (window->Panel9->isVisible() != shown) window->Button11->click();
    if (shown && window->RadioButton7->isVisible()) {
        window->RadioButton7->click();
        window->Button16->click();
    }
}

// Why a row has no result, when it failed.
std::map<std::string, std::string> rowErrors;

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Notes that a widget has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

QScreen* screenOfRatio(int ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) return screen;
    return nullptr;
}

// Maximises the window on the screen of the given device pixel ratio; returns
// what went wrong, if anything.
QString placeOnScreen(wb::TForm1* window, int ratio) {
    QScreen* const target = screenOfRatio(ratio);
    if (!target) return QStringLiteral("no screen of device pixel ratio %1").arg(ratio);
    if (target->geometry().size() != QSize(1920, 1080))
        return QStringLiteral("the screen of ratio %1 is not 1920 x 1080").arg(ratio);
    const auto placed = [&] {
        return window->screen() == target && window->devicePixelRatio() == ratio && window->isMaximized() &&
               target->availableGeometry().contains(window->geometry()) &&
               window->windowHandle()->isExposed();
    };
    if (!placed()) {
        window->showNormal();
        window->windowHandle()->setScreen(target);
        window->move(target->geometry().topLeft() + QPoint(10, 10));
        window->showMaximized();
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!placed() && Clock::now() < deadline)
        QCoreApplication::processEvents();
    settle();
    if (placed()) return {};
    return QStringLiteral("the window did not move to the screen of ratio %1: device pixel ratio %2, %3 x %4")
        .arg(ratio)
        .arg(window->devicePixelRatio())
        .arg(window->width())
        .arg(window->height());
}

double percentile(const std::vector<double>& sorted, double fraction) {
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// As a user sets the window up: the velocity diagram, the law's example, the
// MOND comparison. False where something of it did not come about.
QString setUpExample(wb::TForm1* window, HaloLaw law) {
    window->RadioButton1->setChecked(true);
    // The example of the law; Burkert's is its best halo to the examples' disk.
    (law == HaloLaw::Nfw ? window->Button6 : window->Button3)->click();
    if (law == HaloLaw::Burkert) {
        window->checkRadioButton(window->RadioButton6);
        window->setSliderPositions({143, 44, -361, 692});
    }
    window->CheckBox2->setChecked(true);
    settle();
    const QStringList& faults = benchWindowFaults();
    if (!faults.isEmpty()) return QStringLiteral("fault at the example: ") + faults.first();
    if (!window->RadioButton1->isChecked() || !window->haloLawButton(law)->isChecked())
        return QStringLiteral("the diagram or the halo law was not selected");
    return {};
}

// Drags `bar` over the range, from its position down to the low end first,
// then back and forth, each step until the bar has been painted, and records
// the row's median and 99th percentile with the floor of the same moments.
void dragAndRecord(benchmark::State& state, const std::string& name, QScrollBar* bar, Range range,
                   const std::function<void(const QString&)>& fail) {
    const QStringList& faults = benchWindowFaults();
    const int start = bar->value();
    // Every position of the range is visited, so none of them may fault.
    if (start - WarmUpSteps < range.low || start > range.high ||
        (start - range.low) + (range.high - range.low) > DragSteps)
        return fail(QStringLiteral("the drag from %1 would not cover %2..%3")
                        .arg(start)
                        .arg(range.low)
                        .arg(range.high));

    PaintWatch watch;
    bar->installEventFilter(&watch);
    const auto removeWatch = qScopeGuard([&] { bar->removeEventFilter(&watch); });
    bool failed = false;
    const auto stepTo = [&](int position) -> double {
        watch.painted = false;
        const auto begin = Clock::now();
        bar->setValue(position);
        for (int pass = 0; pass < 10 && !watch.painted; ++pass)
            QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        if (!faults.isEmpty()) {
            failed = true;
            fail(QStringLiteral("fault at position %1: %2").arg(position).arg(faults.first()));
            return -1.0;
        }
        if (!watch.painted) {
            failed = true;
            fail(QStringLiteral("the step to %1 was never painted").arg(position));
            return -1.0;
        }
        return seconds;
    };

    for (int i = 1; i <= 2 * WarmUpSteps; ++i)
        if (stepTo(start - (i <= WarmUpSteps ? i : 2 * WarmUpSteps - i)) < 0) return;

    std::vector<double> steps, floors;
    steps.reserve(DragSteps);
    floors.reserve(DragSteps);
    int position = start, direction = -1;
    for (auto _ : state) {
        if (position + direction < range.low || position + direction > range.high) direction = -direction;
        position += direction;
        const double seconds = stepTo(position);
        if (seconds < 0) break;
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
        // The machine changes speed every few seconds: a floor between any two
        // steps sees it as the steps do.
        floors.push_back(floorSampleSeconds());
    }
    if (failed || steps.empty()) return;

    std::sort(steps.begin(), steps.end());
    std::sort(floors.begin(), floors.end());
    const double median = percentile(steps, 0.5), p99 = percentile(steps, 0.99);
    const double floor = percentile(floors, 0.5);
    // Beside it, for comparison, the floor of a fresh process right after.
    const Floors measured{measureFloors().fresh, floor};
    recordWithFloors(name + " median", state.iterations(), median, measured);
    recordWithFloors(name + " p99", state.iterations(), p99, measured);
    state.counters["median_us"] = median * 1e6;
    state.counters["p99_us"] = p99 * 1e6;
    state.counters["floor_us"] = floor * 1e6;
    state.counters["median_x"] = median / floor;
    state.counters["p99_x"] = p99 / floor;
}

// A fault in any repetition fails the row; the first one is reported.
std::function<void(const QString&)> rowFailure(benchmark::State& state, const std::string& name) {
    return [&state, name](const QString& why) {
        const auto error = rowErrors.emplace(name, why.toStdString()).first;
        state.SkipWithError(error->second.c_str());
    };
}

void BM_UserDrag(benchmark::State& state, const Slider& slider, const Setting& setting, HaloLaw law,
                 Lesson lesson) {
    wb::TForm1* const window = benchWindow();
    const int ratio = setting.ratio;
    const std::string name = rowName(slider, setting, law, lesson);
    const auto fail = rowFailure(state, name);
    if (!window) return fail(QStringLiteral("no window"));
    benchWindowFaults().clear();
    // The other window benchmarks expect the window as it was.
    const auto restore = qScopeGuard([window] {
        window->CheckBox2->setChecked(false);
        window->CheckBox3->setChecked(false);
        showTaskSheet(window, false);
        window->scroller().setZoom(1);
        placeOnScreen(window, 1);
    });

    if (const QString problem = placeOnScreen(window, ratio); !problem.isEmpty()) return fail(problem);
    if (lesson == Lesson::Sheet) showTaskSheet(window, true);
    if (lesson == Lesson::Gas) window->CheckBox3->setChecked(true);
    if (setting.zoom == Zoom::Fit) window->scroller().fitToWindow();
    settle();
    if (const QString problem = setUpExample(window, law); !problem.isEmpty()) return fail(problem);
    if (window->devicePixelRatio() != ratio)
        return fail(
            QStringLiteral("device pixel ratio %1 instead of %2").arg(window->devicePixelRatio()).arg(ratio));
    if (!window->Panel6->isVisible() || window->Panel6->visibleRegion().isEmpty())
        return fail(QStringLiteral("the fit panel is not shown"));
    if (lesson == Lesson::Sheet && (!window->Panel9->isVisible() || !window->GroupBox7->isVisible()))
        return fail(QStringLiteral("the task sheet's first activity is not shown"));
    dragAndRecord(state, name, window->*slider.bar, slider.range(law), fail);
}

// The presentation view over the whole 1920 x 1080 screen of the ratio, in
// the window's place (the window hidden), with MOND shown: a drag of the
// view's own slider, each step until the view has painted.
std::string presentationRowName(const Slider& slider, int ratio, HaloLaw law) {
    return std::string("Presentation/") + slider.name + "/ratio:" + std::to_string(ratio) + "/" +
           lawName(law);
}

void BM_PresentationDrag(benchmark::State& state, const Slider& slider, int ratio, HaloLaw law) {
    wb::TForm1* const window = benchWindow();
    const std::string name = presentationRowName(slider, ratio, law);
    const auto fail = rowFailure(state, name);
    if (!window) return fail(QStringLiteral("no window"));
    benchWindowFaults().clear();
    const auto restore = qScopeGuard([window] {
        window->leavePresentation();
        window->CheckBox2->setChecked(false);
        placeOnScreen(window, 1);
    });
    if (const QString problem = placeOnScreen(window, ratio); !problem.isEmpty()) return fail(problem);
    if (const QString problem = setUpExample(window, law); !problem.isEmpty()) return fail(problem);
    QScreen* const screen = screenOfRatio(ratio);
    window->presentOn(screen);
    wb::PresentationView* const view = window->presentationView();
    const auto shown = [&] {
        return view && view->isVisible() && view->windowHandle() && view->windowHandle()->isExposed() &&
               view->screen() == screen && view->size() == screen->geometry().size();
    };
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!shown() && Clock::now() < deadline)
        QCoreApplication::processEvents();
    settle();
    if (!shown())
        return fail(QStringLiteral("the presentation view did not cover the screen of ratio %1").arg(ratio));
    if (view->devicePixelRatio() != ratio)
        return fail(
            QStringLiteral("device pixel ratio %1 instead of %2").arg(view->devicePixelRatio()).arg(ratio));
    if (window->isVisible()) return fail(QStringLiteral("the window is still shown beneath the view"));
    const std::array<wb::FormScrollBar*, 4> bars{view->ScrollBar5, view->ScrollBar6, view->ScrollBar7,
                                                 view->ScrollBar8};
    const auto slot = static_cast<std::size_t>(&slider - Sliders.data());
    dragAndRecord(state, name, bars[slot], slider.range(law), fail);
}

constexpr std::array<int, 2> PresentationRatios{1, 2};

const bool registered = [] {
    for (const Lesson lesson : Lessons)
        for (const Slider& slider : Sliders)
            for (const Setting& setting : Settings)
                for (const HaloLaw law : wb::AllHaloLaws)
                    benchmark::RegisterBenchmark(
                        ("BM_UserDrag/" + rowName(slider, setting, law, lesson)).c_str(),
                        [&slider, &setting, law, lesson](benchmark::State& state) {
                            BM_UserDrag(state, slider, setting, law, lesson);
                        })
                        ->Iterations(DragSteps)
                        ->UseManualTime()
                        ->Unit(benchmark::kMicrosecond);
    for (const Slider& slider : Sliders)
        for (const int ratio : PresentationRatios)
            for (const HaloLaw law : wb::AllHaloLaws)
                benchmark::RegisterBenchmark(("BM_" + presentationRowName(slider, ratio, law)).c_str(),
                                             [&slider, ratio, law](benchmark::State& state) {
                                                 BM_PresentationDrag(state, slider, ratio, law);
                                             })
                    ->Iterations(DragSteps)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

namespace {

// One row of the table, if it ran: its columns, then its times and ratios
// against the limits of its ratio, or why it failed.
void printRow(const std::string& name, const char* slider, int ratio, const char* zoom, const char* law,
              const char* shown) {
    const auto error = rowErrors.find(name);
    const GoalResult median = goalResult(name + " median");
    const GoalResult p99 = goalResult(name + " p99");
    if (error == rowErrors.end() && median.value <= 0) return; // not run
    std::fprintf(stderr, "%-10s %5d %4s %4s %5s ", slider, ratio, zoom, law, shown);
    if (error != rowErrors.end()) {
        std::fprintf(stderr, "failed: %s\n", error->second.c_str());
        return;
    }
    const Limits limits = limitsAt(ratio);
    const bool floored = median.inProcessFloor > 0;
    const bool holds = median.ratio <= limits.median && p99.ratio <= limits.p99;
    std::fprintf(stderr, "%10.0f %10.0f %8.0f (%5.0f) %9.2f %9.2f  %s\n", median.value * 1e6, p99.value * 1e6,
                 median.inProcessFloor * 1e6, median.freshFloor * 1e6, median.ratio, p99.ratio,
                 !floored ? "no floor"
                 : holds  ? "holds"
                          : "missed");
}

} // namespace

void printDragGoals() {
    std::fprintf(stderr,
                 "Drags of %d steps from the law's example, velocity diagram, fit panel and MOND shown; "
                 "limits: median 3 x, p99 6 x the floor at ratio 1; 5 x and 10 x at ratio 2.\n",
                 DragSteps);
    std::fprintf(stderr, "%-10s %5s %4s %4s %5s %10s %10s %18s %9s %9s  %s\n", "slider", "ratio", "zoom",
                 "law", "shown", "median us", "p99 us", "floor us (fresh)", "median x", "p99 x", "");
    for (const Lesson lesson : Lessons)
        for (const Slider& slider : Sliders)
            for (const Setting& setting : Settings)
                for (const HaloLaw law : wb::AllHaloLaws)
                    printRow(rowName(slider, setting, law, lesson), slider.name, setting.ratio,
                             setting.zoom == Zoom::Fit ? "fit" : "100", lawName(law), lessonName(lesson));
    // The presentation view's drags ("view": over the whole screen), against the same limits.
    for (const Slider& slider : Sliders)
        for (const int ratio : PresentationRatios)
            for (const HaloLaw law : wb::AllHaloLaws)
                printRow(presentationRowName(slider, ratio, law), slider.name, ratio, "view", lawName(law),
                         "");
}
