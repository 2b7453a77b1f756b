#pragma once
// The sample pictures the run command offers as the photo library when the user has no
// Pictures folder, and that the camera can be pointed at: three pictures of codes (the
// invitation codes LZ3A7K2Q and LZ3V9P5M of the sample data, a courier's waybill number) and
// three plain pictures, PNG and JPEG.
#include <string>
#include <vector>

namespace lz::test {

class SamplePhotos {
 public:
  static constexpr const char* kWaybillNumber = "SF1234567890";

  // Writes the pictures into `folder` (made when missing); answers whether all were written.
  static bool write(const std::string& folder);
  // The file names it writes, in the order a folder lists them.
  static std::vector<std::string> names();
  // The file name of the picture of this code.
  static std::string codePictureName(const std::string& code);
};

}  // namespace lz::test
