// The grid with a cell editor open while a program changes its data
// (tests/grid/dataops/EditorThroughOpsWalk.h): every data operation, with
// every editor kind of the grid, one suite case per family of operations.

#include <gtest/gtest.h>

#include <QSet>

#include "tests/grid/dataops/EditorThroughOpsWalk.h"

// (tests/grid/dataops/KitGridShownTwinTest.cpp)
QStringList PublicDeclarations(const QString& Header, const QString& Class);

namespace {

class GridEditorThroughOps : public editorOps::TEditorOpsWalk {
 protected:
  void WalkFamily(const char* Family) {
    for (const QString& f : Walk(false, QString::fromLatin1(Family), kSeeds, 1)) ADD_FAILURE() << qPrintable(f);
  }
  static constexpr int kSeeds = 4;
};

TEST_F(GridEditorThroughOps, RowsAndColumns) { WalkFamily("rows and columns"); }
TEST_F(GridEditorThroughOps, Sorting) { WalkFamily("sorting"); }
TEST_F(GridEditorThroughOps, FilteringAndHiding) { WalkFamily("filtering and hiding"); }
TEST_F(GridEditorThroughOps, NodesAndGrouping) { WalkFamily("nodes and grouping"); }
TEST_F(GridEditorThroughOps, Clearing) { WalkFamily("clearing"); }
TEST_F(GridEditorThroughOps, LoadingAndPasting) { WalkFamily("loading and pasting"); }
TEST_F(GridEditorThroughOps, FillingAndMerging) { WalkFamily("filling and merging"); }

// The walk's operations are the grid's own: every public call of the grid
// (and of the framework grids it derives from) whose name is a data
// operation's is walked or left out with its reason, and nothing is named
// that the headers do not declare.
TEST(GridEditorThroughOpsTable, EveryDataOperationOfTheHeadersIsWalkedOrLeftOutWithItsReason) {
  static const QRegularExpression call(u"(\\w+)\\s*\\("_qs);
  static const QRegularExpression event(u"^(std::function<|T\\w+Event\\s)"_qs);
  QSet<QString> declared;
  const std::pair<const char*, const char*> classes[] = {{"grid/model/KitGrid.h", "TKitStringGrid"},
                                                         {"grid/model/BaseGrid.h", "TBaseGrid"},
                                                         {"platform/vcl/Grids.h", "TCustomGrid"},
                                                         {"platform/vcl/Grids.h", "TStringGrid"}};
  for (const auto& [header, cls] : classes)
    for (const QString& d : PublicDeclarations(QString::fromLatin1(header), QString::fromLatin1(cls))) {
      if (d.startsWith(u"using "_qs) || d.startsWith(u"TF_"_qs) || event.match(d).hasMatch()) continue;
      if (const auto m = call.match(d); m.hasMatch()) declared.insert(m.captured(1));
    }
  ASSERT_GT(declared.size(), 800) << "the grid's headers were not read";
  QSet<QString> walked;
  for (const editorOps::TOperation& op : editorOps::Operations()) {
    const QString name = QString::fromLatin1(op.Call);
    // (A person's gesture is named in words.)
    if (!name.contains(u' ')) {
      EXPECT_TRUE(declared.contains(name)) << qPrintable(name) << " is walked but the grid declares no such call";
      EXPECT_TRUE(editorOps::DataOperationNames().match(name).hasMatch())
          << qPrintable(name) << " is walked: its name belongs among the data operations' names";
    }
    walked.insert(name);
  }
  std::vector<int> used(editorOps::LeftOutCalls().size(), 0);
  for (const QString& name : declared) {
    if (!editorOps::DataOperationNames().match(name).hasMatch()) continue;
    int reasons = 0;
    for (size_t i = 0; i < editorOps::LeftOutCalls().size(); ++i)
      if (QRegularExpression(QString::fromLatin1(editorOps::LeftOutCalls()[i].Calls)).match(name).hasMatch()) {
        ++reasons;
        ++used[i];
      }
    if (walked.contains(name)) {
      EXPECT_EQ(reasons, 0) << qPrintable(name) << " is walked and left out";
      continue;
    }
    EXPECT_EQ(reasons, 1) << qPrintable(name) << " is a data operation of the grid that the walk "
                          << (reasons == 0 ? "neither walks nor leaves out with a reason" : "leaves out twice");
  }
  for (size_t i = 0; i < used.size(); ++i)
    EXPECT_GT(used[i], 0) << editorOps::LeftOutCalls()[i].Calls << " leaves out no call the grid declares";
}

}  // namespace
