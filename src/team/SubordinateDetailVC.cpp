/*
 * Turns one record into titled rows held in list_, which the table callbacks then read by section
 * and row. Records set before the view loads are only stored; loadData() shows them and from then
 * on each setter refreshes the table itself. The button in the second section's header flips
 * isShow_, which changes how many rows that section reports but leaves list_ alone.
 */
#include "team/SubordinateDetailVC.h"
#include "screen/Palette.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"

namespace lz {

namespace {

constexpr double kDetailAvatarSide = 30;
constexpr double kDetailFirstHeader = 15;
constexpr double kDetailButtonHeader = 60;
constexpr double kDetailButtonInset = 10;
constexpr double kDetailNoFooter = 0.01;
constexpr double kDetailLastFooter = 15;

// Rows 0 and 5 of the second section are "联系方式" and "其他信息", headings without a value. The indexes
// follow the order in show(), so inserting a row there means changing them here.
bool isDetailSubheading(const kit::IndexPath& indexPath) {
  return indexPath.section == 1 && (indexPath.row == 0 || indexPath.row == 5);
}

}  // namespace

void SubordinateDetailVC::setModel1(std::optional<ParentUserListModel> model) {
  model1_ = std::move(model);
  // Clearing the record with an empty optional leaves the rows already shown in place.
  if (observing_ && model1_) show(*model1_);
}

void SubordinateDetailVC::setModel2(std::optional<StockUserListModel> model) {
  model2_ = std::move(model);
  if (observing_ && model2_) show(*model2_);
}

void SubordinateDetailVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  addSubviews();
  configureConstraints();
  loadData();
}

void SubordinateDetailVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle(title());
}

void SubordinateDetailVC::addSubviews() { view()->addSubview(subordinateTableView()); }

void SubordinateDetailVC::configureConstraints() {
  auto root = view();
  subordinateTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// The records set so far show at once; a record set later replaces the rows.
void SubordinateDetailVC::loadData() {
  observing_ = true;
  if (model1_) show(*model1_);
  // With both records set, this one wins, because each show() replaces the whole list.
  if (model2_) show(*model2_);
}

// Works for either record type because both have the fields named below. Both uses are in this
// source file, so the template can be defined here rather than in the header.
template <class Model>
void SubordinateDetailVC::show(const Model& model) {
  // Row positions carry meaning: the first row's text is an image address, not something to print,
  // and the bold headings are found by index. isShow_ is not reset, so an opened second section
  // stays open for a new record.
  list_ = {
      {
          {"头像", model.portrait},
          {"帐号", model.mobile},
          {"姓名", model.cidName},
          {"级别", model.levelName},
          {"代理品牌", model.brandNameString},
      },
      {
          {"联系方式", ""},
          {"电话号码", model.mobile},
          {"微信号", model.wechatId},
          {"微信名", model.wechatName},
          {"所在地址", model.nowAddress},
          {"其他信息", ""},
          {"身份证号", model.cid},
          {"授权编号", model.openid},
          {"备注", ""},
      },
  };
  subordinateTableView()->reloadData();
}

void SubordinateDetailVC::showAction() {
  auto button = showButton();
  button->setSelected(!button->isSelected());
  // Must be set before the reload, which asks for the row count again. The first tap selects the
  // button and takes the section from 0 to 9 rows; the second takes it back to 0.
  isShow_ = button->isSelected();
  subordinateTableView()->reloadSections({1}, kit::TableViewRowAnimation::Fade);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::Button>& SubordinateDetailVC::showButton() {
  return lazy(showButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setBackgroundColor(palette::kBlue);
    made->setCornerRadius(3);
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    made->setTitle("点击显示更多资料", kit::ControlState::Normal);
    // Switching the selected state is enough to change the caption; showAction() sets no title.
    made->setTitle("收起经销商资料", kit::ControlState::Selected);
    made->addTarget(this, &SubordinateDetailVC::showAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::TableView>& SubordinateDetailVC::subordinateTableView() {
  return lazy(subordinateTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
    // Weak references, since the controller owns the table and strong ones would keep both alive.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

// --- Table ------------------------------------------------------------------------------

const SubordinateDetailVC::Row* SubordinateDetailVC::rowAt(const kit::IndexPath& indexPath) const {
  // Checks against list_ and ignores isShow_. The pointer returned is good only until the next
  // show() replaces the list.
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= list_.size()) return nullptr;
  const auto& rows = list_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(indexPath.row)];
}

long SubordinateDetailVC::numberOfSectionsInTableView(kit::TableView&) { return static_cast<long>(list_.size()); }

long SubordinateDetailVC::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
  if (section < 0 || static_cast<std::size_t>(section) >= list_.size()) return 0;
  // Only the rows go; the section still counts, so its header and the button stay reachable. With
  // a record set, the sections report 5 and 0 rows when closed, 5 and 9 when open.
  if (section == 1 && !isShow_) return 0;
  return static_cast<long>(list_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<kit::TableViewCell> SubordinateDetailVC::tableViewCellForRowAtIndexPath(
    kit::TableView&, const kit::IndexPath& indexPath) {
  // A new cell for each request, so no avatar or bold font can carry over from another row.
  auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  const Row* row = rowAt(indexPath);
  if (!row) return cell;
  cell->textLabel()->setFont(isDetailSubheading(indexPath) ? kit::Font::boldSystemFontOfSize(16)
                                                           : kit::Font::systemFontOfSize(14));
  cell->textLabel()->setText(row->title);
  // The avatar row sends its text to the image loader and leaves the detail label unset.
  if (indexPath.section == 0 && indexPath.row == 0) {
    auto avatar = std::make_shared<kit::ImageView>(kit::Rect(0, 0, kDetailAvatarSide, kDetailAvatarSide));
    cell->setAccessoryView(avatar);
    kit::ImageLoader::shared().setImageWithURL(avatar, row->text);
  } else {
    cell->detailTextLabel()->setText(row->text);
  }
  return cell;
}

double SubordinateDetailVC::tableViewHeightForHeaderInSection(kit::TableView&, long section) {
  // 60 less the inset of 10 above and below leaves the button 40 high.
  return section == 0 ? kDetailFirstHeader : kDetailButtonHeader;
}

double SubordinateDetailVC::tableViewHeightForFooterInSection(kit::TableView&, long section) {
  // The first footer is almost nothing, so the space between the sections comes from the second
  // one's header.
  return section == 0 ? kDetailNoFooter : kDetailLastFooter;
}

std::shared_ptr<kit::View> SubordinateDetailVC::tableViewViewForHeaderInSection(kit::TableView&, long section) {
  if (section != 1) return nullptr;
  // Kept between reloads, so the one button stays in one header and is constrained once, and its
  // selected state survives the reload it triggers.
  return lazy(showHeaderView_, [&] {
    auto header = std::make_shared<kit::View>();
    auto button = showButton();
    header->addSubview(button);
    button->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(header).inset(kDetailButtonInset); });
    return header;
  });
}

std::shared_ptr<kit::View> SubordinateDetailVC::tableViewViewForFooterInSection(kit::TableView&, long) {
  return nullptr;
}

void SubordinateDetailVC::tableViewWillDisplayCellForRowAtIndexPath(kit::TableView&, kit::TableViewCell& cell,
                                                                   const kit::IndexPath&) {
  // Zero insets let the separators run the full width of the cell.
  cell.setSeparatorInset(kit::EdgeInsets{});
}

void SubordinateDetailVC::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {}

}  // namespace lz
