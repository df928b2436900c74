// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/teacheroptions.h"

namespace wb::commandline {

// Runs the request; needs the pictures' resources for a PDF
// (loadPictureResources). The exit status: --class 0 when at least one work
// was read, --print-sheet 0 when written, --check-sheet 0 without mistakes;
// 1 otherwise, with the German reasons on standard error.
int runTeacherCommand(const TeacherRequest& request);

} // namespace wb::commandline
