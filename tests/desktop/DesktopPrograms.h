#pragma once
// The programs the desktop tests start, as this build made them, and the
// folder their screenshots go to (<build>/tests/desktop/screenshots).

#include <QString>

namespace desktoptest {

QString DemoProgram();
QString PopupProbeProgram();
// The small forms of tests/desktop/*form/.
QString PickerFormProgram();
QString MouseFormProgram();
QString EditorFormProgram();
QString DropDownFormProgram();
QString ClockFormProgram();
QString GridFormProgram();
QString CalcFormProgram();
QString MultiFormProgram();
QString GridDropFormProgram();
QString HeaderFormProgram();
QString FilterFormProgram();
QString EditorsGridFormProgram();
QString DropDownEditorsFormProgram();
QString ToolBarFormProgram();
QString MemoDetailFormProgram();

QString DesktopScreenshotsFolder();

}  // namespace desktoptest
