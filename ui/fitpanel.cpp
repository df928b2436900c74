// SPDX-License-Identifier: GPL-2.0-or-later
// The fit panel of the window: the readout after every update, the residual
// strip, the chi^2 map and the two fit commands.
#include "ui/Unit1.h"

#include "model/constants.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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

// "10⁻²²": a power of ten in superscript digits.
QString powerOfTen(int exponent) {
    static const QString digits = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString text = QStringLiteral("10");
    if (exponent < 0) text += QStringLiteral("⁻");
    for (const QChar c : QString::number(std::abs(exponent)))
        text += digits[c.digitValue()];
    return text;
}

// The physical value of a slider at a (fractional) position.
long double physicalValue(int slider, long double position) {
    switch (slider) {
    case 0:
        return diskDensityFromSlider(position);
    case 1:
        return diskScaleFromSlider(position);
    case 2:
        return haloDensityFromSlider(position);
    default:
        break;
    }
    return haloScaleFromSlider(position);
}

// "1,43 (1,31 … 1,55) kg/m²": the fitted value as its field shows it, and
// the range of the fit beside it in the same unit; an end beyond which the
// slider or the model stops is marked "<" or ">" (a density of zero, the
// physical floor, is not).
QString rangeText(const NumberDisplay& display, const fit::ConfidenceRange& range, int fitted) {
    const int slider = range.slider;
    const long double values[] = {physicalValue(slider, fitted), physicalValue(slider, range.low),
                                  physicalValue(slider, range.high)};
    long double divisor = 1.0L;
    QString unit;
    int precision = 3;
    switch (slider) {
    case 0:
        unit = QStringLiteral("kg/m²");
        break;
    case 1:
    case 3:
        divisor = constants::MetresPerKiloparsec;
        unit = QStringLiteral("kpc");
        precision = 5;
        break;
    default: {
        // One power of ten for all three, the fitted value's.
        const long double lead = values[0] > 0.0L ? values[0] : values[2];
        const int exponent = lead > 0.0L ? static_cast<int>(std::floor(std::log10(lead))) : -22;
        divisor = std::pow(10.0L, static_cast<long double>(exponent));
        unit = QStringLiteral("· ") + powerOfTen(exponent) + QStringLiteral(" kg/m³");
        break;
    }
    }
    const auto shown = [&](long double value) {
        return QString::fromStdString(display.fixed(value / divisor, precision, 2));
    };
    const QString low =
        (range.lowOpen && values[1] != 0.0L ? QStringLiteral("<") : QString()) + shown(values[1]);
    const QString high = (range.highOpen ? QStringLiteral(">") : QString()) + shown(values[2]);
    return QStringLiteral("%1 (%2 … %3) %4").arg(shown(values[0]), low, high, unit);
}

} // namespace

void TForm1::wireFitPanel() {
    showMapKey();
    PaintBox3->setToolTip(QStringLiteral(
        "χ²/ν für alle Anfangsdichten von Scheibe (nach rechts) und Halo (nach oben) bei den "
        "eingestellten Skalenlängen. Weiß umrandet: χ²/ν ≤ 1,5. Orange umrandet: χ² ≤ χ²min + 2,30 – "
        "dort liegen die beiden Anfangsdichten mit 68 % Wahrscheinlichkeit, wenn die Skalenlängen "
        "fest sind. Ein Klick stellt die beiden Regler ein."));
    const QString rangeTip = QStringLiteral(
        "Nach „Optimal anpassen“: der angepasste Wert und in Klammern der Bereich, in dem χ² höchstens "
        "um 1 über dem kleinsten Wert liegt, wenn die anderen angepassten Regler jeweils neu angepasst "
        "werden (68 % für diesen einen Wert).");
    for (QLabel* label : {Label26, Label27, Label28, Label29})
        label->setToolTip(rangeTip);
    PaintBox3->onPick = [this](int diskDensity, int haloDensity) {
        pickedPositions_ = {diskDensity, haloDensity};
        runGuarded(&TForm1::PaintBox3MouseDown);
    };
}

void TForm1::showMapKey() {
    PaintBox3->setKey(
        fitpictures::MapKey{ScrollBar2->value(), ScrollBar4->value(), haloLawChecked(), gasIncluded()});
    PaintBox3->setCross(ScrollBar1->value(), ScrollBar3->value());
}

void TForm1::showFitReadout() {
    fitReadout_ = fit::readout(Model, CheckBox2->isChecked());
    if (!fitReadout_.valid) {
        showFitFault();
        return;
    }
    setTextIfChanged(Edit9, QString::fromStdString(display_.fixed(fitReadout_.reducedChiSquare, 9, 2)));
    setTextIfChanged(Edit10,
                     QString::fromStdString(display_.fixed(fitReadout_.rmsDeviation / 1000.0L, 6, 1)));
    const fit::Verdict verdict = fit::verdictOf(fitReadout_.reducedChiSquare);
    const QString text = QString::fromUtf8(fit::verdictText(verdict));
    // A new palette re-polishes the label: only when the verdict changes.
    if (Label18->text() != text) {
        QPalette palette = Label18->palette();
        palette.setColor(QPalette::WindowText, verdictColor(verdict));
        Label18->setPalette(palette);
        Label18->setText(text);
    }
    PaintBox2->setReadout(fitReadout_);
}

void TForm1::showFitFault() {
    fitReadout_ = fit::Readout{};
    setTextIfChanged(Edit9, NoValue);
    setTextIfChanged(Edit10, NoValue);
    Label18->clear();
    PaintBox2->setReadout(fitReadout_);
}

// The MOND line is computed from the disk alone, also after an update that a
// halo fault or a curve stopped; it never reports a fault of its own.
void TForm1::showMondReadout() {
    const bool shown = CheckBox2->isChecked();
    Label25->setVisible(shown && RadioButton1->isChecked());
    if (!shown) return;
    // After a halo fault the disk alone may still compute.
    const auto reduced =
        fitReadout_.valid ? fitReadout_.mondReducedChiSquare : fit::mondReducedChiSquare(Model);
    setTextIfChanged(Edit11, reduced ? QString::fromStdString(display_.fixed(*reduced, 9, 2)) : NoValue);
}

bool TForm1::mondComparisonShown() const {
    return CheckBox2->isChecked();
}

void TForm1::CheckBox2Click() {
    Label24->setVisible(CheckBox2->isChecked());
    Edit11->setVisible(CheckBox2->isChecked());
    // The MOND fit moves the disk only: there is no halo to fit with it.
    CheckBox1->setEnabled(!CheckBox2->isChecked());
    RunUpdate();
}

void TForm1::showFitRanges() {
    QLabel* const labels[] = {Label26, Label27, Label28, Label29};
    const fit::Positions now{ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value(),
                             ScrollBar4->value()};
    if (fitRanges_ && (fitRanges_->positions != now || fitRanges_->law != haloLawChecked() ||
                       fitRanges_->gas != gasIncluded() || fitRanges_->mond != CheckBox2->isChecked()))
        fitRanges_.reset(); // the sliders or the model have moved on
    std::array<bool, 4> shown{};
    if (fitRanges_)
        for (const fit::ConfidenceRange& range : fitRanges_->ranges) {
            const QString text = rangeText(display_, range, fitRanges_->positions[range.slider]);
            if (labels[range.slider]->text() != text) labels[range.slider]->setText(text);
            shown[range.slider] = true;
        }
    for (int k = 0; k < 4; ++k)
        labels[k]->setVisible(shown[k]);
}

void TForm1::Button8Click() {
    const fit::Positions current{ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value(),
                                 ScrollBar4->value()};
    const HaloLaw law = haloLawChecked();
    const bool gas = gasIncluded();
    const bool mond = CheckBox2->isChecked();
    const fit::FreeSliders free = CheckBox1->isChecked() ? fit::FreeSliders::All : fit::FreeSliders::Halo;
    // With the MOND comparison the disk is fitted for MOND; the halo stays.
    const auto result = mond ? fit::bestMondFit(current, gas) : fit::bestFit(current, law, free, gas);
    fitRanges_.reset();
    // Nothing usable: the plain update reports the fault as every update does.
    if (!result.found) return RunUpdate();
    // How sure the fit is of each slider it moved, shown beneath them.
    fitRanges_ = FitRanges{result.positions, law, gas, mond,
                           mond ? fit::mondConfidenceRanges(result, gas)
                                : fit::confidenceRanges(result, law, free, gas)};
    setWithOneUpdate(result.positions);
}

void TForm1::Button9Click() {
    fitRanges_.reset();
    const auto disk = fit::maximumDiskPosition(ScrollBar2->value(), gasIncluded());
    if (!disk) return RunUpdate();
    fit::Positions positions{*disk, ScrollBar2->value(), ScrollBar3->value(), ScrollBar4->value()};
    const auto halo = fit::bestFit(positions, haloLawChecked(), fit::FreeSliders::Halo, gasIncluded());
    if (halo.found) positions = halo.positions;
    setWithOneUpdate(positions);
}

void TForm1::PaintBox3MouseDown() {
    setWithOneUpdate({pickedPositions_[0], ScrollBar2->value(), pickedPositions_[1], ScrollBar4->value()});
}

} // namespace wb
