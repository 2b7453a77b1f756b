#include "kit/ui/PhotoAlbum.h"

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

struct Album {
  std::vector<ImagePtr> saved;
  std::optional<std::string> refusal;
};

Album& album() {
  static Album instance;
  return instance;
}

}  // namespace

void PhotoAlbum::writeImageToSavedPhotosAlbum(ImagePtr image, Completion completion) {
  std::optional<std::string> error;
  if (!image) {
    error = kNoImageError;
  } else if (album().refusal) {
    error = album().refusal;
  } else {
    album().saved.push_back(image);
  }
  RunLoop::main().post([completion = std::move(completion), image = std::move(image), error = std::move(error)] {
    if (completion) completion(image, error);
  });
}

void PhotoAlbum::setRefusal(std::optional<std::string> error) { album().refusal = std::move(error); }

const std::vector<ImagePtr>& PhotoAlbum::savedImages() { return album().saved; }

void PhotoAlbum::reset() { album() = Album{}; }

}  // namespace kit
