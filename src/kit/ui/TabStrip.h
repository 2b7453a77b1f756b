#pragma once
// A horizontal strip of titled tabs that scrolls when they do not fit, with a selection
// indicator under the selected tab and a thin trim line along the bottom. Items and titles
// come from the data source (read when it is set and on reloadData); a tap selects the tab
// (its title takes the selected colour, the indicator slides under it) and then tells the
// delegate its index, also when the tab was already selected.
//
// The first tab is selected when items first arrive; a reload keeps the selection while it
// is in range and falls back to the first tab otherwise; an empty strip selects nothing.
//
//   strip->setTitleColor(kit::Color::rgb(153, 153, 153), kit::ControlState::Normal);
//   strip->setTitleColor(kit::Color::rgb(41, 151, 236), kit::ControlState::Selected);
//   strip->setSelectionIndicatorColor(kit::Color::rgb(41, 151, 236));
//   strip->setBottomTrimHidden(true);
//   strip->setDataSource(kit::weakFrom(this));
//   strip->setDelegate(kit::weakFrom(this));
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/TabStripDataSource.h"
#include "kit/ui/TabStripDelegate.h"
#include "kit/ui/View.h"

#include <map>
#include <memory>
#include <vector>

namespace kit {

class Button;
class ScrollView;

class TabStrip : public View {
 public:
  static constexpr long kNoSelection = -1;
  static constexpr double kIndicatorHeight = 3;
  static constexpr double kIndicatorDuration = 0.2;
  static constexpr double kItemPadding = 15;

  TabStrip();
  explicit TabStrip(Rect frame);

  std::shared_ptr<TabStripDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TabStripDataSource> dataSource);
  std::shared_ptr<TabStripDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabStripDelegate> delegate) { delegate_ = std::move(delegate); }
  void reloadData();

  std::size_t numberOfItems() const { return buttons_.size(); }
  std::string titleForItem(std::size_t index) const;
  const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }

  long selectedIndex() const { return selected_; }
  // Selects from code; the delegate hears nothing.
  void setSelectedIndex(long index, bool animated = false);

  // Normal and Selected title colours.
  void setTitleColor(Color color, ControlState state);
  Color titleColor(ControlState state) const;
  void setTitleFont(Font font);
  Color selectionIndicatorColor() const;
  void setSelectionIndicatorColor(Color color);
  const std::shared_ptr<View>& selectionIndicator() const { return indicator_; }
  Color bottomTrimColor() const;
  void setBottomTrimColor(Color color);
  bool isBottomTrimHidden() const;
  void setBottomTrimHidden(bool hidden);

  void layoutSubviews() override;

 private:
  void itemTapped(std::size_t index);
  void refreshSelection(bool animated);
  Rect indicatorFrame() const;

  std::weak_ptr<TabStripDataSource> dataSource_;
  std::weak_ptr<TabStripDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<View> indicator_;
  std::shared_ptr<View> bottomTrim_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::map<ControlState, Color> titleColors_;
  Font font_ = Font::systemFontOfSize(14);
  long selected_ = kNoSelection;
};

}  // namespace kit
