/*
 * Declares a screen that keeps one card's JSON record beside the views made for it. Each view
 * member starts as a null pointer and is reached through the accessor of the same name.
 */
#pragma once
// One bound card, as its tile shows it, with "删 除", which unbinds it at the first tap.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>

namespace lz {

class GetBankDetailViewController : public BaseViewController {
 public:
  // The reference points into this object, so it lasts no longer than the screen and shows a later
  // setDict.
  const kit::Json& dict() const { return dict_; }
  // Only stores the record and touches no view, so a call made after the views are filled does not
  // change them by itself.
  void setDict(kit::Json dict) { dict_ = std::move(dict); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;
  void configureForCell(const kit::Json& card);
  void deleteAction();

  const std::shared_ptr<kit::View>& cardView();
  const std::shared_ptr<kit::ImageView>& logoImageView();
  const std::shared_ptr<kit::Label>& bankNameLabel();
  const std::shared_ptr<kit::Label>& cardCateLabel();
  const std::shared_ptr<kit::Label>& bankNoLabel();
  const std::shared_ptr<kit::Button>& deleteButton();

 private:
  void layoutPageSubviews();

  kit::Json dict_;
  InFlightGuard deleteGuard_;
  std::shared_ptr<kit::View> cardView_;
  std::shared_ptr<kit::ImageView> logoImageView_;
  std::shared_ptr<kit::Label> bankNameLabel_;
  std::shared_ptr<kit::Label> cardCateLabel_;
  std::shared_ptr<kit::Label> bankNoLabel_;
  std::shared_ptr<kit::Button> deleteButton_;
};

}  // namespace lz
