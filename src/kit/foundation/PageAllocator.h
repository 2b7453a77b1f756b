#pragma once
// An allocator whose large blocks (kOwnMappingFrom bytes and more) are mappings of their own,
// given back to the system whole when they go. The heap keeps such blocks once freed: glibc
// raises its threshold for mapping blocks as mapped ones are freed, so the next large block of a
// thread lands in that thread's arena, which keeps it resident after it goes. For buffers made
// once at their size and freed soon after, as a file's bytes read to be decoded.
#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>

namespace kit {

template <class T>
class PageAllocator {
 public:
  using value_type = T;
  static constexpr std::size_t kOwnMappingFrom = std::size_t{1} << 20;

  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor): rebinding

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kOwnMappingFrom) return std::allocator<T>().allocate(count);
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(mapped);
  }
  void deallocate(T* block, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kOwnMappingFrom) {
      std::allocator<T>().deallocate(block, count);
    } else {
      ::munmap(block, bytes);
    }
  }

  template <class U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace kit
