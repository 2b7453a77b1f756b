#pragma once
// Whether the sanitizers' allocation hooks are there: the test build always runs under a
// sanitizer; elsewhere a test that needs them skips.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LZ_TEST_ALLOCATOR_HOOKS 1
#endif
#endif
#if !defined(LZ_TEST_ALLOCATOR_HOOKS) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define LZ_TEST_ALLOCATOR_HOOKS 1
#endif

#ifdef LZ_TEST_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace lz::test {

#ifdef LZ_TEST_ALLOCATOR_HOOKS
inline constexpr bool kAllocatorHooks = true;
#else
inline constexpr bool kAllocatorHooks = false;
#endif

}  // namespace lz::test
