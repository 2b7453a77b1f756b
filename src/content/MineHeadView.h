#pragma once
// The head of the profile tab: a background picture with the agent's round portrait and
// name, then two order rows, "我的订单" and "我下级的订单", each over a row of three status
// buttons ("待审核", "待发货", "已发货"). It only builds and places its views; the profile tab
// wires them and fills them.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class MineHeadView : public kit::View {
 public:
  static constexpr double kOrderRowHeight = 44;
  static constexpr double kButtonRowHeight = 60;
  static constexpr double kBottomHeight = 20;
  static constexpr double kPortraitSide = 100;

  // The header with every view built and placed (its rules refer to the header itself).
  static std::shared_ptr<MineHeadView> create(kit::Rect frame);
  explicit MineHeadView(kit::Rect frame);

  const std::shared_ptr<kit::ImageView>& backgroundView();
  const std::shared_ptr<kit::ImageView>& loginView();
  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::View>& myOrderView();
  const std::shared_ptr<kit::ImageView>& myOrderImageView();
  const std::shared_ptr<kit::Button>& myOrderButton();
  const std::shared_ptr<kit::ImageView>& myOrderMoreImageView();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::View>& buttonView();
  const std::shared_ptr<kit::Button>& payBtn();
  const std::shared_ptr<kit::Button>& waitBtn();
  const std::shared_ptr<kit::Button>& collectBtn();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::View>& childOrderView();
  const std::shared_ptr<kit::ImageView>& childOrderImageView();
  const std::shared_ptr<kit::Button>& childOrderButton();
  const std::shared_ptr<kit::ImageView>& childOrderMoreImageView();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::View>& childButtonView();
  const std::shared_ptr<kit::Button>& childPayBtn();
  const std::shared_ptr<kit::Button>& childWaitBtn();
  const std::shared_ptr<kit::Button>& childCollectBtn();
  const std::shared_ptr<kit::View>& bottomView();

 private:
  void addSubviews();
  void layoutPageSubviews();
  void placeOrderRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::ImageView>& icon,
                     const std::shared_ptr<kit::Button>& title, const std::shared_ptr<kit::ImageView>& more);
  void placeButtonRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::Button>& pay,
                      const std::shared_ptr<kit::Button>& wait, const std::shared_ptr<kit::Button>& collect);

  std::shared_ptr<kit::ImageView> backgroundView_;
  std::shared_ptr<kit::ImageView> loginView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::View> myOrderView_;
  std::shared_ptr<kit::ImageView> myOrderImageView_;
  std::shared_ptr<kit::Button> myOrderButton_;
  std::shared_ptr<kit::ImageView> myOrderMoreImageView_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::View> buttonView_;
  std::shared_ptr<kit::Button> payBtn_;
  std::shared_ptr<kit::Button> waitBtn_;
  std::shared_ptr<kit::Button> collectBtn_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::View> childOrderView_;
  std::shared_ptr<kit::ImageView> childOrderImageView_;
  std::shared_ptr<kit::Button> childOrderButton_;
  std::shared_ptr<kit::ImageView> childOrderMoreImageView_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::View> childButtonView_;
  std::shared_ptr<kit::Button> childPayBtn_;
  std::shared_ptr<kit::Button> childWaitBtn_;
  std::shared_ptr<kit::Button> childCollectBtn_;
  std::shared_ptr<kit::View> bottomView_;
};

}  // namespace lz
