/*
 * Lets the user put together a shipping-fee template and saves it. The courier and the province
 * come from two pushed list screens, which answer through selectShipping and
 * selectShippingProvince; each answer stores an id for the request and puts a name on the row.
 * Weights and prices stay in their text fields until saveAction reads them. Views are made on
 * first use through lazy, so viewDidLoad, the layout code and the save step all work on the same
 * objects. They have to join the root view before layoutPageSubviews ties them to it.
 */
#include "delivery/AddShipModelViewController.h"

#include "api/DeliveryRequests.h"
#include "app/ObjectHelper.h"
#include "delivery/GetShippingConpanyViewController.h"
#include "delivery/GetShippingProvinceViewController.h"
#include "delivery/ShippingForm.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <vector>

namespace lz {

namespace {

// Shared by the picker rows, the input rows and the save button, so a change here moves everything
// below the first row.
constexpr double kTemplateRowHeight = 44;
constexpr double kTemplateFontSize = 16;
constexpr double kTemplateGroupGap = 15;
constexpr kit::Color kTemplateLineColor = kit::Color::rgb(236, 236, 236);

// Background of a picker row. It takes touches itself because viewDidLoad hangs the tap recognizer
// on the row, not on its label.
std::shared_ptr<kit::View> templateRow() {
  auto row = std::make_shared<kit::View>();
  row->setBackgroundColor(kit::Color::whiteColor());
  row->setUserInteractionEnabled(true);
  return row;
}

// Used both for the picker rows' prompts and for the unit labels, which keeps them all in the same
// font size as the input fields.
std::shared_ptr<kit::Label> templateText(const char* text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kTemplateFontSize));
  return label;
}

std::shared_ptr<kit::TextField> templateField(const char* placeholder) {
  return PageStyle::paddedField(placeholder, 20, 20, kTemplateFontSize);
}

std::shared_ptr<kit::View> templateLine() {
  auto line = std::make_shared<kit::View>();
  line->setBackgroundColor(kTemplateLineColor);
  return line;
}

// NoticeAlert::show takes the message first and the title second; this helper gives the alerts of
// saveAction one common title.
void alertTemplate(const char* message) {
  NoticeAlert::show(message, "提示");
}

}  // namespace

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& AddShipModelViewController::expressNameView() {
  // templateRow is passed as the maker and not called here, so a row is built only when the member
  // is still empty.
  return lazy(expressNameView_, templateRow);
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::expressNameLabel() {
  // This prompt is only the starting text: selectShipping replaces it with the courier's name.
  // Whether a courier was picked is judged by expressId_, never by this label.
  return lazy(expressNameLabel_, [] { return templateText("选择快递公司"); });
}
const std::shared_ptr<kit::View>& AddShipModelViewController::provinceNameView() {
  return lazy(provinceNameView_, templateRow);
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::provinceNameLabel() {
  return lazy(provinceNameLabel_, [] { return templateText("选择快递省份"); });
}
const std::shared_ptr<kit::TextField>& AddShipModelViewController::firstWeightTextField() {
  return lazy(firstWeightTextField_, [] { return templateField("首重"); });
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::firstWeightNameLabel() {
  return lazy(firstWeightNameLabel_, [] { return templateText("kg"); });
}
const std::shared_ptr<kit::View>& AddShipModelViewController::line1View() { return lazy(line1View_, templateLine); }
const std::shared_ptr<kit::TextField>& AddShipModelViewController::firstWeightPriceTextField() {
  return lazy(firstWeightPriceTextField_, [] { return templateField("首重金额"); });
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::firstWeightPriceNameLabel() {
  return lazy(firstWeightPriceNameLabel_, [] { return templateText("元"); });
}
const std::shared_ptr<kit::TextField>& AddShipModelViewController::addWeightTextField() {
  return lazy(addWeightTextField_, [] { return templateField("续重"); });
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::addWeightNameLabel() {
  return lazy(addWeightNameLabel_, [] { return templateText("kg"); });
}
const std::shared_ptr<kit::View>& AddShipModelViewController::line2View() { return lazy(line2View_, templateLine); }
const std::shared_ptr<kit::TextField>& AddShipModelViewController::addWeightPriceTextField() {
  return lazy(addWeightPriceTextField_, [] { return templateField("续重金额"); });
}
const std::shared_ptr<kit::Label>& AddShipModelViewController::addWeightPriceNameLabel() {
  return lazy(addWeightPriceNameLabel_, [] { return templateText("元"); });
}
const std::shared_ptr<kit::Button>& AddShipModelViewController::saveButton() {
  // The maker captures this because the button's target is the controller; the other makers in
  // this class need no capture.
  return lazy(saveButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("保存");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(kTemplateFontSize));
    button->setBackgroundColor(ShippingForm::kShipColor);
    button->addTarget(this, &AddShipModelViewController::saveAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// --- Building ---------------------------------------------------------------------------

void AddShipModelViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // The labels are siblings of the rows and fields, not their children. Each one is listed after
  // the view it lies on, so that it is drawn above that view's background.
  const std::vector<std::shared_ptr<kit::View>> views = {
      expressNameView(),          expressNameLabel(),   provinceNameView(),        provinceNameLabel(),
      firstWeightTextField(),     firstWeightNameLabel(), line1View(),             firstWeightPriceTextField(),
      firstWeightPriceNameLabel(), addWeightTextField(), addWeightNameLabel(),      line2View(),
      addWeightPriceTextField(),  addWeightPriceNameLabel(), saveButton()};
  for (const auto& part : views) root->addSubview(part);
  // Comes after the loop because the constraints relate these views to the root and to one
  // another, which needs them in one view tree.
  layoutPageSubviews();
  expressTap_ = std::make_shared<kit::TapGestureRecognizer>();
  expressTap_->addTarget(this, &AddShipModelViewController::chooseExpressAction);
  expressNameView()->addGestureRecognizer(expressTap_);
  provinceTap_ = std::make_shared<kit::TapGestureRecognizer>();
  provinceTap_->addTarget(this, &AddShipModelViewController::chooseProvinceAction);
  provinceNameView()->addGestureRecognizer(provinceTap_);
}

void AddShipModelViewController::layoutPageSubviews() {
  auto root = view();
  // Places a full-width row of the common height at a gap below the given anchor. Chaining each
  // row to the one above stacks the form without fixed positions.
  auto row = [&](const std::shared_ptr<kit::View>& view, const kit::LayoutAnchor& top, double gap) {
    view->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root);
      make.top().equalTo(top).offset(gap);
      make.height().equalTo(kTemplateRowHeight);
    });
  };
  auto title = [&](const std::shared_ptr<kit::View>& label, const std::shared_ptr<kit::View>& onRow) {
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(onRow).offset(20);
      make.centerY().equalTo(onRow);
    });
  };
  // The input field spans the whole width, so its unit label lies over the field's right end, 20
  // in from the edge.
  auto unit = [&](const std::shared_ptr<kit::View>& label, const std::shared_ptr<kit::View>& field) {
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.right().equalTo(root).offset(-20);
      make.centerY().equalTo(field);
    });
  };
  // The separator is one unit high and sits directly under the field. The next row hangs from the
  // separator's bottom, not from the field's.
  auto line = [&](const std::shared_ptr<kit::View>& view, const std::shared_ptr<kit::View>& below) {
    view->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root);
      make.top().equalTo(below->bottomAnchor());
      make.height().equalTo(1);
    });
  };
  // From the root's top the rows run 0 to 44 for the courier, 45 to 89 for the province, 104 to
  // 148 and 149 to 193 for the first weight and its price, then 208 to 252 and 253 to 297 for the
  // added weight and its price.
  row(expressNameView(), root->topAnchor(), 0);
  title(expressNameLabel(), expressNameView());
  // The gap of 1 lets the page colour show through as a divider, so no line view is needed between
  // the two picker rows.
  row(provinceNameView(), expressNameView()->bottomAnchor(), 1);
  title(provinceNameLabel(), provinceNameView());
  row(firstWeightTextField(), provinceNameView()->bottomAnchor(), kTemplateGroupGap);
  unit(firstWeightNameLabel(), firstWeightTextField());
  line(line1View(), firstWeightTextField());
  row(firstWeightPriceTextField(), line1View()->bottomAnchor(), 0);
  unit(firstWeightPriceNameLabel(), firstWeightPriceTextField());
  row(addWeightTextField(), firstWeightPriceTextField()->bottomAnchor(), kTemplateGroupGap);
  unit(addWeightNameLabel(), addWeightTextField());
  line(line2View(), addWeightTextField());
  row(addWeightPriceTextField(), line2View()->bottomAnchor(), 0);
  unit(addWeightPriceNameLabel(), addWeightPriceTextField());
  saveButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(kTemplateRowHeight);
  });
}

// Also runs when a picker is popped and this screen comes back, so the page colour and the title
// bar are set again each time.
void AddShipModelViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void AddShipModelViewController::setupConfigureView() { PageStyle::showBar(*this, "新增运费模板", true); }

// --- Pickers ----------------------------------------------------------------------------

void AddShipModelViewController::chooseExpressAction() {
  // A new picker is made for each tap and holds this screen only weakly as its delegate, so it
  // does not keep the screen alive. Without a navigation controller the tap has no effect.
  auto picker = std::make_shared<GetShippingConpanyViewController>();
  picker->setDelegate(kit::weakFrom(this));
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void AddShipModelViewController::chooseProvinceAction() {
  auto picker = std::make_shared<GetShippingProvinceViewController>();
  picker->setDelegate(kit::weakFrom(this));
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// Called by the courier picker with the chosen entry. The id is turned into decimal text, so 12
// becomes "12", because the request takes strings. Picking again overwrites both the id and the
// name.
void AddShipModelViewController::selectShipping(const kit::Json& company) {
  expressId_ = kit::format("%lld", kit::value::integerValue(kit::field(company, "id")));
  expressNameLabel()->setText(kit::value::description(kit::field(company, "express_name")));
}

// Works like selectShipping, except that the name is under "name" here and under "express_name"
// there.
void AddShipModelViewController::selectShippingProvince(const kit::Json& province) {
  provinceId_ = kit::format("%lld", kit::value::integerValue(kit::field(province, "id")));
  provinceNameLabel()->setText(kit::value::description(kit::field(province, "name")));
}

// --- Saving -----------------------------------------------------------------------------

void AddShipModelViewController::saveAction() {
  // Both ids are tested before the request is built, since reading an empty optional with * is
  // undefined. The tests stop at the first gap: with neither picked, only the courier alert
  // appears, and the province alert follows on the next try.
  if (ObjectHelper::isNullString(expressId_)) {
    alertTemplate("请选择快递公司");
    return;
  }
  if (ObjectHelper::isNullString(provinceId_)) {
    alertTemplate("请选择快递省份");
    return;
  }
  // The arguments alternate weight and price: first weight, its price, added weight, its price.
  // The four texts are passed on exactly as entered, so swapping two of them would still compile.
  road(*this, std::make_shared<AddShippingModelApi>(*expressId_, *provinceId_, firstWeightTextField()->text(),
                                                    firstWeightPriceTextField()->text(), addWeightTextField()->text(),
                                                    addWeightPriceTextField()->text(), "0"))
      .progress("保存中...")
      .guardedBy(saveGuard_)
      .onDone([](AddShipModelViewController& self, AddShippingModelApi&) {
        MessageShowView::showMessage("添加成功");
        // The handler goes through self, the controller the road hands back, and pops only if it
        // still sits in a navigation controller.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
