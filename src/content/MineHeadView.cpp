/*
 * Builds the profile header from lazily made views and fixes their places with constraints.
 * Creation takes two steps: the constructor assembles the view tree, and create then adds the
 * constraints, which need a shared pointer to the header. Rows are stacked upwards from the bottom
 * edge, so the picture at the top absorbs any change in the header's height. The own and the child
 * half go through the same helpers for views and placement and so stay alike.
 */
#include "content/MineHeadView.h"

#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/ScreenMetrics.h"

#include <initializer_list>
#include <string>

namespace lz {

namespace {

std::shared_ptr<kit::ImageView> mineImageView(const char* name) {
  return std::make_shared<kit::ImageView>(kit::Image::named(name));
}

std::shared_ptr<kit::View> mineWhiteRow() {
  auto row = ContentStyle::filled(kit::Color::whiteColor());
  // The row itself takes touches, and the title button inside it depends on that, since a view
  // with interaction switched off also shuts out its subviews.
  row->setUserInteractionEnabled(true);
  return row;
}

std::shared_ptr<kit::Button> mineOrderTitle(const char* title) {
  auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(kit::Color::blackColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  return button;
}

// The picture above the title, both centred by the insets.
std::shared_ptr<kit::Button> mineStatusButton(const char* title, const char* image) {
  auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(ContentStyle::kDarkTextColor);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  button->setImage(kit::Image::named(image));
  // The values run top, left, bottom, right. A button puts its picture to the left of its title by
  // default, so the picture is moved up and to the right here, while the next line pushes the
  // title down by 40 and pulls it left by 25. The numbers fit the pictures and the short titles in
  // use; a longer title or a wider picture needs new ones.
  button->setImageEdgeInsets(kit::EdgeInsets{-10, 40, 0, 0});
  button->setTitleEdgeInsets(kit::EdgeInsets{40, -25, 5, 0});
  return button;
}

}  // namespace

// Use this instead of make_shared: layoutPageSubviews calls shared_from_this, which works only
// once a shared_ptr owns the object and therefore not inside the constructor. A header made
// directly has its subviews but no constraints.
std::shared_ptr<MineHeadView> MineHeadView::create(kit::Rect frame) {
  auto header = std::make_shared<MineHeadView>(frame);
  header->layoutPageSubviews();
  return header;
}

MineHeadView::MineHeadView(kit::Rect frame) : kit::View(frame) { addSubviews(); }

void MineHeadView::addSubviews() {
  // Subviews added later are drawn above earlier ones. The background comes first so that the
  // portrait and the name, which are its siblings and not its children, show on top of it.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           backgroundView(), loginView(), nameLabel(), myOrderView(), lineView(), buttonView(), line1View(),
           childOrderView(), line2View(), childButtonView()}) {
    addSubview(part);
  }
  myOrderView()->addSubview(myOrderButton());
  myOrderView()->addSubview(myOrderImageView());
  myOrderView()->addSubview(myOrderMoreImageView());
  buttonView()->addSubview(payBtn());
  buttonView()->addSubview(waitBtn());
  buttonView()->addSubview(collectBtn());
  childOrderView()->addSubview(childOrderButton());
  childOrderView()->addSubview(childOrderImageView());
  childOrderView()->addSubview(childOrderMoreImageView());
  childButtonView()->addSubview(childPayBtn());
  childButtonView()->addSubview(childWaitBtn());
  childButtonView()->addSubview(childCollectBtn());
  // The bottom strip is a child of the background picture, yet it is constrained to the header's
  // bottom edge, below the area the picture covers. Clipping the background to its bounds would
  // therefore hide the strip.
  backgroundView()->addSubview(bottomView());
}

// The rows stand on one another from the header's bottom edge up; the picture takes what
// is left above them.
void MineHeadView::layoutPageSubviews() {
  auto header = std::static_pointer_cast<kit::View>(shared_from_this());
  // Pins a row to both sides of the header with a fixed height and sets its bottom edge on the top
  // of the row below. A null `below` marks the lowest row, which stands on the header's own bottom
  // edge.
  const auto stack = [&](const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::View>& below, double height) {
    row->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(header);
      if (below) {
        make.bottom().equalTo(below->topAnchor());
      } else {
        make.bottom().equalTo(header);
      }
      make.height().equalTo(height);
    });
  };
  // From the bottom up the heights add up to 20 + 60 + 1 + 44 + 1 + 60 + 1 + 44 = 231, so the
  // first order row starts 231 above the header's bottom edge. A new or taller row takes its
  // height from the picture unless the header's frame grows as well.
  stack(bottomView(), nullptr, kBottomHeight);
  stack(childButtonView(), bottomView(), kButtonRowHeight);
  stack(line2View(), childButtonView(), 1);
  stack(childOrderView(), line2View(), kOrderRowHeight);
  stack(line1View(), childOrderView(), 1);
  stack(buttonView(), line1View(), kButtonRowHeight);
  stack(lineView(), buttonView(), 1);
  stack(myOrderView(), lineView(), kOrderRowHeight);
  backgroundView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(header);
    make.bottom().equalTo(myOrderView()->topAnchor());
  });
  loginView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(kPortraitSide);
    make.centerX().equalTo(header);
    // On a tall screen the portrait covers 40 to 140 and the name starts at 145; on the others it
    // covers 30 to 130 and the name starts at 135. The area above the order rows has to hold both.
    make.top().equalTo(header).offset(ScreenMetrics::isTallScreen() ? 40 : 30);
  });
  // The name has no width or side limits; it stays centred under the portrait and grows equally to
  // both sides.
  nameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(loginView());
    make.top().equalTo(loginView()->bottomAnchor()).offset(5);
  });
  placeOrderRow(myOrderView(), myOrderImageView(), myOrderButton(), myOrderMoreImageView());
  placeOrderRow(childOrderView(), childOrderImageView(), childOrderButton(), childOrderMoreImageView());
  placeButtonRow(buttonView(), payBtn(), waitBtn(), collectBtn());
  placeButtonRow(childButtonView(), childPayBtn(), childWaitBtn(), childCollectBtn());
}

void MineHeadView::placeOrderRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::ImageView>& icon,
                                 const std::shared_ptr<kit::Button>& title,
                                 const std::shared_ptr<kit::ImageView>& more) {
  // The title follows the icon's right edge and so starts at 20 + 20 + 10 = 50. The arrow is given
  // no size here and takes that of its picture.
  icon->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(20);
    make.left().equalTo(row).offset(20);
    make.centerY().equalTo(row);
  });
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(icon->rightAnchor()).offset(10);
    make.centerY().equalTo(row);
  });
  more->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(row).offset(-20);
    make.centerY().equalTo(row);
  });
}

void MineHeadView::placeButtonRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::Button>& pay,
                                  const std::shared_ptr<kit::Button>& wait,
                                  const std::shared_ptr<kit::Button>& collect) {
  // The width comes from the screen and not from the row, so the three buttons fill the row
  // exactly only while the header is as wide as the screen. On a screen 375 wide each gets 125.
  const double third = ScreenMetrics::width() / 3;
  // Holds the button placed last. It is empty for the first one, which is pinned to the row's left
  // edge; the others attach to their neighbour's right edge.
  std::shared_ptr<kit::View> left;
  for (const auto& button : {pay, wait, collect}) {
    button->makeConstraints([&](kit::ConstraintMaker& make) {
      make.width().equalTo(third);
      make.centerY().equalTo(row);
      if (left) {
        make.left().equalTo(left->rightAnchor());
      } else {
        make.left().equalTo(row);
      }
    });
    left = button;
  }
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ImageView>& MineHeadView::backgroundView() {
  return lazy(backgroundView_, [] {
    auto made = mineImageView("bg");
    made->setBackgroundColor(kit::Color::blackColor());
    // Image views ignore touches by default, and their subviews with them, so interaction has to
    // be switched on.
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::ImageView>& MineHeadView::loginView() {
  return lazy(loginView_, [] {
    auto made = mineImageView("portraitIcon");
    // Half of the side, 100 / 2 = 50, turns the square into a circle. The clipping on the next
    // line is what cuts the picture's corners off.
    made->setCornerRadius(kPortraitSide / 2);
    made->setClipsToBounds(true);
    // The owner of the header attaches a tap recognizer to the portrait; without this flag an
    // image view would not deliver the tap.
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::Label>& MineHeadView::nameLabel() {
  return lazy(nameLabel_, [] {
    auto made = ContentStyle::label(16, kit::Color::whiteColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

// mineWhiteRow is itself the builder, so both order rows get the same white view that accepts
// touches.
const std::shared_ptr<kit::View>& MineHeadView::myOrderView() { return lazy(myOrderView_, mineWhiteRow); }
const std::shared_ptr<kit::ImageView>& MineHeadView::myOrderImageView() {
  return lazy(myOrderImageView_, [] { return mineImageView("order_myOrder"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::myOrderButton() {
  return lazy(myOrderButton_, [] { return mineOrderTitle("我的订单"); });
}
const std::shared_ptr<kit::ImageView>& MineHeadView::myOrderMoreImageView() {
  return lazy(myOrderMoreImageView_, [] { return mineImageView("more"); });
}
const std::shared_ptr<kit::View>& MineHeadView::lineView() {
  return lazy(lineView_, [] { return ContentStyle::filled(palette::kPage); });
}
const std::shared_ptr<kit::View>& MineHeadView::buttonView() {
  return lazy(buttonView_, [] { return ContentStyle::filled(kit::Color::whiteColor()); });
}
const std::shared_ptr<kit::Button>& MineHeadView::payBtn() {
  return lazy(payBtn_, [] { return mineStatusButton("待审核", "payIcon"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::waitBtn() {
  return lazy(waitBtn_, [] { return mineStatusButton("待发货", "waitIcon"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::collectBtn() {
  return lazy(collectBtn_, [] { return mineStatusButton("已发货", "collectIcon"); });
}
const std::shared_ptr<kit::View>& MineHeadView::line1View() {
  return lazy(line1View_, [] { return ContentStyle::filled(palette::kPage); });
}
const std::shared_ptr<kit::View>& MineHeadView::childOrderView() { return lazy(childOrderView_, mineWhiteRow); }
const std::shared_ptr<kit::ImageView>& MineHeadView::childOrderImageView() {
  return lazy(childOrderImageView_, [] { return mineImageView("order_myChild"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::childOrderButton() {
  return lazy(childOrderButton_, [] { return mineOrderTitle("我下级的订单"); });
}
const std::shared_ptr<kit::ImageView>& MineHeadView::childOrderMoreImageView() {
  return lazy(childOrderMoreImageView_, [] { return mineImageView("more"); });
}
const std::shared_ptr<kit::View>& MineHeadView::line2View() {
  return lazy(line2View_, [] { return ContentStyle::filled(palette::kPage); });
}
const std::shared_ptr<kit::View>& MineHeadView::childButtonView() {
  return lazy(childButtonView_, [] { return ContentStyle::filled(kit::Color::whiteColor()); });
}
// The child buttons repeat the titles and pictures of the own ones but must be separate objects,
// because a view has only one parent and each button carries its own action and badge.
const std::shared_ptr<kit::Button>& MineHeadView::childPayBtn() {
  return lazy(childPayBtn_, [] { return mineStatusButton("待审核", "payIcon"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::childWaitBtn() {
  return lazy(childWaitBtn_, [] { return mineStatusButton("待发货", "waitIcon"); });
}
const std::shared_ptr<kit::Button>& MineHeadView::childCollectBtn() {
  return lazy(childCollectBtn_, [] { return mineStatusButton("已发货", "collectIcon"); });
}
const std::shared_ptr<kit::View>& MineHeadView::bottomView() {
  return lazy(bottomView_, [] { return ContentStyle::filled(palette::kPage); });
}

}  // namespace lz
