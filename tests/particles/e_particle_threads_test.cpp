#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "particles/e_particle.h"

using namespace e_engine::e_particles;

namespace {

std::string effect_file(int loader, int index) {
  std::string name = "fx" + std::to_string(index);
  return "<emmiter name=\"" + name + "\" time_life=\"0.05\"><particle name=\"k" + std::to_string(loader) +
         "\"><grafik name=\"delta_cnt_min\">0:2;</grafik><grafik name=\"delta_cnt_max\">0:2;</grafik>"
         "<grafik name=\"delta_life_min\">0:0.03;</grafik><grafik name=\"delta_life_max\">0:0.03;</grafik>"
         "</particle></emmiter>";
}

}  // namespace

// Loader threads add effects while the main thread starts, stops and steps
// them by name, as resource sections load during play.
TEST(ParticleStorageThreads, LoadersFillTheCatalogueWhileEffectsRun) {
  s_particle_storage storage;
  s_particle_manager mgr;
  ASSERT_TRUE(mgr.create_pools(200, 20));
  mgr.attach_storage(&storage);

  const int loaders = 4, files = 40;
  std::vector<std::thread> threads;
  for (int l = 0; l < loaders; ++l) {
    threads.emplace_back([&storage, l] {
      for (int i = 0; i < files; ++i) {
        // Loaders overlap on half the names: the first definition stays.
        std::string text = effect_file(l, i % 2 ? i : l * files + i);
        storage.load_from_memory(text.data(), static_cast<int>(text.size()));
      }
    });
  }
  for (int tick = 0; tick < 400; ++tick) {
    std::string name = "fx" + std::to_string(tick % (loaders * files));
    mgr.start_emmiter(0.0f, 0.0f, name, 0, "");
    if (tick % 5 == 0) mgr.stop_emmiter("fx" + std::to_string((tick / 5) % (loaders * files)));
    mgr.update();
  }
  for (std::thread& t : threads) t.join();

  auto lock = storage.lock();
  size_t count = 0;
  for (auto pos = storage.begin_emmiters(); pos != storage.end_emmiters(); ++pos) {
    ++count;
    EXPECT_EQ(pos->second->m_particles.size(), 1u) << pos->first;
  }
  // Odd indices are shared by every loader, even ones are each loader's own.
  EXPECT_EQ(count, static_cast<size_t>(files / 2 + loaders * files / 2));
}
