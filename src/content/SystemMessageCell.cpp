/*
 * Builds and fills one row of the message list. The work is in two steps: the constructor adds the
 * views, and create() then sets their constraints, so a cell made by the constructor alone has no
 * layout. configureForModel overwrites the marker and all four texts, so one cell can be filled
 * again and again for different messages.
 */
#include "content/SystemMessageCell.h"

#include "content/ContentStyle.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

#include <initializer_list>

namespace lz {

std::shared_ptr<SystemMessageCell> SystemMessageCell::create() {
  auto cell = std::make_shared<SystemMessageCell>();
  cell->layoutPageSubviews();
  return cell;
}

SystemMessageCell::SystemMessageCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  // The getters build the views on this first call; the members already exist as null pointers
  // when the constructor body runs. The layout relies on all five being in the cell.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           readStatusImageView(), titleLabel(), contentLabel(), typeLabel(), timeLabel()}) {
    addSubview(part);
  }
}

void SystemMessageCell::configureForModel(const MessageModel& model) {
  // Just the exact text "unread" gives the unread marker; any other status, an empty one included,
  // shows as read.
  readStatusImageView()->setImage(kit::Image::named(model.status == "unread" ? kUnreadImage : kReadImage));
  if (model.type == "order") {
    typeLabel()->setText("订单");
  } else if (model.type == "system") {
    typeLabel()->setText("系统");
  } else {
    // An unknown kind clears the label, or a reused cell would go on showing the kind of its
    // former message.
    typeLabel()->setText("");
  }
  titleLabel()->setText(model.title);
  contentLabel()->setText(model.message);
  timeLabel()->setText(model.createdAt);
}

// On the cell itself, so the kind keeps its distance from the cell's right edge whatever
// room the disclosure mark takes.
void SystemMessageCell::layoutPageSubviews() {
  // Needs a shared_ptr that already owns the cell. In the constructor there is none yet, which is
  // why create() calls this method after make_shared.
  auto cell = std::static_pointer_cast<kit::View>(shared_from_this());
  readStatusImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(25);
    make.left().equalTo(cell).offset(ScreenMetrics::scaled(10));
    make.centerY().equalTo(cell);
  });
  // Marker and kind hang on the cell's edges and the title takes the room between. At a scale of 1
  // in a cell 375 wide, the marker covers 10 to 35, the kind 310 to 340 and the title 45 to 300.
  typeLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(cell);
    make.right().equalTo(cell).offset(-ScreenMetrics::scaled(35));
    make.width().equalTo(ScreenMetrics::scaled(30));
    make.height().equalTo(25);
  });
  // Title, text and time stack without gaps: 5 on top and three times 25 make 80 of the 85 in
  // kRowHeight, which leaves 5 below.
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(cell).offset(5);
    make.left().equalTo(readStatusImageView()->rightAnchor()).offset(ScreenMetrics::scaled(10));
    make.right().equalTo(typeLabel()->leftAnchor()).offset(-10);
    make.height().equalTo(25);
  });
  contentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel()->bottomAnchor());
    // Text and time take both side edges from the title, so a change to its sides moves all three.
    make.left().right().equalTo(titleLabel());
    make.height().equalTo(25);
  });
  timeLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(contentLabel()->bottomAnchor());
    make.left().right().equalTo(titleLabel());
    make.height().equalTo(25);
  });
}

const std::shared_ptr<kit::ImageView>& SystemMessageCell::readStatusImageView() {
  return lazy(readStatusImageView_, [] {
    // Starts with the read marker, which stands until configureForModel chooses one.
    auto made = std::make_shared<kit::ImageView>(kit::Image::named(kReadImage));
    made->setContentMode(kit::ContentMode::ScaleAspectFit);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SystemMessageCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::scaledLabel(14); });
}

const std::shared_ptr<kit::Label>& SystemMessageCell::contentLabel() {
  return lazy(contentLabel_, [] { return ContentStyle::scaledLabel(12, kit::Color::lightGrayColor()); });
}

const std::shared_ptr<kit::Label>& SystemMessageCell::typeLabel() {
  return lazy(typeLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, kit::Color::lightGrayColor());
    // Keeps the end of the word at the label's right edge, at the same distance from the
    // disclosure mark in each row.
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SystemMessageCell::timeLabel() {
  return lazy(timeLabel_, [] { return ContentStyle::scaledLabel(12, kit::Color::lightGrayColor()); });
}

}  // namespace lz
