// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/fit.h"
#include "physics/halolaw.h"
#include "physics/numberdisplay.h"
#include "pictures/drawdiagrams.h"
#include "pictures/presentationchart.h"
#include "window/accessibility.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScreen;

namespace wb {

class FormScrollBar;
class PlotCanvas;
class PresentationDiagram;
class PresentationLegend;

// What the window tells the presentation view after each of its updates: the
// diagram it shows with its curves, the sliders, the fit's readout and what
// the legend holds.
struct PresentationState {
    Diagram diagram = Diagram::Velocity;
    const PlotCanvas* curves = nullptr;
    std::array<int, 4> positions{};
    std::array<QString, 4> values; // the sliders' fields
    HaloLaw law = HaloLaw::Isothermal;
    QString reducedChiSquare; // as the fit panel shows it; empty before the first update
    std::optional<fit::Verdict> verdict;
    bool mond = false;
    QString mondReducedChiSquare;
    std::optional<fit::Verdict> mondVerdict;
    bool gas = false;
    bool kept = false;
    QString description; // the window's diagram's, for a screen reader
};

// What the view asks of the window: the user's moves in the view are the
// window's, as if made there.
class PresentationHost {
public:
    // A slider of the view (0 to 3, as ScrollBar1 to ScrollBar4) moved to a position.
    virtual void moveSliderFromPresentation(int slider, int position) = 0;
    virtual void chooseLawFromPresentation(HaloLaw law) = 0;
    virtual void leavePresentation() = 0;

protected:
    ~PresentationHost() = default;
};

// The presentation view ("Vorführen"): a window over a whole screen with the
// window's diagram as large as the screen allows, its labels and curves
// readable from the back of a classroom, the fit's χ²/ν, its verdict and
// MOND's beside or above it, and the four sliders and the halo law in a strip
// along the bottom. Everything it shows is the window's; every move in it is
// made in the window. Escape or F5 returns to the window.
class PresentationView : public QWidget, public accessibility::Provider {
    Q_OBJECT
public:
    using LawName = std::function<QString(HaloLaw)>;
    PresentationView(PresentationHost& host, const NumberDisplay& display, LawName lawName);
    ~PresentationView() override;

    // Shows the view over the whole screen.
    void present(QScreen* screen);
    // Shows what the window shows now.
    void showState(const PresentationState& state);
    // Ends a press on any of its sliders, as a box that opens takes the release away.
    void cancelPresses();

    presentation::Look look() const;
    // The height of the labels' text: a share of the screen's height.
    qreal typeSize() const { return type_; }

    const NumberDisplay& numberDisplay() const override { return display_; }
    QString haloLawName(HaloLaw law) const override { return lawName_(law); }

    // Controls, named as the window's, continuing its numbers.
    PresentationDiagram* PaintBox4;
    PresentationLegend* PaintBox5;
    QWidget* Panel11; // the strip along the bottom
    FormScrollBar *ScrollBar5, *ScrollBar6, *ScrollBar7, *ScrollBar8;
    QLineEdit *Edit19, *Edit20, *Edit21, *Edit22;
    QLabel *Label66, *Label67, *Label68, *Label69; // the sliders' names
    QLabel *Label70, *Label71, *Label72;           // χ²/ν, its value, the verdict
    QLabel *Label73, *Label74, *Label75;           // the same for MOND
    QGroupBox* GroupBox9;
    QRadioButton *RadioButton13, *RadioButton14, *RadioButton15;
    QCheckBox* CheckBox4; // the bright look
    QPushButton* Button25; // back to the window

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLook();
    void showLegend();
    std::array<FormScrollBar*, 4> sliders() const { return {ScrollBar5, ScrollBar6, ScrollBar7, ScrollBar8}; }
    std::array<QRadioButton*, 3> lawButtons() const { return {RadioButton13, RadioButton14, RadioButton15}; }

    PresentationHost& host_;
    const NumberDisplay& display_;
    LawName lawName_;
    PresentationState state_;
    qreal type_ = 16;
    qreal legendType_ = 16;
    bool showing_ = false; // the window's state is being shown: the controls' signals are not the user's
};

} // namespace wb
