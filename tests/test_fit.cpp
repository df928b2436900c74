// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/fault.h"
#include "physics/fit.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "physics/numberdisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using wb::fit::FreeSliders;
using wb::fit::Positions;

constexpr Positions Design{120, 34, -1000, -245};
constexpr Positions StartPreset{143, 44, -1000, 180};
constexpr Positions IsoExample{143, 44, -380, 180};
constexpr Positions NfwExample{115, 42, -830, 1950};

std::string describe(const Positions& p, bool iso) {
    std::ostringstream out;
    out << "(" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << ") " << (iso ? "iso" : "NFW");
    return out.str();
}

long double chiAt(const Positions& p, bool iso) {
    return wb::fit::chiSquare(wb::fit::stateAt(p, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw)));
}

// The fields as the panel writes them: chi^2/nu with two decimals, the RMS
// deviation in km/s with one.
struct ReadoutCase {
    Positions positions;
    bool isothermal;
    const char* reducedChiSquare;
    const char* rms;
};

TEST(FitReadout, ReferenceValues) {
    const ReadoutCase cases[] = {
        {Design, true, "817,45", "55,8"},      {StartPreset, true, "563,24", "46,3"},
        {IsoExample, true, "0,73", "2,6"},     {NfwExample, false, "0,66", "2,2"},
        {IsoExample, false, "171,50", "26,0"},
    };
    const wb::NumberDisplay display(",");
    for (const ReadoutCase& c : cases) {
        const auto r = wb::fit::readout(
            wb::fit::stateAt(c.positions, (c.isothermal ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw)));
        ASSERT_TRUE(r.valid) << describe(c.positions, c.isothermal);
        EXPECT_EQ(display.fixed(r.reducedChiSquare, 9, 2), c.reducedChiSquare)
            << describe(c.positions, c.isothermal);
        EXPECT_EQ(display.fixed(r.rmsDeviation / 1000.0L, 6, 1), c.rms)
            << describe(c.positions, c.isothermal);
    }
}

TEST(FitReadout, DataPointsComeFromTheChartTable) {
    const auto& points = wb::fit::dataPoints();
    // First and last rows: 0.69 kpc, 54.9 (62.9 .. 46.8) km/s; 29.48 kpc, 148.9 (151.9 .. 146.0).
    EXPECT_EQ(points.front().radius, 0.69L * 1000.0L * 3.0856778e16L);
    EXPECT_EQ(points.front().velocity, 54900.0L);
    EXPECT_NEAR(static_cast<double>(points.front().sigma), 8050.0, 1e-9);
    EXPECT_EQ(points.back().radius, 29.48L * 1000.0L * 3.0856778e16L);
    EXPECT_NEAR(static_cast<double>(points.back().sigma), 2950.0, 1e-9);
}

TEST(FitReadout, ResidualsAreInErrorBarsAndSumToChiSquare) {
    const auto s = wb::fit::stateAt(IsoExample, wb::HaloLaw::Isothermal);
    const auto r = wb::fit::readout(s);
    ASSERT_TRUE(r.valid);
    long double sum = 0.0L;
    for (int i = 0; i < wb::fit::PointCount; ++i) {
        const auto& p = wb::fit::dataPoints()[i];
        EXPECT_EQ(r.residuals[i], (wb::fit::modelVelocity(s, p.radius) - p.velocity) / p.sigma)
            << "point " << i;
        sum += r.residuals[i] * r.residuals[i];
    }
    EXPECT_EQ(r.chiSquare, sum);
    EXPECT_EQ(r.chiSquare, wb::fit::chiSquare(s));
    // The model velocity is the total curve's law.
    const long double r30 = 9.2570334e20L;
    EXPECT_EQ(wb::fit::modelVelocity(s, r30),
              wb::TotalVelocity(r30, wb::DiskMassFromVelocity(r30, wb::DiskVelocity(s, r30)) +
                                         wb::HaloMass(s, r30)));
}

// The readout keeps the disk's velocities and the halo's shape while their
// parameters stay: in any order of changes it gives the sum of the model's
// own velocities, to the last bit, and a fault in between leaves nothing stale.
TEST(FitReadout, KeptPartsFollowEveryChange) {
    const std::pair<Positions, bool> sequence[] = {
        {{143, 44, -380, 180}, true},  // the isothermal example
        {{143, 44, -379, 180}, true},  // a step of the halo density
        {{143, 44, -379, 181}, true},  // the halo scale length
        {{143, 44, -379, 181}, false}, // the other law, same scale length
        {{143, 44, 500, 181}, false},  // the halo density under NFW
        {{143, 44, 500, -500}, false}, // halo scale length zero: faults
        {{143, 44, 501, 181}, false},  // and back
        {{120, 44, 501, 181}, false},  // the disk density
        {{120, 60, 501, 181}, false},  // the disk scale length
        {{120, 60, 501, 181}, true},   // the law again
        {{143, 44, -380, 180}, true},  // the example once more
    };
    for (const auto& [p, iso] : sequence) {
        const auto s = wb::fit::stateAt(p, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw));
        const wb::fit::Readout r = wb::fit::readout(s, true);
        if (p[3] == -500) {
            EXPECT_FALSE(r.valid) << describe(p, iso);
            continue;
        }
        ASSERT_TRUE(r.valid) << describe(p, iso);
        EXPECT_EQ(r.chiSquare, wb::fit::chiSquare(s)) << describe(p, iso);
        EXPECT_EQ(r.mondReducedChiSquare, wb::fit::mondReducedChiSquare(s)) << describe(p, iso);
    }
}

TEST(FitReadout, FaultsGiveAnInvalidReadoutAndNeverEscape) {
    const std::pair<Positions, bool> faulting[] = {
        {{143, -200, -380, 180}, true}, // disk scale length zero
        {{143, -220, -380, 180}, true}, // negative: K0 domain error
        {{143, 44, -380, -500}, true},  // halo scale length zero
        {{143, 44, -380, -550}, false}, // NFW with a negative scale length
        {{143, -199, -380, 180}, true}, // I0 overflows inside 30 kpc
    };
    for (const auto& [p, iso] : faulting) {
        const wb::fit::Readout r =
            wb::fit::readout(wb::fit::stateAt(p, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw)));
        EXPECT_FALSE(r.valid) << describe(p, iso);
        EXPECT_EQ(r.chiSquare, 0.0L) << describe(p, iso);
    }
    // -198 fails only beyond 31 kpc, outside the measured points.
    EXPECT_TRUE(
        wb::fit::readout(wb::fit::stateAt(Positions{143, -198, -380, 180}, wb::HaloLaw::Isothermal)).valid);
}

TEST(FitReadout, VerdictBoundaries) {
    using wb::fit::Verdict;
    const std::pair<long double, Verdict> cases[] = {
        {0.0L, Verdict::WithinErrors}, {1.5L, Verdict::WithinErrors}, {1.5000001L, Verdict::Roughly},
        {4.0L, Verdict::Roughly},      {4.0000001L, Verdict::NoFit},  {1e30L, Verdict::NoFit},
    };
    for (const auto& [value, verdict] : cases)
        EXPECT_EQ(wb::fit::verdictOf(value), verdict) << static_cast<double>(value);
    EXPECT_STREQ(wb::fit::verdictText(Verdict::WithinErrors), "passt im Rahmen der Messfehler");
    EXPECT_STREQ(wb::fit::verdictText(Verdict::Roughly), "passt ungefähr");
    EXPECT_STREQ(wb::fit::verdictText(Verdict::NoFit), "passt nicht");
}

TEST(BestFit, HaloOnlyFromTheIsothermalExample) {
    const auto result = wb::fit::bestFit(IsoExample, wb::HaloLaw::Isothermal, FreeSliders::Halo);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.positions, (Positions{143, 44, -394, 193}));
    const wb::NumberDisplay display(",");
    EXPECT_EQ(display.fixed(result.chiSquare / 24.0L, 9, 2), "0,72");
    EXPECT_EQ(result.chiSquare, chiAt(result.positions, true));
}

// Burkert's cored halo to the disk of the examples: -361, 692, as good as
// the isothermal one. No whole position within twenty is better.
TEST(BestFit, BurkertHaloToTheExampleDisk) {
    const auto result = wb::fit::bestFit(IsoExample, wb::HaloLaw::Burkert, FreeSliders::Halo);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.positions, (Positions{143, 44, -361, 692}));
    const wb::NumberDisplay display(",");
    EXPECT_EQ(display.fixed(result.chiSquare / 24.0L, 9, 2), "0,71");
    for (int c = -20; c <= 20; ++c)
        for (int d = -20; d <= 20; ++d) {
            const Positions p{143, 44, result.positions[2] + c, result.positions[3] + d};
            const auto r = wb::fit::readout(wb::fit::stateAt(p, wb::HaloLaw::Burkert));
            ASSERT_TRUE(r.valid);
            ASSERT_GE(r.chiSquare, result.chiSquare) << p[2] << ", " << p[3];
        }
}

// No whole position of the free sliders within `reach` of the result is
// better (by more than the tolerance factor), and the result is no worse
// than where it started.
void expectLocallyBest(const Positions& start, bool iso, FreeSliders free, int reach, long double tolerance) {
    const auto result = wb::fit::bestFit(start, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw), free);
    ASSERT_TRUE(result.found) << describe(start, iso);
    EXPECT_EQ(result.chiSquare, chiAt(result.positions, iso));
    const auto startChi =
        wb::fit::readout(wb::fit::stateAt(start, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw)));
    if (startChi.valid) EXPECT_LE(result.chiSquare, startChi.chiSquare) << describe(start, iso);
    const int disk = free == FreeSliders::Halo ? 0 : reach;
    const int halo = free == FreeSliders::Disk ? 0 : reach;
    for (int k = 0; k < 4; ++k)
        if ((k < 2 ? disk : halo) == 0) EXPECT_EQ(result.positions[k], start[k]) << "slider " << k + 1;
    for (int a = -disk; a <= disk; ++a)
        for (int b = -disk; b <= disk; ++b)
            for (int c = -halo; c <= halo; ++c)
                for (int d = -halo; d <= halo; ++d) {
                    Positions p = result.positions;
                    p[0] += a, p[1] += b, p[2] += c, p[3] += d;
                    bool inRange = true;
                    for (int k = 0; k < 4; ++k)
                        inRange = inRange && p[k] >= wb::sliders::Ranges[k].minimum &&
                                  p[k] <= wb::sliders::Ranges[k].maximum;
                    if (!inRange) continue;
                    const auto r = wb::fit::readout(
                        wb::fit::stateAt(p, (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw)));
                    if (r.valid)
                        ASSERT_GE(r.chiSquare * tolerance, result.chiSquare)
                            << "from " << describe(start, iso) << ": " << describe(p, iso) << " beats "
                            << describe(result.positions, iso);
                }
}

TEST(BestFit, HaloOnlyFromOtherStartsIsBestWithinTwenty) {
    const std::pair<Positions, bool> starts[] = {
        {Design, true},
        {StartPreset, false},
        {NfwExample, false},
        {{60, 100, 2000, 2500}, true},
        {{200, -100, -1000, -600}, true},
        {{143, 44, -380, -500}, true},
    };
    for (const auto& [start, iso] : starts)
        expectLocallyBest(start, iso, FreeSliders::Halo, 20, 1.0L);
}

// With the halo switched off the disk alone is fitted; the halo stays off.
TEST(BestFit, DiskAloneWithTheHaloOffIsBestWithinTwenty) {
    for (const Positions& start : {StartPreset, Positions{60, 100, -1000, 1200}})
        expectLocallyBest(start, true, FreeSliders::Disk, 20, 1.0L);
}

// Four free sliders: +-4 around the result is 6561 positions, each 28 Bessel
// sets; +-20 would be 2.8 million. Within that box nothing beats the result by
// more than half a percent.
TEST(BestFit, AllFourIsLocallyBestAndBeatsTheStarts) {
    const std::pair<Positions, bool> starts[] = {
        {Design, true}, {NfwExample, false}, {{10, 400, 1500, 2000}, true}};
    for (const auto& [start, iso] : starts)
        expectLocallyBest(start, iso, FreeSliders::All, 4, 1.005L);
}

TEST(BestFit, NoValidPositionFindsNothing) {
    // A disk scale length of zero fails for every halo.
    EXPECT_FALSE(
        wb::fit::bestFit(Positions{143, -200, -380, 180}, wb::HaloLaw::Isothermal, FreeSliders::Halo).found);
    // With the disk free the same start finds a fit.
    EXPECT_TRUE(
        wb::fit::bestFit(Positions{143, -200, -380, 180}, wb::HaloLaw::Isothermal, FreeSliders::All).found);
}

TEST(Mond, ReferenceValues) {
    const std::pair<Positions, const char*> cases[] = {
        {{79, 67, 0, 0}, "2,29"},   {{80, 66, 0, 0}, "2,30"},   {{143, 44, 0, 0}, "95,07"},
        {{120, 34, 0, 0}, "19,35"}, {{115, 42, 0, 0}, "21,54"},
    };
    const wb::NumberDisplay display(",");
    for (const auto& [p, text] : cases) {
        // The halo plays no part: any halo sliders and law give the same.
        for (const bool iso : {true, false}) {
            const auto s = wb::fit::stateAt(Positions{p[0], p[1], 500, 900},
                                            (iso ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw));
            const auto reduced = wb::fit::mondReducedChiSquare(s);
            ASSERT_TRUE(reduced.has_value()) << describe(p, iso);
            EXPECT_EQ(display.fixed(*reduced, 9, 2), text) << describe(p, iso);
            // The readout's MOND line, from the same pass as the halo's, agrees.
            EXPECT_EQ(wb::fit::readout(s, true).mondReducedChiSquare, reduced) << describe(p, iso);
        }
    }
    EXPECT_FALSE(wb::fit::readout(wb::fit::stateAt(IsoExample, wb::HaloLaw::Isothermal))
                     .mondReducedChiSquare.has_value());
}

TEST(Mond, LawAsStated) {
    // g_N = v_d^2 / r, y = g_N / a0, v^2 = v_d^2 (1/2 + sqrt(1/4 + 1/y)).
    const long double a0 = 1.2e-10L;
    const std::pair<long double, long double> cases[] = {{3.0856778e19L, 100000.0L},
                                                         {9.2570334e20L, 68120.0L},
                                                         {1.913120236e18L, 5000.0L},
                                                         {1.4e21L, 150000.0L}};
    for (const auto& [r, vd] : cases) {
        const long double y = vd * vd / r / a0;
        const long double expected = std::sqrt(vd * vd * (0.5L + std::sqrt(0.25L + 1.0L / y)));
        EXPECT_NEAR(static_cast<double>(wb::MondVelocity(r, vd) / expected), 1.0, 1e-15)
            << static_cast<double>(r);
    }
    // Far above a0 it is Newton's velocity; far below, v^4 = G M a0 with M = v_d^2 r / G.
    EXPECT_NEAR(static_cast<double>(wb::MondVelocity(1e15L, 200000.0L) / 200000.0L), 1.0, 1e-5);
    const long double r = 1e24L, vd = 1000.0L;
    EXPECT_NEAR(static_cast<double>(wb::MondVelocity(r, vd) / std::sqrt(std::sqrt(vd * vd * r * a0))), 1.0,
                1e-3);
    EXPECT_EQ(wb::MondVelocity(r, 0.0L), 0.0L); // the law's limit, no fault
}

TEST(Mond, FaultsOnlyWhereTheDiskFaults) {
    EXPECT_FALSE(wb::fit::mondReducedChiSquare(
        wb::fit::stateAt(Positions{143, -200, -380, 180}, wb::HaloLaw::Isothermal)));
    EXPECT_FALSE(wb::fit::mondReducedChiSquare(
        wb::fit::stateAt(Positions{143, -220, -380, 180}, wb::HaloLaw::Isothermal)));
    // A halo that faults does not matter.
    EXPECT_TRUE(wb::fit::mondReducedChiSquare(
        wb::fit::stateAt(Positions{143, 44, -380, -500}, wb::HaloLaw::Isothermal)));
    EXPECT_TRUE(
        wb::fit::mondReducedChiSquare(wb::fit::stateAt(Positions{143, 44, -380, -550}, wb::HaloLaw::Nfw)));
}

TEST(Mond, BestFitReachesTheBestWholePositions) {
    // (79, 67) is the least chi^2 over every valid position of the two disk sliders.
    for (const Positions& start : {IsoExample, Design, Positions{10, 500, 2000, -600}}) {
        const auto result = wb::fit::bestMondFit(start);
        ASSERT_TRUE(result.found) << describe(start, true);
        EXPECT_EQ(result.positions, (Positions{79, 67, start[2], start[3]})) << describe(start, true);
    }
    long double best = 1e30L;
    Positions bestAt{};
    for (int a = 1; a <= 200; a += 1)
        for (int b = -199; b <= 600; b += 1) {
            const auto chi = wb::fit::mondReducedChiSquare(
                wb::fit::stateAt(Positions{a, b, 0, 0}, wb::HaloLaw::Isothermal));
            if (chi && *chi < best) best = *chi, bestAt = {a, b, 0, 0};
        }
    EXPECT_EQ(bestAt, (Positions{79, 67, 0, 0}));
}

TEST(MaximumDisk, LargestDensityUnderEveryErrorBar) {
    EXPECT_EQ(wb::fit::maximumDiskPosition(44), 167);
    // One position more and the disk alone overshoots at least one bar top.
    const auto s = wb::fit::stateAt(Positions{168, 44, 0, 0}, wb::HaloLaw::Isothermal);
    bool overshoots = false;
    const long double barTops[] = {62.9L,  100.0L, 116.0L, 127.8L, 138.0L, 146.0L, 148.1L,
                                   149.8L, 151.1L, 154.0L, 157.0L, 157.8L, 159.1L, 154.9L,
                                   154.9L, 156.1L, 154.9L, 151.9L, 151.1L, 149.8L, 148.1L,
                                   148.9L, 149.8L, 149.8L, 151.1L, 151.9L, 153.2L, 151.9L};
    for (int i = 0; i < wb::fit::PointCount; ++i)
        overshoots =
            overshoots || wb::DiskVelocity(s, wb::fit::dataPoints()[i].radius) > barTops[i] * 1000.0L;
    EXPECT_TRUE(overshoots);
    EXPECT_FALSE(wb::fit::maximumDiskPosition(-200).has_value());
    EXPECT_FALSE(wb::fit::maximumDiskPosition(-230).has_value());
}

// ---------------------------------------------------------------- ranges

using Point = std::array<long double, 4>;

long double chiAtPoint(const Point& x, wb::HaloLaw law) {
    return wb::fit::chiSquare(wb::fit::stateAt(x, law));
}

// The least chi^2 over one slider with the rest of `x` held, by scanning:
// whole positions across `reach`, then hundredths around the best of them.
long double scannedMinimum(Point x, int slider, long double centre, int reach, wb::HaloLaw law) {
    long double best = 1e300L, at = centre;
    for (int k = -reach; k <= reach; ++k) {
        x[slider] = std::round(centre) + k;
        if (const long double chi = chiAtPoint(x, law); chi < best) best = chi, at = x[slider];
    }
    const long double whole = at;
    for (int k = -100; k <= 100; ++k) {
        x[slider] = whole + k / 100.0L;
        best = std::min(best, chiAtPoint(x, law));
    }
    return best;
}

// The two halo sliders of the isothermal example's fit: at either end of
// each range the other slider, fitted again, gives chi^2 one above the least.
TEST(Ranges, HaloFitEndsLieOneAboveTheLeast) {
    const auto fit = wb::fit::bestFit(IsoExample, wb::HaloLaw::Isothermal, FreeSliders::Halo);
    ASSERT_TRUE(fit.found);
    const auto ranges = wb::fit::confidenceRanges(fit, wb::HaloLaw::Isothermal, FreeSliders::Halo);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].slider, 2);
    EXPECT_EQ(ranges[1].slider, 3);
    // The least chi^2 between the whole positions, by a scan of tenths.
    long double least = 1e300L;
    for (int a = -20; a <= 20; ++a)
        for (int b = -20; b <= 20; ++b)
            least = std::min(least,
                             chiAtPoint({143, 44, fit.positions[2] + a / 10.0L, fit.positions[3] + b / 10.0L},
                                        wb::HaloLaw::Isothermal));
    EXPECT_LE(least, fit.chiSquare);
    for (const auto& range : ranges) {
        SCOPED_TRACE("ScrollBar" + std::to_string(range.slider + 1));
        EXPECT_FALSE(range.lowOpen);
        EXPECT_FALSE(range.highOpen);
        EXPECT_LT(range.low, fit.positions[range.slider]);
        EXPECT_GT(range.high, fit.positions[range.slider]);
        const int other = range.slider == 2 ? 3 : 2;
        for (const long double end : {range.low, range.high}) {
            Point x{143, 44, 0, 0};
            x[range.slider] = end;
            const long double profile =
                scannedMinimum(x, other, fit.positions[other], 120, wb::HaloLaw::Isothermal);
            EXPECT_NEAR(static_cast<double>(profile - least), 1.0, 0.03) << static_cast<double>(end);
        }
    }
}

// Where the best fit lies at the end of a slider, the range is open there.
TEST(Ranges, OpenAtTheSlidersEnd) {
    const auto fit = wb::fit::bestFit(IsoExample, wb::HaloLaw::Nfw, FreeSliders::Halo);
    ASSERT_TRUE(fit.found);
    ASSERT_EQ(fit.positions[3], 2500);
    const auto ranges = wb::fit::confidenceRanges(fit, wb::HaloLaw::Nfw, FreeSliders::Halo);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_TRUE(ranges[1].highOpen);
    EXPECT_EQ(ranges[1].high, 2500.0L);
    EXPECT_FALSE(ranges[1].lowOpen);
    EXPECT_LT(ranges[1].low, 2500.0L);
}

// All four sliders free, under every law, with and without the gas: four
// ranges, each around the fitted position.
TEST(Ranges, EveryFreeSliderOfAFullFit) {
    for (const wb::HaloLaw law : wb::AllHaloLaws)
        for (const bool gas : {false, true}) {
            SCOPED_TRACE(std::string(wb::haloLawName(law)) + (gas ? " with the gas" : ""));
            const auto fit = wb::fit::bestFit(Design, law, FreeSliders::All, gas);
            ASSERT_TRUE(fit.found);
            const auto ranges = wb::fit::confidenceRanges(fit, law, FreeSliders::All, gas);
            ASSERT_EQ(ranges.size(), 4u);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(ranges[k].slider, k);
                EXPECT_LE(ranges[k].low, fit.positions[k]);
                EXPECT_GE(ranges[k].high, fit.positions[k]);
                EXPECT_LT(ranges[k].low, ranges[k].high);
                EXPECT_GE(ranges[k].low, wb::sliders::Ranges[k].minimum);
                EXPECT_LE(ranges[k].high, wb::sliders::Ranges[k].maximum);
            }
        }
    // Nothing found, nothing to say.
    EXPECT_TRUE(wb::fit::confidenceRanges({}, wb::HaloLaw::Isothermal, FreeSliders::Halo).empty());
}

// The MOND fit's two disk sliders, against MOND's own chi^2 (26 times its
// reduced value).
TEST(Ranges, MondFitEndsLieOneAboveTheLeast) {
    for (const bool gas : {false, true}) {
        SCOPED_TRACE(gas ? "with the gas" : "disk alone");
        const auto fit = wb::fit::bestMondFit(IsoExample, gas);
        ASSERT_TRUE(fit.found);
        const auto ranges = wb::fit::mondConfidenceRanges(fit, gas);
        ASSERT_EQ(ranges.size(), 2u);
        const auto mondChi = [gas](long double a, long double b) {
            return *wb::fit::mondReducedChiSquare(
                       wb::fit::stateAt(Point{a, b, 0, 0}, wb::HaloLaw::Isothermal, gas)) *
                   26.0L;
        };
        long double least = 1e300L;
        for (int a = -20; a <= 20; ++a)
            for (int b = -20; b <= 20; ++b)
                least = std::min(least, mondChi(fit.positions[0] + a / 10.0L, fit.positions[1] + b / 10.0L));
        for (const auto& range : ranges) {
            const int other = range.slider == 0 ? 1 : 0;
            for (const long double end : {range.low, range.high}) {
                long double profile = 1e300L;
                for (int k = -3000; k <= 3000; ++k) {
                    const long double o = fit.positions[other] + k / 100.0L;
                    profile = std::min(profile, range.slider == 0 ? mondChi(end, o) : mondChi(o, end));
                }
                EXPECT_NEAR(static_cast<double>(profile - least), 1.0, 0.03)
                    << "ScrollBar" << range.slider + 1 << " at " << static_cast<double>(end);
            }
        }
    }
}

// ---------------------------------------------------------------- gas

// With the gas each model velocity is the root of the velocity's square
// without it plus the gas's signed v^2 at that radius.
TEST(Gas, ReadoutAddsTheGasUnderTheRoot) {
    for (const auto& [p, law] :
         {std::pair{IsoExample, wb::HaloLaw::Isothermal}, std::pair{NfwExample, wb::HaloLaw::Nfw},
          std::pair{Positions{143, 44, -361, 692}, wb::HaloLaw::Burkert},
          std::pair{Positions{20, 44, -1000, 180}, wb::HaloLaw::Isothermal}}) {
        const auto without = wb::fit::readout(wb::fit::stateAt(p, law));
        const auto with = wb::fit::readout(wb::fit::stateAt(p, law, true));
        ASSERT_TRUE(without.valid && with.valid) << describe(p, true);
        long double chi = 0.0L;
        for (int i = 0; i < wb::fit::PointCount; ++i) {
            const auto& point = wb::fit::dataPoints()[i];
            const long double v0 = without.residuals[i] * point.sigma + point.velocity;
            const long double squared = v0 * v0 + wb::gas::velocitySquaredAtMeasuredRadii()[i];
            const long double v = wb::gas::signedVelocity(squared);
            EXPECT_NEAR(static_cast<double>(with.residuals[i]),
                        static_cast<double>((v - point.velocity) / point.sigma), 1e-9)
                << describe(p, true) << " point " << i;
            chi += with.residuals[i] * with.residuals[i];
        }
        EXPECT_NEAR(static_cast<double>(with.chiSquare), static_cast<double>(chi), 1e-9);
        // chiSquare and modelVelocity (which computes the gas anew) agree.
        EXPECT_NEAR(static_cast<double>(wb::fit::chiSquare(wb::fit::stateAt(p, law, true)) / with.chiSquare),
                    1.0, 1e-12);
    }
}

// Where the gas pulls outward harder than the rest pulls inward, v^2 is
// negative and the velocity keeps its sign; a negative mass of disk and halo
// still faults as it does without the gas.
TEST(Gas, NegativeTotalKeepsItsSign) {
    EXPECT_EQ(wb::TotalVelocityWithGas(1e19L, 0.0L, -4e6L), -2000.0L);
    // G m / r = 9e6, less 5e6 of the gas: 2000 m/s.
    EXPECT_NEAR(static_cast<double>(wb::TotalVelocityWithGas(1e19L, 9e6L * 1e19L / 6.674e-11L, -5e6L)),
                2000.0, 1e-9);
    try {
        wb::TotalVelocityWithGas(1e19L, -1e30L, 1e10L);
        ADD_FAILURE() << "no fault for a negative mass";
    } catch (const wb::ModelFault& fault) {
        EXPECT_EQ(fault.kind(), wb::FaultKind::InvalidOperation);
    }
    // The smallest disk at its longest scale length still outweighs the gas
    // at the measured radii: the readout stays valid at every one of them.
    EXPECT_TRUE(
        wb::fit::readout(wb::fit::stateAt(Positions{1, 600, -1000, 180}, wb::HaloLaw::Isothermal, true))
            .valid);
}

// On the 28 velocities the best MOND disk gives chi^2/26 = 2.29 without the
// gas and about 0.72 with it, as good as a halo.
TEST(Gas, MondWithTheGasFitsAsWellAsAHalo) {
    const wb::NumberDisplay display(",");
    const auto result = wb::fit::bestMondFit(IsoExample, true);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.positions[2], IsoExample[2]);
    EXPECT_EQ(result.positions[3], IsoExample[3]);
    const auto reduced =
        wb::fit::mondReducedChiSquare(wb::fit::stateAt(result.positions, wb::HaloLaw::Isothermal, true));
    ASSERT_TRUE(reduced.has_value());
    EXPECT_EQ(display.fixed(*reduced, 9, 2), "0,72");
    // No disk within ten positions either way is better.
    for (int a = -10; a <= 10; ++a)
        for (int b = -10; b <= 10; ++b) {
            const Positions p{result.positions[0] + a, result.positions[1] + b, 0, 0};
            const auto chi =
                wb::fit::mondReducedChiSquare(wb::fit::stateAt(p, wb::HaloLaw::Isothermal, true));
            ASSERT_TRUE(chi.has_value());
            ASSERT_GE(*chi, *reduced) << p[0] << ", " << p[1];
        }
    // The readout's MOND line with the gas is the same.
    EXPECT_EQ(wb::fit::readout(wb::fit::stateAt(result.positions, wb::HaloLaw::Isothermal, true), true)
                  .mondReducedChiSquare,
              reduced);
}

// The MOND law of a signed Newtonian v^2: the same as for the disk alone
// where it is positive, mirrored where it is negative.
TEST(Gas, MondOfASignedSquare) {
    for (const long double r : {3.0856778e19L, 9.2570334e20L})
        for (const long double v : {5000.0L, 68120.0L, 150000.0L}) {
            EXPECT_NEAR(static_cast<double>(wb::MondVelocityOfSquared(r, v * v) / wb::MondVelocity(r, v)),
                        1.0, 1e-15);
            EXPECT_EQ(wb::MondVelocityOfSquared(r, -v * v), -wb::MondVelocityOfSquared(r, v * v));
        }
    EXPECT_EQ(wb::MondVelocityOfSquared(1e20L, 0.0L), 0.0L);
}

TEST(Gas, HaloFitWithTheGasIsLocallyBest) {
    for (const wb::HaloLaw law : wb::AllHaloLaws) {
        const auto result = wb::fit::bestFit(IsoExample, law, FreeSliders::Halo, true);
        ASSERT_TRUE(result.found) << wb::haloLawName(law);
        EXPECT_EQ(result.chiSquare, wb::fit::chiSquare(wb::fit::stateAt(result.positions, law, true)));
        // The gas takes over part of the halo's work: less halo than without it.
        const auto without = wb::fit::bestFit(IsoExample, law, FreeSliders::Halo);
        EXPECT_LT(wb::HaloMass(wb::fit::stateAt(result.positions, law), 9.2570334e20L),
                  wb::HaloMass(wb::fit::stateAt(without.positions, law), 9.2570334e20L))
            << wb::haloLawName(law);
        for (int c = -15; c <= 15; ++c)
            for (int d = -15; d <= 15; ++d) {
                Positions p = result.positions;
                p[2] += c, p[3] += d;
                if (p[3] > wb::sliders::Ranges[3].maximum || p[2] < wb::sliders::Ranges[2].minimum) continue;
                const auto r = wb::fit::readout(wb::fit::stateAt(p, law, true));
                if (r.valid) ASSERT_GE(r.chiSquare, result.chiSquare) << wb::haloLawName(law);
            }
    }
}

TEST(Gas, MaximumDiskLeavesRoomForTheGas) {
    const auto withGas = wb::fit::maximumDiskPosition(44, true);
    ASSERT_TRUE(withGas.has_value());
    EXPECT_LE(*withGas, 167);
    // Disk and gas together stay under every bar top there, and not one position on.
    const auto baryonsOvershoot = [](int position) {
        const auto s = wb::fit::stateAt(Positions{position, 44, 0, 0}, wb::HaloLaw::Isothermal);
        for (int i = 0; i < wb::fit::PointCount; ++i) {
            const long double v = wb::DiskVelocity(s, wb::fit::dataPoints()[i].radius);
            const long double top = (wb::fit::dataPoints()[i].velocity + wb::fit::dataPoints()[i].sigma);
            if (wb::gas::signedVelocity(v * v + wb::gas::velocitySquaredAtMeasuredRadii()[i]) >
                top * (1 + 1e-15L))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(baryonsOvershoot(*withGas));
    EXPECT_TRUE(baryonsOvershoot(*withGas + 1));
}

} // namespace
