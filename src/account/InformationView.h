#pragma once
// The user card: avatar, account (mobile number), name and level, and under them the fixed
// brand row. It loads nothing: the screen that shows it sets the avatar and the three value
// labels, places the card with constraints of its own and lets it take touches.
//
//   auto card = InformationView::create();
//   card->nickContentLabel()->setText(phone);
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class InformationView : public kit::View {
 public:
  // The name under the second brand image.
  static constexpr const char* kSecondBrandName = "岚芷";
  // The side of the avatar (logoImageView), which fills it with its picture.
  static constexpr double kLogoSide = 50;

  // The card with every subview added and laid out. Users make it with a zero frame and
  // place it with constraints of their own.
  static std::shared_ptr<InformationView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  InformationView(Passkey, kit::Rect frame);

  // Built on first use; the card builds them all in its constructor. The setters replace
  // the object without touching the view tree.
  std::shared_ptr<kit::ImageView> logoImageView();
  std::shared_ptr<kit::Label> nickLabel();
  std::shared_ptr<kit::Label> nickContentLabel();
  std::shared_ptr<kit::Label> nameLabel();
  std::shared_ptr<kit::Label> nameContentLabel();
  std::shared_ptr<kit::Label> levelLabel();
  std::shared_ptr<kit::Label> levelContentLabel();
  std::shared_ptr<kit::ImageView> brandImageView();
  std::shared_ptr<kit::Label> brandLabel();
  std::shared_ptr<kit::ImageView> brand1ImageView();
  std::shared_ptr<kit::Label> brand1Label();
  std::shared_ptr<kit::ImageView> brand2ImageView();
  std::shared_ptr<kit::Label> brand2Label();

  void setLogoImageView(std::shared_ptr<kit::ImageView> view) { logoImageView_ = std::move(view); }
  void setNickLabel(std::shared_ptr<kit::Label> view) { nickLabel_ = std::move(view); }
  void setNickContentLabel(std::shared_ptr<kit::Label> view) { nickContentLabel_ = std::move(view); }
  void setNameLabel(std::shared_ptr<kit::Label> view) { nameLabel_ = std::move(view); }
  void setNameContentLabel(std::shared_ptr<kit::Label> view) { nameContentLabel_ = std::move(view); }
  void setLevelLabel(std::shared_ptr<kit::Label> view) { levelLabel_ = std::move(view); }
  void setLevelContentLabel(std::shared_ptr<kit::Label> view) { levelContentLabel_ = std::move(view); }
  void setBrandImageView(std::shared_ptr<kit::ImageView> view) { brandImageView_ = std::move(view); }
  void setBrandLabel(std::shared_ptr<kit::Label> view) { brandLabel_ = std::move(view); }
  void setBrand1ImageView(std::shared_ptr<kit::ImageView> view) { brand1ImageView_ = std::move(view); }
  void setBrand1Label(std::shared_ptr<kit::Label> view) { brand1Label_ = std::move(view); }
  void setBrand2ImageView(std::shared_ptr<kit::ImageView> view) { brand2ImageView_ = std::move(view); }
  void setBrand2Label(std::shared_ptr<kit::Label> view) { brand2Label_ = std::move(view); }

  void layoutPageSubviews();

 private:
  std::shared_ptr<kit::ImageView> logoImageView_;
  std::shared_ptr<kit::Label> nickLabel_;
  std::shared_ptr<kit::Label> nickContentLabel_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::Label> nameContentLabel_;
  std::shared_ptr<kit::Label> levelLabel_;
  std::shared_ptr<kit::Label> levelContentLabel_;
  std::shared_ptr<kit::ImageView> brandImageView_;
  std::shared_ptr<kit::Label> brandLabel_;
  std::shared_ptr<kit::ImageView> brand1ImageView_;
  std::shared_ptr<kit::Label> brand1Label_;
  std::shared_ptr<kit::ImageView> brand2ImageView_;
  std::shared_ptr<kit::Label> brand2Label_;
};

}  // namespace lz
