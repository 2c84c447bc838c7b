// A new grid: the values its constructor fixes, the objects it owns (at run
// time and in a designer), the unit's start-up registrations, copying from
// another grid, the one-shot repaint swallow, the integral height, and a
// grid full of records and graphics destroyed without leaks.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/KitAppStyler.h"
#include "gdiplus/KitHintInfo.h"
#include "gdiplus/PictureContainer.h"
#include "grid/dataops/KitGridFilterLists.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PopupForms.h"
#include "platform/win32/WinUser.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// One row of the defaults table: a label shown on failure, a reader that pulls one value out of
// the grid, and the value it should have. Every value is widened to qint64 so that booleans,
// enums, colours and sizes fit one column. A bool true reads as 1 and false as 0.
struct TDefault {
  const char* Name;
  // The reader takes the grid by reference, so all rows read the same grid one after another in
  // table order. A reader must only read: one that changed state would shift the result of every
  // row after it.
  std::function<qint64(TKitStringGrid&)> Read;
  qint64 Expected;
};

// Checks a freshly made grid's settings against the values its constructor should leave. Numbers,
// flags, colours and enums go through one table. Text settings go through a second table, and the
// encoding is checked on its own.
TEST(GridConstruct, DefaultValues) {
  auto grid = NewGrid();
  // Hex colours such as 0xB99D7F compare against the grid's colour as a plain integer. Named ones
  // such as clInfoBk or clNone compare as the framework's constants. VDXGradientTo and ScrollWidth
  // are computed here from the system (the button face colour and the vertical scroll bar width
  // metric), so those two rows follow the machine's settings. DPIScale is a float scaled by 1000:
  // 1.0 reads as 1000, while 1.25 would read as 1250 and fail. The two TCustomGrid-qualified rows
  // read the base class's own line width and default drawing, which stay 0 while the grid reports
  // its own values.
  const std::vector<TDefault> table = {
      {"RowCount", [](TKitStringGrid& g) { return g.RowCount(); }, 10},
      {"ColCount", [](TKitStringGrid& g) { return g.ColCount(); }, 5},
      {"FixedRows", [](TKitStringGrid& g) { return g.FixedRows(); }, 1},
      {"FixedCols", [](TKitStringGrid& g) { return g.FixedCols(); }, 1},
      {"DefaultColWidth", [](TKitStringGrid& g) { return g.DefaultColWidth(); }, 64},
      {"DefaultRowHeight", [](TKitStringGrid& g) { return g.DefaultRowHeight(); }, 22},
      {"FixedRowHeight", [](TKitStringGrid& g) { return g.FixedRowHeight(); }, 22},
      {"row 0 height", [](TKitStringGrid& g) { return g.RowHeights(0); }, 22},
      {"Width", [](TKitStringGrid& g) { return g.Width(); }, 400},
      {"Height", [](TKitStringGrid& g) { return g.Height(); }, 250},
      {"ZoomFactor", [](TKitStringGrid& g) { return g.ZoomFactor(); }, 0},
      {"MinRowHeight", [](TKitStringGrid& g) { return g.MinRowHeight(); }, 0},
      {"MaxColWidth", [](TKitStringGrid& g) { return g.MaxColWidth(); }, 0},
      {"Look", [](TKitStringGrid& g) { return g.Look(); }, glXP},
      {"UIStyle", [](TKitStringGrid& g) { return g.UIStyle(); }, tsCustom},
      {"BorderColor", [](TKitStringGrid& g) { return g.BorderColor(); }, 0xB99D7F},
      {"VDXGradientFrom", [](TKitStringGrid& g) { return g.VDXGradientFrom(); }, 0xFFFFFF},
      {"VDXGradientTo", [](TKitStringGrid& g) { return g.VDXGradientTo(); }, ColorToRGB(clBtnFace)},
      {"VDXGradientMirrorFrom", [](TKitStringGrid& g) { return g.VDXGradientMirrorFrom(); }, clNone},
      {"UseStyleServices", [](TKitStringGrid& g) { return g.UseStyleServices(); }, 1},
      {"PrevOfficeTheme", [](TKitStringGrid& g) { return g.PrevOfficeTheme(); }, otUnknown},
      {"SelectionColor", [](TKitStringGrid& g) { return g.SelectionColor(); }, 0xEACAB6},
      {"SelectionColorTo", [](TKitStringGrid& g) { return g.SelectionColorTo(); }, clNone},
      {"SelectionMirrorColor", [](TKitStringGrid& g) { return g.SelectionMirrorColor(); }, clNone},
      {"SelectionTextColor", [](TKitStringGrid& g) { return g.SelectionTextColor(); }, 0},
      {"SelectionRectangleColor", [](TKitStringGrid& g) { return g.SelectionRectangleColor(); }, 0},
      {"SelectionColorMixerFactor", [](TKitStringGrid& g) { return g.SelectionColorMixerFactor(); }, 50},
      {"ShowSelection", [](TKitStringGrid& g) { return g.ShowSelection(); }, 1},
      {"ShowFocusedSelectionColor", [](TKitStringGrid& g) { return g.ShowFocusedSelectionColor(); }, 1},
      {"UseSelectionTextColor", [](TKitStringGrid& g) { return g.UseSelectionTextColor(); }, 1},
      {"HideFocusRect", [](TKitStringGrid& g) { return g.HideFocusRect(); }, 0},
      {"HintColor", [](TKitStringGrid& g) { return g.HintColor(); }, clInfoBk},
      {"HighlightColor", [](TKitStringGrid& g) { return g.HighlightColor(); }, clHighlight},
      {"HighlightTextColor", [](TKitStringGrid& g) { return g.HighlightTextColor(); }, clHighlightText},
      {"HintShowLargeTextPos", [](TKitStringGrid& g) { return g.HintShowLargeTextPos(); }, hpCell},
      {"UseInternalHintClass", [](TKitStringGrid& g) { return g.UseInternalHintClass(); }, 1},
      {"HTMLKeepLineBreak", [](TKitStringGrid& g) { return g.HTMLKeepLineBreak(); }, 1},
      {"InvalidEntryIcon", [](TKitStringGrid& g) { return g.InvalidEntryIcon(); }, ieWarning},
      {"FixedFont height", [](TKitStringGrid& g) { return g.FixedFont()->Height(); }, -11},
      {"FixedFont bold", [](TKitStringGrid& g) { return g.FixedFont()->Style() == TFontStyles{fsBold}; }, 1},
      {"ActiveCellFont bold", [](TKitStringGrid& g) { return g.ActiveCellFont()->Style() == TFontStyles{fsBold}; }, 1},
      {"UseFixedFont", [](TKitStringGrid& g) { return g.UseFixedFont(); }, 1},
      {"UseDisabledFont", [](TKitStringGrid& g) { return g.UseDisabledFont(); }, 1},
      {"DisabledFontColor", [](TKitStringGrid& g) { return g.DisabledFontColor(); }, 0xC0C0C0},
      {"EnableHTML", [](TKitStringGrid& g) { return g.EnableHTML(); }, 1},
      {"URLColor", [](TKitStringGrid& g) { return g.URLColor(); }, 0xFF0000},
      {"URLUnderline", [](TKitStringGrid& g) { return g.URLUnderline(); }, 1},
      {"WordWrap", [](TKitStringGrid& g) { return g.WordWrap(); }, 1},
      {"VAlignment", [](TKitStringGrid& g) { return g.VAlignment(); }, vtaTop},
      {"DefaultAlignment", [](TKitStringGrid& g) { return g.DefaultAlignment(); }, taLeftJustify},
      {"DefaultEditor", [](TKitStringGrid& g) { return g.DefaultEditor(); }, edNormal},
      {"XYOffset.X", [](TKitStringGrid& g) { return g.XYOffset().X; }, 2},
      {"XYOffset.Y", [](TKitStringGrid& g) { return g.XYOffset().Y; }, 2},
      {"XYRTFOffset.X", [](TKitStringGrid& g) { return g.XYRTFOffset().X; }, 0},
      {"PasswordChar", [](TKitStringGrid& g) { return g.PasswordChar().unicode(); }, '*'},
      {"ActiveCellColor", [](TKitStringGrid& g) { return g.ActiveCellColor(); }, 0x808080},
      {"ActiveCellColorTo", [](TKitStringGrid& g) { return g.ActiveCellColorTo(); }, clNone},
      {"Delimiter", [](TKitStringGrid& g) { return g.Delimiter().unicode(); }, 0},
      {"JavaCSV", [](TKitStringGrid& g) { return g.JavaCSV(); }, 0},
      {"OemConvert", [](TKitStringGrid& g) { return g.OemConvert(); }, 0},
      {"QuoteEmptyCells", [](TKitStringGrid& g) { return g.QuoteEmptyCells(); }, 1},
      {"QuoteQuoteCells", [](TKitStringGrid& g) { return g.QuoteQuoteCells(); }, 1},
      {"AlwaysQuotes", [](TKitStringGrid& g) { return g.AlwaysQuotes(); }, 0},
      {"CSVMultilineCellImport", [](TKitStringGrid& g) { return g.CSVMultilineCellImport(); }, 1},
      {"CSVTrimSpaces", [](TKitStringGrid& g) { return g.CSVTrimSpaces(); }, 1},
      {"ShowNullDates", [](TKitStringGrid& g) { return g.ShowNullDates(); }, 1},
      {"SaveFixedCells", [](TKitStringGrid& g) { return g.SaveFixedCells(); }, 1},
      {"SaveFixedRows", [](TKitStringGrid& g) { return g.SaveFixedRows(); }, 0},
      {"SaveHiddenCells", [](TKitStringGrid& g) { return g.SaveHiddenCells(); }, 0},
      {"SaveVirtCells", [](TKitStringGrid& g) { return g.SaveVirtCells(); }, 1},
      {"SaveMergedCells", [](TKitStringGrid& g) { return g.SaveMergedCells(); }, 1},
      {"SaveWithHTML", [](TKitStringGrid& g) { return g.SaveWithHTML(); }, 1},
      {"LoadFirstRow", [](TKitStringGrid& g) { return g.LoadFirstRow(); }, 1},
      {"ClearTextOnly", [](TKitStringGrid& g) { return g.ClearTextOnly(); }, 0},
      {"ExcelClipboardFormat", [](TKitStringGrid& g) { return g.ExcelClipboardFormat(); }, 0},
      {"PrintPageFrom", [](TKitStringGrid& g) { return g.PrintPageFrom(); }, 1},
      {"PrintPageTo", [](TKitStringGrid& g) { return g.PrintPageTo(); }, 1},
      {"PrintNrOfPages", [](TKitStringGrid& g) { return g.PrintNrOfPages(); }, 0},
      {"FilterNormalCellsOnly", [](TKitStringGrid& g) { return g.FilterNormalCellsOnly(); }, 1},
      {"AutoFilterUpdate", [](TKitStringGrid& g) { return g.AutoFilterUpdate(); }, 1},
      {"FilterDropDownColumns", [](TKitStringGrid& g) { return g.FilterDropDownColumns(); }, fdNormal},
      {"FilterDropDownMultiCol", [](TKitStringGrid& g) { return g.FilterDropDownMultiCol(); }, 1},
      {"FilterIncremental", [](TKitStringGrid& g) { return g.FilterIncremental(); }, 0},
      {"FilterLevel", [](TKitStringGrid& g) { return g.FilterLevel(); }, 0},
      {"FilterCol", [](TKitStringGrid& g) { return g.FilterCol(); }, -1},
      {"EnableWheel", [](TKitStringGrid& g) { return g.EnableWheel(); }, 1},
      {"IntelliZoom", [](TKitStringGrid& g) { return g.IntelliZoomEnabled(); }, 1},
      {"EnhRowColMove", [](TKitStringGrid& g) { return g.EnhRowColMove(); }, 1},
      {"ShowDesignHelper", [](TKitStringGrid& g) { return g.ShowDesignHelper(); }, 1},
      {"FitCellsInGrid", [](TKitStringGrid& g) { return g.FitCellsInGrid(); }, 1},
      {"SizeGrowOnly", [](TKitStringGrid& g) { return g.SizeGrowOnly(); }, 0},
      {"VirtualEdit", [](TKitStringGrid& g) { return g.VirtualEdit(); }, 0},
      {"GroupColumn", [](TKitStringGrid& g) { return g.GroupColumn(); }, -1},
      {"UpdateCount", [](TKitStringGrid& g) { return g.UpdateCount(); }, 0},
      {"NumCellControls", [](TKitStringGrid& g) { return g.NumCellControls(); }, 0},
      {"HoverFixedCells", [](TKitStringGrid& g) { return g.HoverFixedCells(); }, hfNone},
      {"HoverFixedCell.X", [](TKitStringGrid& g) { return g.HoverFixedCell().X; }, -1},
      {"ComboSelection", [](TKitStringGrid& g) { return g.ComboSelection(); }, -1},
      {"ScrollBars", [](TKitStringGrid& g) { return g.ScrollBars(); }, ssBoth},
      {"ScrollType", [](TKitStringGrid& g) { return g.ScrollType(); }, ssNormal},
      {"ScrollColor", [](TKitStringGrid& g) { return g.ScrollColor(); }, clNone},
      {"ScrollWidth", [](TKitStringGrid& g) { return g.ScrollWidth(); }, GetSystemMetrics(SM_CXVSCROLL)},
      {"DPIScale", [](TKitStringGrid& g) { return qint64(g.DPIScale() * 1000); }, 1000},
      {"GridLineWidth", [](TKitStringGrid& g) { return g.GridLineWidth(); }, 1},
      {"framework line width", [](TKitStringGrid& g) { return g.TCustomGrid::GridLineWidth(); }, 0},
      {"DefaultDrawing", [](TKitStringGrid& g) { return g.DefaultDrawing(); }, 0},
      {"framework default drawing", [](TKitStringGrid& g) { return g.TCustomGrid::DefaultDrawing(); }, 0},
      {"GridLineColor", [](TKitStringGrid& g) { return g.GridLineColor(); }, 0xC0C0C0},
      {"GridFixedLineColor", [](TKitStringGrid& g) { return g.GridFixedLineColor(); }, 0x808080},
      {"ActiveRowColor", [](TKitStringGrid& g) { return g.ActiveRowColor(); }, clInfoBk},
      {"HoverRowColorTo", [](TKitStringGrid& g) { return g.HoverRowColorTo(); }, clNone},
      {"accepts controls", [](TKitStringGrid& g) { return g.ControlStyle().Contains(csAcceptsControls); }, 1},
      {"hyperlink cursor", [](TKitStringGrid&) { return TKitGridUnit::HyperlinkCursor(); }, crHandPoint},
      {"FloatingFooter height", [](TKitStringGrid& g) { return g.FloatingFooter()->Height(); }, 22},
      {"visible column flags", [](TKitStringGrid& g) { return qint64(g.VisibleCol().size()); }, 5},
  };
  // EXPECT rather than ASSERT, so every wrong default in the table is reported in a single run,
  // each tagged with its row name.
  for (const TDefault& d : table) EXPECT_EQ(d.Read(*grid), d.Expected) << d.Name;

  // Strings cannot share the qint64 table, so they get a table of their own. Unlike the lambdas
  // above, these values are read once, when the array is built.
  const struct {
    const char* Name;
    QString Value;
    QString Expected;
  } texts[] = {
      {"FloatFormat", grid->FloatFormat(), u"%.2f"_qs},
      {"CheckTrue", grid->CheckTrue(), u"Y"_qs},
      {"CheckFalse", grid->CheckFalse(), u"N"_qs},
      {"XMLEncoding", grid->XMLEncoding(), u"ISO-8859-1"_qs},
      {"FilterDropDownClear", grid->FilterDropDownClear(), u"(All)"_qs},
      {"FixedFont name", grid->FixedFont()->Name(), u"MS Sans Serif"_qs},
      {"Version", grid->Version(), u"8.6.14.1"_qs},
      {"VersionString", grid->GetVersionString(), u"8.6.14.1 May, 2022"_qs},
  };
  // Text is compared as QString, so case and every character count. For example, "%.2f" must match
  // exactly, not merely format numbers the same way.
  for (const auto& t : texts) EXPECT_EQ(t.Value, t.Expected) << t.Name;
  // The grid's encoding must compare equal to the object TEncoding::UTF8() returns.
  EXPECT_EQ(grid->Encoding(), TEncoding::UTF8());
}

// Every object the constructor makes must exist on a grid made outside a designer, including the
// run-time-only ones. After that, a few of their starting states are checked.
TEST(GridConstruct, OwnedObjectsExist) {
  auto grid = NewGrid();
  // Pointers are stored as const void* so that objects of unrelated types fit in one list; only
  // null-ness is tested. The entries after the run-time-only marker are exactly the ones the
  // designer test expects to be null.
  const std::vector<std::pair<const char*, const void*>> owned = {
      {"FooterPanel", grid->FooterPanel()},         {"SearchPanel", grid->SearchPanel()},
      {"AutoColor", grid->AutoColor()},             {"FocusHelper", grid->FocusHelper()},
      {"SearchFooter", grid->SearchFooter()},       {"FloatingFooter", grid->FloatingFooter()},
      {"PrintSettings", grid->PrintSettings()},     {"HTMLSettings", grid->HTMLSettings()},
      {"SortSettings", grid->SortSettings()},       {"DragDropSettings", grid->DragDropSettings()},
      {"DragScrollOptions", grid->DragScrollOptions()}, {"ControlLook", grid->ControlLook()},
      {"Navigation", grid->Navigation()},           {"ColumnSize", grid->ColumnSize()},
      {"CellNode", grid->CellNode()},               {"Bands", grid->Bands()},
      {"SizeWhileTyping", grid->SizeWhileTyping()}, {"MouseActions", grid->MouseActions()},
      {"Grouping", grid->Grouping()},               {"ColumnHeaders", grid->ColumnHeaders()},
      {"RowHeightCache", grid->RowHeightCache()},   {"ImageCache", grid->ImageCache()},
      {"OrigColSizes", grid->OrigColSizes()},       {"SuppressColSizes", grid->SuppressColSizes()},
      {"SuppressRowSizes", grid->SuppressRowSizes()}, {"FixedFont", grid->FixedFont()},
      {"ActiveCellFont", grid->ActiveCellFont()},   {"RowHeaders", grid->RowHeaders()},
      {"SortList", grid->SortList()},               {"LookupItems", grid->LookupItems()},
      {"RowSelectList", grid->RowSelectList()},     {"ColSelectList", grid->ColSelectList()},
      {"SortIndexes", grid->SortIndexes()},         {"SortedRowMap", grid->SortedRowMap()},
      {"UnSortedRowMap", grid->UnSortedRowMap()},   {"MergedColumns", grid->MergedColumns()},
      {"SelectedCells", grid->SelectedCells()},     {"SelectedRows", grid->SelectedRows()},
      {"ModifiedRows", grid->ModifiedRows()},       {"EnabledRows", grid->EnabledRows()},
      {"RowIndicator", grid->RowIndicator()},       {"BackGround", grid->BackGround()},
      {"ControlList", grid->ControlList()},         {"ProgressAppearance", grid->ProgressAppearance()},
      {"SyncGrid", grid->SyncGrid()},               {"HiddenRowStore", grid->HiddenRowStore()},
      {"Filter", grid->Filter()},                   {"Balloon", grid->Balloon()},
      {"ShowModified", grid->ShowModified()},       {"NotifierList", grid->NotifierList()},
      {"ColumnOrder", grid->ColumnOrder()},         {"RowCheckBoxGraphic", grid->RowCheckBoxGraphic()},
      {"OfficeHint", grid->OfficeHint()},           {"IgnoreColumns", grid->IgnoreColumns()},
      {"FilterDropDown", grid->FilterDropDown()},   {"DropList", grid->DropList()},
      {"DropCheckList", grid->DropCheckList()},     {"FilterList", grid->FilterList()},
      {"FilterEdit", grid->FilterEdit()},           {"FilterImageList", grid->FilterImageList()},
      {"HoverButtons", grid->HoverButtons()},
      // run time only
      {"FocusWindow", grid->FocusWindow()},         {"arrow up", grid->ArrowWindow(arrUp)},
      {"arrow down", grid->ArrowWindow(arrDown)},   {"arrow left", grid->ArrowWindow(arrLeft)},
      {"arrow right", grid->ArrowWindow(arrRight)}, {"CellScrollBar", grid->CellScrollBar()},
      {"PaintScrollBar", grid->PaintScrollBar()},   {"HoverButtonForm", grid->HoverButtonForm()},
  };
  // The structured binding splits each pair so the failure message names the missing object.
  for (const auto& [name, object] : owned) EXPECT_NE(object, nullptr) << name;

  // The filter image list starts with 9 images, the same count as the filter edit's type names
  // checked at the end.
  EXPECT_EQ(grid->FilterImageList()->Count(), 9);
  // The filter drop-down's lists wait hidden in the grid's hidden pop-up.
  EXPECT_FALSE(grid->DropList()->Visible());
  EXPECT_FALSE(grid->DropCheckList()->Visible());
  // Both lists are children of the grid's filter pop-up. Since the pop-up is hidden too, neither
  // list can appear until the pop-up is shown.
  EXPECT_EQ(grid->DropList()->Parent(), grid->FilterPopup());
  EXPECT_EQ(grid->DropCheckList()->Parent(), grid->FilterPopup());
  EXPECT_FALSE(grid->FilterPopup()->Visible());
  // The pop-up's owner is the grid itself, so it is destroyed with the grid rather than with a
  // form.
  EXPECT_EQ(grid->FilterPopup()->Owner(), grid.get());
  EXPECT_TRUE(grid->FilterList()->Sorted());
  // The footer panel is docked to the bottom but starts at height 0, so it takes no room until
  // given a height. The search panel likewise starts at height 0.
  EXPECT_EQ(grid->FooterPanel()->Align(), alBottom);
  EXPECT_EQ(grid->FooterPanel()->Height(), 0);
  EXPECT_EQ(grid->SearchPanel()->Height(), 0);
  // The hover button form starts at 200 by 22 pixels.
  EXPECT_EQ(grid->HoverButtonForm()->Width(), 200);
  EXPECT_EQ(grid->HoverButtonForm()->Height(), 22);
  // Each arrow window carries its own direction; only the left one's is checked here. The up arrow
  // starts hidden.
  EXPECT_EQ(grid->ArrowWindow(arrLeft)->Dir(), arrLeft);
  EXPECT_FALSE(grid->ArrowWindow(arrUp)->Visible());
  EXPECT_EQ(grid->FilterEdit()->TypeNames()->Count(), 9);
}

// A grid owned by a designing component gets none of the run-time windows: the focus window, four
// arrows, two scroll bars and the hover button form. It still gets the rest, such as the footer
// panel, and its filter drop-down still carries its check texts.
TEST(GridConstruct, DesignTimeGridHasNoRunTimeObjects) {
  // A bare TComponent with no parent is enough to stand as a designing owner. The flag is set
  // before the grid is created, so the grid is in design mode from construction on.
  TComponent form(nullptr);
  form.SetDesigning(true);
  // The raw pointer is not freed here; the form owns the grid and frees it when the form leaves
  // scope.
  auto* grid = Create<TKitStringGrid>(&form);  // owned by the form
  EXPECT_TRUE(grid->IsDesignTime());
  EXPECT_EQ(grid->FocusWindow(), nullptr);
  for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) EXPECT_EQ(grid->ArrowWindow(d), nullptr);
  EXPECT_EQ(grid->CellScrollBar(), nullptr);
  EXPECT_EQ(grid->PaintScrollBar(), nullptr);
  EXPECT_EQ(grid->HoverButtonForm(), nullptr);
  // The drop-down's texts are set even when no run-time windows are made.
  EXPECT_EQ(grid->FilterDropDown()->TextChecked(), u"Checked"_qs);
  EXPECT_EQ(grid->FilterDropDown()->TextUnChecked(), u"Unchecked"_qs);
  EXPECT_NE(grid->FooterPanel(), nullptr);
}

// Making one grid runs the unit's start-up. That gives a clipboard format, six named messages with
// distinct non-zero ids, and the grid's class registered by name.
TEST(GridConstruct, UnitStartUpRegistersItsNames) {
  auto grid = NewGrid();
  EXPECT_TRUE(TKitGridUnit::Started());
  EXPECT_NE(TKitGridUnit::ClipboardFormat(), 0);
  // The ids are collected in a set, so two names sharing an id would leave the set with 5 entries
  // instead of 6.
  QSet<Word> ids;
  for (const char* name :
       {"GridEditDone", "GridEditShow", "GridEditInvalid", "GridEditProp", "DTPShiftFocus", "FilterEditUpdate"}) {
    // Each message id comes from its name; a 0 id means the name was not registered.
    const Word id = TKitGridUnit::MessageId(QString::fromLatin1(name));
    EXPECT_NE(id, 0) << name;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 6) << "each message has its own id";
  // The grid class must be in the unit's own list and also in the global class registry that
  // FindClass searches.
  EXPECT_TRUE(TKitGridUnit::RegisteredClassNames().contains(u"TKitStringGrid"_qs));
  EXPECT_NE(FindClass(u"TKitStringGrid"_qs), nullptr);
}

// The unit's control classes are known by name, in the unit's order; the
// ones that can be made by name come out as their own class, owned by the
// component given.
TEST(GridConstruct, UnitStartUpRegistersItsControlClasses) {
  // This grid triggers the unit's start-up and also serves as the owner for the grid-only controls
  // below.
  auto grid = NewGrid();
  // (The drop-down editors' classes are registered by their own library,
  // tests/dropdowns.)
  const QStringList expected = {
      u"TKitStringGrid"_qs,    u"TDropList"_qs,           u"TArrowWindow"_qs,     u"TGridCombo"_qs,
      u"TGridSpin"_qs,         u"TGridTransEdit"_qs,      u"TGridTransCombo"_qs,  u"TGridCheckBox"_qs,
      u"TGridEditBtn"_qs,      u"TGridDateTimePicker"_qs, u"TGridUnitEditBtn"_qs, u"TGridButton"_qs,
      u"TGridDatePicker"_qs,   u"THeaderDragButton"_qs,   u"TControlEdit"_qs,     u"TControlCombo"_qs,
      u"TScrollBar"_qs,        u"TKitRichEdit"_qs,        u"TFooterPanel"_qs,     u"TSearchPanel"_qs};
  // QStringList equality checks both the names and their order: an extra, missing or reordered
  // class fails here.
  EXPECT_EQ(TKitGridUnit::RegisteredClassNames(), expected);
  // Owner for the controls not bound to a grid; it frees them when it leaves scope at the end of
  // the test.
  TComponent owner(nullptr);
  int made = 0;
  for (const QString& name : expected) {
    SCOPED_TRACE(name.toStdString());
    // ASSERT ends the whole test on a missing class, since the next line would dereference null.
    const TClassInfo* info = GetClass(name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ClassName(), name);
    // Classes that cannot be made by name, or that take no owner, are checked only by name. The
    // grid class is skipped here because CreatedByClassNameIsComplete covers it.
    if (!info->CanCreate() || !info->TakesOwner() || name == u"TKitStringGrid"_qs) continue;
    // The rich text editor and the cell editor controls serve a grid alone:
    // a grid owns them (another owner is refused).
    static const QStringList gridOnly = {u"TKitRichEdit"_qs,   u"TGridCombo"_qs,       u"TGridSpin"_qs,
                                         u"TGridCheckBox"_qs,  u"TGridEditBtn"_qs,     u"TGridDateTimePicker"_qs,
                                         u"TGridUnitEditBtn"_qs, u"TGridButton"_qs,    u"TGridDatePicker"_qs};
    // Grid-only classes get the grid as owner and all others the plain component. Giving a
    // grid-only class the plain owner would be refused, and CreateOwned would then be expected to
    // fail the check below.
    TComponent* by = gridOnly.contains(name) ? static_cast<TComponent*>(grid.get()) : &owner;
    // The new object belongs to its owner and is not freed in this loop. Objects owned by the grid
    // go when the grid does, the rest when owner does.
    TObject* made1 = info->CreateOwned(by);
    ASSERT_NE(made1, nullptr);
    // The class info read back from the object must be the very same entry. That way an object of
    // a base class, made in place of the named one, fails here.
    EXPECT_EQ(ClassInfoOf(made1), info);
    ++made;
  }
  // At least 10 of the 20 classes must actually be made. Without this, the skips above could let
  // the test pass with almost nothing created.
  EXPECT_GE(made, 10) << "the editors and windows are made by name";
}

// A grid dropped on a form in the designer (named before its window
// exists) takes, when its window is made, the style of the form's first
// enabled styler, Office 2019 white without one; a light style makes it take
// the form's font; it keeps no style of its own. A grid named after its
// window exists, or one at run time, is left as it was.
TEST(GridConstruct, AFreshlyDroppedGridTakesTheFormStylersStyle) {
  // One scenario for the style a grid takes when it first gets a window on a form.
  struct TCase {
    const char* Name;
    bool Designing;
    // Stylers are created on the form in list order; the grid should take the first enabled one.
    std::vector<std::pair<bool, TVDXStyle>> Stylers;  // enabled, style
    // Whether the grid is named before HandleNeeded makes its window. Only a grid named first
    // counts as freshly dropped.
    bool NameFirst;
    // Whether the grid should end up styled. Expected is applied to the reference grid only when
    // this is true.
    bool Styled;
    TVDXStyle Expected;
  };
  // The disabled-styler case lists the disabled styler first, so the enabled second one must be
  // found by skipping, not by position. In the last two cases Styled is false, so their Expected
  // is never applied.
  const TCase cases[] = {
      {"no styler", true, {}, true, true, tsOffice2019White},
      {"a dark styler", true, {{true, tsOffice2019Black}}, true, true, tsOffice2019Black},
      {"a disabled styler skipped",
       true,
       {{false, tsOffice2019Black}, {true, tsOffice2016Gray}},
       true,
       true,
       tsOffice2016Gray},
      {"named after its window", true, {{true, tsOffice2019Black}}, false, false, tsCustom},
      {"at run time", false, {{true, tsOffice2019Black}}, true, false, tsCustom},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh form so that stylers from one case cannot reach the next. The form
    // frees the grid and stylers when the unique_ptr goes at the end of the iteration.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Font()->SetName(QStringLiteral("DejaVu Sans"));  // not the grid's Tahoma
    for (const auto& [enabled, style] : c.Stylers) {
      auto* styler = Create<TKitFormStyler>(form.get());
      styler->SetStyle(style);
      styler->SetEnabled(enabled);
    }
    // Design mode is turned on after the stylers exist and before the grid is created, so the grid
    // is made as a designer grid.
    if (c.Designing) form->SetDesigning(true);
    auto* grid = Create<TKitStringGrid>(form.get());
    // What the grid looks like untouched, and with the expected style.
    auto plain = NewGrid();
    auto styled = NewGrid();
    if (c.Styled) styled->SetComponentStyle(c.Expected);
    if (c.NameFirst) grid->SetName(u"KitStringGrid1"_qs);
    grid->SetParent(form.get());
    // HandleNeeded makes the window now, and that is when a fresh grid takes the style. The name
    // therefore has to be set before this call for the grid to count as freshly dropped.
    grid->HandleNeeded();
    if (!c.NameFirst) grid->SetName(u"KitStringGrid1"_qs);
    // The reference is the styled grid when styling is expected, otherwise the untouched one. For
    // example, the run-time case compares against plain.
    const TKitStringGrid& reference = c.Styled ? *styled : *plain;
    EXPECT_EQ(grid->SelectionColor(), reference.SelectionColor());
    EXPECT_EQ(grid->ActiveCellColor(), reference.ActiveCellColor());
    EXPECT_EQ(grid->Color(), reference.Color());
    // UIStyle stays tsCustom even for a styled grid: it takes the styler's colours but keeps no
    // style of its own.
    EXPECT_EQ(grid->UIStyle(), tsCustom);
    // ParentFont follows the style's lightness: a light style makes the grid use the form's font,
    // while the dark styler case expects false.
    if (c.Styled) EXPECT_EQ(grid->ParentFont(), IsLightStyle(c.Expected));
    // A new grid in the designer takes Tahoma and then the form's font again
    // (a style's font colours may end that).
    if (c.Designing && !c.Styled) {
      EXPECT_TRUE(grid->ParentFont());
      EXPECT_EQ(grid->Font()->Name(), form->Font()->Name());
    }
    // The flag is cleared once the first window has taken the style, so making a later window does
    // not restyle the grid.
    EXPECT_FALSE(grid->FreshlyDropped()) << "only the first window takes the style";
    // Design mode is switched off before the form and its grid are destroyed at the end of the
    // iteration.
    form->SetDesigning(false);
  }
}

// Assigning from an object that is not a grid (here a string list) leaves the grid's cells and
// size as they were.
TEST(GridConstruct, AssignFromAnotherClassChangesNothing) {
  auto grid = NewGrid();
  grid->SetCells(1, 1, u"kept"_qs);
  TStringList other;
  grid->Assign(&other);
  EXPECT_EQ(grid->Cells(1, 1), u"kept"_qs);
  EXPECT_EQ(grid->RowCount(), 10);
}

// Assign copies the size first, then the cells, colours, merges, selection colour and print
// settings.
TEST(GridConstruct, AssignCopiesDimensionsThenCells) {
  auto source = NewGrid();
  source->SetColCount(7);
  source->SetRowCount(20);
  // Column 6, row 19 exists only after growing to 7 columns and 20 rows. If cells were copied
  // before the size, this cell would fall outside the target's 5 by 10 grid and be lost.
  source->SetCells(6, 19, u"last"_qs);
  source->SetColors(2, 3, clRed);
  // Merging 2 by 2 from column 1, row 5 covers columns 1 to 2 and rows 5 to 6. So BaseCell(2, 6),
  // the bottom-right cell of the block, must map back to (1, 5).
  source->MergeCells(1, 5, 2, 2);
  source->SetSelectionColor(0x112233);
  source->PrintSettings()->SetJobName(u"job"_qs);
  auto grid = NewGrid();
  grid->Assign(source.get());
  EXPECT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(grid->RowCount(), 20);
  EXPECT_EQ(grid->Cells(6, 19), u"last"_qs) << "cells are copied after the dimensions";
  EXPECT_EQ(grid->Colors(2, 3), clRed);
  EXPECT_EQ(grid->BaseCell(2, 6), TPoint(1, 5));
  EXPECT_EQ(grid->SelectionColor(), 0x112233);
  EXPECT_EQ(grid->PrintSettings()->JobName(), u"job"_qs);
  // The copy owns its own records.
  source.reset();
  EXPECT_EQ(grid->Colors(2, 3), clRed);
}

// With IntegralHeight on, the grid trims the height it is given so that it shows whole rows only.
TEST(GridConstruct, IntegralHeightRoundsToWholeRows) {
  auto grid = NewGrid();
  grid->SetBorderStyle(bsSingle);
  grid->SetColCount(3);  // every column fits: no horizontal bar
  grid->SetIntegralHeight(true);
  grid->SetBounds(0, 0, 400, 250);
  // A requested height of 250 becomes 246. With IntegralHeight off, the same bounds keep 250
  // exactly, so the 4 pixels are lost to whole-row rounding alone.
  EXPECT_EQ(grid->Height(), 246);
  grid->SetIntegralHeight(false);
  grid->SetBounds(0, 0, 400, 250);
  EXPECT_EQ(grid->Height(), 250);
}

// Generated: a grid whose columns are wider than it is (a horizontal bar)
// until AutoSize narrows them, given AutoSize and IntegralHeight in either
// order at several heights, and read back from the form stream: the height
// it had is the height it reads back.
TEST(GridConstruct, AnIntegralHeightReadsBackAsItWasWhateverTheOrderOfAutoSize) {
  // Two orders times eleven heights (30 to 130 in steps of 10) gives 22 runs, each with its own
  // source and loaded grid.
  for (const bool autoSizeFirst : {true, false})
    for (int height = 30; height <= 130; height += 10) {
      SCOPED_TRACE(QStringLiteral("%1, height %2")
                       .arg(autoSizeFirst ? QStringLiteral("AutoSize first") : QStringLiteral("IntegralHeight first"))
                       .arg(height)
                       .toStdString());
      auto source = NewGrid();
      source->SetBorderStyle(bsSingle);
      // 160 pixels is narrower than the 5 default columns of 64 pixels (320 in all), so a
      // horizontal bar shows until AutoSize narrows the columns.
      source->SetBounds(20, 20, 160, height);
      if (autoSizeFirst) source->SetAutoSize(true);
      source->SetIntegralHeight(true);
      if (!autoSizeFirst) source->SetAutoSize(true);
      TMemoryStream stream;
      // After writing, the position is set back to 0 because ReadComponent reads from the current
      // position. Left at the end, it would read nothing.
      stream.WriteComponent(source.get());
      stream.SetPosition(0);
      auto loaded = NewGrid();
      stream.ReadComponent(loaded.get());
      // The reference is the source's height after its own adjustment, not the requested one.
      // Whatever rounding the order of settings produced must be reproduced on load.
      EXPECT_EQ(loaded->Height(), source->Height());
      EXPECT_EQ(loaded->Width(), source->Width());
    }
}

// Generated: a grid whose columns are wider than it is (a horizontal bar)
// until the form's width shows them all, given IntegralHeight and then
// aligned to the form's bottom at several heights: it sits on the bottom
// edge with the height it takes at its new width, and reads back from the
// form stream where it was.
TEST(GridConstruct, AnIntegralHeightAlignedToTheBottomSitsOnTheBottomEdge) {
  // Twelve heights from 20 to 130, each on a fresh form.
  for (int height = 20; height <= 130; height += 10) {
    SCOPED_TRACE(QStringLiteral("height %1").arg(height).toStdString());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* source = Create<TKitStringGrid>(form.get());
    source->SetBorderStyle(bsSingle);
    source->SetBounds(20, 20, 160, height);
    source->SetParent(form.get());
    source->SetIntegralHeight(true);
    // Align is set after IntegralHeight. The grid then spans the form's client width and sits on
    // its bottom edge. At that width every column shows, so there is no horizontal bar, and the
    // integral height can differ from the one it had at 160 wide.
    source->SetAlign(alBottom);
    // Top plus Height must equal the client height, meaning no gap remains under the grid after
    // rounding.
    EXPECT_EQ(source->Top() + source->Height(), form->ClientHeight());
    EXPECT_EQ(source->Width(), form->ClientWidth());
    TMemoryStream stream;
    stream.WriteComponent(source);
    stream.SetPosition(0);
    auto second = std::make_unique<TForm>(nullptr);
    second->SetBounds(0, 0, 400, 300);
    auto* loaded = Create<TKitStringGrid>(second.get());
    // The loaded grid starts at different bounds, height 40, so a matching top and height can only
    // come from the stream.
    loaded->SetBounds(20, 20, 160, 40);
    loaded->SetParent(second.get());
    // The loaded grid is already parented to a form of the same size, so bottom alignment can
    // place it as the source was placed.
    stream.ReadComponent(loaded);
    EXPECT_EQ(loaded->Top(), source->Top());
    EXPECT_EQ(loaded->Height(), source->Height());
  }
}

// Fills a 10 by 40 grid with every kind of per-cell record plus merges, balloon, filter, hover
// buttons and headers, then destroys it. Passing relies on the binary's leak check, not on any
// expectation here.
TEST(GridConstruct, GridFullOfRecordsAndGraphicsIsFreed) {
  // The leak check of this binary fails the run if anything stays.
  auto grid = NewGrid();
  grid->SetRowCount(40);
  grid->SetColCount(10);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 10; ++c) {
      grid->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
      // Colours go on cells whose column plus row is a multiple of 3; for example, column 1, row 2
      // gets yellow.
      if ((c + r) % 3 == 0) grid->SetColors(c, r, clYellow);
      // Comments go where column plus row is a multiple of 5 and images where it is a multiple of
      // 7. At sums of 0 and 35 both apply, so CreateCellGraphic is called twice on the same cell;
      // nothing may leak either way.
      if ((c + r) % 5 == 0) grid->CreateCellGraphic(c, r)->SetCellComment(u"c"_qs);
      // Column and row are passed as the image arguments, with a null image list.
      if ((c + r) % 7 == 0) grid->CreateCellGraphic(c, r)->SetMultiImage(c, r, 0, haLeft, vaTop, nullptr);
    }
  grid->MergeCells(2, 2, 3, 3);
  grid->Balloon()->SetEnable(true);
  grid->Filter()->Add(1, u"a*"_qs, foAND);
  grid->HoverButtons()->Buttons()->Add()->SetCaption(u"b"_qs);
  grid->ColumnHeaders()->Add(u"h"_qs);
  // Destroys the grid and everything it owns now, inside the test, so anything left over shows up
  // in the leak check.
  grid.reset();
  // The real verdict comes from the leak check when the binary exits.
  SUCCEED();
}

}  // namespace

namespace {

// Writes a grid with a few changed settings to the form stream, reads it into a fresh grid, and
// checks both the stored values and the state loading sets up.
TEST(GridConstruct, StreamedGridLoadsItsStoredValues) {
  auto source = NewGrid();
  source->SetFixedRowHeight(21);
  source->SetRowCount(15);
  source->SetSelectionColor(0x102030);
  source->PrintSettings()->SetJobName(u"report"_qs);
  // goAlwaysShowEditor is added to the grid's option set without disturbing the options already
  // on.
  source->SetOptions(source->Options() + TGridOptions{goAlwaysShowEditor});
  TMemoryStream stream;
  stream.WriteComponent(source.get());
  stream.SetPosition(0);
  auto loaded = NewGrid();
  stream.ReadComponent(loaded.get());
  EXPECT_EQ(loaded->FixedRowHeight(), 21) << "a fixed row height of 21 is written and read back";
  EXPECT_EQ(loaded->RowCount(), 15);
  EXPECT_EQ(loaded->SelectionColor(), 0x102030);
  EXPECT_EQ(loaded->PrintSettings()->JobName(), u"report"_qs);
  // The loaded flag shows that the grid went through its after-load step, which the next checks
  // depend on.
  EXPECT_TRUE(loaded->IsLoadedFlag());
  // After loading, the minimum fixed-row count equals the fixed rows read from the stream.
  EXPECT_EQ(loaded->FixedRowsMin(), loaded->FixedRows()) << "Loaded takes the wanted fixed rows";
  // The minimum column width is 10 after loading, though the source never set it.
  EXPECT_EQ(loaded->MinColWidth(), 10);
  EXPECT_TRUE(loaded->Options().Contains(goAlwaysShowEditor)) << "the option stays as written";
  // AlwaysEdit is compared with the source's value rather than a fixed one, so the check holds
  // whatever link loading keeps between the option and navigation.
  EXPECT_EQ(loaded->Navigation()->AlwaysEdit(), source->Navigation()->AlwaysEdit());
}

}  // namespace

namespace {

// Settings a form stores with the grid: each is changed on one grid,
// written, and read into a fresh one.
struct TStreamedSetting {
  // Label used in the trace and failure messages.
  const char* Name;
  // Sets one value away from a new grid's value, on the grid or on one of its setting groups.
  std::function<void(TKitStringGrid&)> Change;
  // Takes a const grid, so it can only read. It must be true after the change, and the tests check
  // it again after streaming and copying.
  std::function<bool(const TKitStringGrid&)> Kept;
};

// The table is a function-local static, built on its first call and shared by both tests.
// Returning a const reference avoids copying the std::function objects.
const std::vector<TStreamedSetting>& StreamedSettings() {
  // The ScrollBars row checks both the public value and the raw stored one, so a load that set
  // only one of them fails.
  static const std::vector<TStreamedSetting> table = {
      {"ScrollBars", [](TKitStringGrid& g) { g.SetScrollBars(ssVertical); },
       [](const TKitStringGrid& g) { return g.ScrollBars() == ssVertical && g.RawScrollBars() == ssVertical; }},
      {"ScrollType", [](TKitStringGrid& g) { g.SetScrollType(ssFlat); },
       [](const TKitStringGrid& g) { return g.ScrollType() == ssFlat; }},
      {"ScrollColor", [](TKitStringGrid& g) { g.SetScrollColor(0x123456); },
       [](const TKitStringGrid& g) { return g.ScrollColor() == 0x123456; }},
      {"ScrollWidth", [](TKitStringGrid& g) { g.SetScrollWidth(9); },
       [](const TKitStringGrid& g) { return g.ScrollWidth() == 9; }},
      {"ScrollProportional", [](TKitStringGrid& g) { g.SetScrollProportional(true); },
       [](const TKitStringGrid& g) { return g.ScrollProportional(); }},
      {"ScrollSynch", [](TKitStringGrid& g) { g.SetScrollSynch(true); },
       [](const TKitStringGrid& g) { return g.ScrollSynch(); }},
      {"ScrollHints", [](TKitStringGrid& g) { g.SetScrollHints(shBoth); },
       [](const TKitStringGrid& g) { return g.ScrollHints() == shBoth; }},
      {"ScrollBarAlways", [](TKitStringGrid& g) { g.SetScrollBarAlways(saVert); },
       [](const TKitStringGrid& g) { return g.ScrollBarAlways() == saVert; }},
      {"Navigation.AdvanceOnEnter", [](TKitStringGrid& g) { g.Navigation()->SetAdvanceOnEnter(true); },
       [](const TKitStringGrid& g) { return g.Navigation()->AdvanceOnEnter(); }},
      {"Navigation.AdvanceOnEnterLoop", [](TKitStringGrid& g) { g.Navigation()->SetAdvanceOnEnterLoop(false); },
       [](const TKitStringGrid& g) { return !g.Navigation()->AdvanceOnEnterLoop(); }},
      {"MouseActions.AllColumnSize", [](TKitStringGrid& g) { g.MouseActions()->SetAllColumnSize(true); },
       [](const TKitStringGrid& g) { return g.MouseActions()->AllColumnSize(); }},
      {"ColumnSize.StretchColumn", [](TKitStringGrid& g) { g.ColumnSize()->SetStretchColumn(2); },
       [](const TKitStringGrid& g) { return g.ColumnSize()->StretchColumn() == 2; }},
      {"ColumnSize.Rows", [](TKitStringGrid& g) { g.ColumnSize()->SetRows(arFixed); },
       [](const TKitStringGrid& g) { return g.ColumnSize()->Rows() == arFixed; }},
      {"ControlLook.CommentColor", [](TKitStringGrid& g) { g.ControlLook()->SetCommentColor(0x00FF00); },
       [](const TKitStringGrid& g) { return g.ControlLook()->CommentColor() == 0x00FF00; }},
  };
  return table;
}

// Writes the grid to a memory stream and copies the raw bytes out. The stream dies when the
// function returns, so the copy must be made before that.
QByteArray StreamOf(TKitStringGrid* grid) {
  TMemoryStream stream;
  stream.WriteComponent(grid);
  // QByteArray copies Size() bytes from the stream's memory, so the result outlives the stream.
  return QByteArray(static_cast<const char*>(stream.Memory()), static_cast<qsizetype>(stream.Size()));
}

// Each setting goes alone through the form stream, then through Assign from the loaded grid.
// Finally all settings go together in one stream, to catch settings that overwrite one another on
// load.
TEST(GridConstruct, ScrollAndSettingGroupsSurviveTheFormStream) {
  for (const TStreamedSetting& setting : StreamedSettings()) {
    SCOPED_TRACE(setting.Name);
    auto source = NewGrid();
    setting.Change(*source);
    // If a change does not even stick on the source, the stream check would prove nothing. ASSERT
    // ends the test there.
    ASSERT_TRUE(setting.Kept(*source));
    TMemoryStream stream;
    stream.WriteComponent(source.get());
    stream.SetPosition(0);
    auto loaded = NewGrid();
    stream.ReadComponent(loaded.get());
    EXPECT_TRUE(setting.Kept(*loaded)) << "lost through the form stream";
    // A copy of the loaded grid carries it on.
    auto copy = NewGrid();
    // Copying the loaded grid checks that Assign carries the setting as well as the stream does.
    copy->Assign(loaded.get());
    EXPECT_TRUE(setting.Kept(*copy)) << "lost in a copy of the loaded grid";
  }
  // All of them together.
  auto source = NewGrid();
  // All changes are applied to one grid before a single write.
  for (const TStreamedSetting& setting : StreamedSettings()) setting.Change(*source);
  TMemoryStream stream;
  stream.WriteComponent(source.get());
  stream.SetPosition(0);
  auto loaded = NewGrid();
  stream.ReadComponent(loaded.get());
  for (const TStreamedSetting& setting : StreamedSettings()) EXPECT_TRUE(setting.Kept(*loaded)) << setting.Name;
}

// A new grid's stream must hold no scroll setting and no group value that still has its default.
// Changing one group value then makes it appear by name.
TEST(GridConstruct, UnchangedScrollAndGroupSettingsAreNotWritten) {
  auto fresh = NewGrid();
  const QByteArray written = StreamOf(fresh.get());
  // Each name is searched as a plain substring of the raw stream bytes. Any occurrence of the name
  // in the stream fails the check, even one inside a longer name.
  for (const char* name : {"ScrollBars", "ScrollType", "ScrollColor", "ScrollWidth", "ScrollProportional",
                           "ScrollSynch", "ScrollHints", "ScrollBarAlways"})
    EXPECT_FALSE(written.contains(name)) << name << " is written with a new grid's value";
  // Of the groups only what has no stored default is written: the fonts
  // (a font's values have no stored defaults) and the button collections.
  QStringList groupValues;
  // Matches dotted paths starting with one of the four group names, such as
  // Navigation.AdvanceOnEnter. The stream is decoded as Latin-1 so every byte maps to one
  // character.
  const QRegularExpression path(QStringLiteral("(Navigation|MouseActions|ColumnSize|ControlLook)\\.[A-Za-z.]+"));
  for (const QRegularExpressionMatch& m : path.globalMatch(QString::fromLatin1(written))) {
    const QString name = m.captured(0);
    // Font values and button collections are excluded, since per the comment above they are
    // written even when unchanged. Anything else matched means a default was written.
    if (!name.contains(u".Font."_qs) && !name.endsWith(u".Buttons"_qs)) groupValues << name;
  }
  EXPECT_TRUE(groupValues.isEmpty()) << "written with a new grid's values: "
                                     << groupValues.join(u", "_qs).toStdString();
  // A changed one is written under its name.
  fresh->Navigation()->SetAdvanceOnEnter(true);
  // After one change, its dotted name appears in a fresh write of the same grid.
  EXPECT_TRUE(StreamOf(fresh.get()).contains("Navigation.AdvanceOnEnter"));
}

}  // namespace

namespace {

// A descendant supplying its own footer panel: reached because the panel is
// made after construction.
class TMyFooterPanel : public TFooterPanel {
 public:
  using TFooterPanel::TFooterPanel;
};

// A grid descendant whose only change is supplying its own footer panel class.
class TMyGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // The override is reached because the grid makes its footer panel after construction. A virtual
  // call made from the base constructor would run the base version instead.
  TFooterPanel* CreateFooterPanel() override { return new TMyFooterPanel(this); }  // owned by the grid
};

TEST(GridConstruct, DescendantsSupplyTheirFooterPanel) {
  // The footer panel must already be the descendant's type right after creation, with no extra
  // call needed.
  auto grid = CreateUnique<TMyGrid>(nullptr);
  EXPECT_NE(dynamic_cast<TMyFooterPanel*>(grid->FooterPanel()), nullptr);
  // Calling AfterConstruction again must not make a second set of owned objects. The component
  // count must equal that of a freshly made TMyGrid.
  grid->AfterConstruction();  // a second call changes nothing
  EXPECT_EQ(grid->ComponentCount(), CreateUnique<TMyGrid>(nullptr)->ComponentCount());
}

// A grid made through the class registry goes through the same construction steps as one made
// directly: it has a footer panel and the default row height of 22.
TEST(GridConstruct, CreatedByClassNameIsComplete) {
  TComponent owner(nullptr);
  const TClassInfo* info = FindClass(u"TKitStringGrid"_qs);
  ASSERT_NE(info, nullptr);
  // dynamic_cast yields null if the registry made something other than a grid, and ASSERT then
  // stops the test before any dereference.
  auto* grid = dynamic_cast<TKitStringGrid*>(info->CreateOwned(&owner));
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(grid->FooterPanel(), nullptr);
  EXPECT_EQ(grid->DefaultRowHeight(), 22);
}

}  // namespace
