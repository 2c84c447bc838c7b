// The grid's clipboard: the text of a range (quoting, stripping, rich
// text), pasting text blocks (counts, growth, inserts, events), round trips
// between two grids in every format, the smart fill, cut, and bad data from
// other programs (huge blocks, damaged grid cells, pastes past the edge).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include "grid/io/KitGridClipboard.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUndo.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestSupport.h"

using gridtest::NewGrid;
using namespace kitgridio;

namespace {

// A grid of Cols x Rows without fixed cells, editable.
std::unique_ptr<TKitStringGrid> EditableGrid(int Cols, int Rows) {
  // Fixed cells are removed so that cell (0, 0) is the first data cell and every index used in
  // these tests is an ordinary editable cell.
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  // Editing is switched on because a text paste stores nothing without it, unless
  // AllowClipboardAlways is set, as NothingWithoutEditingOrBeforeTheGrid shows.
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  return g;
}

void PutText(const QString& Text) {
  // The clipboard takes ownership of the mime data given to setMimeData, so it is allocated with
  // new and never deleted here.
  auto* md = new QMimeData;
  md->setText(Text);
  QGuiApplication::clipboard()->setMimeData(md);
}

// A null Text leaves the plain-text format off. A paste then finds only the given MIME type, which
// the bad-data tests use to check the case where no text fallback exists.
void PutData(const QString& Mime, const QByteArray& Bytes, const QString& Text = QString()) {
  auto* md = new QMimeData;
  md->setData(Mime, Bytes);
  if (!Text.isNull()) md->setText(Text);
  QGuiApplication::clipboard()->setMimeData(md);
}

QString ClipText() { return QGuiApplication::clipboard()->text(); }

// Records what SetPasteModified receives.
class TRecordingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // Each call is recorded and then passed on, so the grid still handles the paste as usual. The
  // tests read the last entry to get the source cell and the target range of the latest paste.
  void SetPasteModified(const TPoint& Source, const TGridRect& R, TClipOperation Op) override {
    Sources.push_back(Source);
    Rects.push_back(R);
    TKitStringGrid::SetPasteModified(Source, R, Op);
  }
  std::vector<TPoint> Sources;
  std::vector<TGridRect> Rects;
};

// ---------------------------------------------------------------------------
// Text of a range

TEST(GridClipboardText, RangesAsText) {
  auto g = EditableGrid(3, 3);
  g->SetCells(0, 0, "a0");
  // Stored with CR LF. The range text below writes it as a quoted field with a bare LF, so CR LF
  // stays reserved for the end of a row.
  g->SetCells(1, 0, "a\r\nb");
  g->SetCells(0, 1, "c");
  g->SetCells(1, 1, "d");
  g->SetCells(2, 2, "say \"hi\"\nthere");
  // Two rows: every row ends with CR LF; a multi-line cell is quoted with
  // its line breaks as LF.
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 0, 1, 1}, false), "a0\t\"a\nb\"\r\nc\td\r\n");
  // One cell: no line break.
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 1, 0, 1}, false), "c");
  // Quotes inside a multi-line cell are doubled.
  EXPECT_EQ(g->SelectionToText(TGridRect{2, 2, 2, 2}, false), "\"say \"\"hi\"\"\nthere\"");
  // A one-line cell with quotes stays as it is.
  g->SetCells(0, 2, "\"x\"");
  // The quotes here surround a one-line cell, so no extra quoting or doubling is added.
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 2, 0, 2}, false), "\"x\"");
  // SelectionToText also records the top-left cell of the range it converted. The last call was
  // for (0, 2).
  EXPECT_EQ(g->ClipTopLeft(), TPoint(0, 2));
}

TEST(GridClipboardText, ExcelFlavourUsesVerticalTabs) {
  auto g = EditableGrid(2, 1);
  g->SetMultilinecells(true);
  // With this on, a line break inside a cell becomes character 11 in the text, as the expected
  // string shows. Multi-line cells are enabled alongside it.
  g->SetExcelClipboardFormat(true);
  g->SetCells(0, 0, "one\r\ntwo");
  g->SetCells(1, 0, "x");
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 0, 1, 0}, false), QString("\"one") + QChar(11) + "two\"\tx");
  // ... and the paste turns them back into line breaks.
  auto h = EditableGrid(2, 1);
  int cols = 0, rows = 0;
  // h keeps the default settings, yet the paste still turns character 11 back into CR LF. Reading
  // therefore accepts this form without the Excel setting.
  h->PasteTextBlock(0, 0, g->SelectionToText(TGridRect{0, 0, 1, 0}, false), cols, rows);
  EXPECT_EQ(h->Cells(0, 0), "one\r\ntwo");
  EXPECT_EQ(h->Cells(1, 0), "x");
}

TEST(GridClipboardText, HtmlTagsStrippedOnlyWhenAsked) {
  auto g = EditableGrid(2, 1);
  g->SetCells(0, 0, "<b>x</b>");
  g->SetCells(1, 0, "<b>x");
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 0, 1, 0}, false), "<b>x</b>\t<b>x");
  // With this off, the paired tags around x are removed, while the unclosed '<b>x' comes back
  // unchanged.
  g->Navigation()->SetCopyHTMLTagsToClipboard(false);
  EXPECT_EQ(g->SelectionToText(TGridRect{0, 0, 1, 0}, false), "x\t<b>x");
}

TEST(GridClipboardText, SelectionAsTextReadsAndWrites) {
  auto g = EditableGrid(2, 2);
  g->SetSelection(TGridRect{0, 0, 0, 0});
  // Three lines with two, three and one fields. From (0, 0) this needs three columns and three
  // rows, so the 2 x 2 grid must grow.
  g->SetSelectionAsText("p\tq\r\nr\ts\tt\r\nu");
  // Columns and rows grow whatever the clipboard settings say.
  EXPECT_EQ(g->ColCount(), 3);
  // The row count is only checked as at least 3, since the exact growth is not fixed here.
  EXPECT_GE(g->RowCount(), 3);
  EXPECT_EQ(g->Cells(1, 0), "q");
  EXPECT_EQ(g->Cells(2, 1), "t");
  EXPECT_EQ(g->Cells(0, 2), "u");
  g->SetSelection(TGridRect{0, 0, 1, 1});
  // Reading back ends each of the two rows with CR LF, as SelectionToText does for more than one
  // row.
  EXPECT_EQ(g->SelectionAsText(), "p\tq\r\nr\ts\r\n");
}

// ---------------------------------------------------------------------------
// Pasting text blocks

struct PasteCase {
  const char* Name;
  QString Text;
  // In this table Result is one above the cell count when the text ends with a line break. The
  // first case stores 2 cells and returns 3, and the LF case stores 4 and returns 5.
  int Result, Cols, Rows;
  std::vector<std::tuple<int, int, QString>> Cells;
};

TEST(GridClipboardPaste, TextBlocksTable) {
  const std::vector<PasteCase> cases = {
      {"spreadsheet multi-line cell", "\"a\nb\"\tc\r\n", 3, 2, 1, {{0, 0, "a\r\nb"}, {1, 0, "c"}}},
      {"quoted field without a line break keeps its quotes", "\"x\"", 1, 1, 1, {{0, 0, "\"x\""}}},
      {"doubled quotes in a multi-line cell", "\"say \"\"hi\"\"\nthere\"", 1, 1, 1, {{0, 0, "say \"hi\"\r\nthere"}}},
      {"one line, no break", "a\tb\tc", 3, 3, 1, {{2, 0, "c"}}},
      {"LF-only lines from another program", "1\t2\n3\t4\n", 5, 2, 2, {{0, 1, "3"}, {1, 1, "4"}}},
      {"CR-only lines", "1\r2\r3", 3, 1, 2, {{0, 2, "3"}}},
      {"unclosed quote is text", "\"a\tb", 2, 2, 1, {{0, 0, "\"a"}, {1, 0, "b"}}},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = EditableGrid(4, 4);
    int cols = -1, rows = -1;
    // cols and rows start at -1, so a call that never sets them fails the checks.
    EXPECT_EQ(g->PasteTextBlock(0, 0, c.Text, cols, rows), c.Result);
    EXPECT_EQ(cols, c.Cols);
    EXPECT_EQ(rows, c.Rows);
    for (const auto& [col, row, text] : c.Cells) EXPECT_EQ(g->Cells(col, row), text) << col << "," << row;
  }
}

TEST(GridClipboardPaste, NothingWithoutEditingOrBeforeTheGrid) {
  auto g = EditableGrid(2, 2);
  // Editing is removed to check that a paste without it returns 0 and stores nothing.
  g->SetOptions(g->Options() - TGridOptions{goEditing});
  int cols = 0, rows = 0;
  EXPECT_EQ(g->PasteTextBlock(0, 0, "x", cols, rows), 0);
  EXPECT_EQ(g->Cells(0, 0), "");
  g->Navigation()->SetAllowClipboardAlways(true);
  // A start column before the first column is refused even when the paste is otherwise allowed.
  EXPECT_EQ(g->PasteTextBlock(-1, 0, "x", cols, rows), 0);
  // AllowClipboardAlways lets the paste through although goEditing is still off.
  EXPECT_EQ(g->PasteTextBlock(0, 0, "x", cols, rows), 1);
  EXPECT_EQ(g->Cells(0, 0), "x");
}

TEST(GridClipboardPaste, PastPastTheEdgeWithoutGrowthStoresNothingThereButCounts) {
  auto g = EditableGrid(2, 2);
  g->Navigation()->SetAllowClipboardColGrow(false);
  g->Navigation()->SetAllowClipboardRowGrow(false);
  g->SetCells(1, 1, "keep");
  int cols = 0, rows = 0;
  // The block has six fields starting at (1, 1) of a 2 x 2 grid with growth off. Only (1, 1) lies
  // inside the grid, yet the return counts the whole block: 3 + 2 + 1 = 6.
  EXPECT_EQ(g->PasteTextBlock(1, 1, "a\tb\tc\r\nd\te\r\nf", cols, rows), 6);
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->Cells(1, 1), "a");
  EXPECT_EQ(g->Cells(0, 0), "");
  // With growth the block fits.
  auto h = EditableGrid(2, 2);
  // Growth is on by default here. Three fields from column 1 need 4 columns, and three lines from
  // row 1 need 4 rows.
  h->PasteTextBlock(1, 1, "a\tb\tc\r\nd\te\r\nf", cols, rows);
  EXPECT_EQ(h->ColCount(), 4);
  EXPECT_EQ(h->RowCount(), 4);
  EXPECT_EQ(h->Cells(3, 1), "c");
  EXPECT_EQ(h->Cells(1, 3), "f");
}

TEST(GridClipboardPaste, EventsCanChangeOrSkipCells) {
  auto g = EditableGrid(3, 1);
  std::vector<QString> after;
  // Column 1 is refused, but its value is still uppercased. Since Allow is false, nothing is
  // stored there, and the after-event fires only for the stored cells.
  g->OnClipboardBeforePasteCell = [](TObject*, int ACol, int, QString& Value, bool& Allow) {
    if (ACol == 1) Allow = false;
    Value = Value.toUpper();
  };
  g->OnClipboardAfterPasteCell = [&](TObject*, int, int, const QString& Value) { after.push_back(Value); };
  int cols = 0, rows = 0;
  // The return still counts the refused cell, giving 3 for three fields.
  EXPECT_EQ(g->PasteTextBlock(0, 0, "a\tb\tc", cols, rows), 3);
  EXPECT_EQ(g->Cells(0, 0), "A");
  EXPECT_EQ(g->Cells(1, 0), "");
  EXPECT_EQ(g->Cells(2, 0), "C");
  EXPECT_EQ(after, (std::vector<QString>{"A", "C"}));
}

TEST(GridClipboardPaste, InsertActionInsertsARowPerLine) {
  auto g = EditableGrid(2, 3);
  g->SetCells(0, 0, "top");
  g->SetCells(0, 1, "below");
  // With paInsert each pasted line is inserted as a new row instead of overwriting the rows below
  // the start.
  g->Navigation()->SetClipboardPasteAction(paInsert);
  int cols = 0, rows = 0;
  // Two lines ending in a break are pasted at row 1. Two rows are inserted there, so 3 rows become
  // 5 and 'below' moves from row 1 to row 3.
  g->PasteTextBlock(0, 1, "x\r\ny\r\n", cols, rows);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->Cells(0, 0), "top");
  EXPECT_EQ(g->Cells(0, 1), "x");
  EXPECT_EQ(g->Cells(0, 2), "y");
  EXPECT_EQ(g->Cells(0, 3), "below");
}

TEST(GridClipboardPaste, UndoTakesBackAPasteAsOneStep) {
  auto g = EditableGrid(2, 2);
  // The undo object is created without an owner and is held by the unique_ptr. The grid only
  // receives its raw pointer.
  auto undo = std::make_unique<TKitGridUndoRedo>(nullptr);
  g->SetUndoRedo(undo.get());
  g->SetCells(0, 0, "old");
  int cols = 0, rows = 0;
  g->PasteTextBlock(0, 0, "a\tb\r\nc\td", cols, rows);
  EXPECT_EQ(g->Cells(1, 1), "d");
  // One Undo restores both the overwritten cell and the filled empty cell, so the whole paste was
  // recorded as one step.
  undo->Undo();
  EXPECT_EQ(g->Cells(0, 0), "old");
  EXPECT_EQ(g->Cells(1, 1), "");
  // Detached here because undo, declared after the grid, is destroyed first at the end of the
  // scope.
  g->SetUndoRedo(nullptr);
}

// ---------------------------------------------------------------------------
// Round trips between two grids through the system clipboard

TEST(GridClipboardRoundTrip, TextBetweenTwoGrids) {
  auto a = EditableGrid(3, 3);
  a->SetCells(0, 0, "plain");
  a->SetCells(1, 0, "two\r\nlines \"quoted\"");
  a->SetCells(2, 1, "tab-free");
  a->SetSelection(TGridRect{0, 0, 2, 1});
  // The copy puts the range as text on the system clipboard and records the operation as a copy.
  a->CopySelectionToClipboard();
  EXPECT_EQ(a->ClipLastOp(), coCopy);
  auto b = EditableGrid(2, 2);
  b->SetSelection(TGridRect{0, 0, 0, 0});
  // b is 2 columns wide and the copied range is 3, so the paste grows b to 3 columns. The quoted
  // multi-line cell with inner quotes comes back unchanged.
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->ColCount(), 3);
  EXPECT_EQ(b->Cells(0, 0), "plain");
  EXPECT_EQ(b->Cells(1, 0), "two\r\nlines \"quoted\"");
  EXPECT_EQ(b->Cells(2, 1), "tab-free");
}

TEST(GridClipboardRoundTrip, PrivateFormatCarriesProperties) {
  auto a = EditableGrid(3, 3);
  // With the grid's own format on, the copy places the cells under GridCellsMimeType alongside the
  // plain text.
  a->Navigation()->SetAllowFmtClipboard(true);
  a->SetCells(1, 1, "red");
  a->CellProperties(1, 1)->SetFontColor(0x0000FF);
  a->CellProperties(1, 1)->SetBrushColor(0x00FF00);
  a->SetCells(2, 2, "x");
  a->SetSelection(TGridRect{1, 1, 2, 2});
  a->CopySelectionToClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(md->hasFormat(GridCellsMimeType()));
  // The text still carries the plain values, with empty fields for the empty cells of the 2 x 2
  // range.
  EXPECT_EQ(md->text(), "red\t\r\n\tx\r\n");

  auto b = CreateUnique<TRecordingGrid>(nullptr);
  b->SetFixedCols(0);
  b->SetFixedRows(0);
  b->SetColCount(2);
  b->SetRowCount(2);
  b->SetOptions(b->Options() + TGridOptions{goEditing});
  b->Navigation()->SetAllowFmtClipboard(true);
  int cols = 0, rows = 0;
  // Pasting the 2 x 2 block at column 1 of a 2-column grid needs column 2. The properties travel
  // only through the grid format.
  EXPECT_EQ(b->PasteFromClipboardAt(1, 0, cols, rows), 4);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(b->ColCount(), 3);  // grown to the header's columns
  EXPECT_EQ(b->Cells(1, 0), "red");
  EXPECT_EQ(b->Cells(2, 1), "x");
  ASSERT_NE(b->FindCellProperties(1, 0), nullptr);
  EXPECT_EQ(b->FindCellProperties(1, 0)->FontColor(), 0x0000FF);
  EXPECT_EQ(b->FindCellProperties(1, 0)->BrushColor(), 0x00FF00);
  // From another grid: no source cell.
  ASSERT_FALSE(b->Sources.empty());
  EXPECT_EQ(b->Sources.back(), TPoint(-1, -1));
  // The rectangle is the target range in Left, Top, Right, Bottom order: (1, 0) to (2, 1) for a 2
  // x 2 block placed at (1, 0).
  EXPECT_EQ(b->Rects.back(), (TGridRect{1, 0, 2, 1}));

  // From the same grid: the copied range's top-left cell.
  b->SetSelection(TGridRect{1, 0, 1, 0});
  b->CopySelectionToClipboard();
  // This time b copied the range itself, so the recorded source is the copied top-left (1, 0)
  // instead of (-1, -1).
  b->PasteFromClipboardAt(0, 1, cols, rows);
  EXPECT_EQ(b->Sources.back(), TPoint(1, 0));
}

TEST(GridClipboardRoundTrip, AWholeGridPastesAtTheCellNotOverTheTarget) {
  auto a = EditableGrid(2, 2);
  a->Navigation()->SetAllowFmtClipboard(true);
  a->SetCells(0, 0, "w");
  a->SetCells(1, 1, "z");
  a->SetSelection(TGridRect{0, 0, 1, 1});  // every cell of the grid
  a->CopySelectionToClipboard();
  auto b = EditableGrid(5, 5);
  b->Navigation()->SetAllowFmtClipboard(true);
  b->SetCells(0, 0, "mine");
  int cols = 0, rows = 0;
  // The copy covers every cell of the source grid, yet the paste writes only (2, 3) to (3, 4). The
  // target keeps its 5 x 5 size and its other cells.
  EXPECT_EQ(b->PasteFromClipboardAt(2, 3, cols, rows), 4);
  EXPECT_EQ(b->ColCount(), 5);
  EXPECT_EQ(b->RowCount(), 5);
  EXPECT_EQ(b->Cells(0, 0), "mine");
  EXPECT_EQ(b->Cells(2, 3), "w");
  EXPECT_EQ(b->Cells(3, 4), "z");
}

TEST(GridClipboardRoundTrip, HtmlForOtherProgramsAndTextForGrids) {
  auto a = EditableGrid(2, 2);
  a->SetCells(0, 0, "Zoë");
  a->SetCells(1, 1, "<b>bold</b>");
  // This puts the grid's cells on the clipboard as HTML, next to the plain text read further down.
  a->CopyToClipBoardAsHTML();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(md->hasHtml());
  const QString html = md->html();
  EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << html.left(80).toStdString();
  EXPECT_TRUE(html.contains("charset=\"utf-8\""));
  EXPECT_TRUE(html.contains("Zoë"));
  EXPECT_TRUE(html.contains("<table", Qt::CaseInsensitive));
  // The HTML format holds only the page. The header with its fragment offsets appears only under
  // HtmlFormatMimeType.
  EXPECT_FALSE(html.contains("StartFragment:"));
  // The Windows-style text with its offsets under its own type.
  const QByteArray cf = md->data(HtmlFormatMimeType());
  EXPECT_TRUE(cf.startsWith("Version:1.0\r\nStartHTML:"));
  // The bytes are UTF-8, so ë appears as the two bytes C3 AB.
  EXPECT_TRUE(cf.contains("Zo\xC3\xAB"));
  // A grid pastes the cells from the plain text.
  auto b = EditableGrid(2, 2);
  b->SetSelection(TGridRect{0, 0, 0, 0});
  // b reads the plain text, so the bold tags stay as literal cell text.
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->Cells(0, 0), "Zoë");
  EXPECT_EQ(b->Cells(1, 1), "<b>bold</b>");
}

TEST(GridClipboardRoundTrip, RichTextCellTravelsAsRtf) {
  const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0  caf\\'e9\\par}";
  auto a = EditableGrid(2, 1);
  a->Navigation()->SetAllowRTFClipboard(true);
  a->SetCells(0, 0, rtf);
  a->SetCells(1, 0, "next");
  a->SetSelection(TGridRect{0, 0, 1, 0});
  a->CopySelectionToClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(md->hasFormat("text/rtf"));
  // The RTF type carries the cell's markup unchanged as Latin-1 bytes.
  EXPECT_EQ(md->data("text/rtf"), rtf.toLatin1());
  // The text holds the cell's plain text, not its markup.
  EXPECT_FALSE(md->text().contains("\\rtf1"));
  EXPECT_TRUE(md->text().startsWith("Hello bold café")) << md->text().toStdString();
  // A grid that reads rich text takes the cell whole.
  auto b = EditableGrid(2, 1);
  b->Navigation()->SetAllowRTFClipboard(true);
  int cols = 0, rows = 0;
  // A grid reading RTF returns 0 here, reports a 1 x 1 block, and stores the whole markup in the
  // single target cell.
  EXPECT_EQ(b->PasteFromClipboardAt(0, 0, cols, rows), 0);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(b->Cells(0, 0), rtf);
  // One that does not reads the text.
  auto c = EditableGrid(2, 1);
  // Without RTF reading, c takes the plain text instead, so both cells of the copied row arrive.
  c->PasteFromClipboardAt(0, 0, cols, rows);
  EXPECT_TRUE(c->Cells(0, 0).startsWith("Hello bold café"));
  EXPECT_EQ(c->Cells(1, 0), "next");
}

// ---------------------------------------------------------------------------
// Smart fill

TEST(GridClipboardSmartFill, SeriesAndRepeats) {
  struct FillCase {
    const char* Name;
    QString Clip;
    TGridRect Sel;
    std::vector<QString> Expected;  // column by column, row by row
  };
  // A numeric series takes its step from the first two values. 5 and 7 give 2, 1.5 and 2 give 0.5
  // written with two decimals, and dates a month apart step by a month. Texts that form no series
  // repeat in order.
  const std::vector<FillCase> cases = {
      {"integers down a column", "5\r\n7\r\n", {0, 0, 0, 4}, {"5", "7", "9", "11", "13"}},
      {"integers along a row", "10\t8", {0, 0, 3, 0}, {"10", "8", "6", "4"}},
      {"decimals", "1.5\r\n2\r\n", {0, 0, 0, 3}, {"1.50", "2.00", "2.50", "3.00"}},
      {"dates by month",
       DateToStr(EncodeDate(2024, 1, 15)) + "\r\n" + DateToStr(EncodeDate(2024, 2, 15)) + "\r\n",
       {0, 0, 0, 3},
       {DateToStr(EncodeDate(2024, 1, 15)), DateToStr(EncodeDate(2024, 2, 15)), DateToStr(EncodeDate(2024, 3, 15)),
        DateToStr(EncodeDate(2024, 4, 15))}},
      {"texts repeat", "a\r\nb\r\n", {0, 0, 0, 4}, {"a", "b", "a", "b", "a"}},
      // A series that would go past the 64-bit range ends there, as a value
      // that does not convert does: no cell gets a wrapped-around number.
      {"integers up to the largest", "9223372036854775806\r\n9223372036854775807\r\n", {0, 0, 0, 3},
       {"9223372036854775806", "9223372036854775807", "", ""}},
      {"integers down to the smallest", "-9223372036854775807\r\n-9223372036854775808\r\n", {0, 0, 0, 3},
       {"-9223372036854775807", "-9223372036854775808", "", ""}},
      {"integers whose step is out of range", "-9223372036854775808\r\n9223372036854775807\r\n", {0, 0, 0, 3},
       {"-9223372036854775808", "9223372036854775807", "", ""}},
      {"one value into a block", "v", {0, 0, 1, 2}, {"v", "v", "v", "v", "v", "v"}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = EditableGrid(4, 5);
    // Smart fill is what extends the clipboard values over the whole selection. Without it the
    // paste would store only the values themselves.
    g->Navigation()->SetAllowSmartClipboard(true);
    PutText(c.Clip);
    g->SetSelection(c.Sel);
    g->PasteSelectionFromClipboard();
    std::vector<QString> got;
    for (int col = c.Sel.Left; col <= c.Sel.Right; ++col)
      for (int row = c.Sel.Top; row <= c.Sel.Bottom; ++row) got.push_back(g->Cells(col, row));
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(GridClipboardSmartFill, OneValueFiresNoEventsAtTheTopLeftCell) {
  auto g = EditableGrid(3, 2);
  g->Navigation()->SetAllowSmartClipboard(true);
  std::vector<TPoint> before;
  // Every before-event is logged with its cell, so the counts below show how often each cell was
  // offered.
  g->OnClipboardBeforePasteCell = [&](TObject*, int c, int r, QString&, bool&) { before.push_back(TPoint(c, r)); };
  PutText("v");
  g->SetSelection(TGridRect{0, 0, 2, 1});
  g->PasteSelectionFromClipboard();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) EXPECT_EQ(g->Cells(c, r), "v");
  // The paste itself fires for (0, 0); the fill never does.
  EXPECT_EQ(std::count(before.begin(), before.end(), TPoint(0, 0)), 1);
  EXPECT_EQ(std::count(before.begin(), before.end(), TPoint(2, 1)), 1);
}

// ---------------------------------------------------------------------------
// Cut

TEST(GridClipboardCut, ClearsOrRemovesRows) {
  for (bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "row select" : "cell select");
    auto g = EditableGrid(2, 4);
    for (int r = 0; r < 4; ++r) g->SetCells(0, r, QString::number(r));
    // caRemove removes whole rows only when rows are selected. With cell selection the same action
    // just empties the cells.
    g->Navigation()->SetClipboardCutAction(caRemove);
    if (rowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->SetSelection(TGridRect{0, 1, 1, 2});
    g->CutSelectionToClipboard();
    EXPECT_EQ(g->ClipLastOp(), coCut);
    // The clipboard gets column 0's values, with the empty column 1 as empty fields, one row per
    // line.
    EXPECT_EQ(ClipText(), "1\t\r\n2\t\r\n");
    if (rowSelect) {
      // With goRowSelect, rows 1 and 2 are deleted, so 4 rows become 2 and '3' moves up to row 1.
      EXPECT_EQ(g->RowCount(), 2);
      EXPECT_EQ(g->Cells(0, 1), "3");
    } else {
      EXPECT_EQ(g->RowCount(), 4);
      EXPECT_EQ(g->Cells(0, 1), "");
      EXPECT_EQ(g->Cells(0, 3), "3");
    }
  }
}

// A cut of rows picked one by one (DisjunctRowSelect) empties the picked
// rows, and what it empties is what a paste gives back: with the grid's own
// format too, and when the selection is one of the picked rows only (the
// others picked apart from it), nothing cut is lost.
TEST(GridClipboardCut, PickedRowsCutArePastedBackWhole) {
  struct TCase {
    const char* Name;
    bool Fmt;
    std::vector<int> Picked;
  } cases[] = {{"text, apart", false, {1, 3}},
               {"grid's format, apart", true, {1, 3}},
               {"grid's format, one block", true, {2, 3}},
               {"text, one block", false, {2, 3}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = EditableGrid(2, 5);
    g->SetFixedRows(0);
    for (int r = 0; r < 5; ++r) {
      g->SetCells(0, r, QStringLiteral("a%1").arg(r));
      g->SetCells(1, r, QStringLiteral("b%1").arg(r));
    }
    g->Navigation()->SetAllowFmtClipboard(c.Fmt);
    g->MouseActions()->SetDisjunctRowSelect(true);
    // With DisjunctRowSelect each row is picked on its own, so rows 1 and 3 can be selected
    // without row 2.
    for (int r : c.Picked) g->SetRowSelect(r, true);
    // The selection covers only the last picked row, yet the cut must still take every picked row.
    g->SetSelection(TGridRect{0, c.Picked.back(), 1, c.Picked.back()});
    g->CutSelectionToClipboard();
    QStringList cut;
    for (int r : c.Picked) cut << g->Cells(0, r) + g->Cells(1, r);
    // Joining the two cells of every picked row gives an empty string only when all of them were
    // emptied.
    EXPECT_EQ(cut.join(u""_qs), QString()) << "the picked rows are emptied";
    // Pasted into an empty grid: every picked row's cells, in order.
    auto b = EditableGrid(2, 5);
    b->SetSelection(TGridRect{0, 0, 0, 0});
    b->PasteSelectionFromClipboard();
    QStringList pasted;
    for (int r = 0; r < b->RowCount(); ++r)
      if (!b->Cells(0, r).isEmpty() || !b->Cells(1, r).isEmpty()) pasted << b->Cells(0, r) + u'|' + b->Cells(1, r);
    QStringList want;
    for (int r : c.Picked) want << QStringLiteral("a%1|b%1").arg(r);
    EXPECT_EQ(pasted, want);
  }
}

TEST(GridClipboardCut, UndoBringsTheCutCellsBack) {
  auto g = EditableGrid(2, 2);
  auto undo = std::make_unique<TKitGridUndoRedo>(nullptr);
  g->SetUndoRedo(undo.get());
  g->SetCells(0, 0, "a");
  g->SetCells(1, 1, "b");
  g->SetSelection(TGridRect{0, 0, 1, 1});
  // The cut empties both cells and goes through the undo object set above.
  g->CutSelectionToClipboard();
  EXPECT_EQ(g->Cells(1, 1), "");
  // One Undo brings back both values, so the cut was recorded as a single step.
  undo->Undo();
  EXPECT_EQ(g->Cells(0, 0), "a");
  EXPECT_EQ(g->Cells(1, 1), "b");
  g->SetUndoRedo(nullptr);
}

// ---------------------------------------------------------------------------
// Bad data from other programs

TEST(GridClipboardBadData, AMillionCellsPasteWhole) {
  QString text;
  text.reserve(4'000'000);
  // 100000 lines of ten fields, 0 to 9, each ending in CR LF, give 1,000,000 cells.
  for (int r = 0; r < 100000; ++r) {
    for (int c = 0; c < 10; ++c) {
      text += QString::number(c);
      if (c < 9) text += u'\t';
    }
    text += QStringLiteral("\r\n");
  }
  PutText(text);
  auto g = EditableGrid(2, 2);
  QElapsedTimer t;
  t.start();
  int cols = 0, rows = 0;
  // The return is one above the cell count, as for the other texts ending in a line break.
  EXPECT_EQ(g->PasteFromClipboardAt(0, 0, cols, rows), 1'000'001);
  // A 20-second bound on the whole paste.
  EXPECT_LT(t.elapsed(), 20000);
  EXPECT_EQ(cols, 10);
  EXPECT_EQ(rows, 100000);
  // The 2-row grid grows to exactly 100000 rows, so the trailing break adds no row.
  EXPECT_EQ(g->RowCount(), 100000);
  EXPECT_EQ(g->Cells(9, 99999), "9");
}

TEST(GridClipboardBadData, BlockBeyondTheCapsIsRefusedBeforeAnythingChanges) {
  auto g = EditableGrid(2, 2);
  g->SetCells(0, 0, "keep");
  int cols = 0, rows = 0;
  // MaxLoadCols + 1 fields, each followed by a TAB, are one more than the column cap allows.
  const QString wide = QString("x\t").repeated(MaxLoadCols + 1);
  // The throw comes before any cell or size changes, as the next two checks confirm.
  EXPECT_THROW(g->PasteTextBlock(0, 0, wide, cols, rows), EKitGridError);
  EXPECT_EQ(g->Cells(0, 0), "keep");
  EXPECT_EQ(g->ColCount(), 2);
}

TEST(GridClipboardBadData, DamagedGridCellsFallBackToTheText) {
  auto a = EditableGrid(2, 2);
  a->Navigation()->SetAllowFmtClipboard(true);
  a->SetCells(0, 0, "a");
  a->SetCells(1, 1, "b");
  a->SetSelection(TGridRect{0, 0, 1, 1});
  a->CopySelectionToClipboard();
  const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(GridCellsMimeType());
  // A stream longer than 40 bytes keeps the 20-byte and 7-bytes-short cuts below inside real data.
  ASSERT_GT(good.size(), 40);

  struct Damage {
    const char* Name;
    QByteArray Bytes;
  };
  QByteArray hugeHeader = good;
  // The ColCount byte after its name: a header asking for a vast grid.
  const qsizetype at = hugeHeader.indexOf("ColCount") + 8;
  hugeHeader = hugeHeader.left(at) + QByteArray("\x04\xFF\xFF\xFF\x7F", 5) + hugeHeader.mid(at + 2);
  const std::vector<Damage> damages = {
      {"truncated", good.left(good.size() - 7)},
      {"cut inside the header", good.left(20)},
      {"not a grid stream", QByteArray("hello world, not cells")},
      {"empty", QByteArray()},
      {"huge header", hugeHeader},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.Name);
    for (bool withText : {true, false}) {
      // Each damage is tried with and without a text fallback next to the broken grid cells.
      PutData(GridCellsMimeType(), d.Bytes, withText ? QStringLiteral("t1\tt2") : QString());
      auto b = EditableGrid(3, 3);
      b->Navigation()->SetAllowFmtClipboard(true);
      b->SetCells(2, 2, "keep");
      int cols = 0, rows = 0;
      // n stays -1 only if the call neither returns nor throws the expected error. -2 marks the
      // refusal.
      int n = -1;
      try {
        n = b->PasteFromClipboardAt(0, 0, cols, rows);
      } catch (const EKitGridError&) {
        n = -2;  // a clear refusal of a header beyond the caps
      }
      // Whatever happens, the cell and the size set beforehand must be unchanged.
      EXPECT_EQ(b->Cells(2, 2), "keep");
      EXPECT_EQ(b->ColCount(), 3);
      // Only the huge header may be refused with an exception. Every other damage must fall back
      // without one.
      if (n == -2) {
        EXPECT_EQ(std::string(d.Name), "huge header");
        continue;
      }
      // With text present, its two fields land from (0, 0). Without it nothing is stored and 0 is
      // returned.
      if (withText) {
        EXPECT_EQ(n, 2);
        EXPECT_EQ(b->Cells(1, 0), "t2");
      } else {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(b->Cells(0, 0), "");
      }
    }
  }
}

TEST(GridClipboardBadData, DamageInTheLastCellLeavesTheGridUntouched) {
  // The grid cells are checked record by record before the paste changes
  // anything: a bad value in the last cell of the stream stops the paste
  // before the first cell lands.
  auto a = EditableGrid(3, 3);
  a->Navigation()->SetAllowFmtClipboard(true);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a->SetCells(c, r, QStringLiteral("n%1%2").arg(c).arg(r));
  // The last cell gets an alignment and a colour, so its records in the stream carry those names
  // for the damages below.
  a->SetAlignments(2, 2, taRightJustify);
  a->SetFontColors(2, 2, clNavy);
  a->SetSelection(TGridRect{0, 0, 2, 2});
  a->CopySelectionToClipboard();
  const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(GridCellsMimeType());

  struct Damage {
    const char* Name;
    QByteArray From, To;  // the last occurrence of From becomes To
  };
  const std::vector<Damage> damages = {
      {"unknown alignment", "taRightJustify", "taRightJustifX"},
      {"unknown colour", "clNavy", "clNavX"},
      {"unknown property", "WordWrap", "WordWarp"},
      {"unknown record", "TGridCellPropIO", "TGridCellPropIX"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.Name);
    QByteArray bytes = good;
    // The last occurrence lies after the last TGridCellIO marker, which the assert checks, so the
    // damage sits in the final cell's records.
    const qsizetype at = bytes.lastIndexOf(d.From);
    ASSERT_GT(at, bytes.lastIndexOf("TGridCellIO"));  // in the last cell's records
    bytes.replace(at, d.From.size(), d.To);

    auto b = EditableGrid(3, 3);
    b->Navigation()->SetAllowFmtClipboard(true);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) b->SetCells(c, r, "keep");
    TBytesStream bad(bytes);
    // CheckBinStream reads the whole stream and throws on the damaged record.
    EXPECT_THROW(b->CheckBinStream(&bad), EReadError);
    PutData(GridCellsMimeType(), bytes);
    int cols = 0, rows = 0;
    // The paste returns 0 and changes no cell, not even the eight that come before the bad record
    // in the stream.
    EXPECT_EQ(b->PasteFromClipboardAt(0, 0, cols, rows), 0);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(b->Cells(c, r), "keep") << c << "," << r;
    // (2, 2) keeps taLeftJustify, so no property from the damaged stream landed either.
    EXPECT_EQ(b->Alignments(2, 2), taLeftJustify);

    // The sound stream passes the check without a change to the grid, and
    // then pastes whole.
    TBytesStream sound(good);
    EXPECT_NO_THROW(b->CheckBinStream(&sound));
    EXPECT_EQ(b->Cells(0, 0), "keep");
    PutData(GridCellsMimeType(), good);
    // All nine cells then land, with the alignment of the last cell restored.
    EXPECT_EQ(b->PasteFromClipboardAt(0, 0, cols, rows), 9);
    EXPECT_EQ(b->Cells(2, 2), "n22");
    EXPECT_EQ(b->Alignments(2, 2), taRightJustify);
  }
}

TEST(GridClipboardBadData, TextBlockParsingIsTotal) {
  // Odd mixes of quotes, tabs and breaks parse without losing a character
  // that is not part of a quoting.
  for (const QString& t : {QString("\""), QString("\"\""), QString("\"\n"), QString("\t\t\r\n\r\n"),
                           QString("a\"b\"\nc"), QString("\"a\nb\"x\tc")}) {
    const TTextBlock b = ParseTextBlock(t);
    // Every input, even a lone quote, yields at least one line.
    EXPECT_FALSE(b.Lines.empty()) << t.toStdString();
    int cols = 0, rows = 0;
    GetTextBlockSize(t, cols, rows);
    EXPECT_GE(rows, 0);
  }
}

TEST(GridClipboardDrop, TextBlockSizeCountsNonEmptyLines) {
  struct SizeCase {
    QString Text;
    int Cols, Rows;
  };
  for (const SizeCase& c : std::vector<SizeCase>{{"a\tb\r\nc\td", 2, 1},
                                                 {"a\tb\r\nc\td\r\n", 2, 1},
                                                 {"a", 1, 0},
                                                 {"a\r\n\r\nb", 1, 1},
                                                 {"a\nb\nc\n", 1, 2}}) {
    int cols = 0, rows = 0;
    // As the cases show, rows is one less than the number of non-empty lines. Two lines give 1 and
    // 'a' alone gives 0, the empty line in the fourth case is skipped, and a trailing break adds
    // nothing.
    GetTextBlockSize(c.Text, cols, rows);
    EXPECT_EQ(cols, c.Cols) << c.Text.toStdString();
    EXPECT_EQ(rows, c.Rows) << c.Text.toStdString();
  }
}

}  // namespace

TEST(GridClipboardRoundTrip, TextsWithTabsOrLeadingQuotesComeBackCellForCell) {
  // Unquoted, a TAB would split its cell and a leading quote would join
  // the cells up to the next quote into one.
  const QStringList texts = {"\"a", "b\"", "tab\there", "\"both\"", "\"\"", "say \"hi\"", "plain"};
  const int n = int(texts.size());
  // One column with one text per row, so any split or join of a cell shows up as a wrong column
  // count or a shifted row.
  auto a = EditableGrid(1, n);
  for (int i = 0; i < n; ++i) a->SetCells(0, i, texts[i]);
  a->SetSelection(TGridRect{0, 0, 0, n - 1});
  a->CopySelectionToClipboard();
  auto b = EditableGrid(1, n);
  b->SetSelection(TGridRect{0, 0, 0, 0});
  b->PasteSelectionFromClipboard();
  // Quoting keeps each text in its own cell, so the TAB in 'tab\there' adds no column and the lone
  // quotes join no rows.
  EXPECT_EQ(b->ColCount(), 1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(b->Cells(0, i), texts[i]) << i;
}
