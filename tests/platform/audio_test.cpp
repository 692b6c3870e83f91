#include "platform/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/ogg_tone.h"

namespace {

using platform::audio_mixer;
using platform::audio_stream;
using platform::channel_state;

std::vector<float> pull(audio_mixer& mixer, size_t frames) {
  std::vector<float> out(frames * 2);
  mixer.mix(out.data(), frames);
  return out;
}

audio_stream open_tone(audio_mixer& mixer, const std::string& ogg) {
  audio_stream s = mixer.create_stream(ogg.data(), ogg.size());
  EXPECT_NE(s, 0u);
  return s;
}

// Mixes in blocks until the channel stops; the frames it played.
size_t play_to_end(audio_mixer& mixer, audio_stream s, std::vector<float>& out) {
  const size_t block = 256;
  size_t blocks = 0;
  mixer.play(s, true);
  while (mixer.state(s) == channel_state::playing && blocks < 2000) {
    std::vector<float> part = pull(mixer, block);
    out.insert(out.end(), part.begin(), part.end());
    ++blocks;
  }
  size_t last = out.size() / 2;
  while (last > 0 && out[2 * last - 1] == 0.0f && out[2 * last - 2] == 0.0f) --last;
  return last;
}

struct notice_log {
  std::atomic<int> calls{0};
  static void count(audio_mixer&, audio_stream, void* user) { ++static_cast<notice_log*>(user)->calls; }
};

}  // namespace

// Any source rate and channel count comes out at 44100 Hz stereo, at its
// pitch, for its length; mono reaches both sides, stereo keeps its sides.
TEST(AudioMixer, DecodesResamplesAndMakesStereo) {
  struct row {
    int rate, channels;
    double right_share;  // right amplitude relative to left
  };
  const row rows[] = {{44100, 1, 1.0}, {44100, 2, 0.5}, {22050, 1, 1.0}, {48000, 2, 0.5}, {32000, 3, 1.0 / 3.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.rate << " Hz, " << r.channels << " channels");
    audio_mixer mixer;
    audio_stream s = open_tone(mixer, test_support::ogg_tone(r.rate, r.channels, 0.5));
    std::vector<float> out;
    size_t played = play_to_end(mixer, s, out);
    EXPECT_NEAR(double(played), 22050.0, 64.0);
    EXPECT_NEAR(test_support::tone_frequency(out, 2000, 17640), 441.0, 441.0 * 0.02);
    double left = test_support::rms(out, 0, 2000, 17640);
    EXPECT_NEAR(left, 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(test_support::rms(out, 1, 2000, 17640) / left, r.right_share, 0.03);
  }
}

TEST(AudioMixer, RefusesWhatDoesNotDecode) {
  std::string good = test_support::ogg_tone(44100, 1, 0.2);
  const std::string inputs[] = {"", "OggS", std::string(4096, '\0'), good.substr(0, 60), good.substr(0, good.size() / 3)};
  audio_mixer mixer;
  for (const std::string& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    // A cut inside the headers is refused; one inside the audio plays what it holds.
    audio_stream s = mixer.create_stream(bytes.data(), bytes.size());
    if (s != 0) {
      std::vector<float> out;
      play_to_end(mixer, s, out);
      mixer.free_stream(s);
    }
  }
  EXPECT_EQ(mixer.create_stream(nullptr, 10), 0u);
  EXPECT_EQ(mixer.create_stream(good.data(), 0), 0u);
  EXPECT_EQ(mixer.create_stream(good.data(), 60), 0u);
}

TEST(AudioMixer, StopPauseResumeRestartAndLoop) {
  audio_mixer mixer;
  std::string ogg = test_support::ogg_tone(44100, 2, 0.1);
  audio_stream s = open_tone(mixer, ogg);
  EXPECT_EQ(mixer.state(s), channel_state::stopped);
  EXPECT_TRUE(pull(mixer, 512) == std::vector<float>(1024, 0.0f));

  // Reference: the first 2048 frames in one run.
  mixer.play(s, true);
  std::vector<float> whole = pull(mixer, 2048);

  // Restart plays from the beginning again.
  mixer.play(s, true);
  std::vector<float> first = pull(mixer, 1024);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));

  // Paused: active, silent; resumed: goes on where it was.
  mixer.pause(s);
  EXPECT_EQ(mixer.state(s), channel_state::paused);
  EXPECT_TRUE(mixer.is_active(s));
  EXPECT_TRUE(pull(mixer, 300) == std::vector<float>(600, 0.0f));
  mixer.play(s, false);
  std::vector<float> second = pull(mixer, 1024);
  EXPECT_TRUE(std::equal(second.begin(), second.end(), whole.begin() + 2048));

  // Stopped: inactive and silent; pausing a stopped channel leaves it stopped.
  mixer.stop(s);
  mixer.pause(s);
  EXPECT_EQ(mixer.state(s), channel_state::stopped);
  EXPECT_FALSE(mixer.is_active(s));

  // Not looped it ends after 0.1 s; looped it still plays after 0.5 s.
  mixer.play(s, true);
  pull(mixer, 22050);
  EXPECT_FALSE(mixer.is_active(s));
  mixer.set_loop(s, true);
  mixer.play(s, true);
  std::vector<float> looped = pull(mixer, 22050);
  EXPECT_EQ(mixer.state(s), channel_state::playing);
  EXPECT_NEAR(test_support::rms(looped, 0, 11025, 11025), 0.5 / std::sqrt(2.0), 0.03);
}

TEST(AudioMixer, VolumeScalesAndClamps) {
  audio_mixer mixer;
  audio_stream s = open_tone(mixer, test_support::ogg_tone(44100, 1, 0.2));
  EXPECT_EQ(mixer.get_volume(s), 1.0f);
  mixer.play(s, true);
  std::vector<float> full = pull(mixer, 4096);
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}};
  for (auto [asked, kept] : cases) {
    mixer.set_volume(s, asked);
    EXPECT_EQ(mixer.get_volume(s), kept);
    mixer.play(s, true);
    std::vector<float> out = pull(mixer, 4096);
    for (size_t i = 0; i < out.size(); i += 97) EXPECT_FLOAT_EQ(out[i], full[i] * kept);
  }
}

TEST(AudioMixer, SlideReachesTargetAndNotifiesOnce) {
  audio_mixer mixer;
  audio_stream s = open_tone(mixer, test_support::ogg_tone(44100, 1, 1.0));
  mixer.set_loop(s, true);
  mixer.play(s, true);
  notice_log log;
  mixer.slide_volume(s, 0.0f, 100, &notice_log::count, &log);
  EXPECT_TRUE(mixer.is_sliding(s));
  std::vector<float> ramp = pull(mixer, 2205);  // half way
  EXPECT_EQ(log.calls, 0);
  EXPECT_NEAR(mixer.get_volume(s), 0.5f, 0.01f);
  EXPECT_GT(test_support::rms(ramp, 0, 0, 441), test_support::rms(ramp, 0, 1764, 441));
  pull(mixer, 2205);
  EXPECT_EQ(log.calls, 1);
  EXPECT_FALSE(mixer.is_sliding(s));
  EXPECT_EQ(mixer.get_volume(s), 0.0f);
  pull(mixer, 4410);
  EXPECT_EQ(log.calls, 1);

  // Slides run on mixed time even while the channel is stopped.
  mixer.stop(s);
  mixer.slide_volume(s, 0.8f, 10, &notice_log::count, &log);
  pull(mixer, 441);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(mixer.get_volume(s), 0.8f);
}

// A newer set or slide cancels the older slide, and its notice never comes.
TEST(AudioMixer, NewerVolumeChangeCancelsSlideAndNotice) {
  audio_mixer mixer;
  audio_stream s = open_tone(mixer, test_support::ogg_tone(44100, 1, 0.2));
  notice_log older, newer;

  mixer.slide_volume(s, 0.0f, 50, &notice_log::count, &older);
  mixer.set_volume(s, 0.7f);
  EXPECT_FALSE(mixer.is_sliding(s));
  pull(mixer, 4410);
  EXPECT_EQ(older.calls, 0);
  EXPECT_EQ(mixer.get_volume(s), 0.7f);

  mixer.slide_volume(s, 0.0f, 50, &notice_log::count, &older);
  mixer.slide_volume(s, 0.3f, 0, &notice_log::count, &newer);
  pull(mixer, 4410);
  EXPECT_EQ(older.calls, 0);
  EXPECT_EQ(newer.calls, 1);
  EXPECT_EQ(mixer.get_volume(s), 0.3f);
}

// A notice may call back into the mixer; a freed channel's notice never runs
// and its handle does nothing.
TEST(AudioMixer, NoticeReentersAndFreedChannelIsGone) {
  audio_mixer mixer;
  std::string ogg = test_support::ogg_tone(44100, 1, 0.2);
  audio_stream s = open_tone(mixer, ogg);
  mixer.set_loop(s, true);
  mixer.play(s, true);
  mixer.slide_volume(
      s, 0.0f, 10, [](audio_mixer& m, audio_stream self, void*) { m.stop(self); }, nullptr);
  pull(mixer, 1024);
  EXPECT_EQ(mixer.state(s), channel_state::stopped);

  notice_log log;
  audio_stream t = open_tone(mixer, ogg);
  mixer.play(t, true);
  mixer.slide_volume(t, 0.0f, 10, &notice_log::count, &log);
  mixer.free_stream(t);
  pull(mixer, 1024);
  EXPECT_EQ(log.calls, 0);
  mixer.play(t, true);
  EXPECT_FALSE(mixer.is_active(t));
  EXPECT_EQ(mixer.get_volume(t), 0.0f);
}

// One thread mixes as the device would while another makes, plays, slides
// and frees channels.
TEST(AudioMixerThreads, MixingWhileChannelsComeAndGo) {
  audio_mixer mixer;
  std::string ogg = test_support::ogg_tone(22050, 1, 0.05);
  std::atomic<bool> running{true};
  notice_log log;
  std::thread device([&] {
    std::vector<float> out(512);
    while (running) mixer.mix(out.data(), 256);
  });
  for (int i = 0; i < 200; ++i) {
    audio_stream s = mixer.create_stream(ogg.data(), ogg.size());
    ASSERT_NE(s, 0u);
    mixer.set_loop(s, i % 2 == 0);
    mixer.play(s, true);
    mixer.slide_volume(s, 0.0f, uint32_t(i % 3), &notice_log::count, &log);
    if (i % 5 == 0) mixer.pause(s);
    mixer.free_stream(s);
  }
  running = false;
  device.join();
  EXPECT_LE(log.calls, 200);
}
