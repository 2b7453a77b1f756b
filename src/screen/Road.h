#pragma once
// The one road by which a screen talks to the server. It shows the shared progress text
// while the request runs and hides it on any answer, keeps the screen alive until the answer,
// hands the reply to the screen as its own request type, and tells the user what went wrong
// unless the screen says otherwise: the server's error `message` as a message view when the
// reply says "not done", "网络出错了" when the exchange fails.
//
//   road(*this, std::make_shared<UpdateInformationApi>(...))
//       .progress("修改中...")
//       .guardedBy(saveGuard_)                      // a second tap sends nothing meanwhile
//       .onDone([](auto& self, UpdateInformationApi& api) { ... })
//       .start();
//
// What runs on an answer, in order: the progress text goes and the guard is freed; then, when
// the reply is still wanted (onlyWhile), the screen's callback for it (onReply for any reply;
// else onDone or onRefused), or for a failed exchange onFailure; after a refusal or a failure,
// once its message is shown, onMiss; then afterAnswer.
#include "kit/net/HttpRequest.h"
#include "kit/ui/View.h"
#include "screen/InFlightGuard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lz {

// What every road does whatever the request: the progress text and the default messages.
class RoadSupport {
 public:
  static constexpr const char* kFailureMessage = "网络出错了";

  static void showProgress(const std::shared_ptr<kit::View>& view, const std::string& text);
  static void hideProgress();
  // The refusal's message ("" when the reply has none) as a message view.
  static void showRefusal(const std::optional<std::string>& message);
  // The failure text as a message view; an empty text shows nothing.
  static void showFailure(const std::string& text);
};

template <class Owner, class Api>
class Road {
 public:
  using Reply = std::function<void(Owner&, Api&)>;
  using Answer = std::function<void(Owner&)>;

  Road(Owner& owner, std::shared_ptr<Api> api) : owner_(&owner), api_(std::move(api)) {}

  // The shared progress overlay shows `text` over the owner's view (or `view`) until the answer.
  Road& progress(std::string text, std::shared_ptr<kit::View> view = nullptr) {
    progressText_ = std::move(text);
    progressView_ = std::move(view);
    return *this;
  }
  // While a request holding `guard` runs, this one is not sent (start answers false).
  Road& guardedBy(InFlightGuard& guard) {
    guard_ = &guard;
    return *this;
  }
  // The answer is acted on only while `wanted` says so: a list that moved on to another tab,
  // or a page that was asked again, drops the reply. The overlay and the guard are let go anyway.
  Road& onlyWhile(std::function<bool()> wanted) {
    callbacks_.wanted = std::move(wanted);
    return *this;
  }
  Road& onDone(Reply done) {
    callbacks_.done = std::move(done);
    return *this;
  }
  // Instead of the server's message as a message view.
  Road& onRefused(Reply refused) {
    callbacks_.refused = std::move(refused);
    return *this;
  }
  // Every reply, done or not, to the one callback (onDone and onRefused are then not used).
  Road& onReply(Reply reply) {
    callbacks_.reply = std::move(reply);
    return *this;
  }
  // Instead of the failure message.
  Road& onFailure(Answer failure) {
    callbacks_.failure = std::move(failure);
    return *this;
  }
  // After a refusal (one not taken by onReply) or a failure, once its message is shown or the
  // screen's own onRefused or onFailure has run: a list puts back the page it could not load.
  Road& onMiss(Answer miss) {
    callbacks_.miss = std::move(miss);
    return *this;
  }
  // The failure message ("网络出错了" unless set; "" shows none).
  Road& failureMessage(std::string text) {
    callbacks_.failureText = std::move(text);
    return *this;
  }
  // After every wanted answer, reply or failure (a list ends its refreshing).
  Road& afterAnswer(Answer after) {
    callbacks_.after = std::move(after);
    return *this;
  }

  // Sends the request; false when nothing was sent (the guard is taken, or the owner is not
  // held by a std::shared_ptr and so could not be kept alive).
  bool start() {
    std::shared_ptr<Owner> self(owner_->weak_from_this().lock(), owner_);
    if (!self) return false;
    auto hold = std::make_shared<InFlightGuard::Hold>();
    if (guard_) {
      *hold = guard_->take();
      if (!*hold) return false;
    }
    const bool showsProgress = progressText_.has_value();
    if (showsProgress) RoadSupport::showProgress(progressView(*self), *progressText_);
    auto callbacks = std::make_shared<Callbacks>(std::move(callbacks_));
    api_->start(
        [self, callbacks, hold, showsProgress](kit::HttpRequest& request) {
          if (!answered(showsProgress, *hold, *callbacks)) return;
          callbacks->replied(*self, static_cast<Api&>(request));
        },
        [self, callbacks, hold, showsProgress](kit::HttpRequest&) {
          if (!answered(showsProgress, *hold, *callbacks)) return;
          callbacks->failed(*self);
        });
    return true;
  }

 private:
  struct Callbacks {
    std::function<bool()> wanted;
    Reply done, refused, reply;
    Answer failure, miss, after;
    std::string failureText = RoadSupport::kFailureMessage;

    void replied(Owner& owner, Api& api) const {
      if (reply) {
        reply(owner, api);
      } else if (api.done()) {
        if (done) done(owner, api);
      } else {
        if (refused) {
          refused(owner, api);
        } else {
          RoadSupport::showRefusal(api.errorMsg());
        }
        if (miss) miss(owner);
      }
      if (after) after(owner);
    }
    void failed(Owner& owner) const {
      if (failure) {
        failure(owner);
      } else {
        RoadSupport::showFailure(failureText);
      }
      if (miss) miss(owner);
      if (after) after(owner);
    }
  };

  // Lets go of the overlay and the guard; answers whether the reply is still wanted.
  static bool answered(bool showsProgress, InFlightGuard::Hold& hold, const Callbacks& callbacks) {
    if (showsProgress) RoadSupport::hideProgress();
    hold.release();
    return !callbacks.wanted || callbacks.wanted();
  }

  std::shared_ptr<kit::View> progressView(Owner& owner) const {
    if (progressView_) return progressView_;
    if constexpr (requires { owner.view(); }) {
      return owner.view();
    } else {
      return nullptr;
    }
  }

  Owner* owner_;
  std::shared_ptr<Api> api_;
  std::optional<std::string> progressText_;
  std::shared_ptr<kit::View> progressView_;
  InFlightGuard* guard_ = nullptr;
  Callbacks callbacks_;
};

// road(*this, std::make_shared<SomeApi>(...)).onDone(...).start();
template <class Owner, class Api>
Road<Owner, Api> road(Owner& owner, std::shared_ptr<Api> api) {
  return Road<Owner, Api>(owner, std::move(api));
}

}  // namespace lz
