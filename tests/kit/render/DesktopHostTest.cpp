// The desktop window: SDL events as the phone's input, and the host's turns through the window
// module on SDL's dummy video driver (no display needed): a click taps, typing types, frames
// only when needed.
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/SharedLibrary.h"
#include "kit/host/DesktopHost.h"
#include "kit/host/FramePacer.h"
#include "kit/host/WindowModuleInterface.h"
#include "kit/host/module/SdlEventTranslator.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpRequest.h"
#include "kit/render/AnimationSnapshot.h"
#include "kit/render/RedrawGate.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestServer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kit {
namespace {

using Kind = HostEvent::Kind;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  // The braces zero the whole event, so fields not set here hold no leftover values.
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y, Uint32 state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  // The mask of buttons held during the move; it is what tells a drag from a hover.
  e.motion.state = state;
  return e;
}

SDL_Event key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds. As the event was zeroed first, the text
  // stays terminated even when it is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(SdlEventTranslatorTest, SdlEventsBecomeThePhonesInputInPoints) {
  struct Case {
    const char* name;
    SDL_Event event;
    Kind kind;
    Point point;
    std::string text;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Pointer cases give pixels and expect points at scale 2, so 201, 301 becomes 100.5, 150.5 with
  // the half kept. Events the phone has no use for, such as the right button or a hover, must come
  // out as Kind::None.
  const Case cases[] = {
      {"left press", mouseButton(SDL_MOUSEBUTTONDOWN, 200, 300), Kind::PointerDown, {100, 150}, ""},
      {"left release", mouseButton(SDL_MOUSEBUTTONUP, 201, 301), Kind::PointerUp, {100.5, 150.5}, ""},
      {"right press", mouseButton(SDL_MOUSEBUTTONDOWN, 200, 300, SDL_BUTTON_RIGHT), Kind::None, {}, ""},
      {"drag", motion(40, 60, SDL_BUTTON_LMASK), Kind::PointerMove, {20, 30}, ""},
      {"hover", motion(40, 60, 0), Kind::None, {}, ""},
      {"typed text", text("岚芷"), Kind::Text, {}, "岚芷"},
      {"backspace", key(SDLK_BACKSPACE), Kind::Backspace, {}, ""},
      {"return", key(SDLK_RETURN), Kind::Return, {}, ""},
      {"keypad enter", key(SDLK_KP_ENTER), Kind::Return, {}, ""},
      {"escape", key(SDLK_ESCAPE), Kind::Escape, {}, ""},
      {"control-v", key(SDLK_v, KMOD_LCTRL), Kind::Paste, {}, ""},
      {"plain v is text, not a key", key(SDLK_v), Kind::None, {}, ""},
      {"quit", quit, Kind::Quit, {}, ""},
      {"window closed", windowEvent(SDL_WINDOWEVENT_CLOSE), Kind::Quit, {}, ""},
      {"window uncovered", windowEvent(SDL_WINDOWEVENT_EXPOSED), Kind::Exposed, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostEvent event = SdlEventTranslator::translate(c.event, 2);
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.point, c.point);
    EXPECT_EQ(event.text, c.text);
  }
}

// The window module shows a picture as it is: its rows copied at its stride, a half-clear pixel
// not blended over the picture shown before it.
TEST(SdlWindowTest, APresentedPictureIsWhatTheWindowShowsNotABlendWithTheLastOne) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  const SharedLibrary module = SharedLibrary::module(kWindowModuleFile);
  ASSERT_TRUE(module.loaded());
  using Entry = const LanzhiWindowFunctions* (*)();
  // The module's one entry takes no arguments and answers a table of functions; the test reaches
  // the window through that table alone.
  const LanzhiWindowFunctions* functions = reinterpret_cast<Entry>(module.symbol(kWindowModuleEntry))();
  char problem[256] = "";
  constexpr int kWidth = 6;
  constexpr int kHeight = 4;
  // A null window means the module could not open one, with the reason written to `problem`; the
  // test is then skipped rather than failed.
  void* window = functions->open("picture", kWidth, kHeight, problem, sizeof problem);
  if (!window) GTEST_SKIP() << "no SDL video here: " << problem;
  SDL_Window* shown = nullptr;
  // The module hands back an opaque pointer, so the test finds the SDL window itself by trying ids
  // upwards from 1.
  for (Uint32 id = 1; id < 4096 && !shown; ++id) shown = SDL_GetWindowFromID(id);
  ASSERT_NE(shown, nullptr);

  // 8 pixels or 32 bytes a row for a picture 6 pixels wide. The two spare pixels keep the
  // 0xdeadbeef filler, so a copy that ignored the stride would put filler in the window from the
  // second row on.
  constexpr int kStride = (kWidth + 2) * 4;  // rows wider than the picture
  auto picture = [](std::uint32_t fill, std::uint32_t corner) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStride / 4 * kHeight), 0xdeadbeef);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels[static_cast<std::size_t>(y * kStride / 4 + x)] = fill;
    }
    // The last pixel of the last row, index 3 * 8 + 5 = 29, is the one that differs from the fill.
    pixels[static_cast<std::size_t>((kHeight - 1) * kStride / 4 + kWidth - 1)] = corner;
    return pixels;
  };
  // Its corner is opaque white, so any blending of the next picture over it would show as a
  // lighter corner.
  const auto first = picture(0xff2060a0, 0xffffffff);
  // Copied as it is, the corner reads 0x402010. Blended over the white before it, red would come
  // to about 0x40 + 0x7f = 0xbf instead.
  const auto second = picture(0xffc03010, 0x80402010);  // premultiplied: half-clear dark red
  for (const auto* pixels : {&first, &second}) {
    functions->present(window, reinterpret_cast<const unsigned char*>(pixels->data()), kWidth, kHeight, kStride);
  }
  SDL_Surface* surface = SDL_GetWindowSurface(shown);
  ASSERT_NE(surface, nullptr);
  // The surface's pixels may be read between the lock and the unlock below.
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t at = 0;
      // Rows are stepped by the surface's own pitch, which need not equal the picture's stride,
      // and memcpy reads the four bytes without relying on alignment.
      std::memcpy(&at, static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch + x * 4, 4);
      Uint8 r = 0, g = 0, b = 0;
      // Goes through the surface's format, so the comparison does not depend on the order in which
      // the window stores its channels.
      SDL_GetRGB(at, surface->format, &r, &g, &b);
      // The alpha byte is masked off, because the window is compared by red, green and blue alone.
      const std::uint32_t expected = second[static_cast<std::size_t>(y * kStride / 4 + x)] & 0xffffff;
      EXPECT_EQ(static_cast<std::uint32_t>(r << 16 | g << 8 | b), expected) << x << "," << y;
    }
  }
  SDL_UnlockSurface(surface);
  functions->close(window);
}

// --- The host's turns ------------------------------------------------------------------------

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The views are placed and pumped before the host exists, so its first frame already finds
    // them laid out.
    screen_ = std::make_shared<ViewController>();
    driver_.show(screen_);
    button_ = std::make_shared<Button>(Rect(50, 100, 100, 44));
    button_->setTitle("提交");
    button_->addAction([this] { ++taps_; }, ControlEvent::TouchUpInside);
    field_ = std::make_shared<TextField>(Rect(50, 200, 200, 40));
    screen_->view()->addSubview(button_);
    screen_->view()->addSubview(field_);
    driver_.pump();
    // The host shares the driver's window at scale 2: tests push events in pixels, twice the point
    // coordinates of the views.
    host_ = std::make_unique<DesktopHost>(std::static_pointer_cast<Window>(driver_.window().shared_from_this()), 2);
    ASSERT_TRUE(SharedLibrary::module(kWindowModuleFile).loaded()) << "the window module is built beside the program";
    std::string problem;
    // Skipping in SetUp keeps the test body from running, so the tests may take an open host for
    // granted.
    if (!host_->open(problem)) GTEST_SKIP() << "no SDL video here: " << problem;
  }
  // SDL copies the event into its queue, so handing it the address of the parameter is enough.
  void push(SDL_Event event) { SDL_PushEvent(&event); }

  test::ScreenDriver driver_;
  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<Button> button_;
  std::shared_ptr<TextField> field_;
  // Declared after the driver and the views and therefore destroyed before them, while the window
  // it shows still stands.
  std::unique_ptr<DesktopHost> host_;
  int taps_ = 0;
};

TEST_F(DesktopHostTest, AClickInTheWindowTapsTheButtonUnderItAndTypingFillsTheField) {
  // Pixel 200, 244 is point 100, 122, the middle of the button at 50, 100 sized 100 x 44.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 244));
  push(mouseButton(SDL_MOUSEBUTTONUP, 200, 244));
  ASSERT_TRUE(host_->turn(0));
  EXPECT_EQ(taps_, 1);

  // Point 100, 220, inside the field. The tap, both texts and the backspace are all queued for one
  // turn and must be handled in order: the tap makes the field first responder, the text grows to
  // "138", and the backspace leaves "13".
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 440));
  push(mouseButton(SDL_MOUSEBUTTONUP, 200, 440));
  push(text("13"));
  push(text("8"));
  push(key(SDLK_BACKSPACE));
  ASSERT_TRUE(host_->turn(0));
  EXPECT_TRUE(field_->isFirstResponder());
  EXPECT_EQ(field_->text(), "13");
}

TEST_F(DesktopHostTest, InputThatComesWhileTheHostWaitsShowsInTheFrameThatEndsTheWait) {
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 440));
  push(mouseButton(SDL_MOUSEBUTTONUP, 200, 440));
  push(text("13"));
  ASSERT_TRUE(host_->turn(0));
  ASSERT_EQ(field_->text(), "13");
  // Taken after the first turn has drawn, so the count below measures the second turn alone.
  const std::size_t framesBefore = host_->framesDrawn();

  // Makes a frame due; without it the next turn would have no reason to draw.
  driver_.advance(FramePacer::kInterval);
  // Typed while the run loop waits for the next frame.
  RunLoop::main().post([this] { push(text("8")); });
  // The posted task runs inside this turn and pushes the "8" from there. The turn has to look at
  // the SDL queue again after its wait and before it draws, or the text would come a frame late.
  ASSERT_TRUE(host_->turn(0));
  EXPECT_EQ(field_->text(), "138");
  EXPECT_EQ(host_->framesDrawn(), framesBefore + 1) << "drawn in the frame that was due";
}

TEST_F(DesktopHostTest, FramesAreDrawnOnlyWhenWhatShowsChangesOrMovesOnTheFrameBeat) {
  // A turn a frame interval after the last, on the manual clock.
  auto nextTurn = [&] {
    // Time moves by the manual clock alone, so each call makes exactly one more frame due.
    driver_.advance(FramePacer::kInterval);
    return host_->turn(0);
  };
  ASSERT_TRUE(host_->turn(0));
  EXPECT_EQ(host_->framesDrawn(), 1u);
  ASSERT_TRUE(nextTurn());
  ASSERT_TRUE(nextTurn());
  EXPECT_EQ(host_->framesDrawn(), 1u) << "nothing changed";

  // A changed title is enough; nobody tells the host to redraw.
  button_->setTitle("已提交");
  ASSERT_TRUE(nextTurn());
  EXPECT_EQ(host_->framesDrawn(), 2u);

  // Nothing in the views changed here. The uncovered window itself needs its picture again.
  push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
  ASSERT_TRUE(nextTurn());
  EXPECT_EQ(host_->framesDrawn(), 3u) << "uncovered";

  auto overlay = std::make_shared<ProgressOverlay>();
  overlay->showInView(screen_->view(), "加载中...");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nextTurn());
  EXPECT_EQ(host_->framesDrawn(), 6u) << "the spinner turns every frame";
  // The clock has not moved since the last frame, so even a running spinner gives no reason to
  // draw.
  ASSERT_TRUE(host_->turn(0));
  ASSERT_TRUE(host_->turn(0));
  EXPECT_EQ(host_->framesDrawn(), 6u) << "turns before the next frame is due draw nothing";
  // Hidden without animation, so the three turns below yield a single frame, the one that removes
  // the overlay.
  overlay->hide(false);
  ASSERT_TRUE(nextTurn());
  ASSERT_TRUE(nextTurn());
  ASSERT_TRUE(nextTurn());
  EXPECT_EQ(host_->framesDrawn(), 7u) << "one frame without it, then quiet";

  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_FALSE(host_->turn(0));
  // Stays false with no further event queued: once closed, the host remains finished.
  EXPECT_FALSE(host_->turn(0));
}

// A list pulled past its refresh strip and let go between two frames: the next frame, due
// before the list's motion first ticks, already shows it on its way to the strip.
TEST_F(DesktopHostTest, TheFrameAfterAReleaseShowsAListLetGoPastItsStripOnItsWay) {
  // The content is 2000 points tall in a list 300 tall, and it starts at its top, where pulling
  // down uncovers the refresh strip.
  auto list = std::make_shared<ScrollView>(Rect(0, 300, 375, 300));
  list->setContentSize(Size{375, 2000});
  screen_->view()->addSubview(list);
  RefreshHeader::attach(list);
  ASSERT_TRUE(host_->turn(0));
  // Pressed, then dragged down 10 points a frame, a frame drawn after each move.
  int y = 700;
  // Point 100, 350, inside the list, which begins at 300.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, y));
  // 25 moves of 20 pixels, or 10 points, take the finger 250 points down to y 600. Many small
  // moves with a frame each imitate a real pull.
  for (int frame = 0; frame < 25; ++frame) {
    driver_.advance(FramePacer::kInterval);
    y += 20;
    push(motion(200, y, SDL_BUTTON_LMASK));
    ASSERT_TRUE(host_->turn(0));
  }
  // Negative, since the content has been pulled down below the list's top edge.
  const double released = list->contentOffset().y;
  ASSERT_LT(released, -RefreshComponent::kHeight - 20) << "pulled well past the strip";
  const std::size_t frames = host_->framesDrawn();

  // The release falls 6 milliseconds into a frame interval, so the next frame comes due sooner
  // than a full interval after it.
  constexpr double kLetGoAfter = 0.006;
  driver_.advance(kLetGoAfter);
  push(mouseButton(SDL_MOUSEBUTTONUP, 200, y));
  // Takes in the release but draws nothing, as no frame is due yet; the count checked below allows
  // one frame for both turns together.
  ASSERT_TRUE(host_->turn(0));
  // The rest of the interval, so the two advances add up to exactly one frame.
  driver_.advance(FramePacer::kInterval - kLetGoAfter);
  ASSERT_TRUE(host_->turn(0));
  ASSERT_EQ(host_->framesDrawn(), frames + 1);
  // Asks for the position as presented at this instant, which during an animation differs from the
  // offset the model holds.
  const double drawn = AnimationSnapshot::take(Clock::now()).present(*list).boundsOrigin.y;
  // The distance back to resting on the strip, positive because the list was pulled beyond it.
  // With a strip of 50 and a release at -110 the way is 60, and the list must have moved at least
  // 3.
  const double way = -RefreshComponent::kHeight - released;
  EXPECT_GE(drawn - released, way / 20) << "on its way to the strip";
}

// --- Sleeping at rest ---------------------------------------------------------------------------

pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// The time-out in milliseconds of the poll the thread `tid` sits in now, if it sits in one
// (-1: none), read from what the kernel says the thread is doing.
std::optional<long> pollTimeoutOfThread(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  // For a thread that is running, the file holds a word in place of a number, so the read fails
  // and the answer is the same as for a thread in some other system call.
  if (!(file >> number) || number != SYS_poll) return std::nullopt;
  std::string fds, count, timeout;
  if (!(file >> fds >> count >> timeout)) return std::nullopt;
  // The arguments are printed in hexadecimal as raw register values. An endless poll may appear as
  // 0xffffffff, and narrowing to int turns that back into -1.
  return static_cast<long>(static_cast<int>(std::stoul(timeout, nullptr, 16)));
}

// Waits, on a thread of the test's own, until the thread `tid` sleeps in a poll of more than
// `atLeastMs` (or none), and answers that poll's time-out; nothing when it never did in
// `patienceSeconds`, which only ends a test that fails anyway.
std::optional<long> awaitSleep(pid_t tid, long atLeastMs, double patienceSeconds = 30) {
  // Measured on the steady clock, because the tests' own clock stands still while the host sleeps.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(patienceSeconds);
  while (std::chrono::steady_clock::now() < giveUp) {
    const std::optional<long> timeout = pollTimeoutOfThread(tid);
    // A negative time-out is a sleep without end and counts as long; shorter polls are passed over
    // and the thread is looked at again a millisecond later.
    if (timeout && (*timeout < 0 || *timeout > atLeastMs)) return timeout;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

// A wait of more than this is no frame interval or a look at every frame.
constexpr long kLongerThanAFrameMs = 100;

// Wakes the thread `tid` whenever it sleeps longer than a frame, until destroyed; says whether
// it had to.
class SleepWatch {
 public:
  // The thread starts while the object is being constructed and uses its flags through `this`.
  // That works because both flags are declared before `watcher_` and are therefore initialised
  // first.
  explicit SleepWatch(pid_t tid)
      : watcher_([this, tid] {
          while (!done_) {
            const std::optional<long> timeout = pollTimeoutOfThread(tid);
            if (timeout && (*timeout < 0 || *timeout > kLongerThanAFrameMs)) {
              hadToWake_ = true;
              // Ends the long sleep, so a host that sleeps when it should draw makes the test fail
              // instead of hang.
              RunLoop::main().wake();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~SleepWatch() {
    // The flag has to be set before the join, or the loop would never end and the join would wait
    // for ever.
    done_ = true;
    watcher_.join();
  }
  // The thread holds a pointer to this very object, so a copy could not share it.
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;
  bool hadToWake() const { return hadToWake_; }

 private:
  // Atomic because the owner and the watching thread touch these flags at the same time.
  std::atomic<bool> done_{false};
  std::atomic<bool> hadToWake_{false};
  std::thread watcher_;
};

class DesktopHostRestTest : public DesktopHostTest {
 protected:
  // The first frame drawn and one look that found nothing changed: the host is at rest.
  void comeToRest() {
    // Must come before any other frame is drawn, since the count is expected to be 1. The second
    // turn is the look that finds nothing changed; turns after it may sleep long.
    ASSERT_TRUE(host_->turn(0));
    driver_.advance(FramePacer::kInterval);
    ASSERT_TRUE(host_->turn(0));
    ASSERT_EQ(host_->framesDrawn(), 1u);
  }
  // Turns the host as its run() does until `done`, at most `turnsAtMost` turns; answers how
  // many it took.
  int turnUntil(const std::function<bool()>& done, int turnsAtMost) {
    // `done` is asked before every turn, so a condition that already holds costs none. A host that
    // has finished also ends the loop, and that last turn is not counted.
    int turns = 0;
    while (!done() && turns < turnsAtMost && host_->turn()) ++turns;
    return turns;
  }
};

TEST_F(DesktopHostRestTest, AtRestATurnSleepsUntilAnotherThreadHandsOverWorkAndThenRunsIt) {
  comeToRest();
  // Taken here on the thread that turns the host; inside the worker it would name the worker
  // itself.
  const pid_t hostThread = currentThreadId();
  std::atomic<bool> ran{false};
  std::optional<long> slept;
  std::thread worker([&] {
    // Holds the work back until the host is in a long sleep, so the test covers being woken and
    // not merely finding work already waiting.
    slept = awaitSleep(hostThread, kLongerThanAFrameMs);
    RunLoop::main().postFromAnyThread([&] { ran = true; });
  });
  const int turns = turnUntil([&] { return ran.load(); }, 10);
  // `slept` is a plain variable written by the worker; joining first is what makes it sound to
  // read below.
  worker.join();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(slept) << "the host never slept longer than a frame at rest";
  EXPECT_LE(turns, 2) << "the turn the hand-over woke, and the one that ran it";
}

TEST_F(DesktopHostRestTest, TheFirstFrameAndAnUncoveredWindowAreDrawnBeforeTheHostSleeps) {
  {
    const SleepWatch watch(currentThreadId());
    // Called without a time limit, unlike turn(0), so the host is free to sleep if it wrongly
    // believes it is at rest.
    ASSERT_TRUE(host_->turn());
    EXPECT_EQ(host_->framesDrawn(), 1u);
    EXPECT_FALSE(watch.hadToWake()) << "slept before the first frame";
  }
  // Brings the host to rest between the two halves, so the next frame can be due to the uncovering
  // alone.
  driver_.advance(FramePacer::kInterval);
  ASSERT_TRUE(host_->turn(0));
  ASSERT_EQ(host_->framesDrawn(), 1u) << "at rest";
  {
    const SleepWatch watch(currentThreadId());
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    ASSERT_TRUE(host_->turn());
    EXPECT_EQ(host_->framesDrawn(), 2u);
    EXPECT_FALSE(watch.hadToWake()) << "slept before drawing the uncovered window";
  }
}

TEST_F(DesktopHostRestTest, AReplyArrivingWakesTheHostAtRestAndItsCallbackRuns) {
  lz::test::TestServer server;
  // Held by the server until releaseHeld(), so the test decides when the reply arrives.
  server.reply("GET", "/late", lz::test::TestServer::Reply{200, "application/json", R"({"done":true})", 0}.heldIf(true));
  auto request = std::make_shared<HttpRequest>(server.url("/late"));
  bool answered = false;
  // Success and failure both set the flag, so a failed request also ends the turning; the status
  // checked below tells the two apart.
  request->start([&](HttpRequest&) { answered = true; }, [&](HttpRequest&) { answered = true; });
  // The request has reached the server before the host comes to rest, which leaves the reply as
  // the one thing still to come.
  ASSERT_TRUE(server.waitForRequestsTo("/late", 1));
  comeToRest();
  const pid_t hostThread = currentThreadId();
  std::optional<long> slept;
  std::thread replier([&] {
    slept = awaitSleep(hostThread, kLongerThanAFrameMs);
    // Let go once the host is seen asleep, so it is the arriving reply that must wake it.
    server.releaseHeld();
  });
  turnUntil([&] { return answered; }, 50);
  replier.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_TRUE(slept) << "the host never slept longer than a frame while the reply was out";
  HttpClient::shared().cancelAll();
}

TEST_F(DesktopHostRestTest, OnTheRealClockTheHostAtRestWakesByTheNextMinuteForTheStatusBarsClock) {
  // On the manual clock the minute would never pass, so the sleep until the next one is measured
  // in real time.
  Clock::useReal();
  const pid_t hostThread = currentThreadId();
  std::atomic<bool> ran{false};
  std::optional<long> slept;
  std::thread waker([&] {
    slept = awaitSleep(hostThread, kLongerThanAFrameMs);
    // Work handed over here wakes the host as soon as its sleep has been measured, which saves
    // waiting out the minute.
    RunLoop::main().postFromAnyThread([&] { ran = true; });
  });
  turnUntil([&] { return ran.load(); }, 1000);
  waker.join();
  // Put back before the first assertion that can leave the test, so later tests get their manual
  // clock whatever happens here.
  Clock::useManual();
  ASSERT_TRUE(slept) << "the host never slept longer than a frame at rest";
  // Rules out an endless sleep, reported as -1, which would leave the status bar's time standing.
  EXPECT_GT(*slept, 0);
  // A minute in milliseconds, with 10 to spare for rounding.
  EXPECT_LE(*slept, 60'000 + 10) << "asleep past the minute the status bar shows";
}

TEST(StatusBarPainterTest, TheTimeTextChangesWhenTheSecondsUntilItChangesHavePassed) {
  // The first value is a whole minute, 29474640 * 60, where the wait must be a full 60 seconds and
  // not 0. The others lie inside that minute: at 59.5 seconds half a second is left, at 59.999 one
  // millisecond.
  for (const double now : {1768478400.0, 1768478400.25, 1768478459.5, 1768478459.999}) {
    SCOPED_TRACE(now);
    const double wait = StatusBarPainter::secondsUntilTimeTextChanges(now);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 60);
    // The two checks close in on the change from both sides: the old text until just before the
    // wait is over, a new one just after.
    EXPECT_EQ(StatusBarPainter::timeText(now + wait - 0.01), StatusBarPainter::timeText(now));
    EXPECT_NE(StatusBarPainter::timeText(now + wait + 0.001), StatusBarPainter::timeText(now));
  }
}

TEST(RedrawGateTest, ATextChangeOrAnAnimationInFlightCallsForAFrame) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ViewController>();
  driver.show(screen);
  auto label = std::make_shared<Label>(Rect(10, 100, 200, 30));
  label->setText("一");
  screen->view()->addSubview(label);
  Renderer renderer(1);
  RedrawGate gate;
  Window& window = driver.window();
  // Draws when the gate asks for it, as a host would, and answers whether it did.
  auto draw = [&] {
    if (!gate.shouldDraw(renderer, window, Clock::now())) return false;
    renderer.render(window, Clock::now());
    return true;
  };
  EXPECT_TRUE(draw());
  // Nothing has changed since the frame just drawn, so the gate must stay shut.
  EXPECT_FALSE(draw());
  label->setText("二");
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
  label->setTextColor(Color::redColor());
  EXPECT_TRUE(draw());
  // The model's alpha is 0 straight away; the frames that follow are called for by the animation
  // and not by further changes.
  View::animateWithDuration(1, [&] { label->setAlpha(0); });
  // Four steps of 0.2 seconds end at 0.8, still inside the one-second fade.
  for (int i = 0; i < 4; ++i) {
    driver.advance(0.2);
    EXPECT_TRUE(draw()) << i;
  }
  // Now 1.8 seconds in, past the end. One more frame is needed to show the final state, and none
  // after it.
  driver.advance(1);
  EXPECT_TRUE(draw()) << "the last frame of the fade";
  EXPECT_FALSE(draw());
  // Forces a frame although the window looks the same, as an uncovered window needs.
  gate.invalidate();
  EXPECT_TRUE(draw());
}

}  // namespace
}  // namespace kit
