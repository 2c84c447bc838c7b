/*
 * Holds the settings groups a string grid owns, from the floating footer and its panel to the
 * print, HTML, sort, filter, drag-drop, balloon and hover-button settings. Each group lists its
 * streamed properties once, with name, getter, setter and default, and that same table drives
 * Assign, which can leave named properties as the target's own. While Assign runs, a TAssignScope
 * sets the group's FAssigning flag, and the setters then skip the repaints and notices they would
 * otherwise send to the owning grid or an OnChange handler. TFloatingFooter keeps the grid's row
 * count, fixed footer rows and hidden last row in step with its visibility and style. It checks
 * after each grid call that the grid still exists, because a handler may free it.
 */
#include "grid/model/KitGridSettingGroups.h"

#include <algorithm>
#include <cmath>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TFooterPanel, TComponent) { return TPublished<TFooterPanel>(); }

namespace {
// Sets a flag for the length of a scope: Assign copies without notices.
class TAssignScope {
 public:
  // The flag's old value is saved before it is set, and the destructor restores that saved value
  // rather than false. Scopes can therefore nest: when an inner copy ends, the flag of an outer
  // copy still running stays set.
  explicit TAssignScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  // As a destructor it also runs when the copy throws, so the flag is restored on every exit from
  // the scope.
  ~TAssignScope() { FFlag = FOld; }

 private:
  // The flag is held by reference, so a scope must end before the object that owns the flag is
  // destroyed.
  bool& FFlag;
  // This is the value the flag had when the scope began.
  bool FOld;
};
}  // namespace

// ---------------------------------------------------------------------------
// TFooterPanel

TFooterPanel::TFooterPanel(TKitStringGrid* AGrid) : TCustomPanel(AGrid), FGrid(AGrid) {
  // The panel starts docked at the bottom with height zero, without border, bevel or caption. It
  // takes no room until the footer makes it visible and gives it a height.
  SetAlign(alBottom);
  SetHeight(0);
  SetBorderWidth(0);
  SetBevelOuter(bvNone);
  SetShowCaption(false);
}

void TFooterPanel::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  // Whatever the point, the row reported is always the grid's last row, the one the footer stands
  // for.
  ARow = FGrid->RowCount() - 1;
  int sum = 0;
  int col = -1;
  // Widths are summed from the left, first over the fixed columns and then over the scrolled
  // columns from LeftCol on. Each loop stops once the sum reaches X, so col is the last column
  // whose width was added. With one fixed column 20 wide and LeftCol 3 with width 50, X = 60 adds
  // 20, then 50, giving col 3.
  for (int c = 0; c < FGrid->FixedCols() && sum < X; ++c) {
    sum += FGrid->ColWidths(c);
    col = c;
  }
  // If X lies beyond the last column, col stays the last column. X = 0 runs neither loop, leaves
  // col at -1, and falls to the rule below.
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount() && sum < X; ++c) {
    sum += FGrid->ColWidths(c);
    col = c;
  }
  // A point within the fixed columns gives the left column minus one.
  if (col < FGrid->FixedCols()) col = FGrid->LeftCol() - 1;
  // With the figures above, X = 10 stops after the fixed column with col 0. That is below
  // FixedCols, so the column reported is LeftCol - 1 = 2.
  ACol = col;
}

// ---------------------------------------------------------------------------
// TFloatingFooter

TF_PUBLISHED(TFloatingFooter, TPersistent) {
  using F = TFloatingFooter;
  // These are the footer's streamed properties. Its height is not among them: it reaches the
  // footer only through SetHeight.
  return TPublished<F>()
      .Color("BorderColor", &F::BorderColor, &F::SetBorderColor)
      .Default(clNone)
      .Boolean("CalculateHiddenRows", &F::CalculateHiddenRows, &F::SetCalculateHiddenRows)
      .Default(true)
      .Color("Color", &F::Color, &F::SetColor)
      .Default(clBtnFace)
      .Integer("Column", &F::Column, &F::SetColumn)
      .Default(0)
      .String("CustomTemplate", &F::CustomTemplate, &F::SetCustomTemplate)
      .Enum("FooterStyle", &F::FooterStyle, &F::SetFooterStyle)
      .Default(fsFixedLastRow)
      .Boolean("ShowHint", &F::ShowHint, &F::SetShowHint)
      .Default(false)
      .Boolean("Visible", &F::Visible, &F::SetVisible)
      .Default(false)
      .Event("OnCalcFooter", &F::OnCalcFooter);
}

TFloatingFooter::TFloatingFooter(TKitStringGrid* AGrid) : FGrid(AGrid) {}

// The grid is the owner reported for this group, so the persistence framework reads the footer's
// properties as the grid's.
TPersistent* TFloatingFooter::GetOwner() const { return FGrid; }

// A source of another type is ignored without an error. The fields are copied directly, so the
// copy repaints nothing. Only visibility goes through SetVisible, so the panel, the fixed footers
// and the grid's rows follow it. The style is copied before that call, so SetVisible acts on the
// source's style.
void TFloatingFooter::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFloatingFooter*>(Source);
  if (src == nullptr) return;
  FCalculateHiddenRows = src->FCalculateHiddenRows;
  FColor = src->FColor;
  FColumn = src->FColumn;
  FCustomTemplate = src->FCustomTemplate;
  FFooterStyle = src->FFooterStyle;
  SetVisible(src->FVisible);
  FShowHint = src->FShowHint;
}

// Only the footer panel is repainted, not the grid. With no grid or no panel, nothing happens.
void TFloatingFooter::Invalidate() {
  if (FGrid != nullptr && FGrid->FooterPanel() != nullptr) FGrid->FooterPanel()->Invalidate();
}

// Like the color, column and template setters below, this returns early when the value is
// unchanged, so repeating a value does not repaint the panel.
void TFloatingFooter::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColumn(int Value) {
  if (FColumn == Value) return;
  FColumn = Value;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const QString& Value) {
  if (FCustomTemplate == Value) return;
  FCustomTemplate = Value;
  Invalidate();
}

// The value is stored even when unchanged and handed on to the panel whenever a panel exists.
void TFloatingFooter::SetShowHint(bool Value) {
  FShowHint = Value;
  if (FGrid != nullptr && FGrid->FooterPanel() != nullptr) FGrid->FooterPanel()->SetShowHint(Value);
}

// FHeight is always stored, but the panel is resized only for a positive height while the footer
// is shown. Otherwise SetVisible applies the stored height later. One pixel is taken off before
// DPI scaling: a height of 25 at scale 1.5 gives round(24 × 1.5) = 36.
void TFloatingFooter::SetHeight(int Value) {
  FHeight = Value;
  if (FGrid != nullptr && FGrid->FooterPanel() != nullptr && Value > 0 && FVisible)
    FGrid->FooterPanel()->SetHeight(int(Round((FHeight - 1) * FGrid->GetDPIScale())));
}

// Every style except the fixed last row needs one extra grid row. FDidInc records whether this
// footer added that row, so the row is added once and taken off once. For example, shown in
// another style with FDidInc false, RowCount grows by one and FDidInc becomes true; hiding the
// footer then takes the row off again. At design time the rows are left alone.
void TFloatingFooter::UpdateAddedRow() {
  if (FGrid == nullptr || FGrid->ComponentState().Contains(csDesigning)) return;
  const bool wantRow = FVisible && FFooterStyle != fsFixedLastRow;
  if (wantRow == FDidInc) return;
  // The row count's handler may free the grid, and this footer with it.
  const TComponentGuard alive(FGrid);
  FGrid->SetRowCount(FGrid->RowCount() + (wantRow ? 1 : -1));
  // FDidInc is written only while the grid lives, because this footer is freed together with the
  // grid.
  if (alive) FDidInc = wantRow;
}

void TFloatingFooter::SetVisible(bool Value) {
  // An unchanged value returns before any grid call, so setting the same visibility twice changes
  // nothing on the grid.
  if (FVisible == Value) return;
  FVisible = Value;
  if (FGrid == nullptr) return;
  if (TFooterPanel* panel = FGrid->FooterPanel()) {
    // The panel gets the same scaled height that SetHeight computes. A hidden footer sets the
    // panel's height to zero.
    panel->SetHeight(FVisible ? int(Round((FHeight - 1) * FGrid->GetDPIScale())) : 0);
    panel->SetVisible(FVisible);
  }
  // While the grid is read from a stream, its fixed footers and
  // FixedRowAlways are the stream's (they come before this group, and may
  // have been set after the footer on the grid written).
  const bool loading = FGrid->ComponentState().Contains(csLoading);
  // The handlers of the row count may free the grid (and this footer with
  // it) or its form: the setting ends there.
  TKitStringGrid* grid = FGrid;
  const TComponentGuard alive(grid);
  // The fixed footer count is 1 only when the footer is shown in the last-row style, and 0 in
  // every other case.
  if (!loading) grid->SetFixedFooters(FVisible && FFooterStyle == fsFixedLastRow ? 1 : 0);
  if (!alive) return;
  UpdateAddedRow();
  if (!alive) return;
  // Showing or hiding the footer switches FixedRowAlways on when the grid has fixed rows, except
  // while the grid is loading or being designed.
  if (!loading && !grid->ComponentState().Contains(csDesigning) && grid->FixedRows() > 0)
    grid->SetFixedRowAlways(true);
  if (!alive) return;
  // The last row is hidden only for a visible footer in the last-row style. Any other combination
  // shows it again.
  grid->SetHideLastRow(FFooterStyle == fsFixedLastRow && FVisible);
  grid->FloatingFooterChanged();
  grid->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  // The value is taken before the style changes, so the fixed footer rows below change only on a
  // real switch. For a shown footer going from the last-row style to another, tookLastRow is true
  // and lastRow false: the footer gives the row back with SetFixedFooters(0), and UpdateAddedRow
  // adds a row for the new style.
  const bool tookLastRow = FVisible && FFooterStyle == fsFixedLastRow;
  FFooterStyle = Value;
  if (FGrid == nullptr) return;
  // The row count's handler may free the grid, and this footer with it.
  TKitStringGrid* grid = FGrid;
  const TComponentGuard alive(grid);
  // No check for an equal style is made, so the added row, the hidden last row and both repaints
  // are brought in line on every call.
  UpdateAddedRow();
  if (!alive) return;
  // The grid ends as showing the footer in this style would leave it,
  // whichever of style and visibility was set first: only the last-row
  // style takes the grid's last row (hidden there, painted by the panel,
  // counted as a fixed footer). A preview's added row is a row of the grid.
  // The fixed footer rows change only as the footer takes or gives back
  // the last row: otherwise (a footer not shown, one preview style for
  // another) the program's own fixed footer rows stay.
  const bool lastRow = FVisible && FFooterStyle == fsFixedLastRow;
  if (lastRow != tookLastRow && !grid->ComponentState().Contains(csLoading))
    grid->SetFixedFooters(lastRow ? 1 : 0);
  if (!alive) return;
  grid->SetHideLastRow(lastRow);
  grid->Invalidate();
  Invalidate();
}

TColumnCalcType TFloatingFooter::GetColumnCalc(int c) const {
  // The footer's calculation kinds are kept in the cell properties of the grid's last row.
  const int r = FGrid->RowCount() - 1;
  // A cell with no properties record reports acNONE, so reading never creates a record.
  if (!FGrid->HasCellProperties(c, r)) return acNONE;
  return FGrid->GetCellProperties(c, r)->CalcType();
}

void TFloatingFooter::SetColumnCalc(int c, TColumnCalcType Value) {
  // A new record asks the grid's appearance hooks, which may free the grid
  // (and this footer with it).
  TKitStringGrid* grid = FGrid;
  const TComponentGuard alive(grid);
  // The record is fetched or created for the last row of the grid.
  TCellProperties* rec = grid->GetCellProperties(c, grid->RowCount() - 1);
  if (!alive) return;
  rec->SetCalcType(Value);
  // The column's footer value is recalculated as soon as the new type is stored.
  grid->RecalcFooterColumn(c);
}

// ---------------------------------------------------------------------------
// TPrintSettings

TF_PUBLISHED(TPrintSettings, TPersistent) {
  using P = TPrintSettings;
  // These are the print settings' streamed properties with their defaults. The title lines and the
  // four fonts are written as objects.
  return TPublished<P>()
      .Integer("FooterSize", &P::FooterSize, &P::SetFooterSize)
      .Default(0)
      .Integer("HeaderSize", &P::HeaderSize, &P::SetHeaderSize)
      .Default(0)
      .Enum("Time", &P::Time, &P::SetTime)
      .Default(int(TPrintPosition::ppNone))
      .Enum("Date", &P::Date, &P::SetDate)
      .Default(int(TPrintPosition::ppNone))
      .String("DateFormat", &P::DateFormat, &P::SetDateFormat)
      .Stored(StoredEvenEmpty)
      .Enum("PageNr", &P::PageNr, &P::SetPageNr)
      .Default(int(TPrintPosition::ppNone))
      .Enum("Title", &P::Title, &P::SetTitle)
      .Default(int(TPrintPosition::ppNone))
      .String("TitleText", &P::TitleText, &P::SetTitleText)
      .Object("TitleLines", &P::TitleLines, [](P& p, TStringList* v) { p.SetTitleLines(v); })
      .Object("Font", &P::Font, &P::SetFont)
      .Object("FixedFont", &P::FixedFont, &P::SetFixedFont)
      .Object("HeaderFont", &P::HeaderFont, &P::SetHeaderFont)
      .Object("FooterFont", &P::FooterFont, &P::SetFooterFont)
      .Enum("Borders", &P::Borders, &P::SetBorders)
      .Default(int(TPrintBorders::pbSingle))
      .Enum("BorderStyle", &P::BorderStyle, &P::SetBorderStyle)
      .Default(psSolid)
      .Color("BorderColor", &P::BorderColor, &P::SetBorderColor)
      .Default(clBlack)
      .Boolean("Centered", &P::Centered, &P::SetCentered)
      .Default(true)
      .Boolean("RepeatFixedRows", &P::RepeatFixedRows, &P::SetRepeatFixedRows)
      .Default(false)
      .Boolean("RepeatFixedCols", &P::RepeatFixedCols, &P::SetRepeatFixedCols)
      .Default(false)
      .Integer("LeftSize", &P::LeftSize, &P::SetLeftSize)
      .Default(0)
      .Integer("RightSize", &P::RightSize, &P::SetRightSize)
      .Default(0)
      .Integer("ColumnSpacing", &P::ColumnSpacing, &P::SetColumnSpacing)
      .Default(0)
      .Integer("RowSpacing", &P::RowSpacing, &P::SetRowSpacing)
      .Default(0)
      .Integer("TitleSpacing", &P::TitleSpacing, &P::SetTitleSpacing)
      .Default(0)
      .Enum("Orientation", &P::Orientation, &P::SetOrientation)
      .Default(poPortrait)
      .String("PagePrefix", &P::PagePrefix, &P::SetPagePrefix)
      .String("PageSuffix", &P::PageSuffix, &P::SetPageSuffix)
      .Integer("PageNumberOffset", &P::PageNumberOffset, &P::SetPageNumberOffset)
      .Default(0)
      .Integer("MaxPagesOffset", &P::MaxPagesOffset, &P::SetMaxPagesOffset)
      .Default(0)
      .Integer("FixedWidth", &P::FixedWidth, &P::SetFixedWidth)
      .Default(0)
      .Integer("FixedHeight", &P::FixedHeight, &P::SetFixedHeight)
      .Default(0)
      .Boolean("UseFixedHeight", &P::UseFixedHeight, &P::SetUseFixedHeight)
      .Default(false)
      .Boolean("UseFixedWidth", &P::UseFixedWidth, &P::SetUseFixedWidth)
      .Default(false)
      .Enum("FitToPage", &P::FitToPage, &P::SetFitToPage)
      .Default(fpNever)
      .String("JobName", &P::JobName, &P::SetJobName)
      .String("PageNumSep", &P::PageNumSep, &P::SetPageNumSep)
      .Stored(StoredEvenEmpty)
      .Boolean("NoAutoSize", &P::NoAutoSize, &P::SetNoAutoSize)
      .Default(false)
      .Boolean("NoAutoSizeRow", &P::NoAutoSizeRow, &P::SetNoAutoSizeRow)
      .Default(false)
      .Boolean("PrintGraphics", &P::PrintGraphics, &P::SetPrintGraphics)
      .Default(false)
      .Boolean("UseDisplayFont", &P::UseDisplayFont, &P::SetUseDisplayFont)
      .Default(true)
      .Boolean("UseDefaultOrientation", &P::UseDefaultOrientation, &P::SetUseDefaultOrientation)
      .Default(false);
}

// The title lines and the four fonts are owned through unique pointers and freed with the
// settings.
TPrintSettings::TPrintSettings()
    : FTitleLines(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()) {}

TPrintSettings::~TPrintSettings() = default;

// Unlike the other groups, a source of another type raises EInvalidCast here instead of being
// ignored or passed to the base class.
void TPrintSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TPrintSettings*>(Source);
  if (src == nullptr) throw EInvalidCast(QString::fromUtf8(RtlConsts::SInvalidCast));
  // Every published property is copied from the table, with none excluded.
  AssignPublishedProperties(StaticClassInfo(), this, src);
  // FPrintComments is not in the table, so it is copied by hand.
  FPrintComments = src->FPrintComments;
}

// ---------------------------------------------------------------------------
// THTMLSettings

TF_PUBLISHED(THTMLSettings, TPersistent) {
  using H = THTMLSettings;
  // These are the HTML export settings' streamed properties.
  return TPublished<H>()
      .Boolean("AutoPreview", &H::AutoPreview, &H::SetAutoPreview)
      .Default(false)
      .Integer("BorderSize", &H::BorderSize, &H::SetBorderSize)
      .Default(1)
      .Integer("CellSpacing", &H::CellSpacing, &H::SetCellSpacing)
      .Default(0)
      .Integer("CellPadding", &H::CellPadding, &H::SetCellPadding)
      .Default(0)
      .Boolean("ConvertSpecialChars", &H::ConvertSpecialChars, &H::SetConvertSpecialChars)
      .Default(false)
      .Boolean("ExportImages", &H::ExportImages, &H::SetExportImages)
      .Default(true)
      .String("FooterFile", &H::FooterFile, &H::SetFooterFile)
      .String("FooterText", &H::FooterText, &H::SetFooterText)
      .String("HeaderFile", &H::HeaderFile, &H::SetHeaderFile)
      .String("HeaderText", &H::HeaderText, &H::SetHeaderText)
      .String("ImageFolder", &H::ImageFolder, &H::SetImageFolder)
      .Stored(StoredEvenEmpty)
      .String("ImageBaseName", &H::ImageBaseName, &H::SetImageBaseName)
      .Stored(StoredEvenEmpty)
      .Boolean("NonBreakingText", &H::NonBreakingText, &H::SetNonBreakingText)
      .Default(false)
      .String("PrefixTag", &H::PrefixTag, &H::SetPrefixTag)
      .Boolean("SaveColor", &H::SaveColor, &H::SetSaveColor)
      .Default(true)
      .Boolean("SaveFonts", &H::SaveFonts, &H::SetSaveFonts)
      .Default(true)
      .String("SuffixTag", &H::SuffixTag, &H::SetSuffixTag)
      .String("Summary", &H::Summary, &H::SetSummary)
      .String("TableStyle", &H::TableStyle, &H::SetTableStyle)
      .Integer("Width", &H::Width, &H::SetWidth)
      .Default(100)
      .Boolean("XHTML", &H::XHTML, &H::SetXHTML)
      .Default(false);
}

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(-1, -1)) {}

THTMLSettings::~THTMLSettings() = default;

// A source of another type goes to the base class's Assign.
void THTMLSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<THTMLSettings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // ExportImages is excluded and keeps the target's value. The column widths list is not in the
  // table either, so it stays the target's own.
  AssignPublishedProperties(StaticClassInfo(), this, src, {"ExportImages"});
}

// ---------------------------------------------------------------------------
// TSortSettings

TF_PUBLISHED(TSortSettings, TPersistent) {
  using S = TSortSettings;
  // These are the sort settings' streamed properties. The four glyphs are written as bitmaps.
  return TPublished<S>()
      .Boolean("AutoColumnMerge", &S::AutoColumnMerge, &S::SetAutoColumnMerge)
      .Default(false)
      .Boolean("AutoFormat", &S::AutoFormat, &S::SetAutoFormat)
      .Default(true)
      .Boolean("AutoSortForGrouping", &S::AutoSortForGrouping, &S::SetAutoSortForGrouping)
      .Default(true)
      .Enum("BlankPos", &S::BlankPos, &S::SetBlankPos)
      .Default(blFirst)
      .Integer("Column", &S::Column, &S::SetColumn)
      .Default(-1)
      .Enum("DefaultFormat", &S::DefaultFormat, &S::SetDefaultFormat)
      .Default(ssAutomatic)
      .Enum("Direction", &S::Direction, &S::SetDirection)
      .Default(sdAscending)
      .Object("DownGlyph", &S::DownGlyph, &S::SetDownGlyph)
      .Boolean("FixedCols", &S::FixedCols, &S::SetFixedCols)
      .Default(false)
      .Boolean("Full", &S::Full, &S::SetFull)
      .Default(true)
      .Color("HeaderColor", &S::HeaderColor, &S::SetHeaderColor)
      .Default(clNone)
      .Color("HeaderColorTo", &S::HeaderColorTo, &S::SetHeaderColorTo)
      .Default(clNone)
      .Color("HeaderMirrorColor", &S::HeaderMirrorColor, &S::SetHeaderMirrorColor)
      .Default(clNone)
      .Color("HeaderMirrorColorTo", &S::HeaderMirrorColorTo, &S::SetHeaderMirrorColorTo)
      .Default(clNone)
      .Boolean("IgnoreBlanks", &S::IgnoreBlanks, &S::SetIgnoreBlanks)
      .Default(false)
      .Boolean("IgnoreCase", &S::IgnoreCase, &S::SetIgnoreCase)
      .Default(false)
      .Color("IndexColor", &S::IndexColor, &S::SetIndexColor)
      .Default(0xFFFF)
      .Object("IndexDownGlyph", &S::IndexDownGlyph, &S::SetIndexDownGlyph)
      .Boolean("IndexShow", &S::IndexShow, &S::SetIndexShow)
      .Default(false)
      .Enum("IndexSortKey", &S::IndexSortKey, &S::SetIndexSortKey)
      .Default(ikShift)
      .Object("IndexUpGlyph", &S::IndexUpGlyph, &S::SetIndexUpGlyph)
      .Enum("InitSortDirection", &S::InitSortDirection, &S::SetInitSortDirection)
      .Default(sdAscending)
      .Boolean("NormalCellsOnly", &S::NormalCellsOnly, &S::SetNormalCellsOnly)
      .Default(false)
      .Integer("Row", &S::Row, &S::SetRow)
      .Default(0)
      .Boolean("Show", &S::Show, &S::SetShow)
      .Default(false)
      .Boolean("SingleColumn", &S::SingleColumn, &S::SetSingleColumn)
      .Default(false)
      .Boolean("SortOnVirtualCells", &S::SortOnVirtualCells, &S::SetSortOnVirtualCells)
      .Default(true)
      .Boolean("UndoSort", &S::UndoSort, &S::SetUndoSort)
      .Default(false)
      .Object("UpGlyph", &S::UpGlyph, &S::SetUpGlyph);
}

// The four glyph bitmaps are owned by the settings. FOwner is the grid that gets repainted, and it
// may be null.
TSortSettings::TSortSettings(TKitStringGrid* AOwner)
    : FOwner(AOwner),
      FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

TSortSettings::~TSortSettings() = default;

TPersistent* TSortSettings::GetOwner() const { return FOwner; }

// A source of another type is ignored. Inside the scope the setters neither repaint nor check, so
// SetRow accepts any copied row. IgnoreCase and SortOnVirtualCells keep the target's values.
void TSortSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSortSettings*>(Source);
  if (src == nullptr) return;
  TAssignScope assigning(FAssigning);
  AssignPublishedProperties(StaticClassInfo(), this, src, {"IgnoreCase", "SortOnVirtualCells"});
}

// The column is stored even when unchanged. Only the row held in FRow is repainted, and only when
// it lies inside the grid's rows.
void TSortSettings::SetColumn(int Value) {
  FColumn = Value;
  if (!FAssigning && FOwner != nullptr && FRow >= 0 && FRow < FOwner->RowCount()) FOwner->RepaintRow(FRow);
}

// Any change of Show invalidates the whole grid, outside of Assign.
void TSortSettings::SetShow(bool Value) {
  FShow = Value;
  if (!FAssigning && FOwner != nullptr) FOwner->Invalidate();
}

// A row above the grid's fixed row count throws before anything is stored, so FRow stays as it
// was. For example, with 2 fixed rows, a value of 3 throws. During Assign, or without an owner,
// any value is stored.
void TSortSettings::SetRow(int Value) {
  if (!FAssigning && FOwner != nullptr && Value > FOwner->FixedRows())
    throw Exception(QStringLiteral("Sort row should be smaller than number of fixed rows"));
  FRow = Value;
}

// All four header color setters share this helper. An unchanged value returns at once. A change
// repaints the last fixed row: with 2 fixed rows that is row 1, and with no fixed rows nothing is
// repainted.
void TSortSettings::SetHeaderColorField(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (!FAssigning && FOwner != nullptr && FOwner->FixedRows() > 0) FOwner->RepaintRow(FOwner->FixedRows() - 1);
}

void TSortSettings::SetHeaderColor(TColor Value) { SetHeaderColorField(FHeaderColor, Value); }
void TSortSettings::SetHeaderColorTo(TColor Value) { SetHeaderColorField(FHeaderColorTo, Value); }
void TSortSettings::SetHeaderMirrorColor(TColor Value) { SetHeaderColorField(FHeaderMirrorColor, Value); }
void TSortSettings::SetHeaderMirrorColorTo(TColor Value) { SetHeaderColorField(FHeaderMirrorColorTo, Value); }

// ---------------------------------------------------------------------------
// TFilterData and TFilter

TF_PUBLISHED(TFilterData, TCollectionItem) {
  using D = TFilterData;
  // These are the filter entries' streamed properties.
  return TPublished<D>()
      .Integer("Column", &D::Column, &D::SetColumn)
      .Default(0)
      .String("Condition", &D::Condition, &D::SetCondition)
      .Boolean("CaseSensitive", &D::CaseSensitive, &D::SetCaseSensitive)
      .Default(true)
      .Enum("Data", &D::Data, &D::SetData)
      .Default(fcVirtual)
      .Boolean("Enabled", &D::Enabled, &D::SetEnabled)
      .Default(true)
      .String("Prefix", &D::Prefix, &D::SetPrefix)
      .String("Suffix", &D::Suffix, &D::SetSuffix)
      .Enum("Operation", &D::Operation, &D::SetOperation)
      .NoDefault()
      .Enum("Method", &D::Method, &D::SetMethod)
      .Default(fmExpression)
      .Boolean("RemoveAccented", &D::RemoveAccented, &D::SetRemoveAccented)
      .Default(false);
}

TFilterData::TFilterData(TCollection* Collection) : TCollectionItem(Collection) {}

// Method and Enabled keep the target's values. The scope ends before Changed(false), so the
// collection is told once, after the copy, with the flag already restored.
void TFilterData::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilterData*>(Source);
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  {
    TAssignScope assigning(FAssigning);
    AssignPublishedProperties(StaticClassInfo(), this, src, {"Method", "Enabled"});
  }
  Changed(false);
}

// A value containing a space is first put in double quotes, then the type's wildcard or operator
// is added. For example, "new york" with ftStartsWith becomes a quoted "new york" followed by *,
// and ab with ftNotContains becomes !*ab*.
void TFilterData::BuildCondition(const QString& Value) {
  QString v = Value;
  if (v.contains(u' ')) v = u'"' + v + u'"';
  switch (FFilterType) {
    case ftStartsWith: SetCondition(v + u'*'); break;
    case ftEndsWith: SetCondition(u'*' + v); break;
    case ftContains: SetCondition(u'*' + v + u'*'); break;
    case ftNotContains: SetCondition(QStringLiteral("!*") + v + u'*'); break;
    case ftEqual: SetCondition(v); break;
    case ftNotEqual: SetCondition(u'!' + v); break;
    case ftLargerThan: SetCondition(u'>' + v); break;
    case ftSmallerThan: SetCondition(u'<' + v); break;
    // Clear and none leave the condition as it was.
    case ftClear:
    case ftNone: break;
  }
}

TF_PUBLISHED(TFilter, TCollection) { return TPublished<TFilter>(); }

// The collection makes its items as TFilterData. FOwner is the grid it repaints, and it may be
// null.
TFilter::TFilter(TKitStringGrid* AOwner) : TCollection(CollectionItemClassOf<TFilterData>()), FOwner(AOwner) {}

TPersistent* TFilter::GetOwner() const { return FOwner; }

// Count() already includes the new item, so the first filter gets foNONE, because it joins
// nothing, and every later one gets foAND.
TFilterData* TFilter::Add() {
  auto* item = static_cast<TFilterData*>(TCollection::Add());
  item->SetOperation(Count() == 1 ? foNONE : foAND);
  return item;
}

// Column, condition and operation are set exactly as given, without the first-item rule of Add().
TFilterData* TFilter::Add(int16_t AColumn, const QString& ACondition, TFilterOperation AOperation) {
  auto* item = static_cast<TFilterData*>(TCollection::Add());
  item->SetColumn(AColumn);
  item->SetCondition(ACondition);
  item->SetOperation(AOperation);
  return item;
}

// The index is not used: the item is appended without setting its operation.
TFilterData* TFilter::Insert(int) { return static_cast<TFilterData*>(TCollection::Add()); }

// The first filter on the column is returned. When there is none, one is made through Add(), so
// the first-item rule applies, and its column is narrowed to 16 bits.
TFilterData* TFilter::GetColFilter(int Col) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return Items(i);
  TFilterData* item = Add();
  item->SetColumn(int16_t(Col));
  return item;
}

// The loop walks backwards so that deleting an entry does not shift entries still to be visited,
// and every filter on the column is removed. The column's cell in row 0 is repainted unless the
// grid is being destroyed.
void TFilter::RemoveColumnFilter(int Col) {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Column() == Col) Delete(i);
  if (FOwner != nullptr && !FOwner->ComponentState().Contains(csDestroying)) FOwner->RepaintCell(Col, 0);
}

// This is true when any filter names the column.
bool TFilter::HasFilter(int Col) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return true;
  return false;
}

// This is true when at least one filter names a different column, which is used to tell whether
// filtering remains once this column's filters are gone.
bool TFilter::HasOtherFilter(int Col) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() != Col) return true;
  return false;
}

// The type of the first filter on the column is returned. A column without a filter reports
// ftContains.
TFilterType TFilter::HasFilterType(int Col) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return Items(i)->FilterType();
  return ftContains;
}

// A change to any item, including the Changed(false) from Assign, repaints row 0. Nothing is
// repainted while the grid is being destroyed or when it has no rows.
void TFilter::Update(TCollectionItem*) {
  if (FOwner != nullptr && !FOwner->ComponentState().Contains(csDestroying) && FOwner->RowCount() > 0)
    FOwner->RepaintRow(0);
}

// ---------------------------------------------------------------------------
// TFilterDropDown

TF_PUBLISHED(TFilterDropDown, TPersistent) {
  using F = TFilterDropDown;
  // These are the filter drop-down's streamed properties.
  return TPublished<F>()
      .Boolean("AutoSize", &F::AutoSize, &F::SetAutoSize)
      .Default(false)
      .Boolean("CaseSensitive", &F::CaseSensitive, &F::SetCaseSensitive)
      .Default(false)
      .Color("Color", &F::Color, &F::SetColor)
      .Default(clWindow)
      .Boolean("ColumnWidth", &F::ColumnWidth, &F::SetColumnWidth)
      .Default(false)
      .Object("Font", &F::Font, &F::SetFont)
      .Object("Glyph", &F::Glyph, &F::SetGlyph)
      .Object("GlyphActive", &F::GlyphActive, &F::SetGlyphActive)
      .Integer("Height", &F::Height, &F::SetHeight)
      .Default(150)
      .Boolean("IgnoreHTML", &F::IgnoreHTML, &F::SetIgnoreHTML)
      .Default(true)
      .Enum("Method", &F::Method, &F::SetMethod)
      .Default(fmExpression)
      .Boolean("Sorted", &F::Sorted, &F::SetSorted)
      .Default(true)
      .String("TextChecked", &F::TextChecked, &F::SetTextChecked)
      .String("TextUnChecked", &F::TextUnChecked, &F::SetTextUnChecked)
      .Integer("Width", &F::Width, &F::SetWidth)
      .Default(150)
      .Event("OnChange", &F::OnChange);
}

TFilterDropDown::TFilterDropDown()
    : FFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()), FGlyphActive(std::make_unique<TBitmap>()) {}

TFilterDropDown::~TFilterDropDown() = default;

// AutoSize and Sorted keep the target's values. The scope keeps the glyph setters from firing
// OnChange during the copy.
void TFilterDropDown::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilterDropDown*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  TAssignScope assigning(FAssigning);
  AssignPublishedProperties(StaticClassInfo(), this, src, {"AutoSize", "Sorted"});
}

void TFilterDropDown::SetGlyph(TBitmap* Value) {
  // The picture is taken into the drop-down's own bitmap, and the pointer passed in is not kept.
  // OnChange fires even for the same picture, but not during Assign.
  FGlyph->Assign(Value);
  if (!FAssigning && OnChange) OnChange(this);
}

void TFilterDropDown::SetGlyphActive(TBitmap* Value) {
  FGlyphActive->Assign(Value);
  if (!FAssigning && OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TFilterEdit

TF_PUBLISHED(TFilterEdit, TPersistent) {
  using F = TFilterEdit;
  // These are the filter edit's streamed properties. The type names are written as a string list.
  return TPublished<F>()
      .Boolean("AutoHotKey", &F::AutoHotKey, &F::SetAutoHotKey)
      .Default(false)
      .Boolean("CaseSensitive", &F::CaseSensitive, &F::SetCaseSensitive)
      .Default(true)
      .Color("Color", &F::Color, &F::SetColor)
      .Default(0xFFFFFF)
      .Enum("Columns", &F::Columns, &F::SetColumns)
      .Default(fdNormal)
      .Boolean("Enabled", &F::Enabled, &F::SetEnabled)
      .Default(false)
      .Integer("Row", &F::Row, &F::SetRow)
      .Default(0)
      .Object("TypeNames", &F::TypeNames, [](F& f, TStringList* v) { f.SetTypeNames(v); });
}

TFilterEdit::TFilterEdit(TKitStringGrid* AOwner) : FOwner(AOwner), FTypeNames(std::make_unique<TStringList>()) {
  // The nine default type names are filled in, in this order.
  for (const char* name : {"Starts with", "Ends with", "Contains", "Not contains", "Equal", "Not equal",
                           "Larger than", "Smaller than", "Clear"})
    FTypeNames->Add(QString::fromLatin1(name));
}

TFilterEdit::~TFilterEdit() = default;

TPersistent* TFilterEdit::GetOwner() const { return FOwner; }

// Every published property is copied. Inside the scope Repaint does nothing and SetEnabled stores
// its value without touching the grid.
void TFilterEdit::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilterEdit*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  TAssignScope assigning(FAssigning);
  AssignPublishedProperties(StaticClassInfo(), this, src);
}

// Every visible change of the filter edit invalidates the whole grid, except during Assign or
// without a grid.
void TFilterEdit::Repaint() {
  if (!FAssigning && FOwner != nullptr) FOwner->Invalidate();
}

// Color, columns and row changes return early on equal values, so only a real change repaints.
void TFilterEdit::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Repaint();
}

void TFilterEdit::SetColumns(TFilterDropDownColumns Value) {
  if (FColumns == Value) return;
  FColumns = Value;
  Repaint();
}

void TFilterEdit::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // The new value is stored before this check, so during Assign, without a grid, or while the grid
  // loads, only the flag changes.
  if (FAssigning || FOwner == nullptr || FOwner->ComponentState().Contains(csLoading)) return;
  // Switching the filter off and clearing the row tell the program (the
  // rows, the cells), whose handlers may free the grid (and this setting
  // with it) or switch the filter edit again: the switch ends there, and a
  // later switch made by a handler stands.
  TKitStringGrid* grid = FOwner;
  const TComponentGuard alive(grid);
  // The steps go on only while the grid lives and Enabled still holds the value this call set. If
  // a handler switches Enabled the other way in the middle, the rest is skipped and the handler's
  // setting stands.
  const auto goesOn = [&] { return alive && FEnabled == Value; };
  Repaint();
  // Filtering is switched off first, then every filter entry is removed, and only then is the row
  // cleared.
  grid->SetFilterActive(false);
  if (!goesOn()) return;
  grid->Filter()->Clear();
  if (!goesOn()) return;
  // The row's cells, hidden columns' included (a fixed row is shown).
  if (FRow >= 0 && FRow < grid->RowCount())
    for (int realCol = 0; realCol < grid->TotalColCount(); ++realCol) {
      grid->SetCells(realCol, FRow, QString());
      if (!goesOn()) return;
    }
  // Switching off, when the grid holds column headers, calls ShowColumnHeaders after the row was
  // emptied.
  if (!Value && grid->ColumnHeaders()->Count() > 0) grid->ShowColumnHeaders();
}

void TFilterEdit::SetRow(int Value) {
  if (FRow == Value) return;
  FRow = Value;
  Repaint();
}

// ---------------------------------------------------------------------------
// TGrouping

TF_PUBLISHED(TGrouping, TPersistent) {
  using G = TGrouping;
  // These are the grouping settings' streamed properties.
  return TPublished<G>()
      .Boolean("AutoSelectGroup", &G::AutoSelectGroup, &G::SetAutoSelectGroup)
      .Default(false)
      .Boolean("AutoCheckGroup", &G::AutoCheckGroup, &G::SetAutoCheckGroup)
      .Default(false)
      .String("GroupCountFormat", &G::GroupCountFormat, &G::SetGroupCountFormat)
      .Color("HeaderColor", &G::HeaderColor, &G::SetHeaderColor)
      .Default(clNone)
      .Color("HeaderColorTo", &G::HeaderColorTo, &G::SetHeaderColorTo)
      .Default(clNone)
      .Color("HeaderTextColor", &G::HeaderTextColor, &G::SetHeaderTextColor)
      .Default(clNone)
      .Boolean("HeaderUnderline", &G::HeaderUnderline, &G::SetHeaderUnderline)
      .Default(false)
      .Color("HeaderLineColor", &G::HeaderLineColor, &G::SetHeaderLineColor)
      .Default(0xFF0000)
      .Integer("HeaderLineWidth", &G::HeaderLineWidth, &G::SetHeaderLineWidth)
      .Default(2)
      .Boolean("MergeHeader", &G::MergeHeader, &G::SetMergeHeader)
      .Default(false)
      .Boolean("MergeSummary", &G::MergeSummary, &G::SetMergeSummary)
      .Default(false)
      .Boolean("ShowGroupCount", &G::ShowGroupCount, &G::SetShowGroupCount)
      .Default(false)
      .Boolean("Summary", &G::Summary, &G::SetSummary)
      .Default(false)
      .Color("SummaryColor", &G::SummaryColor, &G::SetSummaryColor)
      .Default(clNone)
      .Color("SummaryColorTo", &G::SummaryColorTo, &G::SetSummaryColorTo)
      .Default(clNone)
      .Color("SummaryTextColor", &G::SummaryTextColor, &G::SetSummaryTextColor)
      .Default(clNone)
      .Boolean("SummaryLine", &G::SummaryLine, &G::SetSummaryLine)
      .Default(false)
      .Color("SummaryLineColor", &G::SummaryLineColor, &G::SetSummaryLineColor)
      .Default(0xFF0000)
      .Integer("SummaryLineWidth", &G::SummaryLineWidth, &G::SetSummaryLineWidth)
      .Default(2);
}

void TGrouping::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGrouping*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Summary and the header and summary line colors and widths keep the target's values. No scope
  // is set here.
  AssignPublishedProperties(StaticClassInfo(), this, src,
                            {"Summary", "HeaderLineColor", "HeaderLineWidth", "SummaryLineColor", "SummaryLineWidth"});
}

// ---------------------------------------------------------------------------
// TDragDropSettings

TF_PUBLISHED(TDragDropSettings, TPersistent) {
  using D = TDragDropSettings;
  // These are the drag-and-drop switches' streamed properties.
  return TPublished<D>()
      .Boolean("OleAcceptFiles", &D::OleAcceptFiles, &D::SetOleAcceptFiles)
      .Default(true)
      .Boolean("OleAcceptText", &D::OleAcceptText, &D::SetOleAcceptText)
      .Default(true)
      .Boolean("OleAcceptURLs", &D::OleAcceptURLs, &D::SetOleAcceptURLs)
      .Default(true)
      .Boolean("OleAppendRows", &D::OleAppendRows, &D::SetOleAppendRows)
      .Default(false)
      .Boolean("OleColumnDragDrop", &D::OleColumnDragDrop, &D::SetOleColumnDragDrop)
      .Default(false)
      .Boolean("OleColumnReorder", &D::OleColumnReorder, &D::SetOleColumnReorder)
      .Default(false)
      .Boolean("OleColumnsOnly", &D::OleColumnsOnly, &D::SetOleColumnsOnly)
      .Default(false)
      .Boolean("OleCopyAlways", &D::OleCopyAlways, &D::SetOleCopyAlways)
      .Default(false)
      .Boolean("OleDropRTF", &D::OleDropRTF, &D::SetOleDropRTF)
      .Default(false)
      .Boolean("OleDropSource", &D::OleDropSource, &D::SetOleDropSource)
      .Default(false)
      .Boolean("OleDropTarget", &D::OleDropTarget, &D::SetOleDropTarget)
      .Default(false)
      .Boolean("OleEntireRows", &D::OleEntireRows, &D::SetOleEntireRows)
      .Default(false)
      .Boolean("OleInsertRows", &D::OleInsertRows, &D::SetOleInsertRows)
      .Default(false)
      .Boolean("OleRemoveRows", &D::OleRemoveRows, &D::SetOleRemoveRows)
      .Default(false)
      .Boolean("ShowCells", &D::ShowCells, &D::SetShowCells)
      .Default(true);
}

TDragDropSettings::TDragDropSettings(TKitStringGrid* AGrid) : FGrid(AGrid) {}

TDragDropSettings::~TDragDropSettings() = default;

TPersistent* TDragDropSettings::GetOwner() const { return FGrid; }

void TDragDropSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDragDropSettings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The switches are copied as values: the drop target's registration is
  // the grid's own and does not travel with them.
  TAssignScope assigning(FAssigning);
  AssignPublishedProperties(StaticClassInfo(), this, src);
  // The column picker setting is not published, so it is copied by hand after the table.
  FOleColumnPicker = src->FOleColumnPicker;
}

// An unchanged value returns before anything else. During Assign, at design time, or without a
// grid, only the flag changes.
void TDragDropSettings::SetOleDropTarget(bool Value) {
  if (FOleDropTarget == Value) return;
  FOleDropTarget = Value;
  if (FAssigning) return;
  if (FGrid != nullptr && FGrid->ComponentState().Contains(csDesigning)) return;
  if (FGrid == nullptr) return;
  FGrid->SetOleDropTargetActive(Value);
  // FRegistered is read back from the grid after the call, so it reports whether a drop target is
  // assigned, not merely what was asked for.
  FRegistered = FGrid->OleDropTargetAssigned();
}

// ---------------------------------------------------------------------------
// TShowModified

TF_PUBLISHED(TShowModified, TPersistent) {
  using S = TShowModified;
  return TPublished<S>()
      .Color("Color", &S::Color, &S::SetColor)
      .Default(0x00FFFF)
      .Boolean("Enabled", &S::Enabled, &S::SetEnabled)
      .Default(false)
      .Event("OnChange", &S::OnChange);
}

// The scope keeps SetColor from firing OnChange while the copy runs.
void TShowModified::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TShowModified*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  TAssignScope assigning(FAssigning);
  AssignPublishedProperties(StaticClassInfo(), this, src);
}

// The color is stored and OnChange fires even when the value is unchanged, but not during Assign.
void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (!FAssigning && OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Drag scrolling

TF_PUBLISHED(TDragScrollDelays, TPersistent) {
  using D = TDragScrollDelays;
  // These are the two drag-scroll delays with their defaults.
  return TPublished<D>()
      .Integer("InitialDelay", &D::InitialDelay, &D::SetInitialDelay)
      .Default(1000)
      .Integer("RepeatDelay", &D::RepeatDelay, &D::SetRepeatDelay)
      .Default(250);
}

void TDragScrollDelays::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDragScrollDelays*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  AssignPublishedProperties(StaticClassInfo(), this, src);
}

TF_PUBLISHED(TDragScrollMargins, TPersistent) {
  using M = TDragScrollMargins;
  return TPublished<M>()
      .Integer("TopMargin", &M::TopMargin, &M::SetTopMargin)
      .Default(50)
      .Integer("BottomMargin", &M::BottomMargin, &M::SetBottomMargin)
      .Default(50)
      .Integer("LeftMargin", &M::LeftMargin, &M::SetLeftMargin)
      .Default(50)
      .Integer("RightMargin", &M::RightMargin, &M::SetRightMargin)
      .Default(50);
}

void TDragScrollMargins::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDragScrollMargins*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  AssignPublishedProperties(StaticClassInfo(), this, src);
}

TF_PUBLISHED(TDragScrollOptions, TPersistent) {
  using O = TDragScrollOptions;
  return TPublished<O>()
      .Boolean("Active", &O::Active, &O::SetActive)
      .Default(false)
      .Object("Delays", &O::Delays, &O::SetDelays)
      .Object("Margins", &O::Margins, &O::SetMargins);
}

// The delays and margins groups are owned by the options and freed with them.
TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}

TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDragScrollOptions*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  AssignPublishedProperties(StaticClassInfo(), this, src);
}

// ---------------------------------------------------------------------------
// TGridItem

TF_PUBLISHED(TGridItem, TCollectionItem) {
  using G = TGridItem;
  // These are a hidden row's streamed values: index, height and level.
  return TPublished<G>()
      .Integer("Idx", &G::Idx, &G::SetIdx)
      .Integer("Height", &G::Height, &G::SetHeight)
      .Integer("Level", &G::Level, &G::SetLevel);
}

// The list is made on first use: a hidden row's record takes the row's
// cells as the store held them, and most records never need one.
TGridItem::TGridItem(TCollection* Collection) : TCollectionItem(Collection) {}

TGridItem::~TGridItem() = default;

// The method is const yet builds the list on first use, so the members it changes must be declared
// mutable. Once built, the same list is returned on every call.
TStringList* TGridItem::Items() const {
  if (!FItems) {
    auto list = std::make_unique<TStringList>();
    // The list gets at least FWidth entries. With FWidth 5 and three stored cells, the three texts
    // come with their objects and two empty strings follow.
    const int n = std::max(FWidth, FRow.Count());
    for (int c = 0; c < n; ++c) {
      if (c < FRow.Count()) {
        list->AddObject(FRow.Text(c), FRow.ObjectAt(c));
      } else {
        list->Add(QString());
      }
    }
    // The stored cells are let go once copied. From then on the list is the only store, as
    // CellText shows.
    FRow.Reset();
    FItems = std::move(list);
  }
  return FItems.get();
}

// The text is read without building the list: from the list once it exists, otherwise from the
// stored cells. A negative column, or one past the list's end, gives an empty string.
QString TGridItem::CellText(int ACol) const {
  if (ACol < 0) return QString();
  if (FItems) return ACol < FItems->Count() ? FItems->Strings(ACol) : QString();
  return FRow.Text(ACol);
}

// ---------------------------------------------------------------------------
// TBalloonSettings

TF_PUBLISHED(TBalloonSettings, TPersistent) {
  using B = TBalloonSettings;
  // These are the balloon hint settings' streamed properties.
  return TPublished<B>()
      .Integer("AutoHideDelay", &B::AutoHideDelay, &B::SetAutoHideDelay)
      .Default(-1)
      .Color("BackgroundColor", &B::BackgroundColor, &B::SetBackgroundColor)
      .Default(clNone)
      .Boolean("Enable", &B::Enable, &B::SetEnable)
      .Default(false)
      .Integer("InitialDelay", &B::InitialDelay, &B::SetInitialDelay)
      .Default(-1)
      .Integer("ReshowDelay", &B::ReshowDelay, &B::SetReshowDelay)
      .Default(-1)
      .Boolean("ShowCell", &B::ShowCell, &B::SetShowCell)
      .Default(true)
      .Color("TextColor", &B::TextColor, &B::SetTextColor)
      .Default(clNone)
      .Integer("Transparency", &B::Transparency, &B::SetTransparency)
      .Default(0);
}

void TBalloonSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TBalloonSettings*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  TAssignScope assigning(FAssigning);
  // Transparency keeps the target's value. Inside the scope SetEnable does not fire
  // OnEnableChange.
  AssignPublishedProperties(StaticClassInfo(), this, src, {"Transparency"});
}

// The handler runs only on a real change and never while Assign is copying.
void TBalloonSettings::SetEnable(bool Value) {
  if (FEnable == Value) return;
  FEnable = Value;
  if (!FAssigning && OnEnableChange) OnEnableChange(this);
}

// ---------------------------------------------------------------------------
// Hover buttons

TF_PUBLISHED(THoverButtonsCollectionItem, TCollectionItem) {
  using I = THoverButtonsCollectionItem;
  // These are a hover button's streamed properties.
  return TPublished<I>()
      .String("Caption", &I::Caption, &I::SetCaption)
      .Boolean("Enabled", &I::Enabled, &I::SetEnabled)
      .Default(true)
      .Boolean("Flat", &I::Flat, &I::SetFlat)
      .Default(false)
      .String("Hint", &I::Hint, &I::SetHint)
      .Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
      .Default(-1)
      .Object("Picture", &I::Picture, &I::SetPicture)
      .Integer("Tag", &I::Tag, &I::SetTag)
      .Default(0)
      .Integer("Width", &I::Width, &I::SetWidth)
      .Default(0);
}

THoverButtonsCollectionItem::THoverButtonsCollectionItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<TPicture>()) {}

THoverButtonsCollectionItem::~THoverButtonsCollectionItem() = default;

// ImageIndex keeps the target's value. The scope ends before Changed(false), so the collection
// hears of the copy once.
void THoverButtonsCollectionItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<THoverButtonsCollectionItem*>(Source);
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  {
    TAssignScope assigning(FAssigning);
    AssignPublishedProperties(StaticClassInfo(), this, src, {"ImageIndex"});
  }
  Changed(false);
}

void THoverButtonsCollectionItem::SetCaption(const QString& Value) { Store(FCaption, Value); }
void THoverButtonsCollectionItem::SetEnabled(bool Value) { Store(FEnabled, Value); }
void THoverButtonsCollectionItem::SetFlat(bool Value) { Store(FFlat, Value); }
void THoverButtonsCollectionItem::SetHint(const QString& Value) { Store(FHint, Value); }
void THoverButtonsCollectionItem::SetImageIndex(int Value) { Store(FImageIndex, Value); }
void THoverButtonsCollectionItem::SetTag(int Value) { Store(FTag, Value); }
void THoverButtonsCollectionItem::SetWidth(int Value) { Store(FWidth, Value); }

void THoverButtonsCollectionItem::SetPicture(TPicture* Value) {
  // The picture is taken into the button's own TPicture. Any call outside Assign reports a change,
  // even for the same picture.
  FPicture->Assign(Value);
  if (!FAssigning) Changed(false);
}

TF_PUBLISHED(THoverButtonsCollection, TOwnedCollection) { return TPublished<THoverButtonsCollection>(); }

THoverButtonsCollection::THoverButtonsCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, CollectionItemClassOf<THoverButtonsCollectionItem>()) {}

// A change to any button only marks the collection Updated. Nothing is repainted here.
void THoverButtonsCollection::Update(TCollectionItem*) { Updated = true; }

TF_PUBLISHED(THoverButtons, TPersistent) {
  using H = THoverButtons;
  return TPublished<H>()
      .Object("Buttons", &H::Buttons, &H::SetButtons)
      .Integer("Column", &H::Column, &H::SetColumn)
      .Default(0)
      .Boolean("Enabled", &H::Enabled, &H::SetEnabled)
      .Default(false)
      .Boolean("MoveActiveRow", &H::MoveActiveRow, &H::SetMoveActiveRow)
      .Default(true)
      .Enum("Position", &H::Position, &H::SetPosition)
      .Default(hbLeftFromColumnLeft)
      .Enum("Rows", &H::Rows, &H::SetRows)
      .Default(hrNormal);
}

// The buttons collection is made with these settings as its owner.
THoverButtons::THoverButtons(TPersistent* AOwner)
    : FOwner(AOwner), FButtons(std::make_unique<THoverButtonsCollection>(this)) {}

THoverButtons::~THoverButtons() = default;

void THoverButtons::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<THoverButtons*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Every published property is copied, the buttons collection included, with none excluded.
  AssignPublishedProperties(StaticClassInfo(), this, src);
}
