#pragma once
// What a table or a grid shows while it has no rows: an image, a title and a button, centred
// in the list and moved by a vertical offset. It appears and goes by itself each time the
// list has asked its data source again (after reloadData, on the layout pass). The list can
// still be scrolled and pulled (to refresh) while it shows, unless switched off; touches
// reach the placeholder's button unless switched off. A tap elsewhere on the placeholder
// does nothing unless a tap action is set.
//
//   auto empty = kit::EmptyListPlaceholder::attach(tableView);
//   empty->setImage(kit::Image::named("shopCart_Icon"));
//   empty->setTitle("购物车还是空的");
//   empty->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
//   empty->setButtonTitle("去首页逛逛");
//   empty->setButtonAction([weak] { ... });
//   empty->setVerticalOffset(-64);
#include "kit/media/Image.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class Button;
class ImageView;
class Label;

class EmptyListPlaceholder : public View {
 public:
  static constexpr double kSpacing = 11;

  EmptyListPlaceholder();
  ~EmptyListPlaceholder() override;

  // Creates a placeholder for `list` (a TableView or a CollectionView), replacing the one it
  // had.
  static std::shared_ptr<EmptyListPlaceholder> attach(const std::shared_ptr<ScrollView>& list);
  static std::shared_ptr<EmptyListPlaceholder> of(const ScrollView& list);

  void setImage(ImagePtr image);
  void setTitle(std::string title);
  // Shown only while it has a title; its title, colours and background image are the screen's.
  void setButtonTitle(std::string title);
  void setButtonAction(std::function<void()> action) { buttonAction_ = std::move(action); }
  void setTapAction(std::function<void()> action) { tapAction_ = std::move(action); }
  double verticalOffset() const { return verticalOffset_; }
  void setVerticalOffset(double offset);
  bool allowsScroll() const { return allowsScroll_; }
  void setAllowsScroll(bool allows);
  bool allowsTouch() const { return allowsTouch_; }
  void setAllowsTouch(bool allows);

  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Button>& button() const { return button_; }

  // Whether the list has no rows (it shows exactly then).
  bool isShowing() const { return !isHidden(); }
  // Looks at the list's rows now.
  void reloadEmptyState();

  bool handleTap(Point pointInSelf) override;
  void didMoveToSuperview() override;
  void layoutSubviews() override;

 private:
  bool listIsEmpty() const;
  void stopObserving();

  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> button_;
  std::function<void()> buttonAction_;
  std::function<void()> tapAction_;
  double verticalOffset_ = 0;
  bool allowsScroll_ = true;
  bool allowsTouch_ = true;
  bool disabledScrolling_ = false;
  std::weak_ptr<ScrollView> list_;
  ScrollView::ObserverToken token_ = 0;
};

}  // namespace kit
