#pragma once
// The look the goods rows share (catalogue, booked and ordinary goods lists): the rounded
// white picture with "default_drugs" until the goods picture arrives, the name over two
// lines, the grey detail lines, the red price and the hairline along the row's bottom.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace lz {

class GoodsRowLook {
 public:
  static std::shared_ptr<kit::ImageView> picture();
  // The picture at `url`, "default_drugs" until it is loaded.
  static void loadPicture(const std::shared_ptr<kit::ImageView>& picture, const std::string& url);
  // 14 points, grey 51, at most two lines wrapped at words.
  static std::shared_ptr<kit::Label> nameLabel();
  // 12 points, grey 102.
  static std::shared_ptr<kit::Label> detailLabel();
  // 17 points, red.
  static std::shared_ptr<kit::Label> priceLabel();
  // Grey 230, one device pixel high.
  static std::shared_ptr<kit::View> bottomLine();
  static void placeBottomLine(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& row);
  static void addSubviews(const std::shared_ptr<kit::View>& row, std::initializer_list<std::shared_ptr<kit::View>> parts);
};

}  // namespace lz
