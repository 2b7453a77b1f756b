#pragma once
// "相关视频": one training video. A cover with a play button stands where the video plays (a
// tap loads the video's page in its place); below are the title, the date, the like button
// with the likes of the last 30 days and in total, and the description. Everything comes from
// the detail the training screen fetched; the one request is the like.
#include "kit/foundation/Json.h"
#include "kit/net/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

namespace lz {

class VideoDetailVC : public BaseViewController {
 public:
  static constexpr std::size_t kDateCharacters = 10;

  // The video's detail as the server sent it; anything but an object counts as an empty one.
  const kit::Json& dict() const { return dict_; }
  void setDict(kit::Json dict);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The like button's action while the video is not liked yet.
  void zanAction();
  // The play button: the cover goes, the video's page loads in its place.
  void playAction();

  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<kit::WebView>& webView();
  const std::shared_ptr<kit::ImageView>& coverImageView();
  const std::shared_ptr<kit::Button>& playButton();
  const std::shared_ptr<kit::ImageView>& titleImageView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Button>& zanButton();
  const std::shared_ptr<kit::Label>& thirtyLabel();
  const std::shared_ptr<kit::Label>& allLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Label>& contentLabel();

 private:
  void addSubviews();
  void configureConstraints();
  void loadData();
  void showLiked();
  std::string text(const char* key) const;

  kit::Json dict_ = kit::Json::object();
  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::WebView> webView_;
  std::shared_ptr<kit::ImageView> coverImageView_;
  std::shared_ptr<kit::Button> playButton_;
  std::shared_ptr<kit::ImageView> titleImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Button> zanButton_;
  std::shared_ptr<kit::Label> thirtyLabel_;
  std::shared_ptr<kit::Label> allLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Label> contentLabel_;
};

}  // namespace lz
