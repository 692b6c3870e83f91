/*
 * Tests how the object factory turns XML screen files into trees of GUI objects. Type names in the
 * built-in table make built-in classes, other names go to an optional creator callback, and each
 * loaded subtree is attached under a parent. The fixture writes each XML text to a temporary file,
 * gives the parent an 800 x 600 screen rectangle, and frees every attached child on teardown.
 * game_creator records each name it is asked about in g_asked, so the tests can see exactly when
 * the factory fell through to it. shape writes a tree as one string, so whole trees compare in one
 * check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "gui/gui_xml.h"
#include "gui/o_baloon.h"
#include "gui/o_clip_rect.h"
#include "gui/o_edit.h"
#include "gui/o_effect.h"
#include "gui/o_list.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_quad.h"
#include "gui/o_scenery.h"
#include "gui/o_scroll_button.h"
#include "gui/o_sprite.h"
#include "gui/o_sprite_deform.h"
#include "gui/o_sprite_poly.h"
#include "widget_env.h"

using e_gui::s_obj;
using e_gui::s_object_factory;

namespace {

// What the game's creator makes: it knows "hero" and "effect", and answers
// null for "drop".
struct game_obj : s_obj {
  using s_obj::s_obj;
};
// Cleared by the fixture constructor; holds every type name passed to game_creator, in call order.
std::vector<std::string> g_asked;
// Returns a new game_obj with m_type_name set for "hero" and "effect", and null for any other
// name; the tree tests use "drop" to get that null.
s_obj* game_creator(const char* type_name, e_gui::i_gui_env* env) {
  g_asked.push_back(type_name);
  if (std::strcmp(type_name, "hero") == 0 || std::strcmp(type_name, "effect") == 0) {
    s_obj* obj = new game_obj(env);
    obj->m_type_name = type_name;
    return obj;
  }
  return nullptr;
}

struct XmlObjectFile : ::testing::Test {
  // The parent's rect is the screen's eight corner values, which children without a rect of their
  // own are expected to copy.
  XmlObjectFile() : factory(&env), parent(&env) {
    env.app = &app;
    g_asked.clear();
    test_support::clear_messages();
    parent.set_param("rect", "0,600,0,0,800,600,800,0");
  }
  ~XmlObjectFile() override { free_children(&parent); }
  // Depth first: each descendant is released and deleted before its parent's list is cleared, so
  // calling it again on the same object finds nothing to free.
  static void free_children(s_obj* obj) {
    for (s_obj* c : obj->m_children) {
      free_children(c);
      c->release();
      delete c;
    }
    obj->m_children.clear();
  }
  // Every call overwrites the same screen.xml, so a returned path only holds the given text until
  // the next call.
  std::string file(const std::string& xml) {
    const std::string path = test_support::temp_dir() + "screen.xml";
    test_support::write_file(path, xml);
    return path;
  }
  // "type:name" of the object and, in brackets, of its children.
  static std::string shape(const s_obj* obj) {
    std::string s = obj->m_type_name + ":" + obj->m_object_name;
    if (obj->m_children.empty()) return s;
    s += "[";
    // A space goes before each child except the first, giving e.g. "object:menu[object:m[text:t]
    // sprite:s]".
    for (const s_obj* c : obj->m_children) s += (s.back() == '[' ? "" : " ") + shape(c);
    return s + "]";
  }

  widget_test::image_app app;
  widget_test::widget_env env;
  s_object_factory factory;
  s_obj parent;
};

TEST_F(XmlObjectFile, BuiltInTypesAnswerTheirExactNamesInOrder) {
  const char* names[] = {"sprite", "button", "text", "chkbox", "progress", "list", "edit",
                         "quad", "water", "cloud", "leaf", "baloon", "effect", "tooltip",
                         "scroll_button", "sprite_deform", "sprite_poly", "sprite_poly_wave",
                         "player_animation", "clip_rect", "clear_clip_rect"};
  // The name list and the table must be the same length, so the loop checks every row of the table
  // and no more.
  ASSERT_EQ(sizeof(names) / sizeof(names[0]), sizeof(e_gui::builtin_types) / sizeof(e_gui::builtin_types[0]));
  // With the creator set, any fall-through would show up in g_asked. "effect" is also known to the
  // creator, so the dynamic_cast check below shows that the built-in row wins.
  factory.set_object_creator(game_creator);
  for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) {
    EXPECT_STREQ(e_gui::builtin_types[i].name, names[i]);
    s_obj* obj = factory.create_object_by_type(names[i]);
    ASSERT_NE(obj, nullptr) << names[i];
    EXPECT_EQ(obj->m_type_name, names[i]);
    EXPECT_EQ(dynamic_cast<game_obj*>(obj), nullptr) << names[i];
    delete obj;
  }
  EXPECT_TRUE(g_asked.empty());
  // Rows whose classes exist make objects of them.
  struct made {
    const char* name;
    bool (*is)(s_obj*);
  };
  const made classes[] = {
      {"sprite", [](s_obj* o) { return dynamic_cast<e_gui::s_sprite*>(o) != nullptr; }},
      {"effect", [](s_obj* o) { return dynamic_cast<e_gui::s_effect*>(o) != nullptr; }},
      {"list", [](s_obj* o) { return dynamic_cast<e_gui::s_list*>(o) != nullptr; }},
      {"scroll_button", [](s_obj* o) { return dynamic_cast<e_gui::s_scroll_button*>(o) != nullptr; }},
      {"player_animation", [](s_obj* o) { return dynamic_cast<e_gui::s_player_animation*>(o) != nullptr; }},
      {"chkbox", [](s_obj* o) { return dynamic_cast<e_gui::s_checkbox*>(o) != nullptr; }},
      {"progress", [](s_obj* o) { return dynamic_cast<e_gui::s_progress*>(o) != nullptr; }},
      {"edit", [](s_obj* o) { return dynamic_cast<e_gui::s_edit*>(o) != nullptr; }},
      {"quad", [](s_obj* o) { return dynamic_cast<e_gui::s_quad*>(o) != nullptr; }},
      {"water", [](s_obj* o) { return dynamic_cast<e_gui::s_water*>(o) != nullptr; }},
      {"cloud", [](s_obj* o) { return dynamic_cast<e_gui::s_cloud*>(o) != nullptr; }},
      {"leaf", [](s_obj* o) { return dynamic_cast<e_gui::s_leaf*>(o) != nullptr; }},
      {"baloon", [](s_obj* o) { return dynamic_cast<e_gui::s_baloon*>(o) != nullptr; }},
      {"tooltip", [](s_obj* o) { return dynamic_cast<e_gui::s_tooltips*>(o) != nullptr; }},
      {"sprite_deform", [](s_obj* o) { return dynamic_cast<e_gui::s_sprite_deform*>(o) != nullptr; }},
      {"sprite_poly", [](s_obj* o) { return dynamic_cast<e_gui::s_sprite_poly*>(o) != nullptr; }},
      {"sprite_poly_wave", [](s_obj* o) { return dynamic_cast<e_gui::s_sprite_poly_wave*>(o) != nullptr; }},
      {"clip_rect", [](s_obj* o) { return dynamic_cast<e_gui::s_clip_rect*>(o) != nullptr; }},
      {"clear_clip_rect", [](s_obj* o) { return dynamic_cast<e_gui::s_clear_clip_rect*>(o) != nullptr; }},
  };
  for (const made& m : classes) {
    // unique_ptr deletes each object once its class has been checked.
    std::unique_ptr<s_obj> obj(factory.create_object_by_type(m.name));
    EXPECT_TRUE(m.is(obj.get())) << m.name;
  }
  // Names are exact: anything else goes to the creator.
  EXPECT_EQ(factory.create_object_by_type("Sprite"), nullptr);
  // A trailing space is enough to miss the table.
  EXPECT_EQ(factory.create_object_by_type("sprite "), nullptr);
  // Both misses reached the creator, in order, and its null answer is what the factory returned.
  EXPECT_EQ(g_asked, (std::vector<std::string>{"Sprite", "sprite "}));
}

TEST_F(XmlObjectFile, FilesBuildTreesThroughBuiltInsThenTheCreator) {
  struct row {
    const char* what;
    bool creator;
    const char* xml;
    const char* shape;
  };
  // Columns: the row's label, whether the creator is set, the file text, and the expected shape.
  // The text before an element's first child becomes its object name, so "<effect>fx</effect>"
  // gives "effect:fx". An unknown tag with no creator becomes a plain "object" that keeps its
  // children.
  const row rows[] = {
      {"built-in wins over the creator", true, "<effect>fx</effect>", "effect:fx"},
      {"the creator's own type", true, "<hero>h<sprite>body</sprite></hero>", "hero:h[sprite:body]"},
      {"unknown tag without a creator keeps its children", false,
       "<screen>menu<mystery>m<text>t</text></mystery><sprite>s</sprite></screen>",
       "object:menu[object:m[text:t] sprite:s]"},
      {"a null answer drops the subtree", true,
       "<hero>h<drop>d<sprite>lost</sprite></drop><sprite>kept</sprite></hero>", "hero:h[sprite:kept]"},
      {"a null answer for the top element creates nothing", true, "<drop>d<sprite>s</sprite></drop>", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from an empty parent, so the child count below sees only this row's load.
    free_children(&parent);
    factory.set_object_creator(r.creator ? game_creator : nullptr);
    s_obj* top = factory.load_object_file(file(r.xml).c_str(), &parent);
    // An empty expected shape stands for no top object at all.
    EXPECT_EQ(top ? shape(top) : "", r.shape);
    EXPECT_EQ(parent.m_children.size(), top ? 1u : 0u);
    if (top) {
      EXPECT_EQ(top->p_parent, &parent);
      EXPECT_EQ(parent.m_children.back(), top);
    }
    EXPECT_TRUE(test_support::messages().empty());
  }
}

// The rect is eight floats. b has its own, and its child b1 copies b's rect rather than the
// screen's. The colour "128,1,2,3" packs with the first value as the top byte, giving 0x80010203.
TEST_F(XmlObjectFile, ChildrenCoverTheirParentUnlessTheyHaveARect) {
  const std::string path = file(
      "<sprite>top<sprite>a<sprite>a1</sprite></sprite>"
      "<sprite rect=\"1,2,3,4,5,6,7,8\" color=\"128,1,2,3\">b<text>b1</text></sprite></sprite>");
  s_obj* top = factory.load_object_file(path.c_str(), &parent);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(shape(top), "sprite:top[sprite:a[sprite:a1] sprite:b[text:b1]]");
  s_obj* a = top->m_children.front();
  s_obj* b = top->m_children.back();
  const std::vector<float> screen = {0, 600, 0, 0, 800, 600, 800, 0};
  const std::vector<float> own = {1, 2, 3, 4, 5, 6, 7, 8};
  // top, a and a1 have no rect of their own, so the parent's screen rectangle is copied all the
  // way down.
  for (const s_obj* obj : {top, a, a->m_children.front()}) EXPECT_EQ(std::vector<float>(obj->m_rect, obj->m_rect + 8), screen);
  EXPECT_EQ(std::vector<float>(b->m_rect, b->m_rect + 8), own);
  EXPECT_EQ(std::vector<float>(b->m_children.front()->m_rect, b->m_children.front()->m_rect + 8), own);
  EXPECT_EQ(b->i_color, 0x80010203u);
  // Every object of the new subtree is initialised.
  for (const s_obj* obj : {top, a, a->m_children.front(), b, b->m_children.front()}) EXPECT_EQ(obj->b_initialised, 1);
}

// A second load of the same file makes new objects and appends them after the child the parent
// already had.
TEST_F(XmlObjectFile, LoadingTwiceGivesTwoSubtreesAfterTheChildrenThere) {
  s_obj* old = new s_obj(&env);
  env.attach_object(&parent, old);
  const std::string path = file("<sprite>s<text>t</text></sprite>");
  s_obj* first = factory.load_object_file(path.c_str(), &parent);
  s_obj* second = factory.load_object_file(path.c_str(), &parent);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->m_children.front(), second->m_children.front());
  EXPECT_EQ(std::vector<s_obj*>(parent.m_children.begin(), parent.m_children.end()),
            (std::vector<s_obj*>{old, first, second}));
}

TEST_F(XmlObjectFile, TopObjectWithoutParentTakesTheRootsRectangle) {
  const std::string path = file("<sprite>s<sprite>c</sprite></sprite>");
  // With no parent and no env.root, the top object's rect stays all zeros. Once the root is set,
  // it copies the root's rect but is still not attached anywhere.
  s_obj* loose = factory.load_object_file(path.c_str(), nullptr);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(std::vector<float>(loose->m_rect, loose->m_rect + 8), std::vector<float>(8, 0.0f));
  env.root = &parent;
  s_obj* covered = factory.load_object_file(path.c_str(), nullptr);
  ASSERT_NE(covered, nullptr);
  EXPECT_EQ(std::vector<float>(covered->m_rect, covered->m_rect + 8), (std::vector<float>{0, 600, 0, 0, 800, 600, 800, 0}));
  EXPECT_EQ(covered->p_parent, nullptr);
  EXPECT_TRUE(parent.m_children.empty());
  // These objects are not under the fixture's parent, so the destructor would not reach them; they
  // are freed here.
  for (s_obj* obj : {loose, covered}) {
    free_children(obj);
    delete obj;
  }
}

// With load into, the top tag's name is not used: shape reports "object" even for an s_sprite, yet
// the top tag's cols attribute still reaches the sprite's i_cols.
TEST_F(XmlObjectFile, FileIntoAnObjectIgnoresTheTopTag) {
  s_obj* obj = new e_gui::s_sprite(&env);
  ASSERT_TRUE(factory.load_object_file_into(file("<anything cols=\"3\">panel<text>t</text></anything>").c_str(), obj, &parent));
  EXPECT_EQ(shape(obj), "object:panel[text:t]");
  EXPECT_EQ(static_cast<e_gui::s_sprite*>(obj)->i_cols, 3);
  EXPECT_EQ(obj->p_parent, &parent);
  EXPECT_EQ(obj->b_initialised, 1);
  // A null target still returns true, and the parent keeps only the one object attached above.
  EXPECT_TRUE(factory.load_object_file_into(file("<x>y</x>").c_str(), nullptr, &parent));
  EXPECT_EQ(parent.m_children.size(), 1u);
}

TEST_F(XmlObjectFile, UnreadableOrEmptyFilesShowAMessageAndAttachNothing) {
  const std::string missing = test_support::temp_dir() + "missing.xml";
  // A declaration and a comment with no element count as a corrupted file, not a missing one.
  const std::string empty = file("<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
  struct row {
    std::string path;
    std::string message;
  };
  const row rows[] = {{missing, "Cannot load object file: " + missing}, {empty, "Corrupted xml file: " + empty}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    // Each failing path goes through both entry points, with a fresh object on the stack each
    // pass, and must post exactly one message.
    for (int into = 0; into < 2; ++into) {
      test_support::clear_messages();
      s_obj obj(&env);
      const bool loaded = into ? factory.load_object_file_into(r.path.c_str(), &obj, &parent)
                               : factory.load_object_file(r.path.c_str(), &parent) != nullptr;
      EXPECT_FALSE(loaded);
      const auto messages = test_support::messages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].caption, "MSG");
      EXPECT_EQ(messages[0].text, r.message);
      EXPECT_TRUE(parent.m_children.empty());
      EXPECT_EQ(obj.p_parent, nullptr);
    }
  }
}

}  // namespace
