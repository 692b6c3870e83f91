// Random draws and the approximate reciprocal square root used by particle
// spawning and motion.
// TODO(integration): these stand in for the engine's shared random sequence and
// math kit until those land; then this header goes and the engine's are used.
#pragma once

#include <cstdint>

namespace e_engine {
namespace e_particles {

// The next value of the particle code's xorshift128 sequence.
uint32_t rnd_next();
// Restarts the sequence from its start-up state (tests).
void rnd_reset();
// A value in [0, x) on a grid of 0.000001; 0 (without a draw) for x below 0.000001.
float rnd_float(float x);
// A value between the bounds given in either order; equal bounds give that bound.
float rnd_float_range(float a, float b);
// Approximate 1 / sqrt(x): one refinement step, exact for powers of 4.
float fast_inv_sqrt(float x);

}  // namespace e_particles
}  // namespace e_engine
