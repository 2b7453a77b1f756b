/*
 * Supplies the bar setup, the small view factories and the constraints for the level-change pages.
 * The factories only create views, and the place functions only constrain them, so the caller adds
 * the bands and the box to the page itself.
 */
#include "account/LevelChangeLayout.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

constexpr double kTitleFontSize = 15;

}  // namespace

void LevelChangeLayout::configureBar(BaseViewController& screen) {
  if (auto navigation = screen.navigationController()) navigation->navigationBar()->setTranslucent(false);
  PageStyle::showBar(screen, "我的调级", true);
  screen.view()->setBackgroundColor(palette::kPage);
}

// Adds the views in list order, so a later one lies above an earlier one where they overlap.
std::shared_ptr<kit::View> LevelChangeLayout::band(std::initializer_list<std::shared_ptr<kit::View>> content) {
  auto band = PageStyle::panel();
  for (const auto& view : content) band->addSubview(view);
  return band;
}

std::shared_ptr<kit::Label> LevelChangeLayout::titleLabel(const std::string& text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kTitleFontSize));
  return label;
}

std::shared_ptr<kit::Button> LevelChangeLayout::valueButton(const std::string& title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::darkGrayColor());
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kTitleFontSize));
  return button;
}

// Rows stack by passing the previous band's bottom anchor as `top`: if the first row starts at 0,
// the second starts at 44. The title, value and line must be in the band already, as nothing is
// added here.
void LevelChangeLayout::placeRow(const std::shared_ptr<kit::View>& page, const Row& row, const kit::LayoutAnchor& top) {
  row.band->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(page);
    make.top().equalTo(top);
    make.height().equalTo(kRowHeight);
  });
  row.title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row.band).offset(10);
    make.centerY().equalTo(row.band);
  });
  row.value->makeConstraints([&](kit::ConstraintMaker& make) {
    // Measured from the title's right edge, so values shift with the title's length: a title 60
    // points wide puts its value at 10 + 60 + 20 = 90.
    make.left().equalTo(row.title->rightAnchor()).offset(20);
    make.centerY().equalTo(row.band);
  });
  row.bottomLine->makeConstraints([&](kit::ConstraintMaker& make) {
    // The line lies inside the band, so the row stays 44 points high and the next one needs no
    // allowance for it.
    make.left().right().bottom().equalTo(row.band);
    make.height().equalTo(1);
  });
}

void LevelChangeLayout::placeBoxTitle(const std::shared_ptr<kit::Label>& title, const std::shared_ptr<kit::View>& box) {
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(box).offset(10);
    make.top().equalTo(box);
    make.width().equalTo(kBoxTitleWidth);
    make.height().equalTo(kRowHeight);
  });
}

}  // namespace lz
