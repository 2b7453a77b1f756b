/*
 * Draws one grid cell from four stacked views: the thumbnail, a problem word, the name and a
 * progress text. show() fills the first three and showProgress() rules the last, hiding the
 * problem word while it has text. The two are independent, so clearing a cell takes both calls.
 */
#include "kit/ui/PhotoGridCell.h"

#include "kit/ui/Font.h"

namespace kit {

namespace {

constexpr double kNameHeight = 16;
const Color kWaitingGrey(0.88, 0.88, 0.88, 1);
const Color kNameShade(0, 0, 0, 0.45);
const Color kProblemText(0.45, 0.45, 0.45, 1);
const Color kProgressShade(0, 0, 0, 0.55);

}  // namespace

PhotoGridCell::PhotoGridCell()
    : thumbnailView_(std::make_shared<ImageView>()),
      nameLabel_(std::make_shared<Label>()),
      problemLabel_(std::make_shared<Label>()),
      progressLabel_(std::make_shared<Label>()) {
  setClipsToBounds(true);
  thumbnailView_->setContentMode(ContentMode::ScaleAspectFill);
  // Aspect fill overflows a frame of another shape: a 200x100 picture in a 100x100 cell is drawn
  // 200 wide, and the rest is cut off.
  thumbnailView_->setClipsToBounds(true);
  thumbnailView_->setBackgroundColor(kWaitingGrey);
  problemLabel_->setFont(Font::systemFontOfSize(12));
  problemLabel_->setTextColor(kProblemText);
  problemLabel_->setTextAlignment(TextAlignment::Center);
  problemLabel_->setNumberOfLines(0);
  nameLabel_->setFont(Font::systemFontOfSize(10));
  nameLabel_->setTextColor(Color::whiteColor());
  nameLabel_->setBackgroundColor(kNameShade);
  nameLabel_->setTextAlignment(TextAlignment::Center);
  nameLabel_->setLineBreakMode(LineBreakMode::TruncatingMiddle);
  progressLabel_->setFont(Font::systemFontOfSize(12));
  progressLabel_->setTextColor(Color::whiteColor());
  progressLabel_->setBackgroundColor(kProgressShade);
  progressLabel_->setTextAlignment(TextAlignment::Center);
  progressLabel_->setNumberOfLines(0);
  progressLabel_->setHidden(true);
  // Back to front: the progress text must come after the problem word to lie over it.
  contentView()->addSubview(thumbnailView_);
  contentView()->addSubview(problemLabel_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(progressLabel_);
}

// None and Stopped answer an empty text, which leaves the problem label blank.
std::string PhotoGridCell::problemWord(PictureFile::Problem problem) {
  switch (problem) {
    case PictureFile::Problem::None: return "";
    case PictureFile::Problem::TooManyBytes:
    case PictureFile::Problem::TooManyPixels: return "图片过大";
    case PictureFile::Problem::TooCostly: return "过于复杂";
    case PictureFile::Problem::TooSlow: return "读取太慢";
    case PictureFile::Problem::Stopped: return "";
    case PictureFile::Problem::CannotOpen: return "无法打开";
    case PictureFile::Problem::Unreadable: return "读取出错";
    case PictureFile::Problem::NotAPicture:
    case PictureFile::Problem::Broken: return "无法读取";
    case PictureFile::Problem::Unsupported: return "不支持";
  }
  return "";
}

void PhotoGridCell::show(const std::string& name, const PictureFile::Result* thumbnail, bool waiting) {
  name_ = name;
  // Undoes showBlank(), which may have hidden both views in an earlier use of the cell.
  thumbnailView_->setHidden(false);
  nameLabel_->setHidden(false);
  nameLabel_->setText(name);
  thumbnailView_->setImage(thumbnail ? thumbnail->image : nullptr);
  // A result at hand outranks `waiting`, which counts only while there is none.
  problemLabel_->setText(thumbnail ? problemWord(thumbnail->problem) : waiting ? kWaitingWord : "");
}

void PhotoGridCell::showBlank() {
  show("", nullptr);
  showProgress("");
  // Hidden last, because show() has just made both views visible again.
  thumbnailView_->setHidden(true);
  nameLabel_->setHidden(true);
}

// The progress says more than the word beneath it (which would show through its shade).
void PhotoGridCell::showProgress(const std::string& text) {
  progressLabel_->setText(text);
  progressLabel_->setHidden(text.empty());
  problemLabel_->setHidden(!text.empty());
}

// Hidden and empty go together here, so a cell without progress answers "".
std::string PhotoGridCell::progressText() const { return progressLabel_->isHidden() ? "" : progressLabel_->text(); }

void PhotoGridCell::prepareForReuse() {
  CollectionViewCell::prepareForReuse();
  // Without an image the thumbnail view shows its grey background until the next result arrives.
  show("", nullptr);
  showProgress("");
}

void PhotoGridCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const Rect b = contentView()->bounds();
  thumbnailView_->setFrame(b);
  // Both texts end above the name strip: in a 100x100 cell the problem word gets 92x84, inset 4 on
  // each side, and the progress shade 100x84.
  problemLabel_->setFrame(Rect(4, 0, b.width() - 8, b.height() - kNameHeight));
  nameLabel_->setFrame(Rect(0, b.height() - kNameHeight, b.width(), kNameHeight));
  progressLabel_->setFrame(Rect(0, 0, b.width(), b.height() - kNameHeight));
}

}  // namespace kit
