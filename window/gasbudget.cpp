// SPDX-License-Identifier: GPL-2.0-or-later
// The gas disk in the window: "Gas (HI) einbeziehen", the budget's third
// part and the gas curve's line in the legend.
#include "window/Unit1.h"

#include "pictures/chartpictures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "screen/formscroller.h"
#include "screen/formzoom.h"

namespace wb {
namespace {

// Where the budget's controls stand with the gas, in design pixels: the
// masses get a third row, the bars a third column between the disk's
// (narrowed) and the halo's, the shares a third row, closer together so that
// the group keeps its height above "Aufgaben".
struct GasPlace {
    const char* control;
    QRect geometry; // a bar keeps its height
};

// clang-format off
const GasPlace GasPlaces[] = {
    {"Panel3",    {8, 24, 209, 113}},
    {"Label13",   {12, 145, 58, 16}},
    {"Label12",   {110, 145, 105, 16}},
    {"Shape2",    {16, 168, 46, 0}},
    {"Shape1",    {120, 168, 89, 0}},
    {"Label4",    {14, 361, 195, 16}},
    {"Label15",   {14, 385, 50, 16}},
    {"Edit7",     {112, 382, 33, 22}},
    {"Label17",   {150, 385, 14, 16}},
    {"Label14",   {14, 409, 90, 16}},
    {"Edit6",     {112, 406, 33, 22}},
    {"Label16",   {150, 409, 14, 16}},
};
// clang-format on

// Places a control at its design rectangle at the window's zoom; a bar keeps
// its height.
void place(QWidget* control, QRect design) {
    if (qobject_cast<BarShape*>(control)) design.setHeight(designGeometry(control).height());
    setDesignGeometry(control, design);
}

} // namespace

bool TForm1::gasIncluded() const {
    return CheckBox3->isChecked();
}

void TForm1::setGasBarHeight(long long gas) {
    Shape3->setBarHeight(gas);
}

void TForm1::CheckBox3Click() {
    layOutBudget(CheckBox3->isChecked());
    if (!PresetBusy) RunUpdate();
}

void TForm1::layOutBudget(bool withGas) {
    // Without the gas every control is where it was designed to be.
    if (budgetDesign_.empty())
        for (const GasPlace& p : GasPlaces) {
            auto* control = findChild<QWidget*>(QString::fromLatin1(p.control));
            budgetDesign_.emplace_back(control, designGeometry(control, scroller_->zoom(), scroller_->offset()));
        }
    for (std::size_t i = 0; i < budgetDesign_.size(); ++i)
        place(budgetDesign_[i].first, withGas ? GasPlaces[i].geometry : budgetDesign_[i].second);
    for (QWidget* part :
         std::initializer_list<QWidget*>{Label61, Edit12, Shape3, Label62, Label63, Edit13, Label64})
        part->setVisible(withGas);
}

QPoint TForm1::legendLabelAt(int line, bool atTheLeft) const {
    // A 13-px label's text stands on a baseline this far below its top.
    constexpr int LabelBaseline = 12;
    const QPoint chart = designGeometry(Image1, scroller_->zoom(), scroller_->offset()).topLeft();
    return chart + QPoint(atTheLeft ? charts::Legend::LeftLeft : charts::Legend::RightLeft,
                          charts::Legend::baseline(line) - LabelBaseline);
}

// The gas's line stands below the legend's lines of the chart shown: after
// the velocity chart's three (and the MOND line, when it is shown), the
// density chart's two, the mass chart's three at its top left.
void TForm1::showGasLegend() {
    const bool shown = gasIncluded();
    Label60->setVisible(shown);
    if (!shown) return;
    int line = 3;
    if (diagramChecked(Diagram::Velocity) && CheckBox2->isChecked()) line = 4;
    if (diagramChecked(Diagram::Density)) line = 2;
    const QPoint at = legendLabelAt(line, diagramChecked(Diagram::Mass));
    const QRect placed = designGeometry(Label60, scroller_->zoom(), scroller_->offset());
    if (placed.topLeft() != at) setDesignGeometry(Label60, QRect(at, placed.size()));
}

} // namespace wb
