/*
 * Drives one window the way a person would, for tests: it looks for views that show, acts on them
 * by touch and text, then reads back what the screen says. The finding methods rest on
 * shownViews(), and taps end in tapAt(), which hands the window a point. Actions that reach the
 * app end in pump(), so their consequences have settled when the call returns. Time is manual
 * while a driver lives, so a test moves it through advance(). The run loop, queues and other kit
 * services are shared by the whole process, which is why reset() runs both before a driver sets up
 * its window and after it lets go of it.
 */
#include "ScreenDriver.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "support/CallsClock.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Animator.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/media/PictureReads.h"
#include "kit/ui/PhotoListing.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextRange.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <functional>
#include <variant>

namespace test {

namespace {

// A view that fades out has its alpha set to 0 at once (the model value); a person still
// sees it while the fade runs.
bool isFadingOut(const kit::View& view) {
  // Asked when the alpha is already below 0.01, so a transition that started at 0.01 or more is
  // one the eye can still follow. A fade in from 0 does not count until its model alpha is up.
  for (const auto& transition : kit::Animator::shared().transitions(&view)) {
    const double* from = std::get_if<double>(&transition.from);
    if (transition.property == "alpha" && from && *from >= 0.01) return true;
  }
  return false;
}

bool showsItself(const kit::View& view) {
  // Judges this view alone; a hidden ancestor is the caller's business. collectShown() handles
  // that by going from the top down, tap() by walking up.
  return !view.isHidden() && (view.alpha() >= 0.01 || isFadingOut(view));
}

// Views of a subtree that show, topmost first: later subviews before earlier ones, a view's
// subviews before the view.
void collectShown(const std::shared_ptr<kit::View>& view, std::vector<std::shared_ptr<kit::View>>& out) {
  // Stops the whole subtree here: a child with alpha 1 inside a hidden parent is not listed.
  if (!showsItself(*view)) return;
  const auto& children = view->subviews();
  // With subviews A then B, the order out is B's subtree, A's subtree, then the view itself, so a
  // search that takes the first match gets the one drawn on top.
  for (auto it = children.rbegin(); it != children.rend(); ++it) collectShown(*it, out);
  out.push_back(view);
}

// Splits UTF-8 text so that typing hands over whole characters: a one-byte letter followed by a
// three-byte Chinese character gives two entries. The min() keeps a sequence cut off at the end of
// the text within bounds: a three-byte character with two bytes left gives those two.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = std::min(kit::utf8CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

ScreenDriver::ScreenDriver() : ScreenDriver(kit::Size{375, 667}) {}

ScreenDriver::ScreenDriver(kit::Size screenSize) {
  // Comes first because it also puts the screen and the run loop back; a size set before it would
  // be lost. The clock turns manual before the window exists, so nothing the window starts runs on
  // real time.
  reset();
  kit::Clock::useManual();
  kit::Screen::mainScreen().setSize(screenSize);
  window_ = std::make_shared<kit::Window>();
  window_->setBackgroundColor(kit::Color::whiteColor());
  window_->makeKeyAndVisible();
}

ScreenDriver::~ScreenDriver() {
  // The screens are let go before the shared services are reset, and the real clock returns last,
  // once nothing of this test is left to run on it.
  if (window_) window_->setRootViewController(nullptr);
  window_.reset();
  reset();
  kit::Clock::useReal();
}

void ScreenDriver::reset() {
  // Sources of work are stopped or waited for before the loop is cleared. Were the loop reset
  // first, a worker that finished afterwards could post its task into the next test.
  kit::HttpClient::shared().cancelAll();
  kit::DriveCalls::shared().settle();
  lz::test::CallsClock::reset();
  kit::BackgroundQueue::shared().settle();
  kit::RunLoop::main().reset();
  kit::PhotoListing::reset();  // its calls' word of their end went with the loop's tasks
  kit::PictureReads::shared().forget();  // so did its reads'
  kit::Animator::shared().reset();
  kit::ScreenTransitions::shared().reset();
  kit::Application::sharedApplication().reset();
  kit::NotificationCenter::defaultCenter().reset();
  kit::Screen::mainScreen().reset();
  kit::Device::currentDevice().reset();
}

void ScreenDriver::show(std::shared_ptr<kit::ViewController> root) {
  window_->setRootViewController(std::move(root));
  pump();
}

// --- Time -------------------------------------------------------------------------------

void ScreenDriver::pump() {
  // Each round runs the tasks that are due, then lays out, and counts pending tasks only after
  // that, since layout can queue more. It ends when no task is left and neither workers nor drive
  // calls are busy. After a wait the loop goes round again to run what was handed back. The limit
  // of 100 rounds keeps a task that keeps posting itself from hanging the test; reaching it is not
  // reported.
  auto& loop = kit::RunLoop::main();
  auto& background = kit::BackgroundQueue::shared();
  auto& calls = kit::DriveCalls::shared();
  const auto idle = [&] { return background.isIdle() && calls.isIdle(); };
  for (int i = 0; i < 100; ++i) {
    loop.runOnce(0);
    window_->layoutIfNeeded();
    if (loop.pendingTaskCount() != 0) continue;
    if (idle()) break;
    // Work on a worker thread or a call on a waiting one (a picture being read) hands back a
    // task: wait for it.
    loop.runUntil(idle, kBackgroundWaitSeconds);
  }
}

void ScreenDriver::settleExchanges() {
  auto& client = kit::HttpClient::shared();
  // An answer can start the next request: round one ends the first exchange, its pump() sends the
  // second, and round two waits for that one. Hence both conditions are checked again after
  // pump(). Each wait lasts at most 5 seconds, and after 20 rounds the method returns even if the
  // client is still busy.
  for (int round = 0; round < 20; ++round) {
    kit::RunLoop::main().runUntil([&] { return client.isIdle(); }, 5);
    pump();
    if (client.isIdle() && kit::RunLoop::main().pendingTaskCount() == 0) return;
  }
}

void ScreenDriver::advance(double seconds) {
  // Moves the loop's time first; pump() then settles what the passing time set off.
  kit::RunLoop::main().advance(seconds);
  pump();
}

// --- Finding ----------------------------------------------------------------------------

std::vector<std::shared_ptr<kit::View>> ScreenDriver::shownViews() const {
  // Layout comes first so that views added or changed since the last turn are in place. The window
  // itself, when shown, is the last entry.
  window_->layoutIfNeeded();
  std::vector<std::shared_ptr<kit::View>> out;
  collectShown(window_, out);
  return out;
}

std::string ScreenDriver::textOf(const kit::View& view) {
  if (auto* label = dynamic_cast<const kit::Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const kit::Button*>(&view)) return button->currentTitle();
  // An empty field answers with its placeholder, so it can be found by that until something is
  // typed; from then on it is found by its content.
  if (auto* field = dynamic_cast<const kit::TextField*>(&view)) return field->text().empty() ? field->placeholder() : field->text();
  if (auto* textView = dynamic_cast<const kit::TextView*>(&view)) return textView->text();
  return {};
}

std::shared_ptr<kit::View> ScreenDriver::find(const std::string& text) const { return find<kit::View>(text); }

std::shared_ptr<kit::View> ScreenDriver::findContaining(const std::string& part) const {
  for (const auto& view : shownViews()) {
    std::string text = textOf(*view);
    // Views without text are passed over explicitly, because searching for an empty part would
    // otherwise match them too.
    if (!text.empty() && text.find(part) != std::string::npos) return view;
  }
  return nullptr;
}

std::shared_ptr<kit::View> ScreenDriver::findByTag(long tag) const {
  for (const auto& view : shownViews()) {
    if (view->tag() == tag) return view;
  }
  return nullptr;
}

// Topmost first, as shownViews() lists them, not in reading order. Equal texts are repeated, and
// an empty field contributes its placeholder.
std::vector<std::string> ScreenDriver::shownTexts() const {
  std::vector<std::string> texts;
  for (const auto& view : shownViews()) {
    if (dynamic_cast<kit::Button*>(view.get())) continue;  // its title label shows the text
    std::string text = textOf(*view);
    if (!text.empty()) texts.push_back(text);
  }
  return texts;
}

// --- Acting -----------------------------------------------------------------------------

bool ScreenDriver::tap(const std::string& text) {
  auto view = find(text);
  return view && tap(view);
}

bool ScreenDriver::tap(const std::shared_ptr<kit::View>& view) {
  // A caller may hold a view that has since left the window, such as one on a popped screen; it
  // cannot be tapped.
  if (!view || view->window() != window_) return false;
  window_->layoutIfNeeded();
  // A view handed in directly has not been through shownViews(), so its ancestors are checked
  // here: one that is hidden hides the view.
  for (auto at = view; at; at = at->superview()) {
    if (!showsItself(*at)) return false;
  }
  kit::Rect r = view->convertRectToView(view->bounds(), nullptr);
  const kit::Rect w = window_->bounds();
  // Taps the middle of the part inside the window, not of the whole view: in a window 375 wide, a
  // view from x = 300 to 450 is tapped at 337.5. A view that merely touches the edge has no such
  // part and is refused.
  const double left = std::max(r.minX(), w.minX()), right = std::min(r.maxX(), w.maxX());
  const double top = std::max(r.minY(), w.minY()), bottom = std::min(r.maxY(), w.maxY());
  if (right <= left || bottom <= top) return false;  // off the screen
  return tapAt(kit::Point{(left + right) / 2, (top + bottom) / 2});
}

bool ScreenDriver::tapAt(kit::Point pointInWindow) {
  // The answer tells whether something took the tap, which need not be the view a caller aimed at
  // if another lies over that point.
  bool taken = window_->sendTap(pointInWindow);
  pump();
  return taken;
}

bool ScreenDriver::type(const std::shared_ptr<kit::TextField>& field, const std::string& text) {
  if (!field) return false;
  // Takes focus by a tap, as a person does. If the field still has no focus, because it is covered
  // or refuses it, nothing is typed.
  if (!field->isFirstResponder()) tap(field);
  if (!field->isFirstResponder()) return false;
  bool all = true;
  // insertText() stands before `&& all` so that it runs for each character even after a refusal:
  // when "b" of "abc" is refused, "c" is still offered and the result is false.
  for (const auto& ch : characters(text)) all = field->insertText(ch) && all;
  pump();
  return all;
}

bool ScreenDriver::type(const std::string& fieldTextOrPlaceholder, const std::string& text) {
  return type(find<kit::TextField>(fieldTextOrPlaceholder), text);
}

bool ScreenDriver::type(const std::shared_ptr<kit::TextView>& textView, const std::string& text) {
  if (!textView) return false;
  if (!textView->isFirstResponder()) tap(textView);
  if (!textView->isFirstResponder()) return false;
  bool all = true;
  for (const auto& ch : characters(text)) all = textView->insertText(ch) && all;
  pump();
  return all;
}

bool ScreenDriver::deleteBackward(const std::shared_ptr<kit::TextField>& field, int count) {
  // Unlike type(), this does not tap for focus: the field must already have it. A count of 0
  // deletes nothing and answers true.
  if (!field || !field->isFirstResponder()) return false;
  bool all = true;
  for (int i = 0; i < count; ++i) all = field->deleteBackward() && all;
  pump();
  return all;
}

bool ScreenDriver::paste(const std::shared_ptr<kit::TextField>& field, const std::string& text) {
  if (!field || !field->isFirstResponder()) return false;
  // The text is handed over in one piece, where type() gives one character at a time.
  bool pasted = field->paste(text);
  pump();
  return pasted;
}

bool ScreenDriver::pressReturn(const std::shared_ptr<kit::TextField>& field) {
  if (!field || !field->isFirstResponder()) return false;
  bool taken = field->pressReturn();
  pump();
  return taken;
}

bool ScreenDriver::tapBack() {
  auto nav = shownNavigationController();
  if (!nav) return false;
  auto bar = nav->navigationBar();
  // A left item takes precedence over the back button. If it is there but cannot be tapped, the
  // answer is false and the back button is not tried.
  if (auto left = bar->leftItemView()) return tap(left);
  if (auto back = bar->backButton()) return tap(back);
  return false;
}

bool ScreenDriver::tapRightBarItem() {
  auto nav = shownNavigationController();
  if (!nav) return false;
  auto right = nav->navigationBar()->rightItemView();
  return right && tap(right);
}

std::shared_ptr<kit::Button> ScreenDriver::rightBarItemButton() {
  auto nav = shownNavigationController();
  // Null both when no navigation controller is shown and when the right item is missing or is not
  // a button.
  return nav ? std::dynamic_pointer_cast<kit::Button>(nav->navigationBar()->rightItemView()) : nullptr;
}

bool ScreenDriver::swipeBack() {
  auto nav = shownNavigationController();
  if (!nav) return false;
  bool popped = nav->performInteractivePop();
  pump();
  return popped;
}

bool ScreenDriver::pullDown(const std::shared_ptr<kit::ScrollView>& scrollView, double distance) {
  if (!scrollView) return false;
  window_->layoutIfNeeded();
  if (!scrollView->beginDragging()) return false;
  // The finger first covers the way to the top, then what it takes to pull `distance` beyond it:
  // from offset 200 with a minimum of 0, that is 200 plus the result of fingerDistanceFor().
  const double toTop = scrollView->contentOffset().y - scrollView->minimumContentOffset().y;
  scrollView->dragBy(kit::Point{0, toTop + kit::ScrollMotion::fingerDistanceFor(distance, scrollView->bounds().height())});
  scrollView->endDragging();
  // Called after the release, so that the motion it leaves is brought to its end without advancing
  // the clock.
  scrollView->finishMotion();
  pump();
  return true;
}

bool ScreenDriver::pullUp(const std::shared_ptr<kit::ScrollView>& scrollView, double distance) {
  if (!scrollView) return false;
  window_->layoutIfNeeded();
  if (!scrollView->beginDragging()) return false;
  const double toBottom = scrollView->maximumContentOffset().y - scrollView->contentOffset().y;
  // Negative because the finger moves up: at offset 200 with a maximum of 500, it travels 300 up
  // to reach the end and then the extra pull.
  scrollView->dragBy(
      kit::Point{0, -(toBottom + kit::ScrollMotion::fingerDistanceFor(distance, scrollView->bounds().height()))});
  scrollView->endDragging();
  scrollView->finishMotion();
  pump();
  return true;
}

bool ScreenDriver::selectTab(long index) {
  auto tabs = shownTabBarController();
  if (!tabs) return false;
  const auto& buttons = tabs->tabBar()->itemButtons();
  if (index < 0 || static_cast<std::size_t>(index) >= buttons.size()) return false;
  // Goes through tap(), so a tab bar that is hidden or off the screen cannot be used to switch.
  return tap(buttons[static_cast<std::size_t>(index)]);
}

// --- Reading ----------------------------------------------------------------------------

std::shared_ptr<kit::AlertView> ScreenDriver::alert() const { return window_->topAlert(); }

std::vector<std::shared_ptr<kit::AlertView>> ScreenDriver::alerts() const { return window_->alerts(); }

bool ScreenDriver::pressAlertButton(const std::string& title) {
  auto top = alert();
  if (!top) return false;
  const auto& titles = top->buttonTitles();
  // The position of a title is the index of its button. Of two equal titles the first is pressed,
  // and alerts below the topmost are not searched.
  auto it = std::find(titles.begin(), titles.end(), title);
  if (it == titles.end()) return false;
  return pressAlertButton(static_cast<long>(it - titles.begin()));
}

bool ScreenDriver::pressAlertButton(long index) {
  auto top = alert();
  if (!top || index < 0 || index >= top->numberOfButtons()) return false;
  return tap(top->buttons()[static_cast<std::size_t>(index)]);
}

std::vector<std::string> ScreenDriver::messages() const {
  window_->layoutIfNeeded();
  std::vector<std::string> texts;
  auto content = window_->contentView();
  // Messages are the views lying directly in the window beside its content, once alerts and
  // progress overlays, which have readers of their own, are left out.
  for (const auto& child : window_->subviews()) {
    if (child == content || dynamic_cast<kit::AlertView*>(child.get()) ||
        dynamic_cast<kit::ProgressOverlay*>(child.get()) || !showsItself(*child)) {
      continue;
    }
    std::vector<std::shared_ptr<kit::View>> inside;
    collectShown(child, inside);
    // collectShown() lists topmost first; walking it backwards gives labels in the order they were
    // added, so a title added before its detail comes first.
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
      if (auto* label = dynamic_cast<kit::Label*>(it->get()); label && !label->text().empty()) {
        texts.push_back(label->text());
      }
    }
  }
  return texts;
}

std::optional<std::string> ScreenDriver::progressText() const {
  for (const auto& view : shownViews()) {
    auto* overlay = dynamic_cast<kit::ProgressOverlay*>(view.get());
    // The overlay is asked as well, since shownViews() also lists views that are fading out. An
    // overlay without text gives an empty string, which differs from no overlay at all.
    if (overlay && overlay->isShowing()) return overlay->text();
  }
  return std::nullopt;
}

std::shared_ptr<kit::ViewController> ScreenDriver::rootScreen() const { return window_->rootViewController(); }

namespace {

// Follows the chain to its end: if A presents B and B presents C, the answer is C. Null stays
// null.
std::shared_ptr<kit::ViewController> presentedTop(std::shared_ptr<kit::ViewController> at) {
  while (at && at->presentedViewController()) at = at->presentedViewController();
  return at;
}

// Walks down the shown containers; `visit` sees each controller on the way.
std::shared_ptr<kit::ViewController> descend(std::shared_ptr<kit::ViewController> at,
                                             const std::function<void(const std::shared_ptr<kit::ViewController>&)>& visit) {
  // What is presented covers its presenter, so the step is taken before visiting: a container with
  // a screen presented over it is neither visited nor entered.
  at = presentedTop(at);
  while (at) {
    if (visit) visit(at);
    std::shared_ptr<kit::ViewController> next;
    if (auto nav = std::dynamic_pointer_cast<kit::NavigationController>(at)) next = nav->topViewController();
    else if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(at)) next = tabs->selectedViewController();
    // A plain screen ends the walk, and so does a container with nothing in it, which is then the
    // answer itself.
    if (!next) return at;
    at = presentedTop(next);
  }
  // Reached only when there was no root screen; from a non-null `next` the walk goes on with a
  // non-null controller.
  return at;
}

}  // namespace

std::shared_ptr<kit::ViewController> ScreenDriver::topScreen() const { return descend(rootScreen(), nullptr); }

std::shared_ptr<kit::NavigationController> ScreenDriver::shownNavigationController() const {
  std::shared_ptr<kit::NavigationController> found;
  descend(rootScreen(), [&](const std::shared_ptr<kit::ViewController>& c) {
    // Each match replaces the one before, so the innermost wins: with a navigation controller
    // inside a tab inside another navigation controller, back and right-item taps go to the inner
    // bar.
    if (auto nav = std::dynamic_pointer_cast<kit::NavigationController>(c)) found = nav;
  });
  return found;
}

std::shared_ptr<kit::TabBarController> ScreenDriver::shownTabBarController() const {
  std::shared_ptr<kit::TabBarController> found;
  descend(rootScreen(), [&](const std::shared_ptr<kit::ViewController>& c) {
    // Innermost again. A screen presented over the tab bar controller itself takes it out of the
    // walk, and selectTab() then answers false.
    if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(c)) found = tabs;
  });
  return found;
}

std::vector<std::shared_ptr<kit::ViewController>> ScreenDriver::navigationStack() const {
  auto nav = shownNavigationController();
  return nav ? nav->viewControllers() : std::vector<std::shared_ptr<kit::ViewController>>{};
}

bool ScreenDriver::isKeyboardVisible() const { return window_->isKeyboardVisible(); }

const std::vector<std::string>& ScreenDriver::openedURLs() const {
  return kit::Application::sharedApplication().openedURLs();
}

}  // namespace test
