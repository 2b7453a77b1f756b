#pragma once
// One picture of the image picker's grid: its thumbnail filling the cell (grey until it is
// made), its file name along the bottom, in place of the thumbnail a short word when the file
// cannot be shown or its read waits for its drive, and over it, while a tapped file is read, how
// far the reading has come.
#include "kit/media/PictureFile.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

namespace kit {

class PhotoGridCell : public CollectionViewCell {
 public:
  // What a cell says while its file's read waits for its drive.
  static constexpr const char* kWaitingWord = "等待磁盘";

  PhotoGridCell();

  // The file's name and its thumbnail (nothing while it is being made, saying so when it waits).
  void show(const std::string& name, const PictureFile::Result* thumbnail, bool waiting = false);
  // Nothing at all: a place that fills up the grid's last line.
  void showBlank();
  // How far the reading of the tapped file has come, over its thumbnail; empty: nothing.
  void showProgress(const std::string& text);
  std::string progressText() const;
  const std::string& name() const { return name_; }

  // What stands in a cell whose file cannot be shown.
  static std::string problemWord(PictureFile::Problem problem);

  const std::shared_ptr<ImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<Label>& problemLabel() const { return problemLabel_; }
  const std::shared_ptr<Label>& progressLabel() const { return progressLabel_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::string name_;
  std::shared_ptr<ImageView> thumbnailView_;
  std::shared_ptr<Label> nameLabel_;
  std::shared_ptr<Label> problemLabel_;
  std::shared_ptr<Label> progressLabel_;
};

}  // namespace kit
