/*
 * Pairs every MessageModel field with its member name and its record key in a single table that
 * lives until the program ends.
 */
#include "content/records/MessageModel.h"

namespace lz {

const kit::ModelTable<MessageModel>& MessageModel::modelTable() {
  using M = MessageModel;
  // A local static is initialised once, even when threads make the first call together, so the
  // returned reference stays valid.
  static const auto table = kit::ModelTable<M>()
                                .map("messageId", "id", &M::messageId)
                                .map("receive", "receive", &M::receive)
                                .map("status", "status", &M::status)
                                .map("title", "title", &M::title)
                                .map("message", "message", &M::message)
                                .map("type", "type", &M::type)
                                .map("targetId", "target_id", &M::targetId)
                                .map("createdAt", "created_at", &M::createdAt)
                                .map("isSend", "is_send", &M::isSend)
                                .map("cidName", "cid_name", &M::cidName);
  return table;
}

}  // namespace lz
