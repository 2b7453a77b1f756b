/*
 * Reads and changes single parts of a view's geometry. The getters read straight from the frame or
 * centre; the frame setters go through one helper that copies the frame, alters the copy and
 * assigns it back, while the centre setters assign a new centre and leave the frame to the view.
 */
#include "app/ViewExtension.h"

namespace lz::ext::view {

namespace {

// `change` edits a local copy, so the view sees a single setFrame with the finished rectangle,
// even when two coordinates change as in setOrigin.
template <class Change>
void changeFrame(kit::View& view, Change change) {
  kit::Rect frame = view.frame();
  change(frame);
  view.setFrame(frame);
}

}  // namespace

double x(const kit::View& view) { return view.frame().x(); }
void setX(kit::View& view, double x) { changeFrame(view, [x](kit::Rect& f) { f.origin.x = x; }); }
double y(const kit::View& view) { return view.frame().y(); }
void setY(kit::View& view, double y) { changeFrame(view, [y](kit::Rect& f) { f.origin.y = y; }); }
double width(const kit::View& view) { return view.frame().width(); }
void setWidth(kit::View& view, double width) { changeFrame(view, [width](kit::Rect& f) { f.size.width = width; }); }
double height(const kit::View& view) { return view.frame().height(); }
void setHeight(kit::View& view, double height) {
  changeFrame(view, [height](kit::Rect& f) { f.size.height = height; });
}
kit::Size size(const kit::View& view) { return view.frame().size; }
void setSize(kit::View& view, kit::Size size) { changeFrame(view, [size](kit::Rect& f) { f.size = size; }); }
kit::Point origin(const kit::View& view) { return view.frame().origin; }
void setOrigin(kit::View& view, kit::Point origin) {
  changeFrame(view, [origin](kit::Rect& f) { f.origin = origin; });
}
double centerX(const kit::View& view) { return view.center().x; }
void setCenterX(kit::View& view, double centerX) { view.setCenter({centerX, view.center().y}); }
double centerY(const kit::View& view) { return view.center().y; }
void setCenterY(kit::View& view, double centerY) { view.setCenter({view.center().x, centerY}); }

// With a superview 600 high, a view at y 100 and 50 high gives 600 - 100 - 50 = 450. The result is
// negative when the view reaches past the bottom edge, and also for that same view without a
// superview: -150.
double bottomFromSuperView(const kit::View& view) {
  auto superview = view.superview();
  double superHeight = superview ? superview->frame().height() : 0;
  return superHeight - view.frame().y() - view.frame().height();
}

}  // namespace lz::ext::view
