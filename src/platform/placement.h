// Where the game picture lands in a window or on a full-screen desktop: scaled
// uniformly and centred (letterboxed). The presenter draws with it and the
// cursor mapping uses its exact inverse.
#pragma once

namespace platform {

struct placement {
  float scale = 1.0f;  // output pixels per game pixel
  float x = 0.0f;      // left margin in output pixels
  float y = 0.0f;      // top margin in output pixels
  float w = 0.0f;      // picture width in output pixels
  float h = 0.0f;      // picture height in output pixels
};

// The placement of a game_w x game_h picture on an out_w x out_h output.
inline placement compute_placement(int game_w, int game_h, int out_w, int out_h) {
  placement p;
  if (game_w <= 0 || game_h <= 0 || out_w <= 0 || out_h <= 0) return p;
  float sx = float(out_w) / float(game_w);
  float sy = float(out_h) / float(game_h);
  p.scale = sx < sy ? sx : sy;
  p.w = float(game_w) * p.scale;
  p.h = float(game_h) * p.scale;
  p.x = (float(out_w) - p.w) * 0.5f;
  p.y = (float(out_h) - p.h) * 0.5f;
  return p;
}

// Output pixel to game pixel (the inverse of the placement).
inline void output_to_game(const placement& p, float ox, float oy, float* gx, float* gy) {
  *gx = (ox - p.x) / p.scale;
  *gy = (oy - p.y) / p.scale;
}

}  // namespace platform
