/*
 * Builds the small views of an account form and ties them together with layout constraints. One
 * path lays out a fixed panel of two fields and also adds its views to the page; the other takes
 * any number of rows and constrains views without adding them to a parent. Both start the fields
 * 10 to the right of the first row's icon, and the sex label follows the same column. Nothing is
 * stored between calls: the views passed in carry all the state.
 */
#include "account/AccountForm.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

#include <initializer_list>
#include <utility>

namespace lz {

std::shared_ptr<kit::ImageView> AccountForm::stepImage(const std::string& imageName) {
  return std::make_shared<kit::ImageView>(kit::Image::named(imageName));
}

std::shared_ptr<kit::Label> AccountForm::sexLabel() {
  auto label = std::make_shared<kit::Label>();
  label->setText("性别");
  label->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
  label->setTextColor(palette::kGrey);
  return label;
}

// The two images are bound to control states, so setting the button's selected state swaps the
// picture. No handler is attached here, so keeping the two choices exclusive is left to the
// caller.
std::shared_ptr<kit::Button> AccountForm::sexButton(const std::string& title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::blackColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(PageStyle::kFontSize));
  button->setImage(kit::Image::named("unpressed"), kit::ControlState::Normal);
  button->setImage(kit::Image::named("pressed"), kit::ControlState::Selected);
  return button;
}

void AccountForm::placeTwoRowPanel(const std::shared_ptr<kit::View>& page, const TwoRowPanel& rows,
                                   std::optional<kit::Size> firstIconSize) {
  const auto& panel = rows.panel;
  page->addSubview(panel);
  // The element type is spelled out because icons and fields are different pointer types, and a
  // bare braced list of them would not deduce one.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           rows.firstIcon, rows.firstField, rows.line, rows.secondIcon, rows.secondField}) {
    panel->addSubview(view);
  }
  panel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(page).offset(20);
    make.left().right().equalTo(page);
    // The panel has no height of its own: its bottom follows the second field, so it grows with
    // the rows.
    make.bottom().equalTo(rows.secondField);
  });
  rows.firstField->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(panel);
    make.left().equalTo(rows.firstIcon->rightAnchor()).offset(10);
    make.right().equalTo(panel);
    make.height().equalTo(PageStyle::kFieldHeight);
  });
  PageStyle::placeLine(rows.line, panel, rows.firstField);
  rows.secondField->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(rows.line->bottomAnchor());
    make.left().right().equalTo(rows.firstField);
    make.height().equalTo(PageStyle::kFieldHeight);
  });
  const std::pair<std::shared_ptr<kit::ImageView>, std::shared_ptr<kit::TextField>> iconRows[] = {
      {rows.firstIcon, rows.firstField}, {rows.secondIcon, rows.secondField}};
  for (const auto& iconRow : iconRows) {
    const auto& icon = iconRow.first;
    const auto& field = iconRow.second;
    icon->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(panel).offset(15);
      make.centerY().equalTo(field);
      // Pointer identity picks out the first icon; the second gets no size constraint here even
      // when a size is given.
      if (firstIconSize && icon == rows.firstIcon) make.size().equalTo(*firstIconSize);
    });
  }
}

// Row `index` hangs from the line above it, so `lines` needs at least one entry fewer than `rows`:
// three rows need two lines, and with fewer `at` throws. A third line would close the last row.
// Each row must have an icon, while its field may be null.
void AccountForm::placeRows(const std::shared_ptr<kit::View>& panel, const std::vector<FormRow>& rows,
                            const std::vector<std::shared_ptr<kit::View>>& lines) {
  if (rows.empty()) return;
  const auto& firstIcon = rows.front().icon;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const FormRow& row = rows[index];
    const kit::LayoutAnchor rowTop = index == 0 ? panel->topAnchor() : lines.at(index - 1)->bottomAnchor();
    if (row.field) {
      row.field->makeConstraints([&](kit::ConstraintMaker& make) {
        make.top().equalTo(rowTop);
        // Measured from the first row's icon, not this row's, so fields stay in one column when
        // icon widths differ.
        make.left().equalTo(firstIcon->rightAnchor()).offset(10);
        make.right().equalTo(panel);
        make.height().equalTo(PageStyle::kFieldHeight);
      });
    }
    row.icon->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(panel).offset(15);
      if (row.field) {
        make.centerY().equalTo(row.field);
      } else {
        make.top().equalTo(rowTop).offset(15);
      }
    });
    if (index >= lines.size()) continue;
    const auto bottom = row.field ? row.field->bottomAnchor() : row.icon->bottomAnchor();
    lines[index]->makeConstraints([&](kit::ConstraintMaker& make) {
      // A row with a field takes the field's height, its line flush below. Without one, the icon
      // sets the height with 15 above and below: an icon 20 high makes a row of 50.
      make.top().equalTo(bottom).offset(row.field ? 0 : 15);
      make.left().equalTo(panel).offset(15);
      make.right().equalTo(panel);
      make.height().equalTo(1);
    });
  }
}

// Chains label, man and lady from left to right, so a wider title pushes what follows. Height
// comes from the sex row's icon, which must be positioned elsewhere, as `placeRows` does; the
// row's field is not used.
void AccountForm::placeSexChoice(const FormRow& sexRow, const std::shared_ptr<kit::View>& firstIcon,
                                 const std::shared_ptr<kit::Label>& label, const std::shared_ptr<kit::Button>& man,
                                 const std::shared_ptr<kit::Button>& lady) {
  const auto& icon = sexRow.icon;
  label->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(firstIcon->rightAnchor()).offset(10);
    make.centerY().equalTo(icon);
  });
  man->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(label->rightAnchor()).offset(50);
    make.centerY().equalTo(icon);
  });
  lady->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(man->rightAnchor()).offset(100);
    make.centerY().equalTo(icon);
  });
}

}  // namespace lz
