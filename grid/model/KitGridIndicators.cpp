// Graphics that are shown but not clicked: bitmaps, icons, pictures and file
// pictures, images of the grid's image list, pictures of the picture
// container named by the cell text, progress bars and pies, range
// indicators, ratings, shapes, cell scroll bars, rotated text, objects that
// paint themselves, comments with their corner mark, error markers and
// balloons. Each is a cell graphic whose fields mean what its kind says.
//
// A balloon attached to a check box, icon or radio button is kept in the
// graphic's balloon flag with its title and text list; a radio button's
// group stays where it is, so attaching or removing a tool tip never changes
// how the button's group toggles.

#include <memory>

#include "gdiplus/PictureContainer.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "platform/rtl/ComponentGuard.h"

namespace {

// The cell types that can carry a balloon beside their own graphic, through the balloon flag. A
// cell with a graphic of any other type refuses a balloon, and a cell without a graphic gets a
// graphic of type ctBalloon instead.
const TCellTypes kBalloonHosts{ctIcon, ctCheckBox, ctDataCheckBox, ctRadioButton};

}  // namespace

// ---------------------------------------------------------------------------
// Pictures and objects

void TKitStringGrid::AddBitmap(int ACol, int ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                               TCellVAlign val) {
  // When CreateCellGraphic gives no graphic, nothing is set or repainted. Repainting takes the
  // displayed column, so ACol goes through DisplColIndex first; the same holds for every Add
  // method below.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetBitmap(ABmp, Transparent, hal, val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

// The unique_ptr owns the new bitmap until the graphic takes it. If no graphic can be made, the
// bitmap is freed on return and the caller gets nullptr. Unlike AddBitmap, nothing is repainted
// here.
TBitmap* TKitStringGrid::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  auto bitmap = std::make_unique<TBitmap>();
  TBitmap* result = bitmap.get();
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return nullptr;
  g->SetBitmap(bitmap.release(), Transparent, hal, val);
  // Marks the bitmap as made by the grid, which is not the case for one handed to AddBitmap;
  // CreatePicture, CreateFilePicture and CreateIcon do the same.
  g->SetCellCreated(true);
  return result;
}

// Null unless the cell's graphic is of type ctBitmap. The dynamic_cast also gives null when the
// stored object is not a TBitmap.
TBitmap* TKitStringGrid::GetBitmap(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g != nullptr && g->CellType() == ctBitmap ? dynamic_cast<TBitmap*>(g->CellBitmap()) : nullptr;
}

// Same path as AddBitmap, with the stretch mode and padding passed on to the graphic.
void TKitStringGrid::AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode,
                                int Padding, TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetPicture(APicture, Transparent, StretchMode, Padding, hal, val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

TPicture* TKitStringGrid::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                        TCellHAlign hal, TCellVAlign val) {
  auto picture = std::make_unique<TPicture>();
  TPicture* result = picture.get();
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return nullptr;
  g->SetPicture(picture.release(), Transparent, StretchMode, Padding, hal, val);
  g->SetCellCreated(true);
  return result;
}

// Null unless the graphic is of type ctPicture; GetFilePicture and GetInterfacedCell check their
// own types in the same way.
TPicture* TKitStringGrid::GetPicture(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g != nullptr && g->CellType() == ctPicture ? dynamic_cast<TPicture*>(g->CellBitmap()) : nullptr;
}

void TKitStringGrid::AddFilePicture(int ACol, int ARow, TFilePicture* AFilePicture, bool Transparent,
                                    TStretchMode StretchMode, int Padding, TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetFilePicture(AFilePicture, Transparent, StretchMode, Padding, hal, val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

TFilePicture* TKitStringGrid::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                                int Padding, TCellHAlign hal, TCellVAlign val) {
  auto picture = std::make_unique<TFilePicture>();
  TFilePicture* result = picture.get();
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return nullptr;
  g->SetFilePicture(picture.release(), Transparent, StretchMode, Padding, hal, val);
  g->SetCellCreated(true);
  return result;
}

TFilePicture* TKitStringGrid::GetFilePicture(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g != nullptr && g->CellType() == ctFilePicture ? dynamic_cast<TFilePicture*>(g->CellBitmap()) : nullptr;
}

void TKitStringGrid::AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetIcon(AIcon, hal, val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

TIcon* TKitStringGrid::CreateIcon(int ACol, int ARow, TCellHAlign hal, TCellVAlign val) {
  auto icon = std::make_unique<TIcon>();
  TIcon* result = icon.get();
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return nullptr;
  g->SetIcon(icon.release(), hal, val);
  g->SetCellCreated(true);
  return result;
}

// The object is kept in the graphic as a cell of type ctInterface, which GetInterfacedCell reads
// back.
void TKitStringGrid::AddInterfacedCell(int ACol, int ARow, TPersistent* AObject) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetInterfacedCell(AObject);
  RepaintCell(DisplColIndex(ACol), ARow);
}

TPersistent* TKitStringGrid::GetInterfacedCell(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g != nullptr && g->CellType() == ctInterface ? dynamic_cast<TPersistent*>(g->CellBitmap()) : nullptr;
}

// ---------------------------------------------------------------------------
// Images and container pictures

void TKitStringGrid::AddImageIdx(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val) {
  // Image-list cells need the grid's image list: without one no graphic is made, and the getter
  // and setter below do nothing.
  if (FGridImages == nullptr) return;
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetImageIdx(Aidx, hal, val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

// False also when the cell holds another kind of graphic; idx is written only when the result is
// true.
bool TKitStringGrid::GetImageIdx(int ACol, int ARow, int& idx) {
  if (FGridImages == nullptr) return false;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g == nullptr || g->CellType() != ctImageList) return false;
  idx = g->CellIndex();
  return true;
}

// Only an existing image-list cell changes. It is not repainted here.
void TKitStringGrid::SetImageIdx(int ACol, int ARow, int Idx) {
  if (FGridImages == nullptr) return;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g != nullptr && g->CellType() == ctImageList) g->SetCellIndex(Idx);
}

// The graphic is set first. The cell's text is filled in only when it is empty, so text the cell
// already holds is kept. For example, AddDataImage(2, 3, 5) on an empty cell writes 5 into cell
// (2, 3) through SetInts.
void TKitStringGrid::AddDataImage(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val) {
  if (FGridImages == nullptr) return;
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetDataImage(Aidx, hal, val);
  // The shown text is the program's answer, whose handler may free the grid
  // (or its form): nothing more then.
  const TComponentGuard alive(this);
  const bool empty = GetCellEx(ACol, ARow).isEmpty();
  // If the handler freed the grid, the graphic stays as set and the method returns without
  // touching members.
  if (!alive) return;
  if (empty) SetInts(ACol, ARow, Aidx);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::RemoveDataImage(int ACol, int ARow) {
  // The text is cleared only when a data image was in fact removed, so a cell with another graphic
  // keeps its text.
  if (RemoveCellGraphicType(ACol, ARow, ctDataImage)) SetCellEx(ACol, ARow, QString());
}

// Needs a picture container. AName becomes the cell text only when the cell is empty; otherwise
// the existing text is left as the picture's name.
void TKitStringGrid::AddDataPicture(int ACol, int ARow, const QString& AName, TCellHAlign hal, TCellVAlign val) {
  if (FPictureContainer == nullptr) return;
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetDataPicture(hal, val);
  // The shown text is the program's answer, whose handler may free the grid
  // (or its form): nothing more then.
  const TComponentGuard alive(this);
  const bool empty = GetCellEx(ACol, ARow).isEmpty();
  if (!alive) return;
  if (empty) SetCellEx(ACol, ARow, AName);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::RemoveDataPicture(int ACol, int ARow) {
  if (RemoveCellGraphicType(ACol, ARow, ctDataPicture)) SetCellEx(ACol, ARow, QString());
}

void TKitStringGrid::AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign hal, TCellVAlign val) {
  if (FGridImages == nullptr) return;
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // The graphic gets a callback that repaints any cell it names, mapped to the displayed column.
  g->SetMultiImage(ACol, ARow, Dir, hal, val,
                                              [this](TObject*, int c, int r) { RepaintCell(DisplColIndex(c), r); });
  RepaintCell(DisplColIndex(ACol), ARow);
}

// ---------------------------------------------------------------------------
// Progress and value indicators

void TKitStringGrid::AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor) {
  // The shared fields take progress meanings: bitmap colour is the bar, icon colour the
  // background, ErrFrom and ErrLen the range (0 to 100 by default), the boolean whether text
  // colours are set, the text the format, and the value the scale.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetCellType(ctProgress);
  g->SetCellBitmapColor(FGColor);
  g->SetCellIconColor(BKColor);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellErrFrom(0);
  g->SetCellErrLen(100);
  g->SetCellBoolean(false);
  g->SetCellText(QString());
  g->SetCellValue(0);
  // With automatic number alignment the cell's text is right-justified.
  if (FAutoNumAlign) SetAlignments(ACol, ARow, taRightJustify);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                   TColor BKTextColor) {
  AddProgress(ACol, ARow, FGColor, BKColor);
  // The cell's own graphic, also in the row check box column.
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  // The index and angle fields carry the foreground and background text colours, and the true
  // boolean marks them as set.
  g->SetCellIndex(FGTextColor);
  g->SetCellAngle(BKTextColor);
  g->SetCellBoolean(true);
}

void TKitStringGrid::AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                          TColor BKTextColor, const QString& Fmt, double Min, double Max,
                                          double Scale) {
  AddProgressEx(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor);
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  // Min and Max are rounded into the integer range fields. For example, Min 0.4 and Max 99.6 are
  // stored as 0 and 100.
  g->SetCellErrFrom(int(Round(Min)));
  g->SetCellErrLen(int(Round(Max)));
  g->SetCellText(Fmt);
  g->SetCellValue(Scale);
}

// Without a handler the four colours come back exactly as passed in.
void TKitStringGrid::GetProgressColor(int ACol, int ARow, TColor& ColorFG, TColor& ColorBK, TColor& TextColorFG,
                                      TColor& TextColorBK) {
  if (OnProgressColor) OnProgressColor(this, ACol, ARow, ColorFG, ColorBK, TextColorFG, TextColorBK);
}

// Only the range is stored, in ErrFrom and ErrLen; this bar has no colours of its own.
void TKitStringGrid::AddKitProgress(int ACol, int ARow, int Min, int Max) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetCellType(ctXPProgress);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::AddProgressPie(int ACol, int ARow, TColor Color, int Value) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // A pie keeps its colour in ErrFrom and its value in the angle field; SetProgressPie changes
  // only the value.
  g->SetCellType(ctProgressPie);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaTop);
  g->SetCellErrFrom(Color);
  g->SetCellAngle(Value);
  RepaintCell(DisplColIndex(ACol), ARow);
}

// Ignored for cells that are not progress pies.
void TKitStringGrid::SetProgressPie(int ACol, int ARow, int Value) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g == nullptr || g->CellType() != ctProgressPie) return;
  g->SetCellAngle(Value);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                                       bool ShowValue) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // The negative and positive colours go to the bitmap and icon colour fields, the range to the
  // index, and whether the value is shown to the boolean.
  g->SetCellType(ctRangeIndicator);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellBitmapColor(NegColor);
  g->SetCellIconColor(PosColor);
  g->SetCellIndex(Range);
  g->SetCellBoolean(ShowValue);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // The angle field holds the scale, the index holds the fill colour and the bitmap colour holds
  // the empty colour.
  g->SetCellType(ctRating);
  g->SetCellHAlign(haFull);
  g->SetCellAngle(Scale);
  g->SetCellIndex(FillColor);
  g->SetCellBitmapColor(EmptyColor);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor, TColor LineColor,
                              TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // The shape is stored as its enum value in the angle field, the fill colour in the index and the
  // line colour in the bitmap colour.
  g->SetCellType(ctShape);
  g->SetCellAngle(int(Shape));
  g->SetCellIndex(FillColor);
  g->SetCellBitmapColor(LineColor);
  g->SetCellHAlign(hal);
  g->SetCellVAlign(val);
  RepaintCell(DisplColIndex(ACol), ARow);
}

// Only shape cells change, and nothing is repainted.
void TKitStringGrid::SetShapeColor(int ACol, int ARow, TColor FillColor) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g != nullptr && g->CellType() == ctShape) g->SetCellIndex(FillColor);
}

TColor TKitStringGrid::GetShapeColor(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A cell without a shape gives the constant 0x1FFFFFFF rather than a colour read from a graphic.
  return g != nullptr && g->CellType() == ctShape ? TColor(g->CellIndex()) : TColor(0x1FFFFFFF);
}

// ---------------------------------------------------------------------------
// Cell scroll bars

void TKitStringGrid::AddScrollBar(int ACol, int ARow, bool AutoRange) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  // The scroll bar starts with page size 0 in the angle field and range 100 in ErrFrom. The
  // position, kept in the index, is not set here.
  g->SetCellType(ctScrollbar);
  g->SetCellAngle(0);
  g->SetCellErrFrom(100);
  g->SetCellBoolean(AutoRange);
  if (AutoRange) UpdateCellScrollBar(ACol, ARow);
}

bool TKitStringGrid::HasAutoRangeScrollBar(int ACol, int ARow) {
  if (!HasScrollBar(ACol, ARow)) return false;
  // The scroll bar getters and setters read the graphic of BaseCell, so the cell passed in need
  // not be the one holding the graphic.
  const TPoint base = BaseCell(ACol, ARow);
  return GetCellGraphic(base.X, base.Y)->CellBoolean();
}

void TKitStringGrid::SetScrollPosition(int ACol, int ARow, int Pos) {
  if (!HasScrollBar(ACol, ARow)) return;
  const TPoint base = BaseCell(ACol, ARow);
  GetCellGraphic(base.X, base.Y)->SetCellIndex(Pos);
  RepaintCell(DisplColIndex(ACol), ARow);
}

int TKitStringGrid::GetScrollPosition(int ACol, int ARow) {
  // -1 marks a cell without a scroll bar; GetScrollProp returns -1 for both fields.
  if (!HasScrollBar(ACol, ARow)) return -1;
  const TPoint base = BaseCell(ACol, ARow);
  return GetCellGraphic(base.X, base.Y)->CellIndex();
}

void TKitStringGrid::SetScrollProp(int ACol, int ARow, TScrollProp Prop) {
  if (!HasScrollBar(ACol, ARow)) return;
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  // The properties are stored without a repaint.
  g->SetCellAngle(Prop.PageSize);
  g->SetCellErrFrom(Prop.Range);
}

TScrollProp TKitStringGrid::GetScrollProp(int ACol, int ARow) {
  TScrollProp result{-1, -1};
  if (!HasScrollBar(ACol, ARow)) return result;
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  result.PageSize = g->CellAngle();
  result.Range = g->CellErrFrom();
  return result;
}

// Only auto-range bars are sized this way. The page is the row's height and the range is the full
// height of the cell's text. For example, a 20-pixel row whose text measures 75 pixels gets
// PageSize 20 and Range 75.
void TKitStringGrid::UpdateCellScrollBar(int ACol, int ARow) {
  if (!HasAutoRangeScrollBar(ACol, ARow)) return;
  // (The text's size asks the program, whose handlers may free the grid.)
  const TComponentGuard alive(this);
  const TSize size = GetCellTextSize(DisplColIndex(ACol), ARow, true, true);
  if (!alive) return;
  TScrollProp prop;
  prop.PageSize = RowHeights(ARow);
  prop.Range = size.cy;
  SetScrollProp(ACol, ARow, prop);
}

// ---------------------------------------------------------------------------
// Rotated text

void TKitStringGrid::AddRotated(int ACol, int ARow, int16_t AAngle, const QString& s) {
  // Sets the angle on a new graphic and then the text; the repaint, if any, comes from SetCellEx.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetAngle(AAngle);
  SetCellEx(ACol, ARow, s);
}

void TKitStringGrid::SetRotated(int ACol, int ARow, int16_t AAngle) {
  // An existing graphic of the cell is reused, so its other content stays; a new graphic is made
  // only when the cell has none.
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  if (g == nullptr) g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetAngle(AAngle);
  RepaintCell(DisplColIndex(ACol), ARow);
}

bool TKitStringGrid::IsRotated(int ACol, int ARow, int& aAngle) {
  // The angle is read only when the cell's type is ctRotated.
  if (GetCellType(ACol, ARow) != ctRotated) return false;
  aAngle = GetCellGraphic(ACol, ARow)->CellAngle();
  return true;
}

// ---------------------------------------------------------------------------
// Comments

void TKitStringGrid::AddComment(int ACol, int ARow, const QString& Comment) {
  // The comment takes the colour from the grid's look settings.
  AddColorComment(ACol, ARow, Comment, FControlLook->CommentColor());
}

void TKitStringGrid::AddColorComment(int ACol, int ARow, const QString& Comment, TColor Color) {
  // The comment is added to the cell's own graphic when it has one, without changing that
  // graphic's type.
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  if (g == nullptr) g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetCellComment(Comment);
  g->SetCommentColor(Color);
  RepaintCell(DisplColIndex(ACol), ARow);
}

bool TKitStringGrid::IsComment(int ACol, int ARow, QString& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g == nullptr) return false;
  if (!g->CellComment().isEmpty()) Comment = g->CellComment();
  // For a picture cell its text counts as the comment and replaces any comment found above.
  // Comment is left unchanged when nothing is found.
  if (g->CellType() == ctPicture && !g->CellText().isEmpty()) {
    Comment = g->CellText();
    return true;
  }
  return !g->CellComment().isEmpty();
}

// Empty when the cell has no comment.
QString TKitStringGrid::GetComment(int ACol, int ARow) {
  QString comment;
  IsComment(ACol, ARow, comment);
  return comment;
}

void TKitStringGrid::SetComment(int ACol, int ARow, const QString& Value) {
  // An existing graphic keeps its comment colour; only a cell without a graphic goes through
  // AddComment and gets the default colour.
  if (TCellGraphic* g = OwnCellGraphic(ACol, ARow, false)) {
    g->SetCellComment(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
    return;
  }
  AddComment(ACol, ARow, Value);
}

void TKitStringGrid::RemoveComment(int ACol, int ARow) {
  if (TCellGraphic* g = OwnCellGraphic(ACol, ARow, false)) {
    g->SetCellComment(QString());
    RepaintCell(DisplColIndex(ACol), ARow);
  }
}

// Every cell is visited and only graphics that are TCellGraphic are cleared. The whole grid is
// invalidated once rather than cell by cell.
void TKitStringGrid::RemoveAllComments() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r)
      if (auto* g = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(c, r))) g->SetCellComment(QString());
  Invalidate();
}

// ---------------------------------------------------------------------------
// Markers

void TKitStringGrid::AddMarker(int ACol, int ARow, int ErrPos, int ErrLen) {
  // ErrFrom and ErrLen give the marked part of the text. For example, ErrPos 4 and ErrLen 3 mark
  // three characters starting at position 4.
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, true);
  g->SetCellErrFrom(ErrPos);
  g->SetCellErrLen(ErrLen);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void TKitStringGrid::GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Without a graphic both values are 0.
  ErrPos = g ? g->CellErrFrom() : 0;
  ErrLen = g ? g->CellErrLen() : 0;
}

void TKitStringGrid::RemoveMarker(int ACol, int ARow) {
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  if (g == nullptr) return;
  // A graphic of type ctEmpty is removed altogether. A graphic of any other type keeps its content
  // and only has its two marker fields zeroed, which are the same fields that hold a progress or
  // scroll bar's range.
  if (g->CellType() == ctEmpty) {
    RemoveCellGraphic(ACol, ARow);
    return;
  }
  g->SetCellErrFrom(0);
  g->SetCellErrLen(0);
}

// Visits every cell of the grid; only cells with their own graphic change.
void TKitStringGrid::RemoveAllMarkers() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r) RemoveMarker(c, r);
}

// ---------------------------------------------------------------------------
// Balloons

void TKitStringGrid::AddBalloon(int ACol, int ARow, const QString& Title, const QString& Text, TBalloonIcon Icon) {
  // The list holds the title at index 0 and the text at index 1. It is freed on return if no
  // graphic takes it.
  auto list = std::make_unique<TStringList>();
  list->Add(Title);
  list->Add(Text);
  // A balloon belongs to its cell: in the row check box column too it is
  // kept in the cell's own graphic, never in the shared check box.
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  // A cell without a graphic gets a standalone balloon graphic, with the icon in the index field
  // and the list as the cell's bitmap.
  if (g == nullptr) {
    g = CreateCellGraphic(ACol, ARow);
    if (g == nullptr) return;
    g->SetCellType(ctBalloon);
    g->SetCellAngle(0);
    g->SetCellIndex(Icon);
    g->SetCellBitmap(list.release());
    return;
  }
  // Other graphic types keep no balloon, and the call is ignored.
  if (!kBalloonHosts.Contains(g->CellType())) return;
  // An attached balloon's earlier list is freed before the new one is stored, so adding a balloon
  // twice replaces it.
  if (g->CellBalloon()) {
    std::unique_ptr<TObject> old(g->CellBitmap());
    g->SetCellBitmap(nullptr);
  }
  g->SetCellBitmap(list.release());
  g->SetCellBalloon(true);
  g->SetCellIndex(Icon);
}

bool TKitStringGrid::IsBalloon(int ACol, int ARow, QString& Title, QString& Text, TBalloonIcon& Icon) {
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  if (g == nullptr) return false;
  const bool own = g->CellType() == ctBalloon;
  if (!own && !(kBalloonHosts.Contains(g->CellType()) && g->CellBalloon())) return false;
  // Title and Text are filled only when the list has both strings; the result is still true
  // otherwise. An index outside biNone to biError reads as biNone.
  if (auto* list = dynamic_cast<TStrings*>(g->CellBitmap()); list != nullptr && list->Count() >= 2) {
    Title = list->Strings(0);
    Text = list->Strings(1);
    const int icon = g->CellIndex();
    Icon = icon >= biNone && icon <= biError ? TBalloonIcon(icon) : biNone;
  }
  return true;
}

void TKitStringGrid::RemoveBalloon(int ACol, int ARow) {
  TCellGraphic* g = OwnCellGraphic(ACol, ARow, false);
  if (g == nullptr) return;
  // An attached balloon is taken off its host, which keeps its type; its list is freed and the
  // icon field is reset to 0.
  if (kBalloonHosts.Contains(g->CellType()) && g->CellBalloon()) {
    std::unique_ptr<TObject> list(g->CellBitmap());
    g->SetCellBitmap(nullptr);
    g->SetCellBalloon(false);
    g->SetCellIndex(0);
    return;
  }
  // A standalone balloon takes its whole graphic with it.
  if (g->CellType() == ctBalloon) RemoveCellGraphic(ACol, ARow);
}
