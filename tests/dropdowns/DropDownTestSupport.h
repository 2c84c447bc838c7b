#pragma once
// A form holding a drop-down edit "dd" and a plain edit "other", shown and
// active on the manual clock, and a record of the drop-down's events.

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <memory>

#include "dropdowns/KitDropDown.h"
#include "tests/harness/Harness.h"

namespace droptest {

class DropDownFormTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Records every pop-up event of Edit into Events.
  void Record(TKitCustomDropDown* Edit);
  // A click on the drop-down button (press and release on it).
  void ClickButton(TKitCustomDropDown* Edit);
  // The centre of the edit's button on the screen.
  TPoint ButtonCentre(TKitCustomDropDown* Edit) const;
  TRect PopupRect(TKitCustomDropDown* Edit) const;

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitDropDown* Drop = nullptr;
  TEdit* Other = nullptr;
  QStringList Events;
};

// Pure colours as pixel probes read them (0xBBGGRR).
inline constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;

// Where pictures of the tests go (created on first use).
QString PicturePath(const QString& Name);

}  // namespace droptest
