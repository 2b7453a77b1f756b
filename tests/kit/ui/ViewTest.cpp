// Views as a person meets them: what a tap reaches, how a constrained form lays out with
// the real font metrics, typing through a field's filter, the keyboard, and animations on
// the manual clock.
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A screen with one button and a counter of its taps.
class ButtonScreen : public kit::ViewController {
 public:
  // The button covers x 20 to 220 and y 100 to 144, so its centre is (120, 122). The tests below
  // use that point, and points away from it, as literal coordinates.
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    button = std::make_shared<kit::Button>(kit::Rect(20, 100, 200, 44));
    button->setTitle("提交");
    button->addTarget(this, &ButtonScreen::submit, kit::ControlEvent::TouchUpInside);
    view()->addSubview(button);
  }
  void submit() { ++taps; }
  std::shared_ptr<kit::Button> button;
  int taps = 0;
};

TEST(HitTestTest, HiddenCoveredDisabledOrInertButtonsDoNotFire) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ButtonScreen>();
  driver.show(screen);
  EXPECT_TRUE(driver.tap("提交"));
  EXPECT_EQ(screen->taps, 1);

  // spoil puts the button out of reach in one way and mend undoes exactly that, so the cases can
  // share one screen without affecting each other.
  struct Case {
    const char* what;
    std::function<void(ButtonScreen&)> spoil;
    std::function<void(ButtonScreen&)> mend;
  };
  // Covers y 0 to 300 across the screen and so the whole button. It lives outside the table
  // because one case adds and removes it and the end of the test uses it again.
  auto cover = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 300));
  const Case cases[] = {
      {"hidden", [](ButtonScreen& s) { s.button->setHidden(true); }, [](ButtonScreen& s) { s.button->setHidden(false); }},
      {"transparent", [](ButtonScreen& s) { s.button->setAlpha(0); }, [](ButtonScreen& s) { s.button->setAlpha(1); }},
      {"disabled", [](ButtonScreen& s) { s.button->setEnabled(false); }, [](ButtonScreen& s) { s.button->setEnabled(true); }},
      {"interaction off", [](ButtonScreen& s) { s.button->setUserInteractionEnabled(false); },
       [](ButtonScreen& s) { s.button->setUserInteractionEnabled(true); }},
      {"covered", [&](ButtonScreen& s) { s.view()->addSubview(cover); }, [&](ButtonScreen&) { cover->removeFromSuperview(); }},
      {"parent hidden", [](ButtonScreen& s) { s.view()->setHidden(true); }, [](ButtonScreen& s) { s.view()->setHidden(false); }},
  };
  for (const auto& c : cases) {
    c.spoil(*screen);
    // The button is tried both as an object and by a touch at its centre. The count must stay at
    // the 1 from the first tap through all the cases, so a single stray tap fails the case named
    // in the message.
    driver.tap(screen->button);
    driver.tapAt(kit::Point{120, 122});
    EXPECT_EQ(screen->taps, 1) << c.what;
    c.mend(*screen);
  }
  // A cover that does not take touches lets them through.
  cover->setUserInteractionEnabled(false);
  // The "covered" case took the cover away when it was mended, so it has to be added again to lie
  // on top of the button.
  screen->view()->addSubview(cover);
  driver.tap(screen->button);
  EXPECT_EQ(screen->taps, 2);
}

TEST(HitTestTest, ControlKeepsItsTapFromARecognizerAboveButNotElsewhere) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ButtonScreen>();
  driver.show(screen);
  int recognized = 0;
  // The recognizer sits on the screen's root view, an ancestor of the button, so a tap on the
  // button falls inside its area too. The button's action must run and the recognizer must not.
  screen->view()->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer&) { ++recognized; }));
  driver.tap(screen->button);
  EXPECT_EQ(screen->taps, 1);
  EXPECT_EQ(recognized, 0);
  // Well outside the button's frame, so no control claims the touch and the recognizer gets it.
  driver.tapAt(kit::Point{300, 500});
  EXPECT_EQ(recognized, 1);
}

TEST(HitTestTest, TranslatedViewIsTappedWhereItShows) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ButtonScreen>();
  driver.show(screen);
  // The button now shows 300 points lower, its centre moving from y 122 to 122 + 300 = 422. The
  // old place must no longer respond, which fails if touches are matched against the untransformed
  // frame.
  screen->button->setTransform(kit::Transform::translation(0, 300));
  driver.tapAt(kit::Point{120, 122});
  EXPECT_EQ(screen->taps, 0);
  driver.tapAt(kit::Point{120, 422});
  EXPECT_EQ(screen->taps, 1);
}

// A label and a button laid out by constraints from their natural sizes.
class FormScreen : public kit::ViewController {
 public:
  // The rules form a chain: the label is placed from the root, the button from the label and the
  // note from the button. The label gets no size, the button no width and the note no height, so
  // those come from the text, and a change in the label's width moves the button.
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    label = std::make_shared<kit::Label>();
    label->setText("手机号");
    label->setFont(kit::Font::systemFontOfSize(14));
    button = std::make_shared<kit::Button>();
    button->setTitle("发送验证码");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    note = std::make_shared<kit::Label>();
    // Zero means no limit on the lines, which lets the note wrap and grow in height.
    note->setNumberOfLines(0);
    note->setText("注册即表示同意用户协议与隐私政策，并授权我们使用您的手机号码完成身份验证。");
    view()->addSubview(label);
    view()->addSubview(button);
    view()->addSubview(note);
    auto root = view();
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(root).offset(15);
      make.top().equalTo(root).offset(80);
    });
    button->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(label->rightAnchor()).offset(10);
      make.centerY().equalTo(label);
      make.height().equalTo(30);
    });
    note->makeConstraints([&](kit::ConstraintMaker& make) {
      // The inset applies on both sides, so the note is the root's width less 40: 335 on a screen
      // 375 wide, 374 on one 414 wide.
      make.left().right().equalTo(root).inset(20);
      make.top().equalTo(button->bottomAnchor()).offset(20);
    });
  }
  std::shared_ptr<kit::Label> label;
  std::shared_ptr<kit::Button> button;
  std::shared_ptr<kit::Label> note;
};

TEST(LayoutTest, FormOfLabelAndButtonTakesNaturalSizesFromTheFont) {
  // Two widths show which values follow the screen (the note's width and height) and which do not
  // (the label and the button).
  for (double width : {375.0, 414.0}) {
    test::ScreenDriver driver(kit::Size{width, 736});
    auto screen = std::make_shared<FormScreen>();
    driver.show(screen);
    // The expected sizes are measured with the same font and not written as numbers, so the test
    // holds for whatever metrics the font has. Frames take the measured size rounded up to whole
    // points.
    const kit::Size labelText = kit::TextMeasure::size("手机号", kit::Font::systemFontOfSize(14));
    const kit::Size buttonText = kit::TextMeasure::size("发送验证码", kit::Font::systemFontOfSize(14));
    EXPECT_GT(labelText.width, 30);  // three CJK characters of 14 points
    EXPECT_EQ(screen->label->frame(), kit::Rect(15, 80, std::ceil(labelText.width), std::ceil(labelText.height)));
    const kit::Rect b = screen->button->frame();
    EXPECT_EQ(b.x(), 15 + std::ceil(labelText.width) + 10);
    EXPECT_EQ(b.width(), std::ceil(buttonText.width));
    EXPECT_EQ(b.height(), 30);
    EXPECT_DOUBLE_EQ(b.midY(), screen->label->frame().midY());
    const kit::Rect n = screen->note->frame();
    EXPECT_EQ(n.x(), 20);
    EXPECT_EQ(n.width(), width - 40);
    EXPECT_EQ(n.y(), b.maxY() + 20);
    // The long note wraps at its width: more lines, and taller, on the narrower screen.
    EXPECT_GE(screen->note->lineCount(), 2);
    // The height of 10000 is there only so that it does not limit the measurement; the width alone
    // decides the wrapping.
    EXPECT_EQ(n.height(), std::ceil(kit::TextMeasure::boundingRect(screen->note->text(), screen->note->font(),
                                                                   kit::Size{width - 40, 10000})
                                        .height()));
  }
}

// Edge insets move a centred picture by half of (left - right) and (top - bottom), and a
// picture held to an edge by that edge's inset, as the platform's buttons do.
TEST(ButtonLayoutTest, InsetsMoveThePictureAsThePlatformDoes) {
  struct Case {
    const char* name;
    kit::ContentHorizontalAlignment alignment;
    kit::EdgeInsets insets;
    kit::Point origin;
  };
  // Without insets the picture of 20 sits at (100 - 20) / 2 = 40. A left inset of -30 moves it by
  // -30 / 2 to 25, and 10 with -10 by (10 + 10) / 2 to 50. Top -30 with left 15 gives x 40 + 7.5
  // and y 40 - 15. Held left, x is the whole inset, 10; held right, it is 100 - 20 - 10 = 70.
  const Case cases[] = {
      {"none", kit::ContentHorizontalAlignment::Center, {}, {40, 40}},
      {"left -30, centred", kit::ContentHorizontalAlignment::Center, {0, -30, 0, 0}, {25, 40}},
      {"left and right, centred", kit::ContentHorizontalAlignment::Center, {0, 10, 0, -10}, {50, 40}},
      {"top -30 and left 15", kit::ContentHorizontalAlignment::Center, {-30, 15, 0, 0}, {47.5, 25}},
      {"left 10, held left", kit::ContentHorizontalAlignment::Left, {0, 10, 0, 0}, {10, 40}},
      {"right 10, held right", kit::ContentHorizontalAlignment::Right, {0, 0, 0, 10}, {70, 40}},
  };
  for (const auto& c : cases) {
    auto button = std::make_shared<kit::Button>(kit::Rect(0, 0, 100, 100));
    button->setImage(kit::Image::filled(20, 20, 0, 0, 0));
    button->setContentHorizontalAlignment(c.alignment);
    button->setImageEdgeInsets(c.insets);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), kit::Rect(c.origin.x, c.origin.y, 20, 20)) << c.name;
  }
}

TEST(ButtonLayoutTest, APictureLargerThanTheButtonIsSqueezedIntoIt) {
  auto button = std::make_shared<kit::Button>(kit::Rect(0, 0, 13, 13));
  // 60 by 40 pixels at scale 2 make a picture of 30 by 20 points, larger than the button of 13 by
  // 13 in both directions.
  button->setImage(std::make_shared<kit::Image>(60, 40, kit::Image::filled(60, 40, 0, 0, 0)->rgba(), 2.0));
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame(), kit::Rect(0, 0, 13, 13));
  button->setFrame(kit::Rect(0, 0, 100, 13));
  button->setTitle("条件");
  button->layoutIfNeeded();
  // Each direction is limited on its own: the width of 30 now fits and is kept, while the height
  // goes from 20 down to 13. The proportions are not preserved.
  EXPECT_EQ(button->imageView()->frame().size, (kit::Size{30, 13}));
  EXPECT_LE(button->titleLabel()->frame().maxX(), 100);
}

TEST(ButtonLayoutTest, ATitleMovedUnderItsPictureHasThePicturesRoomToo) {
  auto button = std::make_shared<kit::Button>(kit::Rect(0, 0, 110, 100));
  // 72 pixels at scale 2 are 36 points, which leaves 110 - 36 = 74 beside the picture for the
  // title.
  button->setImage(std::make_shared<kit::Image>(72, 72, kit::Image::filled(72, 72, 0, 0, 0)->rgba(), 2.0));
  button->setTitle("从相册中选取");
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(18));
  const double natural = button->titleLabel()->intrinsicContentSize().width;
  // The test means something only if the title is too wide for the 74 points beside the picture,
  // so it stops here if the font makes it narrower.
  ASSERT_GT(natural, 110 - 36);
  button->layoutIfNeeded();
  EXPECT_LT(button->titleLabel()->frame().width(), natural) << "beside the picture it is cut";
  // The top inset of 95 pushes the title down and the left one of -65 extends its room over the
  // picture's columns, so it is no longer cut to what was left beside the picture.
  button->setTitleEdgeInsets(kit::EdgeInsets{95, -65, 0, 0});
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame().width(), natural);
}

TEST(LayoutTest, UpdateChangesAConstantAndRemakeReplacesTheRules) {
  auto parent = std::make_shared<kit::View>(kit::Rect(0, 0, 300, 500));
  auto child = std::make_shared<kit::View>();
  parent->addSubview(child);
  // Four rules: top, left, width and height. The width is 300 * 0.5 = 150.
  child->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().equalTo(parent).offset(10);
    make.width().equalTo(parent).multipliedBy(0.5);
    make.height().equalTo(40);
  });
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), kit::Rect(10, 10, 150, 40));
  // The height rule already there gets the new constant. Had a second height rule been added, the
  // count below would be 5 and 40 and 80 would contradict each other.
  child->updateConstraints([&](kit::ConstraintMaker& make) { make.height().equalTo(80); });
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), kit::Rect(10, 10, 150, 80));
  EXPECT_EQ(child->constraints().size(), 4u);
  // The old rules must go first, since the width of half the parent would clash with the edges.
  // Insets run top, left, bottom, right, so the frame starts at (6, 5) and measures 300 - 6 - 8 =
  // 286 by 500 - 5 - 7 = 488.
  child->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(parent).insets(kit::EdgeInsets{5, 6, 7, 8});
  });
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame(), kit::Rect(6, 5, 286, 488));
}

TEST(LayoutTest, ContainerEndsBelowItsLastChildAndSizesTheScrollContent) {
  auto scroll = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, 375, 667));
  auto container = std::make_shared<kit::View>();
  scroll->addSubview(container);
  auto card = std::make_shared<kit::View>();
  auto button = std::make_shared<kit::Button>();
  container->addSubview(card);
  container->addSubview(button);
  // The width is tied to the scroll view, so the content does not scroll sideways, and the bottom
  // follows the button. These rules name the button before it has any of its own; the frames are
  // read only after the layout pass below.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
    make.bottom().equalTo(button->bottomAnchor()).offset(10);
  });
  card->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.height().equalTo(900);
  });
  button->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(card->bottomAnchor());
    make.left().right().equalTo(container).inset(20);
    make.height().equalTo(40);
  });
  scroll->layoutIfNeeded();
  EXPECT_EQ(button->frame(), kit::Rect(20, 900, 335, 40));
  // The card's 900, the button's 40 and the offset of 10 give 950, which is taller than the scroll
  // view's 667 and becomes the content height.
  EXPECT_EQ(container->frame(), kit::Rect(0, 0, 375, 950));
  EXPECT_EQ(scroll->contentSize(), (kit::Size{375, 950}));
}

TEST(TextMeasureTest, WrapsWithinAWidthAndCountsLines) {
  const kit::Font font = kit::Font::systemFontOfSize(17);
  const std::string word = "好";
  const kit::Rect one = kit::TextMeasure::boundingRect(word, font, kit::Size{290, 9000});
  EXPECT_GT(one.width(), 10);
  EXPECT_NEAR(one.height(), font.lineHeight(), 0.5);
  std::string longText;
  // Sixty characters of about 17 points each run to some 1020 points, so a width of 290 needs at
  // least three lines.
  for (int i = 0; i < 60; ++i) longText += "好";
  const kit::Rect wrapped = kit::TextMeasure::boundingRect(longText, font, kit::Size{290, 9000});
  EXPECT_LE(wrapped.width(), 290);
  const int lines = kit::TextMeasure::lineCount(longText, font, 290);
  EXPECT_GE(lines, 3);
  // Ties the two measurements together: the height of the rectangle must match the line count
  // reported separately, within a point for rounding.
  EXPECT_NEAR(wrapped.height(), lines * font.lineHeight(), 1.0);
  // A height limit keeps only the lines that fit.
  const kit::Rect cut = kit::TextMeasure::boundingRect(longText, font, kit::Size{290, font.lineHeight() * 2});
  EXPECT_NEAR(cut.height(), 2 * font.lineHeight(), 1.0);
  EXPECT_GT(kit::TextMeasure::size(word, kit::Font::boldSystemFontOfSize(20)).width, one.width());
}

class DigitsOnly : public kit::TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharactersInRangeReplacementString(kit::TextField& field, kit::TextRange range,
                                                               const std::string& string) override {
    // Recorded before the decision, so refused edits appear in ranges as well; the indices used in
    // the test count every attempt.
    ranges.push_back(range);
    // An empty replacement is a deletion. It has to pass before the length check, or a field that
    // already holds six digits could not be shortened.
    if (string.empty()) return true;
    // The field still holds the text from before the edit. The sixth digit is accepted while the
    // length is 5, and a seventh is refused at 6.
    return kit::utf16Length(field.text()) < 6 && string.find_first_not_of("0123456789") == std::string::npos;
  }
  std::vector<kit::TextRange> ranges;
};

class FieldScreen : public kit::ViewController {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 300, 44));
    // The placeholder also serves as the name by which the driver finds the empty field when the
    // test types.
    field->setPlaceholder("请输入6位数字支付密码");
    view()->addSubview(field);
  }
  std::shared_ptr<kit::TextField> field;
};

TEST(TextFieldTest, TypingGoesThroughTheFilterAndPostsEachChange) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<FieldScreen>();
  driver.show(screen);
  auto filter = std::make_shared<DigitsOnly>();
  screen->field->setDelegate(filter);
  int changes = 0;
  // The field is passed as the object to observe, which ties the count to this field's changes.
  kit::NotificationCenter::defaultCenter().addObserver(
      kit::kTextFieldTextDidChangeNotification, [&](const kit::Notification&) { ++changes; }, screen->field.get());

  // Eight characters are offered one at a time. The letter is refused as no digit and the 7 as one
  // too many, so type returns false, while the six accepted ones each post a change.
  EXPECT_FALSE(driver.type("请输入6位数字支付密码", "12a34567"));
  EXPECT_EQ(screen->field->text(), "123456");
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(filter->ranges[2], (kit::TextRange{2, 0}));  // the refused letter
  EXPECT_EQ(filter->ranges[3], (kit::TextRange{2, 0}));  // the next digit takes its place
  EXPECT_TRUE(driver.deleteBackward(screen->field, 2));
  EXPECT_EQ(screen->field->text(), "1234");
  // The second deletion removes the one unit at offset 4, taking "12345" to "1234".
  EXPECT_EQ(filter->ranges.back(), (kit::TextRange{4, 1}));
  screen->field->setText("99");  // code changes post nothing
  // Six typed digits and two deletions make 8; setText added nothing.
  EXPECT_EQ(changes, 8);
}

TEST(TextFieldTest, FocusRaisesTheKeyboardAndEndEditingLowersIt) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<FieldScreen>();
  driver.show(screen);
  std::vector<std::string> posted;
  auto& center = kit::NotificationCenter::defaultCenter();
  for (const char* name : {kit::kKeyboardWillShowNotification, kit::kKeyboardWillHideNotification}) {
    center.addObserver(name, [&posted](const kit::Notification& n) { posted.push_back(n.name); });
  }
  auto second = std::make_shared<kit::TextField>(kit::Rect(20, 200, 300, 44));
  screen->view()->addSubview(second);
  EXPECT_TRUE(driver.tap(screen->field));
  EXPECT_TRUE(screen->field->isFirstResponder());
  EXPECT_TRUE(driver.isKeyboardVisible());
  // Focus moves straight from one field to the other. The exact list of notifications below, one
  // show and one hide, proves that the keyboard was not lowered and raised in between.
  EXPECT_TRUE(second->becomeFirstResponder());  // the keyboard stays up
  // Called on the root view, this reaches the focused field inside it without the caller having to
  // know which one that is.
  EXPECT_TRUE(screen->view()->endEditing(true));
  EXPECT_FALSE(driver.isKeyboardVisible());
  EXPECT_EQ(posted, (std::vector<std::string>{kit::kKeyboardWillShowNotification, kit::kKeyboardWillHideNotification}));
  // A field that leaves the window gives the focus up.
  driver.tap(screen->field);
  screen->field->removeFromSuperview();
  EXPECT_FALSE(driver.isKeyboardVisible());
}

TEST(AnimationTest, FadeSetsTheModelAtOnceAndCompletesAfterItsDuration) {
  test::ScreenDriver driver;
  auto box = std::make_shared<kit::View>(kit::Rect(100, 300, 175, 40));
  box->setBackgroundColor(kit::Color::blackColor());
  auto text = std::make_shared<kit::Label>(kit::Rect(10, 5, 155, 30));
  text->setText("网络出错了");
  box->addSubview(text);
  driver.window().addSubview(box);
  bool finished = false;
  // The completion holds box by value, so the view stays alive until it has removed itself.
  // finished is held by reference and is set in the same call.
  kit::View::animateWithDuration(2.5, [&] { box->setAlpha(0); }, [&, box](bool done) {
    finished = done;
    box->removeFromSuperview();
  });
  // The property has its final value as soon as the block has run; only what is seen on screen
  // still fades from 1.
  EXPECT_EQ(box->alpha(), 0);
  auto running = kit::Animator::shared().transitions(box.get());
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].property, "alpha");
  EXPECT_EQ(std::get<double>(running[0].from), 1);
  EXPECT_EQ(running[0].duration, 2.5);
  driver.advance(2.4);
  EXPECT_TRUE(box->superview());
  EXPECT_EQ(driver.messages(), (std::vector<std::string>{"网络出错了"}));  // still seen while it fades
  // After 2.4 of 2.5 seconds a linear progress would be 0.96 and miss this tolerance, so the value
  // must be eased, slowing towards its end. running is a local copy taken when the fade began.
  EXPECT_NEAR(running[0].progress(kit::Clock::now()), 1.0, 0.01);
  // Brings the total to the full 2.5 seconds, the moment at which the completion must have run.
  driver.advance(0.1);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(box->superview());
  EXPECT_TRUE(driver.messages().empty());
}

TEST(AnimationTest, KeyframesAndLayerGroupsCompleteOnTheClock) {
  test::ScreenDriver driver;
  auto panel = std::make_shared<kit::View>(kit::Rect(0, 0, 100, 100));
  driver.window().addSubview(panel);
  bool keyframesDone = false;
  kit::View::animateKeyframesWithDuration(0.5, 0, [&] {
    // Start and length are fractions of the 0.5 seconds, so the second keyframe begins after 0.5 *
    // 0.5 = 0.25 seconds, the delay checked below.
    kit::View::addKeyframeWithRelativeStartTime(0, 0.5, [&] { panel->setTransform(kit::Transform::scale(1.1)); });
    kit::View::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { panel->setTransform(kit::Transform::identity()); });
  }, [&](bool) { keyframesDone = true; });
  auto steps = kit::Animator::shared().transitions(panel.get());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].delay, 0.25);

  // Keeps the flag of every stop, so comparing the whole list shows both that the animation
  // finished and that it was reported just once.
  struct StopRecorder : kit::AnimationDelegate {
    void animationDidStopFinished(kit::Animation&, bool finished) override { stops.push_back(finished); }
    std::vector<bool> stops;
  };
  auto recorder = std::make_shared<StopRecorder>();
  auto group = std::make_shared<kit::AnimationGroup>();
  group->setDuration(1.5);
  group->setRemovedOnCompletion(false);
  group->setDelegate(recorder);
  panel->addAnimation(group, "group");
  // At 0.5 seconds the keyframes are over but the group, which lasts 1.5, is still running. The
  // further second takes it to exactly its end.
  driver.advance(0.5);
  EXPECT_TRUE(keyframesDone);
  EXPECT_TRUE(recorder->stops.empty());
  driver.advance(1.0);
  EXPECT_EQ(recorder->stops, (std::vector<bool>{true}));
  EXPECT_EQ(panel->animationForKey("group"), group);  // kept: not removed on completion
}

TEST(ProgressOverlayTest, OneOverlayShowsOverAViewAndHidesOnce) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ButtonScreen>();
  driver.show(screen);
  auto overlay = std::make_shared<kit::ProgressOverlay>();
  overlay->showInView(screen->view(), "加载中...");
  driver.pump();
  EXPECT_EQ(driver.progressText(), "加载中...");
  driver.tap(screen->button);
  EXPECT_EQ(screen->taps, 0);  // the overlay takes the touches
  // The overlay is already up, so the second call changes its text and does not need a hide first.
  overlay->showInView(screen->view(), "提交中...");
  EXPECT_EQ(driver.progressText(), "提交中...");
  overlay->hide(true);
  // The text counts as gone as soon as hide is called, although the view itself is checked to have
  // left its superview only after the fade.
  EXPECT_FALSE(driver.progressText());
  overlay->hide(true);  // hiding a hidden one does nothing
  driver.advance(kit::ProgressOverlay::kFadeDuration);
  EXPECT_FALSE(overlay->superview());
  driver.tap(screen->button);
  // The button takes taps again once the overlay is gone. The count of 1 also confirms that the
  // earlier tap was swallowed and not merely delayed.
  EXPECT_EQ(screen->taps, 1);
}

}  // namespace
