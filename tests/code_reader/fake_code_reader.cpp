// A stand-in for the code reader's program, for the tests of the process that runs it: each
// step's bytes are a command saying what the step does.
//   say:TEXT[\nTEXT...]  a code for each text, its corners 1 to 8
//   pid                  a code whose text is this process's id
//   spin                 computes for ever
//   spin-after:PATH      makes the file PATH, then computes for ever
//   pause                waits for ever without computing
//   die                  the process is killed
//   allocate             allocates and frees as a reader does, then says "allocated"
#include "kit/media/module/CodeReaderService.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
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

std::vector<CodeReaderMessages::Code> doAsTold(const unsigned char* memory, std::size_t,
                                               const CodeReaderMessages::Step& step) {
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
  if (command == "allocate") return allocated();
  return {};
}

}  // namespace

int main() { return kit::CodeReaderService::serve(3, doAsTold); }
