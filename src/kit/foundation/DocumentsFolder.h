#pragma once
// The app's documents folder: "Documents" in the app's data folder ($LANZHI_DATA_DIR, else
// ~/.local/share/lanzhi), made with mode 0700 when a file is first written into it. Files
// written through it are private (mode 0600) and replaced atomically (see PrivateFile).
#include <string>
#include <string_view>

namespace kit {

class DocumentsFolder {
 public:
  // The folder's path; it may not exist yet.
  static std::string path();
  // `name` inside the folder.
  static std::string pathFor(const std::string& name);
  // Writes `bytes` as the file `name` in the folder, here and now, in place of a later write
  // still waiting; answers whether the file now holds them.
  static bool writePrivateFile(const std::string& name, std::string_view bytes);
  // The same on a thread made for waiting, never the caller's, so a data folder that is slow or
  // hangs holds no screen (a WriteBehind): the writes of one name land in the order asked, and
  // while one runs only the latest bytes asked after it are written next.
  static void writePrivateFileLater(const std::string& name, std::string bytes);
};

}  // namespace kit
