#pragma once
// The tooltip control: a small balloon or rectangle drawn with GDI+ next to
// a control, used for validation messages (the combined date-time picker's
// ShowValidation). TKitToolTip holds its settings; TKitToolTipWindow is the
// window that measures its text, shapes itself, places itself next to the
// control and paints.
//
// Rules map
// - Size (UpdateSize, only with a window): the text with a blank at each
//   end is measured with the settings' font (MaxWidth > 0: wrapped inside
//   a rectangle MaxWidth wide); w = Round(width + 4 + 2 Margin), h =
//   Round(height + height / 5 + 2 Margin), w at least h; a balloon's tail
//   adds 8 to h (8 to w for ttRight); an image adds its width to w and
//   makes h at least its height + 6. Then the region and the position.
// - Region: a rounded rectangle (corner ellipse Rounding x Rounding) from
//   (dx, dy) to (Width + dx + 1, Height + dy - db + 1) (a balloon: dx 8 for
//   ttRight, dy 8 below the control, db 8 above it), united for a balloon
//   with the tail's triangle: (0, H/2), (10, H/2 - 5), (10, H/2 + 5) for
//   ttRight, else at x (8 on the left, W/2 centred, W - 16 on the right)
//   pointing down from a tip above the control, up from one below it.
// - Position, in the form's client coordinates (the control's Left and Top
//   summed up to its form): above (top = control top - height), below (top
//   = control bottom), ttRight (right of the control, centred vertically);
//   left edges aligned, right edges aligned or centred by the position;
//   ttCustom at the control's corner + (X, Y).
// - Painting (GDI+, anti-aliased): the body (four arcs of radius Rounding
//   and the edges between) filled in Color and outlined in BorderColor
//   when that is set and differs; the tail in Color with its two free
//   edges in BorderColor (same rule); an image at the text area's corner +
//   (4, 4); the text centred in the font's colour. The area outside the
//   region shows the parent (its picture under the tip is painted first).
// - Show(Control, ToolTip) parents the window to the control's form when it
//   has no parent and, when the settings have a BorderColor and the control
//   publishes one, gives the control the settings' BorderColor while the
//   tip is shown; the window's destruction gives the control its own colour
//   back. Hiding is freeing the window.
// - The window follows both the control and the settings with free
//   notifications: a control that goes first is forgotten (its colour is
//   not written back into freed memory), settings that go first leave the
//   window its own.
//
// Not covered: the window's own Color is stored and repaints but the
// painting takes its colours from the settings (as does ControlBorderColor,
// which nothing uses); ttCustom has no tail and its text fills the window.

#include <QRegion>
#include <QString>
#include <memory>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace KitToolTip {

enum TKitToolTipPosition {
  ttTopRight,
  ttTopLeft,
  ttTopCenter,
  ttRight,
  ttBottomLeft,
  ttBottomCenter,
  ttBottomRight,
  ttCustom
};
TF_ENUM_NAMES(TKitToolTipPosition, ttTopRight, ttTopLeft, ttTopCenter, ttRight, ttBottomLeft, ttBottomCenter,
              ttBottomRight, ttCustom)

enum TKitToolTipShape { tsBalloon, tsRectangle };
TF_ENUM_NAMES(TKitToolTipShape, tsBalloon, tsRectangle)

// The tip sits above the control (its tail below it), or below it.
bool IsTopPosition(TKitToolTipPosition Position);
bool IsBottomPosition(TKitToolTipPosition Position);

// The settings of a tooltip.
class TKitToolTip : public TComponent {
 public:
  TF_DECLARE_PUBLISHED(TKitToolTip)
  explicit TKitToolTip(TComponent* AOwner);
  ~TKitToolTip() override;

  void Assign(TPersistent* Source) override;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { FMaxWidth = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor ControlBorderColor() const { return FControlBorderColor; }
  void SetControlBorderColor(TColor Value) { FControlBorderColor = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  int X() const { return FX; }
  void SetX(int Value) { FX = Value; }
  int Y() const { return FY; }
  void SetY(int Value) { FY = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  TKitToolTipPosition Position() const { return FPosition; }
  void SetPosition(TKitToolTipPosition Value) { FPosition = Value; }
  int Rounding() const { return FRounding; }
  void SetRounding(int Value) { FRounding = Value; }
  TKitToolTipShape Shape() const { return FShape; }
  void SetShape(TKitToolTipShape Value) { FShape = Value; }
  int Margin() const { return FMargin; }
  void SetMargin(int Value) { FMargin = Value; }
  // "1.0.0.3".
  QString Version() const;
  static DWORD GetVersionNr() { return 0x01000003; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TColor FBorderColor = clRed;
  TCustomImageList* FImages = nullptr;
  int FMaxWidth = 0;
  TColor FColor = clRed;
  TColor FControlBorderColor = clRed;
  std::unique_ptr<TFont> FFont;
  int FX = 0;
  int FY = 0;
  int FImageIndex = -1;
  TKitToolTipPosition FPosition = ttRight;
  int FRounding = 2;
  TKitToolTipShape FShape = tsBalloon;
  int FMargin = 0;
};

// A windowed control whose child painting can be called from outside.
class TWinCtrl : public TWinControl {
 public:
  explicit TWinCtrl(TComponent* AOwner) : TWinControl(AOwner) {}
  void PaintCtrls(HDC DC, TControl* First) { PaintControls(DC, First); }
};

class TKitToolTipWindow : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TKitToolTipWindow)
  TF_DECLARE_PUBLISHED(TKitToolTipWindow)
  explicit TKitToolTipWindow(TComponent* AOwner);
  ~TKitToolTipWindow() override;

  // Points the tip at Control with the settings ToolTip (nil: the window's
  // own) and shows it. Without a control nothing more happens.
  void Show(TControl* AControl, TKitToolTip* AToolTip);
  // Does nothing: the tip goes when its window is freed.
  void Hide() {}
  // Hides the tip and frees it once the messages under way are handled, so
  // that a tip let go from one of its own events (OnClick) is not used after
  // it was freed. Nothing may use the tip after this call.
  void Release();

  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // The control it points at and the settings in force.
  TControl* Control() const { return FControl; }
  TKitToolTip* ToolTip() const { return FToolTip; }
  TKitToolTip* Settings() const { return FToolTip ? FToolTip : FInternalToolTip.get(); }
  // The window's shape (window coordinates) and the area of the text.
  const QRegion& WindowRegion() const { return FRegion; }
  TRect TextArea() const;
  // The tail's corners (none for a rectangle or ttCustom).
  QList<TPoint> TailPoints() const;

  virtual void UpdateSize();
  virtual void UpdatePosition();

 protected:
  void CreateWnd() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChanged(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void CMRelease(TMessage& Message);
  void UpdateRegion();
  // Paints the parent's picture under the tip first.
  void PaintParentUnder(HDC DC);

 private:
  bool IsBalloon() const;
  std::unique_ptr<TKitToolTip> FInternalToolTip;
  TControl* FControl = nullptr;
  TColor FColor = clRed;
  QString FText = QStringLiteral("1");
  TKitToolTip* FToolTip = nullptr;
  bool FBorderSet = false;
  TColor FOldBorderColor = clNone;
  QRegion FRegion;
};

}  // namespace KitToolTip

using KitToolTip::TKitToolTip;
using KitToolTip::TKitToolTipWindow;
