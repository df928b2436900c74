// SPDX-License-Identifier: GPL-2.0-or-later
// The fit panel of the window: the readout after every update, the residual
// strip, the chi^2 map and the two fit commands.
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace wb {
namespace {

// Verdict colours, each readable on the group's dark grey.
QColor verdictColor(fit::Verdict verdict) {
    switch (verdict) {
    case fit::Verdict::WithinErrors:
        return {128, 255, 128};
    case fit::Verdict::Roughly:
        return {255, 208, 96};
    case fit::Verdict::NoFit:
        break;
    }
    return {255, 144, 144};
}

const QString NoValue = QStringLiteral("–");

} // namespace

void TForm1::wireFitPanel() {
    showMapKey();
    PaintBox3->onPick = [this](int diskDensity, int haloDensity) {
        pickedPositions_ = {diskDensity, haloDensity};
        runGuarded(&TForm1::PaintBox3MouseDown);
    };
    const std::pair<QWidget*, const char*> names[] = {
        {Edit9, "χ²/Freiheitsgrad"},
        {Edit10, "mittlere Abweichung (km/s)"},
        {Label18, "Urteil über die Anpassung"},
        {PaintBox2, "Abweichung in Fehlerbalken"},
        {PaintBox3, "χ²-Landschaft: Scheibe und Halo"},
        {Button8, "Optimal anpassen"},
        {CheckBox1, "Scheibe mit anpassen"},
        {Button9, "Maximale Scheibe"},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
}

void TForm1::showMapKey() {
    PaintBox3->setKey(
        fitpictures::MapKey{ScrollBar2->value(), ScrollBar4->value(), RadioButton4->isChecked()});
    PaintBox3->setCross(ScrollBar1->value(), ScrollBar3->value());
}

void TForm1::showFitReadout() {
    fitReadout_ = fit::readout(Model);
    if (!fitReadout_.valid) {
        showFitFault();
        return;
    }
    Edit9->setText(QString::fromStdString(display_.fixed(fitReadout_.reducedChiSquare, 9, 2)));
    Edit10->setText(QString::fromStdString(display_.fixed(fitReadout_.rmsDeviation / 1000.0L, 6, 1)));
    const fit::Verdict verdict = fit::verdictOf(fitReadout_.reducedChiSquare);
    QPalette palette = Label18->palette();
    palette.setColor(QPalette::WindowText, verdictColor(verdict));
    Label18->setPalette(palette);
    Label18->setText(QString::fromUtf8(fit::verdictText(verdict)));
    PaintBox2->setReadout(fitReadout_);
}

void TForm1::showFitFault() {
    fitReadout_ = fit::Readout{};
    Edit9->setText(NoValue);
    Edit10->setText(NoValue);
    Label18->clear();
    PaintBox2->setReadout(fitReadout_);
}

void TForm1::takeFitResult(const fit::Positions& positions) {
    // Like the worked examples: every slider moves, one update runs.
    PresetBusy = true;
    const auto release = qScopeGuard([this] { PresetBusy = false; });
    setSliderPositions(positions);
    RunUpdate();
}

void TForm1::Button8Click() {
    const fit::Positions current{ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value(),
                                 ScrollBar4->value()};
    const auto result = fit::bestFit(current, RadioButton4->isChecked(),
                                     CheckBox1->isChecked() ? fit::FreeSliders::All : fit::FreeSliders::Halo);
    // Nothing usable: the plain update reports the fault as every update does.
    if (!result.found) return RunUpdate();
    takeFitResult(result.positions);
}

void TForm1::Button9Click() {
    const auto disk = fit::maximumDiskPosition(ScrollBar2->value());
    if (!disk) return RunUpdate();
    fit::Positions positions{*disk, ScrollBar2->value(), ScrollBar3->value(), ScrollBar4->value()};
    const auto halo = fit::bestFit(positions, RadioButton4->isChecked(), fit::FreeSliders::Halo);
    if (halo.found) positions = halo.positions;
    takeFitResult(positions);
}

void TForm1::PaintBox3MouseDown() {
    PresetBusy = true;
    const auto release = qScopeGuard([this] { PresetBusy = false; });
    setSliderPosition(ScrollBar1, pickedPositions_[0]);
    setSliderPosition(ScrollBar3, pickedPositions_[1]);
    RunUpdate();
}

} // namespace wb
