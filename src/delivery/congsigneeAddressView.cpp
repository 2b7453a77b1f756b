/*
 * Assembles the consignee form from rows that its getters create on first use. Callers may
 * therefore reach a field and fill it before the form is shown. On first display, willFirstDisplay
 * adds all rows, locks the inputs if the style asks for it, and calls setConstrains to stack them
 * from top to bottom.
 */
#include "delivery/congsigneeAddressView.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

#include <vector>

namespace lz {

namespace {

constexpr kit::Color kConsigneeLineColor = kit::Color::rgb(236, 236, 236);
constexpr double kConsigneeFontSize = 14;
constexpr double kConsigneeRowHeight = 44;
constexpr double kConsigneeStreetHeight = 100;

std::shared_ptr<kit::TextField> consigneeField(const char* placeholder, const char* iconName) {
  auto field = std::make_shared<kit::TextField>();
  field->setBorderStyle(kit::TextBorderStyle::None);
  field->setFont(kit::Font::systemFontOfSize(kConsigneeFontSize));
  field->setBackgroundColor(kit::Color::clearColor());
  field->setPlaceholder(placeholder);
  // As the field's left view, this 60-point-wide holder also indents the text, so the two input
  // rows share one text column.
  auto icon = std::make_shared<kit::Button>(kit::Rect(0, 0, 60, 30));
  icon->setImage(kit::Image::named(iconName));
  // The button only carries the picture; with interaction off it does not take taps meant for the
  // field.
  icon->setUserInteractionEnabled(false);
  field->setLeftView(icon);
  field->setLeftViewMode(kit::TextFieldViewMode::Always);
  return field;
}

std::shared_ptr<kit::View> consigneeLine() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(kConsigneeLineColor);
  return line;
}

}  // namespace

const std::shared_ptr<kit::TextField>& congsigneeAddressView::nameTF() {
  return lazy(nameTF_, [] { return consigneeField("收货人姓名", "address_person"); });
}

const std::shared_ptr<kit::View>& congsigneeAddressView::line1View() { return lazy(line1View_, consigneeLine); }

const std::shared_ptr<kit::TextField>& congsigneeAddressView::phoneTF() {
  return lazy(phoneTF_, [] { return consigneeField("手机号码", "address_phone"); });
}

const std::shared_ptr<kit::View>& congsigneeAddressView::line2View() { return lazy(line2View_, consigneeLine); }

const std::shared_ptr<kit::ImageView>& congsigneeAddressView::addressIcon() {
  return lazy(addressIcon_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("address_adr")); });
}

const std::shared_ptr<kit::Label>& congsigneeAddressView::addressLabel() {
  return lazy(addressLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    label->setFont(kit::Font::systemFontOfSize(kConsigneeFontSize));
    label->setBackgroundColor(kit::Color::clearColor());
    label->setText(kRegionPrompt);
    // Labels ignore touches by default, so this is needed for a tap attached by the owning screen
    // to arrive.
    label->setUserInteractionEnabled(true);
    return label;
  });
}

const std::shared_ptr<kit::View>& congsigneeAddressView::line3View() { return lazy(line3View_, consigneeLine); }

const std::shared_ptr<kit::PlaceholderTextArea>& congsigneeAddressView::detailAddress() {
  return lazy(detailAddress_, [] {
    auto street = std::make_shared<kit::PlaceholderTextArea>();
    street->setBackgroundColor(kit::Color::clearColor());
    street->setFont(kit::Font::systemFontOfSize(kConsigneeFontSize));
    street->setPlaceholder("详细地址");
    return street;
  });
}

void congsigneeAddressView::willFirstDisplay() {
  // Line and input rows are all added before setConstrains runs, since its constraints refer to
  // the superview and to neighbouring rows.
  const std::vector<std::shared_ptr<kit::View>> rows = {nameTF(),      line1View(),    phoneTF(),   line2View(),
                                                        addressIcon(), addressLabel(), line3View(), detailAddress()};
  for (const auto& row : rows) {
    addSubview(row);
  }
  // Only the read-only style is treated specially; the add and change styles behave alike here.
  // The region label is not touched by this branch and still accepts taps.
  if (congsigneeStyle_ == kReadOnlyStyle) {
    nameTF()->setEnabled(false);
    phoneTF()->setEnabled(false);
    detailAddress()->setEditable(false);
  }
  setConstrains();
  setUserInteractionEnabled(true);
}

// Run this once, after the rows are added: it makes constraints without removing earlier ones, so
// a second call would add a second set.
void congsigneeAddressView::setConstrains() {
  // Places a full-width row of the given height directly below another; a null `above` means the
  // first row, pinned to the form's top. The heights add up to 44 + 1 + 44 + 1 + 44 + 1 + 100 =
  // 235, which kRowsHeight must match.
  auto stack = [&](const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::View>& above, double height) {
    row->makeConstraints([&](kit::ConstraintMaker& make) {
      if (above) {
        make.top().equalTo(above->bottomAnchor());
      } else {
        make.top().equalToSuperview();
      }
      make.left().right().equalToSuperview();
      make.height().equalTo(height);
    });
  };
  stack(nameTF(), nullptr, kConsigneeRowHeight);
  stack(line1View(), nameTF(), 1);
  stack(phoneTF(), line1View(), kConsigneeRowHeight);
  stack(line2View(), phoneTF(), 1);
  // Not placed with stack, because this row starts 65 points in to leave room for the icon. It
  // still spans 90 to 134 points from the top, so line3View can be stacked under it as usual.
  addressLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(line2View()->bottomAnchor());
    make.left().equalToSuperview().offset(65);
    make.right().equalToSuperview();
    make.height().equalTo(kConsigneeRowHeight);
  });
  addressIcon()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(20);
    make.centerY().equalTo(addressLabel());
  });
  stack(line3View(), addressLabel(), 1);
  stack(detailAddress(), line3View(), kConsigneeStreetHeight);
}

}  // namespace lz
