#pragma once
// The bar of a tab bar controller: one button per item (picture above title), the selected
// one showing its selected image and selected title look. Images are tinted with the selected-image tint
// unless the item keeps their own colours.
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Button;

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;

  TabBar();

  const std::vector<TabBarItemPtr>& items() const { return items_; }
  void setItems(std::vector<TabBarItemPtr> items);
  long selectedIndex() const { return selected_; }
  void setSelectedIndex(long index);
  TabBarItemPtr selectedItem() const;

  // Tint of the selected item's image (when the image is tinted).
  Color selectedImageTintColor() const { return selectedImageTint_.value_or(tintColor()); }
  void setSelectedImageTintColor(Color color) { selectedImageTint_ = color; }
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(Color color) { barTintColor_ = color; }
  const ImagePtr& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  // The button of each item, in order (tests tap them; drawing reads them).
  const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }
  // Told when a person taps an item.
  void setTapHandler(std::function<void(long)> handler) { onTap_ = std::move(handler); }

  // Puts the items' current titles, images and looks into the buttons.
  void refresh();
  void layoutSubviews() override;

 private:
  std::vector<TabBarItemPtr> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  long selected_ = 0;
  std::optional<Color> selectedImageTint_;
  std::optional<Color> barTintColor_;
  ImagePtr backgroundImage_;
  bool translucent_ = true;
  std::function<void(long)> onTap_;
};

}  // namespace kit
