// The image painter's kept surfaces: a picture drawn at a size it was not decoded at is scaled
// once and then copied, looks as the picture filtered straight from its pixels does, and its
// surfaces go with the image and under the memory limit. A large picture drawn small is
// reduced from its own pixels, with no surface of its full size. A picture that comes with its
// drawn form is drawn from it, converting nothing, exactly as it is drawn without.
#include "kit/media/Image.h"
#include "kit/media/PremultipliedPixels.h"
#include "kit/render/Canvas.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/TextPainter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kit {
namespace {

// A picture whose every pixel differs from its neighbours (so a misplaced or badly filtered
// copy shows), partly transparent at its right.
ImagePtr cacheTestPicture(int width, int height, double scale = 1) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.push_back(static_cast<std::uint8_t>(x * 255 / width));
      rgba.push_back(static_cast<std::uint8_t>(y * 255 / height));
      rgba.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
      rgba.push_back(x > width * 3 / 4 ? 128 : 255);
    }
  }
  return std::make_shared<Image>(width, height, std::move(rgba), scale);
}

// The largest difference of any channel of any pixel.
int cacheTestLargestDifference(const Canvas& a, const Canvas& b) {
  int largest = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    const unsigned char* rowA = a.pixels() + static_cast<std::ptrdiff_t>(y) * a.stride();
    const unsigned char* rowB = b.pixels() + static_cast<std::ptrdiff_t>(y) * b.stride();
    for (int i = 0; i < a.pixelWidth() * 4; ++i) largest = std::max(largest, std::abs(rowA[i] - rowB[i]));
  }
  return largest;
}

// The picture filtered straight from its pixels into `rect`, as every frame once drew it.
void cacheTestFilteredDraw(Canvas& canvas, const Image& image, Rect rect) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight());
  unsigned char* data = cairo_image_surface_get_data(source);
  for (int y = 0; y < image.pixelHeight(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(source));
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const std::uint8_t* p = &image.rgba()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
      const std::uint32_t a = p[3];
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
    }
  }
  cairo_surface_mark_dirty(source);
  cairo_t* cr = canvas.context();
  cairo_save(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_clip(cr);
  cairo_translate(cr, rect.x(), rect.y());
  cairo_scale(cr, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(source);
}

class ImagePainterCacheTest : public ::testing::Test {
 protected:
  Canvas blank() const {
    Canvas canvas(Size{120, 120}, 2);
    canvas.fill(Color::whiteColor());
    return canvas;
  }
  void draw(Canvas& canvas, const ImagePtr& image, Rect rect) {
    images_.draw(canvas.context(), image, rect, ContentMode::ScaleToFill);
  }

  TextPainter text_;
  ImagePainter images_{text_};
};

TEST_F(ImagePainterCacheTest, APictureIsScaledOncePerSizeAndLooksAsFilteredStraight) {
  struct Case {
    const char* what;
    Rect rect;
    Rect lands;          // on whole pixels of the canvas of scale 2
    std::size_t copies;  // made by the first draw
  };
  // A 64 x 48 pixel picture.
  const Case cases[] = {
      {"shrunk, on whole pixels", Rect(10, 10, 20, 15), Rect(10, 10, 20, 15), 1},
      {"enlarged, between pixels", Rect(10.2, 5.8, 50.5, 40), Rect(10, 6, 50.5, 40), 1},
      {"at its own pixel size", Rect(4.5, 4, 32, 24), Rect(4.5, 4, 32, 24), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImagePtr picture = cacheTestPicture(64, 48);
    const std::size_t before = images_.scaledCopiesMade();
    Canvas first = blank();
    draw(first, picture, c.rect);
    EXPECT_EQ(images_.scaledCopiesMade() - before, c.copies);
    Canvas second = blank();
    draw(second, picture, c.rect);
    EXPECT_EQ(images_.scaledCopiesMade() - before, c.copies) << "the second draw copies the kept pixels";
    EXPECT_EQ(cacheTestLargestDifference(first, second), 0);

    Canvas filtered = blank();
    cacheTestFilteredDraw(filtered, *picture, c.lands);
    EXPECT_LE(cacheTestLargestDifference(second, filtered), 3) << "the look of the picture filtered each frame";
  }
}

TEST_F(ImagePainterCacheTest, AnotherSizeIsAnotherCopyAndATurnedPictureIsFilteredWithoutOne) {
  const ImagePtr picture = cacheTestPicture(64, 48);
  Canvas canvas = blank();
  draw(canvas, picture, Rect(0, 0, 20, 15));
  draw(canvas, picture, Rect(0, 0, 40, 30));
  EXPECT_EQ(images_.scaledCopiesMade(), 2u);
  EXPECT_EQ(images_.cachedSurfaceCount(), 3u) << "its own pixels and two sizes";

  cairo_save(canvas.context());
  cairo_rotate(canvas.context(), 0.3);
  draw(canvas, picture, Rect(40, 10, 30, 30));
  cairo_restore(canvas.context());
  EXPECT_EQ(images_.scaledCopiesMade(), 2u);
}

TEST_F(ImagePainterCacheTest, SurfacesGoWithTheImageAndUnderTheMemoryLimit) {
  Canvas canvas = blank();
  ImagePtr gone = cacheTestPicture(64, 48);
  draw(canvas, gone, Rect(0, 0, 20, 15));
  gone.reset();
  const ImagePtr kept = cacheTestPicture(32, 32);
  draw(canvas, kept, Rect(0, 0, 16, 16));
  EXPECT_EQ(images_.cachedSurfaceCount(), 1u) << "only the live picture's own pixels";
  EXPECT_EQ(images_.cachedBytes(), 32u * 32 * 4);

  // Room for two 100 x 100 pixel surfaces and a little more: the least recently drawn go first.
  constexpr std::size_t kLimit = 2 * 100 * 100 * 4 + 30000;
  images_.setMemoryLimit(kLimit);
  EXPECT_EQ(images_.cachedSurfaceCount(), 1u);
  const ImagePtr a = cacheTestPicture(100, 100);
  const ImagePtr b = cacheTestPicture(100, 100);
  draw(canvas, a, Rect(0, 0, 50, 50));      // a's own pixels, kept
  draw(canvas, b, Rect(0, 0, 30, 30));      // b's own pixels and a 60 x 60 copy
  draw(canvas, a, Rect(0, 0, 50, 50));      // a again: the newest
  draw(canvas, b, Rect(0, 0, 40, 40));      // an 80 x 80 copy of b: the 32 x 32 picture and b's first copy go
  EXPECT_LE(images_.cachedBytes(), kLimit);
  EXPECT_EQ(images_.cachedSurfaceCount(), 3u);
  const std::size_t copies = images_.scaledCopiesMade();
  draw(canvas, b, Rect(0, 0, 40, 40));
  EXPECT_EQ(images_.scaledCopiesMade(), copies) << "the newest copy stays";
  draw(canvas, b, Rect(0, 0, 30, 30));
  EXPECT_EQ(images_.scaledCopiesMade(), copies + 1) << "the oldest copy went";
  EXPECT_LE(images_.cachedBytes(), kLimit);
}

// Two of the same picture, one with its drawn form made beforehand as a worker makes it.
struct ReadyAndPlainPictures {
  ImagePtr ready = cacheTestPicture(64, 48);
  ImagePtr plain = cacheTestPicture(64, 48);
  ReadyAndPlainPictures() { ready->setDrawable(PremultipliedPixels::of(*ready)); }
};

TEST_F(ImagePainterCacheTest, APictureWithItsDrawnFormIsDrawnFromItAsThePlainPictureIs) {
  struct Case {
    const char* what;
    Rect rect;
    double turned;  // radians
  };
  const Case cases[] = {
      {"at its own pixel size", Rect(4.5, 4, 32, 24), 0},
      {"shrunk: its copy made from the form", Rect(10, 10, 20, 15), 0},
      {"enlarged between pixels", Rect(10.2, 5.8, 50.5, 40), 0},
      {"turned: filtered from the form", Rect(40, 10, 30, 30), 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadyAndPlainPictures pictures;
    const auto drawTurned = [&](Canvas& canvas, const ImagePtr& image) {
      cairo_save(canvas.context());
      cairo_rotate(canvas.context(), c.turned);
      draw(canvas, image, c.rect);
      cairo_restore(canvas.context());
    };
    const std::size_t converted = images_.surfacesConverted();
    const std::size_t taken = images_.readySurfacesTaken();
    Canvas fromForm = blank();
    drawTurned(fromForm, pictures.ready);
    EXPECT_EQ(images_.surfacesConverted(), converted) << "nothing converted as it is drawn";
    EXPECT_EQ(images_.readySurfacesTaken(), taken + 1);
    EXPECT_FALSE(pictures.ready->hasDrawable()) << "the painter holds the form now";

    Canvas plain = blank();
    drawTurned(plain, pictures.plain);
    EXPECT_EQ(images_.surfacesConverted(), converted + 1);
    EXPECT_EQ(cacheTestLargestDifference(fromForm, plain), 0);
  }
}

TEST_F(ImagePainterCacheTest, ADrawnFormTakenCountsUnderTheMemoryLimitAndAFormOfOldPixelsIsNotUsed) {
  const ReadyAndPlainPictures pictures;
  Canvas first = blank();
  draw(first, pictures.ready, Rect(0, 0, 32, 24));
  EXPECT_EQ(images_.cachedSurfaceCount(), 1u);
  EXPECT_EQ(images_.cachedBytes(), 64u * 48 * 4);

  images_.setMemoryLimit(0);
  EXPECT_EQ(images_.cachedSurfaceCount(), 0u);
  EXPECT_EQ(images_.cachedBytes(), 0u);
  images_.setMemoryLimit(ImagePainter::kDefaultMemoryLimit);
  Canvas again = blank();
  draw(again, pictures.ready, Rect(0, 0, 32, 24));
  EXPECT_EQ(images_.surfacesConverted(), 1u) << "the form went with its surface: the pixels are converted";
  EXPECT_EQ(cacheTestLargestDifference(first, again), 0);

  // Pixels changed after the form was made: the form is let go, and the new pixels are drawn.
  const ImagePtr changed = cacheTestPicture(64, 48);
  changed->setDrawable(PremultipliedPixels::of(*changed));
  auto& rgba = changed->mutableRgba();
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255 - rgba[i];
  EXPECT_FALSE(changed->hasDrawable());
  Canvas drawn = blank();
  draw(drawn, changed, Rect(0, 0, 32, 24));
  Canvas plain = blank();
  const ImagePtr twin = std::make_shared<Image>(64, 48, changed->rgba());
  draw(plain, twin, Rect(0, 0, 32, 24));
  EXPECT_EQ(cacheTestLargestDifference(drawn, plain), 0);
}

// A photo of 2400 x 1800 pixels drawn at a 40th of its size, as a picked photo is shown as an
// avatar: its quarters are fine patterns whose every pixel counts (a black and white
// checkerboard, opaque red beside transparent green, yellow and black lines) and a plain blue.
TEST_F(ImagePainterCacheTest, ALargePictureDrawnSmallIsReducedFromItsOwnPixels) {
  constexpr int kWidth = 2400;
  constexpr int kHeight = 1800;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      const bool odd = (x + y) % 2 == 1;
      const bool left = x < kWidth / 2;
      const bool top = y < kHeight / 2;
      std::uint8_t r = 0, g = 0, b = 0, a = 255;
      if (top && left) {
        r = g = b = odd ? 255 : 0;
      } else if (top) {
        if (odd) {
          g = 255;
          a = 0;
        } else {
          r = 255;
        }
      } else if (left) {
        b = 255;
      } else if (y % 2 == 0) {
        r = g = 255;
      }
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = a;
    }
  }
  const auto photo = std::make_shared<Image>(kWidth, kHeight, std::move(rgba));
  Canvas canvas = blank();
  draw(canvas, photo, Rect(10, 10, 30, 22.5));  // 60 x 45 pixels at the canvas's scale 2
  EXPECT_LT(images_.cachedBytes(), std::size_t{1} << 20) << "no surface of the photo's full size (17 MB)";

  const struct {
    const char* quarter;
    Point at;  // its middle, in the canvas's points
    Color expected;  // over the canvas's white
  } quarters[] = {
      {"checkerboard", {17.5, 15.625}, Color::rgb(128, 128, 128)},
      {"red beside transparent", {32.5, 15.625}, Color::rgb(255, 128, 128)},
      {"blue", {17.5, 26.875}, Color::rgb(0, 0, 255)},
      {"lines", {32.5, 26.875}, Color::rgb(128, 128, 0)},
  };
  for (const auto& q : quarters) {
    SCOPED_TRACE(q.quarter);
    const Color shown = canvas.colorAt(q.at);
    EXPECT_NEAR(shown.red(), q.expected.red(), 3.0 / 255);
    EXPECT_NEAR(shown.green(), q.expected.green(), 3.0 / 255);
    EXPECT_NEAR(shown.blue(), q.expected.blue(), 3.0 / 255);
  }
}

}  // namespace
}  // namespace kit
