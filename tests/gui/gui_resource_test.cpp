/*
 * Tests how s_gui_resource reads a resource catalogue and preloads its sections on loader threads.
 * load_gate numbers every fake load and holds each one until the test allows it, and it records
 * every release, so a test can freeze a loader at a known resource. gated_app and gated_env send
 * each load and release of the fake application and GUI environment through one shared gate.
 * recording_listener stores each progress call and whether it came from the thread that built the
 * listener. Each test writes its catalogue into the temp directory, reads it, then starts, waits
 * for or stops loads.
 */
#include "gui/gui_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_gui_env.h"
#include "common/fake_image.h"
#include "common/test_support.h"
#include "engine/e_log.h"
#include "gui/gui_manager.h"
#include "platform/platform_os.h"

using e_gui::s_gui_resource;
using e_gui::s_listener_preload;

namespace {

// Holds every load until the test allows it: loads are numbered from 1 in
// the order they begin, and load k waits until `allowed` reaches k.
class load_gate {
 public:
  // Blocks the calling loader thread. The number is taken under the lock before waiting, so loads
  // are numbered in the order they start. Example: after allow(1), load 1 returns at once and load
  // 2 waits until allow(INT_MAX).
  void enter(const std::string& name) {
    std::unique_lock<std::mutex> lock(m);
    loads.push_back(name);
    const int mine = static_cast<int>(loads.size());
    // Wakes wait_entered, which shares this condition variable with waiting loaders.
    cv.notify_all();
    cv.wait(lock, [&] { return mine <= allowed; });
    // The throw comes only after the gate opens, so a failing load still counts as started and
    // obeys the test's timing.
    if (name == fail_name) throw std::runtime_error("disk on fire");
  }
  // Counts loads still held at the gate too, so on return the loader is known to be inside load n.
  void wait_entered(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return loads.size() >= n; });
  }
  // allow(0) holds every load, and INT_MAX lets all through. Lowering the limit does not recall
  // loads already past the gate.
  void allow(int n) {
    std::lock_guard<std::mutex> lock(m);
    allowed = n;
    cv.notify_all();
  }
  std::vector<std::string> loaded() {
    std::lock_guard<std::mutex> lock(m);
    return loads;
  }
  // Releases and volume settings share one list, in call order.
  void record(const std::string& what) {
    std::lock_guard<std::mutex> lock(m);
    releases.push_back(what);
  }
  std::vector<std::string> released() {
    std::lock_guard<std::mutex> lock(m);
    return releases;
  }

  std::string fail_name;  // a load of this name throws

 private:
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> loads;
  std::vector<std::string> releases;
  // Starts open, so tests that never call allow never block.
  int allowed = INT_MAX;
};

class gated_app : public test_support::fake_app {
 public:
  explicit gated_app(load_gate& g) : gate(g) {}
  e_engine::i_image* load_image(const char* name, bool) override {
    gate.enter(name);
    // A name containing "missing" fails with nullptr after passing the gate, so a failed load is
    // still logged as started. Every successful load answers the address of the same image member.
    return std::string(name).find("missing") == std::string::npos ? &image : nullptr;
  }
  // The comma operator runs the gated load, then answers true.
  bool load_sound(const char* name) override { return gate.enter(name), true; }
  bool load_music(const char* name) override { return gate.enter(name), true; }
  bool load_font(const char* name) override { return gate.enter(name), true; }
  void set_local_volume(const char* name, float v) override {
    // std::to_string prints six decimals, so a volume of 0.5 is recorded as "volume s.ogg
    // 0.500000".
    gate.record("volume " + std::string(name) + " " + std::to_string(v));
  }
  void release_image_by_name(const char* name) override { gate.record("image " + std::string(name)); }
  void release_font_by_name(const char* name) override { gate.record("font " + std::string(name)); }
  void unload_sound(const char* name) override { gate.record("sound " + std::string(name)); }
  void unload_music(const char* name) override { gate.record("music " + std::string(name)); }

  load_gate& gate;
  test_support::fake_image image;
};

class gated_env : public test_support::fake_gui_env {
 public:
  gated_env(load_gate& g, e_engine::i_app* a) : gate(g), app(a) {}
  // Code that reaches the application through the environment sees the gated loads.
  e_engine::i_app* get_app() override { return app; }
  bool load_emmiter(const char* name) override { return gate.enter(name), true; }
  bool load_ani_set(const char* name) override { return gate.enter(name), true; }
  void unload_ani_set(const char* name) override { gate.record("ani_set " + std::string(name)); }

  load_gate& gate;
  e_engine::i_app* app;
};

struct progress_call {
  std::string section;
  std::string resource;
  float fraction;
  // True only when the call ran on the thread that constructed the listener.
  bool on_caller_thread;
};

class recording_listener : public s_listener_preload {
 public:
  void on_preload_progress(const char* section, const char* resource, float fraction) override {
    std::lock_guard<std::mutex> lock(m);
    calls.push_back({section, resource, fraction, std::this_thread::get_id() == caller});
    cv.notify_all();
  }
  // Returns once the newest call has fraction exactly 1.0f. It blocks for good if a load never
  // makes its final call.
  void wait_final() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return !calls.empty() && calls.back().fraction == 1.0f; });
  }
  std::vector<progress_call> get() {
    std::lock_guard<std::mutex> lock(m);
    return calls;
  }

 private:
  // Captured at construction, so a listener must be built on the test thread for on_caller_thread
  // to mean "not the loader".
  std::thread::id caller = std::this_thread::get_id();
  std::mutex m;
  std::condition_variable cv;
  std::vector<progress_call> calls;
};

// Writes the catalogue text as <dir>resource.xml and answers the path to read.
std::string write_catalogue(const std::string& xml) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "resource.xml", xml);
  // The answer has no ".xml", and the tests below pass it unchanged to the reader.
  return dir + "resource";
}

// The fractions a loader reports for n resources, in the loader's float arithmetic.
std::vector<float> expected_fractions(size_t n) {
  std::vector<float> out;
  const float step = 1.0f / static_cast<float>(n);
  float f = 0.0f;
  for (size_t i = 0; i < n; ++i, f += step) out.push_back(f);
  out.push_back(1.0f);
  return out;
}

// Has every attribute the reader requires (w, h, name, txts_0). With no lang_def, the language is
// txts_0, "t/en.txt".
const char* const head = R"(<game w="1024" h="768" name="Tarn" txts_0="t/en.txt">)";

}  // namespace

// Each row compares the whole log text. A missing or empty required attribute, a lang_def index
// with no txts file, or a root other than game answers false with one error line. Duplicate
// sections or resources are only logged and the read still answers true. Unknown tags are ignored
// without a log line.
TEST(ResourceCatalogue, ReadsOrRefusesWithExactLogLines) {
  struct row {
    const char* what;
    std::string xml;
    bool result;
    const char* log;  // "%P" stands for the path read
  };
  const row rows[] = {
      {"complete", std::string(head) + "<resource_sections><section>a<image>x.jpg</image></section>"
                                       "</resource_sections></game>",
       true, ""},
      {"no w", R"(<game h="768" name="Tarn" txts_0="t"/>)", false,
       "\n\n>ERROR(Cannot find section 'w' in file: '%P')\n\n"},
      {"no h", R"(<game w="1024" name="Tarn" txts_0="t"/>)", false,
       "\n\n>ERROR(Cannot find section 'h' in file: '%P')\n\n"},
      {"empty name", R"(<game w="1024" h="768" name="" txts_0="t"/>)", false,
       "\n\n>ERROR(Cannot find section 'name' in file: '%P')\n\n"},
      {"language past the list", R"(<game w="1" h="1" name="n" lang_def="1" txts_0="t"/>)", false,
       "\n\n>ERROR(Cannot find section 'txts_1' in file: '%P')\n\n"},
      {"no language files", R"(<game w="1" h="1" name="n"/>)", false,
       "\n\n>ERROR(Cannot find section 'txts_0' in file: '%P')\n\n"},
      {"not game first", R"(<root><game w="1" h="1" name="n" txts_0="t"/></root>)", false,
       "\n\n>ERROR(Cannot find section 'game' in file: '%P')\n\n"},
      {"other first child", std::string(head) + "<other/><resource_sections><section>a</section>"
                                                "</resource_sections></game>",
       true, ""},
      {"no resource_sections", std::string(head) + "</game>", true, ""},
      {"duplicate section", std::string(head) + "<resource_sections><section>a</section><section>a</section>"
                                                "</resource_sections></game>",
       true, "\n\n>ERROR(Dublicate of section: 'a')\n\n"},
      {"duplicate resource", std::string(head) + "<resource_sections><section>a<image>x.jpg</image>"
                                                 "<sound>x.jpg</sound></section></resource_sections></game>",
       true, "\n\n>ERROR(Dublicate of resource: 'x.jpg')\n\n"},
      {"unknown kinds", std::string(head) + "<resource_sections><section>a<movie>m</movie><image>x</image>"
                                            "</section><group>b</group></resource_sections></game>",
       true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = write_catalogue(r.xml);
    const std::string log_path = test_support::temp_dir() + "log.txt";
    // Each row starts its own log. It is closed before being read back, so the comparison sees all
    // of its text.
    create_log(log_path.c_str(), true);
    test_support::fake_gui_env env;
    s_gui_resource res(&env);
    EXPECT_EQ(res.load_resource_catalogue(path.c_str()), r.result);
    close_log();
    std::string expected = r.log;
    const size_t at = expected.find("%P");
    // Error lines quote the path exactly as it was passed to the reader.
    if (at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(test_support::read_file(log_path), expected);
  }
}

TEST(ResourceCatalogue, KeepsSettingsSectionsAndResourceAttributes) {
  // lang_def="2" picks txts_2, "fr". txts_4 is never read, because the list stops at the first
  // missing index. The empty <section></section> has no name.
  const std::string path = write_catalogue(
      R"(<game w="1024" h="768" name="Tarn" lang_def="2" txts_0="en" txts_1="de" txts_2="fr" txts_4="x">)"
      "<resource_sections>"
      "<section>main<image cols=\"4\" rows=\"2\">a.jpg</image><image>b.jpg</image>"
      "<sound volume=\"0.25\">s.ogg</sound><sound>t.ogg</sound><music>m.ogg</music>"
      "<font>f.xml</font><effect>e.xml</effect><ani_set>an.xml</ani_set></section>"
      "<section></section><section>empty</section>"
      "</resource_sections></game>");
  test_support::fake_gui_env env;
  s_gui_resource res(&env);
  ASSERT_TRUE(res.load_resource_catalogue(path.c_str()));
  EXPECT_EQ(res.get_width(), 1024);
  EXPECT_EQ(res.get_height(), 768);
  EXPECT_STREQ(res.get_game_name(), "Tarn");
  EXPECT_EQ(res.get_language_index(), 2);
  EXPECT_STREQ(res.get_language(), "fr");
  EXPECT_EQ(res.game().m_text_files, (std::vector<std::string>{"en", "de", "fr"}));  // ends at txts_3
  // An index past the language list answers an empty string.
  EXPECT_STREQ(res.get_text_file(3), "");
  EXPECT_EQ(res.game().m_sections.size(), 2u);  // the unnamed one is skipped
  ASSERT_NE(res.find_section("empty"), nullptr);
  EXPECT_TRUE(res.find_section("empty")->m_resources.empty());
  const e_gui::s_section* main = res.find_section("main");
  ASSERT_NE(main, nullptr);
  const auto& r = main->m_resources;
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r.at("a.jpg").kind, e_gui::res_image);
  EXPECT_EQ(r.at("a.jpg").i_cols, 4);
  EXPECT_EQ(r.at("a.jpg").i_rows, 2);
  // Without attributes, an image gets 1 column and 1 row, and a sound gets volume 1.0, as t.ogg
  // shows below.
  EXPECT_EQ(r.at("b.jpg").i_cols, 1);
  EXPECT_EQ(r.at("b.jpg").i_rows, 1);
  EXPECT_EQ(r.at("s.ogg").f_volume, 0.25f);
  EXPECT_EQ(r.at("t.ogg").f_volume, 1.0f);
  EXPECT_EQ(r.at("m.ogg").kind, e_gui::res_music);
  EXPECT_EQ(r.at("f.xml").kind, e_gui::res_font);
  EXPECT_EQ(r.at("e.xml").kind, e_gui::res_effect);
  EXPECT_EQ(r.at("an.xml").kind, e_gui::res_ani_set);
  // Reading only records resources: no section is loading or loaded yet.
  EXPECT_FALSE(main->b_loading.load());
  EXPECT_FALSE(main->b_loaded.load());

  // A second read starts from an empty record; a missing file answers false.
  const std::string other = write_catalogue(R"(<game w="5" h="6" name="B" txts_0="only"/>)");
  // Leftovers from the first read would show here as a stale language index or sections.
  ASSERT_TRUE(res.load_resource_catalogue(other.c_str()));
  EXPECT_EQ(res.game().m_text_files, std::vector<std::string>{"only"});
  EXPECT_EQ(res.get_language_index(), 0);
  EXPECT_TRUE(res.game().m_sections.empty());
  EXPECT_FALSE(res.load_resource_catalogue((test_support::temp_dir() + "none").c_str()));
}

// A catalogue over the gated application, read from the text given.
struct preload_fixture {
  // Members initialise in declaration order, so gate exists before app and env take references to
  // it. In reverse, res is destroyed first, while env, app and gate still exist.
  explicit preload_fixture(const std::string& sections)
      : app(gate), env(gate, &app), res(new s_gui_resource(&env)) {
    const std::string path = write_catalogue(std::string(head) + "<resource_sections>" + sections +
                                             "</resource_sections></game>");
    EXPECT_TRUE(res->load_resource_catalogue(path.c_str()));
  }
  load_gate gate;
  gated_app app;
  gated_env env;
  std::unique_ptr<s_gui_resource> res;
};

TEST(PreloadThreads, ReportsProgressInOrderOnTheLoaderThreadAndUnloadsByKind) {
  preload_fixture f(
      "<section>main<image>i.jpg</image><image>missing.jpg</image><sound volume=\"0.5\">s.ogg</sound>"
      "<music>m.ogg</music><font>f.xml</font><effect>e.xml</effect><ani_set>a.xml</ani_set></section>"
      "<section>empty</section>");
  recording_listener listener;
  // preload_section answers 1 when a load starts, 2 when the section is already loaded, and 0 for
  // an unknown section, a null listener or a load that did not finish. With false, the call
  // returns before the load ends, so the test waits for the final call.
  ASSERT_EQ(f.res->preload_section("main", &listener, false), 1);
  listener.wait_final();
  std::vector<progress_call> calls = listener.get();
  // Seven resources give eight calls: 0, 1/7, ... summed in float, then 1.0.
  const std::vector<float> fractions = expected_fractions(7);
  ASSERT_EQ(calls.size(), fractions.size());
  std::set<std::string> names;
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].section, "main");
    EXPECT_EQ(calls[i].fraction, fractions[i]) << i;
    // Every report, the final one included, comes from the loader thread.
    EXPECT_FALSE(calls[i].on_caller_thread);
    if (i + 1 < calls.size()) names.insert(calls[i].resource);
  }
  // The final call names no resource, so it is kept out of the name set above.
  EXPECT_EQ(calls.back().resource, "");
  // A failed load is counted in the fractions like the others.
  EXPECT_EQ(names, (std::set<std::string>{"i.jpg", "missing.jpg", "s.ogg", "m.ogg", "f.xml", "e.xml", "a.xml"}));
  EXPECT_EQ(f.gate.loaded().size(), 7u);

  // Loaded: the next preload answers 2 and the listener hears nothing.
  recording_listener again;
  // With true, the call returns only after the load ends, so the listener can be read at once. A
  // loaded section starts nothing.
  EXPECT_EQ(f.res->preload_section("main", &again, true), 2);
  EXPECT_TRUE(again.get().empty());

  // What loaded is given back by kind; the effect stays, the failed image is not released.
  EXPECT_TRUE(f.res->unload_section("main"));
  std::vector<std::string> released = f.gate.released();
  std::sort(released.begin(), released.end());
  // There is no effect entry, and missing.jpg, which loaded as nullptr, is not released. The list
  // also holds the single set_local_volume call for s.ogg at its catalogue volume of 0.5.
  EXPECT_EQ(released, (std::vector<std::string>{"ani_set a.xml", "font f.xml", "image i.jpg", "music m.ogg",
                                                "sound s.ogg", "volume s.ogg 0.500000"}));
  EXPECT_FALSE(f.res->unload_section("nowhere"));
  EXPECT_EQ(f.res->preload_section("main", &again, true), 2);  // the section stays marked loaded

  // No resources: only the final call, and no division by zero.
  recording_listener empty;
  // Zero resources still start a load, which answers 1 with just ("", 1.0).
  EXPECT_EQ(f.res->preload_section("empty", &empty, true), 1);
  calls = empty.get();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].resource, "");
  EXPECT_EQ(calls[0].fraction, 1.0f);

  // Both refusals leave the listener untouched; here, empty already holds the call from above.
  EXPECT_EQ(f.res->preload_section("nowhere", &empty, false), 0);
  EXPECT_EQ(f.res->preload_section("main", nullptr, false), 0);
}

TEST(PreloadThreads, PreloadOfALoadingSectionJoinsItWithoutLoadingTwice) {
  preload_fixture f("<section>s<image>a</image><image>b</image><image>c</image></section>");
  // Resource a passes the gate and b is held, so the section stays in the loading state while the
  // second preload arrives.
  f.gate.allow(1);
  recording_listener first, second;
  ASSERT_EQ(f.res->preload_section("s", &first, false), 1);
  f.gate.wait_entered(2);  // the second load waits
  // Joining answers 1 but starts no new loader, as the three gated loads below show.
  EXPECT_EQ(f.res->preload_section("s", &second, false), 1);
  f.gate.allow(INT_MAX);
  first.wait_final();
  second.wait_final();
  EXPECT_EQ(f.gate.loaded().size(), 3u);  // each resource once: one reference each
  EXPECT_EQ(first.get().size(), 4u);
  // The joining listener hears the rest of the load, ending with ("", 1.0).
  const std::vector<progress_call> tail = second.get();
  ASSERT_GE(tail.size(), 1u);
  EXPECT_EQ(tail.back().resource, "");
  const std::vector<progress_call> all = first.get();
  // The joiner's calls match the last calls the first listener got, fraction for fraction, because
  // both hear the same load.
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(tail[i].fraction, all[all.size() - tail.size() + i].fraction);
  // After the shared load ends, the section reports as loaded.
  EXPECT_EQ(f.res->preload_section("s", &second, false), 2);
}

TEST(PreloadThreads, EleventhConcurrentSectionAnswersZeroUntilASlotFrees) {
  std::string sections;
  for (int i = 0; i < 11; ++i) sections += "<section>s" + std::to_string(i) + "<font>f" + std::to_string(i) + "</font></section>";
  preload_fixture f(sections);
  // Every first load is held, so none of the ten loaders can finish and free a slot.
  f.gate.allow(0);
  std::vector<recording_listener> listeners(11);
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(f.res->preload_section(("s" + std::to_string(i)).c_str(), &listeners[i], false), 1) << i;
  // Once ten loads have started, ten loaders are running together.
  f.gate.wait_entered(10);
  EXPECT_TRUE(f.res->any_loader_busy());
  // The refused section starts nothing, and its listener stays empty below.
  EXPECT_EQ(f.res->preload_section("s10", &listeners[10], false), 0);
  f.gate.allow(INT_MAX);
  for (int i = 0; i < 10; ++i) listeners[i].wait_final();
  EXPECT_TRUE(listeners[10].get().empty());
  // After the ten finish, a single font gives two calls: 0 and 1.0.
  EXPECT_EQ(f.res->preload_section("s10", &listeners[10], true), 1);
  EXPECT_EQ(listeners[10].get().size(), 2u);
}

TEST(PreloadThreads, UnloadMidLoadStopsBeforeTheNextResourceWithoutCompletion) {
  preload_fixture f("<section>s<image>a</image><image>b</image><image>c</image></section>");
  // Resource a passes and the next one is held, so the loader sits inside its second load.
  f.gate.allow(1);
  recording_listener listener;
  ASSERT_EQ(f.res->preload_section("s", &listener, false), 1);
  f.gate.wait_entered(2);
  bool unloaded = false;
  // Unload runs on its own thread because it may wait for the loader, which stays held in the gate
  // until allow below.
  std::thread unloader([&] { unloaded = f.res->unload_section("s"); });
  // The cancel flag is seen before the gate opens, so the loader stops after its current resource.
  // The only loader uses slot 0.
  EXPECT_TRUE(test_support::wait_until([&] { return f.res->get_slot(0).cancel.load(); }));
  f.gate.allow(INT_MAX);
  unloader.join();
  EXPECT_TRUE(unloaded);
  const std::vector<std::string> loaded = f.gate.loaded();
  EXPECT_EQ(loaded.size(), 2u);  // the third never started
  const std::vector<progress_call> calls = listener.get();
  ASSERT_EQ(calls.size(), 1u);  // only the first resource's report
  EXPECT_EQ(calls[0].fraction, 0.0f);
  // Both loaded images are given back.
  std::vector<std::string> released = f.gate.released();
  std::sort(released.begin(), released.end());
  // Which two names loaded depends on the order the section keeps them in, so the expected entries
  // come from the loaded list.
  EXPECT_EQ(released, (std::vector<std::string>{"image " + std::min(loaded[0], loaded[1]),
                                                "image " + std::max(loaded[0], loaded[1])}));
  // The stopped section loads again from the start.
  recording_listener again;
  // Four calls: three resources and the final one, so no state was kept from the stopped load.
  EXPECT_EQ(f.res->preload_section("s", &again, true), 1);
  EXPECT_EQ(again.get().size(), 4u);
}

// A waited load given up (the game asked to end) stops after the resource
// it is loading, makes no final call and answers 0; asked while it runs,
// `give_up` alone decides when.
TEST(PreloadThreads, AWaitGivenUpStopsTheLoadAfterItsResource) {
  preload_fixture f("<section>s<image>a</image><image>b</image><image>c</image></section>");
  f.gate.allow(1);
  recording_listener listener;
  std::atomic<bool> asked_to_end{false};
  uint8_t answer = 9;
  // answer starts at 9, which the preload never answers, so the check below shows the waiter
  // really set it.
  std::thread waiter([&] { answer = f.res->preload_section("s", &listener, true, [&] { return asked_to_end.load(); }); });
  f.gate.wait_entered(2);  // the second resource is loading; the wait goes on
  asked_to_end = true;
  // Waiting for the cancel before the gate opens ensures the third load never begins.
  EXPECT_TRUE(test_support::wait_until([&] { return f.res->get_slot(0).cancel.load(); }));
  f.gate.allow(INT_MAX);
  waiter.join();
  // The waited call answers 0, not 1, when give_up stopped it.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(f.gate.loaded().size(), 2u);  // the third never started
  EXPECT_EQ(listener.get().size(), 1u);   // no final call
  EXPECT_FALSE(f.res->find_section("s")->b_loaded.load());

  // Never given up, the wait lasts to the end of the load.
  recording_listener whole;
  // A give_up that always answers false lets the load finish: three reports and the final call.
  EXPECT_EQ(f.res->preload_section("s", &whole, true, [] { return false; }), 1);
  EXPECT_EQ(whole.get().size(), 4u);
}

// At the game's end every running load is asked to stop at once: none goes
// on to its next resource while another section's loader is waited for.
TEST(PreloadThreads, StoppingAllLoadsStopsEachAfterItsCurrentResource) {
  preload_fixture f("<section>s<image>a</image><image>b</image></section>"
                    "<section>t<image>c</image><image>d</image></section>");
  // Both loaders are held in their first load, so neither can report or move on before the stop.
  f.gate.allow(0);
  recording_listener s, t;
  ASSERT_EQ(f.res->preload_section("s", &s, false), 1);
  ASSERT_EQ(f.res->preload_section("t", &t, false), 1);
  f.gate.wait_entered(2);  // each loader in its first resource
  // Sets the stop for both loaders before either is released from the gate.
  f.res->stop_all_loads();
  f.gate.allow(INT_MAX);
  EXPECT_TRUE(f.res->unload_section("s"));
  EXPECT_TRUE(f.res->unload_section("t"));
  EXPECT_EQ(f.gate.loaded().size(), 2u);  // one resource each
  // Neither listener hears anything, not even a report for the resource that finished loading.
  EXPECT_TRUE(s.get().empty());
  EXPECT_TRUE(t.get().empty());
}

TEST(PreloadThreads, ManagerDestroyedMidPreloadJoinsItsLoadersAndCallsNoListenerAfterwards) {
  load_gate gate;
  gated_app app(gate);
  // The manager gets only the gated application, so its own environment reaches the gate only
  // through the app's loads.
  e_gui::s_gui_manager* mgr = e_gui::create_gui_manager(&app);
  ASSERT_NE(mgr, nullptr);
  const std::string path = write_catalogue(std::string(head) +
                                           "<resource_sections><section>s<image>a</image><image>b</image>"
                                           "<image>c</image></section></resource_sections></game>");
  ASSERT_TRUE(mgr->load_resources(path.c_str()));
  EXPECT_EQ(mgr->get_width(), 1024);
  // With no lang_def, the language is txts_0 from head.
  EXPECT_STREQ(mgr->get_language(), "t/en.txt");
  gate.allow(1);
  auto listener = std::make_unique<recording_listener>();
  ASSERT_EQ(mgr->preload_section("s", listener.get(), false), 1);
  gate.wait_entered(2);
  const s_gui_resource* res = mgr->get_resource();
  // The delete runs on another thread because it does not finish while the loader is held at the
  // gate.
  std::thread destroyer([mgr] { delete mgr; });
  // The pointer was taken before the delete began, and the abort flag shows the manager has begun
  // stopping its loaders.
  EXPECT_TRUE(test_support::wait_until([&] { return res->is_abort_requested(); }));
  gate.allow(INT_MAX);
  destroyer.join();
  const std::vector<progress_call> calls = listener->get();
  listener.reset();  // a late call would now touch freed memory
  EXPECT_EQ(gate.loaded().size(), 2u);
  // Only resource a's report arrived, and the final call never came.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls.back().fraction, 1.0f);
}

TEST(PreloadThreads, LoaderThatThrowsFreesItsSlotAndAnswersZero) {
  preload_fixture f("<section>s<image>a</image><image>boom</image></section>");
  // a loads, then the load of boom throws once the gate lets it through.
  f.gate.fail_name = "boom";
  const std::string log_path = test_support::temp_dir() + "log.txt";
  create_log(log_path.c_str(), true);
  recording_listener listener;
  // A waited load that throws answers 0, logs one line with the exception text and frees its slot.
  EXPECT_EQ(f.res->preload_section("s", &listener, true), 0);
  close_log();
  EXPECT_FALSE(f.res->any_loader_busy());
  EXPECT_EQ(test_support::read_file(log_path), "> loading of section 's' failed: disk on fire\n");
  for (const progress_call& c : listener.get()) EXPECT_NE(c.fraction, 1.0f);
  f.gate.fail_name.clear();
  // The listener is reused, so back() is the final call of this new load.
  EXPECT_EQ(f.res->preload_section("s", &listener, true), 1);
  EXPECT_EQ(listener.get().back().fraction, 1.0f);
}
