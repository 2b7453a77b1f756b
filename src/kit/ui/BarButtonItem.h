#pragma once
// A button of a navigation bar: an image, a text or a custom view, with an action.
//
//   navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
//       kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &Screen::backAction));
#include "kit/media/Image.h"
#include "kit/ui/Color.h"
#include "kit/ui/Target.h"
#include "kit/ui/TextAttributes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

class BarButtonItem {
 public:
  using Action = std::function<void()>;

  BarButtonItem(ImagePtr image, BarButtonItemStyle style, Action action = {});
  BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {});
  explicit BarButtonItem(std::shared_ptr<View> customView);
  template <class T>
  BarButtonItem(ImagePtr image, BarButtonItemStyle style, T* target, void (T::*action)())
      : BarButtonItem(std::move(image), style, bind(target, action)) {}
  template <class T>
  BarButtonItem(std::string title, BarButtonItemStyle style, T* target, void (T::*action)())
      : BarButtonItem(std::move(title), style, bind(target, action)) {}

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image) { image_ = std::move(image); }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<View>& customView() const { return customView_; }
  BarButtonItemStyle style() const { return style_; }
  std::optional<Color> tintColor() const { return tintColor_; }
  void setTintColor(Color color) { tintColor_ = color; }
  // Font and colour of a text item; what is unset falls back to 17 points in the tint.
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes) { titleTextAttributes_ = std::move(attributes); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  void setAction(Action action) { action_ = std::move(action); }
  // What a tap on the item does (nothing while disabled).
  void perform();

 private:
  template <class T>
  static Action bind(T* target, void (T::*action)()) {
    TargetRef<T> ref(target);
    return [ref, action] { ref.with(nullptr, [&](T& t) { (t.*action)(); }); };
  }

  ImagePtr image_;
  std::string title_;
  std::shared_ptr<View> customView_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::optional<Color> tintColor_;
  TextAttributes titleTextAttributes_;
  bool enabled_ = true;
  long tag_ = 0;
  Action action_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace kit
