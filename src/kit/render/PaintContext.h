#pragma once
// What painters draw with during one frame: the Cairo context (user space: the points of the
// view being drawn), the text and image painters, the animations at the frame's time, and a
// flag painters raise when what they draw moves by itself (a spinner), so the host keeps
// drawing frames.
#include "kit/render/ImagePainter.h"
#include "kit/render/AnimationSnapshot.h"
#include "kit/render/TextPainter.h"

typedef struct _cairo cairo_t;

namespace kit {

struct PaintContext {
  cairo_t* cairo;
  TextPainter& text;
  ImagePainter& images;
  const AnimationSnapshot& animations;
  bool moving = false;

  double now() const { return animations.now(); }
};

}  // namespace kit
