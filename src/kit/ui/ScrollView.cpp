#include "kit/ui/ScrollView.h"

#include "kit/ui/Constraint.h"

#include <algorithm>

namespace kit {

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
  if (offset == contentOffset()) return;
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  setNeedsLayout();
  didScroll();
}

void ScrollView::setContentOffset(Point offset, bool) { setContentOffset(offset); }

void ScrollView::setContentInset(EdgeInsets inset) {
  contentInset_ = inset;
  setNeedsLayout();
}

ScrollView::ObserverToken ScrollView::addScrollObserver(Observer observer) {
  ObserverToken token = nextToken_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void ScrollView::removeScrollObserver(ObserverToken token) { observers_.erase(token); }

ScrollView::ObserverToken ScrollView::addReloadObserver(ReloadObserver observer) {
  ObserverToken token = nextToken_++;
  reloadObservers_.emplace(token, std::move(observer));
  return token;
}

void ScrollView::removeReloadObserver(ObserverToken token) { reloadObservers_.erase(token); }

void ScrollView::notifyReloaded() {
  if (reloadObservers_.empty()) return;
  auto keep = shared_from_this();
  auto observers = reloadObservers_;
  for (auto& [token, observer] : observers) {
    if (reloadObservers_.count(token) && observer) observer(*this);
  }
}

void ScrollView::notify(ScrollEvent event) {
  auto keep = shared_from_this();
  auto observers = observers_;
  for (auto& [token, observer] : observers) {
    if (observers_.count(token) && observer) observer(*this, event);
  }
}

void ScrollView::didScroll() {
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
  notify(ScrollEvent::DidScroll);
}

Point ScrollView::minimumContentOffset() const { return Point{-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  const Rect b = bounds();
  Point min = minimumContentOffset();
  return Point{std::max(min.x, contentSize_.width + contentInset_.right - b.width()),
               std::max(min.y, contentSize_.height + contentInset_.bottom - b.height())};
}

bool ScrollView::beginDragging() {
  if (!scrollEnabled_) return false;
  dragging_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  notify(ScrollEvent::WillBeginDragging);
  return true;
}

void ScrollView::dragBy(Point delta) {
  if (!dragging_) return;
  Point target{contentOffset().x - delta.x, contentOffset().y - delta.y};
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  if (!bounces_) {
    target.x = std::clamp(target.x, min.x, max.x);
    target.y = std::clamp(target.y, min.y, max.y);
  }
  setContentOffset(target);
}

void ScrollView::endDragging() {
  if (!dragging_) return;
  dragging_ = false;
  if (auto d = delegate()) d->scrollViewDidEndDraggingWillDecelerate(*this, false);
  notify(ScrollEvent::DidEndDragging);
  // Spring back inside the content (the inset may have grown meanwhile, as a refresh
  // header does while it loads).
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  Point settled{std::clamp(contentOffset().x, min.x, max.x), std::clamp(contentOffset().y, min.y, max.y)};
  setContentOffset(settled);
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::applyAutomaticInsets(EdgeInsets insets) {
  if (insets == automaticInsets_) return;
  const double topChange = insets.top - automaticInsets_.top;
  contentInset_.top += topChange;
  contentInset_.bottom += insets.bottom - automaticInsets_.bottom;
  contentInset_.left += insets.left - automaticInsets_.left;
  contentInset_.right += insets.right - automaticInsets_.right;
  automaticInsets_ = insets;
  // Content that was at its top stays at its top.
  if (contentOffset().y == -(contentInset_.top - topChange)) setContentOffset(Point{contentOffset().x, -contentInset_.top});
  setNeedsLayout();
}

void ScrollView::fitContentSizeToConstraints() {
  Size size = contentSize_;
  bool found = false;
  for (const auto& child : subviews()) {
    for (const auto& c : child->constraints()) {
      if (!c->second() || c->second()->view.lock().get() != this) continue;
      if (c->attribute() == LayoutAttribute::Right && c->second()->attribute == LayoutAttribute::Right) {
        size.width = child->frame().maxX() - c->constant();
        found = true;
      } else if (c->attribute() == LayoutAttribute::Bottom && c->second()->attribute == LayoutAttribute::Bottom) {
        size.height = child->frame().maxY() - c->constant();
        found = true;
      }
    }
  }
  if (found) setContentSize(size);
}

}  // namespace kit
