#include "kit/media/Pixels.h"

#include "kit/foundation/MemoryPages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kit {

namespace {

constexpr std::size_t kHugePage = Pixels::kOwnMappingFrom;

std::atomic<std::size_t> mappedNow{0};

// What a mapping of `bytes` takes: whole huge pages.
std::size_t mappingLength(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A zeroed mapping of whole huge pages for `bytes`, beginning at a huge page's boundary, so that
// the kernel can give it huge pages all through; nullptr when the system gives none.
std::uint8_t* mapHugePages(std::size_t bytes) {
  const std::size_t length = mappingLength(bytes);
  void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // The slack before the first boundary and after the length is given back.
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  // Where the system gives no huge pages, they come 4 KB at a time, made ready a step ahead of
  // the rows written (prepareUpTo) rather than faulted in one by one.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  mappedNow.fetch_add(length);
  return reinterpret_cast<std::uint8_t*>(aligned);
}

}  // namespace

Pixels::Pixels(std::size_t bytes) : size_(bytes) {
  if (bytes < kOwnMappingFrom) {
    heap_.resize(bytes);
    return;
  }
  mapped_ = mapHugePages(bytes);
  if (!mapped_) throw std::bad_alloc();
}

Pixels::Pixels(std::vector<std::uint8_t> bytes) : heap_(std::move(bytes)), size_(heap_.size()) {}

Pixels::Pixels(const Pixels& other) : Pixels(other.size_) {
  if (size_ == 0) return;
  if (mapped_) {
    MemoryPages::prepare(mapped_, size_);
    prepared_ = size_;
  }
  std::memcpy(data(), other.data(), size_);
}

Pixels& Pixels::operator=(const Pixels& other) {
  if (this != &other) *this = Pixels(other);
  return *this;
}

Pixels::Pixels(Pixels&& other) noexcept
    : heap_(std::move(other.heap_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      prepared_(std::exchange(other.prepared_, 0)) {
  other.heap_.clear();
}

Pixels& Pixels::operator=(Pixels&& other) noexcept {
  if (this != &other) {
    release();
    heap_ = std::move(other.heap_);
    other.heap_.clear();
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
    prepared_ = std::exchange(other.prepared_, 0);
  }
  return *this;
}

void Pixels::prepareUpTo(std::size_t bytes) {
  if (!mapped_ || bytes <= prepared_ || prepared_ >= size_) return;
  const std::size_t next = std::min(mappingLength(size_), prepared_ + kHugePage);
  MemoryPages::prepare(mapped_ + prepared_, next - prepared_);
  prepared_ = next;
}

Pixels::~Pixels() { release(); }

void Pixels::release() {
  if (mapped_) {
    const std::size_t length = mappingLength(size_);
    ::munmap(mapped_, length);
    mappedNow.fetch_sub(length);
    mapped_ = nullptr;
  }
  heap_ = {};
  size_ = 0;
  prepared_ = 0;
}

std::size_t Pixels::mappedBytes() { return mappedNow.load(); }

bool operator==(const Pixels& a, const Pixels& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool operator==(const Pixels& a, const std::vector<std::uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace kit
