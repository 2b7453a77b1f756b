/*
 * Shows a year-month picker over the root view and reports the chosen month to a delegate. create
 * builds the views and takes today's date as the limit, showYear fills the grid for the year on
 * show, and the arrows step that year and call showYear again. Three things must be kept apart:
 * currentSelectedYear_ is the year being browsed, selectedModel_ the chosen month, and
 * currentYear_ with currentSelectedMonth_ today. A tap on a month stores it, tells the delegate
 * and fades the picker out; a tap outside the panel only fades it out.
 */
#include "team/SelectedMonthView.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Transition.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "screen/Lazy.h"
#include "team/SelectedMonthCell.h"

#include <utility>

namespace lz {

namespace {

// The grid gets 285 − 40 = 245 in height, which six rows of 35 with seven gaps of 5 fill exactly.
// Two columns of 120 with three gaps take 255 of the 260, so a third does not fit and the twelve
// months need no scrolling. A change to one of these sizes has to keep the others in step.
constexpr double kPickerPanelWidth = 260;
constexpr double kPickerPanelHeight = 285;
constexpr double kPickerBarHeight = 40;
constexpr double kPickerMonthSpacing = 5;
constexpr kit::Size kPickerMonthSize{120, 35};
constexpr kit::Color kPickerGridColor = kit::Color::rgb(238, 238, 238);

}  // namespace

// Building runs in two steps because setupConstraints calls shared_from_this(), which does not
// work until a shared_ptr owns the object, so the constructor cannot do it. The rectangle passed
// in is not used; the picker takes the screen's bounds.
std::shared_ptr<SelectedMonthView> SelectedMonthView::create(kit::Rect, const PickerYearMonthModel& selectedModel) {
  auto picker = std::make_shared<SelectedMonthView>(Passkey(), selectedModel);
  picker->setupViews();
  const auto today = PickerYearMonthModel::current();
  picker->currentYear_ = today.year();
  picker->currentSelectedYear_ = selectedModel.year();
  // Today's month in spite of the name: it limits the current year in createMonthList. All three
  // values must be there before showYear.
  picker->currentSelectedMonth_ = today.month();
  picker->showYear();
  return picker;
}

// Nothing here keeps the picker: show hands it to the root view, and if there is no root view
// controller it is freed on return.
void SelectedMonthView::present(const PickerYearMonthModel& selectedModel,
                                std::weak_ptr<SelectedMonthViewDelegate> delegate) {
  auto picker = create(kit::Rect(), selectedModel);
  picker->setDelegate(std::move(delegate));
  picker->show();
}

SelectedMonthView::SelectedMonthView(Passkey, const PickerYearMonthModel& selectedModel)
    : kit::View(kit::Screen::mainScreen().bounds()), selectedModel_(selectedModel) {}

std::vector<PickerYearMonthModel> SelectedMonthView::createMonthList(std::int64_t year, std::int64_t currentYear,
                                                                     std::int64_t currentMonth) {
  std::vector<PickerYearMonthModel> months;
  for (std::int64_t month = 1; month <= 12; ++month) {
    // With today at 2017-3, the year 2017 offers January to March, 2016 all twelve and 2018 none.
    // The list has twelve entries in each case, so item n is month n + 1.
    const bool available = year == currentYear ? month <= currentMonth : year < currentYear;
    months.emplace_back(year, month, available);
  }
  return months;
}

// --- Views ------------------------------------------------------------------------------

void SelectedMonthView::setupViews() {
  setBackgroundColor(kit::Color::clearColor());
  // The cover and the panel are siblings, so show can fade the cover alone. The panel is added
  // later to lie on top, so that a tap on it does not reach the cover and close the picker.
  addSubview(coverView());
  addSubview(centerView());
  centerView()->addSubview(topView());
  topView()->addSubview(leftButton());
  topView()->addSubview(rightButton());
  topView()->addSubview(timeSelectedLabel());
  centerView()->addSubview(monthCollectionView());
  setupConstraints();
}

void SelectedMonthView::setupConstraints() {
  auto self = shared_from_this();
  coverView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
  centerView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(kPickerPanelWidth);
    make.height().equalTo(kPickerPanelHeight);
    make.center().equalTo(self);
  });
  topView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(centerView());
    make.height().equalTo(kPickerBarHeight);
  });
  leftButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().bottom().equalTo(topView());
    make.width().equalTo(kPickerBarHeight);
  });
  rightButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().top().bottom().equalTo(topView());
    make.width().equalTo(kPickerBarHeight);
  });
  timeSelectedLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(leftButton()->rightAnchor());
    make.right().equalTo(rightButton()->leftAnchor());
    make.top().bottom().equalTo(topView());
  });
  monthCollectionView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(topView()->bottomAnchor());
    make.left().right().bottom().equalTo(centerView());
  });
}

const std::shared_ptr<kit::View>& SelectedMonthView::coverView() {
  return lazy(coverView_, [&] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(kit::Color::blackColor().withAlpha(0.6));
    made->setUserInteractionEnabled(true);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, &SelectedMonthView::hide);
    made->addGestureRecognizer(tap);
    return made;
  });
}

const std::shared_ptr<kit::View>& SelectedMonthView::centerView() {
  return lazy(centerView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(kit::Color::whiteColor());
    made->setCornerRadius(5);
    // Without clipping, the square corners of the bar and the grid would stick out over the
    // rounded panel.
    made->setClipsToBounds(true);
    return made;
  });
}

const std::shared_ptr<kit::View>& SelectedMonthView::topView() {
  return lazy(topView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(kTitleBarColor);
    return made;
  });
}

const std::shared_ptr<kit::Button>& SelectedMonthView::leftButton() {
  return lazy(leftButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setImage(kit::Image::named("select_left_arrow"));
    made->addTarget(this, &SelectedMonthView::leftAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::Button>& SelectedMonthView::rightButton() {
  return lazy(rightButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setImage(kit::Image::named("select_right_arrow"));
    made->addTarget(this, &SelectedMonthView::rightAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SelectedMonthView::timeSelectedLabel() {
  return lazy(timeSelectedLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setTextColor(kit::Color::whiteColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

const std::shared_ptr<kit::CollectionView>& SelectedMonthView::monthCollectionView() {
  return lazy(monthCollectionView_, [&] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setSectionInset(
        kit::EdgeInsets{kPickerMonthSpacing, kPickerMonthSpacing, kPickerMonthSpacing, kPickerMonthSpacing});
    layout->setMinimumLineSpacing(kPickerMonthSpacing);
    layout->setMinimumInteritemSpacing(kPickerMonthSpacing);
    layout->setItemSize(kPickerMonthSize);
    layout->setScrollDirection(kit::CollectionViewScrollDirection::Vertical);
    auto made = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    made->setBackgroundColor(kPickerGridColor);
    made->setDataSource(kit::weakFrom(this));
    made->setDelegate(kit::weakFrom(this));
    made->registerClass<SelectedMonthCell>(SelectedMonthCell::kReuseIdentifier);
    return made;
  });
}

// --- The grid ---------------------------------------------------------------------------

void SelectedMonthView::showYear() {
  auto grid = monthCollectionView();
  // Selection belongs to positions, not months: with March 2017 chosen, item 2 would stay marked
  // as March 2016 after a step back.
  for (const auto& selected : grid->indexPathsForSelectedItems()) grid->deselectItemAtIndexPath(selected, false);
  monthList_ = createMonthList(currentSelectedYear_, currentYear_, currentSelectedMonth_);
  grid->reloadData();
  for (const auto& model : monthList_) {
    if (!model.isSame(selectedModel_)) continue;
    // Selecting comes after the reload, so it applies to the new items; March is item 2. The title
    // changes here only when the chosen month is in the year on show, so while browsing it goes on
    // naming the choice.
    grid->selectItemAtIndexPath(kit::IndexPath::forItem(static_cast<long>(model.month() - 1), 0), true,
                                kit::CollectionViewScrollPosition::None);
    timeSelectedLabel()->setText(model.titleText());
  }
}

void SelectedMonthView::leftAction() {
  --currentSelectedYear_;
  showYear();
}

void SelectedMonthView::rightAction() {
  ++currentSelectedYear_;
  showYear();
}

long SelectedMonthView::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(monthList_.size());
}

std::shared_ptr<kit::CollectionViewCell> SelectedMonthView::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<SelectedMonthCell>(SelectedMonthCell::kReuseIdentifier, indexPath);
  if (!cell) cell = std::make_shared<SelectedMonthCell>();
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (indexPath.item() < 0 || item >= monthList_.size()) return cell;
  const auto& model = monthList_[item];
  cell->label()->setText(model.titleText());
  // Set for both outcomes, since a recycled cell may still be barred from touches by an earlier
  // year.
  cell->setAvailable(model.isAvailable());
  return cell;
}

void SelectedMonthView::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& indexPath) {
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (indexPath.item() < 0 || item >= monthList_.size()) return;
  // Availability is not tested here; that rests on setAvailable, which takes the touches from
  // months past today.
  selectedModel_ = monthList_[item];
  timeSelectedLabel()->setText(selectedModel_.titleText());
  auto listener = delegate();
  if (!listener) return;
  // Holds the picker until hide has been called, whatever the delegate's handler does to the view
  // tree.
  auto keep = shared_from_this();
  listener->selectedPickerYearMonthModel(selectedModel_);
  hide();
}

// --- Showing and hiding -----------------------------------------------------------------

void SelectedMonthView::show() {
  auto window = kit::Application::sharedApplication().keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (!root) return;
  root->view()->addSubview(shared_from_this());
  auto cover = coverView();
  cover->setAlpha(0);
  kit::AnimationOptions easeOut;
  easeOut.curve = kit::AnimationCurve::EaseOut;
  easeOut.beginFromCurrentState = true;
  kit::View::animateWithDuration(kShowDuration, 0, easeOut, [cover] { cover->setAlpha(1); });
  auto bounce = std::make_shared<kit::KeyframeAnimation>("transform.scale");
  // The last value is the panel's own scale, so nothing jumps when the bounce ends.
  bounce->values = {0.8, 1.1, 1.0};
  bounce->setDuration(kShowDuration);
  bounce->calculationMode = kit::CalculationMode::Cubic;
  centerView()->addAnimation(bounce, "transform.scale");
}

void SelectedMonthView::hide() {
  kit::AnimationOptions easeIn;
  easeIn.curve = kit::AnimationCurve::EaseIn;
  easeIn.beginFromCurrentState = true;
  // A weak pointer is enough for the removal: if the picker is gone by the end of the fade, there
  // is nothing left to remove.
  std::weak_ptr<kit::View> weak = weak_from_this();
  kit::View::animateWithDuration(
      kHideDuration, 0, easeIn, [this] { setAlpha(0); },
      [weak](bool) {
        if (auto picker = weak.lock()) picker->removeFromSuperview();
      });
}

}  // namespace lz
