#pragma once
// The bytes of an image's pixels. A large picture's (kOwnMappingFrom bytes and more) lie in a
// mapping of their own, given back to the system whole when they go, and cost what they hold:
// their bytes rounded up to whole pages. A heap keeps such blocks resident after they go (glibc
// raises its threshold for mapping blocks as they are freed), and a heap told to map every
// large block (a process-wide threshold) has each decode fault all its pages in, 4 KB at a
// time: three times a decode's cost on a virtual machine. So a mapping begins at a huge page's
// boundary and asks for transparent huge pages over the whole huge pages its bytes fill (never
// past them, where a huge page would hold memory nobody writes), and what writes it row by row
// makes it ready a step ahead (prepareUpTo): a 2400 x 1800 picture's pages then cost a few
// milliseconds, as reused heap memory does. Smaller pixels are a heap buffer, as a std::vector's.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class Pixels {
 public:
  using value_type = std::uint8_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  // Two megabytes, a huge page: the least that a huge page can serve.
  static constexpr std::size_t kOwnMappingFrom = std::size_t{2} << 20;

  Pixels() = default;
  // `bytes` bytes of zero; throws std::bad_alloc when the system gives no memory.
  explicit Pixels(std::size_t bytes);
  // The bytes of a buffer made elsewhere, taken as they are.
  Pixels(std::vector<std::uint8_t> bytes);  // NOLINT(google-explicit-constructor): a vector is pixels
  Pixels(const Pixels& other);
  Pixels& operator=(const Pixels& other);
  Pixels(Pixels&& other) noexcept;
  Pixels& operator=(Pixels&& other) noexcept;
  ~Pixels();

  std::uint8_t* data() { return mapped_ ? mapped_ : heap_.data(); }
  const std::uint8_t* data() const { return mapped_ ? mapped_ : heap_.data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data()[i]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

  // Bytes from the beginning are about to be written up to `bytes`: a mapping's next step (a
  // huge page, or the pages after the last) is made present at once, if those are not yet
  // (nothing for heap pixels). Called as rows are written, it keeps a step ahead of them
  // without holding the work up for long.
  void prepareUpTo(std::size_t bytes);

  // The memory these hold once written: a mapping's whole pages, a heap buffer's bytes. What a
  // cache counts them as.
  std::size_t heldBytes() const;

  friend bool operator==(const Pixels& a, const Pixels& b);
  friend bool operator==(const Pixels& a, const std::vector<std::uint8_t>& b);

 private:
  void release();

  std::vector<std::uint8_t> heap_;
  std::uint8_t* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::size_t prepared_ = 0;  // bytes of the mapping made present
};

}  // namespace kit
