// The drop-down edits: the pop-up opened and closed every way a person does
// it (the button, F4, Alt+Down, Escape, Enter, a click outside, the
// footer's buttons by mouse and by key), the header's buttons, the keys and
// clicks inside the content, the label, typing in the edit, and what a
// person does in a pop-up opened from the keyboard while the focus stays on
// the edit. The handlers change the bars' captions (the bars rebuild their
// buttons), their buttons, hide the bars, switch the component style, hand
// the content control back, close the pop-up, or give the edit a new window
// (also from a painting handler, inside the edit's own painting).

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

TKitCustomDropDown* Drop(TCase& c) { return c.As<TKitCustomDropDown>(); }

TKitHeader* HeaderBar(TCase& c) {
  TKitCustomDropDown* d = Drop(c);
  return d && d->Popup() ? d->Popup()->Header() : nullptr;
}

TKitFooter* FooterBar(TCase& c) {
  TKitCustomDropDown* d = Drop(c);
  return d && d->Popup() ? d->Popup()->Footer() : nullptr;
}

void ClickDropButton(TCase& c) {
  TKitCustomDropDown* d = Drop(c);
  if (!d || !d->Button()) return;
  ClickCentre(d->Button()->SpeedButton());
  Pump();
}

// Opens the pop-up with the button (a little later than any earlier close,
// so that the button does not take the click as the close's).
void Open(TCase& c) {
  c.Settle(400);
  ClickDropButton(c);
  c.Settle(50);
}

// Clicks, or presses Key on, a button of a bar.
void UseBarButton(TCase& c, TKitBar* Bar, int Index, WORD Key) {
  if (!Bar || Index >= Bar->ButtonCount()) return;
  TKitButton* b = Bar->Button(Index);
  if (Key == 0) {
    ClickCentre(b);
  } else {
    if (b->CanFocus()) b->SetFocus();
    Pump();
    vcltest::Key(Key);
  }
  c.Settle(50);
}

void CloseIfOpen(TCase& c) {
  if (TKitCustomDropDown* d = Drop(c); d && d->DroppedDown()) {
    vcltest::Key(VK_ESCAPE);
    c.Settle(50);
  }
}

// What a person does in the open pop-up while the focus stays on the edit
// (opened from the keyboard): each is one gesture "the edit opens, then
// ...". An input that does not fit the drop-down (no clock, no time
// picker) does nothing, so it fires nothing and is not swept there.
struct TOpenInput {
  const char* Name;
  void (*Run)(TCase&);
};

TKitTimePickerDropDown* TimeDrop(TCase& c) { return c.As<TKitTimePickerDropDown>(); }

const TOpenInput kOpenInputs[] = {
    {"Enter chooses", [](TCase&) { Key(VK_RETURN); }},
    {"typing looks an item up",
     [](TCase& c) {
       // The multi-column list looks the typed start up in its first
       // column; Backspace takes a character back.
       Type(QStringLiteral("2"));
       c.Settle(20);
       Key(VK_BACK);
       c.Settle(20);
       Type(QStringLiteral("1 "));
       c.Settle(20);
       Key(VK_RETURN);
     }},
    {"a click on an item",
     [](TCase& c) {
       // The press and the release on the second quarter of the content
       // (the release chooses in a table).
       TKitCustomDropDown* d = Drop(c);
       TControl* p = d && d->DroppedDown() ? d->Popup() : nullptr;
       if (!p) return;
       const int top = HeaderBar(c) ? HeaderBar(c)->Height() : 0;
       const int bottom = FooterBar(c) ? FooterBar(c)->Height() : 0;
       ClickAt(p, p->Width() / 3, top + std::max(1, p->Height() - top - bottom) / 3);
     }},
    {"the time picker typed",
     [](TCase& c) {
       TKitTimePickerDropDown* d = TimeDrop(c);
       TDateTimePicker* picker = d && d->DroppedDown() ? d->TimePicker() : nullptr;
       if (!picker || !picker->CanFocus()) return;
       picker->SetFocus();
       Pump();
       Type(QStringLiteral("1"));
       c.Settle(20);
       Key(VK_UP);
     }},
    {"the clock's AM/PM box clicked",
     [](TCase& c) {
       TKitTimePickerDropDown* d = TimeDrop(c);
       TKitWatch* clock = d && d->DroppedDown() ? d->Watch() : nullptr;
       if (!clock) return;
       const TRect r = clock->GetAMPMRect();
       if (r.Left < 0) return;
       ClickAt(clock, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
     }},
};

bool FitsInput(TCase& c, const TOpenInput& Input) {
  const QString name = QString::fromLatin1(Input.Name);
  if (name.contains(QLatin1String("time picker")) || name.contains(QLatin1String("clock"))) return TimeDrop(c) != nullptr;
  return true;
}

QList<TGesture> OpenFromTheEditGestures() {
  QList<TGesture> gestures;
  for (const TOpenInput& input : kOpenInputs) {
    gestures << TGesture{
        QStringLiteral("the edit opens, then ") + QLatin1String(input.Name),
        [](TCase& c) {
          // The multi-column list looks up in its first column; the time
          // drop-down shows its time picker under the clock.
          if (auto* multi = c.As<TKitMultiColumnDropDown>()) multi->SetLookupColumn(0);
          if (TKitTimePickerDropDown* d = TimeDrop(c)) {
            d->SetShowTimePicker(true);
            d->SetShowWatchAMPM(true);
          }
        },
        [input](TCase& c) {
          if (!FitsInput(c, input)) return;
          FocusSubject(c);
          Key(VK_F4);
          c.Settle(50);
          if (TKitCustomDropDown* d = Drop(c); !d || !d->DroppedDown()) return;
          input.Run(c);
          c.Settle(50);
          CloseIfOpen(c);
        }};
  }
  return gestures;
}

QList<TGesture> DropDownGestures() {
  return OpenFromTheEditGestures() + QList<TGesture>{
      {QStringLiteral("the button opens and closes"),
       {},
       [](TCase& c) {
         Open(c);
         ClickDropButton(c);
         c.Settle(400);
         Open(c);
         ClickDropButton(c);
       }},
      {QStringLiteral("F4 opens, Escape cancels"),
       {},
       [](TCase& c) {
         FocusSubject(c);
         Key(VK_F4);
         c.Settle(50);
         Key(VK_ESCAPE);
       }},
      {QStringLiteral("Alt+Down opens, Enter accepts"),
       {},
       [](TCase& c) {
         FocusSubject(c);
         Key(VK_DOWN, TShiftState{ssAlt});
         c.Settle(50);
         Key(VK_RETURN);
       }},
      {QStringLiteral("opens, a click outside closes"),
       {},
       [](TCase& c) {
         Open(c);
         ClickCentre(c.Other());
       }},
      {QStringLiteral("opens, the footer's OK by mouse"),
       {},
       [](TCase& c) {
         Open(c);
         UseBarButton(c, FooterBar(c), 0, 0);
       }},
      {QStringLiteral("opens, the footer's OK by Enter"),
       {},
       [](TCase& c) {
         Open(c);
         UseBarButton(c, FooterBar(c), 0, VK_RETURN);
       }},
      {QStringLiteral("opens, the footer's Cancel by Space"),
       {},
       [](TCase& c) {
         Open(c);
         UseBarButton(c, FooterBar(c), 1, VK_SPACE);
       }},
      {QStringLiteral("opens, a plain footer button"),
       {},
       [](TCase& c) {
         Open(c);
         UseBarButton(c, FooterBar(c), 2, 0);
         CloseIfOpen(c);
       }},
      {QStringLiteral("opens, a header button by mouse and by Enter"),
       {},
       [](TCase& c) {
         Open(c);
         UseBarButton(c, HeaderBar(c), 0, 0);
         UseBarButton(c, HeaderBar(c), 1, VK_RETURN);
         CloseIfOpen(c);
       }},
      {QStringLiteral("opens, the bars paint"),
       {},
       [](TCase& c) {
         Open(c);
         if (TKitHeader* h = HeaderBar(c)) Grab(h);
         if (TKitFooter* f = FooterBar(c)) Grab(f);
         // The content and the edit paint too (their items, the chosen
         // value); a handler may free the drop-down on the way.
         if (TKitCustomDropDown* d = Drop(c); d && d->Popup()) Grab(d->Popup());
         if (TControl* s = c.Subject()) Grab(s);
         CloseIfOpen(c);
       }},
      {QStringLiteral("opens, keys in the content"),
       {},
       [](TCase& c) {
         Open(c);
         for (const WORD k : {WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_UP), WORD(VK_LEFT)}) {
           Key(k);
           c.Settle(20);
         }
         Type(QStringLiteral("1"));
         c.Settle(20);
         Key(VK_RETURN);
         c.Settle(50);
         CloseIfOpen(c);
       }},
      {QStringLiteral("opens, clicks in the content"),
       {},
       [](TCase& c) {
         Open(c);
         // A click's handler may free the drop-down and its pop-up: each
         // click asks for the pop-up again.
         auto openPopup = [&c]() -> TControl* {
           TKitCustomDropDown* d = Drop(c);
           return d && d->DroppedDown() ? d->Popup() : nullptr;
         };
         if (TControl* p = openPopup()) {
           const int top = HeaderBar(c) ? HeaderBar(c)->Height() : 0;
           const int bottom = FooterBar(c) ? FooterBar(c)->Height() : 0;
           const int inner = std::max(1, p->Height() - top - bottom);
           for (const int part : {1, 2, 3}) {
             p = openPopup();
             if (!p) break;
             ClickAt(p, p->Width() * part / 4, top + inner * part / 4);
             c.Settle(50);
           }
           if ((p = openPopup())) DblClick(p, p->Width() / 2, top + inner / 2);
           c.Settle(50);
         }
         CloseIfOpen(c);
       }},
      {QStringLiteral("opens, the wheel in the pop-up"),
       {},
       [](TCase& c) {
         Open(c);
         if (TKitCustomDropDown* d = Drop(c); d && d->Popup()) Wheel(d->Popup(), -1, d->Popup()->Width() / 2, 30);
         c.Settle(50);
         CloseIfOpen(c);
       }},
      {QStringLiteral("the label clicked and double-clicked"),
       {},
       [](TCase& c) {
         if (TKitCustomDropDown* d = Drop(c); d && d->EditLabel()) ClickCentre(d->EditLabel());
         c.Settle(400);
         if (TKitCustomDropDown* d = Drop(c); d && d->EditLabel()) DblClick(d->EditLabel(), 4, 4);
       }},
      {QStringLiteral("typing in the edit, then leaving it"),
       {},
       [](TCase& c) {
         FocusSubject(c);
         Type(QStringLiteral("12"));
         Key(VK_BACK);
         Key(VK_UP);
         Key(VK_DOWN);
         Key(VK_DELETE, TShiftState{ssCtrl});
         Key(VK_RETURN);
         ClickCentre(c.Other());
       }},
      {QStringLiteral("typing and a double click in an edit that takes typing"),
       [](TCase& c) {
         // A drop-down whose value is picked (not typed) takes typing too
         // once the program lets it.
         if (TComponent* s = c.Subject(); s && GetPropInfo(s, QStringLiteral("EditorEnabled")))
           SetPropValue(s, QStringLiteral("EditorEnabled"), true);
       },
       [](TCase& c) {
         // Digits and a letter: a time edit takes its digits itself.
         FocusSubject(c);
         Type(QStringLiteral("12x"));
         c.Settle(400);
         if (c.Subject()) DblClick(c.Subject(), 12, 8);
         c.Settle(50);
         CloseIfOpen(c);
       }},
      {QStringLiteral("the mouse on the edit"),
       {},
       [](TCase& c) {
         ClickAt(c.Subject(), 8, 8);
         if (c.Subject()) Drag(c.Subject(), TPoint(10, 8), TPoint(60, 8));
         c.Settle(400);
         if (c.Subject()) DblClick(c.Subject(), 20, 8);
         if (c.Subject()) Wheel(c.Subject(), 1, 20, 8);
         CloseIfOpen(c);
       }},
  };
}

// The handler's changes; each works on the drop-down the case made.
QList<TAction> DropDownActions() {
  auto onDrop = [](auto f) {
    return [f](TCase& c, TObject*) {
      if (TKitCustomDropDown* d = c.As<TKitCustomDropDown>()) f(d);
    };
  };
  return {
      {QStringLiteral("changes the bars' captions"), {}, onDrop([](TKitCustomDropDown* d) {
         d->DropDownHeader()->SetCaption(QStringLiteral("Changed head"));
         d->DropDownFooter()->SetCaption(QStringLiteral("Changed foot"));
       })},
      {QStringLiteral("adds bar buttons"), {}, onDrop([](TKitCustomDropDown* d) {
         d->DropDownHeader()->Buttons()->Add()->SetCaption(QStringLiteral("H3"));
         d->DropDownFooter()->Buttons()->Add()->SetCaption(QStringLiteral("F4"));
       })},
      {QStringLiteral("hides the bars"), {}, onDrop([](TKitCustomDropDown* d) {
         d->DropDownHeader()->SetVisible(false);
         d->DropDownFooter()->SetVisible(false);
       })},
      {QStringLiteral("switches the component style"), {}, onDrop([](TKitCustomDropDown* d) {
         d->SetComponentStyle(d->UIStyle() == tsOffice2019Black ? tsWindows10 : tsOffice2019Black);
       })},
      {QStringLiteral("hands the content control back"),
       [](TComponent* s) { return GetPropInfo(s, QStringLiteral("Control")) != nullptr; },
       [](TCase& c, TObject*) {
         // The program takes its control back onto its form.
         TComponent* s = c.Subject();
         if (!s) return;
         auto* content = dynamic_cast<TControl*>(GetObjectProp(s, QStringLiteral("Control")));
         SetObjectProp(s, QStringLiteral("Control"), nullptr);
         if (content && c.Form()) {
           content->SetParent(c.Form());
           content->SetVisible(true);
         }
       }},
      {QStringLiteral("closes the pop-up"), {}, onDrop([](TKitCustomDropDown* d) { d->HideDropDown(false); })},
      // A setting that needs a new window gives the edit one at once.
      {QStringLiteral("gives the edit a new window"), {}, onDrop([](TKitCustomDropDown* d) { d->RecreateWnd(); })},
  };
}

}  // namespace

void DressBars(THeaderAppearance* Head, TFooterAppearance* Foot) {
  Head->SetVisible(true);
  Head->SetCaption(QStringLiteral("Head"));
  Head->Buttons()->Clear();
  Head->Buttons()->Add()->SetCaption(QStringLiteral("H1"));
  Head->Buttons()->Add()->SetCaption(QStringLiteral("H2"));
  Foot->SetVisible(true);
  Foot->SetCaption(QStringLiteral("Foot"));
  Foot->Buttons()->Clear();
  TFooterButton* ok = Foot->Buttons()->Add();
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetModalResult(mrOk);
  TFooterButton* cancel = Foot->Buttons()->Add();
  cancel->SetCaption(QStringLiteral("Cancel"));
  cancel->SetModalResult(mrCancel);
  Foot->Buttons()->Add()->SetCaption(QStringLiteral("More"));
}

const std::vector<const char*>& GridPopupOwnPathEvents() {
  static const std::vector<const char*> events = {
      "OnGridAnchorClick",      "OnGridAnchorEnter",    "OnGridAnchorExit",     "OnGridAnchorHint",
      "OnGridButtonClick",      "OnGridCanSort",        "OnGridClickSort",      "OnGridCustomCompare",
      "OnGridRawCompare",       "OnGridColumnSize",     "OnGridColumnSizing",   "OnGridEndColumnSize",
      "OnGridRowSize",          "OnGridRowSizing",      "OnGridEndRowSize",     "OnGridRowMove",
      "OnGridRowMoving",        "OnGridRowMoved",       "OnGridColumnMove",     "OnGridColumnMoving",
      "OnGridColumnMoved",      "OnGridCellBalloon",    "OnGridGetFloatFormat", "OnGridGetEditorType",
      "OnGridGetEditorProp",    "OnGridEllipsClick",    "OnGridGetFormat",      "OnGridHint",
      "OnGridOfficeHint",       "OnGridRightClickCell", "OnGridScrollHint",     "OnGridTopLeftChanged",
      "OnGridSearchEditChange", "OnGridSpinClick",      "OnGridAutoAddRow",     "OnGridInsertRow",
      "OnGridInsertCol",        "OnGridDeleteRow",      "OnGridCanAddRow",      "OnGridCanInsertRow",
      "OnGridCanDeleteRow",     "OnGridCheckBoxClick"};
  return events;
}

TFamily DropDownFamily() {
  TFamily f;
  f.Name = QStringLiteral("drop-downs");
  f.Includes = [](TComponent* c) { return dynamic_cast<TKitCustomDropDown*>(c) != nullptr; };
  f.Prepare = [](TCase& c) {
    TKitCustomDropDown* d = Drop(c);
    if (!d) return;
    d->SetLabelCaption(QStringLiteral("Label"));
    THeaderAppearance* h = d->DropDownHeader();
    DressBars(h, d->DropDownFooter());
    // A list of details to choose from.
    if (auto* detail = dynamic_cast<TKitDetailDropDown*>(d))
      for (const char* s : {"alpha", "beta", "gamma"}) detail->Items()->Add()->SetCaption(QString::fromLatin1(s));
    // Pictures to pick (captions only: the list draws each item).
    if (auto* pictures = dynamic_cast<TKitImagePickerDropDown*>(d))
      for (const char* s : {"one", "two", "three"}) pictures->Items()->Add()->SetCaption(QString::fromLatin1(s));
    // A table of two columns, longer than its pop-up shows.
    if (auto* table = dynamic_cast<TCustomKitGridDropDown*>(d)) {
      table->Columns()->Add();
      table->Columns()->Add();
      for (int i = 0; i < 30; ++i) {
        auto* row = table->Items()->Add();
        row->Text()->Add(QStringLiteral("name %1").arg(i));
        row->Text()->Add(QString::number(i * 7));
      }
    }
    // The multi-column list the same rows: the wheel, the arrows and the
    // typed lookup on the edit then step through items, and the clicks in
    // the pop-up choose one.
    if (auto* multi = dynamic_cast<TKitMultiColumnDropDown*>(d)) {
      multi->Columns()->Add();
      multi->Columns()->Add();
      for (int i = 0; i < 30; ++i) {
        auto* row = multi->Items()->Add();
        row->Text()->Add(QStringLiteral("%1 name").arg(i));
        row->Text()->Add(QString::number(i * 7));
      }
    }
    // A drop-down that shows a control of the form gets an edit of its own.
    if (GetPropInfo(d, QStringLiteral("Control"))) {
      auto* content = c.Add<TEdit>(340, 120, 150, 60);
      content->SetName(QStringLiteral("Content"));
      SetObjectProp(d, QStringLiteral("Control"), content);
    }
  };
  // The sweep's probe puts a handler on every event at once: a handler
  // that draws a bar, or an item of the table, draws it whole, and the
  // bar or the table then asks for no text of its own.
  f.Unswept.insert(QStringLiteral("OnGetHeaderText"),
                   QStringLiteral("asked only while no OnDrawHeader draws the header (the text questions' family)"));
  f.Unswept.insert(QStringLiteral("OnGetFooterText"),
                   QStringLiteral("asked only while no OnDrawFooter draws the footer (the text questions' family)"));
  // A question the list asks as it draws a colour (no acting handler).
  f.Unswept.insert(QStringLiteral("TKitColorPickerDropDown.OnDrawColor"),
                   QStringLiteral("the grab of the open pop-up does not reach the colour list's item drawing yet"));
  f.Unswept.insert(QStringLiteral("TKitMultiColumnDropDown.OnDropDownGetItemText"),
                   QStringLiteral("asked only while no OnDropDownDrawItem draws the item (the text questions' family)"));
  f.Unswept.insert(QStringLiteral("TKitMultiColumnDropDown.OnDropDownGetItemProp"),
                   QStringLiteral("asked only while no OnDropDownDrawItem draws the item (the text questions' family)"));
  // The grid drop-down hands on the events of the grid in its pop-up; the
  // string grid family sweeps those paths on the grid itself (sorting,
  // sizing and moving, anchors and hints, cell editors and buttons, rows
  // added and deleted), and the pop-up grid family on the open pop-up's
  // grid set up for them, which a pop-up table of plain rows never takes.
  const QString gridPaths =
      QStringLiteral("the grid's own path, swept with the string grid family and the pop-up grid family");
  for (const char* e : GridPopupOwnPathEvents())
    f.Unswept.insert(QStringLiteral("TKitGridDropDown.") + QLatin1String(e), gridPaths);
  f.Gestures = DropDownGestures();
  f.Actions = DropDownActions();
  // Every gesture of every event: each half of the family takes well under
  // a minute so (a plain build), and a fault that only a later gesture
  // reaches (the wheel on the edit, a double click while typing) is found
  // in every run.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

TFamily DropDownTextQuestionFamily() {
  TFamily f = DropDownFamily();
  f.Name = QStringLiteral("drop-downs' text questions");
  // The drop-downs a program places (the grid's editors open in its cells).
  f.Includes = [includes = f.Includes](TComponent* c) {
    return includes(c) && c->ClassName().startsWith(QLatin1String("TKit"));
  };
  // Probed alone: with no drawing handler on the bars or the items, each
  // bar and each item of the multi-column list asks for its text.
  f.Sweeps = [](const QString& Event) { return DropDownTextQuestions().contains(Event); };
  QList<TGesture> painting;
  for (const TGesture& g : f.Gestures)
    if (g.Name == QLatin1String("opens, the bars paint")) painting << g;
  f.Gestures = painting;
  f.Unswept.clear();
  f.ChecksCompleteness = false;
  f.MustFire = {QStringLiteral("OnGetHeaderText"), QStringLiteral("OnGetFooterText")};
  return f;
}

const QStringList& DropDownTextQuestions() {
  static const QStringList events = {QStringLiteral("OnGetHeaderText"), QStringLiteral("OnGetFooterText"),
                                     QStringLiteral("OnDropDownGetItemText"),
                                     QStringLiteral("OnDropDownGetItemProp")};
  return events;
}

}  // namespace lifetime
