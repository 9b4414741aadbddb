// SPDX-License-Identifier: MIT
#include "field/evaluation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <type_traits>

#include "field/plot_support.h"

namespace {

using field_test::ChargeSet;

TEST(Potential, OfOneChargeAndOnItsOwnCentre) {
  ChargeSet set;
  set.Add(15, 100, 100);
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 110, 100)), 1.5L);
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 100, 100)), 0.0L);
  EXPECT_EQ(static_cast<long double>(PotentialOfCharge(set[0], 100, 90)), 1.5L);
}

TEST(Potential, TheRunningSumIsRoundedAfterEachAddition) {
  // 1/3 and 1/7 and 1/11 as six-byte reals: summed in extended precision and
  // rounded once, the result differs in its last bit from the stored sums.
  ChargeSet set;
  // The charges sit on the axes at whole distances from the origin, so the four terms are exactly
  // 1/3, 1/7, 1/11 and -1/13, added in list order.
  set.Add(1, 3, 0);
  set.Add(1, 0, 7);
  set.Add(1, 11, 0);
  set.Add(-1, 0, 13);
  const long double a = Real48(1.0L / 3), b = Real48(1.0L / 7), c = Real48(1.0L / 11),
                    d = Real48(-1.0L / 13);
  const long double stepwise = Real48(Real48(Real48(a + b) + c) + d);
  const long double once = Real48(a + b + c + d);
  // If both ways of summing gave the same value, the comparison below would pass whichever way
  // PotentialAt rounds.
  ASSERT_NE(stepwise, once) << "the case no longer tells the two apart";
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 0, 0)), stepwise);
}

TEST(Field, OfOneChargeAtThreeFourFive) {
  ChargeSet set;
  set.Add(2, 0, 0);
  // The distance is 5, so the strength is 2 / 25 = 0.08, and its parts are 0.08 * 3/5 = 0.048 and
  // 0.08 * 4/5 = 0.064.
  const auto lines = FieldAt<Real48>(set.Head(), 3, 4);
  EXPECT_NEAR(static_cast<double>(lines.Ex), 0.048, 1e-12);
  EXPECT_NEAR(static_cast<double>(lines.Ey), 0.064, 1e-12);
  const auto fine = FieldAt<double>(set.Head(), 3, 4);
  EXPECT_NEAR(fine.Ex, 0.048, 1e-12);
  EXPECT_NEAR(fine.Ey, 0.064, 1e-12);
  EXPECT_NEAR(static_cast<double>(FieldOfCharge(set[0], 3, 4)), 0.08, 1e-12);
}

TEST(Field, PointsAwayFromPositiveChargesInScreenAxes) {
  struct Case {
    long double value;
    int x, y;
    int sign_x, sign_y;
  } cases[] = {
      {5, 110, 100, 1, 0},    // right of a positive charge: to the right
      {5, 100, 90, 0, -1},    // above it: upwards, which is negative y
      {-5, 110, 100, -1, 0},  // a negative charge pulls
      {-5, 95, 105, 1, -1},
  };
  for (const auto& c : cases) {
    ChargeSet set;
    set.Add(c.value, 100, 100);
    const auto f = FieldAt<Real48>(set.Head(), c.x, c.y);
    // Gives -1, 0 or 1. An expected 0 demands a component of exactly zero, which holds on the axis
    // through the charge.
    const auto sign = [](long double v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(f.Ex), c.sign_x) << c.x << "," << c.y;
    EXPECT_EQ(sign(f.Ey), c.sign_y) << c.x << "," << c.y;
  }
}

TEST(Field, AChargeAddsNothingAtItsOwnCentre) {
  ChargeSet set;
  set.Add(7, 50, 50);
  set.Add(2, 0, 0);
  const auto at_centre = FieldAt<double>(set.Head(), 50, 50);
  // A pointer to any element serves as a list head; the second charge is the last one, so nothing
  // follows it.
  const auto alone = FieldAt<double>(&set[1], 50, 50);  // the second charge alone
  EXPECT_TRUE(std::isfinite(at_centre.Ex) && std::isfinite(at_centre.Ey));
  EXPECT_DOUBLE_EQ(at_centre.Ex, alone.Ex);
  EXPECT_DOUBLE_EQ(at_centre.Ey, alone.Ey);
  const auto empty = FieldAt<Real48>(nullptr, 10, 10);
  EXPECT_EQ(static_cast<long double>(empty.Ex), 0.0L);
  EXPECT_EQ(static_cast<long double>(empty.Ey), 0.0L);
}

TEST(Field, TheLinesHoldSixByteRealsAndTheEquipotentialDoubles) {
  ChargeSet set;
  set.Add(3, 0, 0);
  set.Add(-7, 40, 13);
  // The sums of the field lines are six-byte reals; those of the single
  // equipotential keep the finer double, which a six-byte real cannot hold.
  int finer = 0;
  for (int k = 1; k <= 20; ++k) {
    const long double x = 3.0L * k + 0.1L, y = 17.0L / k;
    const auto coarse = FieldAt<Real48>(set.Head(), x, y);
    const auto fine = FieldAt<double>(set.Head(), static_cast<double>(x), static_cast<double>(y));
    // Counts the points where rounding to a six-byte real changes the value, which shows that the
    // double sum was not narrowed on the way.
    finer += Real48::Round(fine.Ex) != static_cast<long double>(fine.Ex);
    // The tolerance is relative, with a tiny absolute part so that it does not vanish where Ex is
    // close to zero.
    EXPECT_NEAR(fine.Ex, static_cast<double>(coarse.Ex), 1e-9 * std::fabs(fine.Ex) + 1e-15);
  }
  EXPECT_GT(finer, 10);
}

// The field at a point as its operations give it one by one, each in the
// reference type: the x87's own long double where the machine has it.
using Reference = std::conditional_t<LDBL_MANT_DIG == 64, long double, Extended80>;

FieldVector<Real48> FieldStepByStep(const Charge* list, Real48 x, Real48 y) {
  using T = Reference;
  Real48 ex, ey;
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    const T full_dx = T(x) - T(c->X), full_dy = T(y) - T(c->Y);
    const Real48 dx = full_dx, dy = full_dy;
    const Real48 r = Sqrt(T(dx) * T(dx) + T(dy) * T(dy));
    if (T(r) == 0) continue;
    const Real48 distance = Sqrt(full_dy * full_dy + full_dx * full_dx);
    Real48 e;
    if (T(distance) != 0) e = T(c->Value) / T(distance) / T(distance);
    ex = T(ex) + T(dx) / T(r) * T(e);
    ey = T(ey) + T(dy) / T(r) * T(e);
  }
  return {ex, ey};
}

// The field lines' sums, bit for bit as the operations one by one give them:
// at random points, at points whose offsets a double cannot hold, on and
// beside a charge, where the charges' shares cancel (midway between equal
// charges), and for charges whose fields leave the six-byte range.
TEST(Field, EveryBitAsTheOperationsOneByOne) {
  std::mt19937_64 random(17);
  const auto uniform = [&random](double low, double high) {
    return low + (high - low) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  int cancelled = 0;
  for (int arrangement = 0; arrangement < 300; ++arrangement) {
    ChargeSet set;
    const int n = 1 + arrangement % 9;
    for (int k = 0; k < n; ++k) {
      double value = uniform(-20, 20);
      if (arrangement % 10 == 7) value = std::ldexp(value, static_cast<int>(random() % 240) - 120);
      const int x = static_cast<int>(random() % 700) - 30,
                y = static_cast<int>(random() % 540) - 30;
      set.Add(value, x, y);
      // A mirror image through (300, 200): at that point the shares cancel.
      if (arrangement % 3 == 0) set.Add(value, 600 - x, 400 - y);
    }
    for (int p = 0; p < 200; ++p) {
      const Charge& near = set[static_cast<int>(random() % static_cast<unsigned>(set.Size()))];
      long double x = uniform(-40, 700), y = uniform(-40, 520);
      switch (p % 8) {
        case 1:  // on a charge
          x = near.X, y = near.Y;
          break;
        case 2:  // a hair beside one
          x = near.X + std::ldexp(uniform(-1, 1), -static_cast<int>(random() % 60));
          y = near.Y;
          break;
        case 3:  // offsets of more bits than a double holds
          x = std::ldexp(uniform(1, 2), -static_cast<int>(random() % 100));
          y = -std::ldexp(uniform(1, 2), -static_cast<int>(random() % 100));
          break;
        case 4:  // where mirrored charges cancel, and a little beside
          x = 300 + (p % 16 == 4 ? 0 : std::ldexp(uniform(-1, 1), -30));
          y = 200;
          break;
        default:
          break;
      }
      const Real48 px = x, py = y;
      const FieldVector<Real48> got = FieldAt<Real48>(set.Head(), px, py);
      const FieldVector<Real48> want = FieldStepByStep(set.Head(), px, py);
      ASSERT_EQ(E(got.Ex).Hi(), E(want.Ex).Hi())
          << "charges " << n << " point " << E(px).Hi() << ", " << E(py).Hi();
      ASSERT_EQ(E(got.Ey).Hi(), E(want.Ey).Hi())
          << "charges " << n << " point " << E(px).Hi() << ", " << E(py).Hi();
      cancelled += p % 8 == 4 && arrangement % 3 == 0 && std::fabs(E(want.Ex).Hi()) < 1e-6;
    }
  }
  EXPECT_GT(cancelled, 100) << "the shares never cancelled";
}

// How far v lies from a tie between two six-byte reals, in their units.
long double FromTie(long double v) {
  if (v == 0) return 1;
  const long double units = std::ldexp(std::fabs(v), Real48::kFractionBits - std::ilogb(v));
  return std::fabs(units - std::floor(units) - 0.5L);
}

// Where a value to be stored lies within 1/512 of a unit from a tie (the
// distance, the charge's field, a sum), bit for bit as the operations one by
// one give it.
TEST(Field, EveryBitBesideTheSixByteTies) {
  using T = Reference;
  std::mt19937_64 random(23);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    ChargeSet set;
    const auto value = static_cast<long double>(static_cast<int>(random() % 2000) - 1000) / 37;
    set.Add(value, static_cast<int>(random() % 600), static_cast<int>(random() % 440));
    const Real48 px = static_cast<long double>(random() % (1ULL << 49)) * 0x1p-40L,
                 py = static_cast<long double>(random() % (1ULL << 49)) * 0x1p-40L;
    const Real48 dx = T(px) - T(set[0].X), dy = T(py) - T(set[0].Y);
    const T r64 = Sqrt(T(dx) * T(dx) + T(dy) * T(dy));
    const Real48 r = r64;
    if (T(r) == 0) continue;
    const T e64 = T(set[0].Value) / T(r) / T(r);
    const T ex64 = T(dx) / T(r) * T(Real48(e64));
    if (std::fmin(FromTie(static_cast<long double>(r64)),
                  std::fmin(FromTie(static_cast<long double>(e64)),
                            FromTie(static_cast<long double>(ex64)))) > 0x1p-9L) {
      continue;
    }
    ++compared;
    const FieldVector<Real48> got = FieldAt<Real48>(set.Head(), px, py);
    const FieldVector<Real48> want = FieldStepByStep(set.Head(), px, py);
    ASSERT_EQ(E(got.Ex).Hi(), E(want.Ex).Hi()) << E(px).Hi() << ", " << E(py).Hi();
    ASSERT_EQ(E(got.Ey).Hi(), E(want.Ey).Hi()) << E(px).Hi() << ", " << E(py).Hi();
  }
  EXPECT_GT(compared, 1000);
  // Offsets from a charge whose distance lies so near a tie that a double's
  // square root, taken as the 64-bit one, would store the other neighbour
  // (found by a search over 2 * 10^8 random points).
  const double offsets[][2] = {
      {-0x1.2c6188bcfap+7, -0x1.b046b7ac74p+6}, {-0x1.d82074fef6p+3, -0x1.7a97534eeap+6},
      {-0x1.0641a5258p+8, 0x1.07bdb4a5a2p+8},   {-0x1.53b6cd7198p+5, 0x1.92d2c7be9p+6},
      {-0x1.8759924488p+7, 0x1.13f2d44198p+7},  {0x1.176339792p+5, -0x1.7f39166d4ep+5},
      {-0x1.6d17dc5e0ap+7, -0x1.0b2f5006b8p+4}, {0x1.ee0d891efap+6, 0x1.122db4291ap+7},
      {0x1.960a08b93ep+7, -0x1.1753fa5c46p+6},  {-0x1.91380d4398p+7, -0x1.1159ef213ep+7},
  };
  ChargeSet set;
  set.Add(1, 0, 0);
  for (const auto& offset : offsets) {
    const Real48 px = offset[0], py = offset[1];
    ASSERT_EQ(E(px).Hi(), offset[0]);
    ASSERT_EQ(E(py).Hi(), offset[1]);
    const FieldVector<Real48> got = FieldAt<Real48>(set.Head(), px, py);
    const FieldVector<Real48> want = FieldStepByStep(set.Head(), px, py);
    EXPECT_EQ(E(got.Ex).Hi(), E(want.Ex).Hi()) << offset[0] << ", " << offset[1];
    EXPECT_EQ(E(got.Ey).Hi(), E(want.Ey).Hi()) << offset[0] << ", " << offset[1];
  }
}

TEST(OutsideArea, TheColumnPastTheDrawingAreaStillCounts) {
  // The limits belong to the area: x = 539 is 100 less than the 639 passed in, and y runs up to
  // the 479 passed in.
  struct Case {
    long double x, y;
    bool outside;
  } cases[] = {
      {539, 479, false}, {0, 0, false},      {-0.01L, 5, true}, {539.01L, 5, true},
      {5, -0.01L, true}, {5, 479.01L, true}, {270, 240, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutsideArea(c.x, c.y, 639, 479), c.outside) << c.x << "," << c.y;
  }
  // The area follows the screen it is given: a CGA screen is 200 rows high.
  EXPECT_TRUE(OutsideArea(100, 200, 639, 199));
}

TEST(LineCanContinue, TheReachEndsBelowEightPixels) {
  ChargeSet set;
  Charge& c = set.Add(5, 100, 100);
  c.LineCount = 16;
  // A distance of exactly 8 is still out of reach, so the line goes on and leaves no mark.
  EXPECT_TRUE(LineCanContinue(set.Head(), 108, 100));  // distance 8
  EXPECT_EQ(c.DirectionsUsed, 0);
  EXPECT_FALSE(LineCanContinue(set.Head(), 107, 97));  // distance sqrt(58), up and right
  EXPECT_EQ(c.DirectionsUsed, 1 << 1);                 // 23.2 degrees: sector 1 of 16
  EXPECT_TRUE(LineCanContinue(nullptr, 0, 0));
}

TEST(LineCanContinue, OnlyTheFirstChargeReachedInListOrderIsMarked) {
  ChargeSet set;
  Charge& far = set.Add(1, 0, 0);
  Charge& first = set.Add(1, 104, 100);
  Charge& second = set.Add(1, 100, 100);
  for (Charge* c = set.Head(); c != nullptr; c = c->Next) c->LineCount = 6;
  // The point is 2 pixels from both near charges, so only their order in the list decides. Seen
  // from the first it lies at 180 degrees, and with 6 lines a sector spans 60, giving sector 3.
  EXPECT_FALSE(LineCanContinue(set.Head(), 102, 100));
  EXPECT_EQ(far.DirectionsUsed, 0);
  EXPECT_EQ(first.DirectionsUsed, 1 << 3);  // the point lies left of it
  EXPECT_EQ(second.DirectionsUsed, 0);
}

TEST(LineCanContinue, AChargeDrawingItsOwnLinesIsPassedOver) {
  ChargeSet set;
  Charge& c = set.Add(1, 100, 100);
  c.LineCount = 16;
  // Lines start 5 pixels from their charge, inside its own reach of 8, so without this flag the
  // charge would stop the lines it sends out.
  c.Drawing = true;
  EXPECT_TRUE(LineCanContinue(set.Head(), 100, 100));
  EXPECT_EQ(c.DirectionsUsed, 0);
}

// The direction is the counterclockwise angle divided by the sector width, rounded down: (-6, 3)
// with 6 lines is 153.4 / 60, so 2. The centre itself has no angle and counts as straight below,
// 270 / 60, so 4.
TEST(ArrivalMarks, TheSectorAsSeenFromTheCharge) {
  struct Case {
    int line_count, dx, dy;  // dy counted upwards on the screen
    int direction;
  } cases[] = {
      {6, 5, 0, 0},    {6, 0, 5, 1},     {6, -5, 0, 3},   {6, 0, -5, 4},
      {6, 0, 0, 4},    {6, -6, 3, 2},    {6, 4, -4, 5},   {16, 5, 0, 0},
      {16, 0, 5, 4},   {16, -5, 0, 8},   {16, 0, -5, 12}, {16, 5, 5, 2},
      {16, 7, -3, 14}, {16, -3, -7, 10}, {2, 3, 4, 0},    {2, -3, -4, 1},
  };
  for (const auto& c : cases) {
    ChargeSet set;
    Charge& charge = set.Add(1, 100, 100);
    charge.LineCount = static_cast<std::uint8_t>(c.line_count);
    // Screen rows grow downwards, so an upward offset is subtracted.
    EXPECT_EQ(ArrivalDirection(charge, static_cast<std::int16_t>(100 + c.dx),
                               static_cast<std::int16_t>(100 - c.dy)),
              c.direction)
        << c.line_count << " lines, " << c.dx << "," << c.dy;
  }
}

// A mark tries its own sector k, then k + 1, then k - 1, and is dropped if all are taken.
// Neighbours do not wrap round: with 16 lines, sector 15 has no upper neighbour and sector 0 no
// lower one.
TEST(ArrivalMarks, ATakenSectorPassesTheMarkToItsNeighbours) {
  struct Case {
    int line_count;
    std::uint16_t before;
    int dx, dy;
    std::uint16_t after;
  } cases[] = {
      {6, 0, -6, 3, 1 << 2},                                           // sector 2
      {6, 1 << 2, -6, 3, 1 << 2 | 1 << 3},                             // then 3
      {6, 1 << 2 | 1 << 3, -6, 3, 1 << 1 | 1 << 2 | 1 << 3},           // then 1
      {6, 1 << 1 | 1 << 2 | 1 << 3, -6, 3, 1 << 1 | 1 << 2 | 1 << 3},  // then nothing
      {16, 1 << 15, 7, -1, 1 << 15},                                   // 16 is no direction
      {16, 1 << 0 | 1 << 1, 7, 1, 1 << 0 | 1 << 1},                    // nor is -1
  };
  for (const auto& c : cases) {
    ChargeSet set;
    Charge& charge = set.Add(1, 100, 100);
    charge.LineCount = static_cast<std::uint8_t>(c.line_count);
    charge.DirectionsUsed = c.before;
    // The line ends here even when no free sector is left to mark.
    EXPECT_FALSE(LineCanContinue(set.Head(), static_cast<std::int16_t>(100 + c.dx),
                                 static_cast<std::int16_t>(100 - c.dy)));
    EXPECT_EQ(charge.DirectionsUsed, c.after) << c.line_count << " lines, from " << c.before;
  }
}

// Values beyond the 16-bit range are held at its ends instead of wrapping, so 1e9 becomes 32767.
TEST(PixelOf, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(PixelOf(2.5L), 2);
  EXPECT_EQ(PixelOf(3.5L), 4);
  EXPECT_EQ(PixelOf(-2.5L), -2);
  EXPECT_EQ(PixelOf(2.4999L), 2);
  EXPECT_EQ(PixelOf(1e9L), 32767);
  EXPECT_EQ(PixelOf(-1e9L), -32768);
}

}  // namespace
