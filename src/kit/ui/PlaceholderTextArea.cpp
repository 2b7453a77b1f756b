/*
 * Lays a label over a text view and hides it as soon as the text is not empty. The text setters,
 * the text-change notification and the layout pass all end in refreshPlaceholder(), which looks
 * only at the current text. Position and height are handled apart from that by placePlaceholder(),
 * which runs when the placeholder, the font or the layout changes and asks placeholderSlot() where
 * to go.
 */
#include "kit/ui/PlaceholderTextArea.h"

#include "kit/ui/Label.h"

namespace kit {

namespace {
// Added on both the left and the right, inside the text container inset.
constexpr double kTextInsetX = 5;
}  // namespace

PlaceholderTextArea::PlaceholderTextArea() : PlaceholderTextArea(Rect()) {}

PlaceholderTextArea::PlaceholderTextArea(Rect frame) : TextView(frame) {
  placeholderLabel_ = std::make_shared<Label>();
  placeholderLabel_->setNumberOfLines(0);
  placeholderLabel_->setTextColor(Color::rgb(199, 199, 205));
  // Takes the text view's font as it is at construction; later changes arrive through setFont().
  placeholderLabel_->setFont(font());
  placeholderLabel_->setUserInteractionEnabled(false);
  addSubview(placeholderLabel_);
  // Typing posts this; the observation ends with the view (destructor), so `this` is safe.
  observation_ = NotificationCenter::defaultCenter().addObserver(
      kTextViewTextDidChangeNotification, [this](const Notification&) { refreshPlaceholder(); },
      static_cast<const TextView*>(this));
}

PlaceholderTextArea::~PlaceholderTextArea() { NotificationCenter::defaultCenter().removeObserver(observation_); }

const std::string& PlaceholderTextArea::placeholder() const { return placeholderLabel_->text(); }

void PlaceholderTextArea::setPlaceholder(std::string placeholder) {
  placeholderLabel_->setText(std::move(placeholder));
  // Sizes the label at once, so its frame is right even before the next layout pass.
  placePlaceholder();
  setNeedsLayout();
}

Color PlaceholderTextArea::placeholderColor() const { return placeholderLabel_->textColor(); }
void PlaceholderTextArea::setPlaceholderColor(Color color) { placeholderLabel_->setTextColor(color); }

// Both conditions are needed: text set through a plain TextView pointer can leave the label's
// hidden flag behind until the next layout. An empty placeholder string still counts as shown.
bool PlaceholderTextArea::isPlaceholderShown() const { return !placeholderLabel_->isHidden() && text().empty(); }

void PlaceholderTextArea::setText(std::string text) {
  // The base class stores the text first, because refreshPlaceholder() reads it back through
  // text().
  TextView::setText(std::move(text));
  refreshPlaceholder();
}

void PlaceholderTextArea::setAttributedText(AttributedString text) {
  TextView::setAttributedText(std::move(text));
  refreshPlaceholder();
}

void PlaceholderTextArea::setFont(Font font) {
  TextView::setFont(font);
  placeholderLabel_->setFont(font);
  placePlaceholder();
  setNeedsLayout();
}

void PlaceholderTextArea::refreshPlaceholder() { placeholderLabel_->setHidden(!text().empty()); }

void PlaceholderTextArea::layoutSubviews() {
  TextView::layoutSubviews();
  refreshPlaceholder();  // also catches text set through a plain TextView pointer
  placePlaceholder();
}

Rect PlaceholderTextArea::placeholderSlot() const {
  const EdgeInsets inset = textContainerInset();
  // With a width of 320 and no container inset the slot is 310 wide. A view narrower than its
  // insets gives 0 instead of a negative width.
  const double width = std::max(0.0, bounds().width() - inset.left - inset.right - 2 * kTextInsetX);
  return Rect(inset.left + kTextInsetX, inset.top, width, 0);
}

void PlaceholderTextArea::placePlaceholder() {
  const Rect slot = placeholderSlot();
  // The wrapping width is set before measuring, so the fitted height is that of the placeholder
  // wrapped to the slot.
  placeholderLabel_->setPreferredMaxLayoutWidth(slot.width());
  const Size fitted = placeholderLabel_->sizeThatFits(Size{slot.width(), 0});
  placeholderLabel_->setFrame(Rect(slot.x(), slot.y(), slot.width(), fitted.height));
}

}  // namespace kit
