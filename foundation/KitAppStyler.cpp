// The form and application stylers and their theme window.

#include "foundation/KitAppStyler.h"

#include <QEvent>
#include <memory>
#include <vector>

#include "foundation/KitThemeNotifier.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/StringList.h"

namespace {
QString VersionText(int n) {
  return QStringLiteral("%1.%2.%3.%4").arg((n >> 24) & 0xFF).arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF).arg(n & 0xFF);
}

TColor FormColorOfStyle(TVDXStyle AStyle) {
  switch (AStyle) {
    case tsOffice2013White:
    case tsOffice2016White:
    case tsOffice2019White: return TColor(0xFFFFFF);
    case tsOffice2013LightGray: return TColor(0xC0C0C0);
    case tsOffice2013Gray:
    case tsOffice2016Gray: return TColor(0x808080);
    case tsOffice2019Gray: return TColor(0x666666);
    case tsOffice2016Black:
    case tsOffice2019Black: return TColor(0x000000);
    default: return clBtnFace;
  }
}

// The styles the styler offers, in the order of its list.
const TVDXStyle kOffered[] = {
    tsOffice2003Blue,   tsOffice2003Silver, tsOffice2003Olive,     tsOffice2003Classic, tsOffice2007Luna,
    tsOffice2007Silver, tsOffice2007Obsidian, tsWindowsXP,         tsWindowsVista,      tsWindows7,
    tsWindows8,         tsWindows10,        tsTerminal,            tsOffice2010Blue,    tsOffice2010Silver,
    tsOffice2010Black,  tsOffice2013White,  tsOffice2013LightGray, tsOffice2013Gray,    tsOffice2016White,
    tsOffice2016Gray,   tsOffice2016Black,  tsOffice2019White,     tsOffice2019Gray,    tsOffice2019Black,
    tsCustom};

TObject* StyleObject(TVDXStyle AStyle) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(AStyle)); }
TVDXStyle ObjectStyle(TObject* AObject) { return TVDXStyle(reinterpret_cast<intptr_t>(AObject)); }

// The handler a form styler puts on its combo box's OnSelect: of a type of
// its own, so that the styler tells it from a handler the program put there
// since, and takes only its own back.
struct TStyleSelectHandler {
  TKitFormStyler* Styler;
  void operator()(TObject* Sender) const { Styler->HandleStyleSelect(Sender); }
};

// The first windowed control up the chain of owners, starting with Owner.
TWinControl* WindowedOwner(TComponent* Owner) {
  for (TComponent* c = Owner; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Theme window

TAppStylerThemeWindow::TAppStylerThemeWindow(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

void TAppStylerThemeWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_THEMECHANGED && OnThemeChange) {
    // The styler takes the new style, and a program's handler of that may
    // free the styler and with it this window.
    const TComponentGuard alive(this);
    const TNotifyEvent handler = OnThemeChange;
    handler(this);
    if (alive.Freed()) return;
  }
  TWinControl::WndProc(Message);
}

bool TAppStylerThemeWindow::HostEvent(QEvent* Event) {
  if (Event->type() == QEvent::ThemeChange) {
    const TComponentGuard alive(this);
    Perform(WM_THEMECHANGED, 0, 0);
    if (alive.Freed()) return true;
  }
  return TWinControl::HostEvent(Event);
}

// ---------------------------------------------------------------------------
// TKitFormStyler

TF_PUBLISHED(TKitFormStyler, TComponent) {
  using F = TKitFormStyler;
  return TPublished<F>()
      .Color("AppColor", &F::AppColor, &F::SetAppColor)
      .Default(0)
      .Boolean("AutoThemeAdapt", &F::AutoThemeAdapt, &F::SetAutoThemeAdapt)
      .Default(false)
      .Boolean("Enabled", &F::Enabled, &F::SetEnabled)
      .Default(true)
      .Boolean("Metro", &F::Metro, &F::SetMetro)
      .Default(false)
      .Color("MetroColor", &F::MetroColor, &F::SetMetroColor)
      .Default(clHighlight)
      .Color("MetroTextColor", &F::MetroTextColor, &F::SetMetroTextColor)
      .Default(0)
      .Enum("MetroStyle", &F::MetroStyle, &F::SetMetroStyle)
      .Default(msLight)
      .Enum("Style", &F::Style, &F::SetStyle)
      .Default(tsCustom)
      .Object("AppStyle", &F::AppStyle, &F::SetAppStyle)
      .Object("ComboBox", &F::ComboBox, &F::SetComboBox)
      .Event("OnApplyStyle", &F::OnApplyStyle)
      .Event("OnAppliedStyle", &F::OnAppliedStyle)
      .Event("OnApplyColorTones", &F::OnApplyColorTones)
      .Event("OnAppliedColorTones", &F::OnAppliedColorTones)
      .Event("OnChange", &F::OnChange)
      .String("Version", &F::GetVersion, &F::SetVersion)
      .Stored(false);
}

TKitFormStyler::TKitFormStyler(TComponent* AOwner) : TComponent(AOwner) {
  FStyle = tsCustom;
  FTones = DefaultColorTones();
  FMetroColor = FTones.Selected.BrushColor;
  FMetroTextColor = 0;
  FMetroStyle = msLight;
  if (Designing() && !(AOwner && (AOwner->ComponentState().Contains(csReading) ||
                                  AOwner->ComponentState().Contains(csLoading))))
    FAppColor = TColor(0xE29E00);
  if (!Designing()) {
    FThemeWindow = new TAppStylerThemeWindow(this);
    if (TWinControl* parent = WindowedOwner(AOwner)) FThemeWindow->SetParent(parent);
    FThemeWindow->OnThemeChange = [this](TObject* Sender) { ThemeChanged(Sender); };
  }
}

void TKitFormStyler::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FThemeWindow) Proc(c);
}

void TKitFormStyler::AfterConstruction() {
  TComponent::AfterConstruction();
  SetEnabled(true);
}

TKitFormStyler::~TKitFormStyler() {
  if (!Designing() && FAppStyle) FAppStyle->UnRegisterFormStyler(this);
  // The combo box outlives the styler: its selection calls nothing here.
  ReleaseComboBox();
}

bool TKitFormStyler::Loading() const { return ComponentState().Contains(csLoading); }
bool TKitFormStyler::Designing() const { return ComponentState().Contains(csDesigning); }

QString TKitFormStyler::GetVersion() const { return VersionText(GetVersionNr()); }

void TKitFormStyler::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TKitFormStyler*>(Source)) {
    // Each setter may walk the form, whose handlers may free this styler or
    // the other one: the taking ends there.
    const TComponentGuard alive(this), otherAlive(other);
    SetAutoThemeAdapt(other->AutoThemeAdapt());
    if (alive && otherAlive) SetStyle(other->Style());
  }
}

void TKitFormStyler::Loaded() {
  TComponent::Loaded();
  if (Designing()) return;
  // Each walk runs the program's handlers, which may free this styler (or
  // its application styler): nothing of it runs on then.
  const TComponentGuard alive(this);
  if (FAppStyle) {
    SetStyle(FAppStyle->Style());
    if (!alive) return;
    if (FAppStyle) {
      FTones = FAppStyle->Tones();
      SetMetro(FAppStyle->Metro());
    }
    if (!alive) return;
    if (FAppStyle) SetMetroStyle(FAppStyle->MetroStyle());
    if (!alive) return;
    if (FAppStyle) SetMetroTextColor(FAppStyle->MetroTextColor());
    if (!alive) return;
    if (FAppStyle) SetMetroColor(FAppStyle->MetroColor());
    if (!alive) return;
  } else {
    const TVDXStyle streamed = FStyle;
    SetStyle(tsCustom);
    SetStyle(streamed);
    if (!alive) return;
  }
  // The metro tones when no style is chosen, as setting Metro applies them
  // (a style chosen after them stays, as it did on the styler written).
  if (FMetro && FStyle == tsCustom) SetColorTones(FTones);
  if (alive) ThemeChanged();
}

namespace {

// The components a form or frame holds when a walk starts, each watched: a
// handler the walk fires may add, take away or free components (or free
// the form styler, or the form).
std::vector<std::unique_ptr<TComponentGuard>> HeldComponents(TComponent* Container) {
  std::vector<std::unique_ptr<TComponentGuard>> held;
  for (int i = 0; i < Container->ComponentCount(); ++i)
    held.push_back(std::make_unique<TComponentGuard>(Container->Components(i)));
  return held;
}

// The watched component, while the container still holds it.
TComponent* StillHeld(const TComponentGuard& Watched, const TComponent* Container) {
  TComponent* c = Watched.Get();
  return c && c->Owner() == Container ? c : nullptr;
}

}  // namespace

// The program's handlers and the component's own change may free the
// component or the form styler: the offer ends there (false: the form
// styler has gone).
bool TKitFormStyler::OfferStyle(TComponent* AComponent, TVDXStyle AStyle) {
  auto* ex = dynamic_cast<IVDXStyleEx*>(AComponent);
  auto* plain = ex ? nullptr : dynamic_cast<IVDXStyle*>(AComponent);
  if (!ex && !plain) return true;
  const TComponentGuard alive(this), componentAlive(AComponent);
  bool allow = true;
  if (OnApplyStyle) OnApplyStyle(this, AComponent, allow);
  if (!alive) return false;
  if (!allow || !componentAlive) return true;
  if (ex) ex->SetComponentStyleAndAppColor(AStyle, FAppColor);
  else plain->SetComponentStyle(AStyle);
  if (!alive) return false;
  if (componentAlive && OnAppliedStyle) OnAppliedStyle(this, AComponent);
  return bool(alive);
}

bool TKitFormStyler::OfferTones(TComponent* AComponent, const TColorTones& ATones) {
  auto* toned = dynamic_cast<IVDXTones*>(AComponent);
  if (!toned) return true;
  const TComponentGuard alive(this), componentAlive(AComponent);
  bool allow = true;
  if (OnApplyColorTones) OnApplyColorTones(this, AComponent, allow);
  if (!alive) return false;
  if (!allow || !componentAlive) return true;
  toned->SetColorTones(ATones);
  if (!alive) return false;
  if (componentAlive && OnAppliedColorTones) OnAppliedColorTones(this, AComponent);
  return bool(alive);
}

// The walks offer each component the form (frame) holds when the walk
// starts, once, if it still holds it at its turn; they end when the form
// styler or the form (frame) goes.
void TKitFormStyler::ApplyStyleToForm(TCustomForm* AForm, TVDXStyle AStyle) {
  if (!AForm) return;
  const TComponentGuard alive(this), formAlive(AForm);
  // No style (tsCustom) leaves the form its own colour.
  if (AStyle != tsCustom) AForm->SetColor(FormColorOfStyle(AStyle));
  if (!formAlive || !OfferStyle(AForm, AStyle)) return;
  for (const auto& watched : HeldComponents(AForm)) {
    if (!alive || !formAlive) return;
    TComponent* c = StillHeld(*watched, AForm);
    if (!c) continue;
    if (auto* frame = dynamic_cast<TFrame*>(c)) ApplyStyleToFrame(frame, AStyle);
    if (!alive || !formAlive) return;
    if ((c = StillHeld(*watched, AForm)) && !OfferStyle(c, AStyle)) return;
  }
}

void TKitFormStyler::ApplyStyleToFrame(TFrame* AFrame, TVDXStyle AStyle) {
  if (!AFrame) return;
  const TComponentGuard alive(this), frameAlive(AFrame);
  for (const auto& watched : HeldComponents(AFrame)) {
    if (!alive || !frameAlive) return;
    TComponent* c = StillHeld(*watched, AFrame);
    if (!c) continue;
    if (!OfferStyle(c, AStyle) || !frameAlive) return;
    if (auto* frame = dynamic_cast<TFrame*>(StillHeld(*watched, AFrame))) ApplyStyleToFrame(frame, AStyle);
  }
}

void TKitFormStyler::ApplyColorTonesToForm(TCustomForm* AForm, const TColorTones& ATones) {
  if (!AForm) return;
  const TComponentGuard alive(this), formAlive(AForm);
  if (!OfferTones(AForm, ATones) || !formAlive) return;
  for (const auto& watched : HeldComponents(AForm)) {
    if (!alive || !formAlive) return;
    TComponent* c = StillHeld(*watched, AForm);
    if (!c) continue;
    if (auto* frame = dynamic_cast<TFrame*>(c)) ApplyColorTonesToFrame(frame, ATones);
    if (!alive || !formAlive) return;
    if ((c = StillHeld(*watched, AForm)) && !OfferTones(c, ATones)) return;
  }
}

void TKitFormStyler::ApplyColorTonesToFrame(TFrame* AFrame, const TColorTones& ATones) {
  if (!AFrame) return;
  const TComponentGuard alive(this), frameAlive(AFrame);
  for (const auto& watched : HeldComponents(AFrame)) {
    if (!alive || !frameAlive) return;
    TComponent* c = StillHeld(*watched, AFrame);
    if (!c) continue;
    if (!OfferTones(c, ATones) || !frameAlive) return;
    if (auto* frame = dynamic_cast<TFrame*>(StillHeld(*watched, AFrame))) ApplyColorTonesToFrame(frame, ATones);
  }
}

void TKitFormStyler::ApplyStyle() {
  if (!FEnabled) return;
  const TComponentGuard alive(this);
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
    ApplyStyleToForm(form, FStyle);
  else if (auto* frame = dynamic_cast<TFrame*>(Owner()))
    ApplyStyleToFrame(frame, FStyle);
  if (alive) Changed();
}

void TKitFormStyler::SetColorTones(const TColorTones& ATones) {
  FMetro = true;
  FStyle = tsCustom;
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
    ApplyColorTonesToForm(form, ATones);
  else if (auto* frame = dynamic_cast<TFrame*>(Owner()))
    ApplyColorTonesToFrame(frame, ATones);
}

TStringList* TKitFormStyler::GetStyles() {
  auto* list = new TStringList();
  for (TVDXStyle s : kOffered) list->AddObject(VDXStyleName(s), StyleObject(s));
  return list;
}

void TKitFormStyler::HandleStyleSelect(TObject* Sender) {
  auto* combo = dynamic_cast<TCustomComboBox*>(Sender);
  if (!combo) combo = FComboBox;
  if (!combo || combo->ItemIndex() < 0) return;
  SetStyle(ObjectStyle(combo->Items()->Objects(combo->ItemIndex())));
}

void TKitFormStyler::ApplyMetroTones() {
  if (!FEnabled) return;
  FTones = BuildMetroTones(FMetroStyle == msLight, FMetroColor, FMetroTextColor);
  if (FStyle == tsCustom && FMetro) SetColorTones(FTones);
}

void TKitFormStyler::Changed() {
  if (OnChange) OnChange(this);
}

void TKitFormStyler::ThemeChanged(TObject*) {
  if (FAutoThemeAdapt) SetStyle(DetectComponentStyle(false));
}

void TKitFormStyler::SetStyle(TVDXStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (Value != tsCustom && !Loading()) ApplyStyle();
}

void TKitFormStyler::SetAppColor(TColor Value) {
  if (Value == FAppColor) return;
  FAppColor = Value;
  if (FStyle != tsCustom && !Loading()) ApplyStyle();
}

void TKitFormStyler::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value) ApplyStyle();
}

void TKitFormStyler::SetMetro(bool Value) {
  if (Value == FMetro) return;
  FMetro = Value;
  if (Value) ApplyMetroTones();
}

void TKitFormStyler::SetMetroColor(TColor Value) {
  if (Value == FMetroColor) return;
  FMetroColor = Value;
  ApplyMetroTones();
}

void TKitFormStyler::SetMetroTextColor(TColor Value) {
  if (Value == FMetroTextColor) return;
  FMetroTextColor = Value;
  ApplyMetroTones();
}

void TKitFormStyler::SetMetroStyle(TMetroStyle Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  ApplyMetroTones();
}

void TKitFormStyler::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  ThemeChanged();
}

void TKitFormStyler::SetAppStyle(TKitAppStyler* Value) {
  // Leaving the previous application styler keeps it from holding a styler
  // that no longer follows it (and that may be freed without telling it).
  if (FAppStyle && FAppStyle != Value) {
    if (!Designing()) FAppStyle->UnRegisterFormStyler(this);
    FAppStyle->RemoveFreeNotification(this);
  }
  FAppStyle = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  // Taking the style runs the program's handlers, which may free this
  // styler or the application styler: neither is registered with the other
  // then.
  const TComponentGuard alive(this), appAlive(Value);
  if (!Loading()) SetStyle(Value->Style());
  if (alive && appAlive && !Designing()) Value->RegisterFormStyler(this);
}

void TKitFormStyler::ReleaseComboBox() {
  TCustomComboBox* combo = FComboBox;
  if (!combo) return;
  FComboBox = nullptr;
  combo->RemoveFreeNotification(this);
  if (const auto* own = combo->OnSelect.target<TStyleSelectHandler>(); own && own->Styler == this)
    combo->OnSelect = nullptr;
}

void TKitFormStyler::SetComboBox(TCustomComboBox* Value) {
  // The combo box given before keeps its items, not the styler's handler.
  if (FComboBox != Value) ReleaseComboBox();
  FComboBox = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  std::unique_ptr<TStringList> styles(GetStyles());
  Value->Items()->Assign(styles.get());
  Value->OnSelect = TStyleSelectHandler{this};
  Value->SetStyle(csDropDownList);
  int index = -1;
  for (int i = 0; i < Value->Items()->Count(); ++i)
    if (ObjectStyle(Value->Items()->Objects(i)) == FStyle) {
      index = i;
      break;
    }
  Value->SetItemIndex(index);
}

void TKitFormStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAppStyle) FAppStyle = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
}

// ---------------------------------------------------------------------------
// TKitAppStyler

TF_PUBLISHED(TKitAppStyler, TComponent) {
  using A = TKitAppStyler;
  return TPublished<A>()
      .Color("AppColor", &A::AppColor, &A::SetAppColor)
      .Default(clNone)
      .Boolean("AutoThemeAdapt", &A::AutoThemeAdapt, &A::SetAutoThemeAdapt)
      .Default(false)
      .Boolean("Enabled", &A::Enabled, &A::SetEnabled)
      .Default(true)
      .Boolean("Metro", &A::Metro, &A::SetMetro)
      .Default(false)
      .Color("MetroColor", &A::MetroColor, &A::SetMetroColor)
      .Default(clHighlight)
      .Color("MetroTextColor", &A::MetroTextColor, &A::SetMetroTextColor)
      .Default(0)
      .Enum("MetroStyle", &A::MetroStyle, &A::SetMetroStyle)
      .Default(msLight)
      .Enum("Style", &A::Style, &A::SetStyle)
      .Default(tsCustom)
      .String("Version", &A::GetVersion, &A::SetVersion)
      .Stored(false)
      .Event("OnChange", &A::OnChange);
}

TKitAppStyler::TKitAppStyler(TComponent* AOwner) : TComponent(AOwner), FFormStylers(std::make_unique<TList>()) {
  FStyle = tsCustom;
  FMetroColor = clHighlight;
  FMetroTextColor = 0;
  FMetroStyle = msLight;
  FAppColor = clNone;
  if (!Designing()) {
    FThemeWindow = new TAppStylerThemeWindow(this);
    if (Application && Application->MainForm()) FThemeWindow->SetParent(Application->MainForm());
    FThemeWindow->OnThemeChange = [this](TObject* Sender) { ThemeChanged(Sender); };
  }
}

void TKitAppStyler::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FThemeWindow) Proc(c);
}

void TKitAppStyler::AfterConstruction() {
  TComponent::AfterConstruction();
  SetEnabled(true);
}

TKitAppStyler::~TKitAppStyler() {
  const QList<void*> stylers = [&] {
    QList<void*> l;
    for (int i = 0; i < FFormStylers->Count(); ++i) l.append(FFormStylers->Items(i));
    return l;
  }();
  for (void* p : stylers) static_cast<TKitFormStyler*>(p)->SetAppStyle(nullptr);
}

void TKitAppStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The theme window lies on the main form and goes with it.
  if (Operation == opRemove && AComponent == FThemeWindow) FThemeWindow = nullptr;
}

bool TKitAppStyler::Loading() const { return ComponentState().Contains(csLoading); }
bool TKitAppStyler::Designing() const { return ComponentState().Contains(csDesigning); }

QString TKitAppStyler::GetVersion() const { return VersionText(GetVersionNr()); }

void TKitAppStyler::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TKitAppStyler*>(Source)) {
    // The style reaches the form stylers' walks, whose handlers may free
    // this styler or the other one: the taking ends there.
    const TComponentGuard alive(this), otherAlive(other);
    SetStyle(other->Style());
    if (alive && otherAlive) SetAutoThemeAdapt(other->AutoThemeAdapt());
  }
}

void TKitAppStyler::Loaded() {
  TComponent::Loaded();
  if (FAutoThemeAdapt) ThemeChanged();
}

void TKitAppStyler::RegisterFormStyler(TKitFormStyler* AFormStyler) {
  if (AFormStyler && FFormStylers->IndexOf(AFormStyler) < 0) FFormStylers->Add(AFormStyler);
}

void TKitAppStyler::UnRegisterFormStyler(TKitFormStyler* AFormStyler) {
  const int i = FFormStylers->IndexOf(AFormStyler);
  if (i >= 0) FFormStylers->Delete(i);
}

namespace {

// One round over an application styler's form stylers. A form styler's
// settings reach the program's handlers (its OnChange, OnApplyStyle...),
// which may unregister a form styler, free one, or free the application
// styler: each form styler registered when the round starts is handed out
// once if it is still registered at its turn, and the round ends with the
// application styler.
class TFormStylerRound {
 public:
  explicit TFormStylerRound(TKitAppStyler* App) : FApp(App), FAppAlive(App) {
    for (int i = 0; i < App->FormStylerCount(); ++i)
      FStylers.push_back(std::make_unique<TComponentGuard>(App->FormStylers(i)));
  }
  // The next form styler, nullptr at the end or once the application
  // styler has gone.
  TKitFormStyler* Next() {
    while (FAt < FStylers.size()) {
      FCurrent = FStylers[FAt++].get();
      if (Going()) return static_cast<TKitFormStyler*>(FCurrent->Get());
    }
    FCurrent = nullptr;
    return nullptr;
  }
  // Whether the application styler is there and the form styler handed
  // out last still follows it.
  bool Going() const {
    if (!FAppAlive || !FCurrent || !FCurrent->Get()) return false;
    for (int i = 0; i < FApp->FormStylerCount(); ++i)
      if (FApp->FormStylers(i) == FCurrent->Get()) return true;
    return false;
  }
  bool AppAlive() const { return bool(FAppAlive); }

 private:
  TKitAppStyler* FApp;
  TComponentGuard FAppAlive;
  std::vector<std::unique_ptr<TComponentGuard>> FStylers;
  size_t FAt = 0;
  TComponentGuard* FCurrent = nullptr;
};

}  // namespace

void TKitAppStyler::ApplyStyle() {
  if (!FEnabled) return;
  TFormStylerRound round(this);
  while (TKitFormStyler* fs = round.Next()) {
    fs->SetMetro(FMetro);
    if (round.Going()) fs->SetMetroStyle(FMetroStyle);
    if (round.Going()) fs->SetMetroColor(FMetroColor);
    if (round.Going()) fs->SetMetroTextColor(FMetroTextColor);
    if (round.Going()) fs->SetAppColor(FAppColor);
    if (round.Going()) fs->SetStyle(FStyle);
    if (round.Going()) fs->SetAppColor(FAppColor);
  }
  if (round.AppAlive()) Changed();
}

void TKitAppStyler::SetColorTones(const TColorTones& ATones) {
  FTones = ATones;
  FMetro = true;
  FStyle = tsCustom;
  FMetroColor = ATones.Selected.BrushColor;
  FMetroTextColor = ATones.Selected.BrushColor;
  if (ATones.Background.BrushColor == TColor(0xFFFFFF))
    FMetroStyle = msLight;
  else if (ATones.Background.BrushColor == TColor(0))
    FMetroStyle = msDark;
  if (!Loading() && !Designing()) {
    TFormStylerRound round(this);
    while (TKitFormStyler* fs = round.Next()) fs->SetColorTones(ATones);
    if (!round.AppAlive()) return;
  }
  Changed();
}

void TKitAppStyler::ApplyMetroTones() {
  const TColorTones tones = BuildMetroTones(FMetroStyle == msLight, FMetroColor, FMetroTextColor);
  if (FStyle == tsCustom && FMetro && !Loading() && !Designing()) {
    TFormStylerRound round(this);
    while (TKitFormStyler* fs = round.Next()) fs->SetColorTones(tones);
    if (!round.AppAlive()) return;
  }
  Changed();
}

void TKitAppStyler::Changed() {
  if (OnChange) OnChange(this);
}

void TKitAppStyler::ThemeChanged(TObject*) {
  if (FAutoThemeAdapt) SetStyle(DetectComponentStyle(false));
}

void TKitAppStyler::SetStyle(TVDXStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (!Loading() && !Designing()) ApplyStyle();
}

void TKitAppStyler::SetAppColor(TColor Value) {
  FAppColor = Value;
  if (!Loading() && !Designing()) {
    TFormStylerRound round(this);
    while (TKitFormStyler* fs = round.Next()) {
      fs->SetStyle(FStyle);
      if (round.Going()) fs->SetAppColor(FAppColor);
    }
    if (!round.AppAlive()) return;
  }
  Changed();
}

void TKitAppStyler::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value) ApplyStyle();
}

void TKitAppStyler::SetMetro(bool Value) {
  if (Value == FMetro) return;
  FMetro = Value;
  ApplyMetroTones();
}

void TKitAppStyler::SetMetroColor(TColor Value) {
  if (Value == FMetroColor) return;
  FMetroColor = Value;
  ApplyMetroTones();
}

void TKitAppStyler::SetMetroTextColor(TColor Value) {
  if (Value == FMetroTextColor) return;
  FMetroTextColor = Value;
  ApplyMetroTones();
}

void TKitAppStyler::SetMetroStyle(TMetroStyle Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  ApplyMetroTones();
}

void TKitAppStyler::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  ThemeChanged();
}
