#pragma once
// Who hears the sort bar of the catalogue: "全部品牌" and "价格" (the stock toggle is never shown).
namespace lz {

class GoodsSelectedViewDelegate {
 public:
  virtual ~GoodsSelectedViewDelegate() = default;
  virtual void defaultGoodsAction() {}
  virtual void priceSelectedGoodsAction() {}
  virtual void salesSelectedGoodsAction() {}
};

}  // namespace lz
