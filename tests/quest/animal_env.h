// The animals run under the real GUI manager: object files through a creator
// that chains the four animal creators, update steps of 10 ms, the draw pass
// into a recording renderer, and save files through the manager. Images are
// counted fakes by name, and every reference must be back when the manager
// is gone.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/recording_graph.h"
#include "common/test_support.h"
#include "engine/e_random.h"
#include "gui/gui_manager.h"
#include "gui/widget_env.h"
#include "game/quest/animal_bird.h"
#include "game/quest/animal_fish.h"
#include "game/quest/animal_fly.h"
#include "game/quest/animal_spider.h"

namespace animal_test {

// The game's chain of the animal creators, in the factory's order.
inline e_gui::s_obj* animal_creator(const char* type_name, e_gui::i_gui_env* env) {
  for (auto create : {animal::create_bird_object, animal::create_fish_object, animal::create_fly_object,
                      animal::create_spider_object})
    if (e_gui::s_obj* obj = create(type_name, env)) return obj;
  return nullptr;
}

// Counted images by name; get_image takes one more reference on a loaded one.
struct animal_app : widget_test::image_app {
  e_engine::i_image* get_image(const char* name) override {
    auto it = images.find(name);
    if (it == images.end() || it->second->refs <= 0) return nullptr;
    ++it->second->refs;
    return it->second.get();
  }
};

// "rect" of a w x h frame centred on (x, y).
inline std::string rect_at(float x, float y, float w, float h) {
  char buf[160];
  const float l = x - w / 2, r = x + w / 2, t = y - h / 2, b = y + h / 2;
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g,%g,%g,%g,%g", l, b, l, t, r, b, r, t);
  return buf;
}

inline float min_y(const e_gui::s_obj* obj) {
  const float* c = obj->m_frame.corners;
  return std::min(std::min(c[1], c[3]), std::min(c[5], c[7]));
}
inline float max_y(const e_gui::s_obj* obj) {
  const float* c = obj->m_frame.corners;
  return std::max(std::max(c[1], c[3]), std::max(c[5], c[7]));
}

class Animals : public ::testing::Test {
 protected:
  void SetUp() override {
    app.graph = &graph;
    app.add_image("bird_idle", 40, 80);  // 4 rows of 40 x 20
    for (const char* act : {"bird_act1", "bird_act2", "bird_act3"}) app.add_image(act, 30, 60);
    app.add_image("fish", 64, 128);
    app.add_image("fish_ten", 64, 16);
    app.add_image("fly", 8, 8);
    app.add_image("spider", 20, 60);
    mgr.reset(e_gui::create_gui_manager(&app));
    ASSERT_TRUE(mgr && mgr->init());
    mgr->set_object_creator(animal_creator);
    test_support::clear_messages();
    rnd_reset();
  }
  // The tree goes with the manager; then every image reference is back.
  void TearDown() override {
    mgr.reset();
    for (const auto& img : app.images) EXPECT_EQ(img.second->refs, 0) << img.first;
  }

  // The object file's top object under the root.
  e_gui::s_obj* load(const std::string& xml) {
    const std::string path = test_support::temp_dir() + "animals.xml";
    test_support::write_file(path, xml);
    return mgr->load_object_file(path.c_str(), mgr->get_root());
  }
  template <class T>
  T* child(e_gui::s_obj* parent, const char* name) {
    return dynamic_cast<T*>(mgr->get_child(parent, name));
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) mgr->update(10);
  }
  // Saves the subtree and loads it back under the root; the saved subtree
  // is deleted unless it is kept.
  e_gui::s_obj* save_and_load(e_gui::s_obj* top, bool keep = false) {
    const std::string path = test_support::temp_dir() + "animals.sav";
    mgr->save_object_tree(path.c_str(), top);
    e_gui::s_obj* back = mgr->load_object_tree(path.c_str());
    if (back) mgr->attach_object(mgr->get_root(), back);
    if (!keep) {
      mgr->delete_object(top);
      mgr->flush_deleted();
    }
    return back;
  }
  e_engine::i_image* image(const char* name) { return app.images.at(name).get(); }

  animal_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
};

}  // namespace animal_test
