#pragma once
// One attribute of one view, as the other side of a constraint: view->bottomAnchor().
#include <memory>

namespace kit {

class View;

enum class LayoutAttribute { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };

struct LayoutAnchor {
  std::weak_ptr<View> view;
  LayoutAttribute attribute = LayoutAttribute::Left;
};

inline bool isHorizontal(LayoutAttribute attribute) {
  return attribute == LayoutAttribute::Left || attribute == LayoutAttribute::Right ||
         attribute == LayoutAttribute::Width || attribute == LayoutAttribute::CenterX;
}

}  // namespace kit
