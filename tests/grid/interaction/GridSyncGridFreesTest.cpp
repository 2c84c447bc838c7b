// Grids kept in step (SyncGrid): what a person does in one grid moves the
// other's current column and row, scrolls it or moves its columns and
// rows. That runs the other grid's handlers, which may free that grid
// (their sender), the grid the person works in, or the form of both; the
// grid that went on must touch neither afterwards.
//
// The address sanitizer reports such a read or write. In the plain build
// both grids here are of a class whose memory, once freed, is filled with a
// pattern and kept until the case ends: a read through it gives wild
// pointers (a crash), and a write into it shows as a changed fill.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSyncFreesSanitized = true;
#else
constexpr bool kSyncFreesSanitized = false;
#endif

constexpr unsigned char kSyncFreesFill = 0x5A;

// Blocks of freed grids: their size, then the block, kept filled.
struct TSyncFreesBlock {
  void* Block;
  std::size_t Size;
};

std::vector<TSyncFreesBlock>& SyncFreesQuarantine() {
  static std::vector<TSyncFreesBlock> blocks;
  return blocks;
}

class TSyncFreesGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  static void* operator new(std::size_t Size) {
    if (kSyncFreesSanitized) return ::operator new(Size);
    auto* block = static_cast<std::size_t*>(std::malloc(Size + sizeof(std::max_align_t)));
    if (!block) throw std::bad_alloc();
    *block = Size;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
  }
  static void operator delete(void* P) {
    if (!P) return;
    if (kSyncFreesSanitized) {
      ::operator delete(P);
      return;
    }
    char* block = static_cast<char*>(P) - sizeof(std::max_align_t);
    const std::size_t size = *reinterpret_cast<std::size_t*>(block);
    std::memset(P, kSyncFreesFill, size);
    SyncFreesQuarantine().push_back({block, size});
  }
};

// Whether some freed grid's memory was written after it went; frees the
// blocks.
bool SyncFreesWrittenAfterFree() {
  bool written = false;
  for (const TSyncFreesBlock& b : SyncFreesQuarantine()) {
    const auto* bytes = static_cast<const unsigned char*>(b.Block) + sizeof(std::max_align_t);
    for (std::size_t i = 0; i < b.Size && !written; ++i) written = bytes[i] != kSyncFreesFill;
    std::free(b.Block);
  }
  SyncFreesQuarantine().clear();
  return written;
}

enum class TSyncFrees { Partner, Driver, Form };

struct TSyncFreesGesture {
  const char* Name;
  // The partner's settings the gesture needs (SyncGrid of the driver).
  std::function<void(TSyncGrid*)> Setup;
  std::function<void(TKitStringGrid* Driver)> Run;
};

QList<TSyncFreesGesture> SyncFreesGestures() {
  const auto cellCentre = [](TKitStringGrid* G, int ACol, int ARow) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  return {
      {"a click on a cell",
       [](TSyncGrid* S) {
         S->SetSelectionColumn(true);
         S->SetSelectionRow(true);
       },
       [cellCentre](TKitStringGrid* G) {
         const TPoint p = cellCentre(G, 3, 4);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"a click on a cell, rows only", [](TSyncGrid* S) { S->SetSelectionRow(true); },
       [cellCentre](TKitStringGrid* G) {
         const TPoint p = cellCentre(G, 3, 4);
         vcltest::Click(G, p.X, p.Y);
       }},
      {"the arrow down",
       [](TSyncGrid* S) {
         S->SetSelectionColumn(true);
         S->SetSelectionRow(true);
       },
       [](TKitStringGrid*) { vcltest::Key(VK_DOWN); }},
      {"the arrow right", [](TSyncGrid* S) { S->SetSelectionColumn(true); },
       [](TKitStringGrid*) { vcltest::Key(VK_RIGHT); }},
      {"Page Down, scrolling both ways",
       [](TSyncGrid* S) {
         S->SetScrollVertical(true);
         S->SetScrollHorizontal(true);
       },
       [](TKitStringGrid*) { vcltest::Key(VK_NEXT); }},
      {"the program's row", [](TSyncGrid* S) { S->SetSelectionRow(true); },
       [](TKitStringGrid* G) { G->SetRow(7); }},
      {"the program's column moved", [](TSyncGrid* S) { S->SetMoveColumn(true); },
       [](TKitStringGrid* G) { G->MoveColumn(2, 4); }},
      {"the program's row moved", [](TSyncGrid* S) { S->SetMoveRow(true); },
       [](TKitStringGrid* G) { G->MoveRow(2, 5); }},
  };
}

// One gesture, and what the partner's handler frees.
struct TSyncFreesCase {
  int Gesture;
  TSyncFrees What;
};

std::vector<TSyncFreesCase> SyncFreesCases() {
  std::vector<TSyncFreesCase> cases;
  for (int g = 0; g < SyncFreesGestures().size(); ++g)
    for (const TSyncFrees what : {TSyncFrees::Partner, TSyncFrees::Driver, TSyncFrees::Form}) cases.push_back({g, what});
  return cases;
}

std::string SyncFreesCaseName(const TSyncFreesCase& Case) {
  std::string name = std::string(SyncFreesGestures()[Case.Gesture].Name) +
                     (Case.What == TSyncFrees::Partner  ? " frees the partner"
                      : Case.What == TSyncFrees::Driver ? " frees the driver"
                                                        : " frees the form");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class GridSyncGridFrees : public ::testing::TestWithParam<TSyncFreesCase> {
 protected:
  void SetUp() override {
    FPreviousOnException = Application->OnException;
    Application->OnException = [this](TObject*, const Exception& E) { Exceptions << E.Message(); };
  }
  void TearDown() override {
    delete Form();
    vcltest::Pump();
    Application->OnException = FPreviousOnException;
    SyncFreesWrittenAfterFree();
  }

  TKitStringGrid* MakeGrid(TForm* AForm, int ALeft) {
    auto* grid = Create<TSyncFreesGrid>(AForm);
    grid->SetParent(AForm);
    grid->SetBounds(ALeft, 0, 300, 240);
    grid->SetColCount(12);
    grid->SetRowCount(60);
    grid->SetDefaultColWidth(60);
    for (int c = 1; c < 12; ++c)
      for (int r = 1; r < 60; ++r) grid->SetCells(c, r, QString::number(c * 100 + r));
    return grid;
  }

  // The driver, with SyncGrid set by the gesture, and its partner on one
  // shown form, the driver focused on cell (1, 2).
  bool Build(const TSyncFreesGesture& Gesture) {
    auto* form = new TForm(nullptr);
    FForm = std::make_unique<TComponentGuard>(form);
    form->SetBounds(0, 0, 640, 280);
    TKitStringGrid* driver = MakeGrid(form, 0);
    TKitStringGrid* partner = MakeGrid(form, 320);
    FDriver = std::make_unique<TComponentGuard>(driver);
    FPartner = std::make_unique<TComponentGuard>(partner);
    driver->SyncGrid()->SetGrid(partner);
    partner->OnClick = [this](TObject*) { ++PartnerClicks; };
    Gesture.Setup(driver->SyncGrid());
    if (!vcltest::ShowAndActivate(form)) return false;
    driver->SetCol(1);
    driver->SetRow(2);
    driver->SetFocus();
    vcltest::Pump();
    return true;
  }
  TForm* Form() const { return FForm ? dynamic_cast<TForm*>(FForm->Get()) : nullptr; }
  TKitStringGrid* Driver() const { return FDriver ? dynamic_cast<TKitStringGrid*>(FDriver->Get()) : nullptr; }
  TKitStringGrid* Partner() const { return FPartner ? dynamic_cast<TKitStringGrid*>(FPartner->Get()) : nullptr; }

  // The partner's handlers that its moves run: the first one to run frees
  // what the case names.
  void Arm(TSyncFrees What, int& Fired) {
    const auto act = [this, What, &Fired](TObject* Sender) {
      if (Fired++ > 0) return;
      if (What == TSyncFrees::Partner) delete static_cast<TKitStringGrid*>(Sender);
      else if (What == TSyncFrees::Driver) delete Driver();
      else delete Form();
    };
    TKitStringGrid* partner = Partner();
    partner->OnSelectCell = [act](TObject* Sender, int, int, bool&) { act(Sender); };
    partner->OnTopLeftChanged = [act](TObject* Sender) { act(Sender); };
    partner->OnColumnMoved = [act](TObject* Sender, int, int) { act(Sender); };
    partner->OnRowMoved = [act](TObject* Sender, int, int) { act(Sender); };
    partner->OnRowChanged = [act](TObject* Sender, int, int) { act(Sender); };
  }

  QStringList Exceptions;
  int PartnerClicks = 0;

 private:
  TExceptionEvent FPreviousOnException;
  std::unique_ptr<TComponentGuard> FForm, FDriver, FPartner;
};

// Every gesture that moves the partner, its handler freeing the partner,
// the driver or the form: the gesture ends without touching what went,
// and a driver left forgets the partner that went and goes on working.
TEST_P(GridSyncGridFrees, APartnersHandlerFreeingAGridOrTheFormEndsTheStep) {
  const TSyncFreesCase& c = GetParam();
  const TSyncFreesGesture gesture = SyncFreesGestures()[c.Gesture];
  ASSERT_TRUE(Build(gesture));
  int fired = 0;
  Arm(c.What, fired);
  gesture.Run(Driver());
  vcltest::Pump();
  // (The partner's own move goes on after a handler freed the driver.)
  EXPECT_GE(fired, 1) << "the gesture reached the partner's handlers";
  switch (c.What) {
    case TSyncFrees::Partner:
      ASSERT_NE(Driver(), nullptr);
      EXPECT_EQ(Partner(), nullptr);
      EXPECT_EQ(Driver()->SyncGrid()->Grid(), nullptr);
      vcltest::Key(VK_DOWN);
      vcltest::Pump();
      break;
    case TSyncFrees::Driver:
      EXPECT_EQ(Driver(), nullptr);
      ASSERT_NE(Partner(), nullptr);
      // The partner's OnClick, held back while the driver moved it, is its
      // own again: a click on it still tells the program.
      {
        const int before = PartnerClicks;
        const TRect r = Partner()->CellRect(2, 3);
        vcltest::Click(Partner(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        vcltest::Pump();
        EXPECT_GT(PartnerClicks, before) << "the partner's OnClick was lost";
      }
      break;
    case TSyncFrees::Form: EXPECT_EQ(Form(), nullptr); break;
  }
  delete Form();
  vcltest::Pump();
  EXPECT_FALSE(SyncFreesWrittenAfterFree()) << "a freed grid was written";
  EXPECT_TRUE(Exceptions.isEmpty()) << qPrintable(Exceptions.join(u'\n'));
}

// A partner's handler that raises: the gesture ends with the program's
// exception, and the partner's OnClick, held back while the driver moved
// it, is its own again.
class GridSyncGridRaises : public GridSyncGridFrees {};

TEST_P(GridSyncGridRaises, APartnersRaisingHandlerLeavesItsOnClick) {
  const TSyncFreesGesture gesture = SyncFreesGestures()[GetParam().Gesture];
  ASSERT_TRUE(Build(gesture));
  int fired = 0;
  const auto raise = [&fired](TObject*) {
    if (fired++ == 0) throw Exception(QStringLiteral("refused by the program"));
  };
  TKitStringGrid* partner = Partner();
  partner->OnSelectCell = [raise](TObject* Sender, int, int, bool&) { raise(Sender); };
  partner->OnTopLeftChanged = [raise](TObject* Sender) { raise(Sender); };
  partner->OnColumnMoved = [raise](TObject* Sender, int, int) { raise(Sender); };
  partner->OnRowMoved = [raise](TObject* Sender, int, int) { raise(Sender); };
  partner->OnRowChanged = [raise](TObject* Sender, int, int) { raise(Sender); };
  try {
    gesture.Run(Driver());
  } catch (const Exception& E) {
    Exceptions << E.Message();
  }
  vcltest::Pump();
  ASSERT_GE(fired, 1) << "the gesture reached the partner's handlers";
  EXPECT_EQ(Exceptions, QStringList{QStringLiteral("refused by the program")});
  ASSERT_NE(Partner(), nullptr);
  const int before = PartnerClicks;
  const TRect r = Partner()->CellRect(2, 3);
  vcltest::Click(Partner(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  vcltest::Pump();
  EXPECT_GT(PartnerClicks, before) << "the partner's OnClick was lost";
}

std::vector<TSyncFreesCase> SyncRaisesCases() {
  std::vector<TSyncFreesCase> cases;
  for (int g = 0; g < SyncFreesGestures().size(); ++g) cases.push_back({g, TSyncFrees::Partner});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Gestures, GridSyncGridRaises, ::testing::ValuesIn(SyncRaisesCases()),
                         [](const ::testing::TestParamInfo<TSyncFreesCase>& Info) {
                           std::string name = SyncFreesGestures()[Info.param.Gesture].Name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Gestures, GridSyncGridFrees, ::testing::ValuesIn(SyncFreesCases()),
                         [](const ::testing::TestParamInfo<TSyncFreesCase>& Info) {
                           return SyncFreesCaseName(Info.param);
                         });

}  // namespace
