#include "kit/media/Pixels.h"

#include "kit/foundation/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kit {

namespace {

constexpr std::size_t kHugePage = Pixels::kOwnMappingFrom;

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t roundedUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// What a mapping of `bytes` takes: whole pages.
std::size_t mappingLength(std::size_t bytes) { return roundedUp(bytes, pageSize()); }

// A zeroed mapping of whole pages for `bytes`, beginning at a huge page's boundary, so that the
// kernel can give huge pages to all the whole huge pages within it; nullptr when the system
// gives none.
std::uint8_t* mapPixels(std::size_t bytes) {
  const std::size_t length = mappingLength(bytes);
  const std::size_t slack = kHugePage - pageSize();
  void* mapped = ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // The slack before the first boundary and after the length is given back.
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = roundedUp(start, kHugePage);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + slack;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  // Huge pages only where the pixels fill them; the pages after the last come 4 KB at a time, as
  // do all where the system gives no huge pages, made ready a step ahead of the rows written
  // (prepareUpTo) rather than faulted in one by one.
  ::madvise(reinterpret_cast<void*>(aligned), length / kHugePage * kHugePage, MADV_HUGEPAGE);
  return reinterpret_cast<std::uint8_t*>(aligned);
}

}  // namespace

Pixels::Pixels(std::size_t bytes) : size_(bytes) {
  if (bytes < kOwnMappingFrom) {
    heap_.resize(bytes);
    return;
  }
  mapped_ = mapPixels(bytes);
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
    ::munmap(mapped_, mappingLength(size_));
    mapped_ = nullptr;
  }
  heap_ = {};
  size_ = 0;
  prepared_ = 0;
}

std::size_t Pixels::heldBytes() const { return mapped_ ? mappingLength(size_) : heap_.capacity(); }

bool operator==(const Pixels& a, const Pixels& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool operator==(const Pixels& a, const std::vector<std::uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace kit
