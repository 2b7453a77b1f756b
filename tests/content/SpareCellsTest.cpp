/*
 * Builds table cells straight from JSON records, with no server and no screen stack, and checks
 * the text, images and frames they end up with. The tests about times set the process time zone
 * through a scope guard before a cell is configured, so epoch seconds turn into text under that
 * zone. A new cell is made for each case, so no state carries over from one record to the next.
 */
#include "content/DataDowloadTableViewCell.h"
#include "content/MessageTableViewCell.h"
#include "content/VedioTableViewCell.h"
#include "content/VideoCell.h"
#include "kit/foundation/Json.h"
#include "kit/media/Image.h"
#include "kit/ui/Label.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lz {
namespace {

// The phone's zone for the test's duration.
class SpareCellsZone {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. tzset then makes the C library take up the new zone.
  explicit SpareCellsZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // A variable that was unset before is removed again instead of being given a value, and tzset is
  // repeated so that later tests convert times in the original zone.
  ~SpareCellsZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Has no value when TZ was not set, which the destructor tells apart from a saved text.
  std::optional<std::string> saved_;
};

class SpareCellsTest : public ::testing::Test {
 protected:
  ::test::ScreenDriver driver_;
};

TEST_F(SpareCellsTest, MessageRowDatesAreDaysInThePhonesZone) {
  struct Case {
    const char* zone;
    kit::Json ctime;
    const char* day;
  };
  // The same second falls on different days: 0 is 19:00 on 31 December 1969 in New York. A number,
  // a numeric text and a fraction are all taken as seconds, and a missing time reads like 0.
  const Case cases[] = {
      {"UTC", 0, "1970-01-01"},
      {"UTC", kit::Json(), "1970-01-01"},
      {"America/New_York", 0, "1969-12-31"},
      {"Asia/Shanghai", "1488939630", "2017-03-08"},
      {"UTC", 1488939630.9, "2017-03-08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.ctime.dump());
    SpareCellsZone zone(c.zone);
    MessageTableViewCell cell;
    kit::Json record = {{"title", "到货通知"}, {"content", "您的订单已到货"}};
    // The null case leaves the key out of the record altogether.
    if (!c.ctime.is_null()) record["ctime"] = c.ctime;
    cell.configureForCell(record);
    EXPECT_EQ(cell.dateLabel()->text(), c.day);
    EXPECT_EQ(cell.titleLabel()->text(), "到货通知");
    EXPECT_EQ(cell.contentLabel()->text(), "您的订单已到货");
    EXPECT_EQ(cell.contentLabel()->numberOfLines(), 2);
  }
}

TEST_F(SpareCellsTest, OnlyTheTextOneHidesTheUnreadDot) {
  struct Case {
    kit::Json isread;
    bool hidden;
  };
  // The number 1 counts like the text "1". A missing field, "0" and "true" all leave the dot
  // visible.
  const Case cases[] = {{"1", true}, {"0", false}, {kit::Json(), false}, {1, true}, {"true", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isread.dump());
    MessageTableViewCell cell;
    kit::Json record = kit::Json::object();
    if (!c.isread.is_null()) record["isread"] = c.isread;
    cell.configureForCell(record);
    EXPECT_EQ(cell.readView()->isHidden(), c.hidden);
  }
}

TEST_F(SpareCellsTest, VideoRowsShowTheUpdateTimeInThePhonesZone) {
  struct Case {
    const char* zone;
    kit::Json updateTime;
    const char* shown;
  };
  // Zero seconds shows as 08:00:00 in Shanghai, eight hours ahead of UTC.
  const Case cases[] = {
      {"UTC", 0, "1970-01-01 00:00:00"},
      {"Asia/Shanghai", 0, "1970-01-01 08:00:00"},
      {"UTC", "1488939630", "2017-03-08 02:20:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    SpareCellsZone zone(c.zone);
    VedioTableViewCell cell;
    cell.ConfigueForCell({{"title", "陈列"}, {"cate_name", "非常长的分类名称"}, {"update_time", c.updateTime}});
    EXPECT_EQ(cell.dateLabel()->text(), c.shown);
    EXPECT_EQ(cell.titleLabel()->text(), "陈列");
    EXPECT_EQ(cell.statusLabel()->text(), "非常长的分类名称");
  }
}

TEST_F(SpareCellsTest, TheTagKeepsItsPlaceBesideTheTitle) {
  auto cell = std::make_shared<VedioTableViewCell>();
  cell->setFrame(kit::Rect(0, 0, 375, 300));
  cell->ConfigueForCell({{"title", "陈列"}, {"cate_name", "非常长的分类名称"}, {"update_time", 0}});
  // Runs the layout at once so that the frames below can be read. The title spans 15 to 310, so
  // the tag starts at 315 and ends at 355, within the 375 wide cell, however long the category
  // name is.
  cell->layoutIfNeeded();
  const kit::Rect title = cell->titleLabel()->frame();
  EXPECT_EQ(title.minX(), 15);
  EXPECT_EQ(title.width(), 375 - 80);
  EXPECT_EQ(cell->statusLabel()->frame(), kit::Rect(title.maxX() + 5, title.maxY() - 20, 40, 20));
  EXPECT_EQ(cell->contentImageView()->frame().height(), 220);
}

TEST_F(SpareCellsTest, TheDownloadRowAndTheVideoCardRowAreBuiltAsDrawn) {
  DataDowloadTableViewCell download;
  download.configureForCell({{"title", "产品手册"}, {"pic", ""}});
  EXPECT_EQ(download.titleLabel()->text(), "产品手册");
  EXPECT_EQ(download.lineView()->backgroundColor(), kit::Color::rgb(236, 236, 236));

  VideoCell card;
  EXPECT_EQ(VideoCell::kRowHeight, 245);
  EXPECT_EQ(card.playImageView()->image()->name(), "online_training_play");
  EXPECT_EQ(card.playImageView()->superview().get(), card.videoImageView().get());
}

}  // namespace
}  // namespace lz
