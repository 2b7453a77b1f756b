#pragma once
// Folders of the app's own: the data folder and what lives in it hold the session and the
// cache, so whatever we create there is for this user alone.
#include <string>

namespace kit::folders {

// Makes `folder` and any missing parents with mode 0700, whatever the umask lets through
// otherwise; folders that exist are left as they are. Answers whether `folder` now exists
// as a folder.
bool makePrivate(const std::string& folder);
// The folder part of `path` ("." when it has none, "/" for a file in the root).
std::string folderOf(const std::string& path);

}  // namespace kit::folders
