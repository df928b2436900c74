// SPDX-License-Identifier: GPL-2.0-or-later
// The fit panel of the window: the readout after every update, the residual
// strip, the chi^2 map and the two fit commands.
#include "window/Unit1.h"

#include "physics/constants.h"
#include "pictures/palette.h"
#include "screen/formscroller.h"
#include "screen/formzoom.h"

#include "window/accessibility.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace wb {
namespace {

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

// Shows a verdict in its words and colour; nothing without one.
void showVerdict(QLabel* label, std::optional<fit::Verdict> verdict) {
    const QString text = verdict ? QString::fromUtf8(fit::verdictText(*verdict)) : QString();
    // A new palette re-polishes the label: only when the verdict changes.
    if (label->text() == text) return;
    if (verdict) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, QColor::fromRgb(palette::verdictOnDark(*verdict)));
        label->setPalette(colours);
    }
    label->setText(text);
    label->setAccessibleName(accessibility::verdictName(text));
}

// The sliders as their labels name them.
const char* const SliderNames[] = {"Anfangsflächendichte der Scheibe", "Skalenlänge der Scheibe",
                                   "Anfangsdichte des Halos", "Skalenlänge des Halos"};

// The sliders a fit was free to move that it left at an end of their range.
QString sliderEndNote(const fit::Positions& positions, std::initializer_list<int> moved) {
    const auto& names = SliderNames;
    QStringList atEnd;
    for (const int slider : moved) {
        const sliders::SliderRange& range = sliders::Ranges[static_cast<std::size_t>(slider)];
        const int position = positions[static_cast<std::size_t>(slider)];
        if (position == range.minimum || position == range.maximum) atEnd << QString::fromUtf8(names[slider]);
    }
    if (atEnd.isEmpty()) return {};
    QString joined = atEnd.takeLast();
    if (!atEnd.isEmpty()) joined = atEnd.join(QStringLiteral(", ")) + QStringLiteral(" und ") + joined;
    return joined + QStringLiteral(" am Reglerende");
}

} // namespace

void TForm1::wireFitPanel() {
    showMapKey();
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
    showVerdict(Label18, fit::verdictOf(fitReadout_.reducedChiSquare));
    PaintBox2->setReadout(fitReadout_);
}

void TForm1::showFitFault() {
    fitReadout_ = fit::Readout{};
    setTextIfChanged(Edit9, NoValue);
    setTextIfChanged(Edit10, NoValue);
    if (!Label18->text().isEmpty()) {
        Label18->clear();
        Label18->setAccessibleName(accessibility::verdictName(QString()));
    }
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
    mondVerdict_ = reduced ? std::optional(fit::verdictOf(*reduced)) : std::nullopt;
    showVerdict(Label31, mondVerdict_);
}

bool TForm1::mondComparisonShown() const {
    return CheckBox2->isChecked();
}

void TForm1::CheckBox2Click() {
    Label24->setVisible(CheckBox2->isChecked());
    Edit11->setVisible(CheckBox2->isChecked());
    Label31->setVisible(CheckBox2->isChecked());
    // The MOND fit moves the disk only: there is no halo to fit with it.
    CheckBox1->setEnabled(!CheckBox2->isChecked());
    if (!PresetBusy) RunUpdate();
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
    // With the halo switched off the disk alone is fitted, and the halo stays off.
    const bool haloOff = current[2] == sliders::Ranges[2].minimum;
    const fit::FreeSliders free = haloOff                 ? fit::FreeSliders::Disk
                                  : CheckBox1->isChecked() ? fit::FreeSliders::All
                                                           : fit::FreeSliders::Halo;
    // With the MOND comparison the disk is fitted for MOND; the halo stays.
    const auto result = mond ? fit::bestMondFit(current, gas) : fit::bestFit(current, law, free, gas);
    fitRanges_.reset();
    // Nothing usable: the plain update reports the fault as every update does.
    if (!result.found) return RunUpdate();
    // How sure the fit is of each slider it moved, shown beneath them.
    fitRanges_ = FitRanges{result.positions, law, gas, mond,
                           mond ? fit::mondConfidenceRanges(result, gas)
                                : fit::confidenceRanges(result, law, free, gas)};
    fitEndNote_ = mond || free == fit::FreeSliders::Disk ? sliderEndNote(result.positions, {0, 1})
                  : free == fit::FreeSliders::All        ? sliderEndNote(result.positions, {0, 1, 2, 3})
                                                         : sliderEndNote(result.positions, {2, 3});
    setWithOneUpdate(result.positions);
}

void TForm1::Button9Click() {
    fitRanges_.reset();
    const auto disk = fit::maximumDiskPosition(ScrollBar2->value(), gasIncluded());
    if (!disk) return RunUpdate();
    fit::Positions positions{*disk, ScrollBar2->value(), ScrollBar3->value(), ScrollBar4->value()};
    const auto halo = fit::bestFit(positions, haloLawChecked(), fit::FreeSliders::Halo, gasIncluded());
    if (halo.found) positions = halo.positions;
    fitEndNote_ = sliderEndNote(positions, {0, 2, 3});
    setWithOneUpdate(positions);
}

// The note stands under the verdict of the fit's own update only: the next
// change of a slider is no longer the fit's result.
void TForm1::showFitEndNote() {
    if (Label30->text() != fitEndNote_) Label30->setText(fitEndNote_);
    fitEndNote_.clear();
}

void TForm1::PaintBox3MouseDown() {
    setWithOneUpdate({pickedPositions_[0], ScrollBar2->value(), pickedPositions_[1], ScrollBar4->value()});
}

// Keeps the total velocity curve of the last update, or lets a kept one go.
// Either way the diagram is drawn again, with or without it.
void TForm1::Button12Click() {
    const auto show = qScopeGuard([this] { showKeptCurve(); });
    if (kept_) {
        releaseKeptCurve();
    } else {
        if (!fitReadout_.valid) return; // no complete curve to keep
        const lesson::Settings settings = currentSettings();
        restoreKeptCurve(work::KeptCurve{settings.positions, settings.law, settings.gas});
    }
    RunUpdate();
}

std::optional<work::KeptCurve> TForm1::keptCurveSettings() const {
    if (!kept_) return std::nullopt;
    return keptFrom_;
}

// Draws the kept curve again from its settings, as "Kurve festhalten" drew
// it then. Settings where the model faults or the fit has no value keep no
// curve: there was none to keep with them.
void TForm1::restoreKeptCurve(const std::optional<work::KeptCurve>& settings) {
    kept_.reset();
    if (settings) {
        kept_ = sheet::keptCurveAt(*settings, display_);
        keptFrom_ = *settings;
    }
    showKeptCurve();
}

void TForm1::releaseKeptCurve() {
    kept_.reset();
    showKeptCurve();
}

const KeptCurve* TForm1::keptCurve() const {
    return kept_ ? &kept_->curve : nullptr;
}

// The button, the menu's command and the legend line follow the kept curve.
// There is something to keep after an update that drew everything.
void TForm1::showKeptCurve() {
    const bool kept = kept_.has_value();
    Button12->setChecked(kept);
    Button12->setEnabled(kept || fitReadout_.valid);
    keepCurveAction_->setChecked(kept);
    keepCurveAction_->setEnabled(Button12->isEnabled());
    Label32->setText(kept ? QStringLiteral("Festgehalten = grau\nχ²/ν = %1").arg(kept_->reducedChiSquare)
                          : QString());
    // Below the MOND line, or in its place (design pixels, at any zoom).
    const QRect placed = designGeometry(Label32, scroller_->zoom(), scroller_->offset());
    QRect line = placed;
    // After the chart's three lines, the MOND line's and the gas's when they are shown.
    line.moveTop(legendLabelAt(3 + Label25->isVisibleTo(this) + gasIncluded(), false).y());
    if (line != placed) setDesignGeometry(Label32, line);
    Label32->setVisible(kept && RadioButton1->isChecked());
}

// The sheet of what the window shows, made as the command line makes it.
sheet::Contents TForm1::resultSheet(const QList<sheet::Section>& sections) const {
    const lesson::Settings settings = currentSettings();
    // The ranges of the last fit, while the labels beneath the sliders show them.
    QStringList ranges;
    const QLabel* const labels[] = {Label26, Label27, Label28, Label29};
    for (int k = 0; k < 4; ++k)
        if (!labels[k]->isHidden())
            ranges << QString::fromUtf8(SliderNames[k]) + QStringLiteral(": ") + labels[k]->text();
    sheet::Contents c = sheet::contentsAt({settings.positions, settings.law, settings.gas, settings.mond,
                                           updateCount_ > 0, keptCurveSettings(), Label30->text(), ranges},
                                          display_);
    c.sections = sections;
    return c;
}

} // namespace wb
