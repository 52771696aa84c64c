/*
 * Turns one asset into editable text rows and the edited texts back into its fields. Set asks
 * RowsFor for the row descriptions and AddRow spawns them; SaveVariables gathers the texts,
 * Collect pairs them with the fields, and PendingSave parses them and holds the writes until all
 * have passed. A row is tied to its field by index alone, so RowsFor, Collect and inputFields must
 * keep the same order. Saving and going back both clear the rows and hide the form.
 */
#include "game/upgrades/SetVariables.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/InputField.h"
#include "game/core/BoolVariable.h"
#include "game/core/ClampVariable.h"
#include "game/core/Data.h"
#include "game/core/FloatListVariable.h"
#include "game/core/FloatVariable.h"
#include "game/core/IntListVariable.h"
#include "game/core/IntVariable.h"
#include "game/core/StringVariable.h"
#include "game/core/UpgradeVariable.h"
#include "game/screens/PanelManager.h"
#include "game/upgrades/UpgradePanel.h"
#include "game/upgrades/VariablesData.h"

namespace game {

using Type = eng::InputField::ContentType;

struct SetVariables::RowSpec {
  std::string label;
  std::optional<Type> type;  // none: the row keeps its own
  std::string text;
  std::string placeholder;  // set only when not empty
};

namespace {

std::string IntText(int v) { return std::to_string(v); }
std::string FloatText(float v) { return eng::NumberFormat::General(v); }
std::string ValueLabel(size_t i) { return "Value " + std::to_string(i); }

template <class T>
T* As(eng::Asset* a) {
  return VariablesData::As<T>(a);
}

// The saved progress keys an upgrade's "Level" and "Amount" keys must not hit.
bool IsProgressKey(const std::string& key) {
  const std::string* keys[] = {&Data::Level,
                               &Data::TotalCurrency,
                               &Data::SessionCurrency,
                               &Data::Sound,
                               &Data::Vibration,
                               &Data::HighestScore,
                               &Data::CurrentCharacter,
                               &Data::Version,
                               &Data::AppTrackingTransparencyShown,
                               &Data::HighscoreZPos,
                               &Data::ObjectType1,
                               &Data::ObjectType2,
                               &Data::IngameWeapon,
                               &Data::IngameMetal,
                               &Data::IngameObjectSaved,
                               &Data::Rank,
                               &Data::PistonLevel,
                               &Data::ProgressPercentage};
  return std::any_of(std::begin(keys), std::end(keys), [&](const std::string* k) { return *k == key; });
}

// For " ab " the first kept index is 1 and the last is 2, giving a length of 2. Text of nothing
// but these blanks leaves early, so the second search cannot fail.
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Parses the rows of one save before anything is written: the writes are
// kept and run only when every row was taken.
class PendingSave {
 public:
  // The two lists run in parallel, one entry per row. Labels serve only the refusal message.
  PendingSave(std::vector<std::string> texts, std::vector<std::string> labels)
      : texts_(std::move(texts)), labels_(std::move(labels)) {}

  // The queued write holds a reference to the field, not a copy: the asset must stay alive, and a
  // list holding the field must not be resized, until Apply has run. The other field methods
  // follow the same rule.
  void Int(size_t row, int& field) {
    const std::string* t = Text(row);
    if (!t) return;
    int v = 0;
    if (!eng::NumberFormat::ParseInt(*t, v)) return Refuse(row, "is not a whole number in the 32-bit range");
    writes_.push_back([&field, v] { field = v; });
  }
  void Float(size_t row, float& field) {
    const std::string* t = Text(row);
    if (!t) return;
    float v = 0;
    if (!eng::NumberFormat::ParseFloat(*t, v)) return Refuse(row, "is not a decimal number");
    writes_.push_back([&field, v] { field = v; });
  }
  void Bool(size_t row, bool& field) {
    const std::string* t = Text(row);
    if (!t) return;
    int v = 0;
    if (!eng::NumberFormat::ParseInt(*t, v)) return Refuse(row, "is not a whole number (0 or 1)");
    // Any whole number other than 0 counts as true, so 2 is taken as well as 1.
    writes_.push_back([&field, v] { field = v != 0; });
  }
  // Since empty text means "leave alone", a string field cannot be blanked through the form. The
  // text is copied into the write, which therefore does not depend on texts_.
  void String(size_t row, std::string& field) {
    const std::string* t = Text(row);
    if (!t) return;
    writes_.push_back([&field, v = *t] { field = v; });
  }
  // An upgrade name is the stem of its saved keys.
  void UpgradeName(size_t row, std::string& field) {
    const std::string* t = Text(row);
    if (!t) return;
    // Trimming serves this test only; an accepted name is stored with its outer spaces as typed. A
    // wholly empty text never gets here and keeps the old name.
    if (Trimmed(*t).empty()) return Refuse(row, "is blank: an upgrade needs a name");
    // Both keys are tried before the write is queued, as the name feeds the level key and the
    // amount key alike.
    for (const std::string* suffix : {&Data::Level, &Data::Amount})
      if (IsProgressKey(*t + *suffix))
        return Refuse(row, "would make the upgrade's saved key \"" + *t + *suffix +
                               "\", which holds other saved progress");
    writes_.push_back([&field, v = *t] { field = v; });
  }

  [[nodiscard]] bool Refused() const { return !refusal_.empty(); }
  [[nodiscard]] const std::string& Refusal() const { return refusal_; }
  // Does not look at the refusal itself: writes queued by rows ahead of a refused one are still in
  // the list, so the caller must check Refused first.
  void Apply() {
    for (auto& w : writes_) w();
  }

 private:
  // Empty or missing text leaves its field as it is.
  const std::string* Text(size_t row) const {
    // After the first refusal this gives null for the remaining rows, so they are neither parsed
    // nor able to replace the message. The size check covers a form with fewer rows than the asset
    // has fields.
    if (Refused() || row >= texts_.size() || texts_[row].empty()) return nullptr;
    return &texts_[row];
  }
  // Called only after Text has returned this row's text, so the index is in range. The message
  // contains quotes even for an empty label, which lets Refused use emptiness as its flag.
  void Refuse(size_t row, const std::string& why) {
    refusal_ = "\"" + labels_[row] + "\": \"" + texts_[row] + "\" " + why;
  }

  std::vector<std::string> texts_, labels_;
  std::vector<std::function<void()>> writes_;
  std::string refusal_;
};

// Describes the rows of an asset in the order Collect reads them back. A new kind or field has to
// be added at the same place in both. An asset that matches none of the kinds gives an empty list,
// and Set then shows no rows.
std::vector<SetVariables::RowSpec> RowsFor(eng::Asset* a) {
  using Row = SetVariables::RowSpec;
  std::vector<Row> rows;
  // Row 0 of the kinds that use this helper. An upgrade has no ID row and starts with its name
  // instead.
  auto id = [&](int v) { rows.push_back({"ID", Type::IntegerNumber, IntText(v), ""}); };
  if (auto* v = As<IntListVariable>(a)) {
    id(v->Id);
    for (size_t i = 0; i < v->Value.size(); ++i)
      rows.push_back({ValueLabel(i), Type::IntegerNumber, IntText(v->Value[i]), ""});
  } else if (auto* v = As<FloatListVariable>(a)) {
    id(v->Id);
    for (size_t i = 0; i < v->Value.size(); ++i)
      rows.push_back({ValueLabel(i), Type::DecimalNumber, FloatText(v->Value[i]), ""});
  } else if (auto* v = As<BoolVariable>(a)) {
    id(v->Id);
    // The current value is not shown: the developer types the new one.
    rows.push_back({"Value", Type::IntegerNumber, "", "0 or 1"});
  } else if (auto* v = As<ClampVariable>(a)) {
    id(v->Id);
    rows.push_back({"Max Value", Type::DecimalNumber, FloatText(v->MaxValue), ""});
    rows.push_back({"Min Value", Type::DecimalNumber, FloatText(v->MinValue), ""});
  } else if (auto* v = As<FloatVariable>(a)) {
    id(v->Id);
    rows.push_back({"Value", Type::DecimalNumber, FloatText(v->Value), ""});
  } else if (auto* v = As<IntVariable>(a)) {
    id(v->Id);
    rows.push_back({"Value", Type::IntegerNumber, IntText(v->Value), ""});
  } else if (auto* v = As<StringVariable>(a)) {
    id(v->Id);
    // Free text: without a type here, the content type set in the row template stays in force.
    rows.push_back({"Value", std::nullopt, v->Value, ""});
  } else if (auto* v = As<UpgradeVariable>(a)) {
    // valueIncreasePerLevel is not offered.
    rows.push_back({"Name", std::nullopt, v->UpgradeName, ""});
    rows.push_back({"Upgrade Max Level", Type::IntegerNumber, IntText(v->UpgradeMaxLevel), ""});
    rows.push_back({"Initial Price", Type::DecimalNumber, FloatText(v->InitialPrice), ""});
    rows.push_back({"Initial Value", Type::DecimalNumber, FloatText(v->InitialValue), ""});
    rows.push_back({"Increase Per Level", Type::DecimalNumber, FloatText(v->increasePerLevel), ""});
    rows.push_back({"Increase Of Increase", Type::DecimalNumber, FloatText(v->increaseOfIncrease), ""});
    // Prices follow six fixed rows, so "Value 0" is row 6.
    for (size_t i = 0; i < v->upgradePrices.size(); ++i)
      rows.push_back({ValueLabel(i), Type::DecimalNumber, FloatText(v->upgradePrices[i]), ""});
  }
  return rows;
}

// Row k of the form into the asset's fields, for the asset's exact kind.
void Collect(eng::Asset* a, PendingSave& p) {
  // List lengths are read from the asset again at save time. The form changes elements but never
  // adds or removes any.
  if (auto* v = As<IntListVariable>(a)) {
    p.Int(0, v->Id);
    for (size_t i = 0; i < v->Value.size(); ++i) p.Int(i + 1, v->Value[i]);
  } else if (auto* v = As<FloatListVariable>(a)) {
    p.Int(0, v->Id);
    for (size_t i = 0; i < v->Value.size(); ++i) p.Float(i + 1, v->Value[i]);
  } else if (auto* v = As<BoolVariable>(a)) {
    p.Int(0, v->Id);
    p.Bool(1, v->Value);
  } else if (auto* v = As<ClampVariable>(a)) {
    p.Int(0, v->Id);
    p.Float(1, v->MaxValue);
    p.Float(2, v->MinValue);
  } else if (auto* v = As<FloatVariable>(a)) {
    p.Int(0, v->Id);
    p.Float(1, v->Value);
  } else if (auto* v = As<IntVariable>(a)) {
    p.Int(0, v->Id);
    p.Int(1, v->Value);
  } else if (auto* v = As<StringVariable>(a)) {
    p.Int(0, v->Id);
    p.String(1, v->Value);
  } else if (auto* v = As<UpgradeVariable>(a)) {
    p.UpgradeName(0, v->UpgradeName);
    p.Int(1, v->UpgradeMaxLevel);
    p.Float(2, v->InitialPrice);
    p.Float(3, v->InitialValue);
    p.Float(4, v->increasePerLevel);
    p.Float(5, v->increaseOfIncrease);
    // The offset skips the six fixed rows: upgradePrices[2] comes from row 8.
    for (size_t i = 0; i < v->upgradePrices.size(); ++i) p.Float(6 + i, v->upgradePrices[i]);
  }
}

eng::Text* TextAt(eng::GameObject* go) { return go ? go->GetComponent<eng::Text>() : nullptr; }

}  // namespace

void SetVariables::VisitFields(eng::FieldVisitor& v) {
  v.Field("inputAreaPrefab", inputAreaPrefab);
  v.Field("nameText", nameText);
  v.Field("content", content);
}

void SetVariables::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("SaveVariables", [this] { SaveVariables(); });
  v.Operation("Back", [this] { Back(); });
  v.Operation("ClearAll", [this] { ClearAll(); });
}

void SetVariables::Set(eng::Asset* currentVariable) {
  // Rows of an asset opened before are gone, not left on screen unsaved.
  ClearAll();
  // Remembered before the checks below, which can leave the form without rows; a save then finds
  // no texts and changes nothing.
  privateVariable = currentVariable;
  if (nameText)
    nameText->text = currentVariable ? currentVariable->Name() : std::string();
  else
    eng::Log::Error("Editor form " + gameObject()->Path() + " has no name label (nameText); no name shown.");
  const std::vector<RowSpec> rows = RowsFor(currentVariable);
  if (rows.empty()) return;
  if (!content) {
    eng::Log::Error("Editor form " + gameObject()->Path() +
                    " has no row container (content); no rows shown.");
    return;
  }
  if (!inputAreaPrefab.IsSet()) {
    eng::Log::Error("Editor form " + gameObject()->Path() +
                    " has no row template (inputAreaPrefab); no rows shown.");
    return;
  }
  for (const RowSpec& row : rows) AddRow(row);
}

void SetVariables::AddRow(const RowSpec& row) {
  // Spawned under content, which is what lets ClearAll find the row again. The quaternion takes w
  // first, so this is no rotation.
  eng::GameObject* go =
      GetEngine().Instantiate(inputAreaPrefab.name, glm::vec3(0), glm::quat(1, 0, 0, 0), content.get());
  if (!go) return;
  go->SetName(row.label);
  // Kept even when incomplete, so row k still means field k on save.
  inputFields.emplace_back(go);
  // The row template must have the input field on child 0 and the label on child 1. A missing part
  // is logged and the rest of the row is still set up.
  eng::GameObject* fieldObject = go->GetChild(0);
  auto* field = fieldObject ? fieldObject->GetComponent<eng::InputField>() : nullptr;
  if (eng::Text* label = TextAt(go->GetChild(1)))
    label->text = row.label;
  else
    eng::Log::Error("Editor row " + go->Path() +
                    " has no label (a Text at child 1); the row shows no label.");
  if (!field) {
    eng::Log::Error("Editor row " + go->Path() + " has no input field at child 0; the row cannot be edited.");
    return;
  }
  if (row.type) field->contentType = *row.type;
  field->SetText(row.text);
  if (row.placeholder.empty()) return;
  if (eng::Text* placeholder = TextAt(fieldObject->GetChild(0)))
    placeholder->text = row.placeholder;
  else
    eng::Log::Error("Editor row " + go->Path() +
                    " has no placeholder (a Text at child 0 of its input field).");
}

// Gathers the texts, parses them all, and only then touches the asset. A refusal returns before
// the rows are cleared, so what was typed stays on screen for correction.
void SetVariables::SaveVariables() {
  std::vector<std::string> texts, labels;
  for (auto& row : inputFields) {
    const auto* field = row ? row->GetComponentInChildren<eng::InputField>(true) : nullptr;
    // A row without a field still adds an empty text: it holds the row's place, so later texts do
    // not slide onto the wrong fields, and it leaves its own field unchanged.
    texts.push_back(field ? field->GetText() : std::string());
    labels.push_back(row ? row->Name() : std::string());
  }
  PendingSave pending(std::move(texts), std::move(labels));
  eng::Asset* asset = privateVariable.get();
  Collect(asset, pending);
  if (pending.Refused()) {
    eng::Log::Error("Editor: " + (asset ? asset->Name() : std::string("asset")) + " not saved, row " +
                    pending.Refusal() + "; nothing was changed.");
    return;
  }
  pending.Apply();
  // Runs after Apply, so the buttons read the new prices and names. Other kinds do not trigger a
  // refresh.
  if (As<UpgradeVariable>(asset)) RefreshUpgradeScreen();
  ClearAll();
  gameObject()->SetActive(false);
}

void SetVariables::RefreshUpgradeScreen() {
  // The buttons read prices and names only when checked; a shown screen
  // re-checks now, a hidden one does so when it shows.
  UpgradePanel* panel = PanelManager::GetPanel<UpgradePanel>();
  if (panel && panel->gameObject()->ActiveInHierarchy()) panel->SetButtons();
}

// Drops the edits: typed text lives only in the rows until a save, so the asset needs no undoing.
void SetVariables::Back() {
  ClearAll();
  gameObject()->SetActive(false);
}

// Destroys whatever sits under content, including children that AddRow did not make.
// privateVariable is kept, but with inputFields empty a save that follows has no texts and so
// writes nothing.
void SetVariables::ClearAll() {
  if (content)
    for (eng::GameObject* child : content->Children()) GetEngine().Destroy(child);
  inputFields.clear();
}

}  // namespace game
