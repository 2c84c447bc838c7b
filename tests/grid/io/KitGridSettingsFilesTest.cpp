// Settings files of the grid: the visual properties round trip (ending with
// a custom look) and malformed files changing nothing; the print settings
// INI with its defaults, Y/N values, style bits and out-of-range ordinals;
// scale changes keeping sizes proportional.

#include <gtest/gtest.h>

#include <QFile>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/IniFiles.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Saves a grid whose look is set and then partly overridden, checks the saved text key by key,
// then loads it into a fresh grid and checks that every value comes back. The look reads back as
// glCustom rather than the saved glOffice2007.
TEST(GridVisualProps, RoundTripEndsWithACustomLook) {
  testsupport::TempDir dir;
  const QString file = dir.File("look.txt");
  auto g = NewGrid();
  g->SetLook(glOffice2007);
  g->SetSelectionColor(0x123456);
  g->SetSelectionTextColor(clNone);
  g->SetURLColor(clRed);
  g->SetURLShow(false);
  g->SetHintColor(0x00C0FFEE & 0xFFFFFF);
  g->Font()->SetName("Liberation Serif");
  g->Font()->SetSize(13);
  g->Font()->SetStyle(TFontStyles{fsBold, fsStrikeOut});
  g->Font()->SetColor(clNavy);
  g->FixedFont()->SetSize(7);
  g->SaveVisualProps(file);
  const QString text = QString::fromLatin1(testsupport::ReadBytes(file));
  EXPECT_TRUE(text.startsWith("Color=")) << text.toStdString();
  // Either form of 0x123456 passes: eight hex digits after '$', or the decimal 1193046 (1·16⁵ +
  // 2·16⁴ + 3·16³ + 4·256 + 5·16 + 6).
  EXPECT_TRUE(text.contains("\r\nSelectionColor=$00123456\r\n") || text.contains("\r\nSelectionColor=1193046\r\n"))
      << text.toStdString();
  // clNone is written as an empty value, and the load below reads that empty value back as clNone.
  EXPECT_TRUE(text.contains("\r\nSelectionTextColor=\r\n"));
  EXPECT_TRUE(text.contains("\r\nURLColor=clRed\r\n"));
  EXPECT_TRUE(text.contains("\r\nURLShow=false\r\n"));
  EXPECT_TRUE(text.contains("\r\nFont.Style=fsBold,fsStrikeOut\r\n"));
  EXPECT_TRUE(text.contains("\r\nFont.Name=Liberation Serif\r\n"));
  EXPECT_TRUE(text.contains("\r\nLook=glOffice2007\r\n"));

  auto h = NewGrid();
  h->LoadVisualProps(file);
  EXPECT_EQ(h->SelectionColor(), 0x123456);  // set again after the look
  EXPECT_EQ(h->SelectionTextColor(), clNone);
  EXPECT_EQ(h->URLColor(), clRed);
  EXPECT_FALSE(h->URLShow());
  EXPECT_EQ(h->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(h->Font()->Size(), 13);
  EXPECT_EQ(h->Font()->Style(), (TFontStyles{fsBold, fsStrikeOut}));
  EXPECT_EQ(h->Font()->Color(), clNavy);
  EXPECT_EQ(h->FixedFont()->Size(), 7);
  EXPECT_EQ(h->Look(), glCustom);
  // Saved again, only the look differs.
  const QString again = dir.File("again.txt");
  h->SaveVisualProps(again);
  // Saving h writes an empty Look value, so putting the saved name back must reproduce the first
  // file byte for byte; key order and CRLF endings are then proven stable as well.
  EXPECT_EQ(QString::fromLatin1(testsupport::ReadBytes(again)).replace("Look=\r\n", "Look=glOffice2007\r\n"), text);
}

// Each malformed file must raise EConvertError and leave the grid exactly as it was, shown by
// comparing a fresh save with one taken before any load.
TEST(GridVisualProps, MalformedFilesChangeNothing) {
  testsupport::TempDir dir;
  auto g = NewGrid();
  g->SetURLColor(clRed);
  const QString good = dir.File("good.txt");
  g->SaveVisualProps(good);
  const QString goodText = QString::fromLatin1(testsupport::ReadBytes(good));
  struct Case {
    const char* Name;
    QString Text;
  } cases[] = {
      {"bad integer", QString(goodText).replace("Font.Size=", "Font.Size=big")},
      {"missing integer", QString(goodText).replace("ControlLook.CheckSize=", "ControlLook.Check=")},
      {"bad colour", QString(goodText).replace("URLColor=clRed", "URLColor=clPuce")},
  };
  auto h = NewGrid();
  h->SetURLColor(clGreen);
  const QString before = [&] {
    const QString f = dir.File("before.txt");
    h->SaveVisualProps(f);
    return QString::fromLatin1(testsupport::ReadBytes(f));
  }();
  for (const Case& c : cases) {
    const QString f = dir.File("bad.txt");
    testsupport::WriteBytes(f, c.Text.toLatin1());
    // Comparing against the no-exception text makes the test demand that the load raises
    // EConvertError.
    EXPECT_NE(testsupport::ErrorOf<EConvertError>([&] { h->LoadVisualProps(f); }), "<no EConvertError>") << c.Name;
    const QString now = dir.File("now.txt");
    h->SaveVisualProps(now);
    // Matching the earlier save shows that a failing load applies nothing, not even the properties
    // read before the bad value.
    EXPECT_EQ(QString::fromLatin1(testsupport::ReadBytes(now)), before) << c.Name;
  }
  EXPECT_EQ(testsupport::RaisedMessage([&] { h->LoadVisualProps(dir.File("none.txt")); }),
            "Cannot open file " + dir.File("none.txt"));
  EXPECT_TRUE(testsupport::RaisedMessage([&] { h->SaveVisualProps(dir.File("no/such/dir/x.txt")); })
                  .startsWith("Cannot Create "));
  // Unknown enumeration names leave the property alone; keys in any case.
  const QString f = dir.File("enum.txt");
  // The lowercase key comes first and the canonical one after it, and URLColor ends as clBlue. The
  // Look value becomes glNoSuch followed by whatever was there before, an unknown name that must
  // not raise.
  testsupport::WriteBytes(f, QString(goodText).replace("URLColor=clRed", "urlcolor=clBlue\r\nURLColor=clRed")
                                 .replace("Look=", "Look=glNoSuch")
                                 .toLatin1());
  h->LoadVisualProps(f);
  EXPECT_EQ(h->URLColor(), clBlue);
}

// A file lacking the section resets values to their defaults; a save then load carries every
// setting across; and bad ordinals keep their setting.
TEST(GridPrintSettingsFile, DefaultsRoundTripAndBadValues) {
  testsupport::TempDir dir;
  const QString ini = dir.File("print.ini");
  auto g = NewGrid();
  TPrintSettings* ps = g->PrintSettings();
  // A file without the section: the defaults.
  testsupport::WriteBytes(ini, "[Other]\nColumnSpacing=5\n");
  // These two values are set away from their defaults before the load, so the checks below can
  // show what the load resets and what it keeps.
  ps->SetCentered(false);
  ps->Font()->SetStyle(TFontStyles{fsItalic});
  g->LoadPrintSettings(ini, "Print");
  EXPECT_EQ(ps->ColumnSpacing(), 20);
  EXPECT_EQ(ps->RowSpacing(), 20);
  EXPECT_EQ(ps->TitleSpacing(), 20);
  EXPECT_EQ(ps->HeaderSize(), 100);
  EXPECT_EQ(ps->FooterSize(), 100);
  EXPECT_EQ(ps->LeftSize(), 100);
  EXPECT_EQ(ps->RightSize(), 100);
  EXPECT_TRUE(ps->Centered());
  for (TFont* f : {ps->Font(), ps->FixedFont(), ps->HeaderFont(), ps->FooterFont()}) {
    EXPECT_EQ(f->Name(), "Arial");
    EXPECT_EQ(f->Size(), 10);
  }
  // Style bits from the file are only added to the current style, so the italic set before the
  // load survives.
  EXPECT_TRUE(ps->Font()->Style().Contains(fsItalic));  // style bits only add

  ps->SetColumnSpacing(7);
  ps->SetRepeatFixedRows(true);
  ps->SetBorders(TPrintBorders::pbAround);
  ps->SetTitle(TPrintPosition(3));
  ps->SetOrientation(poLandscape);
  ps->SetFitToPage(fpShrink);
  ps->HeaderFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
  ps->TitleLines()->SetText("line one\nline two");
  ps->SetPagePrefix("Page:");
  g->SavePrintSettings(ini, "Print");
  const QByteArray bytes = testsupport::ReadBytes(ini);
  // Saving rewrites only its own section; the unrelated [Other] section is kept.
  EXPECT_TRUE(bytes.contains("[Other]"));
  EXPECT_TRUE(bytes.contains("RepeatFixedRows=Y"));
  EXPECT_TRUE(bytes.contains("Centered=Y"));
  // fsBold and fsUnderline are the first and third members of the style set, giving bits 1 + 4 =
  // 5.
  EXPECT_TRUE(bytes.contains("HeaderFontStyle=5"));
  // The line break is stored as a literal backslash and n, so the two title lines stay on one INI
  // line.
  EXPECT_TRUE(bytes.contains("TitleLines=line one\\nline two")) << bytes.toStdString();
  // Keys are written in a fixed order, with ColumnSpacing ahead of PrintGraphics.
  EXPECT_LT(bytes.indexOf("ColumnSpacing="), bytes.indexOf("PrintGraphics="));

  auto h = NewGrid();
  h->LoadPrintSettings(ini, "Print");
  TPrintSettings* q = h->PrintSettings();
  EXPECT_EQ(q->ColumnSpacing(), 7);
  EXPECT_TRUE(q->RepeatFixedRows());
  EXPECT_EQ(q->Borders(), TPrintBorders::pbAround);
  EXPECT_EQ(int(q->Title()), 3);
  EXPECT_EQ(q->Orientation(), poLandscape);
  EXPECT_EQ(q->FitToPage(), fpShrink);
  EXPECT_EQ(q->HeaderFont()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(q->TitleLines()->Count(), 2);
  EXPECT_EQ(q->TitleLines()->Strings(1), "line two");
  EXPECT_EQ(q->PagePrefix(), "Page:");

  // Ordinals out of range and numbers that are not: the setting stays.
  TMemIniFile edit(ini);
  // The edits are written through TMemIniFile and committed to disk with UpdateFile before the
  // reload.
  edit.WriteString("Print", "Borders", "9");
  edit.WriteString("Print", "FitToPage", "-1");
  edit.WriteString("Print", "Title", "x");
  edit.UpdateFile();
  h->LoadPrintSettings(ini, "Print");
  EXPECT_EQ(q->Borders(), TPrintBorders::pbAround);
  EXPECT_EQ(q->FitToPage(), fpShrink);
  // Title was 3 before the reload. Numeric values out of range keep the old setting, but a
  // non-number is read as the default 0.
  EXPECT_EQ(int(q->Title()), 0);  // not a number: the default 0
}

TEST(GridScale, ChangeScaleKeepsSizesProportional) {
  // A grid of a class of the test's own that opens the protected ChangeScale
  // (a plain grid cast to it would not be one: undefined behaviour).
  struct ScalableGrid : TKitStringGrid {
    using TKitStringGrid::TKitStringGrid;
    using TKitStringGrid::ChangeScale;
  };
  auto g = CreateUnique<ScalableGrid>(nullptr);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetDefaultRowHeight(20);  // sets every row's height: first
  g->SetColWidths(1, 101);
  g->SetRowHeights(2, 31);
  g->SetMinRowHeight(10);
  g->SetMaxRowHeight(0);
  float seen = -1;
  g->OnChangeScale = [&](TObject*, float s) { seen = s; };
  // Scales by 3/2: width 101 becomes 151.5, height 31 becomes 46.5, the default row height 20
  // becomes 30 and the minimum 10 becomes 15.
  g->ChangeScale(3, 2, false);
  EXPECT_EQ(g->ColWidths(1), 152);  // 151.5 to the nearest
  EXPECT_EQ(g->RowHeights(2), 47);  // 46.5
  EXPECT_EQ(g->DefaultRowHeight(), 30);
  EXPECT_EQ(g->MinRowHeight(), 15);
  // The event must fire with a positive scale factor.
  EXPECT_GT(seen, 0.0f);
  const int w = g->ColWidths(1);
  // A factor of 1/1 must leave sizes unchanged, with no rounding drift.
  g->ChangeScale(1, 1, false);
  EXPECT_EQ(g->ColWidths(1), w);
}

}  // namespace
