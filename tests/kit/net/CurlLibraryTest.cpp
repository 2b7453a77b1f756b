/*
 * Checks that curl's set and get calls, used through this header, hand on an argument of the kind
 * an option takes and answer another kind with an error code. The first test gives matching
 * arguments and reads some values back; the second gives mismatched ones and expects a refusal at
 * run time. Both work on one easy and one multi handle that the fixture frees, and no transfer is
 * ever started.
 */
#include "kit/net/CurlLibrary.h"
#include "kit/net/TransportRules.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::size_t ignoreBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }
int ignoreSocket(CURL*, curl_socket_t, int, void*, void*) { return 0; }

class CurlLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::TransportRules::initialiseLibrary(); }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{curl_easy_init(), &curl_easy_cleanup};
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{curl_multi_init(), &curl_multi_cleanup};
};

TEST_F(CurlLibraryTest, HandsOnEachArgumentOfTheKindItsOptionTakes) {
  CURL* easy = easy_.get();
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 250L), CURLE_OK);
  // The cast comes before the shift because 1 << 40 doesn't fit in a 32-bit int.
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(1) << 40), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ignoreBody), CURLE_OK);
  char mark[] = "mine";
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_PRIVATE, mark), CURLE_OK);
  char* kept = nullptr;
  ASSERT_EQ(curl_easy_getinfo(easy, CURLINFO_PRIVATE, &kept), CURLE_OK);
  // Both sides are char pointers, so this compares addresses: curl must return the very pointer it
  // was given, not a copy of the text.
  EXPECT_EQ(kept, mark);
  // Starts at a value the call shouldn't give, so the 0 below proves that it was written; length
  // does the same with 0 and -1.
  long status = -1;
  EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
  EXPECT_EQ(status, 0);
  curl_off_t length = 0;
  EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length), CURLE_OK);
  EXPECT_EQ(length, -1);  // none announced yet
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, ignoreSocket), CURLM_OK);
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this), CURLM_OK);
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, 260L), CURLM_OK);
}

TEST_F(CurlLibraryTest, RefusesAnArgumentOfAnotherKindThanItsOptionTakes) {
  CURL* easy = easy_.get();
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_URL, 1L), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<const void*>("250")), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_WRITEDATA, ignoreBody), CURLE_BAD_FUNCTION_ARGUMENT);
  char* text = nullptr;
  long number = 0;
  EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &text), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &number), CURLE_BAD_FUNCTION_ARGUMENT);
  // The multi calls have their own result type, so a refusal is CURLM_UNKNOWN_OPTION here and not
  // the easy calls' code.
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_MAXCONNECTS, static_cast<const void*>(this)),
            CURLM_UNKNOWN_OPTION);
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, ignoreSocket), CURLM_UNKNOWN_OPTION);
  EXPECT_EQ(curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, 1L), CURLM_UNKNOWN_OPTION);
}

}  // namespace
