#pragma once
// A file of the app's own written behind its changes: the newest bytes it waits for are kept, and
// a thread made for waiting writes them (DriveCalls: a durable call of the app's data drive, which
// the program's end waits for within its bound), so the loop never waits for the drive. One call
// a file at a time, given only when none is out: it writes the newest bytes there are until none
// wait, so changes made while the drive is slow fold into one write. Bytes are taken and written
// under one lock, so an older state never follows a newer one onto the disk, whichever thread
// writes. A call dropped without running (a test's settle) gives the turn back: the next change
// gives a call of its own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

class WriteBehind {
 public:
  // Puts the bytes where they go (the file, its copy), on whichever thread writes; answers
  // whether all of them landed.
  using Write = std::function<bool(std::string_view bytes)>;
  // Told on the main loop once a call has written: whether its last write landed, and how many
  // writes it made.
  using Written = std::function<void(bool landed, std::size_t writes)>;

  explicit WriteBehind(Write write, Written written = {});

  // Keeps `bytes` as what the file waits for, in place of older ones still waiting.
  void later(std::string bytes);
  // Writes `bytes` here and now, in place of whatever waits; answers whether they landed.
  bool now(std::string_view bytes);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kit
