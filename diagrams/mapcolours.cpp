// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagrams/mapcolours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wb::fitpictures {
namespace {

// matplotlib's viridis at t = 0, 0.1, ..., 1.
constexpr int Stops[11][3] = {{68, 1, 84},    {72, 36, 117},  {65, 68, 135},  {53, 95, 141},
                              {42, 120, 142}, {33, 145, 140}, {34, 168, 132}, {68, 191, 112},
                              {122, 209, 81}, {189, 223, 38}, {253, 231, 37}};

// lround for 0 <= x < 2^31, without a call into the library: x minus its
// whole part is exact, so the comparison decides as lround does.
int roundHalfUp(double x) {
    const int whole = static_cast<int>(x);
    return whole + (x - whole >= 0.5 ? 1 : 0);
}

double reducedChiSquareAt(double t) {
    return std::pow(10.0, MapLowestLog + t * (MapHighestLog - MapLowestLog));
}

// Where the colour should change by the formula: between two stops, each
// channel passes a half-integer, and at the stops themselves.
std::vector<double> expectedChanges() {
    std::vector<double> changes;
    for (int k = 0; k < 10; ++k) {
        changes.push_back(reducedChiSquareAt(k / 10.0));
        for (int j = 0; j < 3; ++j) {
            const int from = Stops[k][j], to = Stops[k + 1][j];
            for (int m = std::min(from, to); m < std::max(from, to); ++m)
                changes.push_back(reducedChiSquareAt((k + (m + 0.5 - from) / (to - from)) / 10.0));
        }
    }
    changes.push_back(reducedChiSquareAt(1.0));
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    return changes;
}

} // namespace

QRgb viridis(double t) {
    // Interpolated linearly between the stops.
    const double u = std::clamp(t, 0.0, 1.0) * 10.0;
    const int k = std::min(static_cast<int>(u), 9);
    const double f = u - k;
    int c[3];
    for (int j = 0; j < 3; ++j)
        c[j] = roundHalfUp(Stops[k][j] + (Stops[k + 1][j] - Stops[k][j]) * f);
    return qRgb(c[0], c[1], c[2]);
}

QRgb mapColour(double reducedChiSquare) {
    const double t =
        (std::log10(std::max(reducedChiSquare, 1e-300)) - MapLowestLog) / (MapHighestLog - MapLowestLog);
    return viridis(t);
}

const MapColourSteps& MapColourSteps::instance() {
    static const MapColourSteps steps;
    return steps;
}

// The exact places come from mapColour, not from the formula: between two
// samples, one each side of an expected change, the first value of a new
// colour is found by halving the range of bit patterns. A channel changes
// again only a step of the map further on, so no colour can come and go
// unseen between two samples.
MapColourSteps::MapColourSteps() {
    const std::vector<double> expected = expectedChanges();
    std::vector<double> samples{expected.front() / 2};
    for (std::size_t i = 1; i < expected.size(); ++i)
        samples.push_back(std::sqrt(expected[i - 1] * expected[i]));
    samples.push_back(expected.back() * 2);

    colours_.push_back(mapColour(samples.front()));
    for (std::size_t i = 1; i < samples.size(); ++i) {
        std::uint64_t from = bitsOf(samples[i - 1]);
        const std::uint64_t to = bitsOf(samples[i]);
        const QRgb last = mapColour(samples[i]);
        while (colours_.back() != last) {
            std::uint64_t same = from, changed = to;
            while (changed - same > 1) {
                const std::uint64_t middle = same + (changed - same) / 2;
                (mapColour(std::bit_cast<double>(middle)) == colours_.back() ? same : changed) = middle;
            }
            thresholds_.push_back(std::bit_cast<double>(changed));
            thresholdBits_.push_back(changed);
            colours_.push_back(mapColour(thresholds_.back()));
            from = changed;
        }
    }

    lowest_ = thresholds_.front();
    lowestBits_ = thresholdBits_.front();
    const std::uint64_t range = thresholdBits_.back() - lowestBits_;
    constexpr int BucketBits = 12;
    bucketShift_ = std::max(0, static_cast<int>(std::bit_width(range)) - BucketBits);
    const std::size_t buckets = static_cast<std::size_t>(range >> bucketShift_) + 1;
    firstStep_.resize(buckets);
    std::size_t step = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint64_t start = lowestBits_ + (static_cast<std::uint64_t>(b) << bucketShift_);
        while (step < thresholdBits_.size() && thresholdBits_[step] <= start)
            ++step;
        firstStep_[b] = static_cast<std::uint32_t>(step);
    }
}

} // namespace wb::fitpictures
