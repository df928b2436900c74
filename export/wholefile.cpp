// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/wholefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace wb {
namespace {

// Why a file cannot be created there, as far as one can tell from outside.
QString openFailureReason(const QString& path) {
    // Called once QSaveFile has refused to open. The checks go from the folder to the file and the
    // first that applies names the cause, so the order matters: a missing folder would also fail
    // isDir() and isWritable(). absolutePath() resolves a relative path against the current
    // directory.
    const QFileInfo target(path);
    const QFileInfo directory(target.absolutePath());
    if (!directory.exists())
        return QStringLiteral("Den Ordner %1 gibt es nicht.").arg(quotedPath(directory.filePath()));
    if (!directory.isDir())
        return QStringLiteral("%1 ist kein Ordner.").arg(quotedPath(directory.filePath()));
    if (!directory.isWritable())
        return QStringLiteral("In den Ordner %1 darf nicht geschrieben werden.")
            .arg(quotedPath(directory.filePath()));
    // A target that does not exist yet is no obstacle, so its write permission counts only when it
    // is there.
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Die Datei %1 ist schreibgeschützt.").arg(quotedPath(path));
    return QStringLiteral("Die Datei lässt sich dort nicht anlegen.");
}

} // namespace

QString megabytes(qint64 bytes) {
    // Binary megabytes, one decimal, German comma: 1572864 bytes give "1,5 MB".
    return QLocale(QLocale::German).toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

// The tests on QFileInfo come before open(), since opening a pipe could already block. `why` is
// set only where none is returned.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 limit, const QString& what, QString& why) {
    const QFileInfo info(path);
    if (!info.exists()) {
        why = QStringLiteral("Die Datei gibt es nicht.");
        return std::nullopt;
    }
    if (info.isDir()) {
        why = QStringLiteral("Das ist ein Ordner, keine Datei.");
        return std::nullopt;
    }
    if (!info.isFile()) {
        why = QStringLiteral("Das ist keine gewöhnliche Datei.");
        return std::nullopt;
    }
    if (info.size() > limit) {
        // The three-argument arg() fills all places in one pass, so a percent sign inside `what`
        // is not taken for a place.
        why = QStringLiteral("Die Datei ist zu groß (%1) für %2 (höchstens %3).")
                  .arg(megabytes(info.size()), what, megabytes(limit));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("Die Datei lässt sich nicht lesen (%1).").arg(file.errorString());
        return std::nullopt;
    }
    // One byte beyond the limit tells a file of exactly `limit` bytes, which is accepted, from a
    // longer one, and still bounds the memory used.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) { // it grew while being read
        why = QStringLiteral("Die Datei ist zu groß für %1 (höchstens %2).").arg(what, megabytes(limit));
        return std::nullopt;
    }
    return bytes;
}

std::optional<work::Work> readWorkFile(const QString& path, QString& why) {
    const auto bytes =
        readWholeFile(path, static_cast<qint64>(work::MaxWorkBytes), QStringLiteral("eine Wirbelbahn-Arbeit"), why);
    if (!bytes) return std::nullopt;
    // The view points into `bytes`, which therefore has to live until readWork has returned.
    auto result = work::readWork(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (auto* error = std::get_if<work::WorkError>(&result)) {
        why = QString::fromStdString(error->message);
        return std::nullopt;
    }
    return std::get<work::Work>(std::move(result));
}

QString quotedPath(const QString& path) {
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

QString WriteFailure::text() const {
    if (detail.isEmpty()) return reason;
    return reason + QStringLiteral("\n\nMeldung des Systems: ") + detail;
}

std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file in the target's folder; the target itself is replaced
    // only by commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) // a short write shows at once
        return WriteFailure{openFailureReason(path), file.errorString()};
    const QString fullDisk =
        QStringLiteral("Die Datei ließ sich nicht ganz schreiben; vielleicht ist der Datenträger voll.");
    if (file.write(bytes) != bytes.size()) {
        // The message is copied before cancelWriting(), so that nothing done there can replace it.
        // After cancelling, the temporary file is dropped and an old target stays.
        const QString detail = file.errorString();
        file.cancelWriting();
        return WriteFailure{fullDisk, detail};
    }
    if (!file.commit()) return WriteFailure{fullDisk, file.errorString()};
    return std::nullopt;
}

QString proposedSavePath(const QStringList& folders, const QString& fileName) {
    QString folder = QDir::homePath();
    for (const QString& candidate : folders)
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            // Made absolute so that the proposal does not depend on the current directory; empty
            // entries are skipped and the home folder stays if none fits.
            folder = QFileInfo(candidate).absoluteFilePath();
            break;
        }
    return QDir(folder).filePath(fileName);
}

void proposeInDialog(QFileDialog& dialog, const QString& path) {
    const QFileInfo proposed(path);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
}

} // namespace wb
