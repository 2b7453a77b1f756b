/*
 * Answers the sample server's requests for articles, training videos, messages, feedback and
 * service contacts from the shared SampleState. A handler gets a SampleExchange, which carries the
 * request's values and the calling agent, and returns JSON wrapped by Exchange::done or a text for
 * the user wrapped by Exchange::refused. The paged lists check the page first, then hand
 * SampleViews::pageOf the stored items with a row builder and, for articles and videos, a filter.
 * Likes, read marks and feedback are written straight into the state, so later requests see them.
 * SampleContentDesk::addTo ties the handlers to their paths.
 */
#include "SampleContentDesk.h"

#include "SampleViews.h"
#include "kit/foundation/Text.h"

#include <algorithm>

namespace lz::test {

namespace {

using Exchange = SampleExchange;

// Shared by the article and the video category lists. The name doubles as the description, and
// both time stamps are the server's present time, so they move with state.now and don't tell when
// a category was made.
kit::Json contentCategories(const SampleState& state, const std::vector<SampleCategory>& categories) {
  kit::Json rows = kit::Json::array();
  for (const auto& category : categories) {
    const std::string at = SampleState::timeText(state.now);
    // The picture is named after the id: category 3 asks for "category-3".
    rows.push_back({{"id", category.id},
                    {"name", category.name},
                    {"description", category.name},
                    {"logo", SampleViews::pictureUrl(state, "category-" + std::to_string(category.id))},
                    {"created_at", at},
                    {"updated_at", at}});
  }
  return rows;
}

kit::Json contentArticleCategories(Exchange& exchange) {
  return Exchange::done(contentCategories(exchange.state(), exchange.state().articleCategories));
}

kit::Json contentVideoCategories(Exchange& exchange) {
  return Exchange::done(contentCategories(exchange.state(), exchange.state().videoCategories));
}

// An unknown id gives an empty name, so an article or video whose category is gone is still
// listed, with a blank category_name.
std::string contentCategoryName(const std::vector<SampleCategory>& categories, long long id) {
  for (const auto& category : categories) {
    if (category.id == id) return category.name;
  }
  return "";
}

// Category "0" (or none) lists every category; a search keeps the titles holding its text.
kit::Json contentArticles(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const long long categoryId = exchange.number("category_id");
  const std::string search = kit::text::trim(exchange.value("search"));
  // Both conditions must hold. The title search compares bytes, so it is case-sensitive, and a
  // search of nothing but spaces was trimmed to empty above and keeps every title.
  const auto keep = [&](const SampleArticle& article) {
    return (categoryId <= 0 || article.categoryId == categoryId) &&
           (search.empty() || article.title.find(search) != std::string::npos);
  };
  // The return type is spelled out because a lambda can't deduce one from a braced list.
  const auto row = [&](const SampleArticle& article) -> kit::Json {
    const std::string at = SampleState::timeText(article.createdAt);
    return {{"id", article.id},
            {"article_category_id", article.categoryId},
            {"category_name", contentCategoryName(state.articleCategories, article.categoryId)},
            {"title", article.title},
            {"pic", SampleViews::pictureUrl(state, article.picture)},
            {"content", article.content},
            {"level", "0"},
            {"level_name", "全部"},
            {"prevent_users", ""},
            {"is_show", 1},
            {"created_at", at},
            {"updated_at", at}};
  };
  return Exchange::done(SampleViews::pageOf(SampleViews::newestFirst(state.articles), *page, keep, row));
}

// Builds the row for both the video list and the detail answer, so the two agree field by field.
// agentId matters for is_liked alone: the same video shows 1 to an agent who liked it and 0 to
// another. The start time also serves as created_at and updated_at.
kit::Json contentVideoRow(SampleState& state, const SampleVideo& video, long long agentId) {
  const std::string at = SampleState::timeText(video.startTime);
  return {{"id", video.id},
          {"video_category_id", video.categoryId},
          {"category_name", contentCategoryName(state.videoCategories, video.categoryId)},
          {"type", 0},
          {"type_name", "视频"},
          {"title", video.title},
          {"pic", SampleViews::pictureUrl(state, video.picture)},
          {"description", video.description},
          {"start_time", at},
          {"link", video.link},
          {"level", "0"},
          {"level_name", "全部"},
          {"prevent_users", ""},
          {"is_show", 1},
          {"likes_count", video.likes},
          {"likes_30d_count", video.likesIn30Days},
          {"is_liked", video.likedBy.count(agentId) ? 1 : 0},
          {"created_at", at},
          {"updated_at", at}};
}

kit::Json contentVideos(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  const long long categoryId = exchange.number("category_id");
  const auto keep = [&](const SampleVideo& video) { return categoryId <= 0 || video.categoryId == categoryId; };
  const auto row = [&](const SampleVideo& video) { return contentVideoRow(state, video, exchange.me().id); };
  // Videos go out in their stored order, whereas articles and messages pass through newestFirst.
  return Exchange::done(SampleViews::pageOf(state.videos, *page, keep, row));
}

// Returns a pointer into the state, not a copy, so that contentLike can change the stored video;
// null when no id matches.
SampleVideo* contentVideo(SampleState& state, long long id) {
  for (auto& video : state.videos) {
    if (video.id == id) return &video;
  }
  return nullptr;
}

kit::Json contentVideoDetail(Exchange& exchange) {
  SampleVideo* video = contentVideo(exchange.state(), exchange.number("id"));
  if (!video) return Exchange::refused("视频不存在");
  return Exchange::done(contentVideoRow(exchange.state(), *video, exchange.me().id));
}

kit::Json contentLike(Exchange& exchange) {
  SampleVideo* video = contentVideo(exchange.state(), exchange.number("id"));
  if (!video) return Exchange::refused("视频不存在");
  // The insert both tests and records the like: its second is false when the agent is already in
  // the set. The refusal comes before the counters, so an agent counts once. A video with 5 likes
  // goes to 6, and a repeated request leaves it at 6.
  if (!video->likedBy.insert(exchange.me().id).second) return Exchange::refused("已经点过赞了");
  ++video->likes;
  ++video->likesIn30Days;
  return Exchange::done("ok");
}

// Used by the list and by the single message, and turns the read flag into the words "read" and
// "unread".
kit::Json contentMessageRow(SampleState& state, const SampleMessage& message) {
  return {{"id", message.id},
          {"receive", message.agentId},
          {"cid_name", state.agentName(message.agentId)},
          {"status", message.read ? "read" : "unread"},
          {"title", message.title},
          {"message", message.text},
          {"type", message.type},
          {"target_id", message.targetId},
          {"is_send", 1},
          {"created_at", SampleState::timeText(message.createdAt)}};
}

kit::Json contentMessages(Exchange& exchange) {
  SampleState& state = exchange.state();
  const auto page = exchange.page();
  if (!page) return Exchange::refused(Exchange::kBadPage);
  // messagesOf yields positions in state.messages, not messages, so the row builder looks each one
  // up by index.
  const auto row = [&](std::size_t at) { return contentMessageRow(state, state.messages[at]); };
  return Exchange::done(SampleViews::pageOf(SampleViews::newestFirst(state.messagesOf(exchange.me().id)), *page, row));
}

// The id and the receiving agent must both match. Another agent's message is therefore answered
// just like one that doesn't exist.
SampleMessage* contentMessage(Exchange& exchange) {
  for (auto& message : exchange.state().messages) {
    if (message.id == exchange.number("id") && message.agentId == exchange.me().id) return &message;
  }
  return nullptr;
}

kit::Json contentReadMessage(Exchange& exchange) {
  SampleMessage* message = contentMessage(exchange);
  if (!message) return Exchange::refused("消息不存在");
  // Marking a message that is already read changes nothing and still answers ok.
  message->read = true;
  return Exchange::done("ok");
}

// Fetching a message leaves its status alone; contentReadMessage is what marks it read.
kit::Json contentMessageInfo(Exchange& exchange) {
  SampleMessage* message = contentMessage(exchange);
  if (!message) return Exchange::refused("消息不存在");
  return Exchange::done(contentMessageRow(exchange.state(), *message));
}

kit::Json contentUnread(Exchange& exchange) {
  const auto& messages = exchange.state().messages;
  const auto& mine = exchange.state().messagesOf(exchange.me().id);
  // The answer is a bare number, not an object. As in contentMessages, the entries are positions,
  // so the read flag is looked up in state.messages.
  return Exchange::done(static_cast<long long>(
      std::count_if(mine.begin(), mine.end(), [&](std::size_t at) { return !messages[at].read; })));
}

kit::Json contentFeedback(Exchange& exchange) {
  const std::string text = exchange.value("content");
  // The blank test just guards the entry; the text is stored as it was sent, outer spaces
  // included.
  if (kit::text::isBlank(text)) return Exchange::refused("请输入反馈内容");
  auto& feedback = exchange.state().feedback;
  feedback.emplace_back(exchange.me().id, text);
  // One entry is added per request, so dropping the oldest one is enough to hold the list at
  // kKeptFeedback.
  if (feedback.size() > SampleState::kKeptFeedback) feedback.erase(feedback.begin());
  return Exchange::done("ok");
}

// The contacts are fixed and the same for every agent, so the exchange is left unnamed and unused.
kit::Json contentServiceContacts(Exchange&) {
  return Exchange::done(kit::Json::array({{{"qq", "800012345"}, {"desc", "订单与发货咨询"}},
                                          {{"qq", "800067890"}, {"desc", "账户与充值咨询"}},
                                          {{"qq", "800011111"}, {"desc", "代理招商与授权"}}}));
}

}  // namespace

void SampleContentDesk::addTo(SampleRoutes& routes) {
  routes.add("GET", "articleCategory", contentArticleCategories);
  routes.add("GET", "article", contentArticles);
  routes.add("GET", "videoCategory", contentVideoCategories);
  routes.add("GET", "video", contentVideos);
  routes.add("GET", "video/show", contentVideoDetail);
  routes.add("POST", "video/addLike", contentLike);
  routes.add("GET", "message", contentMessages);
  routes.add("POST", "message/read", contentReadMessage);
  routes.add("GET", "message/info", contentMessageInfo);
  // One handler serves this path and the plain "unreadNumber", so both give the same count.
  routes.add("GET", "message/unreadNumber", contentUnread);
  routes.add("GET", "unreadNumber", contentUnread);
  routes.add("POST", "userFeedBack/add", contentFeedback);
  routes.add("GET", "serviceQq", contentServiceContacts);
}

}  // namespace lz::test
