// Pop-up forms on a real X display (Xvfb with the openbox window manager),
// driven with real X input through the pop-up probe (tests/desktop/probe):
// a pop-up opens under its owner while the owner keeps the window manager's
// activation, a click inside it stays in it, a click on the owner, Escape
// and a click on the bare desktop close it, its corner sizes it, a
// non-activating list with the mouse captured sees a click anywhere, and
// the grid's in-place editor shows in the state report. Each step leaves a
// screenshot in <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

const QPoint kBareDesktop(1200, 740);  // no window of the probe there

QJsonObject Control(const QJsonObject& State, const QString& Name) {
  return State.value(QStringLiteral("controls")).toObject().value(Name).toObject();
}
QRect ControlRectOf(const QJsonObject& State, const QString& Name) {
  return RectOf(Control(State, Name).value(QStringLiteral("rect")));
}
int Int(const QJsonObject& State, const char* Key) { return State.value(QLatin1String(Key)).toInt(-1); }
qulonglong WindowId(const QJsonObject& State, const QString& Form) {
  return FormEntry(State, Form).value(QStringLiteral("windowId")).toString().toULongLong();
}

class DesktopPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Shots = ScreenshotFolder(QString::fromLatin1(info->name()));
    Display = std::make_unique<TDisplay>(1280, 800);
    ASSERT_TRUE(Display->Ready()) << "Xvfb and openbox did not start: " << Display->Log().toStdString();
    Probe = std::make_unique<TDemo>(*Display, Dir.Path(), PopupProbeProgram());
    const bool shown = Probe->WaitForState(
        [](const QJsonObject& s) {
          return s.value(QStringLiteral("activeWindow")).toString().startsWith(QLatin1String("Pop-up probe")) &&
                 ControlRectOf(s, QStringLiteral("btnOpen")).isValid() &&
                 Control(s, QStringLiteral("edOwner")).value(QStringLiteral("focused")).toBool();
        },
        kStartMs);
    ASSERT_TRUE(shown) << Probe->Log().toStdString();
    OwnerId = WindowId(Probe->State(), QStringLiteral("probe"));
    ASSERT_NE(OwnerId, 0u);
    ASSERT_TRUE(WaitFor([&] { return Display->ActiveXWindow() == OwnerId; }, kStepMs));
    Shot("started");
  }

  void TearDown() override {
    if (HasFailure() && Probe) {
      Shot("at-failure");
      std::cout << Probe->Log().toStdString() << std::endl;
    }
    Probe.reset();
    Display.reset();
  }

  QImage Shot(const char* Name) {
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(Shots).arg(++FShots, 2, 10, QChar(u'0')).arg(QLatin1String(Name));
    const QImage shot = Display->SettledScreenshot(file, kStepMs);
    std::cout << "[ picture  ] " << file.toStdString() << std::endl;
    return shot;
  }

  bool WaitFor(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs = kStepMs) {
    return Probe->WaitForState(Check, TimeoutMs);
  }
  bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) { return desktoptest::WaitFor(Done, TimeoutMs); }

  static bool PopupOpen(const QJsonObject& State, const QString& Name) { return !PopupNamed(State, Name).isEmpty(); }

  // Clicks "Open" and waits for the pop-up, active and holding the input.
  QJsonObject OpenPopup() {
    EXPECT_TRUE(Display->Click(ControlRectOf(Probe->State(), QStringLiteral("btnOpen")).center()));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
      const QJsonObject p = PopupNamed(s, QStringLiteral("popup"));
      return p.value(QStringLiteral("active")).toBool() && p.value(QStringLiteral("holdsInput")).toBool();
    })) << "the pop-up did not open";
    return Probe->State();
  }

  // The owner is the window manager's active window and the form that is
  // active once the pop-up is gone.
  void ExpectOwnerActive(const char* Where) {
    SCOPED_TRACE(Where);
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
      return ActiveForm(s) == QLatin1String("probe") && !PopupOpen(s, QStringLiteral("popup"));
    }));
    EXPECT_EQ(Display->ActiveXWindow(), OwnerId);
  }

  testsupport::TempDir Dir;
  QString Shots;
  int FShots = 0;
  std::unique_ptr<TDisplay> Display;
  std::unique_ptr<TDemo> Probe;
  qulonglong OwnerId = 0;
};

TEST_F(DesktopPopup, APopupOpensUnderItsOwnerAndClosesOnAClickOutsideOrEscapeButNotOnAClickInside) {
  QJsonObject s = OpenPopup();
  // The focus went into the pop-up's first control.
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return Control(s, QStringLiteral("edPopup")).value(QStringLiteral("focused")).toBool() &&
           !Control(s, QStringLiteral("edOwner")).value(QStringLiteral("focused")).toBool();
  }));
  const QJsonObject popup = PopupNamed(s, QStringLiteral("popup"));
  const QRect rect = RectOf(popup.value(QStringLiteral("rect")));
  const QRect button = ControlRectOf(s, QStringLiteral("btnOpen"));
  // Under its owner's button, owned by the owner.
  EXPECT_EQ(rect.topLeft(), QPoint(button.left(), button.top() + button.height()));
  EXPECT_EQ(rect.size(), QSize(220, 140));
  EXPECT_EQ(popup.value(QStringLiteral("owner")).toString(), QStringLiteral("probe"));
  EXPECT_EQ(popup.value(QStringLiteral("class")).toString(), QStringLiteral("TPopupForm"));
  // The pop-up is the active form; the window manager keeps the owner
  // active (its title bar stays active) and so does the owner's caption.
  EXPECT_EQ(ActiveForm(s), QStringLiteral("popup"));
  EXPECT_EQ(Display->ActiveXWindow(), OwnerId);
  EXPECT_TRUE(FormEntry(s, QStringLiteral("probe")).value(QStringLiteral("captionActive")).toBool());
  const QImage open = Shot("open");
  // The pop-up shows its light yellow over the owner.
  EXPECT_TRUE(probe::Near(open.pixel(rect.right() - 20, rect.bottom() - 20), qRgb(0xFF, 0xFF, 0x80), 12))
      << std::hex << open.pixel(rect.right() - 20, rect.bottom() - 20);

  // Keys go to the pop-up's edit.
  ASSERT_TRUE(Display->Type(QStringLiteral("xyz")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return Control(s, QStringLiteral("edPopup")).value(QStringLiteral("text")).toString() == QLatin1String("xyz");
  }));
  EXPECT_EQ(Control(Probe->State(), QStringLiteral("edOwner")).value(QStringLiteral("text")).toString(), QString());

  // A click inside stays inside.
  ASSERT_TRUE(Display->Click(ControlRectOf(Probe->State(), QStringLiteral("btnInside")).center()));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Int(s, "insideClicks") == 1; }));
  EXPECT_TRUE(PopupOpen(Probe->State(), QStringLiteral("popup")));
  Shot("clicked-inside");

  // A click on the owner's button closes it, and the click reaches the
  // button.
  ASSERT_TRUE(Display->Click(ControlRectOf(Probe->State(), QStringLiteral("btnOther")).center()));
  ExpectOwnerActive("a click on the owner");
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Int(s, "otherClicks") == 1; }));
  s = Probe->State();
  EXPECT_EQ(s.value(QStringLiteral("closes")).toArray(), QJsonArray{QStringLiteral("cancelled")});
  // The button clicked took the focus, as a click on a button does.
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return Control(s, QStringLiteral("btnOther")).value(QStringLiteral("focused")).toBool();
  }));
  Shot("closed-by-a-click-on-the-owner");

  // Escape closes it.
  OpenPopup();
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ExpectOwnerActive("Escape");
  Shot("closed-by-escape");

  // A click on the bare desktop closes it; nothing gets that click.
  OpenPopup();
  ASSERT_TRUE(Display->Click(kBareDesktop));
  ExpectOwnerActive("a click on the desktop");
  s = Probe->State();
  EXPECT_EQ(Int(s, "otherClicks"), 1);
  EXPECT_EQ(s.value(QStringLiteral("closes")).toArray().size(), 3);
  // The focus is back on the owner's control that had it: the button that
  // opened the pop-up.
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return Control(s, QStringLiteral("btnOpen")).value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(Probe->State()).toJson().toStdString();
  Shot("closed-by-a-click-on-the-desktop");
}

TEST_F(DesktopPopup, ThePopupIsSizedFromItsBottomRightCorner) {
  const QJsonObject s = OpenPopup();
  const QRect rect = RectOf(PopupNamed(s, QStringLiteral("popup")).value(QStringLiteral("rect")));
  const QPoint corner(rect.right() - 3, rect.bottom() - 3);
  ASSERT_TRUE(Display->Drag(corner, corner + QPoint(60, 40)));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("popupSize")).toArray() == QJsonArray{280, 180};
  })) << QJsonDocument(Probe->State().value(QStringLiteral("popupSize")).toArray()).toJson().toStdString();
  const QJsonObject after = Probe->State();
  const QRect sized = RectOf(PopupNamed(after, QStringLiteral("popup")).value(QStringLiteral("rect")));
  EXPECT_EQ(sized, QRect(rect.topLeft(), QSize(280, 180)));
  EXPECT_TRUE(PopupNamed(after, QStringLiteral("popup")).value(QStringLiteral("active")).toBool());
  const QImage image = Shot("sized");
  EXPECT_TRUE(probe::Near(image.pixel(sized.right() - 10, sized.bottom() - 10), qRgb(0xFF, 0xFF, 0x80), 12));
}

TEST_F(DesktopPopup, ANonActivatingListWithTheCaptureSeesAClickAnywhere) {
  struct TCase {
    const char* Name;
    std::function<QPoint(const QJsonObject&)> Where;
  };
  const TCase cases[] = {
      {"on the bare desktop", [](const QJsonObject&) { return kBareDesktop; }},
      {"on the owner's button",
       [](const QJsonObject& s) { return ControlRectOf(s, QStringLiteral("btnOther")).center(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Display->Click(ControlRectOf(Probe->State(), QStringLiteral("btnList")).center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return PopupOpen(s, QStringLiteral("list")) && s.value(QStringLiteral("listCaptures")).toBool();
    }));
    QJsonObject s = Probe->State();
    const QJsonObject list = PopupNamed(s, QStringLiteral("list"));
    // It takes neither the activation nor the keyboard.
    EXPECT_FALSE(list.value(QStringLiteral("active")).toBool());
    EXPECT_FALSE(list.value(QStringLiteral("holdsInput")).toBool());
    EXPECT_EQ(ActiveForm(s), QStringLiteral("probe"));
    EXPECT_EQ(Display->ActiveXWindow(), OwnerId);
    Shot("list-open");
    const int otherClicks = Int(s, "otherClicks");
    ASSERT_TRUE(Display->Click(c.Where(s)));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
      return !PopupOpen(s, QStringLiteral("list")) &&
             s.value(QStringLiteral("listClosedBy")).toString() == QLatin1String("outside");
    }));
    // The capture took the click.
    EXPECT_EQ(Int(Probe->State(), "otherClicks"), otherClicks);
    Shot("list-closed");
  }
}

TEST_F(DesktopPopup, TheGridsInPlaceEditorShowsInTheStateReport) {
  const QJsonObject s = Probe->State();
  const QRect cell = RectOf(s.value(QStringLiteral("cells"))
                                .toObject()
                                .value(QStringLiteral("1,1"))
                                .toObject()
                                .value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  EXPECT_FALSE(GridEditor(s).value(QStringLiteral("present")).toBool());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(GridEditor(Probe->State())).toJson().toStdString();
  QJsonObject editor = GridEditor(Probe->State());
  EXPECT_EQ(editor.value(QStringLiteral("text")).toString(), QStringLiteral("r1c1"));
  EXPECT_EQ(editor.value(QStringLiteral("class")).toString(), QStringLiteral("TInplaceEdit"));
  EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(RectOf(editor.value(QStringLiteral("rect")))))
      << QJsonDocument(editor).toJson().toStdString();
  Shot("editor-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("End shift+Home")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("selStart")).toInt() == 0 && e.value(QStringLiteral("selLength")).toInt() == 4;
  })) << QJsonDocument(GridEditor(Probe->State())).toJson().toStdString();
  ASSERT_TRUE(Display->Type(QStringLiteral("abc")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("text")).toString() == QLatin1String("abc") &&
           e.value(QStringLiteral("selStart")).toInt() == 3 && e.value(QStringLiteral("selLength")).toInt() == 0;
  })) << QJsonDocument(GridEditor(Probe->State())).toJson().toStdString();
  Shot("editor-typed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("cells"))
               .toObject()
               .value(QStringLiteral("1,1"))
               .toObject()
               .value(QStringLiteral("text"))
               .toString() == QLatin1String("abc");
  }));
  Shot("editor-done");
}

}  // namespace
