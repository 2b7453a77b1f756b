#pragma once
// A tab's title, image and selected image, badge and per-state title look. Images are
// tinted by the bar unless their rendering mode keeps their own colours. appearance() holds
// the look of all items; an item's own settings win.
#include "kit/media/Image.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextAttributes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kit {

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class TabBarItem {
 public:
  TabBarItem() = default;
  TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage);

  // The look every item has unless it sets its own.
  static TabBarItem& appearance();

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); changed(); }
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image) { image_ = std::move(image); changed(); }
  const ImagePtr& selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImagePtr image) { selectedImage_ = std::move(image); changed(); }
  // How the bar draws both images.
  ImageRenderingMode imageRenderingMode() const { return renderingMode_; }
  void setImageRenderingMode(ImageRenderingMode mode) { renderingMode_ = mode; changed(); }
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> value) { badgeValue_ = std::move(value); changed(); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; changed(); }

  void setTitleTextAttributes(TextAttributes attributes, ControlState state);
  // This item's own attributes for the state, over the appearance's, over the normal state's.
  TextAttributes titleTextAttributesForState(ControlState state) const;

  // The bar showing the item listens, to redraw it when it changes.
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

 private:
  void changed() {
    if (onChange_) onChange_();
  }

  std::string title_;
  ImagePtr image_;
  ImagePtr selectedImage_;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
  std::optional<std::string> badgeValue_;
  long tag_ = 0;
  bool enabled_ = true;
  std::map<ControlState, TextAttributes> titleAttributes_;
  std::function<void()> onChange_;
};

using TabBarItemPtr = std::shared_ptr<TabBarItem>;

}  // namespace kit
