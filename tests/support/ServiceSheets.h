#pragma once
// The outside services as the program shows them: the stand-ins ask through ServiceSheet,
// and a test answers the sheet as a person does, by a tap on one of its buttons.
//
//   useServiceSheets();                       // in SetUp, after the environment is fresh
//   answerServiceSheet(driver_, "确认支付");   // or "取消", "支付失败", "分享"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "sdk/ServiceSheet.h"
#include "support/ScreenDriver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lz::test {

inline void useServiceSheets() { sdk::ServiceSheet::installInStandIns(); }

inline std::shared_ptr<sdk::ServiceSheet> shownServiceSheet(const ::test::ScreenDriver& driver) {
  return driver.topScreenAs<sdk::ServiceSheet>();
}

// The texts the shown sheet's labels show (buttons' titles included), top to bottom and, on
// one line, left to right.
inline std::vector<std::string> serviceSheetTexts(const ::test::ScreenDriver& driver) {
  auto sheet = shownServiceSheet(driver);
  if (!sheet) return {};
  std::vector<std::tuple<double, double, std::string>> placed;
  for (const auto& label : driver.findAll<kit::Label>()) {
    if (!label->isDescendantOfView(*sheet->view())) continue;
    const kit::Rect frame = label->convertRectToView(label->bounds(), nullptr);
    placed.emplace_back(frame.minY(), frame.minX(), label->text());
  }
  std::sort(placed.begin(), placed.end());
  std::vector<std::string> texts;
  for (const auto& [top, left, text] : placed) texts.push_back(text);
  return texts;
}

// Taps the shown sheet's button with this title (not a button of the screen below that shares
// it) and lets what the answer starts run; false when no sheet or no such button shows.
inline bool answerServiceSheet(::test::ScreenDriver& driver, const std::string& title) {
  auto sheet = shownServiceSheet(driver);
  if (!sheet) return false;
  for (const auto& button : driver.findAll<kit::Button>()) {
    if (button->currentTitle() != title || !button->isDescendantOfView(*sheet->view())) continue;
    const bool tapped = driver.tap(button);
    driver.settleExchanges();
    return tapped;
  }
  return false;
}

}  // namespace lz::test
