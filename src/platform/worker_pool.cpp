/*
 * Runs numbered tasks on the calling thread and a fixed set of workers, which all claim indices
 * from one atomic counter. run publishes the task under the mutex, bumps generation_ and wakes
 * only the first helpers_ workers through their own condition variables; it then takes tasks
 * itself and waits until busy_ drops to 0.
 */
#include "platform/worker_pool.h"

#include <algorithm>

namespace platform {

worker_pool::worker_pool(int threads) : wake_(size_t(std::max(0, threads - 1))) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i - 1); });
}

worker_pool::~worker_pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (std::condition_variable& w : wake_) w.notify_one();
  for (std::thread& t : workers_) t.join();
}

void worker_pool::take_tasks() {
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_;
       i = next_.fetch_add(1, std::memory_order_relaxed))
    task_(context_, i);
}

void worker_pool::run(int count, void (*task)(void*, int), void* context, int use) {
  if (count <= 0) return;
  const int workers = int(workers_.size());
  // The caller always works, so helpers are capped at count - 1: 10 tasks with 3 workers and use 2
  // give min(9, 3, 1) = 1 helper.
  const int helpers = std::min({count - 1, workers, use > 0 ? use - 1 : workers});
  if (helpers <= 0) {
    for (int i = 0; i < count; ++i) task(context, i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = task;
    context_ = context;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    helpers_ = helpers;
    busy_ = helpers;
    ++generation_;
  }
  for (int i = 0; i < helpers; ++i) wake_[size_t(i)].notify_one();
  take_tasks();
  // Every worker taking part checks in before the run's fields may change again.
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void worker_pool::work(int index) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A run this worker sits out leaves `seen` behind; the next run it
      // takes part in still differs from it.
      wake_[size_t(index)].wait(lock, [&] { return stopping_ || (generation_ != seen && index < helpers_); });
      if (stopping_) return;
      seen = generation_;
    }
    take_tasks();
    std::lock_guard<std::mutex> lock(mutex_);
    // The last helper to leave the run wakes the caller waiting in run.
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace platform
