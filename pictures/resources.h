// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace wb {

// Makes the pictures' resources (the bundled fonts, the photograph, the
// information pages) available and loads the fonts the pictures and the
// window are drawn with. Once per application, before the first picture.
void loadPictureResources();

} // namespace wb
