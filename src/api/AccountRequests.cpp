/*
 * Turns typed constructor arguments into the named parameters of a request. Each constructor
 * passes BaseAPI its own class name, then the parameters if it has some, and last the image if it
 * takes one. Values go in as given: nothing is compared, trimmed or rejected here, so checks
 * belong to the caller. The parameter names in quotes are data, so renaming a C++ argument does
 * not rename them.
 */
#include "api/AccountRequests.h"

#include "kit/foundation/Crypto.h"

#include <string_view>
#include <utility>

namespace lz {

// The password is passed on as given; this constructor does not call md5.
LoginApi::LoginApi(std::string phone, std::string password)
    : BaseAPI("LoginApi", {{"phone", std::move(phone)}, {"password", std::move(password)}}) {}

// Going through c_str() cuts the text at its first zero byte: the five bytes a, b, 0, c, d hash as
// "ab". Passing the string directly would hash all five.
std::string LoginApi::md5(const std::string& text) { return kit::crypto::md5Hex(std::string_view(text.c_str())); }

GetVerifyCodeApi::GetVerifyCodeApi(std::string phone) : BaseAPI("GetVerifyCodeApi", {{"phone", std::move(phone)}}) {}

CheckInviteCodeApi::CheckInviteCodeApi(std::string inviteCode)
    : BaseAPI("CheckInviteCodeApi", {{"inviteCode", std::move(inviteCode)}}) {}

// Each argument is moved from once, so none may be read after its entry. An empty string still
// makes an entry, which is how the VIP step sends gender, idCard, idCardAddress, address and
// wechatName.
RegisterApi::RegisterApi(std::string phone, std::string verifyCode, std::string password, std::string payPassword,
                         std::string inviteCode, std::string realName, std::string gender, std::string idCard,
                         std::string idCardAddress, std::string address, std::string wechat, std::string wechatName)
    : BaseAPI("RegisterApi", {{"phone", std::move(phone)},
                              {"verifyCode", std::move(verifyCode)},
                              {"password", std::move(password)},
                              {"payPassword", std::move(payPassword)},
                              {"inviteCode", std::move(inviteCode)},
                              {"realName", std::move(realName)},
                              {"gender", std::move(gender)},
                              {"idCard", std::move(idCard)},
                              {"idCardAddress", std::move(idCardAddress)},
                              {"address", std::move(address)},
                              {"wechat", std::move(wechat)},
                              {"wechatName", std::move(wechatName)}}) {}

// Takes the same phone parameter as GetVerifyCodeApi; the request name is what tells the two
// apart.
GetFindPasswordVerifyCodeApi::GetFindPasswordVerifyCodeApi(std::string phone)
    : BaseAPI("GetFindPasswordVerifyCodeApi", {{"phone", std::move(phone)}}) {}

// Both passwords are sent, and no comparison is made between them here.
FindPasswordApi::FindPasswordApi(std::string phone, std::string verify, std::string password,
                                 std::string confirmPassword)
    : BaseAPI("FindPasswordApi", {{"phone", std::move(phone)},
                                  {"verify", std::move(verify)},
                                  {"password", std::move(password)},
                                  {"confirmPassword", std::move(confirmPassword)}}) {}

// The portrait is the sixth argument but goes to BaseAPI apart from the text parameters. It may be
// std::nullopt, as in the password change, where the five profile texts are empty strings and
// still get their entries.
UpdateInformationApi::UpdateInformationApi(std::string wechatId, std::string provinceId, std::string cityId,
                                           std::string areaId, std::string address, ImageData portrait,
                                           std::string oldPassword, std::string newPassword,
                                           std::string confirmPassword)
    : BaseAPI("UpdateInformationApi",
              {{"wechatId", std::move(wechatId)},
               {"provinceId", std::move(provinceId)},
               {"cityId", std::move(cityId)},
               {"areaId", std::move(areaId)},
               {"address", std::move(address)},
               {"oldPassword", std::move(oldPassword)},
               {"newPassword", std::move(newPassword)},
               {"confirmPassword", std::move(confirmPassword)}},
              std::move(portrait)) {}

GetAuditInfoApi::GetAuditInfoApi() : BaseAPI("GetAuditInfoApi") {}

// The image comes first in this argument list and last in the call to BaseAPI. Beyond the personal
// texts that UpgradeApi also takes, this request carries realName and wechatId.
UpdateAuditInfoApi::UpdateAuditInfoApi(ImageData inhand, std::string wechatName, std::string sex, std::string idCardNo,
                                       std::string idCardAddress, std::string nowAddress, std::string realName,
                                       std::string wechatId)
    : BaseAPI("UpdateAuditInfoApi",
              {{"wechatName", std::move(wechatName)},
               {"sex", std::move(sex)},
               {"idCardNo", std::move(idCardNo)},
               {"idCardAddress", std::move(idCardAddress)},
               {"nowAddress", std::move(nowAddress)},
               {"realName", std::move(realName)},
               {"wechatId", std::move(wechatId)}},
              std::move(inhand)) {}

ChangeGradeApi::ChangeGradeApi() : BaseAPI("ChangeGradeApi") {}

// The target level arrives as text, so a caller with a number converts it first; the image is the
// second argument here, not the first.
UpgradeApi::UpgradeApi(std::string toLevel, ImageData inhand, std::string wechatName, std::string sex,
                       std::string idCardNo, std::string idCardAddress, std::string nowAddress)
    : BaseAPI("UpgradeApi",
              {{"toLevel", std::move(toLevel)},
               {"wechatName", std::move(wechatName)},
               {"sex", std::move(sex)},
               {"idCardNo", std::move(idCardNo)},
               {"idCardAddress", std::move(idCardAddress)},
               {"nowAddress", std::move(nowAddress)}},
              std::move(inhand)) {}

CancelGradeApi::CancelGradeApi() : BaseAPI("CancelGradeApi") {}

CheckGradeStatusApi::CheckGradeStatusApi() : BaseAPI("CheckGradeStatusApi") {}

GetLevelListAPI::GetLevelListAPI() : BaseAPI("GetLevelListAPI") {}

// The level is a number in the interface and becomes text for the parameter, so level 5 is sent as
// "5"; type is passed on as given.
GetInviteCodeAPI::GetInviteCodeAPI(long long level, std::string type)
    : BaseAPI("GetInviteCodeAPI", {{"level", decimal(level)}, {"type", std::move(type)}}) {}

GetInviteCodeListAPI::GetInviteCodeListAPI() : BaseAPI("GetInviteCodeListAPI") {}

GetMyPhoneVerifyCodeApi::GetMyPhoneVerifyCodeApi(std::string phone)
    : BaseAPI("GetMyPhoneVerifyCodeApi", {{"phone", std::move(phone)}}) {}

// The phone is sent again next to the code, so the request does not depend on an earlier
// GetMyPhoneVerifyCodeApi object.
EditMyPhoneApi::EditMyPhoneApi(std::string phone, std::string verify)
    : BaseAPI("EditMyPhoneApi", {{"phone", std::move(phone)}, {"verify", std::move(verify)}}) {}

GetAuthorizationLetterApi::GetAuthorizationLetterApi() : BaseAPI("GetAuthorizationLetterApi") {}

// Takes no arguments: the request names no user, and its reply is read through infomationModel().
GetInformationApi::GetInformationApi() : BaseAPI("GetInformationApi") {}

}  // namespace lz
