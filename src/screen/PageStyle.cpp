/*
 * Builds the plain parts of a page and places some of them with constraints. The factories return
 * views that belong to no parent yet; adding them is up to the caller, except that
 * placeActionButton adds its button itself. Shared colours and the common font size are PageStyle
 * constants, so changing one affects each factory that uses it. showBar and holdSwipeBackOff work
 * on a screen and its navigation stack instead.
 */
#include "screen/PageStyle.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace lz {

std::shared_ptr<kit::View> PageStyle::panel() {
  auto view = std::make_shared<kit::View>();
  view->setBackgroundColor(kit::Color::whiteColor());
  view->setUserInteractionEnabled(true);
  return view;
}

std::shared_ptr<kit::View> PageStyle::line() {
  auto view = std::make_shared<kit::View>();
  view->setBackgroundColor(kLineColor);
  return view;
}

std::shared_ptr<kit::ImageView> PageStyle::icon(const std::string& imageName) {
  return std::make_shared<kit::ImageView>(kit::Image::named(imageName));
}

std::shared_ptr<kit::TextField> PageStyle::field(const std::string& placeholder, kit::KeyboardType keyboard,
                                                   bool secure) {
  auto field = std::make_shared<kit::TextField>();
  field->setPlaceholder(placeholder);
  field->setFont(kit::Font::systemFontOfSize(kFontSize));
  field->setBackgroundColor(kit::Color::whiteColor());
  field->setKeyboardType(keyboard);
  field->setSecureTextEntry(secure);
  return field;
}

std::shared_ptr<kit::TextField> PageStyle::paddedField(const std::string& placeholder, double padding, double height,
                                                         double fontSize) {
  auto field = std::make_shared<kit::TextField>();
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(kit::Color::whiteColor());
  field->setFont(kit::Font::systemFontOfSize(fontSize));
  // An empty view serves as the padding: the text starts to the right of it.
  field->setLeftView(std::make_shared<kit::View>(kit::Rect(0, 0, padding, height)));
  // Keeps the gap both while the field is being edited and while it is not.
  field->setLeftViewMode(kit::TextFieldViewMode::Always);
  return field;
}

std::shared_ptr<kit::Button> PageStyle::actionButton(const std::string& title) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(kit::Color::whiteColor());
  button->setBackgroundColor(kActionColor);
  button->setCornerRadius(5);
  return button;
}

std::shared_ptr<kit::Button> PageStyle::codeButton() {
  auto button = std::make_shared<kit::Button>();
  button->setTitle("发送验证码");
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(kFontSize));
  button->setBackgroundColor(kCodeButtonColor);
  button->setCornerRadius(15);
  return button;
}

void PageStyle::placeActionButton(const std::shared_ptr<kit::Button>& button, const std::shared_ptr<kit::View>& page,
                                    const std::shared_ptr<kit::View>& above, double height) {
  // Added before the constraints, so that they tie the button to a page it already belongs to.
  // `above` is not added here; that is left to the caller.
  page->addSubview(button);
  button->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(above->bottomAnchor()).offset(40);
    // On a page 320 wide the button is 280 wide.
    make.left().right().equalTo(page).inset(20);
    make.height().equalTo(height);
  });
}

// Unlike placeActionButton, this adds nothing: the caller puts the line into the view tree first.
// The line is indented on the left only, so in a panel 320 wide it is 305 long.
void PageStyle::placeLine(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& panel,
                            const std::shared_ptr<kit::View>& row) {
  line->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(row->bottomAnchor());
    make.left().equalTo(panel).offset(15);
    make.right().equalTo(panel);
    make.height().equalTo(1);
  });
}

// Calls setupBackButton, so the same rule holds: from viewDidLoad or later. Without a navigation
// controller only the step that shows the bar is skipped.
void PageStyle::showBar(BaseViewController& screen, const std::string& title, bool animated) {
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(false, animated);
  screen.setTitle(title);
  screen.setupBackButton();
}

// BaseViewController::viewDidAppear enables the gesture again whenever the stack holds more than
// one screen. A screen that wants it off therefore calls this after the base's viewDidAppear, on
// each appearance; a call in viewDidLoad would be undone.
void PageStyle::holdSwipeBackOff(BaseViewController& screen) {
  auto navigation = screen.navigationController();
  if (!navigation) return;
  auto swipeBack = navigation->interactivePopGestureRecognizer();
  swipeBack->setDelegate(kit::weakFrom(&screen));
  swipeBack->setEnabled(false);
}

}  // namespace lz
