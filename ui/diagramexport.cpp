// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/diagramexport.h"

#include "diagrams/drawingscale.h"
#include "ui/formscroller.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

namespace wb {
namespace {

const char* const PngFilter = "PNG-Bild (*.png)";
const char* const PdfFilter = "PDF-Dokument (*.pdf)";

bool isPdf(const QString& path) {
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// One page of the picture's size, the picture on it pixel for pixel.
bool writePdf(const QPixmap& picture, QIODevice* device) {
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Wirbelbahn"));
    writer.setTitle(QStringLiteral("Die Wirbelbahn der Galaxie NGC3198"));
    const qreal ratio = picture.devicePixelRatio();
    writer.setResolution(qRound(96 * ratio));
    const QSizeF points = picture.deviceIndependentSize() * 72.0 / 96.0;
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.drawImage(QRect(QPoint(0, 0), picture.size()), picture.toImage());
    return painter.end();
}

QString quoted(const QString& path) {
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

// Why a file cannot be created there, as far as one can tell from outside.
QString openFailureReason(const QString& path) {
    const QFileInfo target(path);
    const QFileInfo directory(target.absolutePath());
    if (!directory.exists())
        return QStringLiteral("Den Ordner %1 gibt es nicht.").arg(quoted(directory.filePath()));
    if (!directory.isDir()) return QStringLiteral("%1 ist kein Ordner.").arg(quoted(directory.filePath()));
    if (!directory.isWritable())
        return QStringLiteral("In den Ordner %1 darf nicht geschrieben werden.")
            .arg(quoted(directory.filePath()));
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Die Datei %1 ist schreibgeschützt.").arg(quoted(path));
    return QStringLiteral("Die Datei lässt sich dort nicht anlegen.");
}

QString askForFile(QWidget* parent, const QString& suggestedPath) {
    QFileDialog dialog(parent, QStringLiteral("Diagramm speichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters{QString::fromUtf8(PngFilter), QString::fromUtf8(PdfFilter)};
    dialog.setNameFilters(filters);
    const bool pdf = isPdf(suggestedPath);
    dialog.selectNameFilter(filters[pdf ? 1 : 0]);
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
            dialog.setDefaultSuffix(filter == filters[1] ? QStringLiteral("pdf") : QStringLiteral("png"));
        });
    // The folder and the name apart: given whole, the dialog shows a path
    // whose folder it cannot enter without its leading "/".
    const QFileInfo suggested(suggestedPath);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

DiagramExport::DiagramExport(QWidget* form, QWidget* surface, FailurePresenter presentFailure)
    : form_(form), surface_(surface), copy_(new QAction(QStringLiteral("Diagramm kopieren"), this)),
      save_(new QAction(QStringLiteral("Diagramm speichern …"), this)), chooseFile_(askForFile),
      presentFailure_(std::move(presentFailure)) {
    copy_->setShortcut(QKeySequence::Copy);
    save_->setShortcut(QKeySequence::Save);
    for (QAction* action : {copy_, save_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        form_->addAction(action);
    }
    connect(copy_, &QAction::triggered, this, &DiagramExport::copyToClipboard);
    connect(save_, &QAction::triggered, this, &DiagramExport::save);
    // The surface lets the mouse through to the chart beneath, whose context
    // menu request then reaches the window.
    form_->installEventFilter(this);
}

QPixmap DiagramExport::picture() const {
    const QRect area = surface_->geometry();
    const qreal ratio = form_->devicePixelRatioF();
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(form_->palette().color(QPalette::Window));
    // The window's children over the diagram's area, in their stacking order;
    // drawn each on its own, so a window too small to show it all still
    // gives the whole diagram.
    QPainter painter(&picture);
    for (QObject* child : form_->children()) {
        auto* layer = qobject_cast<QWidget*>(child);
        if (!layer || layer->isWindow() || layer->isHidden() || FormScroller::isDecoration(layer)) continue;
        if (!layer->geometry().intersects(area)) continue;
        layer->render(&painter, layer->pos() - area.topLeft(), QRegion(), QWidget::DrawChildren);
    }
    painter.end();
    picture.setDevicePixelRatio(ratio * zoomOf(form_));
    return picture;
}

void DiagramExport::copyToClipboard() {
    QApplication::clipboard()->setPixmap(picture());
}

QString DiagramExport::suggestedPath() const {
    // The folder of the last save, else the first of the usual folders that
    // exists: a folder the dialog can open, so that Enter saves there.
    const QStringList candidates{
        lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()};
    QString directory = QDir::rootPath();
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            directory = QFileInfo(candidate).absoluteFilePath();
            break;
        }
    return QDir(directory).filePath(QStringLiteral("NGC3198-Diagramm.png"));
}

void DiagramExport::save() {
    const QString path = chooseFile_(form_, suggestedPath());
    if (path.isEmpty()) return;
    // A folder where saving failed is not offered again.
    if (saveTo(path)) lastDirectory_ = QFileInfo(path).absolutePath();
}

bool DiagramExport::saveTo(const QString& path) {
    // The whole file is made in memory first: written piecewise, a full disk
    // can cut a file short without any write reporting it.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    if (!(isPdf(path) ? writePdf(picture(), &encoded) : picture().toImage().save(&encoded, "PNG"))) {
        reportFailure(path, QStringLiteral("Das Bild ließ sich nicht umwandeln."), QString());
        return false;
    }
    const QByteArray& bytes = encoded.data();

    // Written beside the target and renamed onto it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) { // a short write shows at once
        reportFailure(path, openFailureReason(path), file.errorString());
        return false;
    }
    const QString fullDisk = QStringLiteral("Die Datei ließ sich nicht ganz schreiben; vielleicht ist der "
                                            "Datenträger voll.");
    if (file.write(bytes) != bytes.size()) {
        const QString detail = file.errorString();
        file.cancelWriting();
        reportFailure(path, fullDisk, detail);
        return false;
    }
    if (!file.commit()) {
        reportFailure(path, fullDisk, file.errorString());
        return false;
    }
    return true;
}

void DiagramExport::reportFailure(const QString& path, const QString& reason, const QString& detail) {
    QString text =
        QStringLiteral("Das Diagramm wurde nicht als %1 gespeichert.\n%2").arg(quoted(path), reason);
    if (!detail.isEmpty()) text += QStringLiteral("\n\nMeldung des Systems: %1").arg(detail);
    presentFailure_(QStringLiteral("Diagramm speichern"), text);
}

bool DiagramExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_ || event->type() != QEvent::ContextMenu) return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (surface_->isHidden() || !surface_->geometry().contains(request->pos())) return false;
    QMenu menu(form_);
    menu.addAction(copy_);
    menu.addAction(save_);
    if (!menuActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(menuActions_);
    }
    menu.exec(request->globalPos());
    return true;
}

} // namespace wb
