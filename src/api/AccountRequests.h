/*
 * Gives each account request its own type: the constructor fixes what is sent, and the accessors,
 * where a class has them, read the reply through BaseAPI. Accessors look a value up by a quoted
 * property name and return an optional, so callers must test it before use. Records are built with
 * the modelTable of their type.
 */
#pragma once
// Account and membership requests. Each class is its catalogue row (Endpoint) plus the values of its
// initialiser, in the order the initialiser names them.
#include "account/records/InformationModel.h"
#include "account/records/InviteCodeModel.h"
#include "account/records/LevelModel.h"
#include "api/BaseAPI.h"

#include <optional>
#include <string>
#include <vector>

namespace lz {

// The login values are fixed at construction; md5 is static, so a caller can hash a text before it
// has a request.
class LoginApi : public BaseAPI {
 public:
  LoginApi(std::string phone, std::string password);
  // 32 lowercase hex digits of the MD5 of the text up to its first zero byte.
  static std::string md5(const std::string& text);
};

class GetVerifyCodeApi : public BaseAPI {
 public:
  explicit GetVerifyCodeApi(std::string phone);
  // The quoted name is the lookup key and must match the property name registered for this
  // request; renaming the method alone changes nothing in the lookup. The value comes back as raw
  // Json, so the caller decides how to read it.
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

class CheckInviteCodeApi : public BaseAPI {
 public:
  explicit CheckInviteCodeApi(std::string inviteCode);
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

// Twelve strings in a row: the compiler cannot notice two swapped arguments, so check the order at
// each call. Both registration steps' values travel in this one request.
class RegisterApi : public BaseAPI {
 public:
  RegisterApi(std::string phone, std::string verifyCode, std::string password, std::string payPassword,
              std::string inviteCode, std::string realName, std::string gender, std::string idCard,
              std::string idCardAddress, std::string address, std::string wechat, std::string wechatName);
};

class GetFindPasswordVerifyCodeApi : public BaseAPI {
 public:
  explicit GetFindPasswordVerifyCodeApi(std::string phone);
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

class FindPasswordApi : public BaseAPI {
 public:
  FindPasswordApi(std::string phone, std::string verify, std::string password, std::string confirmPassword);
};

// Serves partial changes too: the password screen fills only the last three arguments and passes
// empty texts and no portrait for the others.
class UpdateInformationApi : public BaseAPI {
 public:
  UpdateInformationApi(std::string wechatId, std::string provinceId, std::string cityId, std::string areaId,
                       std::string address, ImageData portrait, std::string oldPassword, std::string newPassword,
                       std::string confirmPassword);
};

class GetAuditInfoApi : public BaseAPI {
 public:
  GetAuditInfoApi();
};

class UpdateAuditInfoApi : public BaseAPI {
 public:
  UpdateAuditInfoApi(ImageData inhand, std::string wechatName, std::string sex, std::string idCardNo,
                     std::string idCardAddress, std::string nowAddress, std::string realName, std::string wechatId);
};

// Declares no accessor of its own, so this type adds only its request name to what BaseAPI offers.
class ChangeGradeApi : public BaseAPI {
 public:
  ChangeGradeApi();
};

class UpgradeApi : public BaseAPI {
 public:
  UpgradeApi(std::string toLevel, ImageData inhand, std::string wechatName, std::string sex, std::string idCardNo,
             std::string idCardAddress, std::string nowAddress);
};

class CancelGradeApi : public BaseAPI {
 public:
  CancelGradeApi();
};

class CheckGradeStatusApi : public BaseAPI {
 public:
  CheckGradeStatusApi();
};

class GetLevelListAPI : public BaseAPI {
 public:
  GetLevelListAPI();
  // An empty optional and an empty list are different answers, so test the optional before
  // looping.
  std::optional<std::vector<LevelModel>> levelList() const { return recordList<LevelModel>("levelList"); }
};

class GetInviteCodeAPI : public BaseAPI {
 public:
  GetInviteCodeAPI(long long level, std::string type);
  // The record is returned by value; copies made from it share its QR picture.
  std::optional<InviteCodeModel> model() const { return record<InviteCodeModel>("model"); }
};

class GetInviteCodeListAPI : public BaseAPI {
 public:
  GetInviteCodeListAPI();
  // The records carry only the code text at this point; a picture is drawn when qrCodeImage() is
  // called on one.
  std::optional<std::vector<InviteCodeModel>> inviteCodeList() const {
    return recordList<InviteCodeModel>("inviteCodeList");
  }
};

class GetMyPhoneVerifyCodeApi : public BaseAPI {
 public:
  explicit GetMyPhoneVerifyCodeApi(std::string phone);
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

// Sends the phone and the code that goes with it, and has a verifyVode accessor like the requests
// that ask for a code.
class EditMyPhoneApi : public BaseAPI {
 public:
  EditMyPhoneApi(std::string phone, std::string verify);
  std::optional<kit::Json> verifyVode() const { return rawValue("verifyVode"); }
};

class GetAuthorizationLetterApi : public BaseAPI {
 public:
  GetAuthorizationLetterApi();
};

class GetInformationApi : public BaseAPI {
 public:
  GetInformationApi();
  // The returned record is what copyIntoSession is called on; reading it here leaves the session
  // unchanged.
  std::optional<InformationModel> infomationModel() const { return record<InformationModel>("infomationModel"); }
};

}  // namespace lz
