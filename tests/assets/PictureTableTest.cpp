// The app's picture table: every picture a screen asks for by name is one of the app's own,
// drawn by the build beside the programs, at the size in points its screen places it.
#include "kit/media/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Width and height are in points, not pixels; the pictures are expected at scale 2, so a 25 by 25
// entry stands for 50 by 50 pixels.
struct PictureSize {
  const char* name;
  double width;
  double height;
};

// By the screens that show them.
const std::vector<PictureSize>& pictureTable() {
  // Built on the first call and shared by the tests after that. Names are compared exactly, letter
  // case included, so shopCart_selectAll and shopCart_SelectAll need a row each.
  static const std::vector<PictureSize> table{
    // Bars, backgrounds and the welcome screen
    {"common_bg", 375, 64},
    {"loading_bg", 375, 667},
    {"bg", 375, 185},
    {"back", 12, 20},
    {"logo", 100, 100},
    // Tab bar: grey when not selected, the tab tint when selected
    {"tabbar_home", 25, 25},
    {"tabbar_home_selected", 25, 25},
    {"tabbar_shopCart", 25, 25},
    {"tabbar_shopCart_selected", 25, 25},
    {"tabbar_charge", 25, 25},
    {"tabbar_charge_selected", 25, 25},
    {"tabbar_me", 25, 25},
    {"tabbar_me_selected", 25, 25},
    // Code scanner
    {"scan_icon_back_white", 12, 20},
    {"scan_icon_photo_normal", 36, 36},
    {"scan_frame", 274, 274},
    {"scan_scanline", 240, 19},
    // Account forms
    {"zc_lc", 375, 60},
    {"zc_lc2", 375, 60},
    {"zc_lc3", 375, 60},
    {"zc_lc4", 375, 60},
    {"icon1", 10, 15},
    {"icon2", 10, 15},
    {"icon3", 10, 15},
    {"icon4", 10, 15},
    {"图层-77", 14, 15},
    {"图层-78", 14, 15},
    {"图层-80", 14, 15},
    {"图层-81", 14, 15},
    {"图层-85", 14, 15},
    {"图层-86", 14, 15},
    {"形状-12", 22, 22},
    {"unpressed", 16, 16},
    {"pressed", 16, 16},
    {"demo2", 90, 70},
    {"brandIcon", 15, 15},
    {"pp1", 60, 60},
    {"pp2", 60, 60},
    {"right_", 13, 13},
    {"wrong_", 13, 13},
    {"center_back", 8, 14},
    {"me_contactIcon", 20, 20},
    {"otherIcon", 20, 20},
    // Payment and wallet
    {"cancelIcon", 18, 18},
    {"aliayIcon", 30, 30},
    {"wxzf", 30, 30},
    {"unionPayIcon", 30, 30},
    {"more", 8, 14},
    {"balance", 86, 108},
    {"btn_click", 335, 44},
    {"btn_normal", 335, 44},
    {"me_addIcon", 20, 20},
    // Delivery and addresses
    {"address_selectBtn", 20, 20},
    {"address_add", 18, 18},
    {"address_person", 18, 18},
    {"address_phone", 18, 18},
    {"address_adr", 18, 18},
    {"delivery_scan", 28, 28},
    {"delivery_scanQR", 28, 28},
    {"delivery_delete", 20, 20},
    {"wl-d", 20, 20},
    {"wl-d2", 10, 10},
    {"shipingDefault", 34, 18},
    // Goods and checkout
    {"address_bg", 375, 100},
    {"order_user", 16, 16},
    {"order_phone", 16, 16},
    {"shopCart_Icon", 100, 100},
    {"goShopping_button", 120, 36},
    {"shopCart_selectNormalAll", 20, 20},
    {"shopCart_selectAll", 20, 20},
    {"shopCart_SelectAll", 20, 20},
    {"shopCart_selectNormal", 23, 23},
    {"shopCart_select", 23, 23},
    {"shopCart_add", 23, 23},
    {"shopCart_min", 23, 23},
    {"orderbyUp@2x", 10, 14},
    {"orderbydown@2x", 10, 14},
    {"default_drugs", 90, 90},
    {"矩形-4", 40, 40},
    {"contactIcon", 18, 18},
    {"shopping_cart", 23, 23},
    // Orders
    {"orderListIcon", 16, 16},
    {"order_myOrder", 20, 20},
    {"order_myChild", 20, 20},
    {"orderDetail_orderNo", 15, 15},
    {"orderDetail_name", 15, 15},
    {"orderDetail_status", 15, 15},
    {"orderDetail_address", 15, 15},
    {"orderDetail_shipping", 15, 15},
    {"orderDetail_remark", 15, 15},
    {"orderDetail_phone", 16, 16},
    // Team and stock
    {"select_left_arrow", 10, 18},
    {"select_right_arrow", 10, 18},
    {"xzrq", 22, 20},
    {"tuijianxiaji_icon", 20, 20},
    {"fenxiaoxiaji_icon", 20, 20},
    {"zsr", 20, 20},
    {"zzc", 20, 20},
    {"zzje", 20, 20},
    {"wdddje", 20, 20},
    {"txje", 20, 20},
    {"fzxx", 20, 20},
    {"no_authorized", 80, 80},
    // Home tiles
    {"Home_btn_buy", 48, 48},
    {"Home_btn_Order", 48, 48},
    {"Home_btn_Lower", 48, 48},
    {"Home_btn_Performance", 48, 48},
    {"Home_btn_Data", 48, 48},
    {"Home_btn_Train", 48, 48},
    {"Home_btn_Invitationcode", 48, 48},
    {"Home_btn_News", 48, 48},
    {"Home_btn_Terminal", 48, 48},
    {"Home_btn_Inquire", 48, 48},
    {"Home_Queming", 48, 48},
    {"Home_btn_More", 48, 48},
    // Profile tab, messages and videos
    {"portraitIcon", 100, 100},
    {"payIcon", 24, 24},
    {"waitIcon", 24, 24},
    {"collectIcon", 24, 24},
    {"money", 20, 20},
    {"level", 20, 20},
    {"auditIcon", 20, 20},
    {"person", 20, 20},
    {"address", 20, 20},
    {"grzx_yfmb", 20, 20},
    {"bankCard", 20, 20},
    {"score", 20, 20},
    {"grzx_pf", 20, 20},
    {"grzx_xjfl", 20, 20},
    {"contact", 20, 20},
    {"feedback", 20, 20},
    {"security", 20, 20},
    {"about", 20, 20},
    {"user_warrant-", 20, 20},
    {"system_message_read", 25, 25},
    {"system_message_unread", 25, 25},
    {"video_play_btn", 29, 34},
    {"video_title_icon", 4, 16},
    {"video_Fabulous_n", 12, 12},
    {"video_Fabulous_y", 12, 12},
    {"online_training_play", 51, 51},
    // The platform layer's own
    {"kit_star_lit", 24, 24},
    {"kit_star_unlit", 24, 24},
    {"kit_refresh_arrow", 15, 40},
    {"kit_web_shadow", 375, 6},
  };
  return table;
}

class PictureTableTest : public ::testing::Test {
 protected:
  // The pictures must be found where the build puts them, not through a setting.
  void SetUp() override {
    // The text is copied before unsetenv, since the pointer from getenv may not outlive the
    // change.
    if (const char* set = std::getenv("LANZHI_ASSETS")) saved_ = set;
    ::unsetenv("LANZHI_ASSETS");
  }
  // The environment belongs to the whole process, so the setting is put back for tests that run
  // later.
  void TearDown() override {
    if (!saved_.empty()) ::setenv("LANZHI_ASSETS", saved_.c_str(), 1);
  }

 private:
  // Empty means there is nothing to put back.
  std::string saved_;
};

TEST_F(PictureTableTest, EveryNameIsADecodedPictureOfItsSizeInPoints) {
  // Stops here if the folder is missing; otherwise every row of the table would fail for that one
  // reason.
  ASSERT_TRUE(std::filesystem::is_directory(kit::Image::assetsFolder())) << kit::Image::assetsFolder();
  for (const auto& expected : pictureTable()) {
    const auto image = kit::Image::named(expected.name);
    // Has to be an ASSERT, because the lines below dereference the image.
    ASSERT_TRUE(image) << expected.name;
    // A look-up can also answer with a placeholder, so getting an image back doesn't yet prove
    // that the picture exists.
    EXPECT_FALSE(image->isPlaceholder()) << expected.name << " is missing";
    EXPECT_EQ(image->scale(), 2.0) << expected.name;
    // Compares points, which is why the scale is checked as well: the size alone wouldn't show how
    // many pixels the picture has.
    EXPECT_EQ(image->size(), (kit::Size{expected.width, expected.height})) << expected.name;
  }
}

TEST_F(PictureTableTest, PicturesAreDrawnNotBlank) {
  for (const auto& expected : pictureTable()) {
    const auto image = kit::Image::named(expected.name);
    std::size_t inked = 0;
    const auto& pixels = image->rgba();
    // Each pixel takes four bytes with alpha last, so starting at 3 and stepping by 4 visits only
    // the alpha bytes. A pixel counts as inked as soon as it isn't fully transparent, whatever its
    // colour.
    for (std::size_t i = 3; i < pixels.size(); i += 4) inked += pixels[i] > 0 ? 1 : 0;
    // Dividing by 4 turns bytes into pixels, and by 200 takes half a percent of them. A 25 by 25
    // picture at scale 2 has 2500 pixels, so the limit is 12 and at least 13 must be inked.
    EXPECT_GT(inked, pixels.size() / 4 / 200) << expected.name << " is (nearly) empty";
  }
}

// A name the code passes straight to the look-up must be in the table (names reached through
// tables of their own, like the tab and step pictures, are in it by hand).
TEST_F(PictureTableTest, EveryNameTheCodeAsksForIsInTheTable) {
  // A set, because each name found in the sources is looked up in it.
  std::set<std::string> known;
  for (const auto& entry : pictureTable()) known.insert(entry.name);
  // Matches only a quoted name that is the sole argument, with no spaces inside the brackets, and
  // captures the name. The raw string needs its re delimiter because the pattern itself contains a
  // bracket followed by a quote, which would end a plain raw string early.
  const std::regex lookUp(R"re(Image::named\("([^"]+)"\))re");
  std::size_t found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(LANZHI_SOURCE_DIR)) {
    // Only .cpp files are searched, so a look-up written in a header isn't checked here.
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream file(entry.path());
    // The extra brackets around the first iterator keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The iterator refers to both the text and the pattern without copying them, so each must be a
    // named object that lives through the loop. A default-made iterator marks the end.
    for (std::sregex_iterator it(text.begin(), text.end(), lookUp), end; it != end; ++it) {
      ++found;
      // Being an EXPECT, it lets the search go on, so one run lists every unknown name along with
      // its file.
      EXPECT_TRUE(known.count((*it)[1].str())) << (*it)[1].str() << " in " << entry.path();
    }
  }
  // Without this the test would pass having checked nothing, for instance if the folder held no
  // sources or the look-up came to be spelled differently.
  EXPECT_GT(found, 0u);
}

}  // namespace
