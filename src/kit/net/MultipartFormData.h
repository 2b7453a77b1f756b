#pragma once
// The parts of a multipart/form-data body, in the order they were appended. The client sends
// every argument of the request as a field first, then what the request's body builder
// appends (the file part).
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class MultipartFormData {
 public:
  struct Part {
    std::string name;
    std::string fileName;  // empty for a plain field
    std::string mimeType;  // empty for a plain field
    std::string data;      // bytes
    bool isFile() const { return !fileName.empty() || !mimeType.empty(); }
  };

  void appendField(const std::string& name, const std::string& value);
  void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                  const std::vector<std::uint8_t>& data);
  void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                  std::string data);

  const std::vector<Part>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }

 private:
  std::vector<Part> parts_;
};

}  // namespace kit
