// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRgb>

#include <bit>
#include <cstdint>
#include <vector>

// The colours of the chi^2 map.
namespace wb::fitpictures {

// log10 chi^2/nu is shown from 0.5 to 1000.
inline constexpr double MapLowestLog = -0.30103;
inline constexpr double MapHighestLog = 3.0;

// The viridis colour map, t from 0 to 1.
QRgb viridis(double t);

// The map's colour of a chi^2/nu: log10 from 0.5 (darkest) to 1000
// (brightest) in viridis.
QRgb mapColour(double reducedChiSquare);

// mapColour as a step function: the colour changes only at a few hundred
// values of chi^2/nu, found once from mapColour itself, so that a map's cell
// costs a short look-up instead of a logarithm and an interpolation.
class MapColourSteps {
public:
    static const MapColourSteps& instance();

    // The same as mapColour for every chi^2/nu that is not NaN.
    QRgb colour(double reducedChiSquare) const {
        if (!(reducedChiSquare >= lowest_)) return colours_.front();
        const std::uint64_t bits = bitsOf(reducedChiSquare);
        const std::uint64_t bucket = (bits - lowestBits_) >> bucketShift_;
        std::size_t step = bucket < firstStep_.size() ? firstStep_[bucket] : thresholdBits_.size();
        while (step < thresholdBits_.size() && thresholdBits_[step] <= bits)
            ++step;
        return colours_[step];
    }
    // Where the colour changes, ascending: colour(x) differs from the colour
    // just below each of them.
    const std::vector<double>& thresholds() const { return thresholds_; }

private:
    MapColourSteps();
    static std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

    double lowest_ = 0;
    std::vector<double> thresholds_;
    // For positive doubles the order of the bit patterns is the order of the values.
    std::vector<std::uint64_t> thresholdBits_;
    std::vector<QRgb> colours_; // colours_[i]: from thresholds_[i - 1] up to thresholds_[i]
    std::uint64_t lowestBits_ = 0;
    int bucketShift_ = 0;
    std::vector<std::uint32_t> firstStep_; // per bucket: the thresholds at or below its start
};

} // namespace wb::fitpictures
