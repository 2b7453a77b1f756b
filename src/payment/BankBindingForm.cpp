/*
 * Supplies the building blocks from which a card-binding step is put together. One group of
 * functions creates styled views, the other places them by constraints; none keeps state, so the
 * screen owns what it gets back. A page is stacked from top to bottom: each placed view can serve
 * as `above` for the next, which makes the vertical gaps relative rather than fixed positions.
 */
#include "payment/BankBindingForm.h"

#include "kit/ui/ConstraintMaker.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

// Shared by hints, captions and fields, so a row's text matches in size; the action button uses 16
// instead.
constexpr double kBindingFontSize = 14;
// One width for all captions makes the fields of stacked rows start at the same x.
constexpr double kBindingLabelWidth = 60;

}  // namespace

// Sets both the page colour and the bar, so a screen calls it on each appearance.
void BankBindingForm::showPage(BaseViewController& screen) {
  screen.view()->setBackgroundColor(palette::kPage);
  PageStyle::showBar(screen, "我的银行卡", true);
}

std::shared_ptr<kit::Label> BankBindingForm::hint(const std::string& text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kBindingFontSize));
  label->setTextColor(kHintColor);
  return label;
}

// Just the white strip; caption and field are separate views that placeRow positions over it.
std::shared_ptr<kit::View> BankBindingForm::row() {
  auto view = std::make_shared<kit::View>();
  view->setBackgroundColor(kit::Color::whiteColor());
  return view;
}

std::shared_ptr<kit::Label> BankBindingForm::rowLabel(const std::string& text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kBindingFontSize));
  return label;
}

std::shared_ptr<kit::TextField> BankBindingForm::rowField(const std::string& placeholder) {
  auto field = std::make_shared<kit::TextField>();
  field->setPlaceholder(placeholder);
  field->setFont(kit::Font::systemFontOfSize(kBindingFontSize));
  // Clear, so the white of the row shows through the field.
  field->setBackgroundColor(kit::Color::clearColor());
  return field;
}

std::shared_ptr<kit::View> BankBindingForm::separator() {
  auto view = std::make_shared<kit::View>();
  view->setBackgroundColor(kSeparatorColor);
  return view;
}

std::shared_ptr<kit::Button> BankBindingForm::actionButton(const std::string& title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
  button->setBackgroundColor(kButtonColor);
  button->setCornerRadius(3);
  return button;
}

void BankBindingForm::placeHint(const std::shared_ptr<kit::View>& hint, const std::shared_ptr<kit::View>& page,
                                const std::shared_ptr<kit::View>& above, double top) {
  hint->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(page).offset(kMargin);
    // A null `above` marks the first hint on the page, which is measured from the page's top
    // instead.
    if (above) {
      make.top().equalTo(above->bottomAnchor()).offset(top);
    } else {
      make.top().equalTo(page).offset(top);
    }
  });
}

// `above` must not be null here, unlike in placeHint. If it ends at y 100 and `top` is 10, the row
// spans 110 to 160; the caption runs from x 20 to 80 and the field from 85 to the page's right
// edge.
void BankBindingForm::placeRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::View>& label,
                               const std::shared_ptr<kit::View>& field, const std::shared_ptr<kit::View>& page,
                               const std::shared_ptr<kit::View>& above, double top) {
  row->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(page);
    make.top().equalTo(above->bottomAnchor()).offset(top);
    make.height().equalTo(kRowHeight);
  });
  label->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row).offset(kMargin);
    make.centerY().equalTo(row);
    make.width().equalTo(kBindingLabelWidth);
  });
  field->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(label->rightAnchor()).offset(5);
    make.centerY().equalTo(label);
    make.right().equalTo(row);
  });
}

// Hangs below the row rather than inside it, so a following row needs a `top` of at least `height`
// to leave it uncovered. Its left end follows the caption, 20 points in when placeRow set it.
void BankBindingForm::placeSeparator(const std::shared_ptr<kit::View>& separator, const std::shared_ptr<kit::View>& row,
                                     const std::shared_ptr<kit::View>& label, const std::shared_ptr<kit::View>& page,
                                     double height) {
  separator->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(row->bottomAnchor());
    make.left().equalTo(label->leftAnchor());
    make.right().equalTo(page);
    make.height().equalTo(height);
  });
}

void BankBindingForm::placeButton(const std::shared_ptr<kit::View>& button, const std::shared_ptr<kit::View>& page,
                                  const std::shared_ptr<kit::View>& above, double top) {
  button->makeConstraints([&](kit::ConstraintMaker& make) {
    // The inset applies to both sides, so a page 320 wide gives a button 280 wide.
    make.left().right().equalTo(page).inset(kMargin);
    make.top().equalTo(above->bottomAnchor()).offset(top);
    make.height().equalTo(kRowHeight);
  });
}

}  // namespace lz
