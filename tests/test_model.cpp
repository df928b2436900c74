// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/bessel.h"
#include "physics/fault.h"
#include "physics/laws.h"
#include "physics/modelstate.h"
#include "physics/numberdisplay.h"
#include "physics/update.h"
#include "testlocale.h"

#include <gtest/gtest.h>
#include <libalglib/specialfunctions.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

// Every expected number below is written out as a literal, never taken from
// the model's own constants, so that a wrong constant in the model shows up.
// The long reference values are 40-digit evaluations of the closed forms,
// done independently of this program.

namespace {

using wb::FaultKind;
using wb::ModelState;

// Metres in one parsec. ThirtyKpc is 30000 times this, 9.2570334e20 m, written out as its own
// literal so that it can also be compared exactly with the radius the model sets.
constexpr long double Parsec = 3.0856778e16L;
constexpr long double ThirtyKpc = 9.2570334e20L;

// These three texts are compared whole and verbatim; a changed word, umlaut or space in the
// model's message fails the fault tests.
constexpr const char* DivisionByZeroText = "Gleitkommadivision durch Null";
constexpr const char* InvalidOperationText = "Ungültige Gleitkommaoperation";
constexpr const char* OverflowText = "Gleitkommaüberlauf";
// Library messages carry the reporting place, whose line number may move.
constexpr const char* K0DomainPattern =
    R"(Domain error in BesselK0: x<=0 \(bessel\.cpp, Zeile [1-9][0-9]*\))";
// Differs from the K0 pattern in its wording, which lets a test tell which of the two functions
// rejected the argument first. The parentheses and the dot are escaped because the text is used as
// a regular expression.
constexpr const char* K1DomainPattern = R"(Domain error in K1 \(bessel\.cpp, Zeile [1-9][0-9]*\))";

// Raw slider positions, not physical values. The tables fill this by position, so the order of the
// members is part of every case: {143, 44, -380, 180} is disk density, disk scale, halo density,
// halo scale.
struct Positions {
    int diskDensity;
    int diskScale;
    int haloDensity;
    int haloScale;
};

// Builds a state through the model's own slider functions, without running an update: only the law
// and the four parameters are set, and the masses keep their initial values. {143, 44, -380, 180}
// gives 1.43 kg/m^2, (44/200 + 1) * 2200 = 2684 pc, 0.62 * 1.01e-21 = 6.262e-22 kg/m^3 and
// (180/500 + 1) * 5300 = 7208 pc.
ModelState stateAt(Positions p, wb::HaloLaw law) {
    ModelState s;
    s.Law = law;
    s.Rho0D = wb::diskDensityFromSlider(p.diskDensity);
    s.AD = wb::diskScaleFromSlider(p.diskScale);
    s.Rho0H = wb::haloDensityFromSlider(p.haloDensity);
    s.AH = wb::haloScaleFromSlider(p.haloScale);
    return s;
}

// The plotter's radius of a step: the integer product step * 62 in parsecs.
long double stepRadius(int step) {
    // The product is taken in int before the conversion, so it is exact; the largest step used
    // here, 718, gives 44516 pc.
    return static_cast<long double>(step * 62) * Parsec;
}

// 21 significant digits tell any two long doubles with a 64-bit mantissa apart, so a failure in
// the last bit still prints two different numbers.
std::string show(long double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x);
    return buffer;
}

// Zero is expected exactly; anything else to the given relative tolerance.
testing::AssertionResult relativelyNear(long double actual, long double expected, long double tolerance) {
    // A relative tolerance of an expected zero would itself be zero, hence the separate exact
    // test. A NaN result fails on either branch, because comparisons with NaN are false.
    const bool ok =
        expected == 0.0L ? actual == 0.0L : std::fabs(actual - expected) <= tolerance * std::fabs(expected);
    if (ok) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << show(actual) << ", expected " << show(expected)
                                       << " (relative tolerance " << show(tolerance) << ")";
}

// Names a kind for failure messages only. There is no default label, so a compiler that checks
// enum switches can report a kind that has no case here.
const char* kindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::DivisionByZero:
        return "DivisionByZero";
    case FaultKind::InvalidOperation:
        return "InvalidOperation";
    case FaultKind::Overflow:
        return "Overflow";
    case FaultKind::LibraryDomain:
        return "LibraryDomain";
    }
    return "?";
}

// An empty {} leaves the text null, so such a value may stand only in cases that expect no fault
// and never hand it to raises().
struct ExpectedFault {
    FaultKind kind;
    const char* text; // a pattern for library faults, the exact text otherwise
};

// Runs the action and succeeds only if it throws a ModelFault with both the expected kind and the
// expected text. The action's result is dropped. An exception of another type isn't caught here
// and goes on to the test framework, which reports it as a failure.
testing::AssertionResult raises(const std::function<void()>& action, ExpectedFault expected) {
    try {
        action();
    } catch (const wb::ModelFault& fault) {
        const std::string text = fault.what();
        // regex_match has to cover the whole message, so text before or after the pattern is a
        // mismatch, just as it is for the exact comparison.
        const bool textOk = expected.kind == FaultKind::LibraryDomain
                                ? std::regex_match(text, std::regex(expected.text))
                                : text == expected.text;
        if (fault.kind() == expected.kind && textOk) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "raised " << kindName(fault.kind()) << " \"" << text << "\", expected "
               << kindName(expected.kind) << " \"" << expected.text << "\"";
    }
    // Reached only when the action returned normally; every path through the handler has already
    // returned.
    return testing::AssertionFailure() << "no fault, expected " << kindName(expected.kind);
}

// The counterpart of raises(): the action must return, and its value must be neither infinite nor
// NaN. A ModelFault becomes a failure message with its kind and text instead of ending the test,
// so the caller can go on to its next case.
testing::AssertionResult computesFinite(const std::function<long double()>& action) {
    try {
        const long double value = action();
        if (std::isfinite(value)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "computed " << show(value);
    } catch (const wb::ModelFault& fault) {
        return testing::AssertionFailure()
               << "raised " << kindName(fault.kind()) << " \"" << fault.what() << "\"";
    }
}

// ---------------------------------------------------------------- mapping

struct MappingCase {
    const char* name;
    Positions positions;
    long double rho0D;    // kg/m^2
    // Kept in parsecs for legibility; the test multiplies by Parsec before it compares with the
    // model's metres.
    long double adParsec; // the scale lengths in parsecs
    long double rho0H;    // kg/m^3
    long double ahParsec;
};

// Checks the four conversions at the presets, at range ends and where the scale lengths vanish.
// The tolerance of 1e-17 leaves room for a few roundings of a 64-bit mantissa, but is finer than
// double precision, so a constant that lost its long double suffix generally shows up. Expected
// zeros must come out as exact zeros.
TEST(ParameterMapping, SliderPositionsGiveDocumentedParameters) {
    const MappingCase cases[] = {
        {"design", {120, 34, -1000, -245}, 1.2L, 2574.0L, 0.0L, 2703.0L},
        {"Start", {143, 44, -1000, 180}, 1.43L, 2684.0L, 0.0L, 7208.0L},
        {"ISO", {143, 44, -380, 180}, 1.43L, 2684.0L, 6.262e-22L, 7208.0L},
        {"NFW", {115, 42, -830, 1950}, 1.15L, 2662.0L, 1.717e-22L, 25970.0L},
        {"lower ends", {1, -240, 2000, -600}, 0.01L, -440.0L, 3.03e-21L, -1060.0L},
        {"upper ends", {200, 600, 0, 2500}, 2.0L, 8800.0L, 1.01e-21L, 31800.0L},
        {"zero scale lengths", {100, -200, -1000, -500}, 1.0L, 0.0L, 0.0L, 0.0L},
    };
    for (const auto& c : cases) {
        // Adds the case's name to each failure reported inside this loop body; the expectations
        // themselves don't say which row they belong to.
        SCOPED_TRACE(c.name);
        // The law is arbitrary here, since only the four converted parameters are compared.
        const ModelState s = stateAt(c.positions, wb::HaloLaw::Isothermal);
        EXPECT_TRUE(relativelyNear(s.Rho0D, c.rho0D, 1e-17L)) << "Rho0D";
        EXPECT_TRUE(relativelyNear(s.AD, c.adParsec * Parsec, 1e-17L)) << "AD";
        EXPECT_TRUE(relativelyNear(s.Rho0H, c.rho0H, 1e-17L)) << "Rho0H";
        EXPECT_TRUE(relativelyNear(s.AH, c.ahParsec * Parsec, 1e-17L)) << "AH";
    }
}

// The rounding of each step is part of the result, so it is pinned bit for bit
// over every position of each slider.
TEST(ParameterMapping, FollowsTheOrderOfOperationsExactly) {
    // ASSERT rather than EXPECT ends the test at the first deviating position, which spares
    // hundreds of repeated failures when one constant is wrong.
    for (int p = 1; p <= 200; ++p)
        ASSERT_EQ(wb::diskDensityFromSlider(p), p / 100.0L) << p;
    // Compared for equality, so a mathematically equal form such as 11 * p + 2200 parsecs isn't
    // good enough: it may round differently in the last bit.
    for (int p = -240; p <= 600; ++p)
        ASSERT_EQ(wb::diskScaleFromSlider(p), (p / 200.0L + 1.0L) * 2200.0L * 3.0856778e16L) << p;
    for (int p = -1000; p <= 2000; ++p)
        ASSERT_EQ(wb::haloDensityFromSlider(p), (p / 1000.0L + 1.0L) * 1.01e-21L) << p;
    for (int p = -600; p <= 2500; ++p)
        ASSERT_EQ(wb::haloScaleFromSlider(p), (p / 500.0L + 1.0L) * 5300.0L * 3.0856778e16L) << p;
}

// ---------------------------------------------------------------- laws

long double totalVelocityAt(const ModelState& s, long double r) {
    // Velocities can't be added directly, so the disk's is first turned into the mass r v^2 / G
    // that would cause it, and the halo mass is added to that. In effect the squares add: for ISO
    // at 30 kpc, 68119.8 and 132841.2 m/s give sqrt(4.6403e9 + 1.76468e10), about 149289 m/s.
    const long double disk = wb::DiskMassFromVelocity(r, wb::DiskVelocity(s, r));
    return wb::TotalVelocity(r, disk + wb::HaloMass(s, r));
}

// One computation with up to two expected values: a long reference that is always checked, and a
// rounded documented value that may be absent. The last two members have defaults, so a row
// without a documented value just ends after its tolerance.
struct LawCase {
    const char* name;
    std::function<long double()> compute;
    long double reference;
    long double tolerance; // relative, to the reference
    // NaN marks the absence of a documented value. It can't be mistaken for a real one, whereas 0
    // could.
    long double documented = std::numeric_limits<long double>::quiet_NaN();
    // For 68.12e3 m/s the last digit counts 10 m/s, so the half unit is 5; the computed 68119.8
    // lies 0.2 away and passes.
    long double halfUnit = 0.0L; // half a unit of the documented value's last digit
};

// Computes each law at a radius where the result is known and holds it against both expected
// values. The reference catches small numerical errors; the documented value ties the result to
// the published precision. Intermediate steps have rows of their own, which narrows a failure in a
// total velocity down to the disk, the halo or their sum.
TEST(Laws, MatchDocumentedAndReferenceValues) {
    const ModelState start = stateAt({143, 44, -1000, 180}, wb::HaloLaw::Isothermal);
    const ModelState iso = stateAt({143, 44, -380, 180}, wb::HaloLaw::Isothermal);
    const ModelState nfw = stateAt({115, 42, -830, 1950}, wb::HaloLaw::Nfw);
    const long double r = ThirtyKpc;
    // The Bessel functions are doubles, and I0 K0 - I1 K1 cancels to about a
    // sixtieth near y = 5.6; the rest is extended precision.
    const long double bessel = 1e-13L;
    const long double extended = 1e-15L;

    // The lambdas capture the states and r by reference, so these locals must outlive the table.
    // Halo densities are in 1e-21 kg/m^3: the isothermal 0.6262 is divided by 1 + x^2 with x =
    // r/AH, giving 0.3131 at x = 1 and 0.06262 at x = 3; NFW divides 0.1717 by x (1 + x)^2, which
    // is 4 and 48. At r = 60 AD the term with e^-60 is below the precision of long double, so the
    // limit serves as the reference.
    const LawCase cases[] = {
        {"disk velocity, Start", [&] { return wb::DiskVelocity(start, r); }, 68119.83547426821931L, bessel,
         68.12e3L, 5.0L},
        {"disk mass from velocity, Start",
         [&] { return wb::DiskMassFromVelocity(r, wb::DiskVelocity(start, r)); }, 6.436248581352752615e40L,
         bessel, 6.436e40L, 0.0005e40L},
        {"DiskMassFromVelocity alone", [&] { return wb::DiskMassFromVelocity(r, 1.0e5L); },
         1.0e10L * 9.2570334e20L / 6.674e-11L, extended},
        {"isothermal halo mass, ISO", [&] { return wb::HaloMass(iso, r); }, 2.447661725909180962e41L,
         extended, 2.448e41L, 0.0005e41L},
        {"halo velocity, ISO", [&] { return wb::HaloVelocity(r, wb::HaloMass(iso, r)); },
         132841.2288002931327L, extended},
        {"total velocity, ISO", [&] { return totalVelocityAt(iso, r); }, 149288.6601661800720L, bessel,
         149.3e3L, 50.0L},
        {"disk velocity, NFW preset", [&] { return wb::DiskVelocity(nfw, r); }, 60561.32764746741519L,
         bessel},
        {"NFW halo mass, NFW", [&] { return wb::HaloMass(nfw, r); }, 2.574522856367231428e41L, extended,
         2.575e41L, 0.0005e41L},
        {"halo velocity, NFW", [&] { return wb::HaloVelocity(r, wb::HaloMass(nfw, r)); },
         136240.2907286508228L, extended},
        {"total velocity, NFW", [&] { return totalVelocityAt(nfw, r); }, 149094.2360530788610L, bessel,
         149.1e3L, 50.0L},
        // (AD - e^-1 2 AD) 2 pi Rho0D d AD / 1.48112496e19
        {"enclosed disk mass at r = AD", [&] { return wb::DiskMassEnclosed(iso, iso.AD); },
         1.696333965274560004e40L, extended},
        // The limit 2 pi Rho0D AD^2 d / 1.48112496e19, d / 1.48112496e19 = 1.0417.
        {"enclosed disk mass at r = 60 AD", [&] { return wb::DiskMassEnclosed(iso, 60.0L * iso.AD); },
         6.283185307179586477L * 1.43L * (2684.0L * Parsec) * (2684.0L * Parsec) * 1.5428389e19L /
             1.48112496e19L,
         extended, 2.0L * 3.14159265358979L * 1.43L * std::pow(2684.0L * Parsec, 2.0L) * 1.0417L,
         // half a unit of the last digit of 1.0417
         2.0L * 3.14159265358979L * 1.43L * std::pow(2684.0L * Parsec, 2.0L) * 0.00005L},
        {"disk density at r = AD", [&] { return wb::DiskDensity(iso, iso.AD); }, 0.3866596866432444521L,
         extended},
        {"disk density at r = 2 AD", [&] { return wb::DiskDensity(iso, 2.0L * iso.AD); },
         0.1422441494458417698L, extended},
        {"isothermal halo density at r = AH", [&] { return wb::HaloDensity(iso, iso.AH); }, 0.3131L,
         extended},
        {"isothermal halo density at r = 3 AH", [&] { return wb::HaloDensity(iso, 3.0L * iso.AH); }, 0.06262L,
         extended},
        {"NFW halo density at r = AH", [&] { return wb::HaloDensity(nfw, nfw.AH); }, 0.042925L, extended},
        {"NFW halo density at r = 3 AH", [&] { return wb::HaloDensity(nfw, 3.0L * nfw.AH); }, 0.1717L / 48.0L,
         extended},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the macro, whose statement runs in a block of its own, so that the
        // result is still there for the checks below.
        long double value = 0.0L;
        ASSERT_NO_THROW(value = c.compute());
        EXPECT_TRUE(relativelyNear(value, c.reference, c.tolerance)) << "against the reference";
        // Rows without a documented value have to be skipped, because a comparison with NaN would
        // fail.
        if (!std::isnan(c.documented))
            EXPECT_LE(std::fabs(value - c.documented), c.halfUnit)
                << "got " << show(value) << ", documented " << show(c.documented);
    }
}

// With r = 0 the bracket in the formula is AD - e^0 * AD, which cancels without any rounding;
// therefore an exact zero is required and no tolerance given.
TEST(Laws, EnclosedDiskMassIsZeroAtTheCentre) {
    const ModelState s = stateAt({143, 44, -380, 180}, wb::HaloLaw::Isothermal);
    EXPECT_EQ(wb::DiskMassEnclosed(s, 0.0L), 0.0L);
}

// Position -1000 gives a density factor of -1 + 1, exactly zero, so mass, velocity and density
// must be exact zeros for every law in AllHaloLaws. The total velocity then equals the disk's, but
// only to 1e-17, because it has gone through a square, a division and a root.
TEST(Laws, EmptyHaloAddsNothingUnderEitherLaw) {
    for (const wb::HaloLaw law : wb::AllHaloLaws) {
        const ModelState s = stateAt({143, 44, -1000, 180}, law);
        // From the first step at 62 pc through 6200 pc and 30 kpc to 44516 pc, so that a term
        // which fails to vanish only near the centre or far out is noticed too.
        for (const long double r : {stepRadius(1), stepRadius(100), ThirtyKpc, stepRadius(718)}) {
            SCOPED_TRACE(std::string(wb::haloLawName(law)) + " at r = " + show(r));
            EXPECT_EQ(wb::HaloMass(s, r), 0.0L);
            EXPECT_EQ(wb::HaloVelocity(r, wb::HaloMass(s, r)), 0.0L);
            EXPECT_EQ(wb::HaloDensity(s, r), 0.0L);
            EXPECT_TRUE(relativelyNear(totalVelocityAt(s, r), wb::DiskVelocity(s, r), 1e-17L));
        }
    }
}

// A density of Rho0H / (1 + (r/AH)^2) encloses 4 pi Rho0H AH^2 (r - AH atan(r/AH)). Both AH^2 and
// AH atan(r/AH) keep their value when AH changes sign, and neither a logarithm nor a root is
// involved, so a negative scale length must give the same mass and no fault.
TEST(Laws, IsothermalHaloMassIsEvenInTheScaleLength) {
    ModelState s = stateAt({143, 44, -380, 180}, wb::HaloLaw::Isothermal);
    for (const long double ahParsec : {530.0L, 7208.0L, 31800.0L}) {
        SCOPED_TRACE("AH = " + show(ahParsec) + " pc");
        s.AH = ahParsec * Parsec;
        const long double positive = wb::HaloMass(s, ThirtyKpc);
        // Set directly instead of through a slider position, since the scale slider ends at -600,
        // which is only -1060 pc.
        s.AH = -ahParsec * Parsec;
        long double negative = 0.0L;
        ASSERT_NO_THROW(negative = wb::HaloMass(s, ThirtyKpc));
        // Without this, two zero masses would pass the comparison below.
        EXPECT_GT(positive, 0.0L);
        EXPECT_TRUE(relativelyNear(negative, positive, 1e-18L));
    }
}

// Burkert's cored halo at the best Burkert fit to the disk 143, 44: Rho0H
// 6.4539e-22 kg/m^3, AH 12.6352 kpc.
TEST(Laws, BurkertHaloMatchesReferenceValues) {
    // The mass behind these references is pi Rho0H AH^3 (ln((1 + x)^2 (1 + x^2)) - 2 atan x) with
    // x = r/AH. At x = 1 the logarithm is ln 8 = 3 ln 2 and the arctangent term pi/2, which is the
    // form noted in the table. The densities are 0.64539 / 4 and 0.64539 / 40.
    const ModelState s = stateAt({143, 44, -361, 692}, wb::HaloLaw::Burkert);
    const long double extended = 1e-15L;
    const LawCase cases[] = {
        {"Burkert halo mass at 30 kpc", [&] { return wb::HaloMass(s, ThirtyKpc); }, 2.380142005102429233e41L,
         extended},
        // pi Rho0H AH^3 (3 ln 2 - pi/2)
        {"Burkert halo mass at r = AH", [&] { return wb::HaloMass(s, s.AH); }, 6.112025503878277494e40L,
         extended},
        {"Burkert halo velocity at 30 kpc",
         [&] { return wb::HaloVelocity(ThirtyKpc, wb::HaloMass(s, ThirtyKpc)); }, 130996.1766673271436L,
         extended},
        // Rho0H 1e21 / ((1 + 1)(1 + 1)) and / ((1 + 3)(1 + 9))
        {"Burkert halo density at r = AH", [&] { return wb::HaloDensity(s, s.AH); }, 0.1613475L, extended},
        {"Burkert halo density at r = 3 AH", [&] { return wb::HaloDensity(s, 3.0L * s.AH); }, 0.01613475L,
         extended},
    };
    // Only the reference is compared; these rows give no documented value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long double value = 0.0L;
        ASSERT_NO_THROW(value = c.compute());
        EXPECT_TRUE(relativelyNear(value, c.reference, c.tolerance));
    }
}

// The mass law is the integral of the density law: dM/dr = 4 pi r^2 rho, with
// the display density in 1e-21 kg/m^3; near the centre the core is uniform.
TEST(Laws, BurkertMassGrowsWithItsDensity) {
    const ModelState s = stateAt({143, 44, -361, 692}, wb::HaloLaw::Burkert);
    // The steps run from 620 pc to 44516 pc. Step 204, 12648 pc, lies next to AH, and step 484,
    // 30008 pc, next to the radius of the mass budget.
    for (const int step : {10, 100, 204, 484, 718}) {
        SCOPED_TRACE("step " + std::to_string(step));
        const long double r = stepRadius(step);
        // A compromise for the central difference below. Its truncation error is of the order of
        // the squared relative step, 1e-12, while dividing by so small a difference magnifies
        // rounding errors about a million times. A much smaller step would lose digits, a much
        // larger one would no longer follow the curve; 1e-9 leaves room for both errors.
        const long double h = r * 1e-6L;
        const long double slope = (wb::HaloMass(s, r + h) - wb::HaloMass(s, r - h)) / (2.0L * h);
        // The density law returns display units; the factor brings it back to kg/m^3, without
        // which the two sides would differ by 21 orders of magnitude.
        const long double density = wb::HaloDensity(s, r) * 1e-21L;
        EXPECT_TRUE(relativelyNear(slope, 4.0L * 3.14159265358979323846L * r * r * density, 1e-9L));
    }
    // At a thousandth of AH the density has hardly fallen, so the mass is nearly that of a uniform
    // sphere. The factor 1 / (1 + x) lowers it by about 3/4 x, here 0.00075, which the tolerance
    // of 0.002 allows for.
    const long double r = s.AH / 1000.0L;
    EXPECT_TRUE(relativelyNear(wb::HaloMass(s, r),
                               4.0L / 3.0L * 3.14159265358979323846L * s.Rho0H * r * r * r, 2e-3L));
}

// ---------------------------------------------------------------- faults

struct DiskFaultCase {
    // Scale length and radius matter together: what decides the outcome is the Bessel argument y =
    // r / (2 AD).
    int diskScale; // ScrollBar2
    long double radius;
    ExpectedFault fault;
};

// Covers the ways a disk scale length can fail. Position -200 makes AD zero. Position -199 gives
// 11 pc and y = 30000 / 22 = 1363.6, far past what I0 can return in a double. Position -198 gives
// 22 pc, which fails only at larger radii: step 507 is 31434 pc and y = 714.4. For negative
// lengths the kind of fault depends on the order in which the functions are called.
TEST(LawFaults, DiskScaleLengthAtAndBelowZeroAndTooShort) {
    const DiskFaultCase cases[] = {
        {-200, ThirtyKpc, {FaultKind::DivisionByZero, DivisionByZeroText}},
        {-200, stepRadius(1), {FaultKind::DivisionByZero, DivisionByZeroText}},
        // I0 comes first and overflows at y = -1363.6 before K0 can object.
        {-201, ThirtyKpc, {FaultKind::Overflow, OverflowText}},
        // From here I0 fits and K0 rejects the negative argument; K1 would name itself.
        {-202, ThirtyKpc, {FaultKind::LibraryDomain, K0DomainPattern}},
        {-220, ThirtyKpc, {FaultKind::LibraryDomain, K0DomainPattern}},
        {-240, ThirtyKpc, {FaultKind::LibraryDomain, K0DomainPattern}},
        {-240, stepRadius(1), {FaultKind::LibraryDomain, K0DomainPattern}},
        {-199, ThirtyKpc, {FaultKind::Overflow, OverflowText}},
        {-198, stepRadius(507), {FaultKind::Overflow, OverflowText}},
        {-198, stepRadius(718), {FaultKind::Overflow, OverflowText}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ScrollBar2 " + std::to_string(c.diskScale) + ", r = " + show(c.radius));
        const ModelState s = stateAt({143, c.diskScale, -380, 180}, wb::HaloLaw::Isothermal);
        // The velocity is dropped; only the fault matters.
        EXPECT_TRUE(raises([&] { wb::DiskVelocity(s, c.radius); }, c.fault));
    }
}

// The other side of the limits above. For 22 pc, step 506 gives y = 31372 / 44 = 713.0, which
// still fits, and 30 kpc gives only 681.8. For 33 pc even step 718 stays at y = 674.5. Every step
// up to the limit is tried, so a range handled wrongly somewhere in between is found as well.
TEST(LawFaults, ShortDiskScaleLengthsFitUpToTheirLimit) {
    struct Case {
        int diskScale;
        // The last step that must still compute; for -198 the next one overflows.
        int lastStep;
    };
    // -198 fails from step 507 on, yet its budget at 30 kpc succeeds.
    for (const Case c : {Case{-198, 506}, Case{-197, 718}}) {
        const ModelState s = stateAt({143, c.diskScale, -380, 180}, wb::HaloLaw::Isothermal);
        EXPECT_TRUE(computesFinite([&] { return wb::DiskVelocity(s, ThirtyKpc); }))
            << "ScrollBar2 " << c.diskScale << " at 30 kpc";
        for (int step = 1; step <= c.lastStep; ++step)
            ASSERT_TRUE(computesFinite([&] { return wb::DiskVelocity(s, stepRadius(step)); }))
                << "ScrollBar2 " << c.diskScale << ", step " << step;
    }
}

// A halo setting and radius, with whether the mass law has to fault there. Both halo scale tests
// share this type.
struct HaloFaultCase {
    const char* name;
    int haloDensity; // ScrollBar3
    int haloScale;   // ScrollBar4
    // Chooses between isothermal and NFW. The Burkert test doesn't read it and its rows just fill
    // the place with false.
    bool isothermal;
    long double radius;
    bool fails;
    // Read only where fails is true; the other rows leave it empty.
    ExpectedFault fault;
};

// Both laws divide by AH, so a zero length faults even when the density is zero and the mass would
// vanish. Below zero the laws part: NFW takes the logarithm of 1 + r/AH, which for -1060 pc is 1 -
// 1116/1060 = -0.05 at step 18 and invalid, but 1 - 62/1060 = 0.94 at step 1. The isothermal law
// has no logarithm and computes in either case.
TEST(LawFaults, HaloScaleLengthAtAndBelowZero) {
    const ExpectedFault byZero{FaultKind::DivisionByZero, DivisionByZeroText};
    const ExpectedFault invalid{FaultKind::InvalidOperation, InvalidOperationText};
    const HaloFaultCase cases[] = {
        {"AH 0, isothermal", -380, -500, true, ThirtyKpc, true, byZero},
        {"AH 0, isothermal, empty halo", -1000, -500, true, ThirtyKpc, true, byZero},
        {"AH 0, NFW", -380, -500, false, ThirtyKpc, true, byZero},
        {"AH 0, NFW, empty halo", -1000, -500, false, ThirtyKpc, true, byZero},
        {"AH -10.6 pc, NFW", -380, -501, false, ThirtyKpc, true, invalid},
        {"AH -530 pc, NFW", -380, -550, false, ThirtyKpc, true, invalid},
        {"AH -530 pc, NFW, empty halo", -1000, -550, false, ThirtyKpc, true, invalid},
        {"AH -1060 pc, NFW, beyond |AH|", -380, -600, false, stepRadius(18), true, invalid},
        {"AH -1060 pc, NFW, within |AH|", -380, -600, false, stepRadius(1), false, {}},
        {"AH -530 pc, isothermal", -380, -550, true, ThirtyKpc, false, {}},
        {"AH -1060 pc, isothermal", -380, -600, true, ThirtyKpc, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelState s = stateAt({143, 44, c.haloDensity, c.haloScale},
                                     (c.isothermal ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw));
        if (c.fails)
            EXPECT_TRUE(raises([&] { wb::HaloMass(s, c.radius); }, c.fault));
        else
            EXPECT_TRUE(computesFinite([&] { return wb::HaloMass(s, c.radius); }));
    }
}

// Burkert's law faults as the NFW law does: 0 divides by zero; a negative
// scale length makes 1 + r/AH negative beyond |AH|, where its logarithm fails.
TEST(LawFaults, BurkertScaleLengthAtAndBelowZero) {
    const ExpectedFault byZero{FaultKind::DivisionByZero, DivisionByZeroText};
    const ExpectedFault invalid{FaultKind::InvalidOperation, InvalidOperationText};
    // Steps 17 and 18 enclose the limit at 1060 pc: 1054 pc leaves 1 + r/AH at about +0.006, 1116
    // pc takes it to about -0.05.
    const HaloFaultCase cases[] = {
        {"AH 0", -361, -500, false, ThirtyKpc, true, byZero},
        {"AH 0, empty halo", -1000, -500, false, ThirtyKpc, true, byZero},
        {"AH -10.6 pc", -361, -501, false, ThirtyKpc, true, invalid},
        {"AH -530 pc, empty halo", -1000, -550, false, ThirtyKpc, true, invalid},
        {"AH -1060 pc, beyond |AH|", -361, -600, false, stepRadius(18), true, invalid},
        {"AH -1060 pc, within |AH|", -361, -600, false, stepRadius(17), false, {}},
        {"AH -1060 pc, at one step", -361, -600, false, stepRadius(1), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelState s = stateAt({143, 44, c.haloDensity, c.haloScale}, wb::HaloLaw::Burkert);
        if (c.fails) {
            EXPECT_TRUE(raises([&] { wb::HaloMass(s, c.radius); }, c.fault));
        } else {
            EXPECT_TRUE(computesFinite([&] { return wb::HaloMass(s, c.radius); }));
            // Inside |AH| the density has to work along with the mass.
            EXPECT_TRUE(computesFinite([&] { return wb::HaloDensity(s, c.radius); }));
        }
    }
    // The density has neither logarithm nor root: only a zero scale length fails it.
    EXPECT_TRUE(raises(
        [&] {
            wb::HaloDensity(stateAt({143, 44, -361, -500}, wb::HaloLaw::Burkert), ThirtyKpc);
        },
        byZero));
    // Here r/AH is about -28.3, so (1 + x)(1 + x^2) is negative but not zero. The density comes
    // out negative and finite, which counts as computed.
    EXPECT_TRUE(computesFinite([&] {
        return wb::HaloDensity(stateAt({143, 44, -361, -600}, wb::HaloLaw::Burkert), ThirtyKpc);
    }));
}

// ---------------------------------------------------------------- Bessel

struct BesselCase {
    // 0 or 1; the tests treat whatever isn't 0 as order 1.
    int order;
    // Double, as in the library's interface, so that library, wrapper and reference all refer to
    // the same argument.
    double y;
    long double reference; // 40-digit value of I_order(y)
};

// I_order(y) is about e^y / sqrt(2 pi y). At 710 the exponential alone is 2.2e308 and exceeds the
// largest double, 1.8e308, though the quotient, 3.3e306, fits easily. In this gap ALGLIB returns
// infinity and the wrappers have to supply the value by the expansion. The gap closes just after
// 713.98, where the result itself reaches 1.785e308.
TEST(Bessel, FirstKindBeyondAlglibsRangeStaysAccurate) {
    const BesselCase cases[] = {
        {0, 710.0, 3.345334558619655968e306L},   {0, 713.0, 6.705128263670996673e307L},
        {0, 713.98, 1.785325134768229065e308L},  {1, 710.0, 3.342977858509762869e306L},
        {1, 713.0, 6.700424559186402502e307L},   {0, -710.0, 3.345334558619655968e306L},
        {1, -710.0, -3.342977858509762869e306L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("I" + std::to_string(c.order) + "(" + std::to_string(c.y) + ")");
        // Confirms that the row lies in the gap at all. If the library returned a finite value,
        // the checks below would no longer exercise the expansion.
        EXPECT_TRUE(std::isinf(c.order == 0 ? alglib::besseli0(c.y) : alglib::besseli1(c.y)))
            << "ALGLIB alone now covers this argument";
        double value = 0.0;
        ASSERT_NO_THROW(value = c.order == 0 ? wb::bessel::I0(c.y) : wb::bessel::I1(c.y));
        // The wrapper returns a double, so a few of its last units are allowed. The sign is
        // checked as well: I0 is even, whereas I1 is odd and must be negative at -710.
        EXPECT_TRUE(relativelyNear(value, c.reference, 2e-15L));
        // The expansion is given the magnitude only; applying the sign for I1 is left to the
        // wrapper. At extended precision it has to be a good hundred times closer to the reference
        // than the wrapper's double can be.
        EXPECT_TRUE(relativelyNear(wb::bessel::largeArgumentI(c.order, std::fabs(c.y)),
                                   std::fabs(c.reference), 1e-17L))
            << "expansion at extended precision";
    }
}

// Up to 709 the exponential still fits a double, so ALGLIB and the expansion can be compared
// directly. The tolerance of 1e-14 makes allowance for the library's double arithmetic. The second
// check is exact: below the gap the wrapper must pass the library's value through unchanged.
TEST(Bessel, ExpansionAgreesWithAlglibBelowItsLimit) {
    for (const int order : {0, 1}) {
        for (const double y : {700.0, 705.0, 709.0}) {
            SCOPED_TRACE("I" + std::to_string(order) + "(" + std::to_string(y) + ")");
            const double library = order == 0 ? alglib::besseli0(y) : alglib::besseli1(y);
            EXPECT_TRUE(relativelyNear(wb::bessel::largeArgumentI(order, y), library, 1e-14L));
            // Where ALGLIB has a value, it is the value.
            EXPECT_EQ(order == 0 ? wb::bessel::I0(y) : wb::bessel::I1(y), library);
        }
    }
}

// At 714.5 the true value is about 3e308, so here it is the result that doesn't fit, not an
// intermediate one, and the wrappers must report an overflow instead of returning infinity. K0 and
// K1 are undefined at and below zero, and each names itself in its message.
TEST(Bessel, FaultsOfTheWrappers) {
    const ExpectedFault overflow{FaultKind::Overflow, OverflowText};
    const ExpectedFault k0Domain{FaultKind::LibraryDomain, K0DomainPattern};
    const ExpectedFault k1Domain{FaultKind::LibraryDomain, K1DomainPattern};
    const struct {
        const char* name;
        std::function<void()> call;
        ExpectedFault fault;
    } cases[] = {
        {"I0(714.5)", [] { wb::bessel::I0(714.5); }, overflow},
        {"I0(-714.5)", [] { wb::bessel::I0(-714.5); }, overflow},
        {"I1(714.5)", [] { wb::bessel::I1(714.5); }, overflow},
        {"K0(0)", [] { wb::bessel::K0(0.0); }, k0Domain},
        {"K0(-1)", [] { wb::bessel::K0(-1.0); }, k0Domain},
        {"K1(0)", [] { wb::bessel::K1(0.0); }, k1Domain},
        {"K1(-1)", [] { wb::bessel::K1(-1.0); }, k1Domain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(raises(c.call, c.fault));
    }
}

// ---------------------------------------------------------------- update

std::string fieldName(wb::ValueField field) {
    if (field == wb::ValueField::Edit12) return "Edit12";
    if (field == wb::ValueField::Edit13) return "Edit13";
    return "Edit" + std::to_string(static_cast<int>(field) + 1);
}

// Stands in for the window: it answers UpdateModel's questions from fixed positions and records
// every write. calls keeps the order, texts the latest content of each field. Together they show
// what was written in one update and what remains visible from an earlier one.
class RecordingView : public wb::ModelView {
public:
    RecordingView(Positions positions, bool isothermal) { set(positions, isothermal); }

    // Prepares the next update. The log is cleared, but texts stays, as a real field would keep
    // its content; the fault test depends on that. gas isn't touched either.
    void set(Positions positions, bool isothermal) {
        positions_ = positions;
        isothermal_ = isothermal;
        calls.clear();
    }

    int sliderPosition(int slider) const override {
        switch (slider) {
        case 1:
            return positions_.diskDensity;
        case 2:
            return positions_.diskScale;
        case 3:
            return positions_.haloDensity;
        case 4:
            return positions_.haloScale;
        }
        // A non-fatal failure, since the fatal macros need a function returning void. The zero
        // only lets the call return.
        ADD_FAILURE() << "no slider " << slider;
        return 0;
    }
    // Only these two laws can be chosen through this view; Burkert's law is tested directly on a
    // state.
    wb::HaloLaw haloLawChecked() const override {
        return isothermal_ ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw;
    }
    bool gasIncluded() const override { return gas; }
    void hideStartPictures() override { calls.push_back("hide"); }
    // Logs the call even if the text is the same as before, so a repeated write shows up in calls
    // though texts hides it.
    void showText(wb::ValueField field, const std::string& text) override {
        calls.push_back(fieldName(field));
        texts[fieldName(field)] = text;
    }

    std::vector<std::string> calls;           // of the last update
    std::map<std::string, std::string> texts; // what the fields show
    bool gas = false;                         // "Gas (HI) einbeziehen"
private:
    Positions positions_{};
    bool isothermal_ = true;
};

// The full sequence without gas: the pictures are hidden, then come the four parameters, the two
// masses and the two shares. Compared as a whole, it also rejects missing, repeated and additional
// writes.
const std::vector<std::string> AllWrites{"hide",  "Edit1", "Edit2", "Edit3", "Edit4",
                                         "Edit5", "Edit8", "Edit6", "Edit7"};

// Texts are what the fields must show; the two percentages are repeated as numbers because
// UpdateModel also returns them through BudgetShares.
struct UpdateCase {
    const char* name;
    Positions positions;
    bool isothermal;
    std::map<std::string, std::string> texts;
    int percentHalo;
    int percentDisk;
};

TEST(UpdateModel, WritesParametersAndBudgetInOrder) {
    const UpdateCase cases[] = {
        {"Start, isothermal",
         {143, 44, -1000, 180},
         true,
         {{"Edit1", "1,43"},
          {"Edit2", "2,68"},
          {"Edit3", "0,00E+00"},
          {"Edit4", "7,21"},
          {"Edit5", "32,1"},
          {"Edit8", "0,0"},
          {"Edit6", "0"},
          {"Edit7", "100"}},
         0,
         100},
        {"Start, NFW",
         {143, 44, -1000, 180},
         false,
         {{"Edit1", "1,43"},
          {"Edit2", "2,68"},
          {"Edit3", "0,00E+00"},
          {"Edit4", "7,21"},
          {"Edit5", "32,1"},
          {"Edit8", "0,0"},
          {"Edit6", "0"},
          {"Edit7", "100"}},
         0,
         100},
        {"ISO",
         {143, 44, -380, 180},
         true,
         {{"Edit1", "1,43"},
          {"Edit2", "2,68"},
          {"Edit3", "6,26E-22"},
          {"Edit4", "7,21"},
          {"Edit5", "32,1"},
          {"Edit8", "122,0"},
          {"Edit6", "79"},
          {"Edit7", "21"}},
         79,
         21},
        {"NFW",
         {115, 42, -830, 1950},
         false,
         {{"Edit1", "1,15"},
          {"Edit2", "2,66"},
          {"Edit3", "1,72E-22"},
          {"Edit4", "25,97"},
          {"Edit5", "25,3"},
          {"Edit8", "129,0"},
          {"Edit6", "84"},
          {"Edit7", "16"}},
         84,
         16},
        {"design",
         {120, 34, -1000, -245},
         true,
         {{"Edit1", "1,20"},
          {"Edit2", "2,57"},
          {"Edit3", "0,00E+00"},
          {"Edit4", "2,70"},
          {"Edit5", "24,6"},
          {"Edit8", "0,0"},
          {"Edit6", "0"},
          {"Edit7", "100"}},
         0,
         100},
        {"disk value -0.064 shows a sign",
         {1, -100, -1000, 180},
         true,
         {{"Edit1", "0,01"},
          {"Edit2", "1,10"},
          {"Edit3", "0,00E+00"},
          {"Edit4", "7,21"},
          {"Edit5", "-0,1"},
          {"Edit8", "0,0"},
          {"Edit6", "0"},
          {"Edit7", "100"}},
         0,
         100},
        {"halo of 3365.6 units in exponent form",
         {143, 44, 2000, 2500},
         true,
         {{"Edit1", "1,43"},
          {"Edit2", "2,68"},
          {"Edit3", "3,03E-21"},
          {"Edit4", "31,80"},
          {"Edit5", "32,1"},
          {"Edit8", "3,37E3"},
          {"Edit6", "99"},
          {"Edit7", "1"}},
         99,
         1},
    };
    const wb::NumberDisplay display(",");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view(c.positions, c.isothermal);
        // State and shares are new for each row, so nothing can be carried over from the preceding
        // update.
        ModelState state;
        wb::BudgetShares shares;
        ASSERT_NO_THROW(wb::UpdateModel(state, shares, display, view));
        EXPECT_EQ(view.calls, AllWrites);
        // Compares the complete maps: a field missing from the expectation fails just as a wrong
        // text does.
        EXPECT_EQ(view.texts, c.texts);
        EXPECT_EQ(shares.PercentHalo, c.percentHalo);
        EXPECT_EQ(shares.PercentDisk, c.percentDisk);
        EXPECT_EQ(state.Law, c.isothermal ? wb::HaloLaw::Isothermal : wb::HaloLaw::Nfw);
        EXPECT_EQ(state.DiskThickness, 1.5428389e19L);
        EXPECT_EQ(state.Radius, ThirtyKpc);
        // Exact equality holds because the same two numbers are added again; it also shows that no
        // gas enters the total while the box is off.
        EXPECT_EQ(state.MTotal, state.MDisk + state.MHalo);
    }
}

// With the gas the budget has three parts: the gas within 30 kpc is 6.484e9
// solar masses (1.2967e40 kg), its field and share follow the other two, and
// the three shares are rounded each on its own.
TEST(UpdateModel, GasIsTheBudgetsThirdPart) {
    const struct {
        const char* name;
        Positions positions;
        bool isothermal;
        const char* disk;
        const char* halo;
        int percentHalo, percentDisk, percentGas;
    } cases[] = {
        {"ISO", {143, 44, -380, 180}, true, "32,1", "122,0", 76, 20, 4},
        {"NFW", {115, 42, -830, 1950}, false, "25,3", "129,0", 80, 16, 4},
        {"Start: no halo", {143, 44, -1000, 180}, true, "32,1", "0,0", 0, 83, 17},
    };
    // Edit12 follows the other two masses and Edit13 the other two shares, so both gas fields are
    // placed inside the sequence and not appended as a block.
    const std::vector<std::string> writes{"hide",  "Edit1",  "Edit2", "Edit3", "Edit4", "Edit5",
                                          "Edit8", "Edit12", "Edit6", "Edit7", "Edit13"};
    const wb::NumberDisplay display(",");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view(c.positions, c.isothermal);
        // Has to be set before the update, which asks the view for it.
        view.gas = true;
        ModelState state;
        wb::BudgetShares shares;
        ASSERT_NO_THROW(wb::UpdateModel(state, shares, display, view));
        EXPECT_EQ(view.calls, writes);
        // A field that was never written makes operator[] insert an empty text, which then fails
        // the comparison instead of throwing.
        EXPECT_EQ(view.texts["Edit5"], c.disk);
        EXPECT_EQ(view.texts["Edit8"], c.halo);
        EXPECT_EQ(view.texts["Edit12"], "6,5");
        EXPECT_EQ(view.texts["Edit6"], std::to_string(c.percentHalo));
        EXPECT_EQ(view.texts["Edit7"], std::to_string(c.percentDisk));
        EXPECT_EQ(view.texts["Edit13"], std::to_string(c.percentGas));
        EXPECT_EQ(shares.PercentGas, c.percentGas);
        EXPECT_TRUE(state.Gas);
        EXPECT_TRUE(relativelyNear(state.MGas, 1.2967490279632665e40L, 1e-12L));
        // Added in this order on purpose of exact comparison: floating-point sums of three terms
        // can differ in the last bit when grouped otherwise.
        EXPECT_EQ(state.MTotal, state.MDisk + state.MHalo + state.MGas);
    }
}

// An update that has to fail after a good ISO update, with the fields that must differ from ISO
// afterwards.
struct UpdateFaultCase {
    const char* name;
    Positions positions;
    bool isothermal;
    ExpectedFault fault;
    std::map<std::string, std::string> changed; // parameter fields that differ from ISO
};

// UpdateModel shows the parameters first and computes afterwards. A fault therefore leaves the new
// parameters visible, while the budget fields and shares keep the values of the last good update.
// With a scale position of -201, for example, Edit2 changes to -0,01 and Edit5 to Edit8 stay as
// ISO left them.
TEST(UpdateModel, FaultStopsAfterTheParameterFields) {
    const UpdateFaultCase cases[] = {
        {"disk scale 0",
         {143, -200, -380, 180},
         true,
         {FaultKind::DivisionByZero, DivisionByZeroText},
         {{"Edit2", "0,00"}}},
        {"disk scale -11 pc",
         {143, -201, -380, 180},
         true,
         {FaultKind::Overflow, OverflowText},
         {{"Edit2", "-0,01"}}},
        {"disk scale -22 pc",
         {143, -202, -380, 180},
         true,
         {FaultKind::LibraryDomain, K0DomainPattern},
         {{"Edit2", "-0,02"}}},
        {"disk scale 11 pc",
         {143, -199, -380, 180},
         true,
         {FaultKind::Overflow, OverflowText},
         {{"Edit2", "0,01"}}},
        {"halo scale 0, isothermal, empty halo",
         {143, 44, -1000, -500},
         true,
         {FaultKind::DivisionByZero, DivisionByZeroText},
         {{"Edit3", "0,00E+00"}, {"Edit4", "0,00"}}},
        {"halo scale 0, NFW",
         {143, 44, -380, -500},
         false,
         {FaultKind::DivisionByZero, DivisionByZeroText},
         {{"Edit4", "0,00"}}},
        {"halo scale -530 pc, NFW",
         {143, 44, -380, -550},
         false,
         {FaultKind::InvalidOperation, InvalidOperationText},
         {{"Edit4", "-0,53"}}},
        // The halo mass is taken before the disk velocity, so its fault is the one reported.
        {"both scales faulty, NFW",
         {143, -200, -380, -550},
         false,
         {FaultKind::InvalidOperation, InvalidOperationText},
         {{"Edit2", "0,00"}, {"Edit4", "-0,53"}}},
    };
    const wb::NumberDisplay display(",");
    const std::vector<std::string> parameterWrites{"hide", "Edit1", "Edit2", "Edit3", "Edit4"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good update first, so that the budget fields hold texts to keep.
        RecordingView view({143, 44, -380, 180}, true);
        ModelState state;
        wb::BudgetShares shares;
        ASSERT_NO_THROW(wb::UpdateModel(state, shares, display, view));
        // Copied before the faulty update, then overlaid with the row's changes; whatever isn't
        // listed must survive unaltered.
        auto expected = view.texts;
        for (const auto& [field, text] : c.changed)
            expected[field] = text;

        // Also empties the log, so the comparison below sees the writes of the second update
        // alone.
        view.set(c.positions, c.isothermal);
        EXPECT_TRUE(raises([&] { wb::UpdateModel(state, shares, display, view); }, c.fault));
        EXPECT_EQ(view.calls, parameterWrites);
        EXPECT_EQ(view.texts, expected);
        EXPECT_EQ(shares.PercentHalo, 79) << "shares of the good update stay";
        EXPECT_EQ(shares.PercentDisk, 21);
    }
}

// ---------------------------------------------------------------- display

struct FixedCase {
    long double value;
    // Significant digits, applied in addition to the number of decimals; in the rows below, 122.38
    // with three digits becomes 122 and then shows as 122,0.
    int precision;
    int decimals;
    const char* text;
};

// Shared by the plain test and the locale test; the comma is the separator the latter replaces. A
// negative value that rounds to zero loses its sign, as -0.049 does, while -0.05 becomes -0,1. The
// integer digits are counted after rounding: 999.4 stays 999,0, but 999.5 becomes 1000, has one
// digit too many and turns into 1E3. In the exponent form trailing zeros are dropped, and the
// exponent has one digit with one decimal, two with two.
const FixedCase FixedCases[] = {
    {122.38L, 3, 1, "122,0"},
    {12.3456L, 3, 2, "12,30"},
    {2.574L, 5, 2, "2,57"},
    {25.97L, 5, 2, "25,97"},
    {0.0L, 3, 2, "0,00"},
    {0.0L, 3, 1, "0,0"},
    // Rounding is half away from zero, on the 18-digit decimal form.
    {0.125L, 3, 2, "0,13"},
    {-0.125L, 3, 2, "-0,13"},
    {0.04999999999999999999L, 3, 1, "0,1"},
    {0.045L, 3, 1, "0,0"},
    {-0.05L, 3, 1, "-0,1"},
    {-0.064L, 3, 1, "-0,1"},
    {-0.049L, 3, 1, "0,0"},
    {-0.004L, 3, 2, "0,00"},
    // No more than three significant digits, however many decimals.
    {999.4L, 3, 1, "999,0"},
    {9.995L, 3, 2, "10,00"},
    {99.95L, 3, 1, "100,0"},
    {0.012345L, 3, 5, "0,01230"},
    // More integer digits than the precision: the short exponent form.
    {3365.6L, 3, 1, "3,37E3"},
    {1234.5L, 3, 2, "1,23E03"},
    {999.5L, 3, 1, "1E3"},
    {1500.0L, 3, 1, "1,5E3"},
    {-3365.6L, 3, 1, "-3,37E3"},
    {123456.0L, 5, 2, "1,2346E05"},
};

TEST(NumberDisplay, Fixed) {
    const wb::NumberDisplay display(",");
    for (const auto& c : FixedCases) {
        SCOPED_TRACE(show(c.value) + " with precision " + std::to_string(c.precision) + ", " +
                     std::to_string(c.decimals) + " decimals");
        EXPECT_EQ(display.fixed(c.value, c.precision, c.decimals), c.text);
    }
}

struct ExponentCase {
    long double value;
    const char* text;
};

// Three significant digits and an exponent of at least two digits with its sign. Rounding can
// carry into the exponent: 9.996e5 becomes 1,00E+06. Unlike in the short form, trailing zeros
// stay. The rows near 1e-300 and 1e300 show that the exponent grows to three digits when needed.
const ExponentCase ExponentCases[] = {
    {6.262e-22L, "6,26E-22"}, {1.717e-22L, "1,72E-22"},   {0.0L, "0,00E+00"},       {1.01e-21L, "1,01E-21"},
    {3.03e-21L, "3,03E-21"},  {12345.0L, "1,23E+04"},     {1.0L, "1,00E+00"},       {9.996e5L, "1,00E+06"},
    {1.255e-3L, "1,26E-03"},  {-6.262e-22L, "-6,26E-22"}, {1.5e-300L, "1,50E-300"}, {2.5e300L, "2,50E+300"},
};

TEST(NumberDisplay, Exponent) {
    const wb::NumberDisplay display(",");
    for (const auto& c : ExponentCases) {
        SCOPED_TRACE(show(c.value));
        EXPECT_EQ(display.exponent(c.value, 3, 2), c.text);
    }
}

// Called without an object: whole numbers need no separator, so no display setting takes part.
TEST(NumberDisplay, Integer) {
    for (const auto& [value, text] : {std::pair{0LL, "0"}, std::pair{100LL, "100"}, std::pair{-5LL, "-5"}})
        EXPECT_EQ(wb::NumberDisplay::integer(value), text);
}

TEST(NumberDisplay, UsesTheGivenSeparator) {
    wb::NumberDisplay display(".");
    EXPECT_EQ(display.fixed(122.38L, 3, 1), "122.0");
    EXPECT_EQ(display.fixed(3365.6L, 3, 1), "3.37E3");
    EXPECT_EQ(display.exponent(6.262e-22L, 3, 2), "6.26E-22");
    // Takes effect for the calls that follow on the same object.
    display.setSeparator(",");
    EXPECT_EQ(display.fixed(-0.05L, 3, 1), "-0,1");
}

// Swaps the first comma for the given separator, which may be longer than one byte. Texts without
// a comma, such as 1E3, come back unchanged. Each expected text holds at most one comma, so one
// replacement is enough.
std::string withSeparator(std::string text, const std::string& separator) {
    if (const auto comma = text.find(','); comma != std::string::npos) text.replace(comma, 1, separator);
    return text;
}

// The application sets the C locale from the user's; whatever its decimal
// point, the texts are the same, with exactly the given separator.
TEST(NumberDisplay, IgnoresTheCLocale) {
    // An empty answer means that the locale is available; otherwise the text explains the problem
    // and the assertion prints it. The test stops there, because under another locale it would
    // pass without proving anything.
    const std::string problem = wb::testing::provideMultiByteLocale();
    ASSERT_EQ(problem, "");
    // Lives until the end of the test, so every formatting call below runs under this locale.
    const wb::testing::LocaleScope locale(wb::testing::MultiByteLocale);
    ASSERT_TRUE(locale.active());
    // The trap is set: printf would write the two-byte point.
    ASSERT_STREQ(std::localeconv()->decimal_point, wb::testing::ArabicDecimalSeparator);

    for (const std::string separator : {",", ".", wb::testing::ArabicDecimalSeparator}) {
        const wb::NumberDisplay display(separator);
        for (const auto& c : FixedCases) {
            SCOPED_TRACE(show(c.value) + " fixed with separator \"" + separator + "\"");
            EXPECT_EQ(display.fixed(c.value, c.precision, c.decimals), withSeparator(c.text, separator));
        }
        for (const auto& c : ExponentCases) {
            SCOPED_TRACE(show(c.value) + " exponent with separator \"" + separator + "\"");
            EXPECT_EQ(display.exponent(c.value, 3, 2), withSeparator(c.text, separator));
        }
    }
    // Literal texts as a second check: the loop's expectations are built by withSeparator, and an
    // error there could agree with one in the display.
    const wb::NumberDisplay display(wb::testing::ArabicDecimalSeparator);
    EXPECT_EQ(display.fixed(1.43L, 3, 2), "1\u066B43");
    EXPECT_EQ(display.exponent(6.262e-22L, 3, 2), "6\u066B26E-22");
}

// Infinity of either sign counts as an overflow and NaN as an invalid operation, in line with the
// faults of the laws. A fault is required here, so no text such as "inf" can reach a field.
TEST(NumberDisplay, NonFiniteValueIsAFault) {
    const wb::NumberDisplay display(",");
    const long double infinity = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_TRUE(raises([&] { display.fixed(infinity, 3, 1); }, {FaultKind::Overflow, OverflowText}));
    EXPECT_TRUE(raises([&] { display.exponent(-infinity, 3, 2); }, {FaultKind::Overflow, OverflowText}));
    EXPECT_TRUE(
        raises([&] { display.fixed(nan, 3, 1); }, {FaultKind::InvalidOperation, InvalidOperationText}));
}

// Unlike NumberDisplay, which rounds halves away from zero, this takes 2.5 to 2 and 1.5 to 2. The
// last two values are the ISO shares, which round to 21 and 79.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double value;
        long long rounded;
    } cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {20.82L, 21}, {79.18L, 79}};
    for (const auto& c : cases)
        EXPECT_EQ(wb::checked::roundToInt(c.value), c.rounded) << show(c.value);
    // 1e19 exceeds the largest 64-bit integer, about 9.22e18, and must raise a fault because the
    // result couldn't be represented.
    EXPECT_TRUE(
        raises([] { wb::checked::roundToInt(1e19L); }, {FaultKind::InvalidOperation, InvalidOperationText}));
}

} // namespace
