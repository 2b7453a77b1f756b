/*
 * Lays out a home tile and shows its picture, caption and count. The constructor builds the views
 * and attaches the badge to the picture; setModel then fills them, taking the count that
 * setSystemCount stored beforehand.
 */
#include "content/HomeCell.h"

#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

HomeCell::HomeCell() {
  setBorderWidth(ScreenMetrics::hairline());
  setBorderColor(ContentStyle::kBorderColor);
  contentView()->addSubview(iconView());
  contentView()->addSubview(title());
  // Called for its effect alone: the first access creates the badge and attaches it to the
  // picture.
  countHub();
  layoutPageSubviews();
}

void HomeCell::setModel(const HomeModel& model) {
  iconView()->setImage(kit::Image::named(model.imageName));
  title()->setText(model.title);
  // The stored count reaches the badge only here. A zero is passed on too, so a cell that showed a
  // count earlier loses its badge.
  countHub()->setCount(systemCount_);
}

void HomeCell::layoutPageSubviews() {
  auto content = contentView();
  iconView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The picture runs from 10 points below the top to 50 above the bottom, and the caption takes
    // the next 40. In a tile 120 points high that is 10 to 70 and 70 to 110.
    make.top().equalTo(content).offset(10);
    make.left().right().equalTo(content).inset(20);
    make.bottom().equalTo(content).offset(-50);
  });
  title()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(iconView()->bottomAnchor());
    make.left().right().equalTo(content);
    make.bottom().equalTo(content).offset(-10);
  });
}

const std::shared_ptr<kit::ImageView>& HomeCell::iconView() {
  return lazy(iconView_, [] {
    auto made = std::make_shared<kit::ImageView>();
    made->setContentMode(kit::ContentMode::Center);
    return made;
  });
}

const std::shared_ptr<kit::Label>& HomeCell::title() {
  return lazy(title_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

// 75, -10 on 667- and 736-point screens; 67, 5 on any other.
const std::shared_ptr<kit::CountBadge>& HomeCell::countHub() {
  return lazy(countHub_, [&] {
    auto badge = kit::CountBadge::attach(iconView());
    const bool tall = ScreenMetrics::isTallScreen();
    // At -10 the 20-point badge sits half above the picture's top edge; at 5 it lies wholly below
    // that edge.
    badge->setCircleFrame(kit::Rect(tall ? 75 : 67, tall ? -10 : 5, kBadgeSide, kBadgeSide));
    badge->setCircleColor(ContentStyle::kBadgeColor, kit::Color::whiteColor());
    return badge;
  });
}

}  // namespace lz
