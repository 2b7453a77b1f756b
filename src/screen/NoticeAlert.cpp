/*
 * Builds an alert with an empty delegate, so pressing its button reports to no one, and shows it.
 */
#include "screen/NoticeAlert.h"

#include "kit/ui/AlertView.h"

#include <memory>
#include <utility>

namespace lz {

void NoticeAlert::show(const std::string& message, std::optional<std::string> title) {
  std::make_shared<kit::AlertView>(std::move(title), message, std::weak_ptr<kit::AlertViewDelegate>(), "OK")->show();
}

}  // namespace lz
