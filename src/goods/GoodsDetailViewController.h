#pragma once
// "产品详情": one goods with its picture, name, brief, order and retail prices and its
// description (the HTML shown as text, lines and paragraphs kept; nothing in it runs). The
// goods catalogue fills it before the push. "加入购物车" slides up the size sheet,
// whose own "加入购物车" puts the chosen size and quantity into the cart (once at a
// time): the cart button's badge rises by the reply's number and the goods picture flies to
// it. The cart button opens the cart; "联系客服" opens a QQ chat with the service number.
#include "goods/SelectSizeView.h"
#include "goods/TipsView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Button.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class GoodsDetailViewController : public BaseViewController, public kit::AnimationDelegate {
 public:
  static constexpr double kSheetDuration = 0.3;
  static constexpr double kFlightDuration = 1.5;
  static constexpr const char* kFlightKey = "group";

  // --- Inputs, set by the catalogue before the push (with the views below).
  const std::string& goodsId() const { return goodsId_; }
  void setGoodsId(std::string goodsId) { goodsId_ = std::move(goodsId); }
  const std::string& htmlStr() const { return htmlStr_; }
  void setHtmlStr(std::string html) { htmlStr_ = std::move(html); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void shoppingCartAction();
  void contactAction() { jumpQQ(); }
  void jumpQQ();
  void selectSizeAction();
  void closeSizeView();
  void addCountAction();
  void subCountAction();
  void addCartAction();

  // The goods picture of `imageView` flies from the sheet's picture to the cart button;
  // `rect` gives its size.
  void startAnimationWithRect(kit::Rect rect, const std::shared_ptr<kit::ImageView>& imageView);
  void groupAnimation();
  void animationDidStopFinished(kit::Animation& animation, bool finished) override;

  // --- Views.
  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<kit::View>& productHeaderView();
  const std::shared_ptr<kit::ImageView>& bannerImageView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& descriptionLabel();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::Label>& priceLabel();
  const std::shared_ptr<kit::Label>& rPriceLabel();
  const std::shared_ptr<kit::Label>& inventoryLabel();
  const std::shared_ptr<kit::Label>& detailLabel();
  const std::shared_ptr<kit::Label>& productDetailLabel();
  const std::shared_ptr<kit::View>& bottomView();
  const std::shared_ptr<kit::Button>& contactButton();
  const std::shared_ptr<kit::Button>& addCartButton();
  const std::shared_ptr<SelectSizeView>& selectSizeView();
  const std::shared_ptr<TipsView>& tipsView();
  // The cart bar button and its badge, made anew at every appearance.
  const std::shared_ptr<kit::Button>& cartButton() const { return cartButton_; }
  const std::shared_ptr<kit::CountBadge>& shopCartHub() const { return shopCartHub_; }
  const std::shared_ptr<kit::ImageView>& firstImageView() const { return firstImageView_; }
  // The picture flying to the cart; nothing between flights.
  const std::shared_ptr<kit::ImageView>& flyingView() const { return flyingView_; }
  const kit::BezierPath& path() const { return path_; }

 private:
  void layoutPageSubviews();
  void setUpCartButton();
  void added(long number);

  std::string goodsId_;
  std::string htmlStr_;
  InFlightGuard addGuard_;
  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> productHeaderView_;
  std::shared_ptr<kit::ImageView> bannerImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> descriptionLabel_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Label> rPriceLabel_;
  std::shared_ptr<kit::Label> inventoryLabel_;
  std::shared_ptr<kit::Label> detailLabel_;
  std::shared_ptr<kit::Label> productDetailLabel_;
  std::shared_ptr<kit::View> bottomView_;
  std::shared_ptr<kit::Button> contactButton_;
  std::shared_ptr<kit::Button> addCartButton_;
  std::shared_ptr<SelectSizeView> selectSizeView_;
  std::shared_ptr<TipsView> tipsView_;
  std::shared_ptr<kit::Button> cartButton_;
  std::shared_ptr<kit::CountBadge> shopCartHub_;
  std::shared_ptr<kit::ImageView> firstImageView_;
  std::shared_ptr<kit::ImageView> flyingView_;
  kit::BezierPath path_;
};

}  // namespace lz
