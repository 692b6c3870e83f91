// A fixed set of worker threads that run numbered tasks together with the
// calling thread. The threads start with the pool and are joined when it is
// destroyed; a pool of one thread starts none and runs everything on the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class worker_pool {
 public:
  // `threads` counts the caller: 1 or less starts no thread.
  explicit worker_pool(int threads);
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }

  // Runs task(context, i) for every i in [0, count), each once, spread over
  // the caller and at most `use` - 1 workers (all of them when `use` is 0 or
  // beyond the pool); returns when every task has finished. Only the workers
  // taking part are woken, so a small run costs the others nothing. One run
  // at a time: only the owner calls it.
  void run(int count, void (*task)(void* context, int i), void* context, int use = 0);

 private:
  void work(int index);
  void take_tasks();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::vector<std::condition_variable> wake_;  // one per worker
  std::condition_variable done_;
  uint64_t generation_ = 0;  // counts runs; a worker waits for the next one it takes part in
  bool stopping_ = false;
  int helpers_ = 0;          // workers taking part in the current run: those of index below it
  int busy_ = 0;             // workers still inside the current run
  void (*task_)(void*, int) = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace platform
