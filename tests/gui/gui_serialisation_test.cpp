/*
 * Checks that s_serialisation writes a tree of GUI objects to a file and builds it back, using the
 * test types' own serialise methods and a creator that makes objects by type name. The ObjectFile
 * fixture saves one mixed tree in SetUp and keeps its bytes. The tests compare against those
 * bytes, cut them short, patch words at known offsets or rename a type in place, and expect each
 * refusal to give null and one log line. The offsets follow the layout the tests rely on:
 * little-endian words at 0, 4, 8 and 12 of a 20-byte header give type-name length, object-name
 * length, child count and data length. After the header come the two names without terminators,
 * the node's data, then its children. A last test runs the same save and load through the GUI
 * manager's forwarders.
 */
#include "gui/gui_serialisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_gui_env.h"
#include "common/test_support.h"
#include "engine/e_log.h"
#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "gui/o_obj.h"

using e_gui::s_obj;
using e_gui::s_serialisation;
using e_gui::s_serialisation_node;

namespace {

// An object with fields of its own after the base record.
class note_obj : public s_obj {
 public:
  using s_obj::s_obj;
  // The base record comes first, and the same order serves counting, writing and reading, so both
  // sides must keep it.
  void serialise(gui_stream& stream) override {
    s_obj::serialise(stream);
    stream.io_wtext(text);
    stream.io_i32(value);
  }
  std::u16string text;
  int32_t value = 0;
};

// An object that writes nothing and counts how often it is asked.
class silent_obj : public s_obj {
 public:
  using s_obj::s_obj;
  // It writes no bytes, so its node's data length is zero, and the round-trip test expects the
  // loader never to call this when reading that node.
  void serialise(gui_stream&) override { ++calls; }
  int calls = 0;
};

// Counts one byte more than it writes.
class lying_obj : public s_obj {
 public:
  using s_obj::s_obj;
  void serialise(gui_stream& stream) override {
    uint8_t b = 0;
    stream.io_u8(b);
    // In counting mode a second byte is reported that the write never puts out, so the counted
    // size is one more than the written one.
    if (stream.get_mode() == gui_stream::mode_count) stream.io_u8(b);
  }
};

// Creates the test types by name; every other name gets null, or with
// plain_for_unknown a plain object of the type name "object".
class creating_env : public test_support::fake_gui_env {
 public:
  // Sets m_type_name on what it builds; the plain_for_unknown branch returns before that, so only
  // the s_obj constructor sets that object's type name.
  s_obj* create_object(const char* type) override {
    const std::string t = type;
    s_obj* o = nullptr;
    // "frame" gets a plain s_obj, so the root's data is only the base record.
    if (t == "object" || t == "frame")
      o = new s_obj(this);
    else if (t == "note")
      o = new note_obj(this);
    else if (t == "silent")
      o = new silent_obj(this);
    else if (t == "lying")
      o = new lying_obj(this);
    else if (plain_for_unknown)
      return new s_obj(this);
    if (o) o->m_type_name = t;
    return o;
  }
  bool plain_for_unknown = false;
};

// The type must be one creating_env builds, since the result is used without a null check; with no
// parent the object stays unattached and its caller must free it.
s_obj* add(creating_env& env, s_obj* parent, const char* type, const char* name) {
  s_obj* o = env.create_object(type);
  o->m_object_name = name;
  if (parent) env.attach_object(parent, o);
  return o;
}

// Root "frame" with a note, a silent object holding an unnamed child, and a
// nested note; the root's focus is on the second child.
s_obj* build_mixed_tree(creating_env& env) {
  s_obj* root = add(env, nullptr, "frame", "game_menu");
  // Eight floats, 32 bytes, copied into m_rect; these are the 32 rect bytes counted in the
  // text-length row of the corruption test.
  const float rect[8] = {0, 600, 0, 0, 800, 600, 800, 0};
  std::memcpy(root->m_rect, rect, sizeof rect);
  root->i_color = 0x80FF2040u;
  auto* n1 = static_cast<note_obj*>(add(env, root, "note", "n1"));
  // Non-ASCII UTF-16 text, so the round trip has to keep whole 16-bit units.
  n1->text = u"\u041f\u0440\u0438\u0432\u0435\u0442, world";
  n1->value = -42;
  s_obj* quiet = add(env, root, "silent", "quiet");
  // An unnamed child under a node that writes no data, so empty names and children after an empty
  // data block are both covered.
  add(env, quiet, "object", "");
  s_obj* deep = add(env, root, "object", "deep");
  deep->b_draw = 0;
  auto* n2 = static_cast<note_obj*>(add(env, deep, "note", "n2"));
  n2->value = 7;
  // Focus points at a child, so the loader has to link it to the newly built quiet object rather
  // than the saved one.
  root->p_focus = quiet;
  return root;
}

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Writes v lowest byte first, the file's word order; at + 4 must not exceed b.size().
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Runs a load with a fresh log and answers the object and what was logged.
struct load_result {
  s_obj* obj;
  std::string log;
};
// The log is closed before its file is read, so the text compared holds all the load wrote.
load_result load_logged(s_serialisation& ser, const std::vector<uint8_t>& b) {
  const std::string log_path = test_support::temp_dir() + "log.txt";
  create_log(log_path.c_str(), true);
  s_obj* o = ser.load_from_memory(b.data(), b.size());
  close_log();
  return {o, test_support::read_file(log_path)};
}

// Every test starts from the same a.sav and its bytes in file; TearDown frees only the saved tree,
// so each test frees what it loads or creates.
class ObjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test_support::temp_dir();
    saved = build_mixed_tree(env);
    ASSERT_TRUE(ser.save((dir + "a.sav").c_str(), saved));
    file = bytes_of(test_support::read_file(dir + "a.sav"));
  }
  void TearDown() override { s_serialisation::destroy_subtree(saved); }

  creating_env env;
  // Loads create their objects through env's create_object.
  s_serialisation ser{&env};
  std::string dir;
  s_obj* saved = nullptr;
  std::vector<uint8_t> file;
};

}  // namespace

TEST_F(ObjectFile, MixedTreeRoundTripsByteIdentically) {
  s_obj* back = ser.load((dir + "a.sav").c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_parent(), nullptr);
  EXPECT_EQ(back->m_type_name, "frame");
  EXPECT_EQ(back->m_object_name, "game_menu");
  EXPECT_EQ(back->i_color, 0x80FF2040u);
  ASSERT_EQ(back->m_children.size(), 3u);
  auto it = back->m_children.begin();
  auto* n1 = dynamic_cast<note_obj*>(*it++);
  auto* quiet = dynamic_cast<silent_obj*>(*it++);
  s_obj* deep = *it;
  ASSERT_TRUE(n1 && quiet);
  EXPECT_EQ(n1->text, u"\u041f\u0440\u0438\u0432\u0435\u0442, world");
  EXPECT_EQ(n1->value, -42);
  EXPECT_EQ(quiet->calls, 0);  // a node without data is not read
  ASSERT_EQ(quiet->m_children.size(), 1u);
  EXPECT_EQ(quiet->m_children.front()->m_object_name, "");
  EXPECT_EQ(back->p_focus, quiet);  // resolved by init_object
  EXPECT_EQ(deep->b_draw, 0);
  ASSERT_EQ(deep->m_children.size(), 1u);
  EXPECT_EQ(static_cast<note_obj*>(deep->m_children.front())->value, 7);
  EXPECT_TRUE(back->b_initialised);

  ASSERT_TRUE(ser.save((dir + "b.sav").c_str(), back));
  // Saving the loaded tree again must give the same bytes, so nothing save writes was lost or
  // altered by loading.
  EXPECT_EQ(bytes_of(test_support::read_file(dir + "b.sav")), file);
  s_serialisation::destroy_subtree(back);

  // The layout: the root's header, reserved words 0, the silent node without data.
  EXPECT_EQ(file[0], 5);  // "frame"
  EXPECT_EQ(file[4], 9);  // "game_menu"
  EXPECT_EQ(file[8], 3);
  e_gui::s_io_serialisation io;
  s_serialisation_node root;
  // read_node_tree parses headers and names without creating objects and returns the bytes it
  // used; using all of them means the layout has no gap or tail.
  ASSERT_EQ(io.read_node_tree(root, file.data(), file.size()), file.size());
  EXPECT_EQ(root.i_reserved, 0u);
  for (const s_serialisation_node& c : root.m_children) EXPECT_EQ(c.i_reserved, 0u);
  EXPECT_EQ(root.m_children[1].s_type, "silent");
  EXPECT_EQ(root.m_children[1].i_data_len, 0u);
}

// Every prefix, the empty one included, must give null rather than a partial tree.
TEST_F(ObjectFile, TruncationAtEveryOffsetGivesNull) {
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + n);
    EXPECT_EQ(ser.load_from_memory(cut.data(), cut.size()), nullptr) << n;
  }
  // Through load, a file one byte short logs that it cannot be loaded, while an empty file logs
  // that it cannot be read.
  test_support::write_file(dir + "cut.sav", std::string(file.begin(), file.end() - 1));
  test_support::write_file(dir + "empty.sav", "");
  const std::string log_path = test_support::temp_dir() + "log.txt";
  create_log(log_path.c_str(), true);
  EXPECT_EQ(ser.load((dir + "cut.sav").c_str()), nullptr);
  EXPECT_EQ(ser.load((dir + "empty.sav").c_str()), nullptr);
  close_log();
  const std::string log = test_support::read_file(log_path);
  EXPECT_NE(log.find("> cannot load object file: " + dir + "cut.sav\n"), std::string::npos);
  EXPECT_NE(log.find("> cannot read object file: " + dir + "empty.sav\n"), std::string::npos);
}

TEST_F(ObjectFile, HugeCountsAndLengthsGiveNullWithALogLine) {
  // 20 header bytes, then the five bytes of "frame" and the nine of "game_menu".
  const size_t root_data = 20 + 5 + 9;  // where the root's data begins
  // The root's data length, word at offset 12, assembled lowest byte first.
  const uint32_t root_len = file[12] | file[13] << 8 | file[14] << 16 | uint32_t(file[15]) << 24;
  // Children follow their parent's data, so the first child's header starts right after the root's
  // data.
  const size_t first_child = root_data + root_len;
  struct row {
    const char* what;
    size_t at;
    uint32_t value;
    const char* log;
  };
  // A name of 1024 characters is refused like one of 2^32-1; a child count is checked against the
  // bytes left, and a count of 4 where three children exist runs out while reading a fourth
  // header.
  const row rows[] = {
      {"type name of 1024", 0, 1024, "> object file: name of 1024 characters\n"},
      {"object name of 2^32-1", 4, 0xFFFFFFFFu, "> object file: name of 4294967295 characters\n"},
      {"child count of 2^32-1", 8, 0xFFFFFFFFu, "> object file: 4294967295 children cannot fit in the bytes left\n"},
      {"one child too many", 8, 4, "> object file: node header cut short\n"},
      {"data length of 2^32-1", 12, 0xFFFFFFFFu, "> object file: node of 4294967295 data bytes runs past the end\n"},
      {"child's data too long", first_child + 12, 0x7FFFFFFFu,
       "> object file: node of 2147483647 data bytes runs past the end\n"},
      // A text length inside the root's data: rect (32), colour (4), five flags, the focus flag.
      {"text length inside the data", root_data + 42, 0xFFFFFFF0u,
       "> object file: the data of 'game_menu' (frame) does not read\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh copy for each row, so only the one patched word differs from the saved file.
    std::vector<uint8_t> b = file;
    put_u32(b, r.at, r.value);
    load_result got = load_logged(ser, b);
    EXPECT_EQ(got.obj, nullptr);
    EXPECT_EQ(got.log, r.log);
  }
}

TEST_F(ObjectFile, DeepNestingIsRefusedAndTrailingBytesIgnored) {
  // 300 nested nodes of one header each.
  std::vector<uint8_t> deep(300 * 20, 0);
  // All header words are zero except a child count of 1 in every header but the last, giving 300
  // unnamed data-less nodes, each inside the one before.
  for (size_t i = 0; i + 1 < 300; ++i) put_u32(deep, i * 20 + 8, 1);
  load_result got = load_logged(ser, deep);
  EXPECT_EQ(got.obj, nullptr);
  EXPECT_EQ(got.log, "> object file: nodes nested deeper than 256\n");

  // Five bytes after a whole tree are left unread, and the load still answers the full root.
  std::vector<uint8_t> longer = file;
  longer.insert(longer.end(), {1, 2, 3, 4, 5});
  s_obj* o = ser.load_from_memory(longer.data(), longer.size());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->m_children.size(), 3u);
  s_serialisation::destroy_subtree(o);
}

TEST_F(ObjectFile, ATypeTheCreatorDoesNotKnowRefusesTheWholeFile) {
  // "silent" (the second child, which holds a child) renamed "ghost_", which
  // the creator answers with null or, as the game's factory does, with a
  // plain object of the type name "object"; and the root renamed "ghost".
  struct {
    const char* what;
    const char* from;
    const char* to;
    bool plain_for_unknown;
    std::string log;
  } cases[] = {
      {"null", "silent", "ghost_", false, "> object file: 'quiet' has the type 'ghost_', which no class has\n"},
      {"a plain object", "silent", "ghost_", true,
       "> object file: 'quiet' has the type 'ghost_', which no class has\n"},
      {"the root", "frame", "ghost", true, "> object file: 'game_menu' has the type 'ghost', which no class has\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    env.plain_for_unknown = c.plain_for_unknown;
    std::vector<uint8_t> b = file;
    const std::string from = c.from;
    // The first match is the node's type name; the replacement has the same length, so every
    // length word stays valid and only the type is unknown.
    auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    ASSERT_NE(at, b.end());
    std::copy_n(c.to, from.size(), at);
    load_result got = load_logged(ser, b);
    EXPECT_EQ(got.obj, nullptr);
    EXPECT_EQ(got.log, c.log);
  }
}

// Each failing save must return false, log one line, leave a.sav with its old bytes and leave no
// .tmp file beside the target.
TEST_F(ObjectFile, FailedSavesAreReportedAndKeepTheOldFile) {
  const std::string path = dir + "a.sav";
  s_obj* long_name = add(env, nullptr, "object", "");
  // 1024 is the first refused length; 1023 saves, as the end of the test shows.
  long_name->m_object_name.assign(1024, 'x');
  s_obj* lying = add(env, nullptr, "lying", "liar");
  s_obj* plain = add(env, nullptr, "object", "plain");
  struct row {
    const char* what;
    std::string path;
    s_obj* obj;
    std::string log;
  };
  const row rows[] = {
      {"name of 1024", path, long_name,
       "> cannot save object '" + std::string(64, 'x') + "': a name of 1024 characters or more\n"},
      {"count and write differ", path, lying,
       "> cannot save object file " + path + ": objects wrote other sizes than they counted\n"},
      {"no such folder", dir + "none/x.sav", plain, "> cannot write object file: " + dir + "none/x.sav\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string log_path = test_support::temp_dir() + "log.txt";
    create_log(log_path.c_str(), true);
    EXPECT_FALSE(ser.save(r.path.c_str(), r.obj));
    close_log();
    EXPECT_EQ(test_support::read_file(log_path), r.log);
    EXPECT_EQ(bytes_of(test_support::read_file(path)), file);
    EXPECT_FALSE(std::ifstream(r.path + ".tmp").good());
  }

  // A name of 1023 characters saves over the old file and loads back.
  long_name->m_object_name.assign(1023, 'x');
  ASSERT_TRUE(ser.save(path.c_str(), long_name));
  EXPECT_FALSE(std::ifstream(path + ".tmp").good());
  s_obj* back = ser.load(path.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_object_name, std::string(1023, 'x'));
  // None of these is attached to another, so each needs its own destroy_subtree.
  for (s_obj* o : {back, long_name, lying, plain}) s_serialisation::destroy_subtree(o);
}

// The manager's creator gives every type name a plain s_obj, and the loaded root must belong to
// the manager as its env.
TEST(ObjectFileManager, SavesAndLoadsThroughTheManagersForwarders) {
  test_support::fake_app app;
  std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  ASSERT_TRUE(mgr);
  // The game's creator knows the screen's type.
  mgr->set_object_creator([](const char* type_name, e_gui::i_gui_env* env) {
    s_obj* obj = new s_obj(env);
    obj->m_type_name = type_name;
    return obj;
  });
  s_obj* top = mgr->create_object("screen");
  top->m_object_name = "game_menu";
  for (const char* name : {"scene", "panel"}) {
    s_obj* c = mgr->create_object("object");
    c->m_object_name = name;
    mgr->attach_object(top, c);
  }
  const std::string dir = test_support::temp_dir();
  mgr->save_object_tree((dir + "a.sav").c_str(), top);
  s_obj* back = mgr->load_object_tree((dir + "a.sav").c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_env(), mgr.get());
  EXPECT_EQ(back->m_type_name, "screen");
  ASSERT_EQ(back->m_children.size(), 2u);
  EXPECT_EQ(back->m_children.back()->m_object_name, "panel");
  mgr->save_object_tree((dir + "b.sav").c_str(), back);
  // Re-saving the loaded tree must give a byte-identical file.
  EXPECT_EQ(test_support::read_file(dir + "b.sav"), test_support::read_file(dir + "a.sav"));
  for (s_obj* o : {back, top}) s_serialisation::destroy_subtree(o);
}
