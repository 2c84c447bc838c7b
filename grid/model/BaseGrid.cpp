/*
 * Keeps one TCellProperties record per cell in the string grid's object slots, and routes cell
 * text, user objects and graphics through those records. Readers such as FindCellProperties and
 * GetObjectEx never create a record. Writers such as GetCellProperties, SetObjectEx and
 * SetGraphicObjectEx store a new record in the slot first, then fill it from GetCellAppearance.
 * Appearance and display-text hooks may free the grid, so each call into them sits under a
 * TComponentGuard and the method stops once the grid is gone. FHasCellProps lets lookups and bulk
 * frees return at once while no record has been made. Merged cells resolve to their base cell
 * through BaseCellOf before text is read or written.
 */
#include "grid/model/BaseGrid.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "grid/model/KitGridCellGraphic.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/WinUser.h"

// ---------------------------------------------------------------------------
// TCellProperties

TF_PUBLISHED(TCellProperties, TPersistent) {
  using P = TCellProperties;
  // OwnerCol and OwnerRow are published but Stored(false), so streaming never writes them.
  // WordWrap has NoDefault and is always written. The Control setter dynamic_casts the component,
  // so a component that is not a TControl is stored as nullptr.
  return TPublished<P>()
      .Boolean("IsBaseCell", &P::IsBaseCell, &P::SetIsBaseCell)
      .Default(true)
      .Integer("CellSpanX", &P::CellSpanX, &P::SetCellSpanX)
      .Default(-1)
      .Integer("CellSpanY", &P::CellSpanY, &P::SetCellSpanY)
      .Default(-1)
      .Integer("OwnerCol", &P::OwnerCol, &P::SetOwnerCol)
      .Stored(false)
      .Integer("OwnerRow", &P::OwnerRow, &P::SetOwnerRow)
      .Stored(false)
      .Enum("Alignment", &P::Alignment, &P::SetAlignment)
      .Default(taLeftJustify)
      .Color("BorderColor", &P::BorderColor, &P::SetBorderColor)
      .Default(0)
      .Integer("BorderWidth", &P::BorderWidth, &P::SetBorderWidth)
      .Default(0)
      .Color("BrushColor", &P::BrushColor, &P::SetBrushColor)
      .Default(clNone)
      .Color("BrushColorTo", &P::BrushColorTo, &P::SetBrushColorTo)
      .Default(clNone)
      .Enum("BrushStyle", &P::BrushStyle, &P::SetBrushStyle)
      .Default(bsSolid)
      .Object("CellObject", &P::CellObject, &P::SetCellObject)
      .Color("FontColor", &P::FontColor, &P::SetFontColor)
      .Default(clNone)
      .String("FontName", &P::FontName, &P::SetFontName)
      .Integer("FontSize", &P::FontSize, &P::SetFontSize)
      .Default(0)
      .Set("FontStyle", &P::FontStyle, &P::SetFontStyle)
      .TypeName("TFontStyles")
      .Enum("Editor", &P::Editor, &P::SetEditor)
      .Default(edNormal)
      .Enum("GradientDirection", &P::GradientDirection, &P::SetGradientDirection)
      .Default(GradientVertical)
      .Boolean("ReadOnly", &P::ReadOnly, &P::SetReadOnly)
      .Default(false)
      .Enum("VAlignment", &P::VAlignment, &P::SetVAlignment)
      .Default(vtaTop)
      .Boolean("WordWrap", &P::WordWrap, &P::SetWordWrap)
      .NoDefault()
      .Integer("NodeLevel", &P::NodeLevel, &P::SetNodeLevel)
      .Default(0)
      .Object(
          "Control", [](const P& p) -> TComponent* { return p.Control(); },
          [](P& p, TComponent* v) { p.SetControl(dynamic_cast<TControl*>(v)); });
}

namespace {
// Incremented by every constructor and decremented by every destructor; it is atomic, so records
// made or freed on any thread keep the count exact.
std::atomic<int> gLiveCellProperties{0};
}  // namespace

int TCellProperties::LiveCount() { return gLiveCellProperties.load(); }

TCellProperties::TCellProperties(TBaseGrid* AOwner, int ACol, int ARow)
    : FOwnerGrid(AOwner), FOwnerCol(ACol), FOwnerRow(ARow), FWordWrap(AOwner ? AOwner->FWordWrap : true) {
  // Once set, FindCellProperties and the bulk frees stop taking their early nullptr/no-op exits.
  // Nothing here ever clears the flag.
  if (AOwner != nullptr) AOwner->FHasCellProps = true;
  ++gLiveCellProperties;
}

TCellProperties::~TCellProperties() {
  --gLiveCellProperties;
  // Only an owned graphic is deleted, when the unique_ptr leaves this block. A borrowed graphic,
  // the user object and the control are left alone.
  if (FOwnsGraphic) {
    std::unique_ptr<TObject> graphic(FGraphicObject);
    FGraphicObject = nullptr;
  }
}

void TCellProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCellProperties*>(Source);
  // A source that is not a TCellProperties changes nothing.
  if (src == nullptr) return;
  FIsBaseCell = src->FIsBaseCell;
  FCellSpanX = src->FCellSpanX;
  // Reads the collapse-adjusted span, so a source with MergeCollaps set gives 0 here even though
  // its raw span is nonzero; the flag itself is copied further down.
  FCellSpanY = src->CellSpanY();
  FOwnerRow = src->FOwnerRow;
  FOwnerCol = src->FOwnerCol;
  // Only the pointer is copied. The graphic and its ownership flag are not copied, so two records
  // never both own one graphic.
  FObject = src->FObject;
  FAlignment = src->FAlignment;
  FBorderColor = src->FBorderColor;
  FBorderWidth = src->FBorderWidth;
  FBrushColor = src->FBrushColor;
  FBrushStyle = src->FBrushStyle;
  FFontColor = src->FFontColor;
  FFontStyle = src->FFontStyle;
  FFontName = src->FFontName;
  FFontHeight = src->FFontHeight;
  FReadOnly = src->FReadOnly;
  FEditor = src->FEditor;
  FVAlignment = src->FVAlignment;
  FWordWrap = src->FWordWrap;
  FNodeLevel = src->FNodeLevel;
  FControl = src->FControl;
  FMergeCollaps = src->FMergeCollaps;
}

// For a non-base cell the spans hold the offset back to the base cell. For example, the record of
// (5,3) with CellSpanX 2 and CellSpanY 1 gives (3,2). While collapsed, the row offset reads 0, so
// the row stays r.
TPoint TCellProperties::BaseCellOf(int c, int r) const {
  if (FIsBaseCell) return TPoint(c, r);
  return TPoint(c - FCellSpanX, r - CellSpanY());
}

void TCellProperties::RepaintOwnerCell() {
  // Uses the stored owner coordinates, not the slot the record sits in now. Without a grid it only
  // stores.
  if (FOwnerGrid != nullptr) FOwnerGrid->RepaintCell(FOwnerCol, FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  FBrushColor = Value;
  RepaintOwnerCell();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  FBrushColorTo = Value;
  RepaintOwnerCell();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  FVAlignment = uint8_t(Value);
  RepaintOwnerCell();
}

void TCellProperties::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RepaintOwnerCell();
}

void TCellProperties::SetGraphicObject(TObject* Value, bool Owned) {
  // Deletes the previous graphic only when it is owned and differs from Value, so setting the same
  // owned pointer again keeps it alive.
  if (Value != FGraphicObject && FOwnsGraphic) {
    std::unique_ptr<TObject> previous(FGraphicObject);
  }
  FGraphicObject = Value;
  // A nullptr is never marked as owned, whatever Owned says.
  FOwnsGraphic = Value != nullptr && Owned;
}

TObject* TCellProperties::ExtractGraphicObject(bool& WasOwned) {
  // Clears both the pointer and the flag, so the record's destructor will no longer free what was
  // handed out.
  WasOwned = FOwnsGraphic;
  TObject* graphic = FGraphicObject;
  FGraphicObject = nullptr;
  FOwnsGraphic = false;
  return graphic;
}

// ---------------------------------------------------------------------------
// TBaseGrid: life

TBaseGrid::TBaseGrid(TComponent* AOwner)
    : TObjStringGrid(AOwner), FDefFont(std::make_unique<TFont>()), FDefBrush(std::make_unique<TBrush>()) {
  // The overriding setters keep their own values and set the framework's to false and 0, so the
  // framework neither paints cells nor draws lines itself.
  SetDefaultDrawing(false);
  SetGridLineWidth(1);
}

TBaseGrid::~TBaseGrid() {
  FDefFont.reset();
  FDefBrush.reset();
  // Frees the records by enumerating the whole store, so records in slots outside the current
  // counts are freed too.
  FreeAllCellProperties();
}

// ---------------------------------------------------------------------------
// Raw store

QString TBaseGrid::GetGridCell(int c, int r) const { return RawCells(c, r); }

void TBaseGrid::SetGridCell(int c, int r, const QString& Value) { SetRawCells(c, r, Value); }

TObject* TBaseGrid::GetGridObject(int c, int r) const { return RawObjects(c, r); }

void TBaseGrid::SetGridObject(int c, int r, TObject* Value) { SetRawObjects(c, r, Value); }

// ---------------------------------------------------------------------------
// Records

bool TBaseGrid::HasCellProperties(int c, int r) const { return FindCellProperties(c, r) != nullptr; }

TCellProperties* TBaseGrid::FindCellProperties(int c, int r) const {
  // Columns are bounded by TotalColCount here; an out-of-store row reaches GetGridObject.
  if (!FHasCellProps || c < 0 || r < 0 || c >= TotalColCount()) return nullptr;
  // A foreign object in the slot reads as no record.
  return dynamic_cast<TCellProperties*>(GetGridObject(c, r));
}

TCellProperties* TBaseGrid::GetCellProperties(int c, int r) {
  if (auto* rec = dynamic_cast<TCellProperties*>(GetGridObject(c, r))) return rec;
  // CreateCellProperties answers nullptr when the appearance hooks freed the grid, and that answer
  // is passed straight on.
  return CreateCellProperties(c, r);
}

TCellProperties* TBaseGrid::CreateCellProperties(int c, int r) {
  // Until release, the unique_ptr frees the record if SetGridObject raises; after release the slot
  // holds it.
  auto owned = std::make_unique<TCellProperties>(this, c, r);
  owned->SetAlignment(GetDefaultAlignment());
  SetGridObject(c, r, owned.get());  // the appearance query below finds this record
  TCellProperties* rec = owned.release();
  // The appearance hooks may free the grid (and the record with it): no
  // record then.
  const TComponentGuard alive(this);
  // Fills the record through the scratch font and brush.
  FillCellProperties(rec, c, r);
  return alive ? rec : nullptr;
}

void TBaseGrid::FillCellProperties(TCellProperties* rec, int c, int r) {
  // This alignment seeds ha, which GetCellAppearance may change. If the grid dies, the record
  // keeps only this value.
  rec->SetAlignment(GetDefaultAlignment());
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = rec->Alignment();
  TVAlignment va = vtaTop;
  bool ww = FWordWrap;
  TCellGradientDirection gd = GradientVertical;
  const TComponentGuard alive(this);
  GetCellAppearance(c, r, FDefFont.get(), FDefBrush.get(), colorTo, mirror, mirrorTo, ha, va, ww, gd);
  // The grid and its scratch objects may be freed, so no field is touched afterwards.
  if (!alive) return;

  // The field setters below write without repainting, unlike the repainting setters used in
  // SetGraphicObjectEx.
  rec->SetCalcType(acNONE);
  rec->SetAlignment(ha);
  rec->SetFieldVAlignment(va);
  rec->SetFieldWordWrap(ww);
  rec->SetFontName(FDefFont->Name());
  rec->SetFontSize(FDefFont->Height());
  rec->SetFontStyle(FDefFont->Style());
  rec->SetFontColor(FDefFont->Color());
  rec->SetFieldBrushColor(FDefBrush->Color());
  rec->SetFieldBrushColorTo(colorTo);
  rec->SetGradientDirection(gd);
}

void TBaseGrid::SetCellProperties(int c, int r, TCellProperties* Value) {
  // Ownership is taken at once, so Value is freed if GetGridObject raises for a bad coordinate.
  std::unique_ptr<TCellProperties> incoming(Value);
  TObject* previous = GetGridObject(c, r);  // raises for a bad coordinate before anything changes
  if (previous == Value) {
    // The record is already in the slot; releasing avoids deleting the record being kept.
    incoming.release();
    return;
  }
  // A record in the slot is freed; a foreign object is not ours to free.
  std::unique_ptr<TCellProperties> old(dynamic_cast<TCellProperties*>(previous));
  SetGridObject(c, r, incoming.release());
  // Storing nullptr leaves FHasCellProps as it was.
  if (Value != nullptr) FHasCellProps = true;
}

TObject* TBaseGrid::GetObjectEx(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->CellObject() : nullptr;
}

void TBaseGrid::SetObjectEx(int c, int r, TObject* Value) {
  // The store keeps object slots whatever the text, so no placeholder text
  // is written: the cell's text stays what it was.
  // Making the cell's record asks the program's appearance hooks, which may
  // free the grid: nothing is stored then.
  if (TCellProperties* rec = GetCellProperties(c, r)) rec->SetCellObject(Value);
}

TObject* TBaseGrid::GetGraphicObjectEx(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->GraphicObject() : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int c, int r, TObject* Value) {
  // The default ownership is whether Value is a TCellGraphic; any other object stays borrowed.
  SetGraphicObjectEx(c, r, Value, dynamic_cast<TCellGraphic*>(Value) != nullptr);
}

void TBaseGrid::SetGraphicObjectEx(int c, int r, TObject* Value, bool Owned) {
  // While the grid is being destroyed, no record is created. Only clearing the graphic of an
  // existing record is honoured, and the passed graphic is not taken.
  if (ComponentState().Contains(csDestroying)) {
    if (Value == nullptr)
      if (TCellProperties* rec = FindCellProperties(c, r)) rec->SetGraphicObject(nullptr, false);
    return;
  }
  TCellProperties* rec = dynamic_cast<TCellProperties*>(GetGridObject(c, r));
  if (rec == nullptr) {
    // A record as made on demand, filled through the repainting setters.
    auto owned = std::make_unique<TCellProperties>(this, c, r);
    owned->SetAlignment(GetDefaultAlignment());
    SetGridObject(c, r, owned.get());
    rec = owned.release();
    TFont font;
    TBrush brush;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = rec->Alignment();
    TVAlignment va = vtaTop;
    bool ww = FWordWrap;
    TCellGradientDirection gd = GradientVertical;
    // The look is the program's answer, whose handler may free the grid (and
    // the record with it): an owned object given then is freed, as the cell
    // would have freed it, and the caller asks a guard of its own.
    const TComponentGuard alive(this);
    GetCellAppearance(c, r, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
    if (!alive) {
      // Value is not stored anywhere else, so an owned graphic would leak if it were not deleted
      // here.
      if (Owned) delete Value;
      return;
    }
    rec->SetAlignment(ha);
    rec->SetVAlignment(va);
    rec->SetWordWrap(ww);
    rec->SetFontName(font.Name());
    rec->SetFontSize(font.Height());
    rec->SetFontStyle(font.Style());
    rec->SetFontColor(font.Color());
    rec->SetBrushColor(brush.Color());
    rec->SetBrushColorTo(colorTo);
    rec->SetGradientDirection(gd);
  }
  // Replacing an owned graphic frees the old one inside SetGraphicObject.
  rec->SetGraphicObject(Value, Owned);
}

void TBaseGrid::FreeCellProperties(int c, int r) {
  // A foreign object in the slot is left there, because the unique_ptr holds nullptr then. A
  // record is freed, with any graphic it owns, once the slot is cleared.
  std::unique_ptr<TCellProperties> rec(dynamic_cast<TCellProperties*>(GetGridObject(c, r)));
  if (rec != nullptr) SetGridObject(c, r, nullptr);
}

void TBaseGrid::FreeCellPropertiesRect(int c1, int r1, int c2, int r2) {
  // The rectangle is inclusive, and an inverted one does nothing.
  if (!FHasCellProps) return;
  if (c2 < c1 || r2 < r1) return;
  c1 = std::max(c1, 0);
  r1 = std::max(r1, 0);
  // Rows the store never allocated hold nothing.
  c2 = std::min(c2, GridsDetail::TGridCellStore::MaxCols - 1);
  r2 = std::min(r2, Store().RowSpan() - 1);
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r)
      if (dynamic_cast<TCellProperties*>(GetGridObject(c, r)) != nullptr) FreeCellProperties(c, r);
}

void TBaseGrid::FreeAllCellProperties() {
  if (!FHasCellProps) return;
  // Every record in the store, wherever rows and columns moved it and
  // whatever the counts are now.
  std::vector<std::pair<int, int>> cells;
  // Collects the positions first, so the store is not changed while EnumStoredObjects walks it.
  EnumStoredObjects([&](int c, int r, TObject* Object) {
    if (dynamic_cast<TCellProperties*>(Object) != nullptr) cells.emplace_back(c, r);
  });
  for (const auto& [c, r] : cells) FreeCellProperties(c, r);
}

void TBaseGrid::DetachCell(int c, int r) {
  // The text is emptied while the record is still in the slot, so the write goes to the base cell
  // of a merged area. The record itself is only unlinked, not freed.
  SetCellEx(c, r, QString());
  SetGridObject(c, r, nullptr);
}

void TBaseGrid::DetachRowCells(int r) {
  for (int c = 0; c < ColCount(); ++c) {
    // The slot is cleared before the text, so SetCellEx finds no record and empties each cell's
    // own text. This loop is bounded by ColCount, not TotalColCount.
    SetGridObject(c, r, nullptr);
    SetCellEx(c, r, QString());
  }
}

void TBaseGrid::DetachColCells(int c) {
  for (int r = 0; r < RowCount(); ++r) {
    // As in DetachRowCells, the slot is cleared first, so each cell's own raw text is emptied.
    SetGridObject(c, r, nullptr);
    SetCellEx(c, r, QString());
  }
}

// ---------------------------------------------------------------------------
// Cell text

QString TBaseGrid::GetCellEx(int c, int r) {
  int bc = c, br = r;
  if (TCellProperties* rec = FindCellProperties(c, r)) {
    const TPoint base = rec->BaseCellOf(c, r);
    // A covered cell that a sort or a move took away from its area points
    // outside the grid: it reads itself.
    if (base.X >= 0 && base.Y >= 0 && base.X < TotalColCount() && base.Y < RowCount()) {
      bc = base.X;
      br = base.Y;
    }
  }
  QString result = GetGridCell(bc, br);
  // The display hooks run only for rows below NormalRowCount, and they receive the base
  // coordinates.
  if (br < FNormalRowCount) {
    // The program's handlers answer the text, and may free the grid (or its
    // form): the text is what they answered.
    const TComponentGuard alive(this);
    GetDisplText(bc, br, result);
    if (!alive) return result;
    // The wide-text hook sees decoded text, and its answer is encoded back. Without a handler, no
    // round trip is made.
    if (OnGetDisplWideText) {
      QString wide = DecodeWideText(result);
      GetDisplWideText(bc, br, wide);
      result = EncodeWideText(wide);
    }
  }
  return result;
}

void TBaseGrid::SetCellEx(int c, int r, const QString& Value) {
  // With a record, the text is written to the base cell. The cell passed in is what gets
  // repainted, and per the header RepaintCell covers its merged area.
  if (TCellProperties* rec = FindCellProperties(c, r)) {
    const TPoint base = rec->BaseCellOf(c, r);
    SetGridCell(base.X, base.Y, Value);
    // (A scroll bar fitted to the text measures it: the program's answers,
    // whose handlers may free the grid.)
    const TComponentGuard alive(this);
    UpdateCellScrollBar(base.X, base.Y);
    if (!alive) return;
    if (Parent() != nullptr) RepaintCell(c, r);
  } else {
    // EditCellSet stays true only during the raw write, and it is cleared before any exception
    // propagates.
    FEditCellSet = true;
    try {
      SetRawCells(c, r, Value);  // the string grid repaints the cell itself
    } catch (...) {
      FEditCellSet = false;
      throw;
    }
    FEditCellSet = false;
  }
  // Runs for both branches whenever the last row is written while HideLastRow is set.
  if (FHideLastRow && r == RowCount() - 1) HiddenLastRowChanged();
}

void TBaseGrid::GetDisplText(int ACol, int ARow, QString& Value) {
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, QString& Value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

void TBaseGrid::GetCellAppearance(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& AColorTo,
                                  TColor& AMirrorColor, TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA,
                                  bool& WW, TCellGradientDirection& GD) {
  // The base answer is the grid's own font and colour, default alignment, top alignment, the
  // grid's word wrap and a vertical gradient. Overrides may change any of them.
  AFont->Assign(Font());
  ABrush->SetColor(Color());
  AColorTo = clNone;
  AMirrorColor = clNone;
  AMirrorColorTo = clNone;
  HA = GetDefaultAlignment();
  VA = vtaTop;
  WW = FWordWrap;
  GD = GradientVertical;
}

void TBaseGrid::UndoSetCurrentCell(int ACol, int ARow) {
  // A coordinate outside the current counts changes neither the column nor the row.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  SetRawCol(ACol);
  SetRawRow(ARow);
}

void TBaseGrid::RepaintCell(int c, int r) {
  // Without a window handle there is nothing to invalidate.
  if (!HandleAllocated()) return;
  InvalidateLogicalRect(CellRect(c, r), true);
}

// ---------------------------------------------------------------------------
// Properties

void TBaseGrid::SetActiveRowShow(bool Value) {
  // An unchanged value skips the full repaint; the other colour and style setters below follow the
  // same rule.
  if (FActiveRowShow == Value) return;
  FActiveRowShow = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor Value) {
  if (FActiveRowColor == Value) return;
  FActiveRowColor = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColorTo(TColor Value) {
  if (FActiveRowColorTo == Value) return;
  FActiveRowColorTo = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowMirrorColor(TColor Value) {
  if (FActiveRowMirrorColor == Value) return;
  FActiveRowMirrorColor = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowMirrorColorTo(TColor Value) {
  if (FActiveRowMirrorColorTo == Value) return;
  FActiveRowMirrorColorTo = Value;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool Value) {
  FDefaultDrawing = Value;
  // The flag is stored only for the grid's own painting.
  TCustomGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int Value) {
  // Unlike the other setters, this always invalidates, even when the width is unchanged.
  FGridLineWidth = Value;
  TCustomGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
  if (FGridLineColor == Value) return;
  FGridLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
  if (FGridFixedLineColor == Value) return;
  FGridFixedLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineWidth(int Value) {
  if (FGridFixedLineWidth == Value) return;
  FGridFixedLineWidth = Value;
  Invalidate();
}

void TBaseGrid::SetSelectionStyle(TGridSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
}

void TBaseGrid::SetUndoRedo(TKitGridUndoRedo* Value) {
  // Drops the free notification on the old component before switching, so its later destruction
  // does not reach this grid.
  if (FUndoRedo != nullptr && FUndoRedo != Value) FUndoRedo->RemoveFreeNotification(this);
  FUndoRedo = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    // SetGrid binds the undo component to this grid as its target.
    Value->SetGrid(this);
  }
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  // Clears the pointer when the undo component is freed, so it is never used after destruction;
  // base handling follows.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FUndoRedo) FUndoRedo = nullptr;
  TObjStringGrid::Notification(AComponent, Operation);
}

void TBaseGrid::ChangeScale(int M, int D, bool isDpiChange) {
  // The grid applies its DPI scale to its sizes itself: only the control's
  // bounds and font scale here.
  TWinControl::ChangeScale(M, D, isDpiChange);
}

// The framework's editor names the shown cell it is over (display column),
// and so do OnGetEditText and OnSetEditText; the store keeps the cell at its
// real column.
QString TBaseGrid::GetEditText(int ACol, int ARow) {
  // Reads the stored cell at its real column while the hooks receive the display column.
  return GetStoredEditText(RealColIndex(ACol), ARow, ACol, ARow);
}

void TBaseGrid::SetEditText(int ACol, int ARow, const QString& Value) {
  SetStoredEditText(RealColIndex(ACol), ARow, ACol, ARow, Value);
}
