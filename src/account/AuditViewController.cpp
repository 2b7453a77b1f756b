/*
 * Runs the audit-data form from loading to sending. viewDidLoad builds the views and requests the
 * data on file, whose answer fills the fields, the sex choice and the photo button. A picked photo
 * is encoded in the background and arrives as a picture for the button and bytes for the request.
 * Both submit controls lead to nextAction, which checks the form, refuses a second submission and
 * then sends it. Background results reach the screen through weak pointers, and stop tokens drop
 * picture work that has been superseded.
 */
#include "account/AuditViewController.h"

#include "account/AccountForm.h"
#include "api/AccountRequests.h"
#include "app/ObjectHelper.h"
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/PhotoSourceSheet.h"
#include "screen/Road.h"

#include <cstdint>
#include <stop_token>

namespace lz {

namespace {

// The photo button's size: it squeezes its picture into it.
constexpr kit::Size kInhandButtonSize{160, 110};

// A function rather than a constant, since the scale is only known from the screen at run time. At
// a scale of 2, the 160 by 110 points cover 320 by 220 pixels.
PhotoSourceSheet::Place inhandButtonPlace() { return {kInhandButtonSize, kit::Screen::mainScreen().scale()}; }

}  // namespace

void AuditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Asking for the scroll view builds the whole tree: it asks for the container, which asks for
  // the panel and the button, and the panel asks for its rows.
  view()->addSubview(scrollView());
  layoutPageSubviews();
  // Requested once on load and not in viewWillAppear, which can run again when a covering screen
  // such as the photo picker closes; a reload there would overwrite what the user has typed.
  getAuditInfo();
}

void AuditViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigure();
}

void AuditViewController::setupConfigure() {
  PageStyle::showBar(*this, "修改审核资料");
  // The bar's item and the button at the end of the form share nextAction, so both go through the
  // same checks and the same guard.
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      std::string("保存"), kit::BarButtonItemStyle::Plain, this, &AuditViewController::nextAction));
}

void AuditViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

std::shared_ptr<kit::ScrollView> AuditViewController::scrollView() {
  return lazy(scrollView_, [this] {
    auto scroll = std::make_shared<kit::ScrollView>();
    // Lets the page be dragged even when the form is shorter than the screen.
    scroll->setAlwaysBounceVertical(true);
    scroll->addSubview(containerView());
    return scroll;
  });
}

std::shared_ptr<kit::View> AuditViewController::containerView() {
  return lazy(containerView_, [this] {
    auto container = std::make_shared<kit::View>();
    container->addSubview(registerView());
    container->addSubview(nextButton());
    return container;
  });
}

std::shared_ptr<kit::View> AuditViewController::registerView() {
  return lazy(registerView_, [this] {
    auto panel = PageStyle::panel();
    // The separator lines are not in this list; layoutPageSubviews makes them and adds them to the
    // panel.
    for (const auto& subview : std::vector<std::shared_ptr<kit::View>>{
             icon1ImageView(), realNameTextField(), icon2ImageView(), sexLabel(), manButton(), ladyButton(),
             icon3ImageView(), idCardTextField(), icon4ImageView(), wechatTextField(), icon5ImageView(),
             wechatNameTextField(), icon6ImageView(), idCardAddressTextField(), icon7ImageView(),
             nowAddressTextField(), inhandButton()}) {
      panel->addSubview(subview);
    }
    return panel;
  });
}

std::shared_ptr<kit::ImageView> AuditViewController::icon1ImageView() {
  return lazy(icon1ImageView_, [] { return PageStyle::icon("图层-77"); });
}
std::shared_ptr<kit::TextField> AuditViewController::realNameTextField() {
  return lazy(realNameTextField_, [] { return PageStyle::field("请输入真实姓名"); });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon2ImageView() {
  return lazy(icon2ImageView_, [] { return PageStyle::icon("图层-78"); });
}
std::shared_ptr<kit::Label> AuditViewController::sexLabel() {
  return lazy(sexLabel_, [] { return AccountForm::sexLabel(); });
}
std::shared_ptr<kit::Button> AuditViewController::manButton() {
  return lazy(manButton_, [this] {
    auto button = AccountForm::sexButton("男");
    // The button does not change its own state on a tap; setGender selects one and deselects the
    // other.
    button->addTarget(this, &AuditViewController::selectMan, kit::ControlEvent::TouchUpInside);
    return button;
  });
}
std::shared_ptr<kit::Button> AuditViewController::ladyButton() {
  return lazy(ladyButton_, [this] {
    auto button = AccountForm::sexButton("女");
    button->addTarget(this, &AuditViewController::selectLady, kit::ControlEvent::TouchUpInside);
    return button;
  });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon3ImageView() {
  return lazy(icon3ImageView_, [] { return PageStyle::icon("图层-80"); });
}
std::shared_ptr<kit::TextField> AuditViewController::idCardTextField() {
  return lazy(idCardTextField_, [] { return PageStyle::field("请输入身份证号码"); });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon4ImageView() {
  return lazy(icon4ImageView_, [] { return PageStyle::icon("图层-85"); });
}
std::shared_ptr<kit::TextField> AuditViewController::wechatTextField() {
  return lazy(wechatTextField_, [] { return PageStyle::field("请输入微信号"); });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon5ImageView() {
  return lazy(icon5ImageView_, [] { return PageStyle::icon("图层-85"); });
}
std::shared_ptr<kit::TextField> AuditViewController::wechatNameTextField() {
  return lazy(wechatNameTextField_, [] { return PageStyle::field("请输入微信名"); });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon6ImageView() {
  return lazy(icon6ImageView_, [] { return PageStyle::icon("图层-81"); });
}
std::shared_ptr<kit::TextField> AuditViewController::idCardAddressTextField() {
  return lazy(idCardAddressTextField_, [] { return PageStyle::field("请输入身份证地址"); });
}
std::shared_ptr<kit::ImageView> AuditViewController::icon7ImageView() {
  return lazy(icon7ImageView_, [] { return PageStyle::icon("图层-81"); });
}
std::shared_ptr<kit::TextField> AuditViewController::nowAddressTextField() {
  return lazy(nowAddressTextField_, [] { return PageStyle::field("请输入现居住地址"); });
}

std::shared_ptr<kit::Button> AuditViewController::inhandButton() {
  return lazy(inhandButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setImage(kit::Image::named("demo2"));
    button->setTitle("手持证件照");
    button->setTitleColor(kit::Color::blackColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(12));
    button->setBorderWidth(1);
    // A button normally sets its title to the right of its image. The top inset moves the title
    // down and the negative left inset pulls it back to the left.
    button->setTitleEdgeInsets(kit::EdgeInsets{140, -110, 0, 40});
    button->addTarget(this, &AuditViewController::choosePhoto, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

std::shared_ptr<kit::Button> AuditViewController::nextButton() {
  return lazy(nextButton_, [this] {
    auto button = PageStyle::actionButton("修改");
    button->addTarget(this, &AuditViewController::nextAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// --- Layout -----------------------------------------------------------------------------

void AuditViewController::layoutPageSubviews() {
  // Call this once only: it appends to lines_, so a second run would add seven more lines, and the
  // photo button would hang from a line that placeRows had not placed.
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  auto panel = registerView();
  scroll->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // Pinning the container to the scroll view's edges makes it the scrolled content, and the equal
  // width leaves only vertical scrolling.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
  });
  panel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    // The panel's height follows its content: from the last line it takes 20 points of gap, 110 of
    // photo button and 5 of margin, 135 in all.
    make.bottom().equalTo(inhandButton()->bottomAnchor()).offset(5);
  });

  // Seven rows, each with the line under it; the photo button comes after the last line.
  const std::vector<AccountForm::FormRow> rows{
      {icon1ImageView(), realNameTextField()},      {icon2ImageView(), nullptr},
      {icon3ImageView(), idCardTextField()},        {icon4ImageView(), wechatTextField()},
      {icon5ImageView(), wechatNameTextField()},    {icon6ImageView(), idCardAddressTextField()},
      {icon7ImageView(), nowAddressTextField()}};
  // The last row gets a line too, so lines_.back() is the lower end of the rows and the photo
  // button can hang from it. Each line must be in the panel before placeRows constrains it.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    lines_.push_back(PageStyle::line());
    panel->addSubview(lines_.back());
  }
  // The first icon's width sets the left edge of every field: 15 points of margin, 14 of icon and
  // 10 of gap put the fields at 39 points.
  icon1ImageView()->makeConstraints([&](kit::ConstraintMaker& make) { make.size().equalTo(kit::Size{14, 15}); });
  AccountForm::placeRows(panel, rows, lines_);
  // rows[1] is the row without a field. The index must follow if the rows are reordered.
  AccountForm::placeSexChoice(rows[1], icon1ImageView(), sexLabel(), manButton(), ladyButton());

  inhandButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lines_.back()->bottomAnchor()).offset(20);
    make.centerX().equalTo(panel);
    make.size().equalTo(kInhandButtonSize);
  });
  nextButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(panel->bottomAnchor()).offset(40);
    make.left().right().equalTo(container).inset(20);
    make.height().equalTo(40);
  });
  // Ties the container's bottom to the button, which gives the scroll view its content height.
  // Below the panel come 40 points of gap, 40 of button and 20 of margin, so the content ends 100
  // points under the panel.
  container->updateConstraints([&](kit::ConstraintMaker& make) {
    make.bottom().equalTo(nextButton()->bottomAnchor()).offset(20);
  });
}

// --- Sex --------------------------------------------------------------------------------

void AuditViewController::setGender(const char* gender) {
  // After its initial value gender_ is written only here, which keeps the value to be sent in step
  // with the two buttons. Any value other than "1" selects ladyButton.
  gender_ = gender;
  const bool man = gender_ == "1";
  manButton()->setSelected(man);
  ladyButton()->setSelected(!man);
}

void AuditViewController::selectMan() { setGender("1"); }

void AuditViewController::selectLady() { setGender("2"); }

// --- Load -------------------------------------------------------------------------------

void AuditViewController::getAuditInfo() {
  road(*this, std::make_shared<GetAuditInfoApi>())
      .progress("加载中...")
      .onDone([](AuditViewController& self, GetAuditInfoApi& api) { self.fillForm(api.result()); })
      .start();
}

void AuditViewController::fillForm(const kit::Json& result) {
  auto text = [&](const char* key) { return kit::value::description(kit::field(result, key)); };
  wechatTextField()->setText(text("wechat_id"));
  wechatNameTextField()->setText(text("wechat_name"));
  idCardTextField()->setText(text("cid"));
  realNameTextField()->setText(text("cid_name"));
  idCardAddressTextField()->setText(text("cid_address"));
  nowAddressTextField()->setText(text("now_address"));
  // The number is turned into decimal text and compared with "1"; any other number, such as 0 or
  // 2, gives "2".
  const bool man = kit::format("%lld", kit::value::integerValue(kit::field(result, "sex"))) == "1";
  setGender(man ? "1" : "2");
  // This only shows the picture. photoData_ stays as it was, so the photo on file does not satisfy
  // the photo check in firstFailedCheck.
  showPhotoOnFile(text("inhand"));
}

// The photo on file is fetched as it is (no image cache) and only shown; an address that
// gives no readable picture leaves the button with its title alone. It is a picture transfer of
// this screen's: it waits for a picture slot, never a request's. Its bytes go to a worker as
// they came, where they are decoded within the bounds of any downloaded picture and kept at the
// size the button shows them at; a photo picked meanwhile, or the screen's end, drops the
// transfer or its decode.
void AuditViewController::showPhotoOnFile(const std::string& url) {
  // Dropped before the address is tested, so that an earlier transfer cannot put its picture back
  // after the button has been cleared below.
  photoOnFileWork_.dropAll();
  // The search is held to position 0, so this is a prefix test: it accepts both http and https
  // addresses, and turns away empty text or a word standing for a missing value.
  if (url.rfind("http", 0) != 0) {
    inhandButton()->setImage(nullptr);
    return;
  }
  std::weak_ptr<AuditViewController> weakSelf = kit::weakFrom(this);
  // The place is worked out here and captured by value, so the worker does not have to ask the
  // screen for its scale.
  const PhotoSourceSheet::Place place = inhandButtonPlace();
  // Taken after dropAll, because a token from before belongs to the work just dropped. The fetch
  // and the decode share it, so one later dropAll ends whichever stage is running.
  const std::stop_token wanted = photoOnFileWork_.token();
  auto shownWhenRead = [weakSelf, wanted, place](std::optional<std::string> data) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (!data) {
      self->inhandButton()->setImage(nullptr);
      return;
    }
    // The bytes are moved into the task, which keeps them alive while decodedAsShown reads them
    // through a raw pointer.
    kit::BackgroundQueue::shared().run(
        [weakSelf, place, bytes = std::move(*data)](const std::stop_token& stop) -> kit::RunLoop::Task {
          kit::ImagePtr shown = PhotoSourceSheet::decodedAsShown(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                                 bytes.size(), place, stop);
          // A stop may arrive during the decode, so it is checked again before a result is handed
          // back; nullptr means there is nothing left to run.
          if (stop.stop_requested()) return nullptr;
          // The worker itself touches no view. The button is set in this returned task, which
          // locks the screen again because it may have gone during the decode.
          return [weakSelf, shown] {
            if (auto self = weakSelf.lock()) self->inhandButton()->setImage(shown);
          };
        },
        wanted);
  };
  kit::ImageLoader::fetchData(url, std::move(shownWhenRead), wanted);
}

// --- Photo ------------------------------------------------------------------------------

void AuditViewController::choosePhoto() { photoSheet_ = PhotoSourceSheet::show(view(), kit::weakFrom(this)); }

void AuditViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, long buttonIndex) {
  // An index that stands for no photo source gives nothing, and no picker opens.
  if (auto source = PhotoSourceSheet::sourceAt(buttonIndex)) {
    PhotoSourceSheet::openPicker(*this, *source, kit::weakFrom(this));
  }
}

void AuditViewController::imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) {
  // Dismissed first, so the picker also closes when it brings no edited image and the method stops
  // at the next line.
  picker.dismissViewControllerAnimated(true);
  if (!info.editedImage) return;
  photoOnFileWork_.dropAll();  // the photo on file no longer shows over the one picked
  // Drops the encoding of an earlier pick before a token is taken for this one; otherwise a slow
  // earlier result could land after the newer photo.
  photoWork_.dropAll();
  std::weak_ptr<AuditViewController> weakSelf = kit::weakFrom(this);
  PhotoSourceSheet::encodeOffTheMainLoop(info.editedImage, inhandButtonPlace(), PhotoSourceSheet::Shows::AsSent,
                                         photoWork_.token(), [weakSelf](PhotoSourceSheet::Encoded encoded) {
                                           auto self = weakSelf.lock();
                                           if (!self) return;
                                           // The picture and the bytes come from the same encoding
                                           // and are stored together, so the button shows the
                                           // photo that will be sent. Until the first encoding
                                           // arrives photoData_ is empty and the form does not
                                           // pass its checks.
                                           self->inhandButton()->setImage(encoded.shown);
                                           self->photoData_ = std::move(encoded.bytes);
                                         });
}

// --- Send -------------------------------------------------------------------------------

std::optional<std::pair<std::string, std::string>> AuditViewController::firstFailedCheck() const {
  // The checks read the field pointers directly, since this method is const and the building
  // accessors are not. The fields must therefore exist already, which viewDidLoad ensures by
  // building the panel.
  struct Check {
    const std::shared_ptr<kit::TextField>& field;
    const char* title;
    const char* message;
  };
  const Check checks[] = {
      {realNameTextField_, "", "姓名不能为空"},
      {idCardTextField_, "", "身份证位数不正确"},
      {wechatTextField_, "", "微信号不能为空"},
      {wechatNameTextField_, "", "微信名不能为空"},
      {idCardAddressTextField_, "提示", "身份证地址不能为空"},
      {nowAddressTextField_, "提示", "现居住地址不能为空"},
  };
  // The table's order decides which message appears when several fields are empty: with both name
  // and WeChat id missing, only the name is reported. The photo comes last.
  for (const auto& check : checks) {
    if (ObjectHelper::isNullString(check.field->text())) return std::make_pair(check.title, check.message);
  }
  if (!photoData_) return std::make_pair("", "请上传手持证件照");
  return std::nullopt;
}

void AuditViewController::nextAction() {
  if (auto failed = firstFailedCheck()) {
    // The pair holds title then message, while the alert is given the message first.
    NoticeAlert::show(failed->second, failed->first);
    return;
  }
  // One submission at a time: "保存" and "修改" do nothing while one is sent.
  if (submitGuard_.busy()) return;
  submit();
}

void AuditViewController::submit() {
  // The arguments are matched by position and most are text, so a swap would still compile. The
  // order is photo, WeChat name, sex, identity number, identity-card address, present address,
  // real name, WeChat id.
  road(*this, std::make_shared<UpdateAuditInfoApi>(photoData_, wechatNameTextField()->text(), gender_,
                                                   idCardTextField()->text(), idCardAddressTextField()->text(),
                                                   nowAddressTextField()->text(), realNameTextField()->text(),
                                                   wechatTextField()->text()))
      .progress("提交中...")
      .guardedBy(submitGuard_)
      .onDone([](AuditViewController& self, UpdateAuditInfoApi&) {
        MessageShowView::showMessage("提交成功，请等待审核");
        // The screen may have left its stack by the time the answer comes, so the controller is
        // looked up again here.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
