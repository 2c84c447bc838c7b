// Each small form of the desktop tests is a program on the library, as the
// demo and the program are: it ends when its main form closes, whether the
// user presses Alt+F4 or clicks the close button of the window's title bar
// (real X input on a display of the test's own, Xvfb with openbox). Every
// form is closed one way, one form both ways; each leaves a picture with
// the form up and one after the close.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcess>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"

using namespace desktoptest;

namespace {

enum TCloseBy { cbAltF4, cbCloseButton };

struct TFormCase {
  const char* Name;
  QString (*Program)();
  const char* StateVariable;
  const char* Title;
  TCloseBy CloseBy;
  QSize Screen = QSize(1024, 700);
  QStringList Arguments = {};
};

const TFormCase kForms[] = {
    {"CalcForm", CalcFormProgram, "TALLOWFINCH_CALC_STATE", "Calculator test", cbAltF4},
    {"ClockForm", ClockFormProgram, "TALLOWFINCH_CLOCK_STATE", "Clock test", cbCloseButton},
    {"DropDownEditorsForm", DropDownEditorsFormProgram, "TALLOWFINCH_GRID_STATE", "Drop-down editors test", cbAltF4,
     QSize(1000, 420)},
    {"DropDownForm", DropDownFormProgram, "TALLOWFINCH_DROPDOWN_STATE", "Drop-down test", cbCloseButton},
    {"EditorForm", EditorFormProgram, "TALLOWFINCH_EDITOR_STATE", "Editor test", cbAltF4},
    {"EditorsGridForm", EditorsGridFormProgram, "TALLOWFINCH_GRID_STATE", "Editors test", cbCloseButton,
     QSize(2900, 420)},
    {"FilterForm", FilterFormProgram, "TALLOWFINCH_GRID_STATE", "Filter test", cbAltF4},
    {"GridDropForm", GridDropFormProgram, "TALLOWFINCH_GRIDDROP_STATE", "Grid drop-down test", cbCloseButton},
    {"GridFormByAltF4", GridFormProgram, "TALLOWFINCH_GRID_STATE", "Grid test", cbAltF4, QSize(800, 500)},
    {"GridFormByCloseButton", GridFormProgram, "TALLOWFINCH_GRID_STATE", "Grid test", cbCloseButton, QSize(800, 500)},
    {"HeaderForm", HeaderFormProgram, "TALLOWFINCH_HEADER_STATE", "Header test", cbAltF4, QSize(800, 500)},
    {"MemoDetailForm", MemoDetailFormProgram, "TALLOWFINCH_MEMO_DETAIL_STATE", "Memo and detail test", cbAltF4},
    {"MouseForm", MouseFormProgram, "TALLOWFINCH_GRID_STATE", "Grid test", cbCloseButton},
    {"MultiForm", MultiFormProgram, "TALLOWFINCH_MULTI_STATE", "Multi-column test", cbAltF4},
    {"PickerForm", PickerFormProgram, "TALLOWFINCH_PICKER_STATE", "Picker test", cbCloseButton},
    {"ToolBarForm", ToolBarFormProgram, "TALLOWFINCH_TOOLBAR_STATE", "Tool bar test", cbAltF4},
};

class FormsEndDesktop : public TFormDesktopTest, public ::testing::WithParamInterface<TFormCase> {
 protected:
  void SetUp() override {
    const TFormCase& c = GetParam();
    TFormStart start;
    start.Program = c.Program();
    start.StateVariable = QString::fromLatin1(c.StateVariable);
    start.Title = QString::fromLatin1(c.Title);
    start.Screen = c.Screen;
    start.Arguments = c.Arguments;
    start.StartTimeoutMs = 60000;
    // Every form reports whether it is active once it is laid out.
    start.Ready = [](const QJsonObject& s) { return s.contains(QStringLiteral("active")); };
    StartForm(start);
  }
};

TEST_P(FormsEndDesktop, ClosingTheMainFormEndsTheProgram) {
  const TFormCase& c = GetParam();
  const QString title = QString::fromLatin1(c.Title);
  if (c.CloseBy == cbAltF4) {
    ASSERT_TRUE(Display->Keys(QStringLiteral("alt+F4")));
  } else {
    const QPoint button = Display->CloseButton(title);
    ASSERT_FALSE(button.isNull()) << "no title bar for " << c.Title;
    ASSERT_TRUE(Display->Click(button));
  }
  const bool ended = desktoptest::WaitFor([&] { return Form.state() == QProcess::NotRunning; }, kStepMs);
  Shot("after-the-close");
  ASSERT_TRUE(ended) << c.Title << " still runs after its main form closed ("
                     << (c.CloseBy == cbAltF4 ? "Alt+F4" : "close button") << ")";
  EXPECT_EQ(Form.exitStatus(), QProcess::NormalExit) << Output().toStdString();
  EXPECT_EQ(Form.exitCode(), 0) << Output().toStdString();
  EXPECT_TRUE(Display->WindowId(title).isEmpty()) << "its window is still shown";
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormsEndDesktop, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<TFormCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
