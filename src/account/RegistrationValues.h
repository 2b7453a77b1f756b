#pragma once
// The five values of the first registration step that the second step sends with its own:
// kept exactly as typed (or scanned, for the invitation code).
#include <string>
#include <utility>

namespace lz {

class RegistrationValues {
 public:
  const std::string& phone() const { return phone_; }
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  // The SMS code as the user typed it.
  const std::string& verifyCode() const { return verifyCode_; }
  void setVerifyCode(std::string verifyCode) { verifyCode_ = std::move(verifyCode); }
  const std::string& password() const { return password_; }
  void setPassword(std::string password) { password_ = std::move(password); }
  const std::string& payPassword() const { return payPassword_; }
  void setPayPassword(std::string payPassword) { payPassword_ = std::move(payPassword); }
  const std::string& inviteCode() const { return inviteCode_; }
  void setInviteCode(std::string inviteCode) { inviteCode_ = std::move(inviteCode); }

  // Takes all five at once.
  void setRegistrationValues(const RegistrationValues& values) { *this = values; }

 private:
  std::string phone_;
  std::string verifyCode_;
  std::string password_;
  std::string payPassword_;
  std::string inviteCode_;
};

}  // namespace lz
