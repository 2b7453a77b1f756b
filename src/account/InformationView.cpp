/*
 * Builds a card of an avatar, three caption and value pairs and a brand row, and positions them
 * relative to one another. The constructor calls the getters, which fill their slots, and adds the
 * results as subviews; create() then runs the layout as a second step. Later calls to a getter
 * return the object already in its slot, which is how the owning screen reaches the value labels
 * and the avatar. The rules set no height for the card, so the owner has to give one.
 */
#include "account/InformationView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"

namespace lz {

namespace {

const kit::Color kCaptionGrey = kit::Color::rgb(160, 160, 160);

// Without a colour the label keeps the default of kit::Label; the captions of the account, name
// and level pass grey, which sets them apart from their values.
std::shared_ptr<kit::Label> makeLabel(const char* text, double fontSize, std::optional<kit::Color> color = {}) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  if (color) label->setTextColor(*color);
  return label;
}

std::shared_ptr<kit::ImageView> makeImageView(const char* imageName) {
  return std::make_shared<kit::ImageView>(kit::Image::named(imageName));
}

// Fills the slot on the first call and returns a shared pointer to the same object afterwards. A
// setter that stores null empties the slot, so the next getter call builds a fresh view that is
// not in the view tree. Callers name V explicitly because a lambda cannot be matched to
// std::function during template deduction.
template <class V>
std::shared_ptr<V> lazily(std::shared_ptr<V>& slot, const std::function<std::shared_ptr<V>()>& make) {
  if (!slot) slot = make();
  return slot;
}

}  // namespace

std::shared_ptr<InformationView> InformationView::create(kit::Rect frame) {
  // Passkey is a private type, so code outside the class cannot name it to call the public
  // constructor, while make_shared still can. This keeps create() the way to get a card, and so
  // the layout step is not skipped.
  auto card = std::make_shared<InformationView>(Passkey(), frame);
  // The rules refer to the card itself, which needs the card to be owned first.
  card->layoutPageSubviews();
  return card;
}

InformationView::InformationView(Passkey, kit::Rect frame) : kit::View(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  // The getters work this early because the slots are members, already constructed as null
  // pointers before the body runs. The views must be in the tree before layoutPageSubviews relates
  // them to the card.
  addSubview(logoImageView());
  addSubview(nickLabel());
  addSubview(nickContentLabel());
  addSubview(nameLabel());
  addSubview(nameContentLabel());
  addSubview(levelLabel());
  addSubview(levelContentLabel());
  addSubview(brandImageView());
  addSubview(brandLabel());
  addSubview(brand1ImageView());
  addSubview(brand1Label());
  addSubview(brand2ImageView());
  addSubview(brand2Label());
}

std::shared_ptr<kit::ImageView> InformationView::logoImageView() {
  return lazily<kit::ImageView>(logoImageView_, [] {
    auto view = makeImageView("logo");
    view->setCornerRadius(50);
    // InformationViewController puts its tap recognizer for changing the avatar on this view, so
    // it has to accept touches.
    view->setUserInteractionEnabled(true);
    return view;
  });
}

std::shared_ptr<kit::Label> InformationView::nickLabel() {
  return lazily<kit::Label>(nickLabel_, [] { return makeLabel("账号：", 14, kCaptionGrey); });
}

std::shared_ptr<kit::Label> InformationView::nickContentLabel() {
  // Starts blank, like the name and level values; the owning screen writes the text through this
  // getter.
  return lazily<kit::Label>(nickContentLabel_, [] { return makeLabel("", 16); });
}

std::shared_ptr<kit::Label> InformationView::nameLabel() {
  return lazily<kit::Label>(nameLabel_, [] { return makeLabel("姓名：", 16, kCaptionGrey); });
}

std::shared_ptr<kit::Label> InformationView::nameContentLabel() {
  return lazily<kit::Label>(nameContentLabel_, [] { return makeLabel("", 16); });
}

std::shared_ptr<kit::Label> InformationView::levelLabel() {
  return lazily<kit::Label>(levelLabel_, [] { return makeLabel("级别：", 16, kCaptionGrey); });
}

std::shared_ptr<kit::Label> InformationView::levelContentLabel() {
  return lazily<kit::Label>(levelContentLabel_, [] { return makeLabel("", 16); });
}

std::shared_ptr<kit::ImageView> InformationView::brandImageView() {
  return lazily<kit::ImageView>(brandImageView_, [] { return makeImageView("brandIcon"); });
}

std::shared_ptr<kit::Label> InformationView::brandLabel() {
  return lazily<kit::Label>(brandLabel_, [] { return makeLabel("品牌", 16); });
}

std::shared_ptr<kit::ImageView> InformationView::brand1ImageView() {
  return lazily<kit::ImageView>(brand1ImageView_, [] { return makeImageView("pp1"); });
}

std::shared_ptr<kit::Label> InformationView::brand1Label() {
  return lazily<kit::Label>(brand1Label_, [] {
    auto label = makeLabel("芸汐", 12);
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
  });
}

std::shared_ptr<kit::ImageView> InformationView::brand2ImageView() {
  return lazily<kit::ImageView>(brand2ImageView_, [] { return makeImageView("pp2"); });
}

std::shared_ptr<kit::Label> InformationView::brand2Label() {
  return lazily<kit::Label>(brand2Label_, [] {
    auto label = makeLabel(kSecondBrandName, 12);
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
  });
}

// Works from the logo outwards, each view tied to one placed before it. With the card at 0,0 the
// logo covers 20 to 70 both ways, the captions start at 80 and end at 130, and the brand row
// starts at 90 from the top. Moving or resizing the logo therefore shifts everything else.
void InformationView::layoutPageSubviews() {
  auto card = shared_from_this();
  auto logo = logoImageView();
  logo->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(card).offset(20);
    make.top().equalTo(card).offset(20);
    make.width().height().equalTo(kLogoSide);
  });
  auto nick = nickLabel();
  nick->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(logo->rightAnchor()).offset(10);
    make.top().equalTo(logo);
    make.width().equalTo(50);
  });
  // No right edge or width is set, so the label takes its width from its text.
  nickContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(nick->rightAnchor());
    make.centerY().equalTo(nick);
  });
  auto name = nameLabel();
  name->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(nick);
    make.top().equalTo(nick->bottomAnchor()).offset(20);
    make.width().equalTo(50);
  });
  auto nameValue = nameContentLabel();
  nameValue->makeConstraints([&](kit::ConstraintMaker& make) {
    // Tied to the account caption, not the name caption; both start at 80 and are 50 wide, so the
    // values line up at 130. If one caption's width changes, change the other too.
    make.left().equalTo(nick->rightAnchor());
    make.centerY().equalTo(name);
  });
  auto level = levelLabel();
  level->makeConstraints([&](kit::ConstraintMaker& make) {
    // The level follows the end of the name, so a longer name pushes it to the right.
    make.left().equalTo(nameValue->rightAnchor());
    make.centerY().equalTo(name);
    make.width().equalTo(50);
  });
  levelContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(level->rightAnchor());
    // This closes the row: on a card 320 wide the level value ends at 300, and the name and level
    // values share what the two captions leave.
    make.right().equalTo(card).offset(-20);
    make.centerY().equalTo(name);
  });
  auto brandIcon = brandImageView();
  brandIcon->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(logo);
    make.top().equalTo(logo->bottomAnchor()).offset(20);
  });
  auto brand = brandLabel();
  brand->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(brandIcon->rightAnchor()).offset(10);
    make.top().equalTo(brandIcon);
  });
  auto brand1 = brand1ImageView();
  brand1->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(brand);
    // The brand images hang below the icon but start at the left edge of the brand caption, so
    // they are indented past the icon.
    make.top().equalTo(brandIcon->bottomAnchor()).offset(5);
  });
  auto brand2 = brand2ImageView();
  brand2->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(brand1->rightAnchor()).offset(10);
    make.top().equalTo(brand1);
  });
  brand1Label()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Centred on its image and given no width, so the name stays in the middle whether it is
    // narrower or wider than the picture.
    make.centerX().equalTo(brand1);
    make.top().equalTo(brand1->bottomAnchor());
  });
  brand2Label()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(brand2);
    make.top().equalTo(brand2->bottomAnchor());
  });
}

}  // namespace lz
