// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <QStringList>

#include <string>

namespace wb {
class TForm1;
}

// What the goals table judges: a benchmark records its seconds (or bytes) per
// operation under a name, and the table printed after the run takes the
// median of the runs with the most iterations.
void recordForGoal(const std::string& what, benchmark::IterationCount iterations, double value);

// The clean floor of this moment, in seconds: in a fresh process (0 when the
// probe failed) and in this one.
struct Floors {
    double fresh = 0.0, inProcess = 0.0;
};
Floors measureFloors();
// One clean floor in this process, now: to be taken between the steps of a
// drag, so that steps and floor see the machine in the same state.
double floorSampleSeconds();

// The same with the floors measured right after the benchmark, for a goal
// judged as a ratio to the floor.
void recordWithFloors(const std::string& what, benchmark::IterationCount iterations, double value,
                      const Floors& floors);

struct GoalResult {
    double value = 0.0, freshFloor = 0.0, inProcessFloor = 0.0, ratio = 0.0; // medians
};
// Medians over the recorded runs; the ratio is to the floor in this process.
GoalResult goalResult(const std::string& what);

// The maximised window the window benchmarks drive, and the faults it has
// reported (collected instead of shown in a message box).
wb::TForm1* benchWindow();
QStringList& benchWindowFaults();

// The rows of the drag goals in the goals table.
void printDragGoals();
