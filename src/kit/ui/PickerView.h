#pragma once
// Columns (components) of rows that turn like wheels, each with one selected row in the
// middle. Counts come from the data source, titles from the delegate.
//
// Drawing and the order of title requests. A component is drawn when it is reloaded, when a
// row is selected in it (from code or by a person) and when the picker comes into a window.
// Drawing a component asks the delegate for the title of each visible row: the rows within
// visibleRowRadius() of the selected row. They are asked top to bottom, skipping the
// selected row, and the selected row is asked LAST, so a delegate that takes "the row asked
// last" as its current entry always ends on the row shown as selected. Components are drawn
// left to right when several are (reloadAllComponents, coming into a window).
//
// Selected rows are kept across reloads; one beyond the new row count moves to the last row,
// and a component without rows has none (-1) until rows come back (then row 0).
// A person's pick (pickRow, as the screen driver turns a wheel, or a tap on a row drawn
// around the selected one) selects the row, draws the component, then tells the delegate;
// selectRow from code draws but tells nothing.
#include "kit/ui/PickerViewDataSource.h"
#include "kit/ui/PickerViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class PickerView : public View {
 public:
  static constexpr double kRowHeight = 32;

  PickerView();
  explicit PickerView(Rect frame);

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

  int numberOfComponents() const { return static_cast<int>(components_.size()); }
  int numberOfRowsInComponent(int component) const;
  void reloadAllComponents();
  void reloadComponent(int component);

  int selectedRowInComponent(int component) const;
  // Selects from code: draws the component, tells the delegate nothing.
  void selectRow(int row, int component, bool animated = false);
  // A person turns the wheel to `row` and lets go. Answers false for a row or component that
  // does not exist.
  bool pickRow(int row, int component);

  // A finger on a row drawn above or below the selected one turns that wheel to it, as
  // pickRow does; the columns share the width equally, the selected row is in the middle.
  // A tap on the selected row, or where no row is, changes nothing.
  bool handleTap(Point pointInSelf) override;

  // How many rows show above and below the selected one: half the rows that fit the height.
  int visibleRowRadius() const;
  // The rows of `component` as last drawn: their numbers and titles, top to bottom.
  std::vector<int> visibleRows(int component) const;
  std::vector<std::string> shownTitles(int component) const;
  std::string shownTitle(int component, int row) const;

  void didMoveToWindow() override;

 private:
  struct Component {
    int rows = 0;
    int selected = -1;
    std::vector<int> drawnRows;
    std::vector<std::string> drawnTitles;
  };

  bool valid(int component) const { return component >= 0 && component < numberOfComponents(); }
  void countRows(int component);
  void draw(int component);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
};

}  // namespace kit
