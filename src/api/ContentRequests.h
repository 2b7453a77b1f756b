/*
 * Gives each content call its own type, so that a sent request can be read back as typed records.
 * An accessor passes its name to BaseAPI, which finds the key path and guard in the catalogue row,
 * while the template argument here decides the record type. The quoted name must therefore equal
 * the one in the row, or the accessor gives nothing.
 */
#pragma once
// Content requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "api/BaseAPI.h"
#include "content/records/ArticleCategoryModel.h"
#include "content/records/ArticleModel.h"
#include "content/records/MessageModel.h"
#include "content/records/VideoCategoryModel.h"
#include "content/records/VideoModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

class GetArticleCategoryAPI : public BaseAPI {
 public:
  GetArticleCategoryAPI();
  // The row guards this with `done`: a reply with `done` false gives nothing, even if it holds a
  // list.
  std::optional<std::vector<ArticleCategoryModel>> categoryList() const {
    return recordList<ArticleCategoryModel>("categoryList");
  }
};

class GetArticleListAPI : public BaseAPI {
 public:
  GetArticleListAPI(std::string categoryId, long long page, std::string searchValue);
  // The articles lie one level deeper than the categories, under result.data.
  std::optional<std::vector<ArticleModel>> articleList() const { return recordList<ArticleModel>("articleList"); }
};

class GetVideoCategoryAPI : public BaseAPI {
 public:
  GetVideoCategoryAPI();
  std::optional<std::vector<VideoCategoryModel>> categoryList() const {
    return recordList<VideoCategoryModel>("categoryList");
  }
};

class GetVideoListAPI : public BaseAPI {
 public:
  GetVideoListAPI(std::string categoryId, long long page, unsigned long type);
  std::optional<std::vector<VideoModel>> videoList() const { return recordList<VideoModel>("videoList"); }
};

// The row has no accessor, so the caller reads result() itself.
class GetVideoDetailApi : public BaseAPI {
 public:
  explicit GetVideoDetailApi(std::string videoId);
};

class AddLikeApi : public BaseAPI {
 public:
  explicit AddLikeApi(std::string videoId);
};

class GetMessageListAPI : public BaseAPI {
 public:
  explicit GetMessageListAPI(long long page);
  std::optional<std::vector<MessageModel>> messageList() const { return recordList<MessageModel>("messageList"); }
};

class PostMessageReadAPI : public BaseAPI {
 public:
  explicit PostMessageReadAPI(std::string messageId);
};

class GetMessageInfoAPI : public BaseAPI {
 public:
  explicit GetMessageInfoAPI(std::string messageId);
  // Maps the whole `result` to one record, not a list.
  std::optional<MessageModel> model() const { return record<MessageModel>("model"); }
};

class GetSystemCountApi : public BaseAPI {
 public:
  GetSystemCountApi();
};

class HomeMessageApi : public BaseAPI {
 public:
  HomeMessageApi();
};

class FeekBackApi : public BaseAPI {
 public:
  explicit FeekBackApi(std::string content);
};

class GetServiceQQApi : public BaseAPI {
 public:
  GetServiceQQApi();
};

// The reply comes from the store lookup and lacks the server's envelope, so read it through
// reply() and not through done() or result().
class GetAppStoreVersionApi : public BaseAPI {
 public:
  GetAppStoreVersionApi();
};

}  // namespace lz
