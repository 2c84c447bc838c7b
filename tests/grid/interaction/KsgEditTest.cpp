// The edit with a button and the unit edit: the button's clicks by mouse
// and F4, typing turned off, the mask that never keeps the user in the
// edit, the layout, the unit split and the unit menu with its commands, the
// speed button's image and picture, and their pictures in two styles.

#include "grid/interaction/KsgEdit.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace editortest;
using namespace KsgEdit;

namespace {

class EditBtnTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    UseEuropeanFormats();
    Edit = Make<TKsgEditBtn>(20, 20, 140, 24, "edit");
    Edit->OnClickBtn = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Edit);
      Events << QStringLiteral("click");
    };
    Next = Make<TEdit>(20, 200, 100, 24, "next");
    Pump();
  }
  // The middle of the push button, in its own coordinates.
  TControl* PushButton() const { return Edit->Button()->Button(); }
  int MidX() const { return PushButton()->Width() / 2; }
  int MidY() const { return PushButton()->Height() / 2; }

  TKsgEditBtn* Edit = nullptr;
  TEdit* Next = nullptr;
  QStringList Events;
  TSeamRecorder Seams;
};

TEST_F(EditBtnTest, Defaults) {
  EXPECT_EQ(Edit->Text(), "0");
  EXPECT_FALSE(Edit->ControlStyle().Contains(csSetCaption));
  EXPECT_FALSE(Edit->RightAlign());
  EXPECT_TRUE(Edit->EditorEnabled());
  EXPECT_EQ(Edit->ButtonAlign(), btnRight);
  EXPECT_EQ(Edit->ButtonWidth(), 0);
  ASSERT_NE(Edit->Button(), nullptr);
  EXPECT_EQ(Edit->Button()->Parent(), Edit);
  EXPECT_EQ(Edit->Button()->FocusControl(), Edit);
  EXPECT_EQ(Edit->Button()->Width(), 18);
  // The push button fills its window.
  EXPECT_EQ(PushButton()->BoundsRect(), TRect(0, 0, Edit->Button()->ClientWidth(), Edit->Button()->ClientHeight()));
  auto* alone = Make<TKsgEditButton>(200, 20, 30, 30);
  EXPECT_EQ(alone->Button()->BoundsRect(), TRect(0, 0, 30, 30));
  EXPECT_EQ(alone->ButtonColor(), clNone);
  EXPECT_FALSE(alone->ControlStyle().Contains(csAcceptsControls));
  EXPECT_TRUE(alone->ControlStyle().Contains(csOpaque));
}

// The key handler, reached directly for the modifiers the window system
// keeps for itself (Alt+F4 closes the form).
struct TOpenEditBtn : TKsgEditBtn {
  using TKsgEditBtn::KeyDown;
};

TEST_F(EditBtnTest, F4ClicksWithoutCtrlAndAlt) {
  struct TCase {
    const char* Name;
    TShiftState Shift;
    int Clicks;
  };
  const TCase cases[] = {
      {"F4", {}, 1},
      {"Shift+F4", TShiftState{ssShift}, 1},
      {"Ctrl+F4", TShiftState{ssCtrl}, 0},
      {"Alt+F4", TShiftState{ssAlt}, 0},
      {"Ctrl+Alt+F4", TShiftState{ssCtrl, ssAlt}, 0},
  };
  Edit->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.clear();
    Word key = VK_F4;
    // Through a member pointer the open class hands out, on the edit itself
    // (the edit is no TOpenEditBtn: a cast to one would be undefined).
    (Edit->*&TOpenEditBtn::KeyDown)(key, c.Shift);
    EXPECT_EQ(Events.size(), c.Clicks);
  }
  // And through the real key path.
  Events.clear();
  Key(VK_F4);
  Key(VK_F4, TShiftState{ssCtrl});
  Key(VK_F3);
  EXPECT_EQ(Events, QStringList({"click"}));
}

TEST_F(EditBtnTest, TheReleaseAfterAPressClicksAndFocusesTheEdit) {
  struct TCase {
    const char* Name;
    int ReleaseX;  // in the push button's coordinates
    int ReleaseY;
  };
  const TCase cases[] = {
      {"released on the button", 0, 0},
      {"released far outside", -60, 80},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Next->SetFocus();
    Pump();
    Events.clear();
    MouseDown(PushButton(), MidX(), MidY());
    EXPECT_TRUE(Events.isEmpty());  // nothing on the press
    MouseMove(PushButton(), MidX() + c.ReleaseX, MidY() + c.ReleaseY, TShiftState{ssLeft});
    MouseUp(PushButton(), MidX() + c.ReleaseX, MidY() + c.ReleaseY);
    Pump();
    EXPECT_EQ(Events, QStringList({"click"}));
    EXPECT_TRUE(Edit->Focused());
  }
  // The right button does not click.
  Events.clear();
  Click(PushButton(), MidX(), MidY(), mbRight);
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(EditBtnTest, WithTypingOffOnlyTheButtonWorks) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
  };
  const TCase cases[] = {
      {"typed characters", [] { Type(QStringLiteral("7x")); }},
      {"Backspace", [] { Key(VK_BACK); }},
      {"paste", [&] { Edit->PasteFromClipboard(); }},
      {"Ctrl+V", [] { Key('V', TShiftState{ssCtrl}); }},
      {"cut",
       [&] {
         Edit->SelectAll();
         Edit->CutToClipboard();
       }},
  };
  Clipboard()->SetAsText(QStringLiteral("99"));
  Edit->SetText(QStringLiteral("12"));
  Edit->SetEditorEnabled(false);
  Edit->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetSelStart(2);
    Edit->SetSelLength(0);
    c.Act();
    Pump();
    EXPECT_EQ(Edit->Text(), "12");
    EXPECT_EQ(Clipboard()->AsText(), "99");
  }
  Click(PushButton(), MidX(), MidY());
  Key(VK_F4);
  EXPECT_EQ(Events, QStringList({"click", "click"}));
  // Read-only refuses cut and paste as well; typing on takes them again.
  Edit->SetEditorEnabled(true);
  Edit->SetReadOnly(true);
  Edit->SelectAll();
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), "12");
  Edit->SetReadOnly(false);
  Edit->SetSelStart(2);
  Edit->PasteFromClipboard();
  Type(QStringLiteral("5"));
  EXPECT_EQ(Edit->Text(), "12995");
}

TEST_F(EditBtnTest, AnIncompleteMaskDoesNotKeepTheUserInTheEdit) {
  // Beside it a plain mask edit, which refuses to let go of the same text.
  auto* plain = Make<TMaskEdit>(200, 60, 120, 24, "plain");
  struct TCase {
    TCustomMaskEdit* Edit;
    bool Leaves;
  };
  const TCase cases[] = {{Edit, true}, {plain, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edit->Name().toStdString());
    c.Edit->SetEditMask(QStringLiteral("000-000;1;_"));
    c.Edit->SetFocus();
    Pump();
    c.Edit->SetSelStart(0);
    Type(QStringLiteral("123"));
    ASSERT_TRUE(c.Edit->Modified());
    const QString typed = c.Edit->EditText();
    EXPECT_EQ(typed, "123-___");
    int pos = 0;
    EXPECT_FALSE(c.Edit->Validate(typed, pos));
    bool raised = false;
    try {
      c.Edit->ValidateEdit();
    } catch (const EDBEditError&) {
      raised = true;
    }
    EXPECT_EQ(raised, !c.Leaves);
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(c.Edit->Focused(), !c.Leaves);
    EXPECT_EQ(c.Edit->EditText(), typed);  // nothing lost either way
    if (!c.Leaves) {
      Key(VK_ESCAPE);
      Pump();
    }
  }
}

TEST_F(EditBtnTest, LayoutByAlignAndBorder) {
  struct TCase {
    const char* Name;
    TButtonAlign Align;
    bool Ctl3D;
    int ButtonWidth;
    TRect Button;  // in the edit's client area
    TRect Text;    // the formatting rectangle
  };
  // The edit 140 x 24; the platform's edit has no non-client area, so the
  // client area is the whole window.
  const int cw = Edit->ClientWidth(), ch = Edit->ClientHeight();
  ASSERT_EQ(cw, 140);
  ASSERT_EQ(ch, 24);
  const TCase cases[] = {
      {"right", btnRight, true, 0, TRect(140 - 18 - 5, 0, 140 - 5, 24 - 5), TRect(1, 1, cw - (18 + 5), ch + 1)},
      {"right, wider", btnRight, true, 30, TRect(140 - 30 - 5, 0, 140 - 5, 24 - 5), TRect(1, 1, cw - (30 + 5), ch + 1)},
      {"right, no 3D", btnRight, false, 0, TRect(140 - 18, 1, 140, 24 - 2), TRect(1, 1, cw - (18 + 5), ch + 1)},
      {"left", btnLeft, true, 0, TRect(5, 0, 5 + 18, 24 - 5), TRect(5 + 18 + 1, 1, cw - 3, ch + 1)},
      {"left, no 3D", btnLeft, false, 0, TRect(0, 1, 18, 24 - 2), TRect(18 + 1, 1, cw - 3, ch + 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetButtonAlign(c.Align);
    Edit->SetCtl3D(c.Ctl3D);
    if (c.ButtonWidth) Edit->SetButtonWidth(c.ButtonWidth);
    else Edit->SetButtonWidth(18);
    EXPECT_EQ(Edit->Button()->BoundsRect(), c.Button);
    EXPECT_EQ(Edit->TextRect(), c.Text);
    RECT r{};
    SendMessage(Edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(TRect(r.left, r.top, r.right, r.bottom), c.Text);
    // The push button follows its window's size.
    EXPECT_EQ(PushButton()->Width(), Edit->Button()->ClientWidth());
    EXPECT_EQ(PushButton()->Height(), Edit->Button()->ClientHeight());
  }
  // A unit's room comes off the text as well.
  auto* unit = Make<TKsgUnitEditBtn>(20, 60, 140, 24, "unit");
  EXPECT_EQ(unit->TextRect(), TRect(1, 1, cw - (18 + 20 + 5) - 3, ch + 1));
  unit->SetButtonAlign(btnLeft);
  EXPECT_EQ(unit->TextRect(), TRect(5 + 18 + 1, 1, cw - 20 - 6, ch + 1));
  unit->SetUnitSpace(0);
  EXPECT_EQ(unit->TextRect(), TRect(5 + 18 + 1, 1, cw - 3, ch + 1));
}

TEST_F(EditBtnTest, TheHeightIsNeverBelowTheFontsNeed) {
  Edit->SetBounds(20, 20, 140, 4);
  const int least = Edit->Height();
  EXPECT_GT(least, 4);
  // The raised height is laid out as any other: the button fills it.
  EXPECT_EQ(Edit->Button()->Height(), least - 5);
  // A taller height stands and the layout follows it.
  Edit->SetBounds(20, 20, 140, 40);
  EXPECT_EQ(Edit->Height(), 40);
  EXPECT_EQ(Edit->Button()->Height(), 35);
  Edit->Font()->SetSize(20);
  Edit->SetBounds(20, 20, 140, least);
  EXPECT_GT(Edit->Height(), least);
  EXPECT_EQ(Edit->Button()->Height(), Edit->Height() - 5);
}

TEST_F(EditBtnTest, EnteringSelectsTheText) {
  Edit->SetText(QStringLiteral("12345"));
  for (const bool autoSelect : {true, false}) {
    SCOPED_TRACE(autoSelect);
    Next->SetFocus();
    Pump();
    Edit->SetAutoSelect(autoSelect);
    Edit->SetSelStart(1);
    Edit->SetSelLength(0);
    Edit->SetFocus();
    Pump();
    EXPECT_EQ(Edit->SelLength(), autoSelect ? 5 : 0);
  }
}

TEST_F(EditBtnTest, RightAlignRecreatesTheWindowWithItsStyle) {
  const QString before = Edit->Text();
  Edit->SetRightAlign(true);
  Pump();
  EXPECT_TRUE(Edit->WindowStyle() & ES_RIGHT);
  EXPECT_TRUE(Edit->WindowStyle() & WS_CLIPCHILDREN);
  EXPECT_EQ(Edit->Text(), before);
  EXPECT_EQ(Edit->TextRect(), TRect(1, 1, Edit->ClientWidth() - (18 + 5), Edit->ClientHeight() + 1));
}

// --- the unit edit ---------------------------------------------------------------

class UnitEditTest : public EditBtnTest {
 protected:
  void SetUp() override {
    EditBtnTest::SetUp();
    Unit = Make<TKsgUnitEditBtn>(20, 60, 140, 24, "unit");
    std::unique_ptr<TStringList> units(new TStringList());
    units->SetCommaText(QStringLiteral("m,mm,kg"));
    Unit->SetUnits(units.get());
    Unit->OnClickBtn = [this](TObject*) { Events << QStringLiteral("click"); };
    Unit->OnUnitChanged = [this](TObject* Sender, const QString& NewUnit) {
      EXPECT_EQ(Sender, Unit);
      Events << QStringLiteral("unit ") + NewUnit;
    };
    Pump();
  }
  TKsgUnitEditBtn* Unit = nullptr;
  testsupport::FakePopupMenus Menus;
};

TEST_F(UnitEditTest, Defaults) {
  EXPECT_EQ(Unit->UnitSpace(), 20);
  EXPECT_TRUE(Unit->RightAlign());
  EXPECT_TRUE(Unit->WindowStyle() & ES_RIGHT);
  EXPECT_EQ(Unit->Units()->Count(), 3);
  // Units copies the list; nil is ignored.
  Unit->SetUnits(nullptr);
  EXPECT_EQ(Unit->Units()->CommaText(), "m,mm,kg");
}

TEST_F(UnitEditTest, TextAndUnitSplitsAtTheFirstUnitThatEndsTheValue) {
  struct TCase {
    const char* Value;
    const char* Text;
    const char* UnitID;
  };
  const TCase cases[] = {
      {"12mm", "12", "mm"},    // "m" first occurs inside "mm", not at the end
      {"12m", "12", "m"},      //
      {"3,5kg", "3,5", "kg"},  //
      {"kg", "", "kg"},        //
      {"12 cl", "3,5", "kg"},  // no unit: nothing changes
      {"", "3,5", "kg"},       //
      {"12mmx", "3,5", "kg"},  //
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    if (QString::fromLatin1(c.Value) == "12 cl") {
      Unit->SetText(QStringLiteral("3,5"));
      Unit->SetUnitID(QStringLiteral("kg"));
    }
    Unit->SetTextAndUnit(QString::fromLatin1(c.Value));
    EXPECT_EQ(Unit->Text(), c.Text);
    EXPECT_EQ(Unit->UnitID(), c.UnitID);
    EXPECT_EQ(Unit->TextAndUnit(), QString::fromLatin1(c.Text) + c.UnitID);
  }
}

TEST_F(UnitEditTest, TheButtonClicksThenOffersTheUnits) {
  struct TCase {
    const char* Choice;  // "" dismisses the menu
    const char* UnitAfter;
    QStringList Events;
  };
  const TCase cases[] = {
      {"mm", "mm", {"click", "unit mm"}},
      {"mm", "mm", {"click"}},  // the unit shown already: no event
      {"", "mm", {"click"}},    // dismissed
      {"kg", "kg", {"click", "unit kg"}},
  };
  Unit->SetUnitID(QStringLiteral("m"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choice);
    Events.clear();
    Menus.Requests.clear();
    Menus.Choices = QStringList({QString::fromLatin1(c.Choice)});
    Click(Unit->Button()->Button(), 5, 5);
    Pump();
    EXPECT_EQ(Unit->UnitID(), c.UnitAfter);
    EXPECT_EQ(Events, c.Events);
    ASSERT_EQ(Menus.Requests.size(), 1);
    EXPECT_EQ(Menus.Requests[0].Captions, QStringList({"m", "mm", "kg"}));
    const TPoint at = Unit->ClientToScreen(TPoint(Unit->ClientWidth() - 15, Unit->ClientHeight()));
    EXPECT_EQ(Menus.Requests[0].X, at.X);
    EXPECT_EQ(Menus.Requests[0].Y, at.Y);
  }
  // F4 shows the menu too.
  Menus.Requests.clear();
  Unit->SetFocus();
  Pump();
  Key(VK_F4);
  EXPECT_EQ(Menus.Requests.size(), 1);
}

TEST_F(UnitEditTest, OnlyTheMenusIdentifiersChooseAUnit) {
  struct TCase {
    const char* Name;
    WORD Id;
    WORD Code;
    const char* UnitAfter;
  };
  const TCase cases[] = {
      {"identifier 0 names no unit", 0, 0, "kg"},
      {"past the last unit", 4, 0, "kg"},
      {"far past it", 0xFFFF, 0, "kg"},
      {"an edit's change notification", 1, EN_CHANGE, "kg"},
      {"the first", 1, 0, "m"},
      {"the last", 3, 0, "kg"},
      {"another notification code", 2, 1, "mm"},
  };
  Unit->SetUnitID(QStringLiteral("kg"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NO_THROW(Unit->Perform(WM_COMMAND, MAKEWPARAM(c.Id, c.Code), 0));
    EXPECT_EQ(Unit->UnitID(), c.UnitAfter);
  }
  EXPECT_EQ(Events, QStringList({"unit m", "unit kg", "unit mm"}));
}

// --- the speed button with an image and a picture --------------------------------

TEST_F(EditBtnTest, SpeedButtonDrawsTheImageAndThePictureCentred) {
  auto* images = new TImageList(Form.get());
  images->SetWidth(8);
  images->SetHeight(8);
  {
    TBitmap red;
    red.SetSize(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 8, 8));
    images->Add(&red, nullptr);
  }
  auto* button = Make<TKsgSpeedButton>(200, 100, 40, 30, "speed");
  struct TCase {
    const char* Name;
    int Index;
    bool Picture;
    bool Red;
    bool Blue;
  };
  const TCase cases[] = {
      {"no image", -1, false, false, false},
      {"index past the images", 1, false, false, false},
      {"the image", 0, false, true, false},
      {"image and picture over it", 0, true, true, true},
  };
  auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
  auto isBlue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    button->SetImages(images);
    button->SetImageIndex(c.Index);
    TBitmap blue;
    if (c.Picture) {
      blue.SetSize(4, 4);
      blue.Canvas()->Brush()->SetColor(clBlue);
      blue.Canvas()->FillRect(TRect(0, 0, 4, 4));
    }
    auto picture = std::make_unique<TPicture>();
    if (c.Picture) picture->SetBitmap(&blue);
    button->SetPicture(picture.get());
    Pump();
    const QImage shown = Grab(Form.get());
    const QRect box = probe::Box(shown, isRed, QRect(200, 100, 40, 30));
    EXPECT_EQ(!box.isEmpty(), c.Red);
    if (c.Red && !c.Picture) EXPECT_EQ(box, QRect(200 + 16, 100 + 11, 8, 8));
    const QRect pic = probe::Box(shown, isBlue, QRect(200, 100, 40, 30));
    EXPECT_EQ(!pic.isEmpty(), c.Blue);
    if (c.Blue) EXPECT_EQ(pic, QRect(200 + 18, 100 + 13, 4, 4));
  }
  // The image list going first leaves the button without it.
  delete images;
  EXPECT_EQ(button->Images(), nullptr);
  button->Repaint();
}

// --- pictures -------------------------------------------------------------------------

TEST_F(EditBtnTest, PicturesInTheirStates) {
  Edit->SetText(QStringLiteral("C:\\data\\leads.csv"));
  auto* focused = Make<TKsgEditBtn>(20, 60, 140, 24, "focused");
  focused->SetText(QStringLiteral("focused"));
  focused->SetButtonCaption(QStringLiteral("..."));
  auto* disabled = Make<TKsgEditBtn>(20, 100, 140, 24, "disabled");
  disabled->SetText(QStringLiteral("disabled"));
  disabled->SetEnabled(false);
  auto* flat = Make<TKsgEditBtn>(20, 140, 140, 24, "flat");
  flat->SetText(QStringLiteral("flat"));
  flat->Button()->SetButtonColor(TColor(0x30A030));
  flat->SetButtonCaption(QStringLiteral("..."));
  auto* left = Make<TKsgEditBtn>(200, 20, 140, 24, "left");
  left->SetButtonAlign(btnLeft);
  left->SetText(QStringLiteral("left"));
  auto* unit = Make<TKsgUnitEditBtn>(200, 60, 140, 24, "unit");
  unit->SetText(QStringLiteral("12,5"));
  unit->SetUnitID(QStringLiteral("kg"));
  focused->SetFocus();
  Pump();
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    const QImage shown = GrabIn(Form.get(), style);
    EXPECT_TRUE(KeepPicture(shown, QStringLiteral("editbtn-%1").arg(StyleTag(style))));
    // The coloured button of the flat edit, with its black caption.
    const TRect b = flat->Button()->BoundsRect();
    const QRect at(20 + 2 + b.Left, 140 + 2 + b.Top, b.Width(), b.Height());
    auto green = [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 90 && qBlue(c) < 90; };
    EXPECT_GT(probe::Count(shown, green, at), at.width() * at.height() / 2);
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) < 40; }, at),
              2);
    // The unit's ink stands left of the button, right of the text.
    const int unitRight = 200 + 2 + unit->ClientWidth() - (unit->Button()->Width() + 3);
    const QRect unitBox(unitRight - 20, 62, 20, 20);
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) < 90; }, unitBox),
              6);
    // The left edit's text stands clear of its button: its ink starts a
    // few pixels right of it (hidden under it, the ink would start at the
    // button's edge).
    const TRect lb = left->Button()->BoundsRect();
    const QRect textInk = probe::Box(
        shown, [](QRgb c) { return qGray(c) < 90; }, QRect(200 + lb.Right, 24, 60, 14));
    ASSERT_FALSE(textInk.isEmpty());
    EXPECT_GE(textInk.left() - (200 + lb.Right), 2);
  }
}

}  // namespace
