#pragma once
// What the invitation-code header tells its screen: a tap on the level field, on the brand
// field, or on "获取".
namespace kit {
class Button;
class TextField;
}  // namespace kit

namespace lz {

class CodeHerderViewDelegate {
 public:
  virtual ~CodeHerderViewDelegate() = default;
  virtual void selectedLevel(kit::TextField& levelTextField) = 0;
  virtual void selectedBrand(kit::TextField& brandTextField) = 0;
  virtual void getCodeAction(kit::Button& button) = 0;
};

}  // namespace lz
