// lanzhi-code-reader: the code reader in a process of its own, started by the program's searches
// for codes in pictures (kit/media/CodeReaderProcess.h) with its socket as descriptor 3.
#include "kit/foundation/MemoryPages.h"
#include "kit/media/module/CodeReaderService.h"
#include "kit/media/module/ZxingCodeReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kit::CodeReaderMessages;

constexpr int kSocket = 3;

void collectFound(void* context, int type, const char* text, std::size_t length, int x, int y, int width,
                  int height) {
  const int right = x + width;
  const int bottom = y + height;
  static_cast<std::vector<CodeReaderMessages::Code>*>(context)->push_back(
      {type, std::string(text, length), {x, y, right, y, right, bottom, x, bottom}});
}

void collectCorners(void* context, int type, const char* text, std::size_t length, const int corners[8]) {
  CodeReaderMessages::Code code{type, std::string(text, length), {}};
  for (std::size_t i = 0; i < 8; ++i) code.corners[i] = corners[i];
  static_cast<std::vector<CodeReaderMessages::Code>*>(context)->push_back(std::move(code));
}

std::vector<CodeReaderMessages::Code> readStep(const unsigned char* memory, std::size_t,
                                               const CodeReaderMessages::Step& step) {
  std::vector<CodeReaderMessages::Code> codes;
  // The heap keeps what it took (see main), so what an earlier request made ready is ready still.
  static std::uint64_t heapMadeReady = 0;
  if (step.prepareBytes > heapMadeReady) {
    kit::MemoryPages::prepareHeap(static_cast<std::size_t>(step.prepareBytes));
    heapMadeReady = step.prepareBytes;
  }
  const unsigned char* pixels = memory + step.offset;
  if (step.kind == CodeReaderMessages::Step::Kind::Grey) {
    kit::ZxingCodeReader::readGrey(pixels, step.width, step.height, step.rowBytes, step.types, &collectCorners, &codes);
  } else if (step.kind == CodeReaderMessages::Step::Kind::GreyAsFrame) {
    kit::ZxingCodeReader::readGreyAsFrame(pixels, step.width, step.height, step.rowBytes, step.types, &collectFound,
                                          &codes);
  }
  return codes;
}

}  // namespace

int main() {
  // Memory the reader takes again and again is taken once, and kept for the next request.
  kit::MemoryPages::keepFreedMemory();
  return kit::CodeReaderService::serve(kSocket, readStep);
}
