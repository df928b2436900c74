// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/resultcontents.h"

#include "physics/fit.h"
#include "physics/update.h"

#include <array>

namespace wb::sheet {
namespace {

// The window as an update sees it: the settings to read, the fields it writes.
class FieldRecorder : public ModelView {
public:
    // Keeps a reference, so the settings must outlive the recorder.
    explicit FieldRecorder(const Settings& settings) : settings_(settings) {}

    // Sliders count from 1, the array from 0: slider 1 reads positions[0]. The index is not
    // checked.
    int sliderPosition(int slider) const override { return settings_.positions[slider - 1]; }
    HaloLaw haloLawChecked() const override { return settings_.law; }
    bool gasIncluded() const override { return settings_.gas; }
    void hideStartPictures() override {}
    void showText(ValueField field, const std::string& text) override {
        texts_[static_cast<std::size_t>(field)] = QString::fromStdString(text);
    }
    const QString& text(ValueField field) const { return texts_[static_cast<std::size_t>(field)]; }

private:
    const Settings& settings_;
    // Indexed by the enumerator's value, which must therefore stay below 10. A field the update
    // does not write stays an empty string, and a field written twice keeps the later text.
    std::array<QString, 10> texts_;
};

// Stands for a value that was looked for and not found, unlike an empty text, which marks a field
// not written.
const QString NoValue = QStringLiteral("–");

QString fixed(const NumberDisplay& display, long double value, int precision, int decimals) {
    return QString::fromStdString(display.fixed(value, precision, decimals));
}

} // namespace

QString lawTitle(HaloLaw law) {
    // Burkert leaves the switch for the return below it, so that the function returns a title on
    // every path.
    switch (law) {
    case HaloLaw::Isothermal:
        return QStringLiteral("Dichtefunktion einer isothermen Gaskugel");
    case HaloLaw::Nfw:
        return QStringLiteral("Dichtefunktion nach Navarro-Frenk-White");
    case HaloLaw::Burkert:
        break;
    }
    return QStringLiteral("Dichtefunktion nach Burkert");
}

std::optional<KeptComparison> keptCurveAt(const work::KeptCurve& settings, const NumberDisplay& display) {
    try {
        // The curve and its number come from this one state, so they belong together. An exception
        // anywhere in this block means no comparison.
        const ModelState state = fit::stateAt(settings.positions, settings.law, settings.gas);
        const fit::Readout readout = fit::readout(state);
        if (!readout.valid) return std::nullopt;
        return KeptComparison{totalVelocityCurve(state), fixed(display, readout.reducedChiSquare, 9, 2)};
    } catch (const std::exception&) {
        return std::nullopt; // no whole curve to keep
    }
}

Contents contentsAt(const Settings& settings, const NumberDisplay& display, QString* fault) {
    Contents c;
    c.haloLaw = lawTitle(settings.law);
    c.mond = settings.mond;
    c.endNote = settings.endNote;
    c.fitRanges = settings.fitRanges;
    // What is copied above holds without a computed model; a sheet made before the first update
    // carries only that.
    if (!settings.computed) return c;
    c.curves = true;
    FieldRecorder fields(settings);
    BudgetShares shares;
    bool updated = true;
    try {
        // Fills the model and, through the recorder, the field texts copied below. A fault is
        // caught here and not passed on, so that the sheet is still made from whatever was written
        // before it.
        UpdateModel(c.model, shares, display, fields);
    } catch (const std::exception& error) {
        updated = false;
        if (fault) *fault = QString::fromUtf8(error.what());
    }
    // Computed from its own settings, so a fault in the current model does not cost the kept
    // curve, and a fault here just leaves the comparison out.
    if (settings.kept)
        if (auto kept = keptCurveAt(*settings.kept, display)) {
            c.kept = std::move(kept->curve);
            c.keptReducedChiSquare = kept->reducedChiSquare;
        }
    // The field numbers do not follow the sheet's order: the halo's mass is in Edit8, while Edit7
    // and Edit6 hold the shares of disk and halo.
    c.diskDensity = fields.text(ValueField::Edit1);
    c.diskScale = fields.text(ValueField::Edit2);
    c.haloDensity = fields.text(ValueField::Edit3);
    c.haloScale = fields.text(ValueField::Edit4);
    c.diskMass = fields.text(ValueField::Edit5);
    c.haloMass = fields.text(ValueField::Edit8);
    c.diskShare = fields.text(ValueField::Edit7);
    c.haloShare = fields.text(ValueField::Edit6);
    // Without gas these two are not copied, even if the update wrote something into their fields.
    if (settings.gas) {
        c.gasMass = fields.text(ValueField::Edit12);
        c.gasShare = fields.text(ValueField::Edit13);
    }

    // The fit panel's readout, as after the update; a faulting update leaves none.
    if (updated) c.readout = fit::readout(c.model, settings.mond);
    if (c.readout.valid) {
        c.reducedChiSquare = fixed(display, c.readout.reducedChiSquare, 9, 2);
        // Shown as a thousandth of the stored value, to one decimal: 12340 appears as 12.3.
        c.rms = fixed(display, c.readout.rmsDeviation / 1000.0L, 6, 1);
        // Judged on the unrounded value, so near a limit the verdict can differ from what the two
        // printed decimals suggest.
        c.verdictKind = fit::verdictOf(c.readout.reducedChiSquare);
        c.verdict = QString::fromUtf8(fit::verdictText(*c.verdictKind));
    } else {
        c.reducedChiSquare = c.rms = NoValue;
    }
    if (settings.mond) {
        // The disk alone may still compute after a halo fault.
        const auto reduced =
            c.readout.valid ? c.readout.mondReducedChiSquare : fit::mondReducedChiSquare(c.model);
        c.mondReducedChiSquare = reduced ? fixed(display, *reduced, 9, 2) : NoValue;
        if (reduced) {
            c.mondVerdictKind = fit::verdictOf(*reduced);
            c.mondVerdict = QString::fromUtf8(fit::verdictText(*c.mondVerdictKind));
        }
    }
    return c;
}

Contents contentsOfWork(const work::Work& work, const NumberDisplay& display, QString* fault) {
    const lesson::Settings& s = work.settings;
    // Filled by position: the literal true is `computed`, the empty string the end note. The fit
    // ranges keep their empty default, as they are not taken from the work.
    Contents c = contentsAt({s.positions, s.law, s.gas, s.mond, true, work.keptCurve, QString()}, display, fault);
    c.name = QString::fromStdString(work.name).trimmed();
    if (work.lesson) c.sections = taskSections(*work.lesson, display);
    return c;
}

QList<Section> taskSections(const lesson::Lesson& lesson, const NumberDisplay& display) {
    QList<Section> sections;
    // The display's decimal separator is passed on, so that numbers in the tasks look like those
    // in the rest of the sheet.
    for (const lesson::ReportSection& section : lesson.reportSections(display.separator())) {
        QStringList lines;
        for (const std::string& line : section.lines)
            lines << QString::fromStdString(line);
        sections << Section{QString::fromStdString(section.title), lines.join(QLatin1Char('\n'))};
    }
    return sections;
}

} // namespace wb::sheet
