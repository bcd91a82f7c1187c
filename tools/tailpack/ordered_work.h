// Work items done on several threads, their results taken in the items' order, so that
// what is made of them does not depend on how many threads there were or which finished
// first.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tailpack {

// Threads for `threads`: itself, or one per core when it is 0.
inline unsigned ThreadCount(unsigned threads) {
  return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

// Calls make(i) for each i below count on ThreadCount(threads) threads and hands each
// result to take(i, result) on the calling thread, in the order of i. An exception from
// make or take stops the work and is thrown here, once every thread has ended.
template <typename Result, typename Make, typename Take>
void DoInOrder(std::size_t count, unsigned threads, Make make, Take take) {
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;
  };
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  const auto work = [&] {
    for (std::size_t i; !stop && (i = next++) < count;) {
      Slot slot;
      try {
        slot.result.emplace(make(i));
      } catch (...) {
        slot.error = std::current_exception();
      }
      slot.done = true;
      {
        const std::lock_guard lock(mutex);
        slots[i] = std::move(slot);
      }
      finished.notify_all();
    }
  };
  std::vector<std::thread> workers;
  const auto join = [&] {
    stop = true;
    for (std::thread& worker : workers) worker.join();
  };
  try {
    for (std::size_t n = std::min<std::size_t>(ThreadCount(threads), count); n > 0; --n) workers.emplace_back(work);
    for (std::size_t i = 0; i < count; ++i) {
      Slot slot;
      {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return slots[i].done; });
        slot = std::move(slots[i]);
      }
      if (slot.error) std::rethrow_exception(slot.error);
      take(i, std::move(*slot.result));
    }
  } catch (...) {
    join();
    throw;
  }
  join();
}

}  // namespace tailpack
