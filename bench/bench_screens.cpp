// What the screens that take a person's pictures leave to the main loop, each turn timed (the
// loop turned without waiting, so a turn's time is the work it did):
//
// - the audit form ("修改审核资料") showing the photo on file as it arrives: a flat 8192 x 8192
//   PNG, and a 1 x 1 PNG whose compressed stream holds 63 MB of empty blocks before its row; the
//   longest turn from the screen's opening until the photo button shows what came, and the
//   first frame drawn after;
// - a picked photo of 8000 x 8000 pixels shown on the screen that sent it (the avatar of
//   "修改资料" once its upload is accepted, the photo button of "修改审核资料" once it is
//   encoded): the longest turn from the pick until it shows, and the frame that first shows it
//   (the renderer warmed up on the screen before the pick);
// - the scanner searching a picked 8000 x 8000 picture (a gradient with a QR code in its
//   middle) for codes: the longest turn from the pick until the code reaches the scanner's
//   delegate, and how long that took; and how long the worker still searches once the pick
//   is cancelled while it runs.
//
//   build/release/bench/bench_screens
#include "account/AuditViewController.h"
#include "account/InformationViewController.h"
#include "account/records/InformationModel.h"
#include "app/ScanViewController.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/ModelMapper.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/PngCodec.h"
#include "kit/media/QRCodeGenerator.h"
#include "kit/media/TestPictures.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Canvas.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "screen/BaseNavigationController.h"
#include "screen/BaseViewController.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

double threadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double msSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The longest of the turns timed, by the wall clock and by the thread's own processor time.
struct Turns {
  double longestMs = 0;
  double longestCpuMs = 0;

  void time(const std::function<void()>& turn) {
    const auto start = SteadyClock::now();
    const double cpu = threadCpuMs();
    turn();
    longestMs = std::max(longestMs, msSince(start));
    longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
  }
};

constexpr double kGiveUpSeconds = 60;

// --- The audit form's photo on file ----------------------------------------------------------

// Deflate's bits, first bit first; a Huffman code goes out from its first bit.
class DeflateBits {
 public:
  void put(unsigned value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
  }
  void code(unsigned value, int length) {
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
  }
  void alignToByte() {
    while (used_ != 0) bit(0);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  void bit(unsigned b) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (b << used_));
    used_ = (used_ + 1) % 8;
  }
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

// A 1 x 1 PNG whose zlib stream holds `emptyBytes` of empty dynamic-Huffman blocks before its
// one row: each block makes the inflater build its tables anew for nothing.
std::vector<std::uint8_t> emptyBlocksBeforeTheRow(std::size_t emptyBytes) {
  DeflateBits bits;
  bits.bytes() = {0x78, 0x01};
  // The code-length code gives 18 (a run of zeros) one bit, 0 and 1 two bits each, in the
  // order the format lists them (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1).
  constexpr int kOrder = 18;
  const int lengthOf[kOrder] = {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  while (bits.bytes().size() < emptyBytes) {
    bits.put(0, 1);           // not the last block
    bits.put(2, 2);           // dynamic Huffman codes
    bits.put(0, 5);           // 257 literal/length codes
    bits.put(0, 5);           // 1 distance code
    bits.put(kOrder - 4, 4);  // 18 code-length code lengths
    for (int length : lengthOf) bits.put(static_cast<unsigned>(length), 3);
    bits.code(0, 1);  // 18: 138 zeros
    bits.put(127, 7);
    bits.code(0, 1);  // 18: 118 zeros
    bits.put(107, 7);
    bits.code(3, 2);  // 1: the end of the block, the only literal/length code
    bits.code(2, 2);  // 0: no distance code
    bits.code(0, 1);  // the end of the block
  }
  // The row (filter 0, one RGBA pixel) in a last, stored block.
  const std::vector<std::uint8_t> row = {0, 1, 2, 3, 255};
  bits.put(1, 1);
  bits.put(0, 2);
  bits.alignToByte();
  auto& stream = bits.bytes();
  stream.insert(stream.end(), {5, 0, 0xFA, 0xFF});
  stream.insert(stream.end(), row.begin(), row.end());
  const uLong checksum = adler32(1, row.data(), static_cast<uInt>(row.size()));
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(checksum >> shift));

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&](const char* type, const std::uint8_t* data, std::size_t size) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(size >> shift));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data, data + size);
    const uLong crc = crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt));
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(crc >> shift));
  };
  const std::uint8_t header[] = {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
  chunk("IHDR", header, sizeof header);
  constexpr std::size_t kIdat = std::size_t{1} << 20;
  for (std::size_t at = 0; at < stream.size(); at += kIdat) chunk("IDAT", stream.data() + at, std::min(kIdat, stream.size() - at));
  chunk("IEND", nullptr, 0);
  return file;
}

// An agent signed in against a local server, with the screens' driver.
struct SignedIn {
  lz::test::TestEnvironment environment;
  lz::test::TestServer server;
  test::ScreenDriver driver;

  SignedIn() {
    lz::BaseNavigationController::load();
    lz::SessionStore::shared().setToken(kit::Json("tk-1"));
    kit::HttpClient::shared().setBaseUrl(server.url("/api/"));
  }
};

std::string photoOnFile(int kind) {
  const std::vector<std::uint8_t> bytes = kind == 0 ? kit::PngCodec::encode(*kit::Image::filled(8192, 8192, 200, 180, 160))
                                                    : emptyBlocksBeforeTheRow(std::size_t{63} << 20);
  return std::string(bytes.begin(), bytes.end());
}

void BM_AuditPhotoOnFileArrives(benchmark::State& state) {
  const std::string photo = photoOnFile(static_cast<int>(state.range(0)));
  SignedIn app;
  auto& server = app.server;
  auto& driver = app.driver;
  server.reply("GET", "/api/photo.png", lz::test::TestServer::Reply{200, "image/png", photo, 0});
  server.replyJson("GET", "/api/auditUserInfo",
                   {{"done", true},
                    {"result", {{"cid_name", "韩梅梅"}, {"sex", 2}, {"inhand", server.url("/api/photo.png")}}}});
  Turns turns;
  double firstFrameMs = 0;
  double firstFrameCpuMs = 0;
  double arrivedMs = 0;
  bool shown = false;
  for (auto _ : state) {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<lz::BaseViewController>());
    driver.show(stack);
    const auto opened = SteadyClock::now();
    auto screen = std::make_shared<lz::AuditViewController>();
    turns.time([&] { stack->pushViewController(screen, false); });
    const auto before = screen->inhandButton()->currentImage();
    auto& loop = kit::RunLoop::main();
    while (screen->inhandButton()->currentImage() == before && msSince(opened) < kGiveUpSeconds * 1000) {
      turns.time([&] {
        loop.runOnce(0);
        driver.window().layoutIfNeeded();
      });
    }
    arrivedMs = msSince(opened);
    shown = screen->inhandButton()->currentImage() != nullptr;
    kit::Renderer renderer(2);
    kit::Canvas canvas(driver.window().bounds().size, 2);
    const auto start = SteadyClock::now();
    const double startCpu = threadCpuMs();
    renderer.renderInto(canvas, driver.window(), kit::Clock::now());
    benchmark::DoNotOptimize(canvas.pixels());
    firstFrameMs = msSince(start);
    firstFrameCpuMs = threadCpuMs() - startCpu;
    driver.show(nullptr);
    kit::BackgroundQueue::shared().settle();
  }
  state.counters["file_mb"] = static_cast<double>(photo.size()) / (1 << 20);
  state.counters["longest_turn_ms"] = turns.longestMs;
  state.counters["longest_turn_cpu_ms"] = turns.longestCpuMs;
  state.counters["arrived_ms"] = arrivedMs;
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["first_frame_cpu_ms"] = firstFrameCpuMs;
  state.counters["shown"] = shown ? 1 : 0;
}
BENCHMARK(BM_AuditPhotoOnFileArrives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// --- A photo picked on the screens that send one ------------------------------------------------

// The frame drawn, by the wall clock and the thread's processor time.
struct Frame {
  double ms = 0;
  double cpuMs = 0;
};

Frame drawFrame(kit::Renderer& renderer, kit::Window& window) {
  kit::Canvas canvas(window.bounds().size, 2);
  const auto start = SteadyClock::now();
  const double startCpu = threadCpuMs();
  renderer.renderInto(canvas, window, kit::Clock::now());
  benchmark::DoNotOptimize(canvas.pixels());
  return Frame{msSince(start), threadCpuMs() - startCpu};
}

// Arg 0: "修改资料", the photo as its avatar once the upload is accepted; 1: "修改审核资料", the
// photo as its button shows it once it is encoded.
void BM_PickedPhotoShown(benchmark::State& state) {
  const bool avatar = state.range(0) == 0;
  constexpr int kSide = 8000;
  const kit::ImagePtr picture = lz::test::gradient(kSide, kSide);
  SignedIn app;
  auto& server = app.server;
  auto& driver = app.driver;
  server.replyJson("POST", "/api/user/update", {{"done", true}});
  server.replyJson("GET", "/api/auditUserInfo", {{"done", true}, {"result", {{"cid_name", "韩梅梅"}, {"sex", 2}}}});
  Turns turns;
  Frame first;
  double shownMs = 0;
  bool shown = false;
  for (auto _ : state) {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<lz::BaseViewController>());
    driver.show(stack);
    std::shared_ptr<kit::ViewController> screen;
    std::function<kit::ImagePtr()> showing;
    std::function<bool()> ready = [] { return true; };
    if (avatar) {
      auto information = std::make_shared<lz::InformationViewController>();
      kit::Json record = kit::Json::object();
      record["cid_name"] = "李雷";
      information->setInfomationModel(kit::mapObject<lz::InformationModel>(record));
      showing = [information] { return information->informationView()->logoImageView()->image(); };
      screen = information;
    } else {
      auto audit = std::make_shared<lz::AuditViewController>();
      showing = [audit] { return audit->inhandButton()->currentImage(); };
      ready = [audit] { return audit->realNameTextField()->text() == "韩梅梅"; };  // the form on file is in
      screen = audit;
    }
    stack->pushViewController(screen, false);
    kit::RunLoop::main().runUntil(ready, kGiveUpSeconds);
    driver.pump();
    kit::Renderer renderer(2);
    drawFrame(renderer, driver.window());
    const auto before = showing();
    const auto picked = SteadyClock::now();
    turns.time([&] {
      kit::ImagePickerController picker;
      kit::PickedMediaInfo info;
      info.originalImage = picture;
      info.editedImage = picture;
      std::dynamic_pointer_cast<kit::ImagePickerControllerDelegate>(screen)->imagePickerController(picker, info);
    });
    auto& loop = kit::RunLoop::main();
    while ((showing() == before || !showing()) && msSince(picked) < kGiveUpSeconds * 1000) {
      turns.time([&] {
        loop.runOnce(0);
        driver.window().layoutIfNeeded();
      });
    }
    shownMs = msSince(picked);
    shown = showing() != before && showing();
    first = drawFrame(renderer, driver.window());
    driver.show(nullptr);
    kit::BackgroundQueue::shared().settle();
    driver.pump();
  }
  state.counters["longest_turn_ms"] = turns.longestMs;
  state.counters["longest_turn_cpu_ms"] = turns.longestCpuMs;
  state.counters["shown_ms"] = shownMs;
  state.counters["first_frame_ms"] = first.ms;
  state.counters["first_frame_cpu_ms"] = first.cpuMs;
  state.counters["shown"] = shown ? 1 : 0;
}
BENCHMARK(BM_PickedPhotoShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// --- The scanner's picked picture ---------------------------------------------------------------

struct RecordingScan : lz::ScanViewControllerDeleagte {
  void scanResult(const std::string& result, const std::optional<std::string>&) override { codes.push_back(result); }
  std::vector<std::string> codes;
};

// An 8000 x 8000 gradient with a code of 1200 x 1200 pixels in its middle.
kit::ImagePtr pictureWithACode() {
  constexpr int kSide = 8000;
  auto picture = lz::test::gradient(kSide, kSide);
  lz::test::paste(*picture, *kit::QRCodeGenerator::createQRCode(1200, "LZ3A7K2Q"), kSide / 2 - 600, kSide / 2 - 600);
  return picture;
}

// A scanner shown on a stack of its own, its album picker open; nullptr when none opened.
std::shared_ptr<kit::ImagePickerController> openScannerPicker(test::ScreenDriver& driver,
                                                              const std::shared_ptr<RecordingScan>& delegate) {
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
  driver.show(stack);
  auto scanner = std::make_shared<lz::ScanViewController>();
  if (delegate) scanner->setDelegate(delegate);
  stack->pushViewController(scanner, false);
  driver.pump();
  scanner->photographButtonClick();
  driver.advance(1);
  return kit::ImagePickerController::current();
}

void BM_ScannerSearchesAPickedPicture(benchmark::State& state) {
  const auto picture = pictureWithACode();
  lz::test::TestEnvironment environment;
  test::ScreenDriver driver;
  Turns turns;
  double answeredMs = 0;
  bool read = false;
  for (auto _ : state) {
    auto delegate = std::make_shared<RecordingScan>();
    auto picker = openScannerPicker(driver, delegate);
    if (!picker) {
      state.SkipWithError("no picker");
      return;
    }
    const auto picked = SteadyClock::now();
    turns.time([&] { picker->pickImage(picture); });
    auto& loop = kit::RunLoop::main();
    while (delegate->codes.empty() && msSince(picked) < kGiveUpSeconds * 1000) {
      turns.time([&] {
        loop.runOnce(0);
        loop.advance(1.0 / 60);  // the picker's closing slide, on the manual clock
        driver.window().layoutIfNeeded();
      });
    }
    answeredMs = msSince(picked);
    read = delegate->codes == std::vector<std::string>{"LZ3A7K2Q"};
    driver.show(nullptr);
    kit::BackgroundQueue::shared().settle();
  }
  state.counters["longest_turn_ms"] = turns.longestMs;
  state.counters["longest_turn_cpu_ms"] = turns.longestCpuMs;
  state.counters["answered_ms"] = answeredMs;
  state.counters["read"] = read ? 1 : 0;
}
BENCHMARK(BM_ScannerSearchesAPickedPicture)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The pick cancelled 50 ms into the search of the same picture: how long the worker still runs
// (the program's end, which stops the queue, would wait as long).
void BM_ScannerSearchCancelledWhileItRuns(benchmark::State& state) {
  const auto picture = pictureWithACode();
  lz::test::TestEnvironment environment;
  test::ScreenDriver driver;
  double stopWaitMs = 0;
  for (auto _ : state) {
    auto picker = openScannerPicker(driver, nullptr);
    if (!picker) {
      state.SkipWithError("no picker");
      return;
    }
    picker->pickImage(picture);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    picker->cancel();
    const auto cancelled = SteadyClock::now();
    kit::BackgroundQueue::shared().settle();
    stopWaitMs = msSince(cancelled);
    driver.advance(1);
    driver.show(nullptr);
  }
  state.counters["stop_wait_ms"] = stopWaitMs;
}
BENCHMARK(BM_ScannerSearchCancelledWhileItRuns)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
