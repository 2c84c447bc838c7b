// The programs' paths and the screenshots folder are compiled into this file
// alone (set by tests/desktop/CMakeLists.txt): an absolute path on a unit's
// command line keeps the compiler cache from serving that unit to a clone in
// another folder, so they stay out of the test units.
#include "tests/desktop/DesktopPrograms.h"

namespace desktoptest {

QString DemoProgram() { return QStringLiteral(TALLOWFINCH_DEMO); }
QString PopupProbeProgram() { return QStringLiteral(TALLOWFINCH_POPUP_PROBE); }
QString PickerFormProgram() { return QStringLiteral(TALLOWFINCH_PICKER_FORM); }
QString MouseFormProgram() { return QStringLiteral(TALLOWFINCH_MOUSE_FORM); }
QString EditorFormProgram() { return QStringLiteral(TALLOWFINCH_EDITOR_FORM); }
QString DropDownFormProgram() { return QStringLiteral(TALLOWFINCH_DROPDOWN_FORM); }
QString ClockFormProgram() { return QStringLiteral(TALLOWFINCH_CLOCK_FORM); }
QString GridFormProgram() { return QStringLiteral(TALLOWFINCH_GRID_FORM); }
QString CalcFormProgram() { return QStringLiteral(TALLOWFINCH_CALC_FORM); }
QString MultiFormProgram() { return QStringLiteral(TALLOWFINCH_MULTI_FORM); }
QString GridDropFormProgram() { return QStringLiteral(TALLOWFINCH_GRIDDROP_FORM); }
QString HeaderFormProgram() { return QStringLiteral(TALLOWFINCH_HEADER_FORM); }
QString FilterFormProgram() { return QStringLiteral(TALLOWFINCH_FILTER_FORM); }
QString EditorsGridFormProgram() { return QStringLiteral(TALLOWFINCH_EDITORS_GRID_FORM); }
QString DropDownEditorsFormProgram() { return QStringLiteral(TALLOWFINCH_DROPDOWN_EDITORS_FORM); }
QString ToolBarFormProgram() { return QStringLiteral(TALLOWFINCH_TOOLBAR_FORM); }
QString MemoDetailFormProgram() { return QStringLiteral(TALLOWFINCH_MEMO_DETAIL_FORM); }

QString DesktopScreenshotsFolder() { return QStringLiteral(DESKTOP_SCREENSHOTS); }

}  // namespace desktoptest
