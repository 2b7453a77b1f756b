#pragma once
// Files only this user may read, written so that a crash or a full disk never leaves half a
// file: the bytes go to a temporary file in the same folder (mode 0600), are flushed to the
// disk and renamed over the file, then the folder is flushed. The file holds either the old
// or the new content in full. Missing folders are made with mode 0700.
#include <string>
#include <string_view>

namespace kit {

class PrivateFile {
 public:
  // Answers whether `path` now holds all of `bytes`; on false it is left as it was.
  static bool writeAtomically(const std::string& path, std::string_view bytes);
  // Makes `path` as a new file (mode 0600; never following a link or replacing what is
  // there), writes all of `bytes` and flushes it and its folder to the disk. On false no file
  // of this call is left and errno says why (EEXIST: the name is taken).
  static bool writeNew(const std::string& path, std::string_view bytes);
};

}  // namespace kit
