#pragma once
// A tappable title and/or image. Title, title colour, image and background image are set per
// state; a state with nothing of its own shows the normal state's. The title lies in
// titleLabel() (set its font there), the image in imageView(); image first, then title,
// centred as a group unless the content alignment says otherwise, moved by the insets as the
// platform moves them (a centred part by half of left minus right, and of top minus bottom).
// A picture larger than the content is squeezed to fit it.
#include "kit/media/Image.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class ImageView;
class Label;

enum class ButtonType { Custom, System };

class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom);
  explicit Button(Rect frame);
  static std::shared_ptr<Button> buttonWithType(ButtonType type);

  ButtonType buttonType() const { return type_; }

  void setTitle(std::string title, ControlState state = ControlState::Normal);
  std::string titleForState(ControlState state) const;
  void setAttributedTitle(AttributedString title, ControlState state = ControlState::Normal);
  void setTitleColor(Color color, ControlState state = ControlState::Normal);
  Color titleColorForState(ControlState state) const;
  void setImage(ImagePtr image, ControlState state = ControlState::Normal);
  ImagePtr imageForState(ControlState state) const;
  void setBackgroundImage(ImagePtr image, ControlState state = ControlState::Normal);
  ImagePtr backgroundImageForState(ControlState state) const;

  // What shows in the current state.
  std::string currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }
  ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);

  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  template <class V>
  static std::optional<V> lookup(const std::map<ControlState, V>& values, ControlState state);
  void refresh();
  Size titleSize() const;

  ButtonType type_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, AttributedString> attributedTitles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, ImagePtr> images_;
  std::map<ControlState, ImagePtr> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace kit
