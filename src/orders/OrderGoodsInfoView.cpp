/*
 * Draws one goods line of an order as a row: the picture at the left, the name with the brand
 * beneath, the price with the count beneath at the right, and a thin line at the bottom. A Look
 * carries what differs between the screens. create() builds the views and lays them out, then
 * showGoods() fills them from a goods record. stack() runs these steps for a list of goods lines
 * and hangs the rows one under another in a parent view.
 */
#include "orders/OrderGoodsInfoView.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

constexpr double kGoodsInfoInset = 10;
constexpr double kGoodsInfoRightInset = 15;
constexpr double kGoodsInfoSmallFont = 12;

std::shared_ptr<kit::Label> goodsInfoLabel(const kit::Font& font, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(font);
  label->setTextColor(color);
  return label;
}

}  // namespace

OrderGoodsInfoView::Look OrderGoodsInfoView::cardLook() {
  Look look;
  look.nameFont = kit::Font::systemFontOfSize(kGoodsInfoSmallFont);
  look.nameLines = 3;
  look.priceFont = kit::Font::systemFontOfSize(14, kit::FontWeight::Bold);
  return look;
}

OrderGoodsInfoView::Look OrderGoodsInfoView::ownListLook() {
  Look look;
  look.nameLines = 3;
  // With no gap the name may run right up to the price column. That column is 80 wide and ends 15
  // from the right edge, so the name ends 95 from that edge.
  look.nameGapToPrice = 0;
  look.priceFont = kit::Font::systemFontOfSize(kGoodsInfoSmallFont, kit::FontWeight::Bold);
  look.priceWidth = 80;
  look.lineFromName = false;
  look.white = true;
  return look;
}

OrderGoodsInfoView::Look OrderGoodsInfoView::childListLook() {
  // Starts from ownListLook, so a change there reaches this look too, apart from the two fields
  // set below.
  Look look = ownListLook();
  look.nameLines = 1;
  look.lineFromName = true;
  return look;
}

OrderGoodsInfoView::Look OrderGoodsInfoView::detailLook() {
  Look look;
  look.priceFont = kit::Font::systemFontOfSize(14, kit::FontWeight::Bold);
  look.white = true;
  return look;
}

std::shared_ptr<OrderGoodsInfoView> OrderGoodsInfoView::create(const Look& look, kit::Rect frame) {
  auto row = std::make_shared<OrderGoodsInfoView>(Passkey(), look, frame);
  // Layout waits until make_shared has returned, because it calls shared_from_this(), which has no
  // owner to share inside the constructor and would throw there.
  row->layoutPageSubviews();
  return row;
}

OrderGoodsInfoView::OrderGoodsInfoView(Passkey, const Look& look, kit::Rect frame) : kit::View(frame), look_(look) {
  if (look_.white) setBackgroundColor(kit::Color::whiteColor());
  goodsImageView_ = std::make_shared<kit::ImageView>();
  goodsNameLabel_ = goodsInfoLabel(look_.nameFont, kit::Color::blackColor());
  goodsNameLabel_->setNumberOfLines(look_.nameLines);
  if (look_.nameLines != 1) goodsNameLabel_->setLineBreakMode(kit::LineBreakMode::CharWrap);
  priceLabel_ = goodsInfoLabel(look_.priceFont, kit::Color::blackColor());
  priceLabel_->setTextAlignment(kit::TextAlignment::Right);
  countLabel_ = goodsInfoLabel(kit::Font::systemFontOfSize(kGoodsInfoSmallFont), kCountColor);
  countLabel_->setTextAlignment(kit::TextAlignment::Right);
  brandLabel_ = goodsInfoLabel(kit::Font::systemFontOfSize(kGoodsInfoSmallFont), kBrandColor);
  lineView_ = std::make_shared<kit::View>();
  lineView_->setBackgroundColor(kLineColor);
  for (const auto& part : std::vector<std::shared_ptr<kit::View>>{goodsImageView_, goodsNameLabel_, priceLabel_,
                                                                 countLabel_, brandLabel_, lineView_}) {
    addSubview(part);
  }
}

void OrderGoodsInfoView::layoutPageSubviews() {
  auto self = std::static_pointer_cast<OrderGoodsInfoView>(shared_from_this());
  goodsImageView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().equalTo(self).offset(kGoodsInfoInset);
    make.size().equalTo(kit::Size{kImageSize, kImageSize});
  });
  priceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(goodsImageView_);
    make.right().equalTo(self).offset(-kGoodsInfoRightInset);
    // Without a positive width the price gets no width constraint, and the name's right edge
    // follows wherever the price's left edge falls.
    if (look_.priceWidth > 0) make.width().equalTo(look_.priceWidth);
  });
  goodsNameLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(self).offset(kNameLeft);
    make.top().equalTo(goodsImageView_);
    make.right().equalTo(priceLabel_->leftAnchor()).offset(-look_.nameGapToPrice);
  });
  countLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(priceLabel_->bottomAnchor()).offset(kGoodsInfoInset);
    make.right().equalTo(self).offset(-kGoodsInfoRightInset);
  });
  brandLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Hangs from the name, so the brand moves down as the name wraps onto more lines.
    make.top().equalTo(goodsNameLabel_->bottomAnchor()).offset(kGoodsInfoInset);
    make.left().equalTo(goodsNameLabel_);
  });
  lineView_->makeConstraints([&](kit::ConstraintMaker& make) {
    if (look_.lineFromName) {
      make.left().equalTo(goodsNameLabel_);
    } else {
      make.left().equalTo(self);
    }
    make.right().bottom().equalTo(self);
    make.height().equalTo(1);
  });
}

void OrderGoodsInfoView::showGoods(const OrderGoodsModel& line) {
  kit::ImageLoader::shared().setImageWithURL(goodsImageView_, line.pic);
  goodsNameLabel_->setText(line.name);
  // Price and count are text, shown as received: "12.50" and "2" give "￥12.50" and "x2".
  priceLabel_->setText("￥" + line.price);
  countLabel_->setText("x" + line.num);
  brandLabel_->setText("品牌：" + line.brand);
}

std::vector<std::shared_ptr<OrderGoodsInfoView>> OrderGoodsInfoView::stack(const std::shared_ptr<kit::View>& parent,
                                                                           const std::vector<OrderGoodsModel>& lines,
                                                                           const std::shared_ptr<kit::View>& above,
                                                                           double offset, const Look& look) {
  std::vector<std::shared_ptr<OrderGoodsInfoView>> rows;
  for (const auto& line : lines) {
    auto row = create(look);
    row->showGoods(line);
    parent->addSubview(row);
    // At this point rows holds just the earlier rows, so the first row hangs from `above` with the
    // given offset and later ones from their predecessor with none. An offset of 15 and three
    // lines give gaps of 15, 0 and 0.
    const std::shared_ptr<kit::View> hangFrom = rows.empty() ? above : rows.back();
    const double gap = rows.empty() ? offset : 0;
    row->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(parent);
      make.top().equalTo(hangFrom->bottomAnchor()).offset(gap);
      make.height().equalTo(kHeight);
    });
    rows.push_back(row);
  }
  // No goods lines give an empty vector, so a caller has to test before using back(). The parent's
  // bottom is not tied to the last row; that is left to the caller.
  return rows;
}

}  // namespace lz
