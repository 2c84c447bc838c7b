// The binary grid stream: golden bytes of a plain cell, round trips of
// texts, properties, merged cells and graphics, a rectangle loaded at a
// point, numbers between locales, comments, font sizes between resolutions,
// and damaged streams that must load or fail cleanly.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <set>

#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Copies the stream's whole content, whatever its current position.
QByteArray Bytes(TMemoryStream& ms) {
  return QByteArray(static_cast<const char*>(ms.Memory()), static_cast<qsizetype>(ms.Size()));
}

// The component-stream pieces the records are made of.
QByteArray Short(const QByteArray& s) { return char(s.size()) + s; }
// A component-stream integer: a type byte (2, 3 or 4) chosen by range, then 1, 2 or 4
// little-endian bytes. For example, -1 becomes 02 FF and 300 becomes 03 2C 01.
QByteArray Int(qint64 v) {
  QByteArray b;
  auto le = [&b](qint64 x, int n) {
    for (int i = 0; i < n; ++i) b.append(char((x >> (8 * i)) & 0xFF));
  };
  if (v >= -128 && v <= 127) b.append(char(2)), le(v, 1);
  else if (v >= -32768 && v <= 32767) b.append(char(3)), le(v, 2);
  else b.append(char(4)), le(v, 4);
  return b;
}
// A string value: type byte 6, then a one-byte length and the bytes.
QByteArray Str(const QByteArray& s) { return char(6) + Short(s); }
// Booleans are a single type byte with no payload.
const char kTrue = 9, kFalse = 8;
// A record: the "TPF0" signature, the class name, an empty name, the properties, then two zero
// bytes that close it.
QByteArray Record(const QByteArray& Class, const QByteArray& Props) {
  return QByteArray("TPF0") + Short(Class) + Short("") + Props + QByteArray(2, '\0');
}

// A whole-grid stream is one TGridPropIO header (sizes, widths and heights as comma texts,
// FullGrid, and the grid's stream ID), then one TGridCellIO per cell. A cell without a property
// record ends with HasProp false. Comparing hex texts makes a failure show the differing bytes.
TEST(BinStream, GoldenBytesOfOnePlainCell) {
  auto grid = NewGrid();
  grid->SetColCount(1);
  grid->SetRowCount(1);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetColWidths(0, 64);
  grid->SetRowHeights(0, 22);
  grid->SetCells(0, 0, "Hi");
  TMemoryStream ms;
  grid->SaveToBinStream(&ms);
  const QByteArray expected =
      Record("TGridPropIO", Short("ColCount") + Int(1) + Short("RowCount") + Int(1) + Short("ColWidths") + Str("64") +
                                Short("RowHeights") + Str("22") + Short("FullGrid") + kTrue + Short("ID") +
                                Int(kitgridio::GridStreamID(*grid))) +
      Record("TGridCellIO",
             Short("Col") + Int(0) + Short("Row") + Int(0) + Short("Cell") + Str("Hi") + Short("HasProp") + kFalse);
  EXPECT_EQ(Bytes(ms).toHex(' '), expected.toHex(' '));
}

// A cell with a property record writes HasProp true and is followed by a TGridCellPropIO record
// holding every property, defaults included. Enumerations and colours are written as type 7 plus
// an identifier, and the empty font style as type 11 closed by an empty name.
TEST(BinStream, GoldenBytesOfACellWithProperties) {
  auto grid = NewGrid();
  grid->SetColCount(1);
  grid->SetRowCount(1);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetColors(0, 0, clRed);
  TMemoryStream ms;
  grid->SaveToBinStream(&ms);
  const QByteArray all = Bytes(ms);
  const QByteArray props =
      Record("TGridCellPropIO",
             Short("CellProperties.IsBaseCell") + kTrue + Short("CellProperties.CellSpanX") + Int(-1) +
                 Short("CellProperties.CellSpanY") + Int(-1) + Short("CellProperties.Alignment") + char(7) +
                 Short("taLeftJustify") + Short("CellProperties.BorderColor") + char(7) + Short("clBlack") +
                 Short("CellProperties.BorderWidth") + Int(0) + Short("CellProperties.BrushColor") + char(7) +
                 Short("clRed") + Short("CellProperties.BrushColorTo") + char(7) + Short("clNone") +
                 Short("CellProperties.BrushStyle") + char(7) + Short("bsSolid") + Short("CellProperties.FontColor") +
                 char(7) + Short("clWindowText") + Short("CellProperties.FontName") + Str("Tahoma") +
                 Short("CellProperties.FontSize") + Int(8) +
                 Short("CellProperties.FontStyle") + char(11) + Short("") + Short("CellProperties.Editor") + char(7) +
                 Short("edNormal") + Short("CellProperties.GradientDirection") + char(7) + Short("GradientVertical") +
                 Short("CellProperties.ReadOnly") + kFalse + Short("CellProperties.VAlignment") + char(7) +
                 Short("vtaTop") + Short("CellProperties.WordWrap") + kTrue + Short("CellProperties.NodeLevel") +
                 Int(0) + Short("HasGraphic") + kFalse);
  // The property record is the stream's last record, so it must be the tail. On failure the tail
  // is printed in hex.
  ASSERT_TRUE(all.endsWith(props)) << all.right(props.size()).toHex(' ').toStdString();
  EXPECT_TRUE(all.contains(Short("HasProp") + kTrue));
}

// A grid with a bit of everything.
std::unique_ptr<TKitStringGrid> RichGrid() {
  auto g = NewGrid();
  g->SetColCount(5);
  g->SetRowCount(4);
  g->SetColWidths(2, 91);
  g->SetRowHeights(3, 33);
  g->SetCells(1, 1, "plain");
  g->SetCells(2, 1, "line1\r\nline2");
  g->SetCells(3, 1, QString::fromUtf8("€uro \"q\" ,;\t"));
  g->SetCells(4, 3, "");
  g->SetColors(1, 1, clYellow);
  g->SetColorsTo(1, 1, clBlue);
  g->SetFontColors(2, 1, 0x00123456);
  g->SetFontNames(2, 1, "Liberation Serif");
  g->SetFontStyles(2, 1, TFontStyles{fsBold, fsItalic});
  g->SetAlignments(3, 1, taCenter);
  g->SetReadOnly(3, 1, true);
  // A 2 x 2 area with its base at column 1, row 2, so cell (2, 3) reports (1, 2) as its base.
  g->MergeCells(1, 2, 2, 2);
  g->SetCells(1, 2, "merged");
  g->CreateCellGraphic(4, 1)->SetCheckBox(true, false, false, haLeft, vaTop);
  g->CreateCellGraphic(4, 2)->SetCheckBox(cbGrayed, false, haCenter, vaCenter);
  return g;
}

// A whole-grid load through a file replaces the target's contents: the "old" text at 0,0 comes
// back empty.
TEST(BinStream, FullGridRoundTripRestoresEverything) {
  auto src = RichGrid();
  src->SetMultilinecells(true);
  QTemporaryDir dir;
  src->SaveToBinFile(dir.filePath("g.bin"));
  auto dst = NewGrid();
  dst->SetCells(0, 0, "old");
  dst->LoadFromBinFile(dir.filePath("g.bin"));

  EXPECT_EQ(dst->ColCount(), 5);
  EXPECT_EQ(dst->RowCount(), 4);
  EXPECT_EQ(dst->ColWidths(2), 91);
  EXPECT_EQ(dst->RowHeights(3), 33);
  EXPECT_EQ(dst->Cells(0, 0), "");
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(dst->Cells(c, r), src->Cells(c, r)) << c << "," << r;
  EXPECT_EQ(dst->Colors(1, 1), clYellow);
  EXPECT_EQ(dst->ColorsTo(1, 1), clBlue);
  EXPECT_EQ(dst->FontColors(2, 1), 0x00123456);
  EXPECT_EQ(dst->FontNames(2, 1), "Liberation Serif");
  EXPECT_EQ(dst->FontStyles(2, 1), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(dst->Alignments(3, 1), taCenter);
  EXPECT_TRUE(dst->ReadOnly(3, 1));
  EXPECT_EQ(dst->BaseCell(2, 3), TPoint(1, 2));
  EXPECT_EQ(gridtest::MergeFault(*dst), QString());
  ASSERT_NE(dst->CellGraphics(4, 1), nullptr);
  EXPECT_EQ(dst->CellGraphics(4, 1)->CellType(), ctCheckBox);
  EXPECT_TRUE(dst->CellGraphics(4, 1)->CellBoolean());
  EXPECT_EQ(dst->CellGraphics(4, 2)->CellCheckBoxState(), cbGrayed);
}

// SaveRectToBinStream's rectangle is inclusive (a 2 x 2 block here). Loading at a point puts its
// top-left there, keeps every other cell and leaves the row count alone.
TEST(BinStream, RectangleLoadsAtAPointWithoutClearing) {
  auto src = NewGrid();
  src->SetColCount(6);
  src->SetRowCount(8);
  src->SetCells(3, 5, "a");
  src->SetCells(4, 5, "b");
  src->SetCells(3, 6, "c");
  src->SetCells(4, 6, "d");
  TMemoryStream ms;
  std::vector<int> notes;
  src->SaveRectToBinStream(TRect(3, 5, 4, 6), &ms, false);
  // Saving leaves the position at the end, so the stream must be rewound before each load.
  ms.SetPosition(0);
  auto dst = NewGrid();
  dst->SetRowCount(15);
  dst->SetCells(2, 2, "keep");
  dst->LoadAtPointFromBinStream(TPoint(0, 10), &ms);
  EXPECT_EQ(dst->Cells(0, 10), "a");
  EXPECT_EQ(dst->Cells(1, 10), "b");
  EXPECT_EQ(dst->Cells(0, 11), "c");
  EXPECT_EQ(dst->Cells(1, 11), "d");
  EXPECT_EQ(dst->Cells(2, 2), "keep");
  EXPECT_EQ(dst->RowCount(), 15);

  // Near the edge: the cells that would fall outside are dropped.
  ms.SetPosition(0);
  // At the last column and row, only "a" fits. The other three cells are dropped rather than
  // growing the grid.
  dst->LoadAtPointFromBinStream(TPoint(dst->ColCount() - 1, 14), &ms);
  EXPECT_EQ(dst->Cells(dst->ColCount() - 1, 14), "a");
  EXPECT_EQ(dst->RowCount(), 15);
}

// An auto-range bar takes its page size from the height of the row it lands in (60). Its range is
// the measured text height there. A bar given its own range keeps it.
TEST(BinStream, AutoRangeScrollBarsMeasureTheirTextWhereTheyLand) {
  auto src = NewGrid();
  src->SetCells(1, 1, "one\ntwo\nthree\nfour\nfive\nsix");
  src->AddScrollBar(1, 1, true);
  src->SetCells(2, 1, "fixed");
  src->AddScrollBar(2, 1, false);
  src->SetScrollProp(2, 1, TScrollProp{7, 40});
  TMemoryStream ms;
  src->SaveRectToBinStream(TRect(1, 1, 2, 1), &ms, false);

  auto dst = NewGrid();
  dst->SetRowHeights(3, 60);
  ms.SetPosition(0);
  dst->LoadAtPointFromBinStream(TPoint(1, 3), &ms);
  ASSERT_TRUE(dst->HasAutoRangeScrollBar(1, 3));
  const TScrollProp bar = dst->GetScrollProp(1, 3);
  EXPECT_EQ(bar.PageSize, 60);  // the row it landed in, not the writer's
  EXPECT_EQ(bar.Range, dst->GetCellTextSize(dst->DisplColIndex(1), 3, true, true).cy);
  EXPECT_GT(bar.Range, src->RowHeights(1));
  // A bar with a range of its own keeps it.
  const TScrollProp fixed = dst->GetScrollProp(2, 3);
  EXPECT_EQ(fixed.PageSize, 7);
  EXPECT_EQ(fixed.Range, 40);
}

// Logs each export notification as "state:row", with the state as its integer value.
class RecordingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  void ExportNotification(TGridExportState AState, int ARow) override { Log << QStringLiteral("%1:%2").arg(int(AState)).arg(ARow); }
  QStringList Log;
};

// A one-row rectangle logs nothing. A two-row one logs a call before the rows (row 1), one per row
// (1 and 2), and a closing call with row -1. The second save appends to the same stream, which
// does not affect the log.
TEST(BinStream, OneRowRectangleCallsNoExportNotifications) {
  auto g = CreateUnique<RecordingGrid>(nullptr);
  TMemoryStream ms;
  g->SaveRectToBinStream(TRect(1, 1, 3, 1), &ms, false);
  EXPECT_TRUE(g->Log.isEmpty());
  g->SaveRectToBinStream(TRect(1, 1, 3, 2), &ms, false);
  EXPECT_EQ(g->Log, QStringList({"0:1", "5:1", "5:2", "2:-1"}));
}

// Under German settings, "1.234,50" is written as "1234.50", dropping the thousands separator.
// Reading converts back to the reader's notation: "1234,50" in German, "1234.50" once the saved
// settings are restored.
TEST(BinStream, NumbersTravelInDotNotation) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = testsupport::GermanSettings();
  auto src = NewGrid();
  src->SetCells(1, 1, "1.234,50");
  TMemoryStream ms;
  src->SaveToBinStream(&ms);
  EXPECT_TRUE(Bytes(ms).contains("1234.50"));
  ms.SetPosition(0);
  auto de = NewGrid();
  de->LoadFromBinStream(&ms);
  EXPECT_EQ(de->Cells(1, 1), "1234,50");
  FormatSettings = saved;
  ms.SetPosition(0);
  auto en = NewGrid();
  en->LoadFromBinStream(&ms);
  EXPECT_EQ(en->Cells(1, 1), "1234.50");
}

// A plain comment and a picture with a comment both come back as comment-only graphics: type
// ctNone, no text, no bitmap. Cell 3,1 checks that the records after them are still read.
TEST(BinStream, CommentsTravelAsCommentRecords) {
  auto src = NewGrid();
  TCellGraphic* only = src->CreateCellGraphic(1, 1);
  only->SetCellType(ctNone);
  only->SetCellComment("note");
  only->SetCommentColor(clLime);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4, 4);
  TCellGraphic* withBmp = src->CreateCellGraphic(2, 1);
  withBmp->SetBitmap(bmp.get(), false, haLeft, vaTop);  // the caller's bitmap
  withBmp->SetCellComment("pic note");
  withBmp->SetCommentColor(clRed);
  src->SetCells(3, 1, "after");
  src->SetColors(3, 1, clAqua);

  TMemoryStream ms;
  src->SaveToBinStream(&ms);
  ms.SetPosition(0);
  auto dst = NewGrid();
  dst->LoadFromBinStream(&ms);
  for (int c : {1, 2}) {
    TCellGraphic* g = dst->CellGraphics(c, 1);
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g->CellType(), ctNone) << c;
    EXPECT_EQ(g->CellText(), "") << c;
    EXPECT_EQ(g->CellBitmap(), nullptr) << c;
  }
  EXPECT_EQ(dst->CellGraphics(1, 1)->CellComment(), "note");
  EXPECT_EQ(dst->CellGraphics(1, 1)->CommentColor(), clLime);
  EXPECT_EQ(dst->CellGraphics(2, 1)->CellComment(), "pic note");
  EXPECT_EQ(dst->CellGraphics(2, 1)->CommentColor(), clRed);
  EXPECT_EQ(dst->Cells(3, 1), "after");
  EXPECT_EQ(dst->Colors(3, 1), clAqua);
}

// Each picture or list loads into a new object of its own (the pointer differs from the source
// bitmap). Pixels, transparency, alignment, list strings with commas, image indexes, and a file
// picture's name and angle all travel. The file need not exist.
TEST(BinStream, PicturesAndListsGetObjectsOfTheirOwn) {
  auto src = NewGrid();
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(3, 2);
  bmp->Canvas()->SetPixels(1, 1, clRed);
  src->CreateCellGraphic(1, 1)->SetBitmap(bmp.get(), true, haRight, vaBottom);
  auto radio = std::make_unique<TStringList>();
  radio->Add("one");
  radio->Add("two, three");
  TCellGraphic* rg = src->CreateCellGraphic(2, 1);
  rg->SetCellType(ctRadio);
  rg->SetCellBitmap(radio.get());
  rg->SetCellIndex(1);
  src->CreateCellGraphic(3, 1)->SetMultiImage(3, 1, 0, haLeft, vaTop, nullptr);
  src->CellImages(3, 1)->Add(4);
  src->CellImages(3, 1)->Add(7);
  auto fp = std::make_unique<TFilePicture>();
  fp->SetFilename("/nonexistent/pic.png");
  src->CreateCellGraphic(4, 1)->SetFilePicture(fp.get(), false, Stretch, 2, haLeft, vaTop);

  TMemoryStream ms;
  src->SaveToBinStream(&ms);
  ms.SetPosition(0);
  auto dst = NewGrid();
  dst->LoadFromBinStream(&ms);

  TCellGraphic* b = dst->CellGraphics(1, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->CellType(), ctBitmap);
  auto* got = dynamic_cast<TBitmap*>(b->CellBitmap());
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, bmp.get());
  EXPECT_EQ(got->Width(), 3);
  EXPECT_EQ(got->Height(), 2);
  // The mask drops everything above the 24 colour bits before comparing.
  EXPECT_EQ(got->Canvas()->Pixels(1, 1) & 0xFFFFFF, clRed);
  EXPECT_TRUE(b->CellTransparent());
  EXPECT_EQ(b->CellHAlign(), haRight);

  auto* sl = dynamic_cast<TStrings*>(dst->CellGraphics(2, 1)->CellBitmap());
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->Count(), 2);
  EXPECT_EQ(sl->Strings(1), "two, three");
  EXPECT_EQ(dst->CellGraphics(2, 1)->CellIndex(), 1);
  ASSERT_NE(dst->CellImages(3, 1), nullptr);
  EXPECT_EQ(dst->CellImages(3, 1)->StrValue(), "4,7");
  auto* gotFp = dynamic_cast<TFilePicture*>(dst->CellGraphics(4, 1)->CellBitmap());
  ASSERT_NE(gotFp, nullptr);
  EXPECT_EQ(gotFp->Filename(), "/nonexistent/pic.png");
  EXPECT_EQ(dst->CellGraphics(4, 1)->CellAngle(), Stretch);
}

// Font heights are negative pixel sizes that travel as points. -16 at 96 dpi is 16 * 72 / 96 = 12
// points, and 12 points read at 120 dpi is 12 * 120 / 72 = 20, so -20. A height of 0 stays 0.
TEST(BinStream, FontSizeTravelsInPoints) {
  struct Case {
    int Height, WriteDpi, Points, ReadDpi, Back;
  } cases[] = {
      {-16, 96, 12, 96, -16},
      {-16, 96, 12, 120, -20},
      {0, 96, 0, 120, 0},
      {-20, 120, 12, 96, -16},
  };
  for (const Case& k : cases) {
    auto src = NewGrid();
    src->CellProperties(1, 1)->SetFontSize(k.Height);
    kitgridio::SetBinStreamPixelsPerInch(k.WriteDpi);
    TMemoryStream ms;
    src->SaveToBinStream(&ms);
    EXPECT_TRUE(Bytes(ms).contains(Short("CellProperties.FontSize") + Int(k.Points))) << k.Height;
    kitgridio::SetBinStreamPixelsPerInch(k.ReadDpi);
    ms.SetPosition(0);
    auto dst = NewGrid();
    dst->LoadFromBinStream(&ms);
    EXPECT_EQ(dst->CellProperties(1, 1)->FontSize(), k.Back) << k.Height << " at " << k.ReadDpi;
  }
  // Set back to 0 so later tests do not run at the last case's resolution.
  kitgridio::SetBinStreamPixelsPerInch(0);
}

// ---------------------------------------------------------------------------
// Round trips of whole grids: random grids (fixed rows and columns, texts,
// properties, merged cells, nodes, check boxes, comments, sizes, hidden rows
// and columns) saved with every combination of SaveFixedCells and
// SaveHiddenCells and loaded into a new grid, or into a grid that already
// holds cells, hidden rows, hidden columns and nodes of its own. Each
// result is compared cell for cell with a plain table of what the grid was
// given: the stream carries the rows shown (hidden rows never travel), the
// columns shown or, with SaveHiddenCells, every column, and with
// SaveFixedCells off the fixed cells stay empty.

struct TRefCell {
  QString Text;
  // clNone marks a colour the test did not set.
  TColor Brush = clNone, Font = clNone;
  TAlignment Align = taLeftJustify;
  // Marks that Align was set, since the default taLeftJustify cannot show that on its own.
  bool HasAlign = false;
  // 0 marks a font size the test did not set.
  int FontSize = 0;
  int Check = -1;  // -1 no box, 0 unchecked, 1 checked
  QString Comment;
};

// Everything is in real indexes, counting hidden rows and columns.
struct TRefGrid {
  int Cols = 0, Rows = 0, FixedCols = 0, FixedRows = 0;
  std::vector<std::vector<TRefCell>> Cells;  // [real col][real row]
  std::vector<int> Widths, Heights;
  std::set<int> HiddenCols, HiddenRows;
  // Top-left cell and extent of a merged area.
  struct TArea {
    int Col, Row, Cols, Rows;
  };
  std::vector<TArea> Merges;
  // First row of a node and the number of rows it covers.
  struct TNode {
    int Row, Span;
  };
  std::vector<TNode> Nodes;
  // A cell lies in a merged area or a node's rows.
  bool Taken(int c, int r) const {
    for (const TArea& a : Merges)
      if (c >= a.Col && c < a.Col + a.Cols && r >= a.Row && r < a.Row + a.Rows) return true;
    return false;
  }
  bool InNode(int r) const {
    for (const TNode& n : Nodes)
      if (r >= n.Row && r < n.Row + n.Span) return true;
    return false;
  }
  // The base cell of a merged cell, in real indexes (the cell itself when
  // not merged).
  std::pair<int, int> Base(int c, int r) const {
    for (const TArea& a : Merges)
      if (c >= a.Col && c < a.Col + a.Cols && r >= a.Row && r < a.Row + a.Rows) return {a.Col, a.Row};
    return {c, r};
  }
};

// Builds a random grid and its table.
std::unique_ptr<TKitStringGrid> RandomGrid(std::mt19937& rng, TRefGrid& ref) {
  // A value from lo to hi inclusive. For example, pick(2, 8) gives one of seven values.
  auto pick = [&rng](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
  ref = TRefGrid();
  ref.Cols = pick(2, 8);
  ref.Rows = pick(3, 10);
  // At least one normal column and two normal rows always remain.
  ref.FixedCols = pick(0, std::min(2, ref.Cols - 1));
  ref.FixedRows = pick(0, std::min(2, ref.Rows - 2));
  auto g = NewGrid();
  g->SetColCount(ref.Cols);
  g->SetRowCount(ref.Rows);
  g->SetFixedCols(ref.FixedCols);
  g->SetFixedRows(ref.FixedRows);
  ref.Cells.assign(size_t(ref.Cols), std::vector<TRefCell>(size_t(ref.Rows)));
  for (int c = 0; c < ref.Cols; ++c) {
    ref.Widths.push_back(pick(20, 120));
    g->SetColWidths(c, ref.Widths.back());
  }
  for (int r = 0; r < ref.Rows; ++r) {
    ref.Heights.push_back(pick(10, 40));
    g->SetRowHeights(r, ref.Heights.back());
  }
  // The empty text appears twice, so it is drawn twice as often as each other text.
  const QString texts[] = {"", "", "word", QString::fromUtf8("Zoë €"), "two\r\nlines", "x<b>y</b>", "12", "-3.5"};
  for (int c = 0; c < ref.Cols; ++c)
    for (int r = 0; r < ref.Rows; ++r) {
      TRefCell& cell = ref.Cells[size_t(c)][size_t(r)];
      cell.Text = texts[rng() % std::size(texts)];
      // Appends "c_r", for example "word" at 1,2 becomes "word1_2". The underscore keeps "12" from
      // turning into the decimal number "121.2".
      if (!cell.Text.isEmpty() && rng() % 2) cell.Text += QStringLiteral("%1.%2").arg(c).arg(r).replace('.', '_');
      g->SetCells(c, r, cell.Text);
      if (rng() % 4 == 0) {
        // A random 24-bit colour.
        cell.Brush = TColor(rng() & 0xFFFFFF);
        g->SetColors(c, r, cell.Brush);
      }
      if (rng() % 5 == 0) {
        cell.Font = TColor(rng() & 0xFFFFFF);
        g->SetFontColors(c, r, cell.Font);
      }
      if (rng() % 5 == 0) {
        cell.Align = rng() % 2 ? taRightJustify : taCenter;
        cell.HasAlign = true;
        g->SetAlignments(c, r, cell.Align);
      }
      if (rng() % 6 == 0) {
        // Negative values, as pixel heights.
        const int sizes[] = {-12, -16, -20};
        cell.FontSize = sizes[rng() % 3];
        g->CellProperties(c, r)->SetFontSize(cell.FontSize);
      }
    }
  // Merged areas in the normal cells, apart from each other.
  const int normalCols = ref.Cols - ref.FixedCols, normalRows = ref.Rows - ref.FixedRows;
  // Up to two tries, only when there are at least two normal columns and two normal rows. A try is
  // skipped if its area is a single cell or clashes.
  for (int m = pick(0, 2); m > 0 && normalCols >= 2 && normalRows >= 2; --m) {
    TRefGrid::TArea a{pick(ref.FixedCols, ref.Cols - 2), pick(ref.FixedRows, ref.Rows - 2), 0, 0};
    a.Cols = pick(1, std::min(3, ref.Cols - a.Col));
    a.Rows = pick(1, std::min(3, ref.Rows - a.Row));
    if (a.Cols * a.Rows < 2) continue;
    bool clash = false;
    // Scans a one-cell border around the area too, so merges never touch. An area at (2, 3) of 2 x
    // 2 checks columns 1–4 and rows 2–5.
    for (int c = a.Col - 1; c <= a.Col + a.Cols; ++c)
      for (int r = a.Row - 1; r <= a.Row + a.Rows; ++r) clash = clash || ref.Taken(c, r);
    if (clash) continue;
    ref.Merges.push_back(a);
    g->MergeCells(a.Col, a.Row, a.Cols, a.Rows);
  }
  // A node over some of the normal rows.
  if (rng() % 2 && normalRows >= 3) {
    // The node starts at a normal row no later than the second-to-last, and its span keeps it
    // inside the grid.
    const int row = pick(ref.FixedRows, ref.Rows - 2);
    const int span = pick(2, ref.Rows - row);
    ref.Nodes.push_back({row, span});
    g->AddNode(row, span);
  }
  // Check boxes and comments in cells outside merges and the node column.
  for (int k = pick(0, 3); k > 0; --k) {
    // Column 0 never gets a box or comment.
    const int c = pick(1, ref.Cols - 1), r = pick(0, ref.Rows - 1);
    TRefCell& cell = ref.Cells[size_t(c)][size_t(r)];
    // One graphic a cell: a check box with a comment travels as the
    // comment alone (the stream has one kind per cell).
    if (ref.Taken(c, r) || cell.Check >= 0 || !cell.Comment.isEmpty()) continue;
    if (rng() % 2) {
      cell.Check = int(rng() % 2);
      // The text is cleared so the table's empty text matches a check-box cell.
      cell.Text.clear();
      g->SetCells(c, r, QString());
      g->AddCheckBox(c, r, cell.Check == 1, false);
    } else {
      cell.Comment = QStringLiteral("note %1").arg(k);
      g->AddComment(c, r, cell.Comment);
    }
  }
  // Hidden rows and columns: normal ones, outside merges and nodes; the
  // last row and the node column always show.
  for (int k = pick(0, 2); k > 0; --k) {
    // The last row is never picked, and rows in a node or crossing a merge are skipped.
    const int r = pick(ref.FixedRows, ref.Rows - 2);
    bool free = !ref.InNode(r);
    for (int c = 0; c < ref.Cols; ++c) free = free && !ref.Taken(c, r);
    if (!free || ref.HiddenRows.count(r)) continue;
    ref.HiddenRows.insert(r);
  }
  for (int k = pick(0, 2); k > 0; --k) {
    // Column 0 is never hidden, and at least one normal column always stays shown.
    const int c = pick(std::max(1, ref.FixedCols), ref.Cols - 1);
    bool free = int(ref.HiddenCols.size()) + 1 < ref.Cols - ref.FixedCols;
    for (int r = 0; r < ref.Rows; ++r) free = free && !ref.Taken(c, r);
    if (!free || ref.HiddenCols.count(c)) continue;
    ref.HiddenCols.insert(c);
  }
  // From the last to the first, so the real indexes stay as they are.
  for (auto it = ref.HiddenRows.rbegin(); it != ref.HiddenRows.rend(); ++it) g->HideRow(*it);
  for (auto it = ref.HiddenCols.rbegin(); it != ref.HiddenCols.rend(); ++it) g->HideColumn(*it);
  return g;
}

// A grid that already holds things of its own, for loads that must replace
// them.
std::unique_ptr<TKitStringGrid> UsedGrid(const TRefGrid& ref) {
  // A 9 x 12 grid with texts everywhere, a coloured cell, a node over rows 5–7, a hidden row and a
  // hidden column. The load must clear all of these.
  auto d = NewGrid();
  d->SetColCount(9);
  d->SetRowCount(12);
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 12; ++r) d->SetCells(c, r, QStringLiteral("old%1_%2").arg(c).arg(r));
  d->SetColors(3, 3, clRed);
  d->AddNode(5, 3);
  d->HideRow(9);
  d->HideColumn(4);
  d->SetFixedCols(ref.FixedCols);
  d->SetFixedRows(ref.FixedRows);
  return d;
}

// Compares the loaded grid with the table; "" when they agree.
QString RoundTripFault(TKitStringGrid& d, TKitStringGrid& src, const TRefGrid& ref, bool fixedSaved, bool hiddenSaved) {
  std::vector<int> cols, rows;  // the real columns and rows of the loaded grid, in order
  // With SaveHiddenCells, every column travels. Without it, only shown columns do. Rows travel
  // only when shown.
  for (int c = 0; c < ref.Cols; ++c)
    if (hiddenSaved || !ref.HiddenCols.count(c)) cols.push_back(c);
  for (int r = 0; r < ref.Rows; ++r)
    if (!ref.HiddenRows.count(r)) rows.push_back(r);
  if (d.ColCount() != int(cols.size()) || d.RowCount() != int(rows.size()))
    return QStringLiteral("size %1 x %2, expected %3 x %4")
        .arg(d.ColCount())
        .arg(d.RowCount())
        .arg(cols.size())
        .arg(rows.size());
  // Hidden columns that travelled come back shown, and no hidden row or column of a used grid may
  // survive.
  if (d.NumHiddenColumns() != 0 || d.NumHiddenRows() != 0)
    return QStringLiteral("%1 hidden columns and %2 hidden rows left").arg(d.NumHiddenColumns()).arg(d.NumHiddenRows());
  // Where a real cell of the table stands in the loaded grid (-1 not there).
  auto colOf = [&](int c) { return int(std::find(cols.begin(), cols.end(), c) - cols.begin()); };
  auto rowOf = [&](int r) { return int(std::find(rows.begin(), rows.end(), r) - rows.begin()); };
  int nodes = 0;
  for (int j = 0; j < int(cols.size()); ++j)
    for (int i = 0; i < int(rows.size()); ++i) {
      const int c = cols[size_t(j)], r = rows[size_t(i)];
      const QString at = QStringLiteral("cell %1,%2 (real %3,%4): ").arg(j).arg(i).arg(c).arg(r);
      // Fixed cells travel only with SaveFixedCells.
      const bool saved = fixedSaved || (c >= ref.FixedCols && r >= ref.FixedRows);
      if (!saved) {
        // A fixed cell that was not saved must be empty and have no property record, even in a
        // used grid.
        if (!d.Cells(j, i).isEmpty() || d.FindCellProperties(j, i) != nullptr)
          return at + "a fixed cell not saved is not empty";
        continue;
      }
      if (j >= ref.FixedCols || fixedSaved)
        if (d.ColWidths(j) != ref.Widths[size_t(c)])
          return at + QStringLiteral("width %1, expected %2").arg(d.ColWidths(j)).arg(ref.Widths[size_t(c)]);
      if (i >= ref.FixedRows || fixedSaved)
        if (d.RowHeights(i) != ref.Heights[size_t(r)])
          return at + QStringLiteral("height %1, expected %2").arg(d.RowHeights(i)).arg(ref.Heights[size_t(r)]);
      // Every cell of a merged area shows its base cell's text. The base is mapped to its place in
      // the loaded grid.
      const auto [bc, br] = ref.Base(c, r);
      const TRefCell& cell = ref.Cells[size_t(c)][size_t(r)];
      const QString text = ref.Cells[size_t(bc)][size_t(br)].Text;
      if (d.Cells(j, i) != text) return at + QStringLiteral("text \"%1\", expected \"%2\"").arg(d.Cells(j, i), text);
      if (d.BaseCell(j, i) != TPoint(colOf(bc), rowOf(br)))
        return at + QStringLiteral("base %1,%2").arg(d.BaseCell(j, i).X).arg(d.BaseCell(j, i).Y);
      // Properties are checked on base cells only.
      if (bc == c && br == r) {
        // What the table gave the cell, and every property of the record
        // the saved cell had (records carry the grid's defaults besides).
        TCellProperties* rec = d.FindCellProperties(j, i);
        if (cell.Brush != clNone && d.Colors(j, i) != cell.Brush) return at + "brush";
        if (cell.Font != clNone && (rec == nullptr || rec->FontColor() != cell.Font)) return at + "font colour";
        if (cell.HasAlign && (rec == nullptr || rec->Alignment() != cell.Align)) return at + "alignment";
        if (cell.FontSize != 0 && (rec == nullptr || rec->FontSize() != cell.FontSize)) return at + "font size";
        TCellProperties* was = src.FindCellProperties(c, i);
        if ((rec == nullptr) != (was == nullptr)) return at + (rec ? "a record too many" : "the record is missing");
        if (rec != nullptr && (rec->BrushColor() != was->BrushColor() || rec->FontColor() != was->FontColor() ||
                               rec->Alignment() != was->Alignment() || rec->FontSize() != was->FontSize() ||
                               rec->FontStyle() != was->FontStyle() || rec->FontName() != was->FontName() ||
                               rec->NodeLevel() != was->NodeLevel() || rec->ReadOnly() != was->ReadOnly()))
          return at + "a property of the record";
      }
      // The loaded cell's graphic is fetched once, for the check box and the node count below.
      TCellGraphic* gr = d.GetCellGraphic(j, i);
      if (cell.Check >= 0) {
        if (gr == nullptr || gr->CellType() != ctCheckBox || gr->CellBoolean() != (cell.Check == 1))
          return at + "check box";
      }
      if (d.GetComment(j, i) != cell.Comment) return at + QStringLiteral("comment \"%1\"").arg(d.GetComment(j, i));
      // Node cells are counted to compare against the nodes expected below.
      if (gr != nullptr && gr->CellType() == ctNode) ++nodes;
    }
  // Nodes: counted, with their rows.
  int expectedNodes = 0;
  for (const TRefGrid::TNode& n : ref.Nodes) {
    // Nodes live in column 0, so they travel only when that column does: with SaveFixedCells or
    // with no fixed columns.
    if (!(fixedSaved || ref.FixedCols == 0)) break;  // the node column was not saved
    ++expectedNodes;
    const int row = rowOf(n.Row);
    if (d.GetNodeSpan(row) != n.Span) return QStringLiteral("node of row %1: span %2").arg(row).arg(d.GetNodeSpan(row));
    // Every row of the node, the first included, must name the node's first row as its parent.
    for (int r = row; r < row + n.Span; ++r)
      if (d.GetParentRow(r) != row)
        return QStringLiteral("row %1: parent %2, expected %3").arg(r).arg(d.GetParentRow(r)).arg(row);
  }
  // The node graphics found and the grid's own count must both match.
  if (nodes != expectedNodes || d.NumNodes() != expectedNodes)
    return QStringLiteral("%1 node cells, NumNodes %2, expected %3").arg(nodes).arg(d.NumNodes()).arg(expectedNodes);
  return QString();
}

TEST(BinStream, WholeGridsComeBackCellForCell) {
  // Fixed seeds; 600 grids in four saves and loads each.
  int steps = 0;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    std::mt19937 rng(seed);
    TRefGrid ref;
    auto g = RandomGrid(rng, ref);
    for (int combo = 0; combo < 4; ++combo) {
      // Bit 0 selects SaveFixedCells and bit 1 SaveHiddenCells, giving all four combinations.
      const bool fixedSaved = combo & 1, hiddenSaved = combo & 2;
      g->SetSaveFixedCells(fixedSaved);
      g->SetSaveHiddenCells(hiddenSaved);
      TMemoryStream ms;
      g->SaveToBinStream(&ms);
      ms.SetPosition(0);
      // One load in three goes into a used grid.
      auto d = (seed + combo) % 3 == 0 ? UsedGrid(ref) : NewGrid();
      d->SetFixedCols(ref.FixedCols);
      d->SetFixedRows(ref.FixedRows);
      d->LoadFromBinStream(&ms);
      const QString fault = RoundTripFault(*d, *g, ref, fixedSaved, hiddenSaved);
      ASSERT_EQ(fault, QString()) << "seed " << seed << ", SaveFixedCells " << fixedSaved << ", SaveHiddenCells "
                                  << hiddenSaved << (((seed + combo) % 3 == 0) ? ", into a used grid" : "");
      ++steps;
    }
  }
  EXPECT_GE(steps, 2000);
}

// Streams of whole grids as they have always been written: saved with the
// fixed cells, the cells start at 0,0; saved without them, the cells keep
// their places after the fixed ones. Both load with every cell where it
// was, widths and heights on their own columns and rows.
TEST(BinStream, StoredWholeGridStreamsLoadEveryCellInPlace) {
  // A cell record without a property record.
  auto cell = [](int c, int r, const char* text) {
    return Record("TGridCellIO", Short("Col") + Int(c) + Short("Row") + Int(r) + Short("Cell") + Str(text) +
                                     Short("HasProp") + kFalse);
  };
  auto header = [](int cols, int rows, const char* widths, const char* heights) {
    return Record("TGridPropIO", Short("ColCount") + Int(cols) + Short("RowCount") + Int(rows) + Short("ColWidths") +
                                     Str(widths) + Short("RowHeights") + Str(heights) + Short("FullGrid") + kTrue +
                                     Short("ID") + Int(77));
  };
  struct TCase {
    const char* Name;
    QByteArray Stream;
    int Cols, Rows;
    std::vector<std::tuple<int, int, const char*>> Cells;
    std::vector<std::pair<int, int>> Widths, Heights;
  };
  // The second stream's header says 3 x 2, but its cells sit at columns 1–3 and rows 1–2. The grid
  // ends 4 x 3, with the widths on columns 1–3 and the heights on rows 1–2.
  const std::vector<TCase> cases = {
      {"with the fixed cells",
       header(3, 2, "40,50,60", "20,30") + cell(0, 0, "h") + cell(1, 0, "a") + cell(2, 0, "b") + cell(0, 1, "r") +
           cell(1, 1, "c") + cell(2, 1, "d"),
       3,
       2,
       {{0, 0, "h"}, {1, 0, "a"}, {2, 1, "d"}},
       {{0, 40}, {2, 60}},
       {{0, 20}, {1, 30}}},
      // Written from a 4 x 3 grid with one fixed column and one fixed row.
      {"without the fixed cells",
       header(3, 2, "50,60,70", "30,35") + cell(1, 1, "a") + cell(2, 1, "b") + cell(3, 1, "c") + cell(1, 2, "d") +
           cell(2, 2, "e") + cell(3, 2, "f"),
       4,
       3,
       {{1, 1, "a"}, {3, 1, "c"}, {1, 2, "d"}, {3, 2, "f"}, {0, 0, ""}},
       {{1, 50}, {3, 70}},
       {{1, 30}, {2, 35}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = NewGrid();
    // Old text and a hidden row the load must clear.
    g->SetCells(0, 0, "old");
    g->HideRow(2);
    TBytesStream bs(c.Stream);
    g->LoadFromBinStream(&bs);
    EXPECT_EQ(g->ColCount(), c.Cols);
    EXPECT_EQ(g->RowCount(), c.Rows);
    EXPECT_EQ(g->NumHiddenRows(), 0);
    for (const auto& [col, row, text] : c.Cells) EXPECT_EQ(g->Cells(col, row), text) << col << "," << row;
    for (const auto& [col, w] : c.Widths) EXPECT_EQ(g->ColWidths(col), w) << "column " << col;
    for (const auto& [row, h] : c.Heights) EXPECT_EQ(g->RowHeights(row), h) << "row " << row;
  }
}

// Loading starts at the current position (after four foreign bytes) and stops exactly at the end
// of the grid's data.
TEST(BinStream, StreamEmbeddedInALargerStream) {
  auto src = RichGrid();
  TMemoryStream ms;
  ms.WriteBuffer("HEAD", 4);
  src->SaveToBinStream(&ms);
  const Int64 end = ms.Position();
  ms.SetPosition(4);
  auto dst = NewGrid();
  dst->LoadFromBinStream(&ms);
  EXPECT_EQ(ms.Position(), end);
  EXPECT_EQ(dst->Cells(1, 1), "plain");
}

// A 4 x 3 rectangle is loaded at (2, 3) from truncated or mutated bytes. Raised exceptions are
// swallowed. Cells outside the rectangle and the grid's size must never change.
TEST(BinStream, DamagedStreamsLoadOrFailCleanly) {
  auto src = RichGrid();
  TMemoryStream ms;
  src->SaveRectToBinStream(TRect(1, 1, 4, 3), &ms, false);
  const QByteArray good = Bytes(ms);

  auto check = [](const QByteArray& data, const char* what, int i) {
    auto dst = NewGrid();
    dst->SetColCount(8);
    dst->SetRowCount(12);
    dst->SetCells(7, 11, "sentinel");
    dst->SetCells(0, 0, "origin");
    TBytesStream bs(data);
    try {
      dst->LoadAtPointFromBinStream(TPoint(2, 3), &bs);
    } catch (const Exception&) {
    }
    // Only the declared 4 x 3 rectangle at (2, 3) may change.
    EXPECT_EQ(dst->Cells(7, 11), "sentinel") << what << " " << i;
    EXPECT_EQ(dst->Cells(0, 0), "origin") << what << " " << i;
    EXPECT_EQ(dst->ColCount(), 8) << what << " " << i;
    EXPECT_EQ(dst->RowCount(), 12) << what << " " << i;
  };
  // Every seventh prefix length, starting with the empty stream.
  for (int n = 0; n < good.size(); n += 7) check(good.left(n), "truncated", n);

  std::mt19937 rng(12345);
  // 1000 streams from a fixed seed, each with one to six edits: a byte overwritten, one to eight
  // bytes removed, or a byte inserted.
  for (int i = 0; i < 1000; ++i) {
    QByteArray bad = good;
    const int flips = 1 + int(rng() % 6);
    for (int f = 0; f < flips; ++f) {
      const int at = int(rng() % bad.size());
      switch (rng() % 3) {
        case 0: bad[at] = char(rng()); break;
        case 1: bad.remove(at, 1 + int(rng() % 8)); break;
        default: bad.insert(at, char(rng())); break;
      }
    }
    check(bad, "damaged", i);
  }

  // Named faults give the stream-read errors.
  auto dst = NewGrid();
  // A wrong signature, an unknown property name and a stream cut three bytes short each give their
  // own stream-read message.
  TBytesStream wrongSig(QByteArray("TPF1") + good.mid(4));
  EXPECT_EQ(testsupport::RaisedMessage([&] { dst->LoadFromBinStream(&wrongSig); }), "Invalid stream format");
  QByteArray unknown = good;
  unknown.replace(Short("HasProp"), Short("HasPrap"));
  TBytesStream unk(unknown);
  EXPECT_EQ(testsupport::RaisedMessage([&] { dst->LoadFromBinStream(&unk); }), "Property HasPrap does not exist");
  TBytesStream cut(good.left(good.size() - 3));
  EXPECT_EQ(testsupport::RaisedMessage([&] { dst->LoadFromBinStream(&cut); }), "Stream read error");
}

}  // namespace
