// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/commandline.h"

namespace wb::commandline {

// Writes the result sheet of the request, without a window. Needs the
// pictures' resources (loadPictureResources); returns the exit status, with a
// German message on standard error when it fails.
int writeSheet(const SheetRequest& request);

} // namespace wb::commandline
