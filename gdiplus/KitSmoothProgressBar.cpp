// The smooth progress bar: easing, glow, marquee, styles and painting.

#include "gdiplus/KitSmoothProgressBar.h"

#include <cmath>
#include <optional>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/PublishedValues.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using namespace KitGDIP;

namespace {
// Two uses: a gap between the shown position and the target smaller than this counts as arrived,
// and it is the smallest step AnimationTick takes, so the approach always ends.
constexpr double kSettled = 0.000001;

// Moves From by Step towards To and never past it. For example, From 10, To 12, Step 5 gives 12,
// and From 12, To 10, Step 0.5 gives 11.5; equal From and To give To.
double StepTowards(double From, double To, double Step) {
  if (From < To) return std::min(From + Step, To);
  return std::max(From - Step, To);
}

// One row of the component styles' colour table.
struct TStyleColors {
  TVDXStyle Style;
  TColor BgColor, BgColorTo, BgBorder;
  // The progress fill's colour, colour-to, mirror colour and mirror colour-to, in the order
  // SetComponentStyle hands them to the fill's setters; entries of N are handed on as clNone.
  TColor Pf[4];
  TColor PfBorder;
  int MirrorType;     // -1: unchanged
  bool Flat;          // overlays and shadows off
  TColor FontColor;   // clNone: clWindowText stays
};

// Shorthands that keep the rows below short: N for an unused colour, V for the vertical gradient
// mirror type.
constexpr TColor N = clNone;
constexpr int V = KitGDIP::gtVertical;
// SetComponentStyle walks this table in order and applies the first row whose Style matches. A
// style with no row here still gets the resets done before the search, but its fill colours stay
// as they were.
const TStyleColors kStyleColors[] = {
    {tsOffice2003Blue, 0xFFD2AF, 0xFFD2AF, 0xC0C0C0, {0xFCE1CB, 0xE0A57D, N, N}, 0x962D00, V, false, N},
    {tsOffice2003Silver, 0xE6D8D8, 0xE6D8D8, 0xC0C0C0, {0xECE2E1, 0xB39698, N, N}, 0x947C7C, V, false, N},
    {tsOffice2003Olive, 0xCFF0EA, 0xCFF0EA, 0xC0C0C0, {0xCFF0EA, 0x8CC0B1, N, N}, 0x588060, V, false, N},
    {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, 0xC0C0C0, {0xFFFFFF, 0xC9D1D5, N, N}, 0x808080, V, false, N},
    {tsOffice2007Luna, 0xFFD2AF, 0xFFD2AF, 0xC0C0C0, {0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0}, 0xFFD1AD, V, false, N},
    {tsOffice2007Obsidian, 0x5C534C, 0x5C534C, 0xC0C0C0, {0xF9F8F8, 0xE4E2DF, 0xD1CBC7, 0xE2DEDB}, 0x000000, V, false,
     N},
    {tsWindowsXP, 0xB6B6B6, 0xB6B6B6, 0xC0C0C0, {0xFFFFFF, clBtnFace, N, N}, 0x000000, V, false, N},
    {tsWhidbey, 0xF5F9FA, 0xF5F9FA, 0xC0C0C0, {0xF5F9FA, 0xA8C0C0, N, N}, 0x962D00, V, false, N},
    {tsOffice2007Silver, 0xCAC1BA, 0xCAC1BA, 0xC0C0C0, {0xFAEEEB, 0xE5DBD7, 0xE2D8D4, 0xD1C7C5}, 0x000000, V, false, N},
    {tsWindowsVista, 0xFDF8F1, 0xFDF8F1, 0xFDDE99, {0xFDF8F1, 0xFCEFD5, N, N}, 0xFDDE99, V, false, N},
    {tsWindows7, 0xFDF8F1, 0xFDF8F1, 0xFDDE99, {0xFDFBFA, 0xFDF3EB, N, N}, 0xFBD6B8, V, false, N},
    {tsTerminal, clBtnFace, clBtnFace, 0x808080, {0xC0C0C0, 0xC0C0C0, N, N}, 0x808080, -1, false, N},
    {tsOffice2010Blue, 0xFDF6EF, 0xF0DAC7, 0xC7B29F, {0xEDDBCD, N, N, N}, 0x5B391E, V, false, N},
    {tsOffice2010Silver, 0xFFFFFF, 0xEDE5E0, 0xD2CDC8, {0xEDE9E5, N, N, N}, 0x7C6D66, V, false, N},
    {tsOffice2010Black, 0xBFBFBF, 0x919191, 0xD7D7D6, {0x828282, N, N, N}, 0x6D6D6D, V, false, N},
    {tsWindows8, 0xF7F6F5, 0xF7F6F5, 0xE4E3E2, {0xF7E0C9, N, N, N}, N, V, true, N},
    {tsWindows10, 0xF7F6F5, 0xF7F6F5, 0xE4E3E2, {0xF7E0C9, N, N, N}, N, V, true, N},
    {tsOffice2013White, 0xFFFFFF, 0xFFFFFF, 0xD4D4D4, {0xFCE2C8, N, N, N}, N, V, true, N},
    {tsOffice2013LightGray, 0xF6F6F6, 0xF6F6F6, 0xC6C6C6, {0xFCE2C8, N, N, N}, N, V, true, N},
    {tsOffice2013Gray, 0xE5E5E5, 0xE5E5E5, 0xABABAB, {0xFCE2C8, N, N, N}, N, V, true, N},
    {tsOffice2016White, 0xFFFFFF, 0xFFFFFF, 0xD4D4D4, {0xE3BDA3, N, N, N}, 0xE3BDA3, V, true, N},
    {tsOffice2016Gray, 0xB2B2B2, 0xB2B2B2, 0x444444, {0xE3BDA3, N, N, N}, 0xE3BDA3, V, true, N},
    {tsOffice2016Black, 0x363636, 0x363636, 0x444444, {0x6A6A6A, N, N, N}, 0x6A6A6A, V, true, N},
    {tsOffice2019White, 0xFFFFFF, 0xFFFFFF, 0xABABAB, {0xE3BDA3, N, N, N}, 0xE3BDA3, KitGDIP::gtNone, true, 0x444648},
    {tsOffice2019Gray, 0xB8BBBE, 0xB8BBBE, 0x808080, {0x666666, N, N, N}, 0x666666, KitGDIP::gtNone, true, 0x232425},
    {tsOffice2019Black, 0x303132, 0x303132, 0x686868, {0x828282, N, N, N}, 0x828282, KitGDIP::gtNone, true, 0xFFFFFF},
};
}  // namespace

// Position is read through NextPosition, so a bar saved mid-animation writes the target it is
// moving to, not the value on screen. Step and Maximum are written even when they hold their usual
// values.
TF_PUBLISHED(TKitSmoothProgressBar, TComponent) {
  using B = TKitSmoothProgressBar;
  return TPublished<B>()
      // Written whatever they hold: a new bar steps by 10 up to 100, so 0
      // must be in the stream.
      .Float("Step", &B::Step, &B::SetStep)
      .Stored([](const B&) { return true; })
      .Float("Minimum", &B::Minimum, &B::SetMinimum)
      .Float("Maximum", &B::Maximum, &B::SetMaximum)
      .Stored([](const B&) { return true; })
      // The position the bar was given (the one shown moves to it while
      // the bar animates).
      .Float("Position", &B::NextPosition, &B::SetPosition)
      .Boolean("GlowAnimation", &B::GlowAnimation, &B::SetGlowAnimation)
      .Default(true)
      .Boolean("ProgressAnimation", &B::ProgressAnimation, &B::SetProgressAnimation)
      .Default(true)
      .Object("Appearance", &B::Appearance, &B::SetAppearance)
      .String("Version", &B::GetVersion, &B::SetVersion)
      .Enum("Style", &B::Style, &B::SetStyle)
      .Default(pbstNormal)
      .Integer("MarqueeInterval", &B::MarqueeInterval, &B::SetMarqueeInterval)
      .Default(10)
      .Color("MarqueeColor", &B::MarqueeColor, &B::SetMarqueeColor)
      .Default(0x00FF00)
      .Integer("MarqueeSize", &B::MarqueeSize, &B::SetMarqueeSize)
      .Default(60)
      .Event("OnDrawValue", &B::OnDrawValue)
      .Enum("Direction", &B::Direction, &B::SetDirection)
      .Default(pbdHorizontal)
      .Event("OnChange", &B::OnChange)
      .Event("OnPositionChanged", &B::OnPositionChanged)
      // While a stream is read the published values stay as the stream
      // gives them (settings of one's own after the style among them); the
      // style's other settings are its own.
      .Enum("UIStyle", &B::UIStyle,
            [](B& b, TVDXStyle v) {
              // Only while loading: the published values other than UIStyle are captured before
              // the style is applied and restored after it. A style chosen at run time therefore
              // overrides everything it sets, while a streamed one leaves the streamed values in
              // place.
              std::optional<TPublishedValues> streamed;
              if (b.ComponentState().Contains(csLoading)) streamed.emplace(&b, QStringList{QStringLiteral("UIStyle")});
              b.SetUIStyle(v);
              if (streamed) streamed->Restore();
            })
      .Default(tsCustom)
      // The framework's control properties and events, published again.
      .Enum("Align", &B::Align, &B::SetAlign)
      .Default(alNone)
      .Set("Anchors", &B::Anchors, &B::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Object("Constraints", &B::Constraints, &B::SetConstraints)
      .Object("PopupMenu", &B::PopupMenu, &B::SetPopupMenu)
      .Boolean("ParentShowHint", &B::ParentShowHint, &B::SetParentShowHint)
      .Default(true)
      .String("Hint", &B::Hint, &B::SetHint)
      // Stored only when the bar does not take its parent's.
      .Boolean("ShowHint", &B::ShowHint, &B::SetShowHint)
      .Stored([](const B& b) { return !b.ParentShowHint(); })
      .Boolean("Visible", &B::Visible, &B::SetVisible)
      .Default(true)
      .Boolean("TabStop", &B::TabStop, &B::SetTabStop)
      .Default(true)
      .Event("OnClick", &B::OnClick)
      .Event("OnDblClick", &B::OnDblClick)
      .Event("OnMouseDown", &B::OnMouseDown)
      .Event("OnMouseMove", &B::OnMouseMove)
      .Event("OnMouseUp", &B::OnMouseUp)
      .Event("OnMouseEnter", &B::OnMouseEnter)
      .Event("OnMouseLeave", &B::OnMouseLeave)
      .Event("OnStartDrag", &B::OnStartDrag)
      .Event("OnDragOver", &B::OnDragOver)
      .Event("OnDragDrop", &B::OnDragDrop)
      .Event("OnEndDrag", &B::OnEndDrag)
      .Event("OnResize", &B::OnResize);
}

// Routes WM_ERASEBKGND to WMEraseBkgnd so a see-through bar can skip the default erase.
TF_MESSAGE_MAP(TKitSmoothProgressBar, TWinControl) {
  return {
      TF_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
  };
}

// The appearance's two events are wired to the bar first, so any change to the appearance repaints
// the bar. The animation timer starts at 10 ms because the default style is pbstNormal. The
// marquee timer stays off until SetStyle selects pbstMarquee.
TKitSmoothProgressBar::TKitSmoothProgressBar(TComponent* AOwner)
    : TCustomControl(AOwner), FAppearance(std::make_unique<TGDIPProgress>()) {
  // The program's handler receives the appearance object as its sender, not the bar.
  FAppearance->OnDrawValue = [this](TObject*, const QString& ValueFormat, QString& ValueText) {
    if (OnDrawValue) OnDrawValue(FAppearance.get(), ValueFormat, ValueText);
  };
  FAppearance->OnChange = [this](TObject*) { PictureChanged(); };
  // The timers have no owner component; the bar holds them through unique_ptr, and the destructor
  // stops them before anything else is released.
  FAnimateTimer = std::make_unique<TTimer>(nullptr);
  FAnimateTimer->SetInterval(10);
  FAnimateTimer->SetOnTimer([this](TObject*) { AnimationTick(); });
  FAnimateTimer->SetEnabled(true);
  FMarqueeTimer = std::make_unique<TTimer>(nullptr);
  FMarqueeTimer->SetEnabled(false);
  FMarqueeTimer->SetInterval(10);
  FMarqueeTimer->SetOnTimer([this](TObject*) { MarqueeTick(); });
  SetTabStop(true);
  SetDoubleBuffered(true);
  SetBounds(Left(), Top(), 150, 17);
}

void TKitSmoothProgressBar::AfterConstruction() {
  TCustomControl::AfterConstruction();
  TComponent* owner = Owner();
  // True only for a bar placed in the designer, not one whose owner is reading or loading a form
  // stream. Only such a bar takes the form styler's style, with tsOffice2019White as the fallback.
  FDesignTime = ComponentState().Contains(csDesigning) &&
                !(owner && (owner->ComponentState().Contains(csReading) ||
                            owner->ComponentState().Contains(csLoading)));
  if (FDesignTime) SetComponentStyle(GetFormStylerStyle(owner, tsOffice2019White));
  // Reset after the styler's colours are applied, so UIStyle keeps its default tsCustom and is not
  // written to the stream.
  FUIStyle = tsCustom;
}

TKitSmoothProgressBar::~TKitSmoothProgressBar() {
  // No tick after this: the timers stop before the appearance goes.
  FAnimateTimer->SetEnabled(false);
  FMarqueeTimer->SetEnabled(false);
  // Released explicitly after both timers stop, so no tick can reach an appearance that is already
  // gone.
  FAppearance.reset();
}

QString TKitSmoothProgressBar::GetVersion() const {
  const int n = GetVersionNr();
  return QStringLiteral("%1.%2.%3.%4").arg((n >> 24) & 0xFF).arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF).arg(n & 0xFF);
}

void TKitSmoothProgressBar::Assign(TPersistent* Source) {
  // Sources other than a smooth progress bar go to the control's own Assign.
  auto* other = dynamic_cast<TKitSmoothProgressBar*>(Source);
  if (!other) {
    TCustomControl::Assign(Source);
    return;
  }
  // Fields are copied directly rather than through the setters, so no OnPositionChanged fires; one
  // repaint follows at the end.
  FStep = other->FStep;
  FMinimum = other->FMinimum;
  FMaximum = other->FMaximum;
  FPosition = other->FPosition;
  FGlowAnimation = other->FGlowAnimation;
  FProgressAnimation = other->FProgressAnimation;
  FAppearance->Assign(other->FAppearance.get());
  FStyle = other->FStyle;
  FMarqueeInterval = other->FMarqueeInterval;
  FMarqueeColor = other->FMarqueeColor;
  FMarqueeSize = other->FMarqueeSize;
  PictureChanged();
}

void TKitSmoothProgressBar::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Kept for streams of earlier versions: always written as 0, read and
  // dropped.
  Filer->DefineProperty(
      QStringLiteral("VDXStyle"), [](TReader* Reader) { Reader->ReadInteger(); },
      [](TWriter* Writer) { Writer->WriteInteger(0); }, true);
}

// Animation runs only at run time: never for a bar placed in the designer, never in the designer
// state, and never while loading. This makes streamed positions apply at once.
bool TKitSmoothProgressBar::ProgressAnimationActive() const {
  return !FDesignTime && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading) &&
         FProgressAnimation;
}

bool TKitSmoothProgressBar::GlowAnimationActive() const {
  return !FDesignTime && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading) &&
         FGlowAnimation;
}

bool TKitSmoothProgressBar::AnimationInProgress() const {
  // Uses 0.001 as the tolerance, which is coarser than kSettled, so a nearly finished walk already
  // counts as done here.
  return ProgressAnimationActive() && std::fabs(FAnimatePosition - FNextPosition) >= 0.001;
}

void TKitSmoothProgressBar::PictureChanged() {
  // Without a window handle there is nothing on screen to repaint yet.
  if (HandleAllocated()) Invalidate();
}

// OnPositionChanged may free the bar: nothing of it is touched then.
void TKitSmoothProgressBar::SetPosition(double Value) {
  const TComponentGuard alive(this);
  // Captured before anything changes, because the assignments below would alter the answer.
  const bool wasAnimating = AnimationInProgress() && ProgressAnimationActive();
  double target = Value;
  // A bound read as the position is taken as it is: it is what the bound's
  // setter left on the bar written (a minimum given above the maximum pulls
  // the position up to it), which clamping would move to the maximum.
  const bool readBound = ComponentState().Contains(csLoading) && (Value == FMinimum || Value == FMaximum);
  if (!readBound) {
    if (target < FMinimum) target = FMinimum;
    if (target > FMaximum) target = FMaximum;
  }
  FNextPosition = target;
  // A new position that arrives while a walk is running jumps straight to the new target.
  // FAnimating is then set again below, and the next tick finds the gap under kSettled, fires
  // OnPositionChanged and ends the animation.
  if (wasAnimating) {
    FPosition = FAnimatePosition = FNextPosition;
    PictureChanged();
  }
  // With animation active, nothing on screen moves now; AnimationTick walks the shown position to
  // FNextPosition and reports each step.
  if (ProgressAnimationActive()) {
    FAnimating = true;
    return;
  }
  FPosition = FAnimatePosition = FNextPosition;
  if (OnPositionChanged) OnPositionChanged(this, FNextPosition);
  // The handler above may have freed the bar, so it is repainted only if it still exists.
  if (alive) PictureChanged();
}

void TKitSmoothProgressBar::AnimationTick() {
  const TComponentGuard alive(this);
  // The second test also catches a target left apart from the shown position while animation is
  // off, for example after SetMinimum or SetMaximum moved only the target.
  if ((ProgressAnimationActive() && FAnimating) || FNextPosition != FAnimatePosition) {
    // Each tick covers a fifteenth of the remaining gap. Going from 0 to 30, the first tick steps
    // 2 and the next steps 28/15, about 1.87. Once the gap is under 15 × kSettled, the step stays
    // at kSettled until StepTowards lands on the target.
    const double step = std::max(kSettled, std::fabs(FNextPosition - FAnimatePosition) / 15.0);
    if (std::fabs(FAnimatePosition - FNextPosition) < kSettled) {
      FAnimating = false;
      FPosition = FAnimatePosition = FNextPosition;
      if (OnPositionChanged) OnPositionChanged(this, FNextPosition);
    } else {
      FAnimatePosition = StepTowards(FAnimatePosition, FNextPosition, step);
      FPosition = FAnimatePosition;
      if (OnPositionChanged) OnPositionChanged(this, FAnimatePosition);
    }
    // OnPositionChanged may have freed the bar.
    if (!alive) return;
    PictureChanged();
  }
  // The glow pauses and then sweeps. FGlowCount grows by 10 each tick, and the band starts moving
  // 3 px per tick once it reaches 1500, that is after 150 ticks. When the band passes the end of
  // the filled part (worked out from the client rectangle the last Paint recorded), it returns to
  // -40 and the pause starts again.
  if (FPosition > FMinimum && GlowAnimationActive()) {
    const int before = FGlowPos;
    if (FGlowCount >= 1500) FGlowPos += 3;
    const TGPRectF p = FAppearance->CalculateProgressRectangle(FLastClientRect, FMinimum, FMaximum, FPosition,
                                                               FDirection);
    if (FGlowPos > (FDirection == pbdHorizontal ? p.Width : p.Height)) {
      FGlowCount = 0;
      FGlowPos = -40;
    } else {
      FGlowCount += 10;
    }
    // The band only shows while it moves; waiting between passes changes
    // nothing on the screen.
    if (FGlowPos != before) PictureChanged();
  }
}

void TKitSmoothProgressBar::MarqueeTick() {
  if (FDesignTime || ComponentState().Contains(csDestroying)) return;
  // The marquee moves 8 px per tick. It wraps once it has passed the far edge by twice its size.
  // For example, at width 150 and size 60 it runs past 270, then restarts at -120, fully off the
  // near edge.
  FGlowPos += 8;
  const int extent = FDirection == pbdHorizontal ? Width() : Height();
  if (FGlowPos > extent + 2 * FMarqueeSize) {
    FGlowCount = 0;
    FGlowPos = -2 * FMarqueeSize;
  }
  PictureChanged();
}

// ---------------------------------------------------------------------------
// Setters

void TKitSmoothProgressBar::SetStep(double Value) {
  // Each setter returns early on an unchanged value, so setting the same value repeatedly does not
  // repaint.
  if (Value == FStep) return;
  FStep = Value;
  PictureChanged();
}

void TKitSmoothProgressBar::SetDirection(TGDIPProgressDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  PictureChanged();
}

void TKitSmoothProgressBar::SetGlowAnimation(bool Value) {
  if (Value == FGlowAnimation) return;
  FGlowAnimation = Value;
  PictureChanged();
}

void TKitSmoothProgressBar::SetMarqueeColor(TColor Value) {
  if (Value == FMarqueeColor) return;
  FMarqueeColor = Value;
  PictureChanged();
}

void TKitSmoothProgressBar::SetMarqueeSize(int Value) {
  if (Value == FMarqueeSize) return;
  FMarqueeSize = Value;
  PictureChanged();
}

void TKitSmoothProgressBar::SetMarqueeInterval(int Value) {
  if (Value == FMarqueeInterval) return;
  FMarqueeInterval = Value;
  // A negative interval becomes 0 before the conversion to the unsigned type.
  FMarqueeTimer->SetInterval(Cardinal(std::max(0, Value)));
  PictureChanged();
}

void TKitSmoothProgressBar::SetStyle(TProgressBarStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // Exactly one timer runs for pbstNormal or pbstMarquee; any other style stops both.
  FAnimateTimer->SetEnabled(Value == pbstNormal);
  FMarqueeTimer->SetEnabled(Value == pbstMarquee);
  PictureChanged();
}

void TKitSmoothProgressBar::SetProgressAnimation(bool Value) {
  if (Value != FProgressAnimation) {
    FProgressAnimation = Value;
    PictureChanged();
  }
  // Turning the animation off, even when it was already off, snaps the shown position to the
  // target through SetPosition. That call fires OnPositionChanged.
  if (!Value) SetPosition(FNextPosition);
}

void TKitSmoothProgressBar::SetAppearance(TGDIPProgress* Value) {
  // Copies into the bar's own appearance; a null source or the bar's own appearance is skipped,
  // and the bar repaints either way.
  if (Value && Value != FAppearance.get()) FAppearance->Assign(Value);
  PictureChanged();
}

void TKitSmoothProgressBar::SetMinimum(double Value) {
  if (Value == FMinimum) return;
  FMinimum = Value;
  // A minimum raised above the position moves the target with it. For example, position 10 with a
  // new minimum of 20 gives target 20. The shown value jumps only when no animation runs;
  // otherwise the ticks walk it there.
  if (FPosition < Value) {
    if (!ProgressAnimationActive()) FPosition = FAnimatePosition = Value;
    FNextPosition = Value;
  }
  PictureChanged();
}

void TKitSmoothProgressBar::SetMaximum(double Value) {
  if (Value == FMaximum) return;
  FMaximum = Value;
  // The same as SetMinimum, mirrored for the upper bound.
  if (FPosition > Value) {
    if (!ProgressAnimationActive()) FPosition = FAnimatePosition = Value;
    FNextPosition = Value;
  }
  PictureChanged();
}

// ---------------------------------------------------------------------------
// Styles and tones

void TKitSmoothProgressBar::SetComponentStyle(TVDXStyle AStyle) {
  FUIStyle = AStyle;
  // tsCustom only records the style and leaves the appearance as it is.
  if (AStyle == tsCustom) return;
  TGDIPProgress* a = FAppearance.get();
  // Overlays, shadows, glow and font colour are reset to the non-flat defaults before the table
  // search, so a flat row switching them off does not carry over to the next style.
  a->SetOverlays(true);
  a->SetShadows(true);
  FGlowAnimation = true;
  a->Font()->SetColor(clWindowText);
  for (const TStyleColors& row : kStyleColors) {
    if (row.Style != AStyle) continue;
    TGDIPFill* bg = a->BackGroundFill();
    bg->SetColor(row.BgColor);
    bg->SetColorTo(row.BgColorTo);
    bg->SetBorderColor(row.BgBorder);
    TGDIPFill* pf = a->ProgressFill();
    pf->SetColor(row.Pf[0]);
    pf->SetColorTo(row.Pf[1]);
    pf->SetColorMirror(row.Pf[2]);
    pf->SetColorMirrorTo(row.Pf[3]);
    pf->SetBorderColor(row.PfBorder);
    // A MirrorType of -1 leaves the fill's current gradient mirror type.
    if (row.MirrorType >= 0) pf->SetGradientMirrorType(KitGDIP::TKitGradientType(row.MirrorType));
    if (row.Flat) {
      a->SetOverlays(false);
      a->SetShadows(false);
    }
    if (row.FontColor != clNone) a->Font()->SetColor(row.FontColor);
    break;
  }
  PictureChanged();
}

// Makes both fills solid, with all four colours the same, and flat, with no overlays, shadows or
// glow. The background takes the Foreground tones and the progress fill the Selected tones.
// FUIStyle is left unchanged.
void TKitSmoothProgressBar::SetColorTones(const TColorTones& ATones) {
  TGDIPProgress* a = FAppearance.get();
  a->SetOverlays(false);
  a->SetShadows(false);
  FGlowAnimation = false;
  TGDIPFill* bg = a->BackGroundFill();
  bg->SetColor(ATones.Foreground.BrushColor);
  bg->SetColorTo(ATones.Foreground.BrushColor);
  bg->SetColorMirror(ATones.Foreground.BrushColor);
  bg->SetColorMirrorTo(ATones.Foreground.BrushColor);
  bg->SetBorderColor(ATones.Foreground.BorderColor);
  TGDIPFill* pf = a->ProgressFill();
  pf->SetColor(ATones.Selected.BrushColor);
  pf->SetColorTo(ATones.Selected.BrushColor);
  pf->SetColorMirror(ATones.Selected.BrushColor);
  pf->SetColorMirrorTo(ATones.Selected.BrushColor);
  pf->SetBorderColor(ATones.Selected.BorderColor);
  a->Font()->SetColor(ATones.Selected.TextColor);
  PictureChanged();
}

// ---------------------------------------------------------------------------
// Painting

bool TKitSmoothProgressBar::PaintsTransparent() const {
  // Both WMEraseBkgnd and Paint call this test, so the default erase is skipped exactly when Paint
  // clears to transparent.
  const TGDIPFill* bg = FAppearance->BackGroundFill();
  return FAppearance->Transparent() || bg->Opacity() != 255 || bg->OpacityTo() != 255 ||
         bg->OpacityMirror() != 255 || bg->OpacityMirrorTo() != 255 || bg->Rounding() != 0;
}

void TKitSmoothProgressBar::WMEraseBkgnd(TMessage& Message) {
  if (PaintsTransparent()) {
    // A result of 1 tells the system the background is erased, so the default erase does not paint
    // over what should show through.
    Message.Result = 1;  // handled: Paint clears to see-through
    return;
  }
  TWinControl::WMEraseBkgnd(Message);
}

void TKitSmoothProgressBar::Resize() {
  // The program's OnResize may free the bar (or its parent or form).
  const TComponentGuard alive(this);
  TCustomControl::Resize();
  if (alive) PictureChanged();
}

void TKitSmoothProgressBar::ChangeScale(int M, int D, bool isDpiChange) {
  // The new bounds run the program's OnResize, which may free the bar (or
  // its parent or form).
  const TComponentGuard alive(this);
  TCustomControl::ChangeScale(M, D, isDpiChange);
  if (!alive || D == 0) return;
  // The height is multiplied in 64 bits before dividing, so a large M cannot overflow. For
  // example, height -11 at M 144, D 96 gives -1584 / 96, which truncates to -16.
  FAppearance->Font()->SetHeight(int(int64_t(FAppearance->Font()->Height()) * M / D));
  FAppearance->ProgressFont()->SetHeight(int(int64_t(FAppearance->ProgressFont()->Height()) * M / D));
}

void TKitSmoothProgressBar::DrawGlow(TGPGraphics* g, const TRect& r) {
  // The plain glow is a white band 30 px wide, clipped to the filled part. The marquee uses its
  // own colour and size across the whole inside rectangle.
  const bool marquee = FStyle == pbstMarquee;
  const TColor color = marquee ? FMarqueeColor : TColor(0xFFFFFF);
  const REAL size = REAL(marquee ? FMarqueeSize : 30);
  if (size <= 0) return;
  if (!marquee) {
    const TGPRectF p = FAppearance->CalculateProgressRectangle(r, FMinimum, FMaximum, FPosition, FDirection);
    if (p.Width <= 0 || p.Height <= 0) return;
    g->SetClip(p);
  }
  const TGPRectF i = FAppearance->GetInsideRectF(r);
  // Two gradients meet at FGlowPos: one rises from fully clear to alpha 120 over the size before
  // that point, and the other falls back to clear over the size after it.
  const ARGB clear = ColorToArgbWithAlpha(0, color), shine = ColorToArgbWithAlpha(120, color);
  auto band = [&](const TGPRectF& R, ARGB A, ARGB B, LinearGradientMode Mode) {
    if (R.Width <= 0 || R.Height <= 0) return;
    TGPLinearGradientBrush brush(MakeRectF(R.X - 1, R.Y - 1, R.Width + 2, R.Height + 2), A, B, Mode);
    g->FillRectangle(&brush, R);
  };
  const REAL gp = REAL(FGlowPos);
  if (FDirection == pbdHorizontal) {
    band(MakeRectF(gp - size, i.Y, size, i.Height), clear, shine, LinearGradientModeHorizontal);
    band(MakeRectF(gp, i.Y, size, i.Height), shine, clear, LinearGradientModeHorizontal);
  } else {
    // Vertical positions count up from the bottom edge, so the band rises as FGlowPos grows.
    band(MakeRectF(i.X, i.Height - gp - size, i.Width, size), clear, shine, LinearGradientModeVertical);
    band(MakeRectF(i.X, i.Height - gp, i.Width, size), shine, clear, LinearGradientModeVertical);
  }
  if (!marquee) g->ResetClip();
}

void TKitSmoothProgressBar::Paint() {
  const TRect r(0, 0, Width(), Height());
  // Stored for AnimationTick, which needs the progress rectangle between paints to know when the
  // glow has passed the filled part.
  FLastClientRect = r;
  TGPGraphics g(Canvas()->Handle());
  if (PaintsTransparent()) g.Clear(MakeArgb(0, 0, 0, 0));
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
  // The marquee style shows no filled progress, only the moving band.
  const double shown = FStyle == pbstMarquee ? 0.0 : FPosition;
  // The drawing runs OnDrawValue, whose handler may free the bar.
  const TComponentGuard alive(this);
  FAppearance->Draw(&g, r, FMinimum, FMaximum, shown, FDirection, 1.0f);
  if (!alive) return;
  // The glow is drawn after the appearance so the band sits on top of the fill.
  if ((GlowAnimationActive() && FPosition > 0) || FStyle == pbstMarquee) DrawGlow(&g, r);
  g.Flush();
}
