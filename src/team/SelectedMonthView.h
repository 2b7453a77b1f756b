#pragma once
// The year-month picker: a dimmed cover over the whole window and a small white panel with
// the chosen month in its blue title bar, arrows that step the year, and the twelve months
// of the shown year in two columns. Months after this month cannot be chosen. A tap on a
// month reports it to the delegate and closes the picker; a tap on the cover closes it
// without a report. A picker lives for one opening:
//
//   SelectedMonthView::present(selectedPickerModel_, kit::weakFrom(this));
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "team/PickerYearMonthModel.h"
#include "team/SelectedMonthViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lz {

class SelectedMonthView : public kit::View,
                          public kit::CollectionViewDataSource,
                          public kit::CollectionViewDelegateFlowLayout {
 public:
  static constexpr double kShowDuration = 0.5;
  static constexpr double kHideDuration = 0.3;
  static constexpr kit::Color kTitleBarColor = kit::Color::rgb(0, 140, 255);

  // The laid-out picker showing `selectedModel` as chosen, not yet on screen. The frame is
  // not used: the picker always covers the whole main screen.
  static std::shared_ptr<SelectedMonthView> create(kit::Rect frame, const PickerYearMonthModel& selectedModel);
  // A picker showing `selectedModel`, reporting to `delegate`, shown now.
  static void present(const PickerYearMonthModel& selectedModel, std::weak_ptr<SelectedMonthViewDelegate> delegate);

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  SelectedMonthView(Passkey, const PickerYearMonthModel& selectedModel);

  // The twelve months of `year`, January first: available up to this month in this year,
  // all of an earlier year, none of a later one.
  static std::vector<PickerYearMonthModel> createMonthList(std::int64_t year, std::int64_t currentYear,
                                                           std::int64_t currentMonth);

  std::shared_ptr<SelectedMonthViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SelectedMonthViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const PickerYearMonthModel& selectedModel() const { return selectedModel_; }
  std::int64_t currentYear() const { return currentYear_; }
  std::int64_t currentSelectedMonth() const { return currentSelectedMonth_; }
  std::int64_t currentSelectedYear() const { return currentSelectedYear_; }
  const std::vector<PickerYearMonthModel>& monthList() const { return monthList_; }

  // Over the window's root screen (bars included): the cover fades in and the panel bounces.
  void show();
  // Fades out and leaves its superview.
  void hide();
  void leftAction();
  void rightAction();

  const std::shared_ptr<kit::View>& coverView();
  const std::shared_ptr<kit::View>& centerView();
  const std::shared_ptr<kit::View>& topView();
  const std::shared_ptr<kit::Button>& leftButton();
  const std::shared_ptr<kit::Button>& rightButton();
  const std::shared_ptr<kit::Label>& timeSelectedLabel();
  const std::shared_ptr<kit::CollectionView>& monthCollectionView();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(
      kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;

 private:
  void setupViews();
  void setupConstraints();
  // Rebuilds the grid for the shown year and selects the chosen month when the year holds it.
  void showYear();

  std::weak_ptr<SelectedMonthViewDelegate> delegate_;
  PickerYearMonthModel selectedModel_;
  std::int64_t currentYear_ = 0;
  std::int64_t currentSelectedMonth_ = 0;
  std::int64_t currentSelectedYear_ = 0;
  std::vector<PickerYearMonthModel> monthList_;

  std::shared_ptr<kit::View> coverView_;
  std::shared_ptr<kit::View> centerView_;
  std::shared_ptr<kit::View> topView_;
  std::shared_ptr<kit::Button> leftButton_;
  std::shared_ptr<kit::Button> rightButton_;
  std::shared_ptr<kit::Label> timeSelectedLabel_;
  std::shared_ptr<kit::CollectionView> monthCollectionView_;
};

}  // namespace lz
