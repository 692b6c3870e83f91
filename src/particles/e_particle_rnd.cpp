/*
 * Keeps one xorshift state of four words shared by every caller: rnd_next advances it and
 * rnd_reset restores the start-up values. The float draws are built on rnd_next, so any draw
 * anywhere moves the sequence every other user sees.
 */
#include "particles/e_particle_rnd.h"

#include <cstring>

namespace e_engine {
namespace e_particles {

namespace {
uint32_t g_s0 = 88675123, g_s1 = 521288629, g_s2 = 362436069, g_s3 = 12345678;
}

uint32_t rnd_next() {
  uint32_t t = g_s3 ^ (g_s3 << 11);
  g_s3 = g_s2;
  g_s2 = g_s1;
  g_s1 = g_s0;
  g_s0 = g_s0 ^ (g_s0 >> 19) ^ t ^ (t >> 8);
  return g_s0;
}

void rnd_reset() {
  g_s0 = 88675123;
  g_s1 = 521288629;
  g_s2 = 362436069;
  g_s3 = 12345678;
}

float rnd_float(float x) {
  float scaled = x * 1000000.0f;
  // The grid count must fit a 32-bit integer: clamp instead of an undefined cast.
  if (!(scaled >= 1.0f)) return 0.0f;
  uint32_t n = scaled >= 4294967040.0f ? 4294967040u : static_cast<uint32_t>(scaled);
  // Example: x = 0.5 gives n = 500000, so the result is one of 0, 0.000001, ..., 0.499999.
  return static_cast<float>(rnd_next() % n) * 0.000001f;
}

float rnd_float_range(float a, float b) {
  if (b > a) return a + rnd_float(b - a);
  return b + rnd_float(a - b);
}

float fast_inv_sqrt(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = (0xBE800000u - bits) >> 1;
  float y;
  std::memcpy(&y, &bits, sizeof y);
  return y * (1.47f - 0.47f * x * y * y);
}

}  // namespace e_particles
}  // namespace e_engine
