#pragma once
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

// The developer editor's form: one input row per field of one tunable asset,
// written back on Save. Edits live in memory for the run; nothing goes to the
// store.
//
// A save is all or nothing: every row is parsed first, and one row that does
// not parse (or an upgrade name whose saved keys would land on other saved
// progress) leaves the asset as it was and the form open, with one error line.
// Beyond parsing nothing is checked: a range whose maximum is below its
// minimum is taken as typed, as a developer tool should.
class SetVariables : public eng::Component {
 public:
  ENG_TYPE(SetVariables)
  void VisitFields(eng::FieldVisitor& v) override;
  void VisitOperations(eng::OperationVisitor& v) override;

  // Rows for this asset's kind, replacing any rows shown.
  void Set(eng::Asset* currentVariable);
  // Writes the rows into the asset, then closes the form; on a refused row
  // writes nothing and stays open.
  void SaveVariables();
  void Back();
  void ClearAll();

  // The rows of the asset being edited, in creation order.
  [[nodiscard]] const std::vector<eng::Ref<eng::GameObject>>& Rows() const { return inputFields; }

  eng::TemplateRef inputAreaPrefab;
  eng::Ref<eng::Text> nameText;
  eng::Ref<eng::GameObject> content;

  // One row to show: label, content type and first text.
  struct RowSpec;

 private:
  void AddRow(const RowSpec& row);
  // Whole-program: upgrade buttons re-read a changed upgrade.
  static void RefreshUpgradeScreen();

  eng::Ref<eng::Asset> privateVariable;
  std::vector<eng::Ref<eng::GameObject>> inputFields;
};

}  // namespace game
