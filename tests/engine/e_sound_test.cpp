#include "engine/e_sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/ogg_tone.h"
#include "common/test_support.h"
#include "engine/e_log.h"

namespace {

using e_engine::s_sound;
using e_engine::s_sound_mgr;
using platform::channel_state;

// A manager over its mixer alone; the test pulls what it would play.
struct SoundFixture : ::testing::Test {
  std::string dir, log_path, music, music2, click, beep;
  s_sound_mgr mgr{nullptr};

  void SetUp() override {
    dir = test_support::temp_dir();
    log_path = dir + "log.txt";
    create_log(log_path.c_str(), true);
    music = dir + "music.ogg";
    music2 = dir + "music2.ogg";
    click = dir + "click.ogg";
    beep = dir + "beep.ogg";
    test_support::write_file(music, test_support::ogg_tone(44100, 2, 0.3));
    test_support::write_file(music2, test_support::ogg_tone(22050, 1, 0.3, 300.0));
    test_support::write_file(click, test_support::ogg_tone(44100, 1, 0.2));
    test_support::write_file(beep, test_support::ogg_tone(44100, 1, 0.2, 600.0));
    mgr.init_without_device();
  }
  void TearDown() override { close_log(); }

  std::string log_text() { return test_support::read_file(log_path); }
  std::vector<float> pull(size_t frames) {
    std::vector<float> out(frames * 2);
    mgr.mixer().mix(out.data(), frames);
    return out;
  }
  platform::audio_stream stream(const std::string& name) { return mgr.find(name.c_str())->stream; }
  channel_state state(const std::string& name) { return mgr.mixer().state(stream(name)); }
  float volume(const std::string& name) { return mgr.mixer().get_volume(stream(name)); }
  // What the application's fade_in_music and fade_out_music pass.
  void fade_in(const std::string& name, float seconds) { mgr.fade_music(name.c_str(), true, seconds, false, true); }
  void fade_out(const std::string& name, float seconds) { mgr.fade_music(name.c_str(), false, seconds, true, false); }
  // Read under the audio lock, taken after the table's as the manager does.
  int fade(const std::string& name) {
    s_sound* sound = mgr.find(name.c_str());
    auto audio = mgr.mixer().lock();
    return sound->fade;
  }
};
using Sound = SoundFixture;
using SoundThreads = SoundFixture;

// Sets an environment variable for one test and puts the old value back.
struct scoped_env {
  std::string name;
  bool had;
  std::string old;
  scoped_env(const char* n, const std::string& value) : name(n) {
    const char* v = getenv(n);
    had = v != nullptr;
    if (had) old = v;
    setenv(n, value.c_str(), 1);
  }
  ~scoped_env() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

}  // namespace

TEST_F(Sound, LoadLogsOnceAndFailuresSayBad) {
  EXPECT_TRUE(mgr.load_stream(click.c_str(), false));
  EXPECT_EQ(log_text(), "> try loading stream: " + click + " .... ok\n");
  // Again, even as the other kind: true, no log line, the kind stays.
  EXPECT_TRUE(mgr.load_stream(click.c_str(), true));
  EXPECT_EQ(log_text(), "> try loading stream: " + click + " .... ok\n");
  EXPECT_EQ(mgr.find(click.c_str())->is_music, 0);
  EXPECT_EQ(mgr.find(click.c_str())->local_volume, 1.0f);
  EXPECT_EQ(mgr.find(click.c_str())->fade, 0);

  struct row {
    const char* file;
    std::string bytes;
    bool exists;
  };
  const row bad[] = {{"empty.ogg", "", true}, {"junk.ogg", std::string(3000, 'x'), true}, {"missing.ogg", "", false}};
  for (auto& [file, bytes, exists] : bad) {
    std::string name = dir + file;
    if (exists) test_support::write_file(name, bytes);
    create_log(log_path.c_str(), true);
    EXPECT_FALSE(mgr.load_stream(name.c_str(), false)) << file;
    EXPECT_EQ(log_text(), "> try loading stream: " + name + " ....BAD\n");
    EXPECT_EQ(mgr.find(name.c_str()), nullptr);
    mgr.play(name.c_str(), false);  // a name not loaded does nothing
  }
}

// Each load holds a reference: a sound two holders loaded survives one unload.
TEST_F(Sound, UnloadGivesBackOneLoad) {
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  platform::audio_stream first = stream(click);
  mgr.unload(click.c_str());
  EXPECT_EQ(mgr.find(click.c_str()), nullptr);
  mgr.unload(click.c_str());
  mgr.play(click.c_str(), false);
  EXPECT_FALSE(mgr.mixer().is_active(first));

  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  mgr.unload(click.c_str());
  ASSERT_NE(mgr.find(click.c_str()), nullptr);
  mgr.play(click.c_str(), false);
  EXPECT_EQ(state(click), channel_state::playing);
  mgr.unload(click.c_str());
  EXPECT_EQ(mgr.find(click.c_str()), nullptr);
}

TEST_F(Sound, VolumesStartFullAndClamp) {
  EXPECT_EQ(mgr.get_sound_volume(), 1.0f);
  EXPECT_EQ(mgr.get_music_volume(), 1.0f);
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {std::nanf(""), 0.0f}};
  for (auto [asked, kept] : cases) {
    mgr.set_sound_volume(asked);
    mgr.set_music_volume(asked);
    mgr.set_local_volume(click.c_str(), asked);
    EXPECT_EQ(mgr.get_sound_volume(), kept);
    EXPECT_EQ(mgr.get_music_volume(), kept);
    EXPECT_EQ(mgr.find(click.c_str())->local_volume, kept);
  }
}

// An effect starts at sound volume times its own; later changes of the sound
// volume reach the effects that play, not the stopped ones nor the music.
TEST_F(Sound, EffectVolumeAndLaterChangesReachActiveChannels) {
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  ASSERT_TRUE(mgr.load_stream(beep.c_str(), false));
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  mgr.play(click.c_str(), false);
  std::vector<float> full = pull(4096);

  mgr.set_sound_volume(0.5f);
  mgr.set_local_volume(click.c_str(), 0.5f);
  mgr.play(click.c_str(), false);
  EXPECT_FLOAT_EQ(volume(click), 0.25f);
  std::vector<float> quiet = pull(4096);
  for (size_t i = 0; i < quiet.size(); i += 101) EXPECT_FLOAT_EQ(quiet[i], full[i] * 0.25f);

  mgr.set_local_volume(beep.c_str(), 0.5f);
  float beep_before = volume(beep);
  float music_before = volume(music);
  mgr.set_sound_volume(0.8f);
  EXPECT_FLOAT_EQ(volume(click), 0.4f);
  EXPECT_EQ(volume(beep), beep_before);
  EXPECT_EQ(volume(music), music_before);

  mgr.play(music.c_str(), true);
  mgr.set_music_volume(0.6f);
  EXPECT_FLOAT_EQ(volume(music), 0.6f);
}

TEST_F(Sound, FadeOutRunsToItsEndAndStops) {
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  mgr.play(music.c_str(), true);
  fade_out(music, 0.1f);
  EXPECT_EQ(fade(music), -1);
  pull(4410 + 256);
  EXPECT_EQ(state(music), channel_state::stopped);
  EXPECT_EQ(fade(music), 0);
  EXPECT_EQ(mgr.get_playing_music(), "");
  EXPECT_TRUE(pull(1024) == std::vector<float>(2048, 0.0f));
}

TEST_F(Sound, FadeInAtMusicVolumeZeroPlaysLoopedSilentWithoutSlide) {
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  mgr.set_music_volume(0.0f);
  fade_in(music, 1.0f);
  EXPECT_EQ(state(music), channel_state::playing);
  EXPECT_EQ(volume(music), 0.0f);
  EXPECT_FALSE(mgr.mixer().is_sliding(stream(music)));
  EXPECT_EQ(fade(music), 0);
  pull(44100);  // longer than the file: it loops
  EXPECT_EQ(state(music), channel_state::playing);
  EXPECT_EQ(mgr.get_playing_music(), music);
}

TEST_F(Sound, FadeInRisesToItsVolume) {
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  mgr.set_music_volume(0.8f);
  mgr.set_local_volume(music.c_str(), 0.5f);
  fade_in(music, 0.1f);
  EXPECT_EQ(fade(music), 1);
  EXPECT_EQ(volume(music), 0.0f);
  pull(2205);
  EXPECT_NEAR(volume(music), 0.2f, 0.01f);
  // Lowering the music volume mid-fade slides down to it and ends the fade.
  mgr.set_music_volume(0.2f);
  EXPECT_EQ(fade(music), 1);
  pull(441 + 256);
  EXPECT_FLOAT_EQ(volume(music), 0.1f);
  EXPECT_EQ(fade(music), 0);
  pull(8820);
  EXPECT_FLOAT_EQ(volume(music), 0.1f);
}

// A fade-out's end must not stop the music that a fade-in started again
// before the fade-out was over.
TEST_F(Sound, FadeInCancelsEarlierFadeOut) {
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  fade_in(music, 0.0f);
  pull(256);
  fade_out(music, 0.2f);
  pull(2205);
  fade_in(music, 0.05f);
  pull(44100);
  EXPECT_EQ(state(music), channel_state::playing);
  EXPECT_EQ(volume(music), 1.0f);
  EXPECT_EQ(fade(music), 0);
}

// A volume change during a fade-out leaves it running: the music still ends.
TEST_F(Sound, VolumeChangeDuringFadeOutKeepsItGoing) {
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  mgr.play(music.c_str(), true);
  fade_out(music, 0.1f);
  pull(1000);
  mgr.set_music_volume(0.9f);
  mgr.set_local_volume(music.c_str(), 0.9f);
  pull(4410);
  EXPECT_EQ(state(music), channel_state::stopped);
  EXPECT_EQ(fade(music), 0);
}

TEST_F(Sound, FadesTouchNoEffect) {
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  fade_in(click, 1.0f);
  EXPECT_EQ(state(click), channel_state::stopped);
  mgr.play(click.c_str(), true);
  fade_out(click, 0.01f);
  pull(4410);
  EXPECT_EQ(state(click), channel_state::playing);
  EXPECT_EQ(volume(click), 1.0f);
  EXPECT_EQ(fade(click), 0);
}

// Deactivation pauses every active channel of both kinds; activation resumes
// them; a stopped channel stays stopped. Stopping goes by kind.
TEST_F(Sound, PauseResumeAndStopByKind) {
  ASSERT_TRUE(mgr.load_stream(click.c_str(), false));
  ASSERT_TRUE(mgr.load_stream(beep.c_str(), false));
  ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
  ASSERT_TRUE(mgr.load_stream(music2.c_str(), true));
  EXPECT_EQ(mgr.get_playing_music(), "");
  mgr.play(click.c_str(), true);
  mgr.play(music.c_str(), true);

  mgr.pause_sounds(true);
  mgr.pause_music(true);
  EXPECT_EQ(state(click), channel_state::paused);
  EXPECT_EQ(state(music), channel_state::paused);
  EXPECT_EQ(state(beep), channel_state::stopped);
  EXPECT_EQ(mgr.get_playing_music(), music);
  EXPECT_TRUE(pull(512) == std::vector<float>(1024, 0.0f));

  mgr.pause_sounds(false);
  mgr.pause_music(false);
  EXPECT_EQ(state(click), channel_state::playing);
  EXPECT_EQ(state(music), channel_state::playing);
  EXPECT_EQ(state(beep), channel_state::stopped);
  EXPECT_EQ(state(music2), channel_state::stopped);

  mgr.stop_all_sounds();
  EXPECT_EQ(state(click), channel_state::stopped);
  EXPECT_EQ(state(music), channel_state::playing);
  mgr.play(beep.c_str(), false);
  mgr.stop_all_music();
  EXPECT_EQ(state(music), channel_state::stopped);
  EXPECT_EQ(state(beep), channel_state::playing);
  mgr.stop(mgr.find(beep.c_str()));
  mgr.stop(mgr.find("not loaded"));
  EXPECT_EQ(state(beep), channel_state::stopped);
}

// With no device the manager stays off: loads fail without a log line and
// nothing else happens, but the two volumes are still kept.
TEST(SoundDevice, NoDeviceLeavesManagerOffQuietly) {
  std::string dir = test_support::temp_dir();
  std::string log_path = dir + "log.txt";
  std::string click = dir + "click.ogg";
  test_support::write_file(click, test_support::ogg_tone(44100, 1, 0.1));
  create_log(log_path.c_str(), true);
  {
    scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
    s_sound_mgr mgr(nullptr);
    EXPECT_FALSE(mgr.init());
    EXPECT_FALSE(mgr.load_stream(click.c_str(), false));
    EXPECT_FALSE(mgr.load_stream(click.c_str(), true));
    mgr.play(click.c_str(), true);
    mgr.fade_music(click.c_str(), true, 1.0f, false, true);
    mgr.set_local_volume(click.c_str(), 0.5f);
    mgr.pause_sounds(true);
    mgr.pause_music(false);
    mgr.stop_all_sounds();
    mgr.stop_all_music();
    mgr.unload(click.c_str());
    mgr.set_sound_volume(0.25f);
    mgr.set_music_volume(2.0f);
    EXPECT_EQ(mgr.get_sound_volume(), 0.25f);
    EXPECT_EQ(mgr.get_music_volume(), 1.0f);
    EXPECT_EQ(mgr.get_playing_music(), "");
    EXPECT_EQ(mgr.find(click.c_str()), nullptr);
    mgr.free();
  }
  close_log();
  EXPECT_EQ(test_support::read_file(log_path), "Can't initialize sound device\n");
}

// Through SDL's disk driver: what the device wrote holds the played samples.
TEST(SoundDevice, DiskDriverOutputHoldsPlayedSamples) {
  std::string dir = test_support::temp_dir();
  std::string out_path = dir + "out.raw";
  std::string tone_path = dir + "tone.ogg";
  std::string ogg = test_support::ogg_tone(44100, 2, 0.25);
  test_support::write_file(tone_path, ogg);

  // What the tone mixes to, from a mixer of our own.
  std::vector<float> expected(2048 * 2);
  {
    platform::audio_mixer reference;
    platform::audio_stream s = reference.create_stream(ogg.data(), ogg.size());
    reference.play(s, true);
    reference.mix(expected.data(), 2048);
  }
  {
    scoped_env driver("SDL_AUDIODRIVER", "disk");
    scoped_env file("SDL_DISKAUDIOFILE", out_path);
    s_sound_mgr mgr(nullptr);
    ASSERT_TRUE(mgr.init());
    ASSERT_TRUE(mgr.load_stream(tone_path.c_str(), true));
    mgr.play(tone_path.c_str(), false);
    // The device plays it through.
    EXPECT_TRUE(test_support::wait_until([&] { return mgr.get_playing_music().empty(); }));
    mgr.free();
  }
  std::string raw = test_support::read_file(out_path);
  std::vector<float> written(raw.size() / sizeof(float));
  std::memcpy(written.data(), raw.data(), written.size() * sizeof(float));
  ASSERT_GE(written.size(), expected.size());

  // The first sound frame and the 2047 after it, where the device began it.
  size_t found = written.size();
  for (size_t at = 0; at + expected.size() <= written.size(); at += 2) {
    bool same = true;
    for (size_t i = 0; i < expected.size() && same; ++i) same = std::fabs(written[at + i] - expected[i]) < 1e-6f;
    if (same) {
      found = at;
      break;
    }
  }
  EXPECT_LT(found, written.size());
}

// Loader threads load sounds, set their volumes and give them back while the
// main thread plays, fades and unloads, and the device thread mixes. What it
// must leave: every name held exactly by the references not given back, with
// the kind it was loaded as, and no fade whose end notice went missing.
TEST_F(SoundThreads, LoadersMainThreadAndMixingTogether) {
  std::atomic<bool> running{true};
  std::thread device([&] {
    std::vector<float> out(512);
    while (running) mgr.mixer().mix(out.data(), 256);
  });
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back(dir + "s" + std::to_string(i) + ".ogg");
    test_support::write_file(names.back(), test_support::ogg_tone(22050, 1, 0.05, 300.0 + 50 * i));
  }
  auto is_music = [](size_t i) { return i % 3 == 0; };
  // Each loader keeps one reference to each of its names, from its last
  // round; before that, records come and go as nobody holds them.
  constexpr int loader_rounds = 20;
  std::vector<std::thread> loaders;
  for (int t = 0; t < 2; ++t)
    loaders.emplace_back([&, t] {
      for (int round = 0; round < loader_rounds; ++round)
        for (size_t i = t; i < names.size(); i += 2) {
          mgr.load_stream(names[i].c_str(), is_music(i));
          mgr.set_local_volume(names[i].c_str(), 0.5f);
          if (round + 1 < loader_rounds) mgr.unload(names[i].c_str());
        }
    });
  // The main thread holds its name for one round.
  for (int round = 0; round < 200; ++round) {
    const size_t i = size_t(round) % names.size();
    const char* name = names[i].c_str();
    mgr.load_stream(name, is_music(i));
    mgr.play(name, round % 2 == 0);
    mgr.fade_music(name, true, 0.001f * float(round % 4), round % 3 == 0, round % 3 != 0);
    mgr.set_music_volume(float(round % 5) / 4.0f);
    mgr.set_sound_volume(float(round % 3) / 2.0f);
    mgr.get_playing_music();
    if (round % 11 == 0) mgr.pause_music(round % 2 == 0);
    mgr.unload(name);
  }
  for (auto& t : loaders) t.join();
  running = false;
  device.join();

  // Slides run on mixed time, paused or not: a second of mixing ends every
  // fade, and each one's notice must have cleared its record's fade.
  pull(44100);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    s_sound* sound = mgr.find(names[i].c_str());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->i_refs, 1);
    EXPECT_EQ(sound->is_music != 0, is_music(i));
    EXPECT_EQ(fade(names[i]), 0);
    mgr.unload(names[i].c_str());
    EXPECT_EQ(mgr.find(names[i].c_str()), nullptr);
  }
}

// A fade's end notice never reaches a record whose name was unloaded.
TEST_F(SoundThreads, UnloadDuringFadeNeverReachesFreedRecord) {
  std::atomic<bool> running{true};
  std::thread device([&] {
    std::vector<float> out(64);
    while (running) mgr.mixer().mix(out.data(), 32);
  });
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(mgr.load_stream(music.c_str(), true));
    mgr.fade_music(music.c_str(), true, 0.0f, i % 2 == 0, true);
    fade_out(music, 0.001f);
    // A third of the unloads come after the fade's notice, the rest race it.
    if (i % 3 == 0) {
      EXPECT_TRUE(test_support::wait_until([&] { return fade(music) == 0; }));
    }
    mgr.unload(music.c_str());
  }
  running = false;
  device.join();
  EXPECT_EQ(mgr.find(music.c_str()), nullptr);
}
