// The pickers whose pop-up holds a list (the multi-column drop-down, the
// grid drop-down, the date-time picker's calendar) on a real X display (Xvfb
// with openbox), driven with real key and wheel input, one row of a table
// per picker and gesture:
// - opened, moved in (keys, a wheel step), cancelled with Escape: the value
//   is the one of the opening, nothing is picked, each value the list showed
//   was told once as it came, and the cancel told the value given back once
//   (nothing when the list was back on it already);
// - opened, a key that moves nothing (Up on the first item, Down on the
//   last), Return: the value stays and no change is told.
// The small forms of each picker (multiform/, griddropform/, pickerform/)
// report what the control holds and what it told. Screenshots of each step
// under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "tests/desktop/DesktopSupport.h"

using namespace desktoptest;

namespace {

// How a picker's form is started and how it reports the picker.
struct TPickerForm {
  const char* Name;
  QString (*Program)();
  const char* StateVariable;
  const char* Title;
  const char* Key;        // the picker's object in the report
  const char* FocusRect;  // the rectangle a click gives it the focus in
  const char* OpenKeys;   // the keys that open its pop-up
  // The value a program reads, in the form its change events tell it.
  std::function<QString(const QJsonObject& Picker)> Value;
  // The values its change events told, in order, and its picks.
  std::function<QStringList(const QJsonObject& Picker)> Changes;
  std::function<QStringList(const QJsonObject& Picker)> Picks;
};

QStringList Strings(const QJsonValue& V) {
  QStringList out;
  for (const QJsonValue& s : V.toArray()) out << s.toString();
  return out;
}

// Text and item of a drop-down with items; its change events tell its text.
QString TextAndItem(const QJsonObject& P) {
  return QStringLiteral("%1 | item %2")
      .arg(P.value(QStringLiteral("text")).toString())
      .arg(P.value(QStringLiteral("itemIndex")).toInt());
}

const TPickerForm kMultiColumn = {
    "multi_column",
    MultiFormProgram,
    "TALLOWFINCH_MULTI_STATE",
    "Multi-column test",
    "cities",
    "rect",
    "alt+Down",
    [](const QJsonObject& P) { return P.value(QStringLiteral("text")).toString(); },
    [](const QJsonObject& P) { return Strings(P.value(QStringLiteral("changes"))); },
    [](const QJsonObject& P) { return Strings(P.value(QStringLiteral("picks"))); },
};

const TPickerForm kGridDropDown = {
    "grid_drop_down",
    GridDropFormProgram,
    "TALLOWFINCH_GRIDDROP_STATE",
    "Grid drop-down test",
    "grid",
    "rect",
    "alt+Down",
    [](const QJsonObject& P) { return P.value(QStringLiteral("text")).toString(); },
    [](const QJsonObject& P) { return Strings(P.value(QStringLiteral("changes"))); },
    [](const QJsonObject& P) { return Strings(P.value(QStringLiteral("picks"))); },
};

const TPickerForm kDatePicker = {
    "date_picker",
    PickerFormProgram,
    "TALLOWFINCH_PICKER_STATE",
    "Picker test",
    "picker",
    "firstField",
    "F4",
    [](const QJsonObject& P) { return P.value(QStringLiteral("date")).toString(); },
    [](const QJsonObject& P) {
      QStringList out;
      for (const QString& e : Strings(P.value(QStringLiteral("events"))))
        if (e.startsWith(QLatin1String("change "))) out << e.mid(7);
      return out;
    },
    [](const QJsonObject&) { return QStringList(); },
};

enum TGesture { gMovedEscape, gStillReturn };

struct TCancelCase {
  const char* Name;
  const TPickerForm* Picker;
  TGesture Gesture;
  QStringList Arguments;
  const char* Keys;  // pressed in the open pop-up ("" none)
  // The open pop-up stands where the keys lead (its row, its day).
  std::function<bool(const QJsonObject& Picker)> Moved;
  int Wheel = 0;  // notches turned over the open pop-up after the keys; its row moves
};

std::function<bool(const QJsonObject&)> OnRow(int Row) {
  return [Row](const QJsonObject& P) { return P.value(QStringLiteral("row")).toInt() == Row; };
}
std::function<bool(const QJsonObject&)> BelowRow(int Row) {
  return [Row](const QJsonObject& P) { return P.value(QStringLiteral("row")).toInt() > Row; };
}
std::function<bool(const QJsonObject&)> OnDay(const char* Date) {
  return [Date](const QJsonObject& P) { return P.value(QStringLiteral("date")).toString() == QLatin1String(Date); };
}

// Multi-column: Madrid, Malmo, Munich, Oslo, Porto, Rome (rows 1 to 6).
// Grid drop-down: Madrid, Berlin, Malaga, Munich, Amsterdam, Bern, Lyon,
// Marseille, Basel (rows 1 to 9). The date picker starts on 3/5/2024.
const TCancelCase kCases[] = {
    {"multi_column_item_down_down_escape", &kMultiColumn, gMovedEscape, {"--item=2"}, "Down Down", OnRow(5)},
    {"multi_column_item_down_up_escape", &kMultiColumn, gMovedEscape, {"--item=2"}, "Down Up", OnRow(3)},
    {"multi_column_item_page_down_escape", &kMultiColumn, gMovedEscape, {"--item=0"}, "Next", BelowRow(1)},
    {"multi_column_item_wheel_escape", &kMultiColumn, gMovedEscape, {"--item=2"}, "", OnRow(3), -1},
    {"multi_column_item_down_wheel_escape", &kMultiColumn, gMovedEscape, {"--item=1"}, "Down", OnRow(3), 1},
    {"multi_column_no_item_down_escape", &kMultiColumn, gMovedEscape, {"--text=Zurich"}, "Down", OnRow(2)},
    {"multi_column_up_on_first_return", &kMultiColumn, gStillReturn, {"--item=0"}, "Up", OnRow(1)},
    {"multi_column_down_on_last_return", &kMultiColumn, gStillReturn, {"--item=5"}, "Down", OnRow(6)},
    {"grid_item_down_down_escape", &kGridDropDown, gMovedEscape, {"--item=2"}, "Down Down", OnRow(5)},
    {"grid_item_down_up_escape", &kGridDropDown, gMovedEscape, {"--item=2"}, "Down Up", OnRow(3)},
    {"grid_item_page_down_escape", &kGridDropDown, gMovedEscape, {"--item=0"}, "Next", BelowRow(1)},
    {"grid_item_wheel_escape", &kGridDropDown, gMovedEscape, {"--item=2"}, "", OnRow(3), -1},
    {"grid_item_down_wheel_escape", &kGridDropDown, gMovedEscape, {"--item=1"}, "Down", OnRow(3), 1},
    {"grid_no_item_down_escape", &kGridDropDown, gMovedEscape, {"--text=Zurich"}, "Down", OnRow(2)},
    {"grid_up_on_first_return", &kGridDropDown, gStillReturn, {"--item=0"}, "Up", OnRow(1)},
    {"grid_down_on_last_return", &kGridDropDown, gStillReturn, {"--item=8"}, "Down", OnRow(9)},
    {"date_right_right_down_escape", &kDatePicker, gMovedEscape, {}, "Right Right Down", OnDay("3/14/2024")},
};

class ListCancelDesktop : public TFormDesktopTest, public ::testing::WithParamInterface<TCancelCase> {
 protected:
  void SetUp() override {
    const TCancelCase& c = GetParam();
    TFormStart start;
    start.Arguments = c.Arguments;
    start.Program = c.Picker->Program();
    start.StateVariable = QString::fromLatin1(c.Picker->StateVariable);
    start.Title = QString::fromLatin1(c.Picker->Title);
    start.StartTimeoutMs = kStartMs;
    const QString key = QString::fromLatin1(c.Picker->Key);
    start.Ready = [key](const QJsonObject& s) {
      return RectOf(s.value(key).toObject().value(QStringLiteral("rect"))).isValid();
    };
    StartForm(start);
  }

  QJsonObject Picker(const QJsonObject& State) const {
    return State.value(QLatin1String(GetParam().Picker->Key)).toObject();
  }
  QJsonObject Picker() const { return Picker(State()); }
  std::string Now() const { return QJsonDocument(Picker()).toJson(QJsonDocument::Compact).toStdString(); }
  bool Open(const QJsonObject& State) const { return Picker(State).value(QStringLiteral("droppedDown")).toBool(); }
};

TEST_P(ListCancelDesktop, AMoveCancelledOrAStillKeyTakenTellsNoNewValue) {
  const TCancelCase& c = GetParam();
  const TPickerForm& form = *c.Picker;

  // A click gives the picker the focus; its keys open the pop-up.
  const QRect focus = RectOf(Picker().value(QLatin1String(form.FocusRect)));
  ASSERT_TRUE(focus.isValid()) << Now();
  ASSERT_TRUE(Display->Click(QPoint(std::min(focus.left() + 30, focus.center().x()), focus.center().y())));
  ASSERT_TRUE(WaitFor([this](const QJsonObject& s) { return Picker(s).value(QStringLiteral("focused")).toBool(); }))
      << Now();
  const QJsonObject start = Picker();
  const QString value = form.Value(start);
  const QString whole = start.contains(QStringLiteral("itemIndex")) ? TextAndItem(start) : value;
  const QStringList changesBefore = form.Changes(start);
  const QStringList picksBefore = form.Picks(start);
  ASSERT_TRUE(Display->Keys(QLatin1String(form.OpenKeys)));
  ASSERT_TRUE(WaitFor([this](const QJsonObject& s) { return Open(s); })) << Now();
  Shot("opened");

  if (*c.Keys) ASSERT_TRUE(Display->Keys(QLatin1String(c.Keys)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Open(s) && c.Moved(Picker(s)); })) << Now();
  if (c.Wheel != 0) {
    const QRect popup = RectOf(Picker().value(QStringLiteral("popup")));
    ASSERT_TRUE(popup.isValid()) << Now();
    const int row = Picker().value(QStringLiteral("row")).toInt();
    ASSERT_TRUE(Display->Wheel(popup.center(), c.Wheel));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Open(s) && Picker(s).value(QStringLiteral("row")).toInt() != row;
    })) << "the wheel moved nothing; "
        << Now();
  }
  Shot("moved");
  const QJsonObject moved = Picker();
  const QString valueAtCancel = form.Value(moved);
  const qsizetype toldBeforeTheEnd = form.Changes(moved).size();

  ASSERT_TRUE(Display->Keys(QLatin1String(c.Gesture == gMovedEscape ? "Escape" : "Return")));
  ASSERT_TRUE(WaitFor([this](const QJsonObject& s) { return !Open(s); })) << Now();
  Shot(c.Gesture == gMovedEscape ? "escaped" : "returned");
  const QJsonObject end = Picker();
  const QStringList told = form.Changes(end).mid(changesBefore.size());
  const QStringList picks = form.Picks(end).mid(picksBefore.size());

  // The value is the one of the opening, byte for byte.
  EXPECT_EQ(form.Value(end), value) << Now();
  if (end.contains(QStringLiteral("itemIndex"))) EXPECT_EQ(TextAndItem(end), whole) << Now();
  if (c.Gesture == gStillReturn) {
    // A key that moved nothing, then Return: nothing new to tell.
    EXPECT_EQ(told, QStringList()) << Now();
    return;
  }
  // Nothing was picked.
  EXPECT_EQ(picks, QStringList()) << Now();
  // Each value the list showed was told once, as it came.
  QString previous = value;
  for (const QString& t : told) {
    EXPECT_NE(t, previous) << "told \"" << t.toStdString() << "\" again; " << Now();
    previous = t;
  }
  // The cancel told the value given back once, or nothing when the list
  // stood on it already.
  const QStringList byCancel = form.Changes(end).mid(toldBeforeTheEnd);
  const QStringList wanted = valueAtCancel == value ? QStringList() : QStringList{value};
  EXPECT_EQ(byCancel, wanted) << Now();
}

INSTANTIATE_TEST_SUITE_P(EveryListPicker, ListCancelDesktop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCancelCase>& Info) {
                           return std::string(Info.param.Name);
                         });

}  // namespace
