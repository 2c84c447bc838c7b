// The grid with a cell editor open while a program changes its data
// (tests/grid/dataops/EditorThroughOpsWalk.h), with the drop-down editor
// kinds among the editors: this program links the drop-down library, whose
// editors the grid then opens (their lists hold items to pick).

#include <gtest/gtest.h>

#include "dropdowns/KitGridDropDownEditors.h"
#include "tests/grid/dataops/EditorThroughOpsWalk.h"

namespace {

class GridEditorThroughOpsDropDowns : public editorOps::TEditorOpsWalk {
 protected:
  void SetUp() override {
    RegisterGridDropDownEditors();
    // Items the lists offer, so that a key picks another.
    PrepareEditors = [](TKitStringGrid& g) {
      TKitDetailDropDown* detail = KitGridDropDownEditors::DetailPickerDropDown(&g);
      for (const char* c : {"Alpha", "Beta", "Gamma"}) detail->Items()->Add()->SetCaption(QString::fromLatin1(c));
      TKitMultiColumnDropDown* columns = KitGridDropDownEditors::GridDropDown(&g);
      columns->Columns()->Add();
      for (const char* c : {"Alpha", "Beta", "Gamma"}) columns->Items()->Add()->Text()->Add(QString::fromLatin1(c));
      columns->EndUpdate();
      TKitGridDropDown* grid = KitGridDropDownEditors::KitGridDropDown(&g);
      grid->Columns()->Add();
      for (const char* c : {"Alpha", "Beta", "Gamma"}) grid->Items()->Add()->Text()->Add(QString::fromLatin1(c));
      grid->EndUpdate();
      TKitImagePickerDropDown* images = KitGridDropDownEditors::ImagePickerDropDown(&g);
      for (const char* c : {"first", "second", "third"}) images->Items()->Add()->SetCaption(QString::fromLatin1(c));
    };
    TEditorOpsWalk::SetUp();
  }
  void WalkFamily(const char* Family) {
    // Seeds of their own, apart from the grid's walk's.
    for (const QString& f : Walk(true, QString::fromLatin1(Family), kSeeds, 101)) ADD_FAILURE() << qPrintable(f);
  }
  static constexpr int kSeeds = 4;
};

TEST_F(GridEditorThroughOpsDropDowns, RowsAndColumns) { WalkFamily("rows and columns"); }
TEST_F(GridEditorThroughOpsDropDowns, Sorting) { WalkFamily("sorting"); }
TEST_F(GridEditorThroughOpsDropDowns, FilteringAndHiding) { WalkFamily("filtering and hiding"); }
TEST_F(GridEditorThroughOpsDropDowns, NodesAndGrouping) { WalkFamily("nodes and grouping"); }
TEST_F(GridEditorThroughOpsDropDowns, Clearing) { WalkFamily("clearing"); }
TEST_F(GridEditorThroughOpsDropDowns, LoadingAndPasting) { WalkFamily("loading and pasting"); }
TEST_F(GridEditorThroughOpsDropDowns, FillingAndMerging) { WalkFamily("filling and merging"); }

}  // namespace
