/*
 * Builds the shared fixture before each test: a named form holding a tab-stop drop-down "dd" and a
 * plain edit "other", shown, activated and with focus on the drop-down. Helpers record the pop-up
 * events as text lines, click or locate the button's centre, read the pop-up's bounds and build
 * picture paths.
 */
#include "tests/dropdowns/DropDownTestSupport.h"

#include <QDir>

#include "tests/dropdowns/DropDownTestFolders.h"

namespace droptest {

void DropDownFormTest::SetUp() {
  Clock = std::make_unique<vcltest::TManualClock>();
  Form = std::make_unique<TForm>(nullptr);
  Form->SetName(QStringLiteral("form"));
  Form->SetBounds(100, 100, 400, 300);
  Drop = new TKitDropDown(Form.get());
  Drop->SetName(QStringLiteral("dd"));
  Drop->SetParent(Form.get());
  Drop->SetBounds(80, 40, 200, 21);
  Drop->SetTabStop(true);
  Other = new TEdit(Form.get());
  Other->SetName(QStringLiteral("other"));
  Other->SetParent(Form.get());
  Other->SetBounds(80, 200, 120, 21);
  // A fatal failure here ends SetUp, so the test body does not run on a form that never became
  // active.
  ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
  Drop->SetFocus();
  vcltest::Pump();
}

// The clock goes last, after the form is freed and the queue pumped, so messages the freeing posts
// are handled while it still exists.
void DropDownFormTest::TearDown() {
  Form.reset();
  vcltest::Pump();
  Clock.reset();
}

void DropDownFormTest::Record(TKitCustomDropDown* Edit) {
  // Replaces any handlers Edit had; lines are appended in the order the events are raised.
  Edit->OnBeforeDropDown = [this](TObject*) { Events << QStringLiteral("before-drop-down"); };
  Edit->OnDropDown = [this](TObject*, bool&) { Events << QStringLiteral("drop-down"); };
  Edit->OnAfterDropDown = [this](TObject*) { Events << QStringLiteral("after-drop-down"); };
  Edit->OnBeforeDropUp = [this](TObject*) { Events << QStringLiteral("before-drop-up"); };
  Edit->OnDropUp = [this](TObject*, bool Cancelled) {
    Events << (Cancelled ? QStringLiteral("drop-up cancelled") : QStringLiteral("drop-up accepted"));
  };
}

TPoint DropDownFormTest::ButtonCentre(TKitCustomDropDown* Edit) const {
  TControl* b = Edit->Button()->SpeedButton();
  return b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2));
}

void DropDownFormTest::ClickButton(TKitCustomDropDown* Edit) {
  TControl* b = Edit->Button()->SpeedButton();
  vcltest::Click(b, b->Width() / 2, b->Height() / 2);
  // Pumping lets the messages the click posts run before the caller checks the result.
  vcltest::Pump();
}

TRect DropDownFormTest::PopupRect(TKitCustomDropDown* Edit) const { return Edit->Popup()->BoundsRect(); }

QString PicturePath(const QString& Name) {
  const QString dir = DropDownPicturesFolder();
  // mkpath also makes missing parent folders and succeeds when the folder already exists, so every
  // call may run it.
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + Name;
}

}  // namespace droptest
