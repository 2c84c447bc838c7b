// The cell graphic object: its setters, angle and picture-size rules, who
// owns what (the cell owns the graphics it made; handed-in objects stay
// their owner's), foreign objects in the graphic slot, the shared row check
// box, and the size a graphic claims.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"

using gridtest::NewGrid;

namespace {

// SetAngle always switches the type to ctRotated and brings the angle into 0..360. It keeps 360
// itself but turns -360 into 0. For example, -1000 gives 80 (-1000 + 3 × 360) and 721 gives 1 (721
// − 2 × 360).
TEST(CellGraphic, AngleIsBroughtIntoRange) {
  const struct {
    int16_t In;
    int Out;
  } cases[] = {{-30, 330}, {400, 40}, {360, 360}, {0, 0}, {-360, 0}, {-1000, 80}, {721, 1}};
  for (const auto& c : cases) {
    TCellGraphic g;
    g.SetAngle(c.In);
    EXPECT_EQ(g.CellType(), ctRotated);
    EXPECT_EQ(g.CellAngle(), c.Out) << c.In;
  }
}

// The picture is 40×20. Stretch fills the area less the padding once per side, so 100×50 with
// padding 4 gives 96×46. Shrink keeps the picture size when it fits and otherwise answers the
// area, giving 30×100. The aspect-ratio modes scale by the tighter side: 80×10 gives 20×10 and
// 30×5 gives 10×5.
TEST(CellGraphic, PictureSizeByStretchMode) {
  TPicture picture;
  picture.Bitmap()->SetSize(40, 20);
  const struct {
    TStretchMode Mode;
    int Padding;
    int AreaW, AreaH;
    TPoint Expected;
  } cases[] = {
      {noStretch, 0, 100, 100, {40, 20}},
      {Stretch, 0, 100, 50, {100, 50}},
      {Stretch, 4, 100, 50, {96, 46}},
      {Shrink, 0, 100, 100, {40, 20}},
      {Shrink, 0, 30, 100, {30, 100}},
      {StretchWithAspectRatio, 0, 80, 80, {80, 40}},
      {StretchWithAspectRatio, 0, 80, 10, {20, 10}},
      {ShrinkWithAspectRatio, 0, 100, 100, {40, 20}},
      {ShrinkWithAspectRatio, 0, 20, 100, {20, 10}},
      {ShrinkWithAspectRatio, 0, 30, 5, {10, 5}},
  };
  for (const auto& c : cases) {
    TCellGraphic g;
    g.SetPicture(&picture, false, c.Mode, c.Padding, haLeft, vaTop);
    EXPECT_EQ(g.GetPictureSize(c.AreaW, c.AreaH, nullptr, false), c.Expected)
        << int(c.Mode) << " " << c.AreaW << "x" << c.AreaH;
  }
  // Other kinds claim nothing.
  TCellGraphic other;
  // An image-index graphic claims no picture size.
  other.SetImageIdx(3, haLeft, vaTop);
  EXPECT_EQ(other.GetPictureSize(10, 10, nullptr, false), TPoint(0, 0));
}

// SetButton packs the width (30) into the low 16 bits of CellIndex and the height (18) into the
// high 16 bits.
TEST(CellGraphic, SettersFillTheirFields) {
  TCellGraphic g;
  g.SetButton(30, 18, u"Go"_qs, haCenter, vaCenter);
  EXPECT_EQ(g.CellType(), ctButton);
  EXPECT_EQ(g.CellIndex() & 0xFFFF, 30);
  EXPECT_EQ((uint32_t(g.CellIndex()) >> 16), 18u);
  EXPECT_EQ(g.CellText(), u"Go"_qs);
  // The three-flag check box becomes a data check box, and its third flag reads back as
  // CellTransparent.
  g.SetCheckBox(true, true, true, haLeft, vaTop);
  EXPECT_EQ(g.CellType(), ctDataCheckBox);
  EXPECT_TRUE(g.CellTransparent());
  g.SetCheckBox(cbGrayed, false, haLeft, vaTop);
  EXPECT_EQ(g.CellType(), ctTriStateCheckBox);
  EXPECT_EQ(g.CellCheckBoxState(), cbGrayed);
  // The radio group kind is stored in CellAngle. CellBalloon, which shares no storage with it,
  // stays false.
  g.SetRadioButton(true, false, haLeft, vaTop, rgCol);
  EXPECT_EQ(g.CellAngle(), int(rgCol));
  EXPECT_FALSE(g.CellBalloon()) << "the group is no balloon flag";
}

// Assign copies the type, alignment, comment and comment colour, but it does not copy the bitmap
// reference, which stays nullptr.
TEST(CellGraphic, AssignCopiesValuesNotObjects) {
  TBitmap bitmap;
  TCellGraphic a;
  a.SetBitmap(&bitmap, true, haRight, vaBottom);
  a.SetCellComment(u"note"_qs);
  a.SetCommentColor(clRed);
  TCellGraphic b;
  b.Assign(&a);
  EXPECT_EQ(b.CellType(), ctBitmap);
  EXPECT_EQ(b.CellHAlign(), haRight);
  EXPECT_EQ(b.CellBitmap(), nullptr);
  EXPECT_EQ(b.CellComment(), u"note"_qs);
  EXPECT_EQ(b.CommentColor(), clRed);
}

// A bitmap that counts its destruction, so that a test sees who freed it.
class TCountedBitmap : public TBitmap {
 public:
  // The counter is held by reference, so it must outlive the bitmap.
  explicit TCountedBitmap(int& Freed) : FFreed(Freed) {}
  ~TCountedBitmap() override { ++FFreed; }

 private:
  int& FFreed;
};

// Every kind of graphic, with an object handed in by the program or one the
// graphic owns, assigned onto every other: the copy takes values, never the
// ownership of an object it does not hold. Each object the program handed
// in is left alive for the program; each object a graphic owns is freed
// once, with its graphic.
TEST(CellGraphic, AssignNeverTakesOverOrFreesAnotherGraphicsObject) {
  // Each maker sets up one kind of graphic. It reports through its arguments whether the graphic
  // owns the object it made.
  struct TMaker {
    const char* Name;
    // Sets the graphic up; answers the object it holds, and whether the
    // graphic owns it (nullptr: no counted object).
    std::function<TCountedBitmap*(TCellGraphic&, int&, bool&)> Make;
  };
  const TMaker makers[] = {
      {"nothing", [](TCellGraphic&, int&, bool&) -> TCountedBitmap* { return nullptr; }},
      {"bitmap handed in",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetBitmap(b, false, haLeft, vaTop);
         owned = false;
         return b;
       }},
      {"bitmap the graphic made",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetBitmap(b, false, haLeft, vaTop);
         // SetCellCreated marks the bitmap as the graphic's own, to be freed with it.
         g.SetCellCreated(true);
         owned = true;
         return b;
       }},
      {"glyph handed in",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetBitButton(20, 10, u"Go"_qs, b, haLeft, vaTop);
         owned = false;
         return b;
       }},
      {"glyph the graphic made",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetBitButton(20, 10, u"Go"_qs, b, haLeft, vaTop);
         g.SetCellCreated(true);
         owned = true;
         return b;
       }},
      {"interfaced object handed in",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetInterfacedCell(b);
         owned = false;
         return b;
       }},
      {"check box with a balloon",
       [](TCellGraphic& g, int& freed, bool& owned) {
         auto* b = new TCountedBitmap(freed);
         g.SetCheckBox(true, false, false, haLeft, vaTop);
         // A balloon check box keeps its bitmap in the cell bitmap slot. The test expects the
         // graphic to free that bitmap without any CellCreated flag.
         g.SetCellBitmap(b);
         g.SetCellAngle(1);
         g.SetCellBalloon(true);
         owned = true;
         return b;
       }},
      {"multi-image list",
       [](TCellGraphic& g, int&, bool&) -> TCountedBitmap* {
         g.SetMultiImage(1, 1, 0, haLeft, vaTop, nullptr);
         return nullptr;
       }},
      {"radio group", [](TCellGraphic& g, int&, bool&) -> TCountedBitmap* {
         g.SetRadioButton(true, false, haLeft, vaTop, rgCol);
         return nullptr;
       }},
      {"rotated", [](TCellGraphic& g, int&, bool&) -> TCountedBitmap* {
         g.SetAngle(90);
         return nullptr;
       }},
  };
  // All ten makers are crossed with all ten, giving 100 pairs that include each kind onto itself.
  for (const TMaker& from : makers)
    for (const TMaker& onto : makers) {
      SCOPED_TRACE(std::string(from.Name) + " assigned onto " + onto.Name);
      int freedSource = 0, freedTarget = 0;
      bool ownsSource = false, ownsTarget = false;
      auto source = std::make_unique<TCellGraphic>();
      auto target = std::make_unique<TCellGraphic>();
      TCountedBitmap* sourceObject = from.Make(*source, freedSource, ownsSource);
      TCountedBitmap* targetObject = onto.Make(*target, freedTarget, ownsTarget);
      target->Assign(source.get());
      EXPECT_EQ(target->CellType(), source->CellType());
      // Both graphics are freed before the counts are read. An object freed twice, or taken over
      // by the target, would show as a count other than the one expected.
      target.reset();
      source.reset();
      if (sourceObject) {
        EXPECT_EQ(freedSource, ownsSource ? 1 : 0) << "the source's object";
        // Objects that no graphic owned are deleted here, so that every bitmap ends freed exactly
        // once.
        if (freedSource == 0) delete sourceObject;  // the program's own
      }
      if (targetObject) {
        EXPECT_EQ(freedTarget, ownsTarget ? 1 : 0) << "the target's object";
        if (freedTarget == 0) delete targetObject;
      }
    }
}

TEST(CellGraphic, GridOwnershipLeavesNothingBehind) {
  // Freed by the leak check of this binary if ownership is wrong either way.
  auto grid = NewGrid();
  TBitmap callersBitmap;
  // The bitmap lives on the stack and CellCreated is not set, so the graphic must not free it.
  grid->CreateCellGraphic(1, 1)->SetBitmap(&callersBitmap, false, haLeft, vaTop);
  grid->CreateCellGraphic(1, 1)->SetCellComment(u"replaces the first"_qs);
  // The multi-image list starts empty, so one Add gives a count of 1.
  grid->CreateCellGraphic(2, 2)->SetMultiImage(2, 2, 1, haLeft, vaTop, nullptr);
  grid->CellImages(2, 2)->Add(4);
  EXPECT_EQ(grid->CellImages(2, 2)->Count(), 1);
  EXPECT_TRUE(grid->RemoveCellGraphic(2, 2));
  EXPECT_FALSE(grid->RemoveCellGraphic(2, 2)) << "nothing left to remove";
  auto* created = new TBitmap();  // owned by the graphic once CellCreated is set
  TCellGraphic* owner = grid->CreateCellGraphic(3, 3);
  owner->SetBitmap(created, false, haLeft, vaTop);
  owner->SetCellCreated(true);
  grid->FreeCellProperties(3, 3);  // the record frees its graphic, which frees the bitmap
  EXPECT_FALSE(grid->HasCellProperties(3, 3));
}

// Passing false to SetGraphicObjectEx leaves the graphic with the caller. Neither
// RemoveCellGraphic nor FreeCellProperties destroys it, which the intact CellType shows.
TEST(CellGraphic, HandedInGraphicStaysItsOwners) {
  auto grid = NewGrid();
  TCellGraphic mine;
  mine.SetCheckBox(true, false, false, haLeft, vaTop);
  grid->SetGraphicObjectEx(1, 1, &mine, false);
  EXPECT_EQ(grid->CellTypes(1, 1), ctCheckBox);
  EXPECT_TRUE(grid->RemoveCellGraphic(1, 1));
  EXPECT_EQ(mine.CellType(), ctCheckBox) << "not freed";
  grid->SetGraphicObjectEx(1, 1, &mine, false);
  grid->FreeCellProperties(1, 1);
  EXPECT_EQ(mine.CellType(), ctCheckBox);
}

TEST(CellGraphic, ForeignObjectInTheSlot) {
  auto grid = NewGrid();
  TStringList foreign;
  foreign.Add(u"alive"_qs);
  // An object that is not a TCellGraphic is invisible to the graphic queries: the cell reads as
  // empty, with type ctEmpty.
  grid->SetGraphicObjects(1, 1, &foreign);  // not a cell graphic: not owned
  EXPECT_EQ(grid->CellGraphics(1, 1), nullptr);
  EXPECT_EQ(grid->CellTypes(1, 1), ctEmpty);
  EXPECT_TRUE(grid->IsEmpty(1, 1));
  grid->FreeCellProperties(1, 1);
  EXPECT_EQ(foreign.Strings(0), u"alive"_qs) << "not freed with the record";
}

TEST(CellGraphic, KindQueries) {
  auto grid = NewGrid();
  // A column of -1 lies outside the grid and answers ctEmpty.
  EXPECT_EQ(grid->CellTypes(-1, 2), ctEmpty);
  EXPECT_TRUE(grid->IsEmpty(1, 1));
  grid->CreateCellGraphic(1, 1);
  // A graphic of type ctNone counts as empty until it carries a comment.
  EXPECT_TRUE(grid->IsEmpty(1, 1)) << "a ctNone graphic without comment";
  grid->CellGraphics(1, 1)->SetCellComment(u"c"_qs);
  EXPECT_FALSE(grid->IsEmpty(1, 1));
  grid->CreateCellGraphic(2, 2)->SetDataImage(3, haLeft, vaTop);
  // The 2×2 merge from (2,2) covers (3,3). Queries on (3,3) therefore answer from the base cell's
  // data image.
  grid->MergeCells(2, 2, 2, 2);
  EXPECT_TRUE(grid->IsDataCell(3, 3)) << "asked of the base cell";
  EXPECT_TRUE(grid->HasCellType(3, 3, TCellTypes{ctDataImage}));
  EXPECT_FALSE(grid->HasCellType(-1, 3, TCellTypes{ctDataImage}));
  grid->CreateCellGraphic(1, 4)->SetCheckBox(false, false, false, haLeft, vaTop);
  EXPECT_TRUE(grid->HasClickableControl(1, 4));
  EXPECT_TRUE(grid->HasCellCheckBox(1, 4));
  grid->CreateCellGraphic(2, 4)->SetImageIdx(7, haLeft, vaTop);
  EXPECT_EQ(grid->CellImageIdx(2, 4), 7);
  TBitmap bitmap;
  grid->CreateCellGraphic(3, 4)->SetBitmap(&bitmap, false, haLeft, vaTop);
  // A bitmap cell answers -1 rather than an index.
  EXPECT_EQ(grid->CellImageIdx(3, 4), -1) << "no object reference handed out as a number";
  // RemoveCellGraphicType removes a graphic only when its type matches. The bitmap at (3,4) is not
  // ctImageList, so it stays.
  EXPECT_TRUE(grid->RemoveCellGraphicType(2, 4, ctImageList));
  EXPECT_FALSE(grid->RemoveCellGraphicType(3, 4, ctImageList));
}

TEST(CellGraphic, SharedRowCheckBox) {
  auto grid = NewGrid();
  // With both row-select modes on, column 0 of every row, the header row 0 included, holds a row
  // check box.
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  for (int r = 0; r < grid->RowCount(); ++r) EXPECT_EQ(grid->CellTypes(0, r), ctRowCheckBox) << r;
  // The header box's CellAngle reads 0 when no rows or all rows are selected, and 1 when only some
  // are.
  EXPECT_EQ(grid->CellGraphics(0, 0)->CellAngle(), 0);
  grid->SetRowSelect(3, true);
  EXPECT_EQ(grid->CellGraphics(0, 0)->CellAngle(), 1) << "a partial selection greys the header box";
  EXPECT_TRUE(grid->CellGraphics(0, 3)->CellBoolean());
  EXPECT_FALSE(grid->CellGraphics(0, 4)->CellBoolean());
  grid->SelectAll();
  EXPECT_EQ(grid->CellGraphics(0, 0)->CellAngle(), 0);
  EXPECT_TRUE(grid->CellGraphics(0, 0)->CellBoolean());
  // The shared graphic is never freed by removal.
  TCellGraphic* shared = grid->RowCheckBoxGraphic();
  EXPECT_FALSE(grid->RemoveCellGraphic(0, 2));
  EXPECT_EQ(grid->RowCheckBoxGraphic(), shared);
  EXPECT_EQ(shared->CellType(), ctRowCheckBox);
}

TEST(CellGraphic, SizeClaimedInTheCell) {
  auto grid = NewGrid();
  const struct {
    const char* Name;
    std::function<void(TCellGraphic*)> Make;
    TPoint Expected;
  } cases[] = {
      {"progress pie", [](TCellGraphic* g) { g->SetCellType(ctProgressPie); }, {20, 20}},
      {"shape", [](TCellGraphic* g) { g->SetCellType(ctShape); }, {18, 18}},
      {"rating of 5",
       [](TCellGraphic* g) {
         g->SetCellType(ctRating);
         g->SetCellAngle(5);
         g->SetCellHAlign(haFull);
       },
       {90, 16}},
      {"node", [](TCellGraphic* g) { g->SetCellType(ctNode); }, {0, 0}},
      {"full comment",
       [](TCellGraphic* g) {
         g->SetCellHAlign(haFull);
         g->SetCellVAlign(vaFull);
       },
       {64, 22}},
  };
  // Each case calls CreateCellGraphic on the same cell. As the ownership test shows, a second
  // CreateCellGraphic replaces the earlier graphic, so each case measures a fresh one.
  for (const auto& c : cases) {
    c.Make(grid->CreateCellGraphic(1, 1));
    EXPECT_EQ(grid->CellGraphicSize(1, 1), c.Expected) << c.Name;
  }
  // A check box claims a square: its height equals its positive width.
  grid->CreateCellGraphic(2, 2)->SetCheckBox(true, false, false, haLeft, vaTop);
  const int box = grid->CellGraphicSize(2, 2).X;
  EXPECT_GT(box, 0);
  EXPECT_EQ(grid->CellGraphicSize(2, 2).Y, box);
  EXPECT_EQ(grid->CellGraphicSize(3, 3), TPoint(0, 0)) << "no graphic";
}

}  // namespace
