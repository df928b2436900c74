// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// What the goals table judges: a benchmark records its seconds (or bytes) per
// operation under a name, and the table printed after the run takes the
// median of the runs with the most iterations.
void recordForGoal(const std::string& what, benchmark::IterationCount iterations, double value);
