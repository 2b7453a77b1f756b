// A stand-in for the code reader's program, for the tests of the process that runs it: each
// step's bytes are a command saying what the step does.
//   say:TEXT[\nTEXT...]  a code for each text, its corners 1 to 8
//   pid                  a code whose text is this process's id
//   spin                 computes for ever
//   spin-after:PATH      makes the file PATH, then computes for ever
//   pause                waits for ever without computing
//   die                  the process is killed
//   die-unless:PATH      the process is killed unless the file PATH is there (it makes it
//                        first); with it there, says "read"
//   end-at-next          the process ends itself as it begins its next request's first step
//   descriptors          a code for each descriptor the process holds, what it names
//   allocate             allocates and frees as a reader does, then says "allocated"
#include "kit/media/module/CodeReaderService.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kit::CodeReaderMessages;

CodeReaderMessages::Code codeSaying(std::string text) { return {0, std::move(text), {1, 2, 3, 4, 5, 6, 7, 8}}; }

[[noreturn]] void spin() {
  volatile unsigned long count = 0;
  for (;;) count = count + 1;
}

std::vector<CodeReaderMessages::Code> said(std::string_view texts) {
  std::vector<CodeReaderMessages::Code> codes;
  for (std::size_t start = 0;;) {
    const auto end = texts.find('\n', start);
    codes.push_back(codeSaying(std::string(texts.substr(start, end - start))));
    if (end == std::string_view::npos) return codes;
    start = end + 1;
  }
}

std::vector<CodeReaderMessages::Code> allocated() {
  std::vector<std::unique_ptr<std::string>> many;
  for (int i = 0; i < 1000; ++i) many.push_back(std::make_unique<std::string>(64 + i % 100, 'c'));
  return {codeSaying("allocated")};
}

std::vector<CodeReaderMessages::Code> descriptors() {
  std::vector<CodeReaderMessages::Code> codes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    codes.push_back(codeSaying(std::filesystem::read_symlink(entry.path(), error).string()));
  }
  return codes;
}

bool endAtNext = false;

std::vector<CodeReaderMessages::Code> doAsTold(const unsigned char* memory, std::size_t,
                                               const CodeReaderMessages::Step& step) {
  if (std::exchange(endAtNext, false)) ::_exit(0);
  const std::string_view command(reinterpret_cast<const char*>(memory + step.offset),
                                 static_cast<std::size_t>(step.width));
  if (command.starts_with("say:")) return said(command.substr(4));
  if (command == "pid") return {codeSaying(std::to_string(::getpid()))};
  if (command == "spin") spin();
  if (command.starts_with("spin-after:")) {
    const std::string path(command.substr(11));
    ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    spin();
  }
  if (command == "pause") {
    for (;;) ::pause();
  }
  if (command == "die") ::raise(SIGKILL);
  if (command.starts_with("die-unless:")) {
    const std::string path(command.substr(11));
    if (::access(path.c_str(), F_OK) == 0) return {codeSaying("read")};
    ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    ::raise(SIGKILL);
  }
  if (command == "end-at-next") {
    endAtNext = true;
    return {};
  }
  if (command == "descriptors") return descriptors();
  if (command == "allocate") return allocated();
  return {};
}

}  // namespace

int main() { return kit::CodeReaderService::serve(3, doAsTold); }
