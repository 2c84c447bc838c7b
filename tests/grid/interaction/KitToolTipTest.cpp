// The tooltip window: its size from the text, its shape (body and tail) and
// place by position, wrapping at MaxWidth, the control's border colour
// borrowed while it shows, a control or settings that go first, and what it
// paints in two styles.

#include "grid/interaction/KitToolTip.h"

#include <memory>

#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace editortest;
using namespace KitToolTip;

namespace {

// An edit that publishes a border colour, as the flat controls do.
class TBorderedEdit : public TEdit {
 public:
  TF_DECLARE_PUBLISHED(TBorderedEdit)
  explicit TBorderedEdit(TComponent* AOwner) : TEdit(AOwner) {}
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) {
    FBorderColor = Value;
    ++Writes;
  }
  TColor FBorderColor = clGreen;
  int Writes = 0;
};

}  // namespace

TF_PUBLISHED(TBorderedEdit, TEdit) {
  return TPublished<TBorderedEdit>().Color("BorderColor", &TBorderedEdit::BorderColor, &TBorderedEdit::SetBorderColor);
}

namespace {

class ToolTipTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Edit = Make<TBorderedEdit>(120, 100, 120, 24, "edit");
    Settings = new TKitToolTip(Form.get());
  }
  TKitToolTipWindow* ShowTip(const QString& Text, TKitToolTipPosition Position, TKitToolTipShape Shape = tsBalloon) {
    Settings->SetPosition(Position);
    Settings->SetShape(Shape);
    auto* tip = new TKitToolTipWindow(Form.get());
    tip->SetText(Text);
    tip->Show(Edit, Settings);
    Pump();
    return tip;
  }
  TBorderedEdit* Edit = nullptr;
  TKitToolTip* Settings = nullptr;
};

TEST_F(ToolTipTest, DefaultsAndVersion) {
  EXPECT_EQ(Settings->Position(), ttRight);
  EXPECT_EQ(Settings->Shape(), tsBalloon);
  EXPECT_EQ(Settings->Color(), clRed);
  EXPECT_EQ(Settings->BorderColor(), clRed);
  EXPECT_EQ(Settings->ControlBorderColor(), clRed);
  EXPECT_EQ(Settings->Font()->Color(), clWhite);
  EXPECT_EQ(Settings->ImageIndex(), -1);
  EXPECT_EQ(Settings->Rounding(), 2);
  EXPECT_EQ(Settings->Version(), "1.0.0.3");
  TKitToolTipWindow tip(nullptr);
  EXPECT_EQ(tip.Text(), "1");
  EXPECT_FALSE(tip.Visible());
  EXPECT_EQ(tip.Width(), 20);
  EXPECT_EQ(tip.Height(), 20);
}

TEST_F(ToolTipTest, WithoutAControlNothingShows) {
  auto* tip = new TKitToolTipWindow(Form.get());
  tip->Show(nullptr, Settings);
  Pump();
  EXPECT_FALSE(tip->Visible());
  EXPECT_EQ(tip->Parent(), nullptr);
  EXPECT_EQ(tip->ToolTip(), Settings);
}

TEST_F(ToolTipTest, PlaceAndTailByPosition) {
  // Edit: left 120, top 100, 120 x 24.
  struct TCase {
    TKitToolTipPosition Position;
    const char* Name;
  };
  const TCase cases[] = {{ttTopRight, "top-right"},      {ttTopLeft, "top-left"},
                         {ttTopCenter, "top-centre"},    {ttRight, "right"},
                         {ttBottomLeft, "bottom-left"},  {ttBottomCenter, "bottom-centre"},
                         {ttBottomRight, "bottom-right"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* tip = ShowTip(QStringLiteral("Not a date"), c.Position);
    ASSERT_TRUE(tip->Visible());
    EXPECT_EQ(tip->Parent(), Form.get());
    const int w = tip->Width(), h = tip->Height();
    const QList<TPoint> tail = tip->TailPoints();
    ASSERT_EQ(tail.size(), 3);
    switch (c.Position) {
      case ttTopRight:
      case ttTopLeft:
      case ttTopCenter:
        EXPECT_EQ(tip->Top() + h, 100);  // the tail's tip touches the control's top
        EXPECT_EQ(tail[1].Y, h);
        EXPECT_EQ(tail[0].Y, h - 8);
        break;
      case ttBottomLeft:
      case ttBottomCenter:
      case ttBottomRight:
        EXPECT_EQ(tip->Top(), 124);
        EXPECT_EQ(tail[0].Y, 0);
        EXPECT_EQ(tail[1].Y, 8);
        break;
      case ttRight:
        EXPECT_EQ(tip->Left(), 240);
        EXPECT_EQ(tip->Top(), 100 + (24 - h) / 2);
        // The tail points left from the middle of the left side.
        EXPECT_EQ(tail[0], TPoint(0, h / 2));
        EXPECT_EQ(tail[1], TPoint(10, h / 2 - 5));
        EXPECT_EQ(tail[2], TPoint(10, h / 2 + 5));
        break;
      default: break;
    }
    if (c.Position == ttTopLeft || c.Position == ttBottomLeft) {
      EXPECT_EQ(tip->Left(), 120);
      EXPECT_EQ(tail[0].X, 8);
    }
    if (c.Position == ttTopRight || c.Position == ttBottomRight) {
      EXPECT_EQ(tip->Left() + w, 240);
      EXPECT_EQ(tail[0].X, w - 16);
    }
    if (c.Position == ttTopCenter || c.Position == ttBottomCenter) {
      EXPECT_EQ(tip->Left(), 120 + (120 - w) / 2);
      EXPECT_EQ(tail[0].X, w / 2);
    }
    // The window's shape holds the tail.
    const QPoint centroid((tail[0].X + tail[1].X + tail[2].X) / 3, (tail[0].Y + tail[1].Y + tail[2].Y) / 3);
    EXPECT_TRUE(tip->WindowRegion().contains(centroid));
    delete tip;
  }
}

TEST_F(ToolTipTest, SizeFromTheText) {
  struct TCase {
    const char* Text;
    TKitToolTipShape Shape;
    TKitToolTipPosition Position;
  };
  const TCase cases[] = {{"1", tsBalloon, ttTopCenter},
                         {"1", tsRectangle, ttTopCenter},
                         {"1", tsBalloon, ttRight},
                         {"A much longer message", tsBalloon, ttTopCenter},
                         {"A much longer message", tsRectangle, ttCustom}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto* tip = ShowTip(QString::fromLatin1(c.Text), c.Position, c.Shape);
    const int tailH = c.Shape == tsBalloon && c.Position != ttRight ? 8 : 0;
    const int tailW = c.Shape == tsBalloon && c.Position == ttRight ? 8 : 0;
    // The body is at least as wide as high (a one-character text is
    // square-ish), and grows with the text.
    EXPECT_GE(tip->Width() - tailW, tip->Height() - tailH);
    if (QString::fromLatin1(c.Text).size() > 1) EXPECT_GT(tip->Width(), 3 * (tip->Height() - tailH));
    if (c.Shape == tsRectangle) EXPECT_TRUE(tip->TailPoints().isEmpty());
    delete tip;
  }
  // A tail adds 8 to the height above and below, 8 to the width on the right.
  auto* plain = ShowTip(QStringLiteral("Date"), ttTopCenter, tsRectangle);
  const int w0 = plain->Width(), h0 = plain->Height();
  delete plain;
  auto* above = ShowTip(QStringLiteral("Date"), ttTopCenter, tsBalloon);
  EXPECT_EQ(above->Width(), w0);
  EXPECT_EQ(above->Height(), h0 + 8);
  delete above;
  auto* right = ShowTip(QStringLiteral("Date"), ttRight, tsBalloon);
  EXPECT_EQ(right->Width(), w0 + 8);
  EXPECT_EQ(right->Height(), h0);
  delete right;
  // A margin adds twice itself to both.
  Settings->SetMargin(5);
  auto* margin = ShowTip(QStringLiteral("Date"), ttTopCenter, tsRectangle);
  EXPECT_EQ(margin->Width(), w0 + 10);
  EXPECT_EQ(margin->Height(), h0 + 10);
}

TEST_F(ToolTipTest, MaxWidthWrapsIntoLines) {
  const QString text = QStringLiteral("The date has to lie between the first and the last day of the quarter");
  auto* one = ShowTip(text, ttBottomLeft);
  const int oneHeight = one->Height();
  EXPECT_GT(one->Width(), 200);
  delete one;
  Settings->SetMaxWidth(100);
  auto* wrapped = ShowTip(text, ttBottomLeft);
  EXPECT_LE(wrapped->Width(), 100 + 4 + 1);
  EXPECT_GT(wrapped->Height(), 2 * (oneHeight - 8) + 8);
}

TEST_F(ToolTipTest, RetextingResizes) {
  auto* tip = ShowTip(QStringLiteral("1"), ttRight);
  const int w = tip->Width();
  tip->SetText(QStringLiteral("A longer text"));
  Pump();
  EXPECT_GT(tip->Width(), w);
  EXPECT_EQ(tip->Left(), 240);
}

TEST_F(ToolTipTest, TheControlBorrowsTheBorderColourWhileTheTipShows) {
  Settings->SetBorderColor(clBlue);
  auto* tip = ShowTip(QStringLiteral("Wrong"), ttRight);
  EXPECT_EQ(Edit->BorderColor(), clBlue);
  // Showing again does not take the borrowed colour as the control's own.
  tip->Show(Edit, Settings);
  delete tip;
  EXPECT_EQ(Edit->BorderColor(), clGreen);
  // Without a border colour in the settings the control keeps its own.
  Settings->SetBorderColor(clNone);
  Edit->Writes = 0;
  auto* plain = ShowTip(QStringLiteral("Wrong"), ttRight);
  delete plain;
  EXPECT_EQ(Edit->BorderColor(), clGreen);
  EXPECT_EQ(Edit->Writes, 0);
}

TEST_F(ToolTipTest, AControlFreedFirstIsForgotten) {
  // The tip used to keep a raw pointer to the control and write the
  // remembered colour back through it on its destruction.
  Settings->SetBorderColor(clBlue);
  auto* tip = ShowTip(QStringLiteral("Wrong"), ttRight);
  ASSERT_EQ(tip->Control(), Edit);
  delete Edit;
  Edit = nullptr;
  EXPECT_EQ(tip->Control(), nullptr);
  delete tip;  // no write into the freed control (the sanitizer build checks)
}

TEST_F(ToolTipTest, SettingsFreedFirstLeaveTheWindowItsOwn) {
  Settings->SetColor(clNavy);
  auto* tip = ShowTip(QStringLiteral("Wrong"), ttRight);
  EXPECT_EQ(tip->Settings(), Settings);
  delete Settings;
  Settings = nullptr;
  EXPECT_EQ(tip->ToolTip(), nullptr);
  ASSERT_NE(tip->Settings(), nullptr);
  EXPECT_EQ(tip->Settings()->Color(), clRed);
  tip->SetText(QStringLiteral("Still here"));
  Pump();
  EXPECT_TRUE(tip->Visible());
}

TEST_F(ToolTipTest, PicturesInTwoStyles) {
  Settings->SetColor(TColor(0x2020C0));
  Settings->SetBorderColor(TColor(0x000060));
  auto* right = ShowTip(QStringLiteral("Not a date"), ttRight);
  auto* other = Make<TBorderedEdit>(120, 200, 120, 24, "other");
  auto* below = new TKitToolTipWindow(Form.get());
  below->SetText(QStringLiteral("Pick a weekday"));
  auto* settings2 = new TKitToolTip(Form.get());
  settings2->SetPosition(ttTopCenter);
  settings2->SetShape(tsRectangle);
  settings2->SetColor(TColor(0x30A030));
  settings2->SetBorderColor(clNone);
  below->Show(other, settings2);
  Pump();
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    const QImage shown = GrabIn(Form.get(), style);
    EXPECT_TRUE(KeepPicture(shown, QStringLiteral("tooltip-%1").arg(StyleTag(style))));
    auto red = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; };
    // The balloon's body is red right of the edit, the tail red at the left
    // middle, the corner above the tail is the form's.
    const QRect body(right->Left() + 10, right->Top() + 2, right->Width() - 14, right->Height() - 4);
    EXPECT_GT(probe::Count(shown, red, body), body.width() * body.height() / 3);
    const int mid = right->Top() + right->Height() / 2;
    EXPECT_TRUE(red(shown.pixel(right->Left() + 4, mid)));
    EXPECT_FALSE(red(shown.pixel(right->Left() + 1, right->Top() + 1)));
    // White text in the body.
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) > 200; }, body),
              10);
    // The green rectangle above the second edit ends at its top.
    auto green = [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 90 && qBlue(c) < 90; };
    EXPECT_TRUE(green(shown.pixel(below->Left() + below->Width() / 2, 198)));
    EXPECT_FALSE(green(shown.pixel(below->Left() + below->Width() / 2, 202)));
  }
}

}  // namespace
