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
// Selected rows are kept across reloads; one beyond the new row count moves to the last row
// (the wheel slides there from where it showed), and a component without rows has none (-1)
// until rows come back (then row 0).
// A person's pick (pickRow, as the screen driver turns a wheel, or a tap on a row drawn
// around the selected one, which slides the wheel there) selects the row, draws the component,
// then tells the delegate; selectRow from code draws but tells nothing. An animated selectRow
// slides the wheel from where it shows to the row, as a settle does; one not animated shows
// the row at once. Either leaves a wheel that is already settling on that row to settle, so a
// delegate that selects again what a flick chose, on hearing of it, does not cut the flick
// short.
//
// Turning a wheel by hand: a drag moves the rows with the finger (the rows around the one
// passing the middle are drawn as it passes), and on release the wheel coasts a little with
// the finger's speed and settles on the nearest row, which is picked then (as pickRow, when
// it is not the selected row already). A notch of the mouse wheel turns it one row. The
// settling plays on the kit clock; the selection is the settled row at once.
// While a wheel moves (held or settling), every row that comes into its band on the way is
// drawn: drawing it then also asks for the titles of the rows the motion passes beyond the
// visible ones (first, top to bottom; the middle row is still asked last).
#include "kit/ui/PickerViewDataSource.h"
#include "kit/ui/PickerViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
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
  // Selects from code: draws the component, tells the delegate nothing. Animated, the wheel
  // slides to the row from where it shows.
  void selectRow(int row, int component, bool animated = false);
  // A person turns the wheel to `row` and lets go. Answers false for a row or component that
  // does not exist.
  bool pickRow(int row, int component);

  // A finger on a row drawn above or below the selected one turns that wheel to it (sliding
  // there), as pickRow does; the columns share the width equally, the selected row is in the
  // middle.
  // A tap on the selected row, or where no row is, changes nothing.
  bool handleTap(Point pointInSelf) override;

  // How many rows show above and below the selected one: half the rows that fit the height.
  int visibleRowRadius() const;
  // The rows of `component` as last drawn: their numbers and titles, top to bottom.
  std::vector<int> visibleRows(int component) const;
  std::vector<std::string> shownTitles(int component) const;
  std::string shownTitle(int component, int row) const;
  // What a wheel shows at clock time `now`: the visible rows, and while it moves the rows it
  // passes on the way too, top to bottom with their titles.
  struct ShownRow {
    int row = 0;
    std::string title;
  };
  std::vector<ShownRow> rowsToDraw(int component, double now) const;

  // The column under `pointInSelf`; -1 when there is none.
  int componentAt(Point pointInSelf) const;
  // The finger moves the wheel of `component` by `points` (downwards positive: the rows
  // above come towards the middle).
  void dragWheel(int component, double points);
  // The finger lets go moving at `velocity` points a second (downwards positive).
  void releaseWheel(int component, double velocity);
  // Mouse-wheel notches: `rows` rows on (positive: the rows below come to the middle).
  void stepWheel(int component, int rows);
  // The row at the middle of `component` at clock time `now`, with the fraction of a row the
  // wheel is between two rows (dragged or settling); the selected row when it is at rest.
  double shownPosition(int component, double now) const;
  // Whether the wheel is still settling (or sliding to a row selected from code) at `now`.
  bool isSettling(int component, double now) const;
  // What the wheel shows that is not its selection: where a finger holds it, where it settles.
  double heldPosition(int component) const;
  double settleEnd(int component) const;

  void didMoveToWindow() override;

  // How long a released wheel coasts at the finger's speed, in seconds.
  static constexpr double kCoastSeconds = 0.12;
  static constexpr double kSettleSeconds = 0.25;
  // How far past its first or last row (in rows) a finger can pull a wheel.
  static constexpr double kOverturn = 0.3;

 private:
  struct Settle {
    double from = 0;
    double to = 0;
    double start = 0;
    double duration = 0;
  };
  struct Component {
    int rows = 0;
    int selected = -1;
    std::vector<int> drawnRows;
    std::vector<std::string> drawnTitles;
    // The rows beyond drawnRows that the motion under way brings into the band.
    std::vector<ShownRow> passing;
    std::optional<double> held;  // the position under the finger
    std::optional<Settle> settle;
  };

  bool valid(int component) const { return component >= 0 && component < numberOfComponents(); }
  void countRows(int component);
  // Asks for the titles around the row at the middle (the selected one, or the one under a
  // finger), that row last.
  void draw(int component);
  // The rows beyond first..last that come into the band while `c` moves, top to bottom.
  std::vector<int> rowsPassing(const Component& c, int first, int last) const;
  // Settles `component` from `from` on `row` and picks it when it is not the selected one.
  void settleOn(int component, double from, int row);
  // Selects `row` and draws the component (settling from a motion, when given), then tells
  // the delegate.
  bool pick(int row, int component, std::optional<Settle> settle);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
};

}  // namespace kit
