// The vertex the software device tests draw with: every field the device
// reads, device pixels when drawn pre-transformed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/soft_device.h"

namespace soft_test {

struct tv {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v, u1, v1;
};

inline platform::soft_vertex_layout layout(bool pretransformed = true) {
  platform::soft_vertex_layout l;
  l.stride = sizeof(tv);
  l.pretransformed = pretransformed;
  l.diffuse = offsetof(tv, diffuse);
  l.uv0 = offsetof(tv, u);
  l.uv1 = offsetof(tv, u1);
  return l;
}

}  // namespace soft_test
