// The consignee form builds its rows in the style set by its first showing; a later style
// changes nothing.
#include "DeliveryScreenTest.h"
#include "delivery/congsigneeAddressView.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz::test {
namespace {

// A bare screen holds the form across its full width at the height of its rows, and the test opens
// one for each style. It sets a style, opens the screen, switches the style, then checks frames
// and typing to see which of the two held.
class ConsigneeFormScreen : public BaseViewController {
 public:
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    form->setBackgroundColor(kit::Color::whiteColor());
    view()->addSubview(form);
    form->makeConstraints([&](kit::ConstraintMaker& make) {
      make.top().left().right().equalTo(view());
      make.height().equalTo(congsigneeAddressView::kRowsHeight);
    });
  }
  // Made with the screen rather than on loading, so the test can set the style and look at the
  // form before it is shown.
  std::shared_ptr<congsigneeAddressView> form = std::make_shared<congsigneeAddressView>();
};

using congsigneeAddressViewTest = DeliveryScreenTest;

TEST_F(congsigneeAddressViewTest, RowsAreBuiltWhenFirstShownInTheStyleSetByThen) {
  // Each later style differs from the first in whether it can be edited, so a form that followed
  // it would fail the typing checks.
  struct Case {
    long styleBefore;
    long styleAfter;
    bool editable;
  };
  for (const Case& c : {Case{congsigneeAddressView::kReadOnlyStyle, congsigneeAddressView::kAddStyle, false},
                        Case{congsigneeAddressView::kAddStyle, congsigneeAddressView::kReadOnlyStyle, true},
                        Case{congsigneeAddressView::kChangeStyle, congsigneeAddressView::kReadOnlyStyle, true}}) {
    SCOPED_TRACE(c.styleBefore);
    auto screen = std::make_shared<ConsigneeFormScreen>();
    screen->form->setCongsigneeStyle(c.styleBefore);
    // The label can be used before any row is built, and its text must outlast the building.
    screen->form->addressLabel()->setText("");
    EXPECT_TRUE(screen->form->subviews().empty());
    open(screen);
    EXPECT_EQ(screen->form->subviews().size(), 8u);
    screen->form->setCongsigneeStyle(c.styleAfter);
    driver_.pump();

    auto form = screen->form;
    // Rows are 44 high and 1 apart, so they start at 0, 45, 90 and 135; the address label starts
    // 65 in and is 310 wide, ending at 375.
    EXPECT_EQ(form->nameTF()->frame(), kit::Rect(0, 0, 375, 44));
    EXPECT_EQ(form->phoneTF()->frame(), kit::Rect(0, 45, 375, 44));
    EXPECT_EQ(form->addressLabel()->frame(), kit::Rect(65, 90, 310, 44));
    EXPECT_EQ(form->detailAddress()->frame(), kit::Rect(0, 135, 375, 100));
    EXPECT_EQ(form->addressLabel()->text(), "");
    EXPECT_TRUE(driver_.isShown("收货人姓名"));
    // Has to come before the typing below, which would replace the placeholder in an editable
    // form.
    EXPECT_TRUE(form->detailAddress()->isPlaceholderShown());
    EXPECT_EQ(driver_.type(form->detailAddress(), "文三路"), c.editable);
    EXPECT_EQ(driver_.type(form->nameTF(), "张三"), c.editable);
    EXPECT_EQ(driver_.type(form->phoneTF(), "138"), c.editable);
    EXPECT_EQ(driver_.isKeyboardVisible(), c.editable);
    // A keyboard left up by one case could satisfy the next one's check by itself.
    screen->view()->endEditing(true);
  }
}

}  // namespace
}  // namespace lz::test
