/*
 * Tests the 2D rigid body s_phy_object through a subclass that records every state report from
 * on_state_changed and every time at which the force function is asked. The body does not move
 * until update_state has run once, and invalidate stops it again. Each step asks the force
 * function at four times: the start, the midpoint twice and the end. A state report follows each
 * of those trial states. The checks compare motion, off-centre impulses, torque and a unit spring
 * against closed-form results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/phy_object.h"

using e_physics_2d::s_phy_derivative;
using e_physics_2d::s_phy_object;
using e_physics_2d::s_phy_state;

namespace {

// A body that records what the integrator reports and asks.
class body : public s_phy_object {
 public:
  explicit body(e_physics_2d::t_force_func f) : s_phy_object(f) {}
  // Collects every reported state and its angle in call order, so tests can count reports.
  void on_state_changed(const s_phy_state& state, float angle) override {
    m_reports.push_back(state);
    m_angles.push_back(angle);
  }
  std::vector<s_phy_state> m_reports;
  std::vector<float> m_angles;
  // Only filled by no_force, which casts the body back to this type to reach it.
  std::vector<float> m_force_times;
};

// Records the time of each force request and sets the force to zero.
void no_force(s_phy_object* b, float t, const s_phy_state&, s_phy_derivative& out) {
  static_cast<body*>(b)->m_force_times.push_back(t);
  out.force[0] = out.force[1] = 0.0f;
}

// A unit spring towards the origin: force = -position.
void spring(s_phy_object*, float, const s_phy_state& s, s_phy_derivative& out) {
  // With the unit mass these checks assume (velocity equals momentum elsewhere), the motion is x =
  // cos t for a start at rest at x = 1.
  out.force[0] = -s.pos[0];
  out.force[1] = -s.pos[1];
}

}  // namespace

TEST(PhyObject, StaysStillUntilStateIsUpdatedAndWhileInvalidated) {
  body b(no_force);
  b.set_momentum(2.0f, 0.0f);
  // Before the first update_state a step neither advances time nor asks for forces.
  b.step(0.01f);
  EXPECT_EQ(b.get_time(), 0.0f);
  EXPECT_EQ(b.get_state().pos[0], 0.0f);
  EXPECT_TRUE(b.m_force_times.empty());

  b.update_state();
  ASSERT_EQ(b.m_reports.size(), 1u);
  // The momentum of 2 shows up as velocity 2, which implies unit mass.
  EXPECT_EQ(b.m_reports[0].velocity[0], 2.0f);
  b.update_state();  // not dirty: no second report
  EXPECT_EQ(b.m_reports.size(), 1u);

  // After invalidate, stepping is again a no-op on the clock.
  b.invalidate();
  b.step(0.01f);
  EXPECT_EQ(b.get_time(), 0.0f);
}

TEST(PhyObject, FreeMotionMovesByMomentumAndKeepsAngle) {
  body b(no_force);
  b.set_momentum(2.0f, 0.0f);
  b.update_state();
  const float h = 0.01f;
  float x = 0.0f, t = 0.0f;
  for (int i = 0; i < 10; ++i) {
    b.step(h);
    x += 2.0f * h;
    t += h;
    EXPECT_NEAR(b.get_state().pos[0], x, 1e-6f);
    // The previous state lags exactly one step, 2 * h behind in x.
    EXPECT_NEAR(b.get_previous_state().pos[0], x - 2.0f * h, 1e-6f);
  }
  EXPECT_EQ(b.get_state().pos[1], 0.0f);
  EXPECT_EQ(b.get_state().angle, 0.0f);
  EXPECT_FLOAT_EQ(b.get_time(), t);
}

TEST(PhyObject, ZeroStepKeepsState) {
  body b(spring);
  b.set_momentum(1.0f, -1.0f);
  b.set_angular_momentum(0.5f);
  b.update_state();
  const s_phy_state before = b.get_state();
  // A zero step must leave the spring body and its spin bit-for-bit as they were.
  b.step(0.0f);
  const s_phy_state& after = b.get_state();
  EXPECT_EQ(after.pos[0], before.pos[0]);
  EXPECT_EQ(after.momentum[0], before.momentum[0]);
  EXPECT_EQ(after.momentum[1], before.momentum[1]);
  EXPECT_EQ(after.angle, before.angle);
  EXPECT_EQ(after.angular_momentum, before.angular_momentum);
}

TEST(PhyObject, OffCentreImpulseAddsMomentumAndAngularMomentum) {
  body b(no_force);
  b.update_state();
  b.m_center = {5.0f, 5.0f};
  // The lever arm from the centre (5,5) to (6,5) is (1,0). The torque is 1*1 - 0*0 = 1, and the
  // force adds 1 to the y momentum. With unit mass and inertia both velocities become 1.
  b.apply_force_at({0.0f, 1.0f}, {6.0f, 5.0f});
  EXPECT_EQ(b.get_momentum()[0], 0.0f);
  EXPECT_EQ(b.get_momentum()[1], 1.0f);
  EXPECT_EQ(b.get_angular_momentum(), 1.0f);
  EXPECT_EQ(b.get_state().velocity[1], 1.0f);
  EXPECT_EQ(b.get_state().angular_velocity, 1.0f);
  // A push through the centre turns nothing.
  b.apply_force_at({1.0f, 0.0f}, {7.0f, 5.0f});
  EXPECT_EQ(b.get_angular_momentum(), 1.0f);
  EXPECT_EQ(b.get_momentum()[0], 1.0f);
  // The spin follows within the next step.
  b.step(0.01f);
  EXPECT_GT(b.get_state().angle, 0.0f);
  EXPECT_LE(b.get_state().angle, 0.01f);
  EXPECT_EQ(b.get_state().spin, 1.0f);
}

TEST(PhyObject, StepAsksForcesAtFourTimesAndReportsEachTrialState) {
  body b(no_force);
  b.update_state();
  b.m_reports.clear();
  const float h = 0.02f;
  b.step(h);
  b.step(h);
  const float t1 = h;
  // For each step of h = 0.02 starting at t, the force is asked at t, t+0.01, t+0.01 and t+0.02.
  // Two steps make eight requests and, after the earlier report is cleared, eight reports.
  const std::vector<float> expected = {0.0f, h * 0.5f, h * 0.5f, h, t1, t1 + h * 0.5f, t1 + h * 0.5f, t1 + h};
  ASSERT_EQ(b.m_force_times.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(b.m_force_times[i], expected[i]) << i;
  EXPECT_EQ(b.m_reports.size(), 8u);
}

TEST(PhyObject, TorqueFromForceFunctionTurnsBody) {
  body b([](s_phy_object*, float, const s_phy_state&, s_phy_derivative& out) { out.torque = 2.0f; });
  // The torque of 2 gives L = 2t, spin = L / 2 = t and angle = t^2 / 2. After 100 steps of 0.01 (t
  // = 1) these are 2, 1 and 0.5.
  ASSERT_TRUE(b.set_inertia(2.0f));
  b.update_state();
  for (int i = 0; i < 100; ++i) b.step(0.01f);
  // L = 2t, angle = integral of L / I = t^2 / 2.
  EXPECT_NEAR(b.get_angular_momentum(), 2.0f, 1e-4f);
  EXPECT_NEAR(b.get_state().angle, 0.5f, 1e-4f);
  EXPECT_NEAR(b.get_state().spin, 1.0f, 1e-4f);
}

TEST(PhyObject, UnitSpringFollowsCosine) {
  body b(spring);
  b.update_state();
  b.m_reports.clear();
  // Start at x = 1 at rest: x(t) = cos t, p(t) = -sin t.
  b.m_current.pos[0] = 1.0f;
  const float h = 0.01f;
  double max_err = 0.0;
  for (int i = 0; i < 1000; ++i) {
    b.step(h);
    const double t = b.get_time();  // the body's float clock
    // Both the position and the momentum are compared with the exact solution at the body's own
    // clock.
    max_err = std::fmax(max_err, std::fabs(b.get_state().pos[0] - std::cos(t)));
    max_err = std::fmax(max_err, std::fabs(b.get_state().momentum[0] + std::sin(t)));
  }
  // Float rounding over 1000 steps, far below a second-order method's drift.
  EXPECT_LT(max_err, 5e-4);
  // One thousand steps of 0.01 summed in float reach 10 to within 1e-3.
  EXPECT_NEAR(b.get_time(), 10.0f, 1e-3f);

  // One long step gives the fourth-order series: x = 1 - h^2/2 + h^4/24,
  // p = -(h - h^3/6).
  body big(spring);
  big.m_current.pos[0] = 1.0f;
  big.update_state();
  big.step(0.5f);
  // With h = 0.5 the expected values are x = 1 - 0.125 + 0.0026042 = 0.8776042 and p = -(0.5 -
  // 0.0208333) = -0.4791667.
  EXPECT_NEAR(big.get_state().pos[0], 1.0 - 0.125 + 0.0625 / 24.0, 1e-6);
  EXPECT_NEAR(big.get_state().momentum[0], -(0.5 - 0.125 / 6.0), 1e-6);
}

TEST(PhyObject, InertiaMustBeAboveZero) {
  body b(no_force);
  // Zero, a negative value and NaN are each refused, and each leaves the default inertia and
  // inverse of 1.
  for (float bad : {0.0f, -1.0f, std::nanf("")}) {
    EXPECT_FALSE(b.set_inertia(bad)) << bad;
    EXPECT_EQ(b.get_state().inertia, 1.0f);
    EXPECT_EQ(b.get_state().inv_inertia, 1.0f);
  }
  ASSERT_TRUE(b.set_inertia(4.0f));
  b.set_angular_momentum(1.0f);
  // An inertia of 4 turns angular momentum 1 into angular velocity 1/4 = 0.25.
  EXPECT_EQ(b.get_state().angular_velocity, 0.25f);
}
