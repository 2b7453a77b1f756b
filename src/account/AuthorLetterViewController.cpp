#include "account/AuthorLetterViewController.h"

#include "api/AccountRequests.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PhotoAlbum.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

std::string AuthorLetterViewController::letterUrl() {
  const std::string token = SessionStore::text(SessionStore::shared().token());
  return kit::HttpClient::shared().baseUrl() + "user/getAuthorizationLetter?token=" + kit::text::percentEncode(token);
}

void AuthorLetterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(authorImageView());
  view()->addSubview(saveButton());
  layoutPageSubviews();
}

// The profile tab that opens the letter hides the navigation bar; the letter shows it again,
// or its title and back button would not be seen (the profile hides it once more on return).
void AuthorLetterViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
  setupBackButton();
  navigationItem()->setTitle("授权书");
}

std::shared_ptr<kit::ImageView> AuthorLetterViewController::authorImageView() {
  return lazy(authorImageView_, [] {
    auto made = std::make_shared<kit::ImageView>();
    made->setKeepsWholePicture(true);  // "保存相册" saves the letter as it came
    kit::ImageLoader::shared().setImageWithURL(made, letterUrl());
    return made;
  });
}

std::shared_ptr<kit::Button> AuthorLetterViewController::saveButton() {
  return lazy(saveButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("保存相册");
    made->setTitleColor(kit::Color::whiteColor());
    made->setBackgroundColor(palette::kBlue);
    made->addTarget(this, &AuthorLetterViewController::saveImageAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

// The picture takes the screen's width and its own height (no height rule), so a tall
// letter runs under the button and is cut off at the bottom.
void AuthorLetterViewController::layoutPageSubviews() {
  auto root = view();
  authorImageView()->makeConstraints([&](kit::ConstraintMaker& make) { make.top().left().right().equalTo(root); });
  saveButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(44);
  });
}

void AuthorLetterViewController::saveImageAction() { savePhoto(authorImageView()->image()); }

// Before the letter has arrived there is no picture: the album reports that as a failure.
void AuthorLetterViewController::savePhoto(const kit::ImagePtr& image) {
  auto self = kit::weakFrom(this).lock();
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, [self](kit::ImagePtr saved, std::optional<std::string> error) {
    self->imageDidFinishSavingWithErrorContextInfo(saved, error);
  });
}

void AuthorLetterViewController::imageDidFinishSavingWithErrorContextInfo(const kit::ImagePtr&,
                                                                          const std::optional<std::string>& error) {
  const char* message = error ? "图片保存失败" : "图片已保存到我的照片";
  NoticeAlert::show(message);
}

void AuthorLetterViewController::loadData() {
  road(*this, std::make_shared<GetAuthorizationLetterApi>())
      .onDone([](AuthorLetterViewController& self, GetAuthorizationLetterApi& api) {
        self.authorImageView()->setImage(kit::ImageCodec::decode(api.responseString()));
      })
      .start();
}

}  // namespace lz
