/*
 * Shows one training video from a JSON detail that is handed over beforehand, and sends the like.
 * On loading, the view hierarchy is built first, then the constraints, then the contents are
 * written from dict_, which the screen reads but does not change after that. The cover lies inside
 * the web view and the play button inside the cover, so playing means hiding one view and loading
 * the link beneath it. A finished like updates the button and the two counts on screen only.
 */
#include "content/VideoDetailVC.h"

#include "api/ContentRequests.h"
#include "app/StringExtension.h"
#include "content/ContentStyle.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "screen/Lazy.h"
#include "screen/Road.h"
#include "screen/ScreenMetrics.h"

#include <initializer_list>

namespace lz {

namespace {

constexpr kit::Color kVideoLikeColor = kit::Color::rgb(32, 117, 206);
constexpr const char* kVideoNotLikedImage = "video_Fabulous_n";
constexpr const char* kVideoLikedImage = "video_Fabulous_y";

}  // namespace

// Keeping dict_ an object lets every lookup by key go ahead without a type test. This only stores
// the detail: the labels are written once, in viewDidLoad, so call it before the view loads.
void VideoDetailVC::setDict(kit::Json dict) { dict_ = dict.is_object() ? std::move(dict) : kit::Json::object(); }

// The one way text leaves the detail, used for labels as well as for the picture's address, the
// video's link and the id of the like.
std::string VideoDetailVC::text(const char* key) const { return kit::value::description(kit::field(dict_, key)); }

void VideoDetailVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The order matters: the constraints relate views that must already share a hierarchy, and
  // loadData adds the description's constraints, which hang from the line placed by
  // configureConstraints.
  addSubviews();
  configureConstraints();
  loadData();
}

void VideoDetailVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(kit::Color::whiteColor());
  setupBackButton();
  setIsExtendLayout(false);
  setTitle("相关视频");
}

void VideoDetailVC::addSubviews() {
  view()->addSubview(scrollView());
  scrollView()->addSubview(containerView());
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           webView(), titleImageView(), titleLabel(), dateLabel(), zanButton(), thirtyLabel(), allLabel(), lineView(),
           contentLabel()}) {
    containerView()->addSubview(part);
  }
  // Inside the web view rather than beside it, so the cover always lies over the page and takes
  // its exact place.
  webView()->addSubview(coverImageView());
  coverImageView()->addSubview(playButton());
}

void VideoDetailVC::configureConstraints() {
  const auto scaled = [](double designPoints) { return ScreenMetrics::scaled(designPoints); };
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  scroll->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // The edges tie the container to the scrolled content and the width to the visible width, so the
  // screen scrolls only up and down. Its bottom follows the description, so a longer text gives a
  // longer scroll range.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
    make.bottom().equalTo(contentLabel()->bottomAnchor());
  });
  webView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(container);
    make.height().equalTo(scaled(200));
  });
  coverImageView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(webView()); });
  playButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(scaled(29));
    make.height().equalTo(scaled(34));
    make.center().equalTo(coverImageView());
  });
  // This tall, narrow box sets the height of the title band; the title and the like button are
  // centred on it. Where scaled() returns its argument, the web view ends at 200, the box spans
  // 200 to 247 and the button, 20 high, lies at 213.5 to 233.5.
  titleImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(webView()->bottomAnchor());
    make.left().equalTo(container).offset(scaled(10));
    make.width().equalTo(scaled(15));
    make.height().equalTo(scaled(47));
  });
  zanButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(titleImageView());
    make.right().equalTo(container).offset(-10);
    make.width().equalTo(60);
    make.height().equalTo(20);
  });
  // Held between icon and button. On a screen 375 wide, with scaled() returning its argument, the
  // icon takes 10 to 25 and the button 305 to 365, so the title gets 30 to 300.
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(titleImageView());
    make.left().equalTo(titleImageView()->rightAnchor()).offset(scaled(5));
    make.right().equalTo(zanButton()->leftAnchor()).offset(-5);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(10);
    make.left().equalTo(titleLabel());
  });
  thirtyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(zanButton()->bottomAnchor()).offset(10);
    make.right().equalTo(zanButton());
  });
  allLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(thirtyLabel()->bottomAnchor()).offset(10);
    make.right().equalTo(zanButton());
  });
  // Hangs from the lower of the two counts, so the description below it moves with that column.
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(allLabel()->bottomAnchor()).offset(10);
    make.left().right().equalTo(container).inset(scaled(10));
    make.height().equalTo(ScreenMetrics::hairline());
  });
}

// Steps in their order: cover, title, date, description, counts, like state, and the
// description's height.
void VideoDetailVC::loadData() {
  coverImageView()->setHidden(false);
  kit::ImageLoader::shared().setImageWithURL(coverImageView(), text("pic"));
  titleLabel()->setText(text("title"));
  // Keeps the first ten characters, so a time such as "2017-03-05 10:20:30" shows as "2017-03-05".
  dateLabel()->setText(kit::text::prefixCharacters(text("start_time"), kDateCharacters));
  contentLabel()->setText(text("description"));
  thirtyLabel()->setText("30天点赞数：" + text("likes_30d_count"));
  allLabel()->setText("总点赞数：" + text("likes_count"));
  // The action is attached only when the value is below 1: with 0 a tap sends the like, with 1 the
  // button shows the liked look and has no action.
  if (kit::value::integerValue(kit::field(dict_, "is_liked")) < 1) {
    zanButton()->addTarget(this, &VideoDetailVC::zanAction, kit::ControlEvent::TouchUpInside);
  } else {
    showLiked();
  }
  // The text is measured at the width left between the side margins: 355 on a screen 375 wide
  // where scaled(10) is 10.
  const double width = ScreenMetrics::width() - ScreenMetrics::scaled(10) - ScreenMetrics::scaled(10);
  const double height = ext::string::heightForText(text("description"), 12, width);
  // The description gets its constraints only here, because its height has to be measured from the
  // text first. They also complete the container's height, which ends at this label. Remaking
  // replaces earlier constraints, so a second run would not leave two heights in conflict.
  contentLabel()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lineView()->bottomAnchor()).offset(10);
    make.left().right().equalTo(containerView()).inset(10);
    make.height().equalTo(height);
  });
}

// Shared by a video that arrives already liked and by a like that has just succeeded. It changes
// only the title and image; the button's action is decided in loadData.
void VideoDetailVC::showLiked() {
  zanButton()->setTitle("已赞", kit::ControlState::Normal);
  zanButton()->setImage(kit::Image::named(kVideoLikedImage), kit::ControlState::Normal);
}

// Every like shows the detail's counts plus one (the detail itself never changes).
void VideoDetailVC::zanAction() {
  road(*this, std::make_shared<AddLikeApi>(text("id")))
      .progress("点赞中...")
      .onDone([](VideoDetailVC& self, AddLikeApi&) {
        // Runs only once the request is done, so the button and counts stay as they were until
        // then. The counts are taken from dict_ because the labels hold a prefix as well as the
        // number: 5 and 40 in the detail become 6 and 41.
        self.showLiked();
        const long long thirty = kit::value::integerValue(kit::field(self.dict_, "likes_30d_count")) + 1;
        const long long all = kit::value::integerValue(kit::field(self.dict_, "likes_count")) + 1;
        self.thirtyLabel()->setText(kit::format("30天点赞数:%lld", thirty));
        self.allLabel()->setText(kit::format("总点赞数：%lld", all));
      })
      .start();
}

void VideoDetailVC::playAction() {
  // The play button goes with the cover it sits in, so the tap cannot be repeated while the page
  // is showing.
  coverImageView()->setHidden(true);
  webView()->loadRequest(text("link"));
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ScrollView>& VideoDetailVC::scrollView() {
  return lazy(scrollView_, [] { return std::make_shared<kit::ScrollView>(); });
}

const std::shared_ptr<kit::View>& VideoDetailVC::containerView() {
  return lazy(containerView_, [] { return ContentStyle::filled(kit::Color::whiteColor()); });
}

const std::shared_ptr<kit::WebView>& VideoDetailVC::webView() {
  return lazy(webView_, [] {
    auto made = std::make_shared<kit::WebView>();
    made->setScalesPageToFit(true);
    // The page sits within the screen's own scroll view; with its scrolling off, only the outer
    // one scrolls.
    made->scrollView()->setScrollEnabled(false);
    return made;
  });
}

const std::shared_ptr<kit::ImageView>& VideoDetailVC::coverImageView() {
  return lazy(coverImageView_, [] {
    auto made = std::make_shared<kit::ImageView>();
    // Black fills the video's place until the picture has arrived.
    made->setBackgroundColor(kit::Color::blackColor());
    made->setContentMode(kit::ContentMode::ScaleAspectFill);
    made->setClipsToBounds(true);
    // Image views ignore touches by default, and the play button inside this one would then get
    // none.
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::Button>& VideoDetailVC::playButton() {
  return lazy(playButton_, [&] {
    auto made = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    made->setImage(kit::Image::named("video_play_btn"));
    made->addTarget(this, &VideoDetailVC::playAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::ImageView>& VideoDetailVC::titleImageView() {
  return lazy(titleImageView_, [] {
    auto made = std::make_shared<kit::ImageView>(kit::Image::named("video_title_icon"));
    // Draws the icon at its own size in the middle of the tall box instead of stretching it to 47
    // points.
    made->setContentMode(kit::ContentMode::Center);
    return made;
  });
}

const std::shared_ptr<kit::Label>& VideoDetailVC::titleLabel() {
  return lazy(titleLabel_, [] {
    auto made = ContentStyle::scaledLabel(14);
    made->setNumberOfLines(2);
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return made;
  });
}

const std::shared_ptr<kit::Label>& VideoDetailVC::dateLabel() {
  return lazy(dateLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, ContentStyle::kDateColor);
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::Button>& VideoDetailVC::zanButton() {
  return lazy(zanButton_, [] {
    auto made = std::make_shared<kit::Button>(kit::ButtonType::Custom);
    made->setBackgroundColor(kVideoLikeColor);
    made->setCornerRadius(5);
    made->setTitle("点赞", kit::ControlState::Normal);
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(12));
    made->setTitleColor(kit::Color::whiteColor(), kit::ControlState::Normal);
    made->setImage(kit::Image::named(kVideoNotLikedImage), kit::ControlState::Normal);
    // The 5 at the left keeps the title clear of the image beside it.
    made->setTitleEdgeInsets(kit::EdgeInsets{0, 5, 0, 0});
    return made;
  });
}

const std::shared_ptr<kit::Label>& VideoDetailVC::thirtyLabel() {
  return lazy(thirtyLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, kit::Color::lightGrayColor());
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::Label>& VideoDetailVC::allLabel() {
  return lazy(allLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, kit::Color::lightGrayColor());
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::View>& VideoDetailVC::lineView() {
  return lazy(lineView_, [] { return ContentStyle::filled(kit::Color::lightGrayColor()); });
}

const std::shared_ptr<kit::Label>& VideoDetailVC::contentLabel() {
  return lazy(contentLabel_, [] {
    auto made = ContentStyle::scaledLabel(12);
    // Zero lifts the line limit; the height that loadData measured decides how much room the text
    // has.
    made->setNumberOfLines(0);
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return made;
  });
}

}  // namespace lz
