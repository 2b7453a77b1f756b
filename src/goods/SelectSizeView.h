#pragma once
// The size and quantity sheet of a goods detail: a dimmed area over a white panel
// with the goods picture, the price, one button per size (one chosen at a time,
// showing its stock), the quantity between minus and plus, and "加入购物车". Choosing a
// size happens here; everything else is its owner's, which wires the buttons and
// reads the choice (selectIndex: 10 + the chosen entry's place, 0 for none), the entries and
// the quantity. The quantity field takes digits only and is "1" again when left below 1.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace lz {

class SelectSizeView : public kit::View, public kit::TextFieldDelegate {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr long kSizeTagBase = 10;

  // Every part added and laid out, no size buttons yet.
  static std::shared_ptr<SelectSizeView> create(kit::Rect frame = {});
  SelectSizeView(Passkey, kit::Rect frame);

  // The size objects (`id`, `name`, `goods_number`) of the goods detail reply.
  const kit::Json& sizeArray() const { return sizeArray_; }
  void setSizeArray(kit::Json sizeArray) { sizeArray_ = std::move(sizeArray); }
  long selectIndex() const { return selectIndex_; }
  // The chosen size; nothing while none is chosen.
  std::optional<kit::Json> chosenSize() const;

  // One button per entry, in order, in place of earlier ones.
  void loadSizeButton(const kit::Json& sizes);
  void selectSize(kit::Button& sizeButton);
  const std::vector<std::shared_ptr<kit::Button>>& sizeButtons() const { return sizeButtons_; }

  const std::shared_ptr<kit::View>& bgView();
  const std::shared_ptr<kit::View>& selectView();
  const std::shared_ptr<kit::ImageView>& goodsImageView();
  const std::shared_ptr<kit::Button>& cancelButton();
  const std::shared_ptr<kit::Label>& goodsTitleLabel();
  const std::shared_ptr<kit::Label>& inventoryLabel();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::Label>& sizeTitleLabel();
  const std::shared_ptr<kit::View>& sizeView();
  const std::shared_ptr<kit::Label>& sizeLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::Label>& quantityLabel();
  const std::shared_ptr<kit::Button>& addGoodsButton();
  const std::shared_ptr<kit::TextField>& quantityContentLabel();
  const std::shared_ptr<kit::Button>& jianGoodsButton();
  const std::shared_ptr<kit::Button>& addCartButton();

  bool textFieldShouldChangeCharactersInRangeReplacementString(kit::TextField& textField, kit::TextRange range,
                                                               const std::string& string) override;
  void textFieldDidEndEditing(kit::TextField& textField) override;

 private:
  void layoutPageSubviews();
  static void showChosen(kit::Button& sizeButton, bool chosen);

  kit::Json sizeArray_ = kit::Json::array();
  long selectIndex_ = 0;
  std::vector<std::shared_ptr<kit::Button>> sizeButtons_;
  std::shared_ptr<kit::View> bgView_;
  std::shared_ptr<kit::View> selectView_;
  std::shared_ptr<kit::ImageView> goodsImageView_;
  std::shared_ptr<kit::Button> cancelButton_;
  std::shared_ptr<kit::Label> goodsTitleLabel_;
  std::shared_ptr<kit::Label> inventoryLabel_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::Label> sizeTitleLabel_;
  std::shared_ptr<kit::View> sizeView_;
  std::shared_ptr<kit::Label> sizeLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::Label> quantityLabel_;
  std::shared_ptr<kit::Button> addGoodsButton_;
  std::shared_ptr<kit::TextField> quantityContentLabel_;
  std::shared_ptr<kit::Button> jianGoodsButton_;
  std::shared_ptr<kit::Button> addCartButton_;
};

}  // namespace lz
