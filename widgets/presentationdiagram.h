// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/plotcanvas.h"
#include "pictures/presentationchart.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace wb {

// The diagram of the presentation view: its chart drawn for the widget's size
// at the screen's resolution, the window's curves over it, thick and within
// the frame. The curves are the window's plot canvas's, carried over from its
// unrounded rows; as in the window, only where they changed is drawn again
// and repainted.
class PresentationDiagram : public QWidget {
    Q_OBJECT
public:
    explicit PresentationDiagram(QWidget* parent = nullptr);

    void setDiagram(Diagram diagram);
    Diagram diagram() const { return diagram_; }
    void setLook(presentation::Look look);
    presentation::Look look() const { return look_; }
    // The height of the labels' text, in logical pixels.
    void setTypeSize(qreal pixels);
    void setDecimalSeparator(const QString& separator);

    // Draws the curves that the window's canvas holds now.
    void showCurves(const PlotCanvas& source);

    // Where the chart's parts lie for the present size.
    const presentation::ChartLayout& chartLayout();
    // The chart with the curves, in device pixels.
    const QImage& picture();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isStale() const;
    void rebuild();
    void replay();

    Diagram diagram_ = Diagram::Velocity;
    presentation::Look look_ = presentation::Look::Dark;
    qreal type_ = 12;
    QString separator_ = QStringLiteral(",");
    presentation::ChartLayout layout_;
    std::unique_ptr<PlotCanvas> canvas_;
    std::vector<PlotCanvas::PenMove> moves_; // the window's, as last shown
    QSize builtSize_;
    qreal builtRatio_ = 0;
    bool chartStale_ = true;
};

// The legend of the presentation view: a sample of each curve and its name.
class PresentationLegend : public QWidget {
    Q_OBJECT
public:
    explicit PresentationLegend(QWidget* parent = nullptr);
    void setLines(const QList<presentation::LegendLine>& lines, presentation::Look look,
                  const presentation::ChartLayout& layout, qreal type);
    const QList<presentation::LegendLine>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<presentation::LegendLine> lines_;
    presentation::Look look_ = presentation::Look::Dark;
    presentation::ChartLayout layout_;
    qreal type_ = 12;
};

} // namespace wb
