#pragma once
// The photo library found and listed off the main loop: which folder it is (the user-dirs file
// read, the Pictures folder looked at) and its pictures as stat() saw them, as a person's call
// on the library's drive (DriveCalls), so nothing on the main loop waits on a drive. The folder
// found open names the library's drive from then on (PhotoLibrary::folderOpened).
//
// One listing at a time for the whole program (joined: JoinedCalls): a picker opened while one
// is under way (a folder whose drive hangs in its open or its listing) waits for that one rather
// than start another, so a drive that hangs holds one thread however often the picker is
// opened. A listing nobody waits for any more ends; one that ended before its end is begun anew
// for whoever waits by then.
#include "kit/foundation/DriveCalls.h"
#include "kit/media/PhotoFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class PhotoListing {
 public:
  struct Listed {
    std::string folder;
    bool opened = false;  // false: the folder could not be listed
    std::vector<PhotoFile> photos;  // by name
  };
  using Done = std::function<void(const Listed& listed)>;

  // Waits for the listing under way, or begins one (main loop): `done` is told once, on the main
  // loop, unless what this answers (the wait) goes first.
  static std::shared_ptr<void> list(Done done);
  // Listings begun in this process (tests).
  static std::size_t begunCount();
  // No listing under way, as in a fresh process (tests, once the calls are settled).
  static void reset();
  // The library's folder found and listed here, on a thread made for waiting; it ends early
  // once the call ends.
  static Listed listHere(DriveCalls::Call& call);
};

}  // namespace kit
