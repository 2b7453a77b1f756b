#pragma once
// Extensions of views: frame accessors by part. Each setter keeps the other parts of the frame
// (the centre setters keep the other centre coordinate).
#include "kit/ui/View.h"

namespace lz::ext::view {

double x(const kit::View& view);
void setX(kit::View& view, double x);
double y(const kit::View& view);
void setY(kit::View& view, double y);
double width(const kit::View& view);
void setWidth(kit::View& view, double width);
double height(const kit::View& view);
void setHeight(kit::View& view, double height);
kit::Size size(const kit::View& view);
void setSize(kit::View& view, kit::Size size);
kit::Point origin(const kit::View& view);
void setOrigin(kit::View& view, kit::Point origin);
double centerX(const kit::View& view);
void setCenterX(kit::View& view, double centerX);
double centerY(const kit::View& view);
void setCenterY(kit::View& view, double centerY);
// The superview's height minus the view's y and height (0 without a superview's height).
double bottomFromSuperView(const kit::View& view);

}  // namespace lz::ext::view
