#pragma once
// The account forms' own rows on the shared page look (PageStyle): step images, rows of an
// icon and a 14-point field separated by thin grey lines, and the sex choice.
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class AccountForm {
 public:
  static std::shared_ptr<kit::ImageView> stepImage(const std::string& imageName);
  // The sex row of the personal-data forms: the grey caption "性别" and the two choices, black
  // 14-point titles with the image "unpressed", or "pressed" while selected.
  static std::shared_ptr<kit::Label> sexLabel();
  static std::shared_ptr<kit::Button> sexButton(const std::string& title);

  // A white panel 20 points below the top of the page, full width, holding two rows of an
  // icon (15 points from the left, centred on its row) and a field (10 points right of the
  // first icon, to the right edge), with a line between them; it ends at the second field.
  struct TwoRowPanel {
    std::shared_ptr<kit::View> panel;
    std::shared_ptr<kit::ImageView> firstIcon;
    std::shared_ptr<kit::TextField> firstField;
    std::shared_ptr<kit::View> line;
    std::shared_ptr<kit::ImageView> secondIcon;
    std::shared_ptr<kit::TextField> secondField;
  };
  // Adds the rows to the panel and the panel to the page, then lays them out. Icons keep
  // their image's size unless one is given for the first.
  static void placeTwoRowPanel(const std::shared_ptr<kit::View>& page, const TwoRowPanel& rows,
                               std::optional<kit::Size> firstIconSize = std::nullopt);
  // One row of a personal-data form: an icon and its field, or (no field) the icon alone with
  // 15 points above and below it, as in the sex row.
  struct FormRow {
    std::shared_ptr<kit::ImageView> icon;
    std::shared_ptr<kit::TextField> field;
  };
  // Places the rows top to bottom from the panel's top, each `lines[i]` (already in the panel)
  // right under row i, each next row under its line. Icons sit 15 points in, centred on their
  // fields; fields run 44 points high from 10 points right of the first icon to the right edge.
  static void placeRows(const std::shared_ptr<kit::View>& panel, const std::vector<FormRow>& rows,
                        const std::vector<std::shared_ptr<kit::View>>& lines);
  // The sex row: "性别" where the fields start, "男" 50 points right of it, "女" 100 points
  // right of "男", all centred on the row's icon.
  static void placeSexChoice(const FormRow& sexRow, const std::shared_ptr<kit::View>& firstIcon,
                             const std::shared_ptr<kit::Label>& label, const std::shared_ptr<kit::Button>& man,
                             const std::shared_ptr<kit::Button>& lady);
};

}  // namespace lz
