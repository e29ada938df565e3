// The most heap a piece of work held at once beyond what was held when it
// began, counted by the address checker's allocation hooks (the tests run
// under it). Without the checker nothing can be counted: Available()
// answers false and a test that bounds memory skips itself.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIO_HEAP_PEAK 1
#endif
#endif
#if !defined(FOLIO_HEAP_PEAK) && defined(__SANITIZE_ADDRESS__)
#define FOLIO_HEAP_PEAK 1
#endif
#ifdef FOLIO_HEAP_PEAK
#include <sanitizer/allocator_interface.h>
#endif

namespace folio::testing {

class HeapPeak {
 public:
  HeapPeak() {
    Install();
    m_start = Current().load();
    Peak().store(m_start);
  }
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  static bool Available() {
#ifdef FOLIO_HEAP_PEAK
    return true;
#else
    return false;
#endif
  }
  // Bytes: the most held at once since the object was made, beyond the start.
  std::size_t Bytes() const {
    const long long peak = Peak().load();
    return peak > m_start ? static_cast<std::size_t>(peak - m_start) : 0;
  }

 private:
  // Signed: blocks taken before the hooks were installed are given back
  // uncounted.
  static std::atomic<long long>& Current() {
    static std::atomic<long long> bytes{0};
    return bytes;
  }
  static std::atomic<long long>& Peak() {
    static std::atomic<long long> bytes{0};
    return bytes;
  }
#ifdef FOLIO_HEAP_PEAK
  static void OnAllocate(const volatile void*, std::size_t size) {
    const long long now = Current().fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = Peak().load();
    while (now > peak && !Peak().compare_exchange_weak(peak, now)) {
    }
  }
  static void OnFree(const volatile void* block) {
    const void* p = const_cast<const void*>(block);
    if (p && __sanitizer_get_ownership(p))
      Current().fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
  }
#endif
  static void Install() {
#ifdef FOLIO_HEAP_PEAK
    static const int installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
    (void)installed;
#endif
  }

  long long m_start = 0;
};

}  // namespace folio::testing
