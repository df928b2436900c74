// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wb {

// Why a file was not written: a German sentence for the user, and the
// system's own message where there is one.
struct WriteFailure {
    QString reason;
    QString detail;
};

// Writes `bytes` to `path` beside the target and renames the file onto it
// only when complete: the file appears whole or not at all, and an old file
// of that name stays as it was when writing fails.
std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes);

// A path as the messages quote it: „/home/…/Datei.pdf“.
QString quotedPath(const QString& path);

} // namespace wb
