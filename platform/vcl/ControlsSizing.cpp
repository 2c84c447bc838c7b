// Size constraints, alignment margins and the ShowHint a control takes from
// its parent.

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"

// ---------------------------------------------------------------------------
// TSizeConstraints

TF_PUBLISHED(TSizeConstraints, TPersistent) {
  using C = TSizeConstraints;
  return TPublished<C>()
      .Integer("MaxHeight", &C::MaxHeight, &C::SetMaxHeight)
      .Default(0)
      .TypeName("TConstraintSize")
      .Integer("MaxWidth", &C::MaxWidth, &C::SetMaxWidth)
      .Default(0)
      .TypeName("TConstraintSize")
      .Integer("MinHeight", &C::MinHeight, &C::SetMinHeight)
      .Default(0)
      .TypeName("TConstraintSize")
      .Integer("MinWidth", &C::MinWidth, &C::SetMinWidth)
      .Default(0)
      .TypeName("TConstraintSize");
}

namespace {

// Throws ERangeError for a negative size before any field is touched. Zero passes: for a maximum
// it means no limit, and for a minimum it means no floor.
void CheckConstraintSize(int Value) {
  if (Value < 0) throw ERangeError(QStringLiteral("Range check error: a size constraint of %1").arg(Value));
}

}  // namespace

// A positive maximum below the current minimum pulls the minimum down to it, so a set maximum is
// never under the minimum. For example, MinHeight 50 with MaxHeight set to 30 leaves both at 30.
// Setting 0 clears the limit and leaves the minimum alone. Change fires only when the value
// actually differs.
void TSizeConstraints::SetMaxHeight(int Value) {
  CheckConstraintSize(Value);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}

// Same pairing as SetMaxHeight, on the width fields.
void TSizeConstraints::SetMaxWidth(int Value) {
  CheckConstraintSize(Value);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}

// A minimum above a set maximum pushes the maximum up to it. For example, MaxHeight 30 with
// MinHeight set to 50 leaves both at 50. An unset maximum (0) stays 0 and unlimited.
void TSizeConstraints::SetMinHeight(int Value) {
  CheckConstraintSize(Value);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}

// Same pairing as SetMinHeight, on the width fields.
void TSizeConstraints::SetMinWidth(int Value) {
  CheckConstraintSize(Value);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

// Copies all four fields straight across, without the setters' range check or min/max adjustment,
// then fires one Change. A source of any other type goes to TPersistent::Assign.
void TSizeConstraints::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TSizeConstraints*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FMaxHeight = other->FMaxHeight;
  FMaxWidth = other->FMaxWidth;
  FMinHeight = other->FMinHeight;
  FMinWidth = other->FMinWidth;
  Change();
}

// The maximum is applied first and the minimum last, so the minimum wins if the two ever cross.
// With MaxWidth 300 and MinWidth 100, a width of 500 becomes 300 and a width of 50 becomes 100. A
// zero maximum leaves the value uncapped.
void TSizeConstraints::Constrain(int& AWidth, int& AHeight) const {
  if (FMaxWidth > 0) AWidth = std::min(AWidth, FMaxWidth);
  if (FMaxHeight > 0) AHeight = std::min(AHeight, FMaxHeight);
  AWidth = std::max(AWidth, FMinWidth);
  AHeight = std::max(AHeight, FMinHeight);
}

// Calls the OnChange handler only if one is set. The setters reach this only after a real change,
// and Assign reaches it every time.
void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TMargins

TF_PUBLISHED(TMargins, TPersistent) {
  using M = TMargins;
  return TPublished<M>()
      .Integer("Left", &M::Left, &M::SetLeft)
      .Default(3)
      .TypeName("TMarginSize")
      .Integer("Top", &M::Top, &M::SetTop)
      .Default(3)
      .TypeName("TMarginSize")
      .Integer("Right", &M::Right, &M::SetRight)
      .Default(3)
      .TypeName("TMarginSize")
      .Integer("Bottom", &M::Bottom, &M::SetBottom)
      .Default(3)
      .TypeName("TMarginSize");
}

// Accepts any value, negatives included, and fires Change only when the field really changes.
void TMargins::SetMargin(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  Change();
}

// Sets all four sides with a single Change, or none if all four are already equal.
void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  Change();
}

// Goes through SetBounds, so assigning equal margins fires no Change.
void TMargins::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TMargins*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetBounds(other->FLeft, other->FTop, other->FRight, other->FBottom);
}

void TMargins::Change() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TControl: margins and ShowHint

void TControl::SetAlignWithMargins(bool Value) {
  // Realigns only on a real change, since the flag decides whether the margins count during
  // alignment.
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::SetShowHint(bool Value) {
  // An explicit ShowHint always drops ParentShowHint, even when the value is unchanged. A changed
  // value is then sent as CM_SHOWHINTCHANGED, which a TWinControl passes down to its children.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

// Turning it on with a parent present takes the parent's ShowHint at once. Turning it off keeps
// the current ShowHint as it is.
void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// Follows the parent only while ParentShowHint is on. It copies the parent's value and passes the
// change on, so nested controls follow down the tree.
void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  if (FShowHint == FParent->ShowHint()) return;
  FShowHint = FParent->ShowHint();
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

// Each child gets CM_PARENTSHOWHINTCHANGED. Its handler (above) copies the new value if
// ParentShowHint is set and, for a TWinControl, notifies its own children in turn.
void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }
