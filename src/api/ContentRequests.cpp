/*
 * Hands each request's catalogue name and field values up to BaseAPI, which finds the row at once
 * and uses the values when the URL and arguments are asked for. The keys in braces are the names
 * the row refers to, not the server's: `searchValue` is sent as `search`. A key the row does not
 * know raises no error, and the row's own field then goes out empty.
 */
#include "api/ContentRequests.h"

#include <utility>

namespace lz {

GetArticleCategoryAPI::GetArticleCategoryAPI() : BaseAPI("GetArticleCategoryAPI") {}

// Numbers become decimal text, so page 2 is sent as "2". An empty searchValue is still sent, as an
// empty `search`.
GetArticleListAPI::GetArticleListAPI(std::string categoryId, long long page, std::string searchValue)
    : BaseAPI(
          "GetArticleListAPI",
          {{"categoryId", std::move(categoryId)}, {"page", decimal(page)}, {"searchValue", std::move(searchValue)}}) {}

GetVideoCategoryAPI::GetVideoCategoryAPI() : BaseAPI("GetVideoCategoryAPI") {}

GetVideoListAPI::GetVideoListAPI(std::string categoryId, long long page, unsigned long type)
    : BaseAPI("GetVideoListAPI",
              {{"categoryId", std::move(categoryId)}, {"page", decimal(page)}, {"type", decimal(type)}}) {}

GetVideoDetailApi::GetVideoDetailApi(std::string videoId)
    : BaseAPI("GetVideoDetailApi", {{"videoId", std::move(videoId)}}) {}

AddLikeApi::AddLikeApi(std::string videoId) : BaseAPI("AddLikeApi", {{"videoId", std::move(videoId)}}) {}

GetMessageListAPI::GetMessageListAPI(long long page) : BaseAPI("GetMessageListAPI", {{"page", decimal(page)}}) {}

PostMessageReadAPI::PostMessageReadAPI(std::string messageId)
    : BaseAPI("PostMessageReadAPI", {{"messageId", std::move(messageId)}}) {}

GetMessageInfoAPI::GetMessageInfoAPI(std::string messageId)
    : BaseAPI("GetMessageInfoAPI", {{"messageId", std::move(messageId)}}) {}

GetSystemCountApi::GetSystemCountApi() : BaseAPI("GetSystemCountApi") {}

HomeMessageApi::HomeMessageApi() : BaseAPI("HomeMessageApi") {}

// The string is the lookup key and has to keep the row's spelling, "FeekBackApi".
FeekBackApi::FeekBackApi(std::string content) : BaseAPI("FeekBackApi", {{"content", std::move(content)}}) {}

GetServiceQQApi::GetServiceQQApi() : BaseAPI("GetServiceQQApi") {}

GetAppStoreVersionApi::GetAppStoreVersionApi() : BaseAPI("GetAppStoreVersionApi") {}

}  // namespace lz
