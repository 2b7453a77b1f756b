/*
 * Shows a profile record as a card and two fixed tables, and handles avatar upload, the way to the
 * WeChat edit page, and logout. viewDidLoad builds and lays out the view tree; each appearance
 * runs loadData, which turns the record into card texts and row arrays and reloads the tables.
 * Both tables use this object as data source and delegate and are told apart by tag. A new avatar
 * goes from the tap through the sheet, the picker and the encoding to the upload; once accepted it
 * is kept in acceptedAvatar_, which loadData prefers to the record's address.
 */
#include "account/InformationViewController.h"

#include "account/EditWechatViewController.h"
#include "api/AccountRequests.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/PhotoSourceSheet.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr double kInformationRowHeight = 50;
// Must match the rows loadData builds for each table: one heading and three values.
constexpr long kRowsPerTable = 4;
// Position of the WeChat id in contactArray_, counting the heading as 0. Both the arrow and the
// tap depend on it, so reordering those rows means changing this too.
constexpr long kWechatRow = 2;

// The format must hold exactly one %s. The temporary string behind c_str() lives until the whole
// return expression has been evaluated, so the pointer is still valid inside kit::format.
std::string fill(const char* format, const kit::Json& value) {
  return kit::format(format, kit::value::description(value).c_str());
}

}  // namespace

void InformationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // This one call builds the whole tree, since scrollView() makes the container and the container
  // makes the card, tables and button. It has to precede the layout, whose rules span those views.
  view()->addSubview(scrollView());
  layoutPageSubviews();
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(this, &InformationViewController::changeAvatar);
  informationView()->logoImageView()->addGestureRecognizer(tap);
}

void InformationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  PageStyle::showBar(*this, "修改资料");
  view()->setBackgroundColor(palette::kPage);
  // Loading at each appearance refreshes the page from whatever record is set by then, also on
  // return from the WeChat page. It asks the server for no new record.
  loadData();
}

void InformationViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The card and the rows show the record as it was handed in, but for an avatar uploaded here
// since: the record's address still names the old picture, so the accepted one is shown.
void InformationViewController::loadData() {
  // With no record set, a default one stands in, so the card and both tables are still filled from
  // its fields and the row count still holds.
  const InformationModel model = infomationModel_.value_or(InformationModel{});
  auto card = informationView();
  if (acceptedAvatar_) {
    showAvatar(acceptedAvatar_);
  } else {
    kit::ImageLoader::shared().setImageWithURL(card->logoImageView(), kit::value::description(model.headimgUrl));
  }
  card->nickContentLabel()->setText(kit::value::description(model.phone));
  card->nameContentLabel()->setText(kit::value::description(model.userName));
  card->levelContentLabel()->setText(kit::value::description(model.level));
  // The first entry is the heading and carries the section's icon; the cell code clears the image
  // for rows without that key.
  contactArray_ = {
      {{"text", "联系方式"}, {"image", "me_contactIcon"}},
      {{"text", fill("电    话：%s", model.phone)}},
      {{"text", fill("微信号：%s", model.wechatId)}},
      {{"text", fill("所在地：%s", model.nowAddress)}},
  };
  otherArray_ = {
      {{"text", "其他信息"}, {"image", "otherIcon"}},
      {{"text", fill("绑定手机：%s", model.bindPhone)}},
      {{"text", fill("身 份 证：%s", model.cid)}},
      {{"text", fill("授 权 书：%s", model.openId)}},
  };
  // Reload after both arrays are replaced, because the cells read their text from them.
  contactTableView()->reloadData();
  otherTableView()->reloadData();
}

// --- Views ------------------------------------------------------------------------------

std::shared_ptr<kit::ScrollView> InformationViewController::scrollView() {
  return lazy(scrollView_, [&] {
    auto made = std::make_shared<kit::ScrollView>();
    made->addSubview(containerView());
    return made;
  });
}

std::shared_ptr<kit::View> InformationViewController::containerView() {
  return lazy(containerView_, [&] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(palette::kPage);
    made->addSubview(informationView());
    made->addSubview(contactTableView());
    made->addSubview(otherTableView());
    made->addSubview(logoutButton());
    return made;
  });
}

std::shared_ptr<InformationView> InformationViewController::informationView() {
  return lazy(informationView_, [] {
    auto made = InformationView::create(kit::Rect());
    // The avatar's tap has to pass through the card, so the card must accept touches as well as
    // the image view inside it.
    made->setUserInteractionEnabled(true);
    return made;
  });
}

std::shared_ptr<kit::TableView> InformationViewController::makeTable(long tag) {
  auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
  // The tag is what rowsOf, the cell code and the selection code use to tell the two tables apart.
  table->setTag(tag);
  table->setBackgroundColor(kit::Color::clearColor());
  // The tables have fixed heights inside the page's scroll view, so the page scrolls as one and
  // the tables do not scroll on their own.
  table->setScrollEnabled(false);
  // The page owns the tables, so they get weak references back to it; strong ones would form a
  // cycle and neither would be freed.
  table->setDataSource(kit::weakFrom(this));
  table->setDelegate(kit::weakFrom(this));
  return table;
}

std::shared_ptr<kit::TableView> InformationViewController::contactTableView() {
  return lazy(contactTableView_, [&] { return makeTable(kContactTableTag); });
}

std::shared_ptr<kit::TableView> InformationViewController::otherTableView() {
  return lazy(otherTableView_, [&] { return makeTable(kOtherTableTag); });
}

std::shared_ptr<kit::Button> InformationViewController::logoutButton() {
  return lazy(logoutButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("退出登录");
    made->setTitleColor(kit::Color::whiteColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    made->setBackgroundColor(kit::Color::rgb(230, 0, 18));
    made->setCornerRadius(5);
    made->addTarget(this, &InformationViewController::logoutAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

void InformationViewController::layoutPageSubviews() {
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  auto card = informationView();
  scroll->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // The edges tie the container to the scroll content, the equal width rules out sideways
  // scrolling, and the bottom rule derives the height from the last view. Traced down: the card
  // ends at 188, the contact table runs from 168 to 408, the other from 388 to 648, the button to
  // 688, and the container ends at 698.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
    make.bottom().equalTo(logoutButton()->bottomAnchor()).offset(10);
  });
  card->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.height().equalTo(188);
  });
  contactTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container);
    // The negative offset lets the table begin 20 above the card's lower edge. Four rows of 50
    // take 200 of its 240, which leaves 40 for the spacing of the grouped style.
    make.top().equalTo(card->bottomAnchor()).offset(-20);
    make.height().equalTo(240);
  });
  otherTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container);
    make.top().equalTo(contactTableView()->bottomAnchor()).offset(-20);
    make.height().equalTo(260);
  });
  logoutButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container).inset(20);
    make.top().equalTo(otherTableView()->bottomAnchor());
    make.height().equalTo(40);
  });
}

// --- Tables -----------------------------------------------------------------------------

const std::vector<InformationViewController::Row>& InformationViewController::rowsOf(const kit::TableView& tableView) const {
  // A table with any tag but kContactTableTag gets the other list, so a third table would need its
  // own case here.
  return tableView.tag() == kContactTableTag ? contactArray_ : otherArray_;
}

// A constant, not the array size, so the tables report four rows even before loadData has filled
// the arrays.
long InformationViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) { return kRowsPerTable; }

std::shared_ptr<kit::TableViewCell> InformationViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  const bool contact = tableView.tag() == kContactTableTag;
  // Separate identifiers keep the reuse names of the two tables distinct.
  const std::string identifier = contact ? "contactCell" : "otherCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
  if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, identifier);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  const auto& rows = rowsOf(tableView);
  // Covers a table that asks for cells while the arrays are still empty: the count says four, so a
  // cell is returned without row content instead of reading past the end.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return cell;
  const Row& row = rows[static_cast<std::size_t>(indexPath.row)];
  // at() throws when the key is absent, so each row put into the arrays needs a "text" entry.
  cell->textLabel()->setText(row.at("text"));
  auto image = row.find("image");
  // Image and accessory are set for rows that have none as well, because a reused cell would
  // otherwise keep the icon or arrow of the row it showed before.
  cell->imageView()->setImage(image == row.end() ? nullptr : kit::Image::named(image->second));
  cell->setAccessoryType(contact && indexPath.row == kWechatRow ? kit::TableViewCellAccessoryType::DisclosureIndicator
                                                                : kit::TableViewCellAccessoryType::None);
  return cell;
}

double InformationViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return kInformationRowHeight;
}

void InformationViewController::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView,
                                                                const kit::IndexPath& indexPath) {
  // The WeChat row of the contact table is the one that reacts; the same index in the other table
  // is an identity row and must not open the edit page.
  if (tableView.tag() != kContactTableTag || indexPath.row != kWechatRow) return;
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<EditWechatViewController>(), true);
  }
}

// --- Avatar -----------------------------------------------------------------------------

void InformationViewController::changeAvatar() { avatarSheet_ = PhotoSourceSheet::show(view(), kit::weakFrom(this)); }

void InformationViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, long buttonIndex) {
  // A button index that maps to no photo source yields nothing, and the tap then ends without
  // opening a picker.
  if (auto source = PhotoSourceSheet::sourceAt(buttonIndex)) {
    PhotoSourceSheet::openPicker(*this, *source, kit::weakFrom(this));
  }
}

void InformationViewController::imagePickerController(kit::ImagePickerController& picker,
                                                      const kit::PickedMediaInfo& info) {
  picker.dismissViewControllerAnimated(true);
  // Without an edited image nothing is uploaded, and an encoding from an earlier pick goes on,
  // since this return comes before dropAll.
  if (!info.editedImage) return;
  // Dropping comes before the new token is taken, so the earlier pick's work is abandoned and the
  // new work is not. Of two quick picks, an encoding still under way for the first gives way to
  // the second.
  avatarWork_.dropAll();
  // The encoding may outlast the page. A weak reference lets the page go meanwhile, and the
  // callback then does nothing.
  std::weak_ptr<InformationViewController> weakSelf = kit::weakFrom(this);
  // The photo is prepared for the size it is shown at: 50 by 50 on a screen of scale 3 covers 150
  // by 150 pixels.
  const PhotoSourceSheet::Place avatar{{InformationView::kLogoSide, InformationView::kLogoSide},
                                       kit::Screen::mainScreen().scale()};
  PhotoSourceSheet::encodeOffTheMainLoop(info.editedImage, avatar, PhotoSourceSheet::Shows::Picked, avatarWork_.token(),
                                         [weakSelf](PhotoSourceSheet::Encoded encoded) {
                                           if (auto self = weakSelf.lock()) {
                                             self->uploadAvatar(std::move(encoded.shown), std::move(encoded.bytes));
                                           }
                                         });
}

// `shown`: the photo picked, at the size the avatar shows it at.
void InformationViewController::uploadAvatar(kit::ImagePtr shown, std::vector<std::uint8_t> bytes) {
  // Stored before the request starts and not reset on failure, so logoData() gives the bytes of
  // the last upload tried, whether or not it was accepted.
  logoData_ = std::move(bytes);
  road(*this, std::make_shared<UpdateInformationApi>("", "", "", "", "", logoData_, "", "", ""))
      .progress("上传中...")
      .onDone([shown](InformationViewController& self, UpdateInformationApi&) {
        NoticeAlert::show("上传成功");
        // The upload has succeeded even when there is no picture to show; the notice appears and
        // the avatar on screen stays as it was.
        if (!shown) return;
        // Remembered as well as shown, because loadData runs again at the next appearance and
        // would otherwise load the picture from the record's address.
        self.acceptedAvatar_ = shown;
        self.showAvatar(shown);
      })
      .failureMessage("网络出错了！")
      .start();
}

void InformationViewController::showAvatar(const kit::ImagePtr& image) {
  auto avatar = informationView()->logoImageView();
  avatar->setImageLoadKey("");  // a load of the old address still under way must not cover it
  avatar->setImage(image);
}

// --- Logout -----------------------------------------------------------------------------

// Logout stays on the phone: nothing is sent, and the push alias and tags stay as login set them.
void InformationViewController::logoutAction() {
  NoticeAlert::show("您已退出登录", "提示");
  // The stored session is cleared before the welcome screen is brought up, so that screen does not
  // start with the old user's session still stored.
  SessionStore::shared().clearUserDefaults();
  AppShell::showWelcome();
}

}  // namespace lz
