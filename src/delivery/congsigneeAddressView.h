#pragma once
// The consignee form: name, mobile number, region row and street box stacked in one block.
// Style 0 shows an address read-only (the detail screen), 1 and 2 let it be edited (the add
// and change screens). The form builds its rows, applies its style and lays itself out when
// it is first shown, so set the style (and the texts) before that; a later change of style
// has no effect. The rows need 235 points of height. The region label has no action of its
// own: a screen that lets the user pick a region attaches its tap.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PlaceholderTextArea.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class congsigneeAddressView : public kit::View {
 public:
  static constexpr long kReadOnlyStyle = 0;
  static constexpr long kAddStyle = 1;
  static constexpr long kChangeStyle = 2;
  static constexpr double kRowsHeight = 235;
  static constexpr const char* kRegionPrompt = "省、市、区";

  long congsigneeStyle() const { return congsigneeStyle_; }
  void setCongsigneeStyle(long style) { congsigneeStyle_ = style; }

  const std::shared_ptr<kit::TextField>& nameTF();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::TextField>& phoneTF();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::ImageView>& addressIcon();
  const std::shared_ptr<kit::Label>& addressLabel();
  const std::shared_ptr<kit::View>& line3View();
  const std::shared_ptr<kit::PlaceholderTextArea>& detailAddress();

  // Builds the rows in the style set by now (the form's first drawing).
  void willFirstDisplay() override;
  void setConstrains();

 private:
  long congsigneeStyle_ = kReadOnlyStyle;
  std::shared_ptr<kit::TextField> nameTF_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::TextField> phoneTF_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::ImageView> addressIcon_;
  std::shared_ptr<kit::Label> addressLabel_;
  std::shared_ptr<kit::View> line3View_;
  std::shared_ptr<kit::PlaceholderTextArea> detailAddress_;
};

}  // namespace lz
