/*
 * Implements the cell graphic. A published property table drives streaming and Assign. The
 * per-kind setters set CellType and reuse the general fields: CellIndex, CellAngle and CellBoolean
 * mean different things per kind. ReleaseObjects decides what to free from the kind, the created
 * flag and the balloon flag or angle. Of the setters, only SetMultiImage (for an earlier ctImages)
 * and SetAngle free anything; the others only overwrite references. GetPictureSize reads back the
 * stretch mode and padding that SetPicture stored.
 */
#include "grid/model/KitGridCellGraphic.h"

#include <cmath>
#include <memory>

#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitObjAux.h"

// Assign copies every entry of this table except the two it names, so a value added here is also
// copied by Assign; the defaults match the member initializers in the header.
TF_PUBLISHED(TBaseCellGraphic, TPersistent) {
  using G = TBaseCellGraphic;
  return TPublished<G>()
      .Enum("CellType", &G::CellType, &G::SetCellType)
      .Default(ctNone)
      .Enum("CellVAlign", &G::CellVAlign, &G::SetCellVAlign)
      .Default(vaTop)
      .Enum("CellHAlign", &G::CellHAlign, &G::SetCellHAlign)
      .Default(haLeft)
      .Integer("CellIndex", &G::CellIndex, &G::SetCellIndex)
      .Default(0)
      .Boolean("CellTransparent", &G::CellTransparent, &G::SetCellTransparent)
      .Default(false)
      .Boolean("CellCreated", &G::CellCreated, &G::SetCellCreated)
      .Default(false)
      .Boolean("CellBoolean", &G::CellBoolean, &G::SetCellBoolean)
      .Default(false)
      .Enum("CellCheckBoxState", &G::CellCheckBoxState, &G::SetCellCheckBoxState)
      .Default(cbUnchecked)
      .Integer("CellAngle", &G::CellAngle, &G::SetCellAngle)
      .Default(0)
      .Float("CellValue", &G::CellValue, &G::SetCellValue)
      .Integer("CellErrFrom", &G::CellErrFrom, &G::SetCellErrFrom)
      .Default(0)
      .Integer("CellErrLen", &G::CellErrLen, &G::SetCellErrLen)
      .Default(0)
      .String("CellText", &G::CellText, &G::SetCellText);
}

// Only these two values are added; TCellGraphic::Assign copies them by hand after the base table
// copy.
TF_PUBLISHED(TCellGraphic, TBaseCellGraphic) {
  using G = TCellGraphic;
  return TPublished<G>()
      .String("CellComment", &G::CellComment, &G::SetCellComment)
      .Color("CommentColor", &G::CommentColor, &G::SetCommentColor)
      .Default(0);
}

namespace {
// Deletes an object the graphic owns and clears the reference.
void FreeOwned(TObject*& Object) {
  // Taking the pointer into a unique_ptr deletes it when the function returns, after the reference
  // is already cleared; a null pointer deletes nothing.
  std::unique_ptr<TObject> owned(Object);
  Object = nullptr;
}
}  // namespace

TBaseCellGraphic::~TBaseCellGraphic() { ReleaseObjects(); }

void TBaseCellGraphic::ReleaseObjects() {
  switch (FCellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      if (FCellCreated) FreeOwned(FCellBitmap);
      break;
    case ctIcon:
      if (FCellCreated) FreeOwned(FCellIcon);
      // The balloon list of an icon is the graphic's own as well.
      if (FCellBalloon || FCellAngle == 1) FreeOwned(FCellBitmap);
      break;
    case ctImages:
    case ctBalloon:
      FreeOwned(FCellBitmap);
      break;
    case ctCheckBox:
    case ctDataCheckBox:
      if (FCellBalloon || FCellAngle == 1) FreeOwned(FCellBitmap);
      break;
    case ctRadioButton:
      // The group lives in CellAngle; only the balloon flag tells ownership.
      if (FCellBalloon) FreeOwned(FCellBitmap);
      break;
    default:
      break;
  }
  // Clearing every reference and both flags makes a second call, such as the destructor after
  // SetAngle, free nothing twice.
  FCellBitmap = nullptr;
  FCellIcon = nullptr;
  FCellCreated = false;
  FCellBalloon = false;
}

void TBaseCellGraphic::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TBaseCellGraphic*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The values of the published table; object references, CellVar and the
  // three-state value stay. Colours are values, not references: a copied
  // progress bar keeps them.
  // The created flag tells whether this graphic owns the objects it holds,
  // so it stays this graphic's own: copied, it would make this graphic free
  // a bitmap the program handed in, or keep one it made. The objects held
  // for another kind do not belong to the kind taken over: they are let go
  // (freed when this graphic owns them).
  if (src == this) return;
  // The old kind's objects are only let go on a kind change; with the same kind this graphic keeps
  // its own objects, since the table copy skips object references.
  if (src->FCellType != FCellType) ReleaseObjects();
  AssignPublishedProperties(TBaseCellGraphic::StaticClassInfo(), this, src, {"CellCheckBoxState", "CellCreated"});
  // The colour slots are not in the published table, so they are copied here.
  FCellBitmapColor = src->FCellBitmapColor;
  FCellIconColor = src->FCellIconColor;
}

void TBaseCellGraphic::SetInterfacedCell(TPersistent* AObject) {
  FCellType = ctInterface;
  FCellBitmap = AObject;
}

void TBaseCellGraphic::SetBitmap(TBitmap* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctBitmap;
  FCellBitmap = ABmp;
  FCellHAlign = hal;
  FCellVAlign = val;
  FCellTransparent = Transparent;
}

void TBaseCellGraphic::SetButton(int bw, int bh, const QString& caption, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctButton;
  // Height goes in the high 16 bits, width in the low 16: bw 80, bh 24 gives 24 << 16 | 80 =
  // 1572944; a width beyond 16 bits is masked.
  FCellIndex = int((uint32_t(bh) << 16) | (uint32_t(bw) & 0xFFFF));
  FCellBoolean = false;
  FCellText = caption;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetBitButton(int bw, int bh, const QString& caption, TBitmap* Glyph, TCellHAlign hal,
                                    TCellVAlign val) {
  // SetButton sets ctButton, so the kind must be overwritten after it, not before.
  SetButton(bw, bh, caption, hal, val);
  FCellType = ctBitButton;
  FCellBitmap = Glyph;
}

void TBaseCellGraphic::SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode, int padding,
                                  TCellHAlign hal, TCellVAlign val) {
  FCellType = ctPicture;
  FCellBitmap = APicture;
  FCellTransparent = Transparent;
  // The stretch mode is kept in CellAngle and the padding in CellIndex; GetPictureSize reads both
  // back.
  FCellAngle = StretchMode;
  FCellIndex = padding;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode,
                                      int padding, TCellHAlign hal, TCellVAlign val) {
  // SetPicture stores a null TPicture first; the file picture then takes the main slot.
  SetPicture(nullptr, Transparent, StretchMode, padding, hal, val);
  FCellType = ctFilePicture;
  FCellBitmap = APicture;
}

void TBaseCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign hal, TCellVAlign val) {
  FCellType = Data ? ctDataCheckBox : ctCheckBox;
  // With the angle at 0, only the balloon flag marks the slot as owned in ReleaseObjects.
  FCellAngle = 0;
  FCellBoolean = Value;
  FCellTransparent = Flat;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetCheckBox(TCheckBoxState Value, bool Flat, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctTriStateCheckBox;
  FCellCheckBoxState = Value;
  FCellBoolean = false;
  FCellTransparent = Flat;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetRadioButton(bool Value, bool Flat, TCellHAlign hal, TCellVAlign val,
                                      TRadioButtonGroup Group) {
  FCellType = ctRadioButton;
  // rgCol is 1, which would look like the angle-1 ownership mark that the check box and icon cases
  // test.
  FCellAngle = Group;
  FCellBoolean = Value;
  FCellTransparent = Flat;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetIcon(TIcon* aicon, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctIcon;
  FCellIcon = aicon;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetDataImage(int idx, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctDataImage;
  FCellIndex = idx;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetDataPicture(TCellHAlign hal, TCellVAlign val) {
  FCellType = ctDataPicture;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetMultiImage(int Col, int Row, int dir, TCellHAlign hal, TCellVAlign val,
                                     TImageChangeEvent Notifier) {
  // A list this graphic made earlier for the same kind is its own: replace it.
  if (FCellType == ctImages) FreeOwned(FCellBitmap);
  FCellType = ctImages;
  // dir 0 gives true; any other value gives false.
  FCellBoolean = dir == 0;
  // The list is held by the unique_ptr until it is stored in the slot with the created flag set,
  // which makes ReleaseObjects free it later.
  auto list = std::make_unique<TIntList>(Col, Row);
  list->OnChange = std::move(Notifier);
  FCellBitmap = list.release();
  FCellCreated = true;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetImageIdx(int idx, TCellHAlign hal, TCellVAlign val) {
  FCellType = ctImageList;
  FCellIndex = idx;
  FCellHAlign = hal;
  FCellVAlign = val;
}

void TBaseCellGraphic::SetAngle(int16_t AAngle) {
  // ReleaseObjects must run while the old kind is still set, because it chooses what to free by
  // kind.
  ReleaseObjects();
  FCellType = ctRotated;
  // Example: -30 becomes 330, 725 becomes 5, and 360 stays 360.
  int a = AAngle;
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  FCellAngle = a;
}

TIntList* TBaseCellGraphic::CellImageList() const {
  // The dynamic_cast gives null when the slot holds some other object.
  return FCellType == ctImages ? dynamic_cast<TIntList*>(FCellBitmap) : nullptr;
}

TPoint TBaseCellGraphic::GetPictureSize(int cw, int rh, TGraphic* Graph, bool hastext) const {
  int w = 0, h = 0;
  if (FCellType == ctPicture) {
    auto* pic = dynamic_cast<TPicture*>(FCellBitmap);
    if (pic == nullptr) return TPoint(0, 0);
    w = pic->Width();
    h = pic->Height();
  } else if (FCellType == ctFilePicture) {
    auto* pic = dynamic_cast<TFilePicture*>(FCellBitmap);
    if (pic == nullptr) return TPoint(0, 0);
    w = pic->Width();
    h = pic->Height();
  } else if (FCellType == ctDataPicture && Graph != nullptr) {
    w = Graph->Width();
    h = Graph->Height();
  } else {
    return TPoint(0, 0);
  }
  // The padding kept in CellIndex is taken from both sides of the area.
  const int aw = cw - FCellIndex;
  const int ah = rh - FCellIndex;
  auto aspect = [&](bool capAtOne) {
    // A zero picture dimension counts as ratio 1, so it never divides by zero.
    double rx = w > 0 ? double(aw) / w : 1.0;
    double ry = h > 0 ? double(ah) / h : 1.0;
    if (capAtOne) {
      rx = std::min(rx, 1.0);
      ry = std::min(ry, 1.0);
    }
    // The smaller ratio scales both sides. Example: w 200, h 100 in a 100 by 100 area gives rx 0.5
    // and ry 1.0, so the result is (100, 50).
    if (ry > rx) return TPoint(aw, int(Round(h * rx)));
    return TPoint(int(Round(w * ry)), ah);
  };
  switch (FCellAngle) {
    case noStretch:
      return TPoint(w, h);
    case Stretch:
      return TPoint(aw, ah);
    case Shrink:
      // Only a picture larger in either dimension is squeezed to the area, and without keeping its
      // aspect.
      if (w > aw || h > ah) return TPoint(aw, ah);
      return TPoint(w, h);
    case StretchWithAspectRatio:
      return aspect(false);
    case ShrinkWithAspectRatio:
      // Capping the ratios at one means a side never grows. Example: w 50, h 200 in 100 by 100
      // gives rx 1 and ry 0.5, so the result is (25, 100).
      if (w > aw || h > ah) return aspect(true);
      return TPoint(w, h);
    default:
      return TPoint(w, h);
  }
}

void TCellGraphic::Assign(TPersistent* Source) {
  // The base Assign runs first and may release objects on a kind change; a source that is only a
  // TBaseCellGraphic leaves the comment and its colour untouched.
  TBaseCellGraphic::Assign(Source);
  // The two published values of this class.
  if (auto* src = dynamic_cast<TCellGraphic*>(Source)) {
    FCellComment = src->FCellComment;
    FCommentColor = src->FCommentColor;
  }
}
