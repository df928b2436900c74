// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/quantities.h"

#include "physics/fit.h"
#include "physics/laws.h"
#include "physics/update.h"

#include <cmath>

namespace wb::lesson {

using namespace constants;

// Holds the table of quantity names with their types, units and German wording, and computes the
// values behind those names from one Settings. The names tie the two halves together: evaluate
// writes each value under the same spelling as its row here, so a new quantity needs both a row
// and an assignment. A value that cannot be computed is either missing from the map or present but
// empty, and readers have to treat both as unknown. The only state carried between calls is the
// maximum disk remembered in QuantityEvaluator.
const std::vector<QuantityInfo>& quantityList() {
    static const std::vector<QuantityInfo> list = {
        {"slider1", Type::Number, "",
         "Stellung des Schiebers der Anfangsflächendichte der Scheibe (1 … 200)", "Schieber der Scheibendichte"},
        {"slider2", Type::Number, "", "Stellung des Schiebers der Skalenlänge der Scheibe (−240 … 600)", "Schieber der Skalenlänge der Scheibe"},
        {"slider3", Type::Number, "", "Stellung des Schiebers der Anfangsdichte des Halos (−1000 … 2000)", "Schieber der Halodichte"},
        {"slider4", Type::Number, "", "Stellung des Schiebers der Skalenlänge des Halos (−600 … 2500)", "Schieber der Skalenlänge des Halos"},
        {"disk_density", Type::Number, "kg/m²", "Anfangsflächendichte der Scheibe", "Anfangsflächendichte der Scheibe"},
        {"disk_scale", Type::Number, "kpc", "Skalenlänge der Scheibe", "Skalenlänge der Scheibe"},
        {"halo_density", Type::Number, "kg/m³", "Anfangsdichte des Halos", "Anfangsdichte des Halos"},
        {"halo_scale", Type::Number, "kpc", "Skalenlänge des Halos", "Skalenlänge des Halos"},
        {"law", Type::Text, "", "Dichtefunktion des Halos: \"isothermal\", \"nfw\" oder \"burkert\"", "Dichtefunktion des Halos"},
        {"diagram", Type::Text, "", "gewähltes Diagramm: \"velocity\", \"mass\" oder \"density\"", "Diagramm"},
        {"mond", Type::Bool, "", "der MOND-Vergleich ist eingeschaltet", "MOND-Vergleich"},
        {"gas", Type::Bool, "", "das Gas (HI) ist einbezogen", "Gas (HI)"},
        {"chi2nu", Type::Number, "", "χ² pro Freiheitsgrad der Anpassung (ν = 24)", "χ²/ν"},
        {"rms", Type::Number, "km/s", "mittlere Abweichung von den Messwerten", "mittlere Abweichung"},
        {"verdict", Type::Text, "",
         "Urteil: \"within_errors\" (χ²/ν ≤ 1,5), \"roughly\" (≤ 4) oder \"no_fit\"", "Urteil"},
        {"disk_mass", Type::Number, "Milliarden Sonnenmassen",
         "Masse der Scheibe bei 30 kpc, wie das Feld sie zeigt", "Masse der Scheibe bei 30 kpc"},
        {"halo_mass", Type::Number, "Milliarden Sonnenmassen", "Masse der Dunklen Materie bei 30 kpc", "Masse der Dunklen Materie bei 30 kpc"},
        {"disk_share", Type::Number, "%", "Anteil der Scheibe an der Gesamtmasse bei 30 kpc (ungerundet)", "Anteil der Scheibe"},
        {"halo_share", Type::Number, "%",
         "Anteil der Dunklen Materie an der Gesamtmasse bei 30 kpc (ungerundet)", "Anteil der Dunklen Materie"},
        {"gas_mass", Type::Number, "Milliarden Sonnenmassen",
         "Masse des Gases bei 30 kpc (nur wenn das Gas einbezogen ist)", "Masse des Gases bei 30 kpc"},
        {"gas_share", Type::Number, "%",
         "Anteil des Gases an der Gesamtmasse bei 30 kpc (ungerundet; nur mit Gas)", "Anteil des Gases"},
        {"mond_chi2nu", Type::Number, "", "χ² pro Freiheitsgrad der Scheibe allein nach MOND (ν = 26)", "χ²/ν nach MOND"},
        {"max_disk_slider", Type::Number, "",
         "größte Stellung des Schiebers der Scheibendichte, bei der die Scheibe allein unter allen "
         "Fehlerbalken bleibt (bei der eingestellten Skalenlänge; was „Maximale Scheibe“ einstellt)", "Stellung der maximalen Scheibe"},
    };
    return list;
}

const QuantityInfo* quantityInfo(std::string_view name) {
    // The comparison is by content, exact and case-sensitive. The pointer returned leads into the
    // static table, so it stays valid after the call; an unlisted name gives nullptr.
    for (const QuantityInfo& info : quantityList())
        if (name == info.name) return &info;
    return nullptr;
}

std::optional<Type> quantityType(std::string_view name) {
    if (const QuantityInfo* info = quantityInfo(name)) return info->type;
    return std::nullopt;
}

// The final return is reached only by a value outside the three enumerators; such a value reads as
// the isothermal law.
const char* lawKey(HaloLaw law) {
    switch (law) {
    case HaloLaw::Isothermal:
        return "isothermal";
    case HaloLaw::Nfw:
        return "nfw";
    case HaloLaw::Burkert:
        return "burkert";
    }
    return "isothermal";
}

// Inverts lawKey by trying each law against it, so the spellings stand in one place and the two
// directions cannot drift apart.
std::optional<HaloLaw> lawFromKey(std::string_view key) {
    for (const HaloLaw law : AllHaloLaws)
        if (key == lawKey(law)) return law;
    return std::nullopt;
}

// These three spellings recur in the verdict on a sheet: quantityDomains lists them and
// settingsInWords tests for two of them, so a new diagram has to be added there too.
bool isDiagramKey(std::string_view key) {
    return key == "velocity" || key == "mass" || key == "density";
}

namespace {

const char* verdictKey(fit::Verdict verdict) {
    switch (verdict) {
    case fit::Verdict::WithinErrors:
        return "within_errors";
    case fit::Verdict::Roughly:
        return "roughly";
    case fit::Verdict::NoFit:
        // NoFit leaves the switch to share the last return with any value outside the enumeration.
        break;
    }
    return "no_fit";
}

// The test comes after the narrowing, so a long double beyond the range of double becomes unknown
// as well, not only a NaN or an infinity that was there before.
Value finite(long double x) {
    const auto d = static_cast<double>(x);
    if (!std::isfinite(d)) return {};
    return d;
}

} // namespace

Values evaluateQuantities(const Settings& settings) noexcept {
    // A fresh evaluator remembers nothing, so each call here pays for the maximum disk search; a
    // run of related settings should keep one evaluator instead.
    return QuantityEvaluator().evaluate(settings);
}

Values QuantityEvaluator::evaluate(const Settings& settings) noexcept {
    Values values;
    // The function is noexcept, so an exception leaving it would end the program. Values are
    // stored one by one as they are found, which is why the order matters: whatever throws outside
    // the inner try blocks costs everything after it.
    try {
        const ModelState s = fit::stateAt(settings.positions, settings.law, settings.gas);
        for (int k = 0; k < 4; ++k)
            values["slider" + std::to_string(k + 1)] = static_cast<double>(settings.positions[k]);
        values["disk_density"] = finite(s.Rho0D);
        // The model holds lengths in metres; the quantity is in kiloparsecs, as its row in the
        // table says.
        values["disk_scale"] = finite(s.AD / MetresPerKiloparsec);
        values["halo_density"] = finite(s.Rho0H);
        values["halo_scale"] = finite(s.AH / MetresPerKiloparsec);
        values["law"] = std::string(lawKey(settings.law));
        values["diagram"] = settings.diagram;
        values["mond"] = settings.mond;
        values["gas"] = settings.gas;

        const fit::Readout readout = fit::readout(s, true);
        // Without a valid readout the three fit quantities are left out of the map altogether.
        if (readout.valid) {
            values["chi2nu"] = finite(readout.reducedChiSquare);
            // From m/s to km/s: 5200 becomes 5.2.
            values["rms"] = finite(readout.rmsDeviation / 1000.0L);
            values["verdict"] = std::string(verdictKey(fit::verdictOf(readout.reducedChiSquare)));
        }
        // The MOND figure has its own way to a value: when the readout is not valid it is computed
        // directly from the state, so it can be known while chi2nu is not.
        const auto mond = readout.valid ? readout.mondReducedChiSquare : fit::mondReducedChiSquare(s);
        if (mond) values["mond_chi2nu"] = finite(*mond);
        // Searches again only when the disk's scale slider or the gas switch differs from the
        // remembered pair; moving the other three sliders reuses the result. A search that found
        // no position is remembered too. If the search throws, the old entry stays, still does not
        // match, and the next call tries again.
        if (!maximumDisk_ || maximumDisk_->diskScalePosition != settings.positions[1] ||
            maximumDisk_->gas != settings.gas)
            maximumDisk_ = MaximumDisk{settings.positions[1], settings.gas,
                                       fit::maximumDiskPosition(settings.positions[1], settings.gas)};
        if (maximumDisk_->position) values["max_disk_slider"] = double(*maximumDisk_->position);

        // The budget at 30 kpc as the model update computes it; the halo
        // and the disk each on their own, so that one law's fault leaves the
        // other's mass known.
        std::optional<long double> halo, disk;
        try {
            halo = HaloMass(s, BudgetRadius);
            values["halo_mass"] = finite(*halo / KgPerMassUnit);
        } catch (const std::exception&) {
        }
        try {
            // The disk's mass is derived from its velocity at the same radius. The field value
            // passes through shownDiskMass, while the shares below use the mass as it comes from
            // here.
            disk = DiskMassFromVelocity(BudgetRadius, DiskVelocity(s, BudgetRadius));
            values["disk_mass"] = finite(shownDiskMass(*disk));
        } catch (const std::exception&) {
        }
        // With the gas, the shares are of all three.
        const long double gasMass = settings.gas ? budgetGasMass() : 0.0L;
        if (settings.gas) values["gas_mass"] = finite(gasMass / KgPerMassUnit);
        // Shares need both masses, and a total of zero would divide by zero. With halo 60, disk 30
        // and gas 10 the shares are 60, 30 and 10 %; with the gas off the total is 90 and they are
        // about 66.7 and 33.3 %.
        if (halo && disk && *halo + *disk + gasMass != 0.0L) {
            const long double total = *halo + *disk + gasMass;
            values["halo_share"] = finite(*halo / total * 100.0L);
            values["disk_share"] = finite(*disk / total * 100.0L);
            if (settings.gas) values["gas_share"] = finite(gasMass / total * 100.0L);
        }
    } catch (...) {
        // Whatever is known so far stands; the rest stays unknown.
    }
    return values;
}

} // namespace wb::lesson
