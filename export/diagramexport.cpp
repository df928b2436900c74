// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/diagramexport.h"

#include "screen/drawingscale.h"
#include "widgets/plotsurface.h"
#include "screen/formscroller.h"
#include "screen/formzoom.h"
#include "export/wholefile.h"
#include "widgets/widgets.h"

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
#include <QStandardPaths>
#include <QWidget>

namespace wb {
namespace {

const char* const PngFilter = "PNG-Bild (*.png)";
const char* const PdfFilter = "PDF-Dokument (*.pdf)";

bool isPdf(const QString& path) {
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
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
    proposeInDialog(dialog, suggestedPath);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

DiagramExport::DiagramExport(QWidget* form, QWidget* surface, FailurePresenter presentFailure)
    : form_(form), surface_(surface), copy_(new QAction(QStringLiteral("Diagramm kopieren"), this)),
      save_(new QAction(QStringLiteral("Diagramm speichern …"), this)), chooseFile_(askForFile),
      presentFailure_(std::move(presentFailure)) {
    copy_->setObjectName(QStringLiteral("CopyDiagramAction"));
    save_->setObjectName(QStringLiteral("SaveDiagramAction"));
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
    if (const qreal zoom = zoomOf(form_); zoom < 1) {
        // Zoomed out, the window has fewer pixels than the design: the
        // diagram is drawn afresh at the design's size.
        QPixmap picture(designGeometry(surface_, zoom).size() * ratio);
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        paintDiagram(painter);
        return picture;
    }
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

void DiagramExport::paintDiagram(QPainter& painter) const {
    const QRect area = surface_->geometry();
    const qreal zoom = zoomOf(form_);
    painter.save();
    // The window's pixels, zoomed, back to the design's; the pictures and
    // the curves draw in the design's pixels themselves.
    if (zoom != 1) painter.scale(1 / zoom, 1 / zoom);
    painter.setClipRect(QRect(QPoint(0, 0), area.size()), Qt::IntersectClip);
    painter.fillRect(QRect(QPoint(0, 0), area.size()), form_->palette().color(QPalette::Window));
    // The layers as picture() takes them. The charts and the curves draw
    // themselves as lines and text; the plot surface's own picture is the
    // chart beneath with the curves, of which only the curves are needed.
    for (QObject* child : form_->children()) {
        auto* layer = qobject_cast<QWidget*>(child);
        if (!layer || layer->isWindow() || layer->isHidden() || FormScroller::isDecoration(layer)) continue;
        if (!layer->geometry().intersects(area)) continue;
        const QPoint at = layer->pos() - area.topLeft();
        painter.save();
        painter.translate(at);
        if (auto* picture = qobject_cast<PictureBox*>(layer)) {
            if (zoom != 1) painter.scale(zoom, zoom);
            picture->paintOnPage(painter);
        } else if (auto* surface = qobject_cast<PlotSurface*>(layer)) {
            if (zoom != 1) painter.scale(zoom, zoom);
            surface->canvas().paintCurves(painter);
        } else {
            layer->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        painter.restore();
    }
    painter.restore();
}

// One page of the diagram's size, 96 logical pixels to the inch.
bool DiagramExport::writePdf(QIODevice* device) const {
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Wirbelbahn"));
    writer.setTitle(QStringLiteral("Die Wirbelbahn der Galaxie NGC3198"));
    // The design's size: the zoomed surface divided by the zoom is off by the
    // rounding of its edges.
    const QSizeF points = QSizeF(designGeometry(surface_, zoomOf(form_)).size()) * 72.0 / 96.0;
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.scale(writer.resolution() / 96.0, writer.resolution() / 96.0);
    paintDiagram(painter);
    return painter.end();
}

void DiagramExport::copyToClipboard() {
    QApplication::clipboard()->setPixmap(picture());
}

QString DiagramExport::suggestedPath() const {
    // The folder of the last save, else the first of the usual folders that exists.
    return proposedSavePath({lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
                            QStringLiteral("NGC3198-Diagramm.png"));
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
    if (!(isPdf(path) ? writePdf(&encoded) : picture().toImage().save(&encoded, "PNG"))) {
        reportFailure(path, QStringLiteral("Das Bild ließ sich nicht umwandeln."));
        return false;
    }
    if (const auto failure = writeWholeFile(path, encoded.data())) {
        reportFailure(path, failure->text());
        return false;
    }
    return true;
}

void DiagramExport::reportFailure(const QString& path, const QString& why) {
    presentFailure_(QStringLiteral("Diagramm speichern"),
                    QStringLiteral("Das Diagramm wurde nicht als %1 gespeichert.\n%2").arg(quotedPath(path), why));
}

QList<QAction*> DiagramExport::menuActions() const {
    return QList<QAction*>{copy_, save_} + moreActions_;
}

void DiagramExport::openMenu(const QPoint& globalPosition) {
    QMenu menu(form_);
    menu.setObjectName(QStringLiteral("DiagramMenu"));
    zoomLikeItsWindow(&menu, form_);
    for (QAction* action : menuActions()) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    menu.exec(globalPosition);
}

bool DiagramExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_ || event->type() != QEvent::ContextMenu) return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (surface_->isHidden()) return false;
    // The menu key (or Shift+F10) on a control that has no menu of its own
    // reaches the window: the diagram's menu then opens over the diagram.
    if (request->reason() == QContextMenuEvent::Keyboard) {
        openMenu(surface_->mapToGlobal(QPoint(surface_->width() / 3, surface_->height() / 3)));
        return true;
    }
    if (!surface_->geometry().contains(request->pos())) return false;
    openMenu(request->globalPos());
    return true;
}

} // namespace wb
