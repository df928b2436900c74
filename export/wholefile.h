// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/workfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDialog;

#include <optional>

namespace wb {

// Why a file was not written: a German sentence for the user, and the
// system's own message where there is one.
struct WriteFailure {
    QString reason;
    QString detail;
    // Both as a message tells them: the reason, then the system's words.
    QString text() const;
};

// Writes `bytes` to `path` beside the target and renames the file onto it
// only when complete: the file appears whole or not at all, and an old file
// of that name stays as it was when writing fails.
std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes);

// A size as the messages give it: "1,5 MB".
QString megabytes(qint64 bytes);

// The whole file, or none with the reason it cannot be read (German) in
// `why`. Files beyond `limit` bytes and anything that is not a plain file (a
// folder, a device, a pipe that would never end) are refused unread; `what`
// names what the file was to be ("eine Wirbelbahn-Arbeit").
std::optional<QByteArray> readWholeFile(const QString& path, qint64 limit, const QString& what, QString& why);

// A saved work read whole, or none with the reason (German) in `why`.
std::optional<work::Work> readWorkFile(const QString& path, QString& why);

// A path as the messages quote it: „/home/…/Datei.pdf“.
QString quotedPath(const QString& path);

// Where a save dialog proposes `fileName`: in the first of the folders that
// exists (absolute), else in the home folder, so that Enter saves there.
QString proposedSavePath(const QStringList& folders, const QString& fileName);

// Opens the dialog in the proposed path's folder with its name selected:
// given whole, the dialog shows a path whose folder it cannot enter.
void proposeInDialog(QFileDialog& dialog, const QString& path);

} // namespace wb
