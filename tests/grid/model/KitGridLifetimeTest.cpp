// A grid through its life: the saved column widths read when it is loaded
// and when its window is made and written when it goes, what loading from a
// form applies over the stored values, and copying cells from another grid
// through the binary grid stream.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridNode.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Theme.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Points the grid's column-size store at section "Lifetime" of the INI file Ini. Save decides, as
// the tests below show, whether widths are read at load or window creation and written when the
// grid goes.
void UseIniStore(TKitStringGrid& G, const QString& Ini, bool Save) {
  G.ColumnSize()->SetLocation(clIniFile);
  G.ColumnSize()->SetKey(Ini);
  G.ColumnSize()->SetSection(QStringLiteral("Lifetime"));
  G.ColumnSize()->SetSave(Save);
}

// A grid whose stored properties a form reader has just set: the reader
// then calls Loaded, as here. (Not every property travels in this
// library's component streams, so the test sets them directly.)
class TLoadingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::Loaded;
  using TKitStringGrid::TKitStringGrid;
};

// Builds an unowned grid, lets Stored set properties as a form reader would, then runs Loaded,
// which is where the grid acts on them.
std::unique_ptr<TKitStringGrid> Loaded(const std::function<void(TKitStringGrid&)>& Stored) {
  auto grid = CreateUnique<TLoadingGrid>(nullptr);
  Stored(*grid);
  grid->Loaded();
  return grid;
}

// The two moments at which stored widths may be read.
enum class TStage { Loading, WindowMade };

struct TLoadCase {
  const char* Name;
  TStage Stage;
  bool Save;
};

TEST(GridLifetime, SavedColumnWidthsAreReadWhenSaveIsOn) {
  const TLoadCase cases[] = {
      {"loaded from a form, saving on", TStage::Loading, true},
      {"loaded from a form, saving off", TStage::Loading, false},
      {"window made, saving on", TStage::WindowMade, true},
      {"window made, saving off", TStage::WindowMade, false},
  };
  for (const TLoadCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cols.ini"));
    // Only columns 1 and 3 have stored widths, so column 2 shows whether anything else was
    // touched.
    testsupport::WriteBytes(ini, "[Lifetime]\nCol1=91\nCol3=17\n");
    // A grid never given a store supplies the default widths to compare against.
    auto plain = NewGrid();
    const int w1 = plain->ColWidths(1), w3 = plain->ColWidths(3);
    std::unique_ptr<TKitStringGrid> grid;
    // Declared after the grid, so without the explicit reset at the end the form would be
    // destroyed first.
    TForm form(nullptr);
    if (tc.Stage == TStage::Loading) {
      grid = Loaded([&](TKitStringGrid& g) { UseIniStore(g, ini, tc.Save); });
    } else {
      grid = NewGrid();
      UseIniStore(*grid, ini, tc.Save);
      EXPECT_EQ(grid->ColWidths(1), w1) << "nothing is read before the window exists";
      grid->SetParent(&form);
      // Making the window is what triggers the read in this branch.
      grid->HandleNeeded();
    }
    // With saving on, column 1 reads 91 and column 3 reads 17 from the file. With saving off, both
    // keep the plain widths.
    EXPECT_EQ(grid->ColWidths(1), tc.Save ? 91 : w1);
    EXPECT_EQ(grid->ColWidths(3), tc.Save ? 17 : w3);
    EXPECT_EQ(grid->ColWidths(2), plain->ColWidths(2)) << "a column without a stored width keeps its width";
    grid.reset();  // before the form that parents it
  }
}

TEST(GridLifetime, ColumnWidthsAreSavedWhenTheGridGoes) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "saving on" : "saving off");
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("gone.ini"));
    auto grid = NewGrid();
    UseIniStore(*grid, ini, save);
    // Widths are 40 + 3c, so column 4 gets 52. Destroying the grid is what writes them.
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, 40 + 3 * c);
    grid.reset();
    const QByteArray text = testsupport::ReadBytes(ini);
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(text.contains(QStringLiteral("Col%1=%2").arg(c).arg(40 + 3 * c).toLatin1()), save) << c;
  }
}

TEST(GridLifetime, AGridWhoseStoreCannotBeWrittenStillGoes) {
  QTemporaryDir dir;
  // The key names a folder: the INI file cannot be written there.
  auto grid = NewGrid();
  // The key is the folder's own path, so opening it as a file for writing fails.
  UseIniStore(*grid, dir.path(), true);
  grid->SetColWidths(1, 55);
  EXPECT_THROW(grid->SaveColSizes(), Exception) << "the store itself fails";
  grid.reset();  // the same failure while the grid goes ends nothing
  // The failed write did not replace or remove the folder.
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// What loading applies over the stored values, each against a reference
// built the plain way.
struct TLoadedCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Prepare;
  std::function<void(TKitStringGrid& Loaded)> Check;
};

TEST(GridLifetime, LoadingAppliesWhatTheStoredValuesAsk) {
  const TLoadedCase cases[] = {
      {"the VDX look is applied again over stored colours",
       [](TKitStringGrid& g) {
         // The stored gradient colour differs from the VDX look's own. Loaded applies the look
         // again and overwrites it.
         g.SetLook(glVDX);
         g.SetVDXGradientFrom(TColor(0x123456));
       },
       [](TKitStringGrid& l) {
         auto ref = NewGrid();
         ref->SetLook(glVDX);
         EXPECT_EQ(l.Look(), glVDX);
         EXPECT_EQ(l.VDXGradientFrom(), ref->VDXGradientFrom());
         EXPECT_NE(l.VDXGradientFrom(), TColor(0x123456));
       }},
      {"auto size sizes the columns to their texts",
       [](TKitStringGrid& g) {
         g.SetCells(1, 1, QStringLiteral("a rather long text for one column"));
         g.SetCells(2, 2, QStringLiteral("x"));
         g.SetColWidths(1, 20);
         g.SetColWidths(2, 200);
         g.SetAutoSize(true);
         // The width is set back to 20 after auto size is turned on, so only Loaded can widen
         // column 1.
         g.SetColWidths(1, 20);  // stored narrower than its text
       },
       [](TKitStringGrid& l) {
         auto ref = NewGrid();
         ref->SetCells(1, 1, QStringLiteral("a rather long text for one column"));
         ref->SetCells(2, 2, QStringLiteral("x"));
         ref->AutoSizeColumns(false, 4);
         EXPECT_GT(l.ColWidths(1), 20);
         for (int c = 1; c < ref->ColCount(); ++c) EXPECT_EQ(l.ColWidths(c), ref->ColWidths(c)) << c;
       }},
      {"the original column sizes and order are the loaded ones",
       [](TKitStringGrid& g) {
         g.SetColCount(6);
         // Six columns, 30 to 55 pixels wide. Loaded records these widths as the original sizes
         // and the order 0..5.
         for (int c = 0; c < 6; ++c) g.SetColWidths(c, 30 + 5 * c);
       },
       [](TKitStringGrid& l) {
         ASSERT_EQ(l.OrigColSizes()->Count(), 6);
         ASSERT_EQ(l.ColumnOrder()->Count(), 6);
         for (int c = 0; c < 6; ++c) {
           EXPECT_EQ(l.OrigColSizes()->Items(c), 30 + 5 * c) << c;
           EXPECT_EQ(l.ColumnOrder()->Items(c), c) << c;
         }
       }},
  };
  for (const TLoadedCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto loaded = Loaded(tc.Prepare);
    tc.Check(*loaded);
  }
}

TEST(GridLifetime, ThemedControlsFallBackToClassicWithoutATheme) {
  struct TCase {
    bool ThemeActive;
    TControlLook::TControlStyle Stored;
    TControlLook::TControlStyle Expected;
  };
  const TCase cases[] = {
      {true, TControlLook::csTheme, TControlLook::csTheme},
      {false, TControlLook::csTheme, TControlLook::csClassic},
      {false, TControlLook::csFlat, TControlLook::csFlat},
  };
  // Kept, so the machine's theme state can be restored after the loop.
  const bool wasActive = IsThemeActive() != FALSE;
  for (const TCase& tc : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << tc.ThemeActive << " style " << int(tc.Stored));
    SetThemeActive(tc.ThemeActive ? TRUE : FALSE);
    // If switching the theme on did not take effect, the state is restored before skipping.
    // GTEST_SKIP leaves the test at once, so the restore on the last line would not run.
    if (tc.ThemeActive && IsThemeActive() == FALSE) {
      SetThemeActive(wasActive ? TRUE : FALSE);
      GTEST_SKIP() << "no visual style on this platform";
    }
    // A stored csTheme becomes csClassic only when no theme is active. Other styles pass through
    // unchanged.
    auto loaded = Loaded([&](TKitStringGrid& g) { g.ControlLook()->SetControlStyle(tc.Stored); });
    EXPECT_EQ(loaded->ControlLook()->ControlStyle(), tc.Expected);
  }
  SetThemeActive(wasActive ? TRUE : FALSE);
}

// Copying cells: the copy holds what the source's binary grid stream holds,
// checked against a grid that read that stream itself.
struct TAssignCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Prepare;
};

// The reference reads the source's binary stream itself, so the copy must match whatever that
// stream carries, including what SaveFixedCells leaves out.
TEST(GridLifetime, AssignedCellsAreWhatTheBinaryStreamCarries) {
  const TAssignCase cases[] = {
      {"texts and colours",
       [](TKitStringGrid& g) {
         g.SetCells(1, 1, QStringLiteral("one"));
         g.SetCells(4, 9, QStringLiteral("last"));
         g.SetColors(2, 3, clRed);
       }},
      {"merged cells and a check box",
       [](TKitStringGrid& g) {
         g.MergeCells(1, 2, 2, 3);
         g.AddCheckBox(3, 1, true, false);
       }},
      {"fixed cells left out by the source",
       [](TKitStringGrid& g) {
         g.SetCells(0, 1, QStringLiteral("fixed"));
         g.SetCells(1, 1, QStringLiteral("normal"));
         g.SetSaveFixedCells(false);
       }},
  };
  for (const TAssignCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto source = NewGrid();
    tc.Prepare(*source);
    auto copy = NewGrid();
    copy->AssignCells(source.get());
    TMemoryStream ms;
    source->SaveToBinStream(&ms);
    // Rewound so that LoadFromBinStream reads from the start of what was just written.
    ms.SetPosition(0);
    auto reference = NewGrid();
    reference->LoadFromBinStream(&ms);
    ASSERT_EQ(copy->ColCount(), reference->ColCount());
    ASSERT_EQ(copy->RowCount(), reference->RowCount());
    for (int r = 0; r < reference->RowCount(); ++r)
      for (int c = 0; c < reference->ColCount(); ++c) {
        EXPECT_EQ(copy->Cells(c, r), reference->Cells(c, r)) << c << "," << r;
        EXPECT_EQ(copy->Colors(c, r), reference->Colors(c, r)) << c << "," << r;
        EXPECT_EQ(copy->BaseCell(c, r), reference->BaseCell(c, r)) << c << "," << r;
        EXPECT_EQ(copy->HasCheckBox(c, r), reference->HasCheckBox(c, r)) << c << "," << r;
      }
    source.reset();  // the copy owns its own records
    // Read after the source is destroyed, so the copy's cells cannot depend on the source's
    // records.
    EXPECT_EQ(copy->Cells(1, 1), reference->Cells(1, 1));
  }
}

}  // namespace
