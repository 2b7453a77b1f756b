#include "kit/ui/PhotoListing.h"

#include "kit/foundation/JoinedCalls.h"
#include "kit/ui/PhotoLibrary.h"

namespace kit {

namespace {

JoinedCalls<PhotoListing::Listed>& listings() {
  DriveCalls& calls = DriveCalls::shared();  // outlives the listings, which let go as they go
  static JoinedCalls<PhotoListing::Listed> joined(calls, PhotoListing::Listed{});
  return joined;
}

// A listing cut short (nobody wanted it for a moment, the program ends) answers nothing: wanted
// again, it lists afresh in its next turn.
std::optional<PhotoListing::Listed> listingTurn(DriveCalls::Call& call) {
  PhotoListing::Listed listed = PhotoListing::listHere(call);
  if (call.ended()) return std::nullopt;
  return listed;
}

}  // namespace

std::shared_ptr<void> PhotoListing::list(Done done) {
  const std::uint64_t id = listings().want(
      "photo library", DriveCalls::Urgency::Asked, 0, std::move(done),
      {PhotoLibrary::drive(), [] { return JoinedCalls<Listed>::Turn(listingTurn); }, false});
  return std::shared_ptr<void>(&listings(), [id](void*) { listings().letGo(id); });
}

std::size_t PhotoListing::begunCount() { return listings().begunCount(); }

void PhotoListing::reset() { listings().forget(); }

PhotoListing::Listed PhotoListing::listHere(DriveCalls::Call& call) {
  Listed listed;
  listed.folder = PhotoLibrary::folder(call);
  std::optional<Drive> opened;
  listed.photos = PhotoLibrary::picturesIn(listed.folder, opened, call);
  listed.opened = opened.has_value();
  if (opened) PhotoLibrary::folderOpened(listed.folder, *opened);
  return listed;
}

}  // namespace kit
