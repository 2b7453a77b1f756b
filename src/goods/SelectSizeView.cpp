/*
 * Builds the size and quantity sheet and keeps track of which size button is chosen. create()
 * constructs the view with its parts added, then sets the field's delegate and lays everything
 * out. The owner supplies the same list twice: setSizeArray() stores the entries that chosenSize()
 * reads, and loadSizeButton() makes the buttons whose tags point into those entries. A tap runs
 * selectSize(), which moves the highlight, records the tag and shows the stock of the entry behind
 * it. The quantity field is filtered while typing and corrected when editing ends.
 */
#include "goods/SelectSizeView.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"

#include <algorithm>
#include <initializer_list>

namespace lz {

namespace {

const kit::Color kSizeChosenColor = palette::kBlue;
const kit::Color kSizeIdleColor = kit::Color::rgb(237, 237, 237);
const kit::Color kSizeRuleColor = kit::Color::rgb(224, 224, 224);

// An exact match, not a limit: only a height of 568 gives the small layout with an 80 picture and
// a 350 panel, while other heights get 120 and 500.
bool sizeSheetOnCompactScreen() { return kit::Screen::mainScreen().bounds().height() == 568; }

std::shared_ptr<kit::Label> sizeSheetLabel(const char* text, kit::Color color = kit::Color::blackColor()) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(color);
  return label;
}

std::shared_ptr<kit::View> sizeSheetRule() {
  auto rule = std::make_shared<kit::View>();
  rule->setBackgroundColor(kSizeRuleColor);
  return rule;
}

std::shared_ptr<kit::Button> sizeSheetImageButton(const char* image) {
  auto button = std::make_shared<kit::Button>();
  button->setImage(kit::Image::named(image));
  return button;
}

}  // namespace

// The delegate and the layout wait until make_shared has returned, because both need a shared
// owner and the object has none while its constructor runs. Calling layoutPageSubviews() from the
// constructor would make shared_from_this() fail.
std::shared_ptr<SelectSizeView> SelectSizeView::create(kit::Rect frame) {
  auto sheet = std::make_shared<SelectSizeView>(Passkey(), frame);
  sheet->quantityContentLabel()->setDelegate(kit::weakFrom(sheet.get()));
  sheet->layoutPageSubviews();
  return sheet;
}

SelectSizeView::SelectSizeView(Passkey, kit::Rect frame) : kit::View(frame) {
  using Parts = std::initializer_list<std::shared_ptr<kit::View>>;
  // The parts are siblings, added from back to front: the dimming layer, the white panel, then
  // what lies on the panel. Moving the panel later in the list would cover the parts before it.
  // Calling the accessors here also creates every member that the layout later uses directly.
  for (const auto& part : Parts{bgView(), selectView(), goodsImageView(), cancelButton(), goodsTitleLabel(),
                                inventoryLabel(), line1View(), sizeTitleLabel(), sizeView(), sizeLabel(), line2View(),
                                quantityLabel(), addGoodsButton(), quantityContentLabel(), jianGoodsButton(),
                                addCartButton()}) {
    addSubview(part);
  }
}

std::optional<kit::Json> SelectSizeView::chosenSize() const {
  // Turns the button tag back into a place in the list: tag 12 gives 12 - 10 = 2, the third entry.
  // With nothing chosen, selectIndex_ is 0 and the result is empty. The upper bound matters
  // because the stored list can be replaced by a shorter one while a tag is still recorded.
  const long index = selectIndex_ - kSizeTagBase;
  if (selectIndex_ == 0 || index < 0 || !sizeArray_.is_array() || index >= static_cast<long>(sizeArray_.size())) {
    return std::nullopt;
  }
  return sizeArray_[static_cast<std::size_t>(index)];
}

// --- Parts ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& SelectSizeView::bgView() {
  // The see-through layer is a view of its own, so its alpha of 0.4 does not fade the panel and
  // the parts above it.
  return lazy(bgView_, [] {
    auto layer = std::make_shared<kit::View>();
    layer->setBackgroundColor(kit::Color::blackColor());
    layer->setAlpha(0.4);
    return layer;
  });
}

const std::shared_ptr<kit::View>& SelectSizeView::selectView() {
  return lazy(selectView_, [] {
    auto panel = std::make_shared<kit::View>();
    panel->setBackgroundColor(kit::Color::whiteColor());
    return panel;
  });
}

const std::shared_ptr<kit::ImageView>& SelectSizeView::goodsImageView() {
  return lazy(goodsImageView_, [] {
    auto picture = std::make_shared<kit::ImageView>(kit::Image::named("logo"));
    picture->setBorderWidth(1);
    return picture;
  });
}

const std::shared_ptr<kit::Button>& SelectSizeView::cancelButton() {
  return lazy(cancelButton_, [] { return sizeSheetImageButton("cancelIcon"); });
}

const std::shared_ptr<kit::Label>& SelectSizeView::goodsTitleLabel() {
  return lazy(goodsTitleLabel_, [] { return sizeSheetLabel("", kit::Color::rgb(255, 47, 47)); });
}

const std::shared_ptr<kit::Label>& SelectSizeView::inventoryLabel() {
  return lazy(inventoryLabel_, [] {
    auto label = sizeSheetLabel("", palette::kDarkGrey);
    label->setHidden(true);
    return label;
  });
}

const std::shared_ptr<kit::View>& SelectSizeView::line1View() { return lazy(line1View_, [] { return sizeSheetRule(); }); }

const std::shared_ptr<kit::Label>& SelectSizeView::sizeTitleLabel() {
  return lazy(sizeTitleLabel_, [] { return sizeSheetLabel("规格"); });
}

const std::shared_ptr<kit::View>& SelectSizeView::sizeView() {
  // An empty strip at first; loadSizeButton() fills it and positions the buttons relative to it.
  return lazy(sizeView_, [] { return std::make_shared<kit::View>(); });
}

const std::shared_ptr<kit::Label>& SelectSizeView::sizeLabel() {
  return lazy(sizeLabel_, [] { return sizeSheetLabel(""); });
}

const std::shared_ptr<kit::View>& SelectSizeView::line2View() { return lazy(line2View_, [] { return sizeSheetRule(); }); }

const std::shared_ptr<kit::Label>& SelectSizeView::quantityLabel() {
  return lazy(quantityLabel_, [] { return sizeSheetLabel("数量"); });
}

const std::shared_ptr<kit::Button>& SelectSizeView::addGoodsButton() {
  return lazy(addGoodsButton_, [] { return sizeSheetImageButton("shopCart_add"); });
}

const std::shared_ptr<kit::TextField>& SelectSizeView::quantityContentLabel() {
  return lazy(quantityContentLabel_, [] {
    auto field = std::make_shared<kit::TextField>();
    // Starts at the lowest quantity that textFieldDidEndEditing() lets stand. The number pad is
    // only a choice of keyboard; the digit rule is enforced by the delegate method below.
    field->setText("1");
    field->setTextAlignment(kit::TextAlignment::Center);
    field->setBackgroundColor(kSizeIdleColor);
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    return field;
  });
}

const std::shared_ptr<kit::Button>& SelectSizeView::jianGoodsButton() {
  return lazy(jianGoodsButton_, [] { return sizeSheetImageButton("shopCart_min"); });
}

const std::shared_ptr<kit::Button>& SelectSizeView::addCartButton() {
  return lazy(addCartButton_, [] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("加入购物车");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    button->setBackgroundColor(kit::Color::rgb(236, 41, 41));
    return button;
  });
}

// The parts hang from one another from top to bottom, so changing one offset or height moves what
// is below it. The constraint blocks use the members directly, which works because the constructor
// has already created them all.
void SelectSizeView::layoutPageSubviews() {
  auto self = shared_from_this();
  const bool compact = sizeSheetOnCompactScreen();
  const double pictureSize = compact ? 80 : 120;
  bgView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });
  selectView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(self);
    make.height().equalTo(compact ? 350 : 500);
  });
  goodsImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(selectView_).offset(20);
    // The picture sticks out over the panel's top edge. Its centre is 20 below that edge, so a
    // picture of 120 reaches from 40 above to 80 below, and one of 80 from 20 above to 60 below.
    make.centerY().equalTo(selectView_->topAnchor()).offset(20);
    make.width().height().equalTo(pictureSize);
  });
  cancelButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(selectView_).offset(10);
    make.right().equalTo(selectView_).offset(-10);
  });
  goodsTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_->rightAnchor()).offset(20);
    make.centerY().equalTo(goodsImageView_);
  });
  inventoryLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsTitleLabel_);
    make.top().equalTo(goodsTitleLabel_->bottomAnchor()).offset(10);
  });
  line1View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(selectView_);
    // Follows the picture's size: the rule starts 80 + 20 = 100 below the panel's top in the large
    // layout and 60 + 20 = 80 in the small one.
    make.top().equalTo(goodsImageView_->bottomAnchor()).offset(20);
    make.height().equalTo(1);
  });
  sizeTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView_);
    make.top().equalTo(line1View_->bottomAnchor()).offset(20);
  });
  sizeView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(selectView_);
    make.top().equalTo(sizeTitleLabel_->bottomAnchor()).offset(10);
    // The strip keeps its height of 60 even without buttons, so the parts below do not jump when
    // sizes are loaded.
    make.height().equalTo(60);
  });
  sizeLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(sizeTitleLabel_);
    make.top().equalTo(sizeView_->bottomAnchor()).offset(10);
  });
  line2View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(selectView_);
    make.top().equalTo(sizeLabel_->bottomAnchor()).offset(20);
    make.height().equalTo(1);
  });
  quantityLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(sizeTitleLabel_);
    make.top().equalTo(line2View_->bottomAnchor()).offset(20);
  });
  addGoodsButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The quantity controls are placed from right to left. Measured from the panel's right edge,
    // plus takes 20 to 40, the field 45 to 85 and minus 90 to 110, so widening the field pushes
    // minus to the left.
    make.right().equalTo(selectView_).offset(-20);
    make.centerY().equalTo(quantityLabel_);
    make.width().height().equalTo(20);
  });
  quantityContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(addGoodsButton_->leftAnchor()).offset(-5);
    make.centerY().equalTo(quantityLabel_);
    make.width().equalTo(40);
    make.height().equalTo(20);
  });
  jianGoodsButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(quantityContentLabel_->leftAnchor()).offset(-5);
    make.centerY().equalTo(quantityLabel_);
    make.width().height().equalTo(20);
  });
  addCartButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Tied to the sheet's bottom, not to the chain above, so the button stays in place when the
    // parts above change.
    make.left().right().bottom().equalTo(self);
    make.height().equalTo(40);
  });
}

// --- Sizes ---------------------------------------------------------------------

void SelectSizeView::showChosen(kit::Button& sizeButton, bool chosen) {
  // Background and selected state change together, because the selected state is what switches the
  // title to white; setting only one would leave a mixed look.
  sizeButton.setBackgroundColor(chosen ? kSizeChosenColor : kSizeIdleColor);
  sizeButton.setSelected(chosen);
}

// Replaces the buttons and drops the choice. The entries must match those given to setSizeArray(),
// in the same order, since the tags made here are later looked up there.
void SelectSizeView::loadSizeButton(const kit::Json& sizes) {
  // The old buttons leave the strip before the vector forgets them; otherwise they would stay
  // visible and tappable with tags that now belong to new entries.
  for (const auto& old : sizeButtons_) old->removeFromSuperview();
  sizeButtons_.clear();
  // Reset before the type check, so a value that is not a list leaves neither buttons nor a
  // choice.
  selectIndex_ = 0;
  if (!sizes.is_array()) return;
  auto strip = sizeView();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    auto button = std::make_shared<kit::Button>();
    button->setTitle(kit::value::description(kit::field(sizes[i], "name")));
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(12));
    button->setTitleColor(kit::Color::blackColor());
    button->setTitleColor(kit::Color::whiteColor(), kit::ControlState::Selected);
    button->setCornerRadius(3);
    // The offset keeps the first button's tag, 10, apart from 0, which means no choice.
    button->setTag(kSizeTagBase + static_cast<long>(i));
    showChosen(*button, false);
    button->addTarget(this, &SelectSizeView::selectSize, kit::ControlEvent::TouchUpInside);
    strip->addSubview(button);
    button->makeConstraints([&](kit::ConstraintMaker& make) {
      // Buttons are 60 wide and start every 70, leaving gaps of 10: the third one (i = 2) runs
      // from 20 + 140 = 160 to 220.
      make.left().equalTo(strip).offset(20 + static_cast<double>(i) * 70);
      make.centerY().equalTo(strip);
      make.width().equalTo(60);
      make.height().equalTo(40);
    });
    sizeButtons_.push_back(button);
  }
}

// Expects a button made by loadSizeButton(), since its tag becomes the recorded choice.
void SelectSizeView::selectSize(kit::Button& sizeButton) {
  // The earlier button is cleared before the new one is marked. With the order reversed, tapping
  // the chosen button again would switch off its highlight while it stays recorded.
  if (selectIndex_ != 0) {
    auto chosen = std::find_if(sizeButtons_.begin(), sizeButtons_.end(),
                               [&](const auto& button) { return button->tag() == selectIndex_; });
    if (chosen != sizeButtons_.end()) showChosen(**chosen, false);
  }
  showChosen(sizeButton, true);
  selectIndex_ = sizeButton.tag();
  // The stock is shown only if the tag leads to a stored entry; otherwise the label keeps its
  // text.
  if (auto size = chosenSize()) {
    sizeLabel()->setText(kit::format("%lld", kit::value::integerValue(kit::field(*size, "goods_number"))));
  }
}

// --- The quantity field -----------------------------------------------------------------

bool SelectSizeView::textFieldShouldChangeCharactersInRangeReplacementString(kit::TextField&, kit::TextRange,
                                                                             const std::string& string) {
  // The whole insertion is accepted or refused: "12" passes, "1a" does not. An empty string passes
  // too, which is what lets the user delete. The test goes byte by byte, so full-width digits,
  // whose UTF-8 bytes are all above the ASCII range, are refused.
  return std::all_of(string.begin(), string.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SelectSizeView::textFieldDidEndEditing(kit::TextField& textField) {
  // Checked on leaving the field, not on each key, so that the user can empty it for a moment to
  // type a new number. A text of "0" becomes "1", while "3" stays.
  if (kit::value::integerValue(kit::Json(textField.text())) < 1) textField.setText("1");
}

}  // namespace lz
