/*
 * Loads animation sets from XML files written to a temporary directory and checks what the
 * controller's load builds: the layout of sequences, tracks and keys, and the defaults. It also
 * checks which malformed files are refused, what stays loaded after a refusal, which of two
 * same-named sequences is kept, and loading on threads while objects bind. The helpers write a
 * file and build sequence elements, so each case differs only in the part under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/test_support.h"
#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"

using controller = e_engine::t_s_anim_controller<e_gui::s_frame_object_2d>;

namespace {

// Writes the XML to a file in the temporary directory and returns its path for load.
std::string write_set(const std::string& name, const std::string& xml) {
  std::string path = test_support::temp_dir() + name;
  test_support::write_file(path, xml);
  return path;
}

// One track with one key at time 0, the smallest track the cases accept.
const char* const one_key = "<track cnt=\"1\"><f t=\"0\"/></track>";

// cnt is the number of track elements the sequence claims to hold.
std::string sequence(const char* name, int cnt, const std::string& body) {
  return std::string("<sequence name=\"") + name + "\" cnt=\"" + std::to_string(cnt) + "\">" + body + "</sequence>";
}

}  // namespace

TEST(AnimSetFile, ReadsSequencesTracksAndKeys) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<animations cnt=\"1\">\n"
      " <sequence name=\"walk\" cnt=\"2\">\n"
      "  <track cnt=\"2\" d=\"0.1\" bfa=\"1\">\n"
      "   <f t=\"0\" a=\"1\" col=\"4\"/>\n"
      "   <f t=\"1\" a=\"2\" tr=\"10,20\" type=\"1\"/>\n"
      "   <f t=\"9\"/>\n"  // beyond the count: not read
      "  </track>\n"
      "  <track cnt=\"1\"><f c=\"1,2,3,4\" v=\"0\"/></track>\n"
      " </sequence>\n"
      "</animations>\n";
  controller ctl;
  ASSERT_TRUE(ctl.load(write_set("walk.xml", xml).c_str()));
  auto* seq = ctl.find("walk");
  ASSERT_NE(seq, nullptr);
  // A freshly loaded sequence is held by no binding.
  EXPECT_EQ(seq->i_refs, 0);
  ASSERT_EQ(seq->get_count(), 2u);
  const auto& t0 = (*seq)[0];
  EXPECT_FLOAT_EQ(t0.d, 0.1f);
  EXPECT_EQ(t0.bfa, 1);
  ASSERT_EQ(t0.get_count(), 2u);
  EXPECT_EQ(t0[0].a, 1.0f);
  EXPECT_EQ(t0[0].col, 4.0f);
  EXPECT_EQ(t0[1].t, 1.0f);
  // Comma lists fill arrays from index 0: tr="10,20" sets tr[1] to 20, and c="1,2,3,4" sets c[3]
  // to 4.
  EXPECT_EQ(t0[1].tr[1], 20.0f);
  EXPECT_EQ(t0[1].type, 1);
  const auto& t1 = (*seq)[1];
  EXPECT_FLOAT_EQ(t1.d, 1.0f);  // defaults when absent
  EXPECT_EQ(t1.bfa, 0);
  ASSERT_EQ(t1.get_count(), 1u);
  EXPECT_EQ(t1[0].c[3], 4.0f);
  EXPECT_EQ(t1[0].v, 0);
}

TEST(AnimSetFile, Table) {
  struct set_case {
    const char* what;
    std::string xml;  // empty: no file at all
    bool ok;
    std::vector<std::string> names;  // sequences in the table afterwards
  };
  // The root's cnt need only be present and nonzero: in the skip case it says 1 yet both sequences
  // load, and a sequence with cnt 0 and no tracks is accepted.
  const set_case cases[] = {
      {"missing file", "", false, {}},
      {"wrong root", "<anims cnt=\"1\">" + sequence("a", 1, one_key) + "</anims>", false, {}},
      {"root without cnt", "<animations>" + sequence("a", 1, one_key) + "</animations>", false, {}},
      {"root cnt 0", "<animations cnt=\"0\">" + sequence("a", 1, one_key) + "</animations>", false, {}},
      {"other children are skipped",
       "<animations cnt=\"1\"><note/>" + sequence("a", 1, one_key) + "<x/>" + sequence("b", 0, "") + "</animations>",
       true, {"a", "b"}},
      {"too few tracks: earlier sequences stay",
       "<animations cnt=\"1\">" + sequence("a", 1, one_key) + sequence("b", 3, std::string(one_key) + one_key) +
           sequence("c", 1, one_key) + "</animations>",
       false, {"a"}},
      {"a track must come first", "<animations cnt=\"1\">" + sequence("a", 1, "<f/>" + std::string(one_key)) + "</animations>",
       false, {}},
      {"too few key frames", "<animations cnt=\"1\">" + sequence("a", 1, "<track cnt=\"2\"><f/></track>") + "</animations>",
       false, {}},
      {"key frames must be f", "<animations cnt=\"1\">" + sequence("a", 1, "<track cnt=\"1\"><g/><f/></track>") + "</animations>",
       false, {}},
      {"huge track count is capped by the children",
       "<animations cnt=\"1\">" + sequence("a", 1, "<track cnt=\"4000000000\"><f/></track>") + "</animations>", false, {}},
      {"huge sequence count", "<animations cnt=\"1\"><sequence name=\"a\" cnt=\"-1\">" + std::string(one_key) +
           "</sequence></animations>", false, {}},
  };
  int n = 0;
  for (const set_case& c : cases) {
    // A track cnt of 4000000000 with one key, or a sequence cnt of -1, is refused like any count
    // the children fall short of.
    controller ctl;
    // Each case gets its own file name, so the missing-file case cannot pick up an earlier case's
    // file.
    std::string path = test_support::temp_dir() + "set" + std::to_string(n++) + ".xml";
    if (!c.xml.empty()) test_support::write_file(path, c.xml);
    // When a sequence fails, load answers false, but sequences already read stay in the table and
    // later ones are never read.
    EXPECT_EQ(ctl.load(path.c_str()), c.ok) << c.what;
    EXPECT_EQ(ctl.size(), c.names.size()) << c.what;
    for (const std::string& name : c.names) EXPECT_NE(ctl.find(name), nullptr) << c.what << ": " << name;
  }
}

TEST(AnimSetFile, SameNameKeepsTheFirstSequenceLoaded) {
  const std::string a1 = sequence("a", 1, "<track cnt=\"1\"><f a=\"1\"/></track>");
  const std::string a2 = sequence("a", 1, "<track cnt=\"1\"><f a=\"2\"/></track>");
  controller one;
  ASSERT_TRUE(one.load(write_set("twice.xml", "<animations cnt=\"1\">" + a1 + a2 + "</animations>").c_str()));
  // Within one file the second a is dropped and load still succeeds.
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ((*one.find("a"))[0][0].a, 1.0f);

  controller ctl;
  const std::string first = "<animations cnt=\"1\">" + a1 + "</animations>";
  const std::string second = "<animations cnt=\"1\">" + a2 + sequence("b", 0, "") + "</animations>";
  ASSERT_TRUE(ctl.load(write_set("first.xml", first).c_str()));
  // Across files the first a also stays, while the new b from the second file is added.
  ASSERT_TRUE(ctl.load(write_set("second.xml", second).c_str()));
  EXPECT_EQ(ctl.size(), 2u);
  EXPECT_EQ((*ctl.find("a"))[0][0].a, 1.0f);
}

TEST(AnimSetFileThreads, LoaderThreadsFillTheTableWhileObjectsBind) {
  std::vector<std::string> paths;
  for (int f = 0; f < 2; ++f) {
    std::string xml = "<animations cnt=\"1\">";
    for (int i = 0; i < 50; ++i) xml += sequence(("f" + std::to_string(f) + "_" + std::to_string(i)).c_str(), 1, one_key);
    paths.push_back(write_set("threads" + std::to_string(f) + ".xml", xml + "</animations>"));
  }
  controller ctl;
  std::vector<std::thread> loaders;
  // Each loader thread loads its own file of 50 sequences; p is captured by value so each thread
  // keeps its own path.
  for (const std::string& p : paths) loaders.emplace_back([&ctl, p] { EXPECT_TRUE(ctl.load(p.c_str())); });
  struct binding : e_engine::t_s_anim_settings<e_gui::s_frame_object_2d> {
    void on_message(int) override {}
  };
  int bound = 0;
  // Binding runs at most 50 rounds alongside the loaders. A bind fails quietly for a name not yet
  // loaded, and b gives its reference back when it leaves scope.
  for (int round = 0; round < 50 && bound < 100; ++round) {
    for (int f = 0; f < 2; ++f)
      for (int i = 0; i < 50; ++i) {
        binding b;
        if (ctl.bind(b, "f" + std::to_string(f) + "_" + std::to_string(i))) ++bound;
      }
  }
  for (std::thread& t : loaders) t.join();
  // Once both loaders have joined, all 100 sequences are present and no name was lost.
  EXPECT_EQ(ctl.size(), 100u);
}
