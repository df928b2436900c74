// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/condition.h"
#include "physics/halolaw.h"
#include "physics/sliders.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The named quantities that the conditions of a task sheet read: what the
// window shows after an update, computed from the same few settings with the
// model's own functions.
namespace wb::lesson {

// What the window's controls hold: enough to compute every quantity.
struct Settings {
    sliders::Positions positions = sliders::DesignPositions;
    HaloLaw law = HaloLaw::Isothermal;
    std::string diagram = "velocity"; // "velocity", "mass" or "density"
    bool mond = false;                // the MOND comparison is shown
    bool gas = false;                 // "Gas (HI) einbeziehen"
    bool operator==(const Settings&) const = default;
};

struct QuantityInfo {
    const char* name;
    Type type;
    const char* unit;    // empty where it has none
    const char* meaning; // German
    const char* words;   // German, short, as a condition in words names it
};

// Every quantity, in the order the documentation lists them.
const std::vector<QuantityInfo>& quantityList();
std::optional<Type> quantityType(std::string_view name);
const QuantityInfo* quantityInfo(std::string_view name);

using Values = std::map<std::string, Value, std::less<>>;

// Every quantity of the list at these settings. Where the model faults, the
// quantities that need the faulting law are unknown; this never raises.
Values evaluateQuantities(const Settings& settings) noexcept;

// The same for settings that follow one another as a student works (every
// step of a drag while a sheet is shown): the maximum disk, which depends on
// the disk's scale length and the gas alone and costs a search over the disk
// density's slider, is kept from the settings before.
class QuantityEvaluator {
public:
    Values evaluate(const Settings& settings) noexcept;

private:
    struct MaximumDisk {
        int diskScalePosition;
        bool gas;
        std::optional<int> position;
    };
    std::optional<MaximumDisk> maximumDisk_;
};

// The names a sheet and a work file use for the halo laws and the diagrams.
const char* lawKey(HaloLaw law);
std::optional<HaloLaw> lawFromKey(std::string_view key);
bool isDiagramKey(std::string_view key);

} // namespace wb::lesson
