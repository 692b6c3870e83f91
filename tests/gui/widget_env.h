// The environment the widget tests run objects in: an application that hands
// out counted fake images by name and records loads and releases, and a GUI
// environment with that application, a recording renderer, an optional root
// and recorded modal messages and focus clears.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_font.h"
#include "common/fake_gui_env.h"
#include "common/fake_image.h"
#include "common/record_bytes.h"
#include "common/recording_graph.h"
#include "engine/e_text.h"
#include "gui/gui_stream.h"
#include "gui/o_obj.h"

namespace widget_test {

// An image whose opaque pixels are listed.
struct pixel_image : test_support::fake_image {
  using fake_image::fake_image;
  std::set<std::pair<int32_t, int32_t> > opaque;
  int refs = 0;
  bool is_pixel_set(int32_t x, int32_t y) override {
    if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height) return false;
    return opaque.count({x, y}) != 0;
  }
};

struct image_app : test_support::fake_app {
  std::map<std::string, std::unique_ptr<pixel_image> > images;
  // "load:<name>" and "release:<name>" in call order.
  std::vector<std::string> log;

  pixel_image* add_image(const std::string& name, uint32_t w, uint32_t h) {
    auto& img = images[name];
    img.reset(new pixel_image(w, h));
    img->name = name;
    return img.get();
  }
  e_engine::i_image* load_image(const char* name, bool) override {
    log.push_back(std::string("load:") + name);
    auto it = images.find(name);
    if (it == images.end()) return nullptr;
    ++it->second->refs;
    return it->second.get();
  }
  void release_image(e_engine::i_image* img) override {
    if (!img) return;
    log.push_back(std::string("release:") + img->get_name());
    --static_cast<pixel_image*>(img)->refs;
  }

  // Real text modules from the start; texts by key (null when missing).
  image_app() { real_texts = true; }
  std::map<std::string, std::u16string> keys;

  const char16_t* get_text(const char* key) override {
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : it->second.c_str();
  }
};

// Update steps a per-object timer of t takes to run out, with the float
// arithmetic the objects use: t - 0.01 each step until it is not above 0.
inline int countdown_steps(float t) {
  int n = 0;
  for (float r = t; r != 0.0f; ++n) r = r - 0.01f > 0.0f ? r - 0.01f : 0.0f;
  return n;
}

// A parent that takes every report from below and records it.
struct report_parent : e_gui::s_obj {
  using s_obj::s_obj;
  struct report {
    e_gui::s_obj* sender;
    int code;
    intptr_t param;
  };
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override {
    reports.push_back({sender, code, param});
    return true;
  }
  // Reports of the code, from the sender when one is given.
  size_t count(int code, const e_gui::s_obj* sender = nullptr) const {
    size_t n = 0;
    for (const report& r : reports) n += r.code == code && (!sender || r.sender == sender) ? 1 : 0;
    return n;
  }
  std::vector<intptr_t> params(int code) const {
    std::vector<intptr_t> out;
    for (const report& r : reports)
      if (r.code == code) out.push_back(r.param);
    return out;
  }
  std::vector<report> reports;
};

struct widget_env : test_support::fake_gui_env {
  e_engine::i_app* app = nullptr;
  test_support::recording_graph graph;
  e_gui::s_obj* root = nullptr;
  std::vector<intptr_t> modal;
  std::vector<e_gui::s_obj*> cleared;

  e_engine::i_app* get_app() override { return app; }
  // The application draws texts through its renderer: this one.
  void use(test_support::fake_app* a) {
    app = a;
    a->graph = &graph;
  }
  e_engine::i_graph* get_graph() override { return &graph; }
  e_gui::s_obj* get_root() override { return root; }
  void send_modal_message(intptr_t p) override { modal.push_back(p); }
  e_gui::s_obj* get_modal_object() override { return nullptr; }
  void clear_focus(e_gui::s_obj* obj) override { cleared.push_back(obj); }
};

// The recorded colour, blend and frame calls, one short line each:
// "color 63ffffff", "blend_add", "frame 2,1" (snapped), "unsnapped 2,3".
inline std::vector<std::string> draw_summary(const test_support::recording_graph& g) {
  std::vector<std::string> out;
  char buf[64];
  for (const auto& c : g.calls) {
    if (c.name == "set_color_argb") {
      std::snprintf(buf, sizeof buf, "color %08x", unsigned(c.args[0]));
    } else if (c.name == "draw_image_frame" || c.name == "draw_image_frame_unsnapped") {
      std::snprintf(buf, sizeof buf, "%s %g,%g", c.name == "draw_image_frame" ? "frame" : "unsnapped", c.args[8],
                    c.args[9]);
    } else if (c.name.compare(0, 10, "set_blend_") == 0) {
      std::snprintf(buf, sizeof buf, "blend_%s", c.name.c_str() + 10);
    } else {
      std::snprintf(buf, sizeof buf, "%s", c.name.c_str());
    }
    out.push_back(buf);
  }
  return out;
}

using test_support::expect_cuts_fail;
using test_support::read_bytes;
using test_support::write_bytes;

}  // namespace widget_test
