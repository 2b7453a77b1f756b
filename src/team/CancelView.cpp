/*
 * A small card with an icon above a line of text, built in two steps: the constructor adds the
 * subviews, and create then places them.
 */
#include "team/CancelView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

namespace lz {

std::shared_ptr<CancelView> CancelView::create(kit::Rect frame) {
  auto made = std::make_shared<CancelView>(Passkey(), frame);
  made->setLayout();
  return made;
}

// Passkey is private, so outside code cannot name it, and its explicit constructor rules out
// passing `{}`; create is therefore the way in, and the layout step cannot be forgotten.
CancelView::CancelView(Passkey, kit::Rect frame) : kit::View(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  addSubview(iconImageView());
  addSubview(titleLabel());
}

void CancelView::setLayout() {
  iconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalToSuperview();
    make.top().equalToSuperview().offset(15);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalToSuperview();
    make.top().equalTo(iconImageView()->bottomAnchor()).offset(10);
  });
}

const std::shared_ptr<kit::ImageView>& CancelView::iconImageView() {
  return lazy(iconImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("no_authorized")); });
}

const std::shared_ptr<kit::Label>& CancelView::titleLabel() {
  return lazy(titleLabel_, [] { return TeamStyle::label("上级已经被取消授权"); });
}

}  // namespace lz
