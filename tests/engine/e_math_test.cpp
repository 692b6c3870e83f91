/*
 * Tests the math helpers: the 4 x 4 orthographic setup and which terms it writes, 3 x 3 transforms
 * composed in call order, the two rotations that turn opposite ways, products that may write into
 * an operand, point transforms, the fast inverse square root and the tie rule of max_of_three.
 */
#include "engine/e_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const float pi = 3.14159265f;

s_point2 apply(const mat3& m, float x, float y) {
  s_point2 out;
  mat3_transform_point({x, y}, m, out);
  return out;
}

void expect_point(const s_point2& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
}
}  // namespace

TEST(Mat16, SetIsRowOrderAndOrthoWritesOnlyItsTerms) {
  mat16 m;
  mat16_set(m, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  mat16_ortho(m, 800, 600, 0, 1);
  // Width 800 gives 2 / 800 = 0.0025 and height gives 2 / 600; with near 0 and far 1, term 10 is 1
  // / (1 - 0) and term 11 is -0 / 1, a negative zero.
  const float expected[16] = {0.0025f, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 1, -0.0f, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  EXPECT_TRUE(std::signbit(m[11]));

  mat16_set(m, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  mat16_ortho(m, 4, 2, 1, 3);
  // With near 1 and far 3, terms 10 and 11 become 1 / 2 and -1 / 2; ortho writes only terms 0, 5,
  // 10, 11 and 15, and the rest keep their values.
  const float kept[16] = {0.5f, 1, 2, 3, 4, 1, 6, 7, 8, 9, 0.5f, -0.5f, 12, 13, 14, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], kept[i]) << i;
}

TEST(Mat3, ComposedTransformsApplyInCallOrder) {
  mat3 m;
  mat3_identity(m);
  mat3_translate(m, 5, -5);
  expect_point(apply(m, 10, 20), 15, 15);

  mat3_scale(mat3_identity(m), 2, 2);
  mat3_translate(m, 10, 0);
  // Scale then translate: (1, 1) scales to (2, 2) and then moves to (12, 2).
  expect_point(apply(m, 1, 1), 12, 2);

  mat3_translate(mat3_identity(m), 10, 0);
  mat3_scale(m, 2, 2);
  // Translate then scale: (1, 1) moves to (11, 1) and then scales to (22, 2).
  expect_point(apply(m, 1, 1), 22, 2);

  // scale, rotate, translate: the point is scaled first and moved last
  mat3_identity(m);
  mat3_scale(m, 2, 1);
  mat3_rotate(m, pi / 2);
  mat3_translate(m, 100, 0);
  // (1, 0) scales to (2, 0), rotates to (0, -2), then moves to (100, -2).
  expect_point(apply(m, 1, 0), 100, -2);
}

TEST(Mat3, RotateAndRotationTurnOppositeWays) {
  mat3 m;
  mat3_rotate(mat3_identity(m), pi / 2);
  expect_point(apply(m, 1, 0), 0, -1);
  mat3_rotation(mat3_identity(m), pi / 2);
  expect_point(apply(m, 1, 0), 0, 1);

  // rotation replaces only the linear part; set_translation only the last column
  mat3_set(m, 9, 9, 7, 9, 9, 8, 0, 0, 1);
  mat3_rotation(m, 0);
  mat3_set_translation(m, 3, 4);
  // Term 1 is minus the sine of 0, hence -0.
  const float expected[9] = {1, -0.0f, 3, 0, 1, 4, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(Mat3, ProductMayWriteIntoAnOperand) {
  mat3 a, b, separate;
  mat3_set(a, 1, 2, 3, 4, 5, 6, 7, 8, 9);
  mat3_set(b, 2, 0, 1, -1, 3, 0, 0, 4, 1);
  mat3_mul(separate, a, b);
  // Row 1, 2, 3 of a times the columns of b gives 2 - 2 + 0 = 0, 0 + 6 + 12 = 18 and 1 + 0 + 3 =
  // 4.
  const float expected[9] = {0, 18, 4, 3, 39, 10, 6, 60, 16};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(separate[i], expected[i]) << i;

  mat3 into_a = a, into_b = b;
  mat3_mul(into_a, into_a, b);
  mat3_mul(into_b, a, into_b);
  mat3 square = a, square_separate;
  mat3_mul(square, square, square);
  mat3_mul(square_separate, a, a);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(into_a[i], separate[i]) << i;
    EXPECT_EQ(into_b[i], separate[i]) << i;
    EXPECT_EQ(square[i], square_separate[i]) << i;
  }
}

TEST(Mat3, TransformPointsIgnoresTheLastRow) {
  mat3 m;
  mat3_set(m, 2, 0, 1, 0, 3, -1, 5, 5, 5);
  s_point2 points[3] = {{0, 0}, {1, 1}, {-2, 4}};
  transform_points(m, points, 3);
  // Each point becomes (2x + 1, 3y - 1), so (-2, 4) gives (-3, 11); the 5, 5, 5 row has no effect.
  expect_point(points[0], 1, -1);
  expect_point(points[1], 3, 2);
  expect_point(points[2], -3, 11);
}

TEST(FastInvSqrt, MatchesTheBitTrickEstimateExactly) {
  // exact for powers of 4; 2 and 3 give the estimate's own float values
  const float cases[][2] = {{4, 0.5f}, {1, 1}, {16, 0.25f}, {0.25f, 2}, {2, 0.705937505f}, {3, 0.574511766f}};
  for (const auto& c : cases) EXPECT_EQ(fast_inv_sqrt(c[0]), c[1]) << c[0];
  // The inputs run from 0.001 to 1e6, growing by 1.37 each step; the estimate must stay within
  // -0.62 % and +0.08 % of the exact value.
  for (float x = 0.001f; x < 1e6f; x *= 1.37f) {
    float exact = 1 / std::sqrt(x);
    float rel = (fast_inv_sqrt(x) - exact) / exact;
    ASSERT_GE(rel, -0.0062f) << x;
    ASSERT_LE(rel, 0.0008f) << x;
  }
}

TEST(MaxOfThree, LaterArgumentWinsTies) {
  struct max_case {
    float a, b, c;
    int winner;
  };
  const max_case cases[] = {
      {1, 3, 3, 2}, {5, 2, 5, 2}, {5, 2, 4, 0}, {1, 3, 2, 1}, {3, 3, 1, 1}, {7, 7, 7, 2},
  };
  for (const auto& c : cases) {
    const float v[3] = {c.a, c.b, c.c};
    EXPECT_EQ(e_engine::max_of_three(&v[0], &v[1], &v[2]), &v[c.winner]) << c.a << ' ' << c.b << ' ' << c.c;
  }
}
