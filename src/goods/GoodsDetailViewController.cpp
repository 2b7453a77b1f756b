/*
 * Builds one product page and carries a purchase from the size sheet to the cart badge. Each view
 * is made when its getter is first called, so labels can be filled before the page loads;
 * viewDidLoad then adds the views, lays them out and wires the buttons. A purchase runs from
 * addCartAction through the request to added, which updates the badge, starts the flight and
 * closes the sheet. The flight's state is flyingView_ and path_: startAnimationWithRect sets them,
 * groupAnimation plays them, and animationDidStopFinished drops the view.
 */
#include "goods/GoodsDetailViewController.h"

#include "api/GoodsRequests.h"
#include "app/records/SessionStore.h"
#include "goods/ShopCartViewController.h"
#include "kit/foundation/Value.h"
#include "kit/net/HtmlDocument.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/Links.h"
#include "screen/MessageShowView.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <limits>

namespace lz {

namespace {

constexpr double kDetailBarHeight = 40;
// Width and height of the flying picture in points. It has to stay square for the corner radius of
// half its height, 45, to make a circle.
constexpr double kDetailFlightSize = 90;
const kit::Color kDetailGrey = palette::kGrey;

std::shared_ptr<kit::Label> detailLabelOf(double fontSize, kit::Color color = kit::Color::blackColor()) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  label->setTextColor(color);
  return label;
}

std::shared_ptr<kit::Button> detailBarButton(const char* title, kit::Color background) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  button->setBackgroundColor(background);
  return button;
}

// A quantity text read as a whole number, one step on, never past the limits of a long.
long long quantityStep(const std::string& text, long long step) {
  // The text "7" with a step of 1 gives 8. At the largest long long a step of 1 overflows and the
  // old value comes back, so the field keeps its number instead of wrapping to a negative one.
  const long long value = kit::value::integerValue(kit::Json(text));
  long long next = 0;
  if (__builtin_add_overflow(value, step, &next)) return value;
  return next;
}

kit::Size detailScreenSize() { return kit::Screen::mainScreen().bounds().size; }

}  // namespace

// --- The screen -------------------------------------------------------------------------

void GoodsDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // Later subviews lie over earlier ones: the sheet covers the page and the bar, and the notice
  // covers the sheet. They must be added before layoutPageSubviews, which ties them to the root
  // and to each other.
  root->addSubview(scrollView());
  root->addSubview(bottomView());
  root->addSubview(selectSizeView());
  root->addSubview(tipsView());
  layoutPageSubviews();
  // The HTML is turned into text once, here. setHtmlStr has to come before the view loads; a later
  // call changes htmlStr_ but not the label.
  productDetailLabel()->setText(kit::HtmlDocument::textWithBreaksOf(htmlStr_));
  auto sheet = selectSizeView();
  sheet->cancelButton()->addTarget(this, &GoodsDetailViewController::closeSizeView, kit::ControlEvent::TouchUpInside);
  sheet->addCartButton()->addTarget(this, &GoodsDetailViewController::addCartAction, kit::ControlEvent::TouchUpInside);
  sheet->addGoodsButton()->addTarget(this, &GoodsDetailViewController::addCountAction,
                                     kit::ControlEvent::TouchUpInside);
  sheet->jianGoodsButton()->addTarget(this, &GoodsDetailViewController::subCountAction,
                                      kit::ControlEvent::TouchUpInside);
  // The screen owns the notice, the notice its buttons and the buttons these actions. A shared
  // pointer captured here would close that circle and keep the screen alive for good.
  std::weak_ptr<GoodsDetailViewController> weak = kit::weakFrom(this);
  tipsView()->backButton()->addAction(
      [weak] {
        if (auto self = weak.lock()) {
          self->tipsView()->setHidden(true);
          self->closeSizeView();
        }
      },
      kit::ControlEvent::TouchUpInside);
  tipsView()->payButton()->addAction(
      [weak] {
        if (auto self = weak.lock()) {
          self->tipsView()->setHidden(true);
          // Takes the same way as the sheet's own button, so the size check and the guard in
          // addCartAction hold here too.
          self->addCartAction();
        }
      },
      kit::ControlEvent::TouchUpInside);
}

void GoodsDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setTitle("产品详情");
  setupBackButton();
  setUpCartButton();
  // From the first appearance on, added has a picture to fly. Before it the pointer is null and
  // added skips the flight.
  firstImageView_ = bannerImageView();
}

void GoodsDetailViewController::setUpCartButton() {
  cartButton_ = std::make_shared<kit::Button>(kit::Rect(0, 0, 23, 23));
  cartButton_->setBackgroundImage(kit::Image::named("shopping_cart"));
  cartButton_->addTarget(this, &GoodsDetailViewController::shoppingCartAction, kit::ControlEvent::TouchUpInside);
  shopCartHub_ = kit::CountBadge::attach(cartButton_);
  // On the 23 by 23 button the badge spans x 15 to 30 and y -5 to 10, so it hangs 7 points over
  // the right edge and 5 over the top.
  shopCartHub_->setCircleFrame(kit::Rect(15, -5, 15, 15));
  // Each appearance makes a new badge, so the count restarts at 0 and added raises it from there.
  shopCartHub_->setCount(0);
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(cartButton_));
}

void GoodsDetailViewController::shoppingCartAction() {
  // Outside a navigation controller the tap does nothing.
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<ShopCartViewController>(), true);
  }
}

void GoodsDetailViewController::jumpQQ() {
  Links::openQQChat(SessionStore::text(SessionStore::shared().serviceQQ()));
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ScrollView>& GoodsDetailViewController::scrollView() {
  // The first call builds the whole scrolling tree: the container asks for the header and the
  // description, and the header asks for its own parts. Afterwards the members of all these views
  // are set, which layoutPageSubviews relies on.
  return lazy(scrollView_, [this] {
    auto scroll = std::make_shared<kit::ScrollView>();
    scroll->setBackgroundColor(kit::Color::clearColor());
    scroll->addSubview(containerView());
    return scroll;
  });
}

const std::shared_ptr<kit::View>& GoodsDetailViewController::containerView() {
  return lazy(containerView_, [this] {
    auto container = std::make_shared<kit::View>();
    container->setBackgroundColor(kit::Color::rgb(243, 244, 246));
    container->addSubview(productHeaderView());
    container->addSubview(detailLabel());
    container->addSubview(productDetailLabel());
    return container;
  });
}

const std::shared_ptr<kit::View>& GoodsDetailViewController::productHeaderView() {
  return lazy(productHeaderView_, [this] {
    auto header = std::make_shared<kit::View>();
    header->setBackgroundColor(kit::Color::whiteColor());
    // The list type is spelled out because the parts are pointers to different view classes; a
    // bare braced list would have no common type to deduce.
    for (const std::shared_ptr<kit::View>& part :
         std::initializer_list<std::shared_ptr<kit::View>>{bannerImageView(), titleLabel(), descriptionLabel(),
                                                           line1View(), priceLabel(), rPriceLabel(), inventoryLabel()}) {
      header->addSubview(part);
    }
    return header;
  });
}

const std::shared_ptr<kit::ImageView>& GoodsDetailViewController::bannerImageView() {
  return lazy(bannerImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("bg")); });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::titleLabel() {
  return lazy(titleLabel_, [] { return detailLabelOf(16); });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::descriptionLabel() {
  return lazy(descriptionLabel_, [] {
    auto label = detailLabelOf(12, palette::kDarkGrey);
    label->setNumberOfLines(3);
    label->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return label;
  });
}

const std::shared_ptr<kit::View>& GoodsDetailViewController::line1View() {
  return lazy(line1View_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kit::Color::rgb(224, 224, 224));
    return line;
  });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::priceLabel() {
  return lazy(priceLabel_, [] { return detailLabelOf(12, kDetailGrey); });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::rPriceLabel() {
  return lazy(rPriceLabel_, [] {
    auto label = detailLabelOf(12, kDetailGrey);
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::inventoryLabel() {
  return lazy(inventoryLabel_, [] {
    auto label = detailLabelOf(12, kDetailGrey);
    // Hidden, yet still part of the layout: the header's bottom edge hangs on this label, so
    // taking it out would leave the header without a height.
    label->setHidden(true);
    return label;
  });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::detailLabel() {
  return lazy(detailLabel_, [] {
    auto label = detailLabelOf(16, palette::kDarkGrey);
    label->setText("图文详情");
    return label;
  });
}

const std::shared_ptr<kit::Label>& GoodsDetailViewController::productDetailLabel() {
  return lazy(productDetailLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setBackgroundColor(kit::Color::whiteColor());
    // Zero lifts the line limit, so the label grows with the text and the scrolling length grows
    // with the label.
    label->setNumberOfLines(0);
    return label;
  });
}

const std::shared_ptr<kit::View>& GoodsDetailViewController::bottomView() {
  return lazy(bottomView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->addSubview(contactButton());
    bar->addSubview(addCartButton());
    return bar;
  });
}

const std::shared_ptr<kit::Button>& GoodsDetailViewController::contactButton() {
  return lazy(contactButton_, [this] {
    auto button = detailBarButton("联系客服", kit::Color::rgb(43, 46, 44));
    button->setImage(kit::Image::named("contactIcon"));
    button->setTitleEdgeInsets(kit::EdgeInsets{0, 5, 0, 0});
    button->addTarget(this, &GoodsDetailViewController::contactAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& GoodsDetailViewController::addCartButton() {
  return lazy(addCartButton_, [this] {
    auto button = detailBarButton("加入购物车", kit::Color::rgb(236, 41, 41));
    // Opens the sheet and sends nothing; the request starts from the sheet's button.
    button->addTarget(this, &GoodsDetailViewController::selectSizeAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<SelectSizeView>& GoodsDetailViewController::selectSizeView() {
  return lazy(selectSizeView_, [] { return SelectSizeView::create(); });
}

const std::shared_ptr<TipsView>& GoodsDetailViewController::tipsView() {
  return lazy(tipsView_, [] {
    auto notice = TipsView::create();
    notice->payButton()->setTitle("加入购物车");
    // The notice is laid out over the entire page, so it has to start hidden or it would cover
    // everything at load.
    notice->setHidden(true);
    return notice;
  });
}

// Some constraints read members such as bottomView_ directly; these are set because viewDidLoad
// added the views first. Widths come from the screen: at 375 points each bar button is 187.5 wide
// and the banner is 375 square. The size sheet gets no constraints here, as selectSizeAction
// places it by frame.
void GoodsDetailViewController::layoutPageSubviews() {
  auto root = view();
  const double width = detailScreenSize().width;
  bottomView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(kDetailBarHeight);
  });
  contactButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().bottom().equalTo(bottomView_);
    make.width().equalTo(width / 2);
  });
  addCartButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().top().bottom().equalTo(bottomView_);
    make.width().equalTo(width / 2);
  });
  scrollView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root);
    // Ending at the bar's top keeps the last lines of the description from lying under the bar.
    make.bottom().equalTo(bottomView_->topAnchor());
  });
  // The equal width leaves vertical scrolling alone, and the tie to the description's bottom gives
  // the content its height. Without that tie the scroll view could not tell how far to scroll.
  containerView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scrollView_);
    make.width().equalTo(scrollView_);
    make.bottom().equalTo(productDetailLabel()->bottomAnchor()).offset(10);
  });
  productHeaderView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(containerView_);
    // The header has no height of its own: it follows from the chain banner, title, description,
    // line, price and inventory, plus 30 points.
    make.bottom().equalTo(inventoryLabel()->bottomAnchor()).offset(30);
  });
  bannerImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(productHeaderView_);
    make.height().equalTo(width);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(productHeaderView_).offset(15);
    make.top().equalTo(bannerImageView_->bottomAnchor()).offset(15);
  });
  descriptionLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(productHeaderView_).inset(15);
    make.top().equalTo(titleLabel_->bottomAnchor()).offset(10);
  });
  line1View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(productHeaderView_);
    make.top().equalTo(descriptionLabel_->bottomAnchor()).offset(30);
    make.height().equalTo(1);
  });
  priceLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(productHeaderView_).offset(15);
    make.top().equalTo(line1View_->bottomAnchor()).offset(30);
  });
  rPriceLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(productHeaderView_).offset(-15);
    make.top().equalTo(line1View_->bottomAnchor()).offset(30);
  });
  inventoryLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(priceLabel_);
    make.top().equalTo(priceLabel_->bottomAnchor()).offset(20);
  });
  detailLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(containerView_);
    make.top().equalTo(productHeaderView_->bottomAnchor()).offset(10);
  });
  productDetailLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(containerView_);
    make.top().equalTo(detailLabel_->bottomAnchor()).offset(10);
  });
  tipsView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// --- The sheet --------------------------------------------------------------------------

void GoodsDetailViewController::selectSizeAction() {
  const kit::Size screen = detailScreenSize();
  const double height = screen.height - 64;
  auto sheet = selectSizeView();
  sheet->setTransform(kit::Transform());  // the last closing moved it by its transform
  // Placed after the transform is cleared, since a leftover shift would put the same frame
  // elsewhere. On a 375 by 667 screen the sheet starts at y 667 and rises to y 0 with a height of
  // 603.
  sheet->setFrame(kit::Rect(0, screen.height, screen.width, screen.height == 568 ? 350 : height));
  kit::View::animateWithDuration(kSheetDuration, [sheet, screen, height] {
    sheet->setFrame(kit::Rect(0, 0, screen.width, height));
  });
}

void GoodsDetailViewController::closeSizeView() {
  const double shift = detailScreenSize().height - 64;
  auto sheet = selectSizeView();
  kit::View::animateWithDuration(kSheetDuration, [sheet, shift] {
    // The shift is added to the current transform, so two closings in a row move the sheet twice
    // as far; selectSizeAction clears the sum. At a screen height of 667 one closing moves it down
    // by 603, its own full height.
    sheet->setTransform(sheet->transform().translatedBy(0, shift));
  });
}

void GoodsDetailViewController::addCountAction() {
  // The field's text is the quantity itself, with no number kept beside it; addCartAction sends
  // the same text.
  auto field = selectSizeView()->quantityContentLabel();
  field->setText(kit::format("%lld", quantityStep(field->text(), 1)));
}

void GoodsDetailViewController::subCountAction() {
  auto field = selectSizeView()->quantityContentLabel();
  // From 3 the taps give 2, then 1, and further taps leave 1 standing.
  if (kit::value::integerValue(kit::Json(field->text())) == 1) return;
  field->setText(kit::format("%lld", quantityStep(field->text(), -1)));
}

void GoodsDetailViewController::addCartAction() {
  auto sheet = selectSizeView();
  // Checked before the request is made, so without a chosen size the user sees the message and the
  // sheet stays open.
  const auto size = sheet->chosenSize();
  if (!size) {
    MessageShowView::showMessage("请选择规格");
    return;
  }
  // An id that arrives as the number 12 or as the text "12" is sent as "12" either way.
  const std::string sizeId = kit::format("%lld", kit::value::integerValue(kit::field(*size, "id")));
  // addGuard_ keeps a second tap from adding the goods again while a request runs. The callback is
  // handed the screen as self and captures nothing, so it does not hold the screen itself.
  road(*this, std::make_shared<AddToCartApi>(sizeId, goodsId_, sheet->quantityContentLabel()->text()))
      .progress("添加中...")
      .guardedBy(addGuard_)
      .onDone([](GoodsDetailViewController& self, AddToCartApi& api) {
        // The badge rises by the number in the reply, not by the quantity in the field.
        const long long number = kit::value::integerValue(kit::field(api.result(), "number"));
        self.added(static_cast<long>(number));
      })
      .start();
}

// The order matters: the flight reads its starting point from the sheet's picture, so it must be
// set up before closeSizeView moves the sheet away.
void GoodsDetailViewController::added(long number) {
  if (shopCartHub_) {
    long count = 0;
    // A sum that leaves the range of long stops at its limit. Overflow with a positive number can
    // only go upward, with a negative one only downward, so the sign of number picks the limit.
    if (__builtin_add_overflow(shopCartHub_->count(), number, &count)) {
      count = number > 0 ? std::numeric_limits<long>::max() : std::numeric_limits<long>::min();
    }
    shopCartHub_->setCount(count);
  }
  if (firstImageView_) {
    const kit::Rect frame = firstImageView_->frame();
    // For a banner at 0, 0 with 375 points a side this gives y 187.5 and a size of 90 by 90. The
    // flight uses the y to bend its curve and the size for the picture; the x is not read.
    startAnimationWithRect(
        kit::Rect(frame.x(), frame.y() + frame.height() / 2, kDetailFlightSize, kDetailFlightSize), firstImageView_);
  }
  closeSizeView();
}

// --- The flight to the cart -------------------------------------------------------------

void GoodsDetailViewController::startAnimationWithRect(kit::Rect rect, const std::shared_ptr<kit::ImageView>& imageView) {
  // While a picture is still in flight no second one is made: the same view and path are kept and
  // groupAnimation starts them over.
  if (!flyingView_) {
    auto sheetPicture = selectSizeView()->goodsImageView();
    // The middle of the sheet's picture is converted into the page's coordinates because the
    // flying picture is a child of the page, not of the sheet.
    const kit::Point start = sheetPicture->convertPointToView(
        kit::Point{sheetPicture->bounds().width() / 2, sheetPicture->bounds().height() / 2}, view().get());
    auto flying = std::make_shared<kit::ImageView>(imageView ? imageView->image() : nullptr);
    flying->setContentMode(kit::ContentMode::ScaleAspectFill);
    // The frame gives the size, then the centre moves the picture to the start, so the origin of
    // 0, 0 has no effect.
    flying->setFrame(kit::Rect(0, 0, rect.width(), rect.height()));
    flying->setCenter(start);
    flying->setCornerRadius(rect.height() / 2);
    flying->setClipsToBounds(true);
    flying->setUserInteractionEnabled(false);
    view()->addSubview(flying);
    flyingView_ = flying;
    const double width = detailScreenSize().width;
    // A new path drops the curve of the previous flight, which would otherwise be extended. With a
    // width of 375 and y 187.5 the curve ends at 345, -20, above the page's top edge, and bends
    // toward 375, 187.5.
    path_ = kit::BezierPath();
    path_.moveTo(start);
    path_.addQuadCurveTo(kit::Point{width - 30, -20}, kit::Point{width, rect.y()});
  }
  groupAnimation();
}

void GoodsDetailViewController::groupAnimation() {
  // Callable from outside, so it may run with no picture in flight and then does nothing.
  if (!flyingView_) return;
  auto along = std::make_shared<kit::KeyframeAnimation>("position");
  along->path = path_;
  along->rotationMode = kit::RotationMode::Auto;
  along->setDuration(kFlightDuration);
  // The two scale animations meet at 2.0: the picture doubles in the first half second, and the
  // shrinking begins at 0.5, where the growing ends. A change to one of these times or values
  // needs the same change in the other, or the size jumps.
  auto grow = std::make_shared<kit::BasicAnimation>("transform.scale");
  grow->fromValue = 1.0;
  grow->toValue = 2.0;
  grow->setDuration(0.5);
  grow->setTimingCurve(kit::AnimationCurve::EaseIn);
  auto shrink = std::make_shared<kit::BasicAnimation>("transform.scale");
  shrink->fromValue = 2.0;
  shrink->toValue = 0.3;
  shrink->setBeginTime(0.5);
  shrink->setDuration(1.5);
  shrink->setTimingCurve(kit::AnimationCurve::EaseOut);
  auto group = std::make_shared<kit::AnimationGroup>();
  group->animations = {along, grow, shrink};
  group->setDuration(kFlightDuration);
  // The group stays on the view after its end, so animationDidStopFinished can still find it under
  // kFlightKey, and the forward fill holds the last pose until the view is removed.
  group->setRemovedOnCompletion(false);
  group->setFillMode(kit::FillMode::Forwards);
  // A weak delegate, because the screen owns the picture that carries this group.
  group->setDelegate(kit::weakFrom(this));
  flyingView_->addAnimation(group, kFlightKey);
}

void GoodsDetailViewController::animationDidStopFinished(kit::Animation& animation, bool) {
  // When a flight is started over under the same key, the stop of the replaced group also arrives
  // here. It is not the one now stored, so it must not remove the picture in the middle of the new
  // flight.
  if (!flyingView_ || flyingView_->animationForKey(kFlightKey).get() != &animation) return;
  flyingView_->removeFromSuperview();
  // Clearing the member is what lets the next addition build a new picture and path.
  flyingView_.reset();
}

}  // namespace lz
