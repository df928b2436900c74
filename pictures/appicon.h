// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace wb {

// The reverse-DNS id under which the desktop entry, the icon and the AppStream
// data are installed.
inline constexpr const char* ApplicationId = "io.github.wirbelbahn.Wirbelbahn";

// The sizes at which the icon is drawn and installed (hicolor theme).
QList<int> applicationIconSizes();

// The galaxy photograph in a rounded square with its measured rotation curve
// over it, drawn for `pixels` × `pixels`. Needs the resources
// (loadPictureResources).
QImage applicationIconImage(int pixels);

QIcon applicationIcon();

} // namespace wb
