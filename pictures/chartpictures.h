// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>
#include <QImage>

class QPainter;

namespace wb::charts {

// Where the charts put a radius and a value: exactly where the plotter puts
// them (origin (41, 487), one pixel per 62 pc, the plotter's value scales),
// so that ticks, grid lines and data points agree with the curves.
struct ChartMapping {
    static int x(long double radiusKpc);
    static int velocityY(long double kmPerSecond);
    static int massY(long double units); // units of 10^10 solar masses
    static int densityY(long double value);

    // Nearest integer, halves to even, of a product of decimal readings:
    // the binary noise of the factors is dropped first, so that 92 km/s at
    // 2.375 px per km/s is the half 218.5 and rounds to 218.
    static int round(long double pixels);
};

// The black frame around the charts' grey plot area: its lines' columns and
// rows, in chart pixels.
struct Frame {
    static constexpr int Left = 40, Right = 759, Top = 12, Bottom = 486;
};

// The legend of the charts, in chart pixels: the left edge of its lines at the
// top right (velocity and density charts) and at the top left (mass chart),
// and their baselines, one line below the other. The charts draw their own
// lines (three, the density chart two); the window and the result sheet add
// theirs (MOND, the gas, a kept curve) below them in the same rhythm.
struct Legend {
    static constexpr int RightLeft = 638;
    static constexpr int LeftLeft = 62;
    static constexpr int FirstBaseline = 36;
    static constexpr int LineStep = 17;
    static constexpr int baseline(int line) { return FirstBaseline + line * LineStep; } // line from 0
};

// The program's sans-serif face at a pixel height, for the pictures.
QFont sansFont(int pixels, bool bold);

// The pictures of the window, in logical pixels, drawn at a screen's device
// pixel ratio: that many device pixels per logical one, the picture's own
// ratio set to it. At ratio 1 fills and lines are pixel-exact; at other
// ratios text and the photograph use the device's resolution, and a line
// one logical pixel wide is round(ratio) device pixels wide wherever it lies.
QImage velocityChart(qreal ratio = 1);   // 770 x 520, with the measured velocities
QImage densityChart(qreal ratio = 1);    // 770 x 520
QImage massChart(qreal ratio = 1);       // 770 x 520
QImage sourceNote(qreal ratio = 1);      // 418 x 134
QImage galaxyPhoto(qreal ratio = 1);     // 241 x 125
QImage informationPage(qreal ratio = 1); // 1017 x 680
QImage fittingPage(qreal ratio = 1);     // 1017 x 680, the second page: how well the model fits

// The text of the pictures that carry text, for a screen reader.
QString sourceNoteText();
QString informationPageText();
QString fittingPageText();
// The same charts and the source note drawn by any painter in their logical
// pixels, background included: on a PDF page they stay lines and text. On a
// picture of device pixel ratio 1 they are the pictures above.
void paintVelocityChart(QPainter& painter);
void paintDensityChart(QPainter& painter);
void paintMassChart(QPainter& painter);
void paintSourceNote(QPainter& painter);

} // namespace wb::charts
