#pragma once
// "授权书": the agent's letter of authorisation, a picture the server renders for the
// session's token, with a button that saves it to the photo album.
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class AuthorLetterViewController : public BaseViewController {
 public:
  // The letter's address: the API base URL, "user/getAuthorizationLetter?token=" and the
  // session token (escaped for the query).
  static std::string letterUrl();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // Made on first use, which starts loading the letter into it.
  std::shared_ptr<kit::ImageView> authorImageView();
  std::shared_ptr<kit::Button> saveButton();
  void layoutPageSubviews();

  void saveImageAction();
  void savePhoto(const kit::ImagePtr& image);
  void imageDidFinishSavingWithErrorContextInfo(const kit::ImagePtr& image, const std::optional<std::string>& error);

  // The same letter through the request layer; nothing calls it.
  void loadData();

 private:
  std::shared_ptr<kit::ImageView> authorImageView_;
  std::shared_ptr<kit::Button> saveButton_;
};

}  // namespace lz
