// The grid's writers and readers on grids with hidden columns and contracted
// nodes: without SaveHiddenCells each writer writes the shown cells, each
// from its own real column; with it, the writers that honour it write the
// hidden columns and the rows of contracted nodes too, and leave the nodes
// contracted afterwards.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "grid/model/KitGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printing.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridcoordiotest {

// Four columns A..D over five rows, no fixed cells; each cell holds "@",
// its column letter and row number ("@B3"). Column B is hidden; rows 1 to 3 form
// a node, contracted, so rows 2 and 3 are hidden too.
std::unique_ptr<TKitStringGrid> HiddenGrid() {
  auto g = NewGrid();
  g->SetColCount(4);
  g->SetRowCount(5);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, u'@' + QString(QChar(u'A' + c)) + QString::number(r));
  g->AddNode(1, 3);
  g->ContractNode(1);
  g->HideColumn(1);
  return g;
}

QString ReadAll(const QString& File, bool Utf16 = false) {
  QFile f(File);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray b = f.readAll();
  if (Utf16) return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
  return QString::fromUtf8(b);
}

// The cell names ("A0" .. "D4") a text holds, each written after "@".
std::set<QString> NamesIn(const QString& Text) {
  std::set<QString> out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 5; ++r) {
      const QString name = QString(QChar(u'A' + c)) + QString::number(r);
      if (Text.contains(u'@' + name)) out.insert(name);
    }
  return out;
}

std::set<QString> Names(const QString& Cols, const QString& Rows) {
  std::set<QString> out;
  for (QChar c : Cols)
    for (QChar r : Rows) out.insert(QString(c) + r);
  return out;
}

QString Joined(const std::set<QString>& S) {
  QStringList l(S.begin(), S.end());
  return l.join(u' ');
}

struct TWriterCase {
  const char* Name;
  bool HonoursHidden;  // writes hidden columns and contracted rows with SaveHiddenCells
  std::function<QString(TKitStringGrid&, const QString& Dir)> Write;
};

const TWriterCase kWriters[] = {
    {"text file", true,
     [](TKitStringGrid& g, const QString& dir) {
       g.SaveToFile(dir + u"/g.txt"_qs, true);
       return ReadAll(dir + u"/g.txt"_qs);
     }},
    {"text stream", false,
     [](TKitStringGrid& g, const QString&) {
       TMemoryStream ms;
       g.SaveToStream(&ms);
       return QString::fromUtf16(static_cast<const char16_t*>(ms.Memory()), ms.Size() / 2);
     }},
    {"binary stream", true,
     [](TKitStringGrid& g, const QString&) {
       TMemoryStream ms;
       g.SaveToBinStream(&ms);
       ms.SetPosition(0);
       auto back = NewGrid();
       back->LoadFromBinStream(&ms);
       QString all;
       for (int r = 0; r < back->RowCount(); ++r)
         for (int c = 0; c < back->ColCount(); ++c) all += back->Cells(c, r) + u' ';
       return all;
     }},
    {"ASCII", true, [](TKitStringGrid& g, const QString&) { return g.AsciiText(); }},
    {"fixed width", true,
     [](TKitStringGrid& g, const QString& dir) {
       TIntList pos(0, 0);
       g.SaveToFixed(dir + u"/g.fix"_qs, &pos);
       return ReadAll(dir + u"/g.fix"_qs);
     }},
    {"XML", true, [](TKitStringGrid& g, const QString&) { return g.XMLText(u"list"_qs, u"rec"_qs, nullptr, false); }},
    {"JSON", false,
     [](TKitStringGrid& g, const QString&) {
       QString json;
       g.SaveToJSON(QString(), nullptr, json);
       return json;
     }},
    {"HTML", false, [](TKitStringGrid& g, const QString& dir) { return g.SaveToHTMLString(dir + u"/"_qs); }},
    {"CSV", true,
     [](TKitStringGrid& g, const QString& dir) {
       g.SaveToCSV(dir + u"/g.csv"_qs, true);
       return ReadAll(dir + u"/g.csv"_qs);
     }},
};

TEST(GridCoordinatesWriters, WithoutSaveHiddenCellsEachShownCellComesFromItsRealColumn) {
  for (const auto& w : kWriters) {
    SCOPED_TRACE(w.Name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto g = HiddenGrid();
    const QString text = w.Write(*g, dir.path());
    EXPECT_EQ(Joined(NamesIn(text)), Joined(Names(u"ACD"_qs, u"014"_qs))) << text.toStdString();
  }
}

TEST(GridCoordinatesWriters, WithSaveHiddenCellsHiddenColumnsAndContractedRowsAreWritten) {
  for (const auto& w : kWriters) {
    SCOPED_TRACE(w.Name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto g = HiddenGrid();
    g->SetSaveHiddenCells(true);
    const QString text = w.Write(*g, dir.path());
    const std::set<QString> want = w.HonoursHidden ? Names(u"ABCD"_qs, u"01234"_qs) : Names(u"ACD"_qs, u"014"_qs);
    EXPECT_EQ(Joined(NamesIn(text)), Joined(want)) << text.toStdString();
    // The node is contracted again and nothing else changed.
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_TRUE(g->IsHiddenRow(2));
    EXPECT_TRUE(g->IsHiddenRow(3));
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->Cells(2, 2), u"@C4"_qs);
    EXPECT_EQ(g->UpdateCount(), 0);
  }
}

// Rows HideRow hid stay hidden through a save that opens the contracted nodes
// for its write, and an editor open on a shown row below the node keeps its
// text for its own cell: the rows it hides are not handed the text.
TEST(GridCoordinatesWriters, ASaveThatOpensContractedNodesLeavesOtherHiddenRowsAndTheOpenEditorAsTheyWere) {
  for (const auto& w : kWriters) {
    if (!w.HonoursHidden) continue;
    SCOPED_TRACE(w.Name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    // HiddenGrid's rows and two more, real row 5 hidden under no node.
    auto g = NewGrid();
    g->SetParent(form.get());
    g->SetBounds(0, 0, 380, 280);
    g->SetColCount(4);
    g->SetRowCount(7);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 4; ++c) g->SetCells(c, r, u'@' + QString(QChar(u'A' + c)) + QString::number(r));
    g->AddNode(1, 3);
    g->ContractNode(1);
    g->HideColumn(1);
    g->HideRow(5);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    g->SetFocus();
    g->SetCol(1);  // real column 2
    g->SetRow(2);  // real row 4
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Type(u"x"_qs);
    vcltest::Pump();
    ASSERT_TRUE(g->EditorMode());
    g->SetSaveHiddenCells(true);
    w.Write(*g, dir.path());
    vcltest::Pump();
    EXPECT_EQ(g->RowCount(), 4);
    for (int real : {2, 3, 5}) EXPECT_TRUE(g->IsHiddenRow(real)) << "real row " << real;
    EXPECT_EQ(g->AllCells(2, 2), u"@C2"_qs);
    EXPECT_EQ(g->AllCells(2, 3), u"@C3"_qs);
    EXPECT_EQ(g->AllCells(2, 5), u"@C5"_qs);
    EXPECT_EQ(g->UpdateCount(), 0);
    // The editor is where it was, with what was typed, and ends into its cell.
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(g->EditorMode());
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(g->AllCells(2, 4), u"@C4x"_qs);
    EXPECT_EQ(g->AllCells(2, 2), u"@C2"_qs);
    EXPECT_EQ(g->AllCells(2, 3), u"@C3"_qs);
    g.reset();
  }
}

// --- readers -----------------------------------------------------------------
// (A whole-grid binary stream replaces the grid, hidden columns included, by
// design: it is not among these.)

struct TRoundTripCase {
  const char* Name;
  std::function<void(TKitStringGrid&, const QString& Dir)> Save, Load;
  bool HonoursHidden = true;  // with SaveHiddenCells, reads and writes the hidden column too
};

const TRoundTripCase kRoundTrips[] = {
    {"CSV", [](TKitStringGrid& g, const QString& d) { g.SaveToCSV(d + u"/r.csv"_qs, true); },
     [](TKitStringGrid& g, const QString& d) { g.LoadFromCSV(d + u"/r.csv"_qs); }},
    {"text file", [](TKitStringGrid& g, const QString& d) { g.SaveToFile(d + u"/r.txt"_qs, true); },
     [](TKitStringGrid& g, const QString& d) { g.LoadFromFile(d + u"/r.txt"_qs); }},
    {"fixed width",
     [](TKitStringGrid& g, const QString& d) {
       TIntList pos(0, 0);
       g.SaveToFixed(d + u"/r.fix"_qs, &pos);
     },
     [](TKitStringGrid& g, const QString& d) {
       // Fields two characters wide, three or (with SaveHiddenCells) four.
       TIntList pos(0, 0);
       for (int p = 1; p <= (g.SaveHiddenCells() ? 9 : 7); p += 2) pos.Add(p);
       g.LoadFromFixed(d + u"/r.fix"_qs, &pos);
     }},
    {"XML", [](TKitStringGrid& g, const QString& d) { g.SaveToXML(d + u"/r.xml"_qs, u"l"_qs, u"r"_qs, nullptr, true); },
     [](TKitStringGrid& g, const QString& d) { g.LoadFromXML(d + u"/r.xml"_qs); }},
    // A workbook holds the shown columns in either setting.
    {"workbook", [](TKitStringGrid& g, const QString& d) { g.SaveToXLS(d + u"/r.xlsx"_qs, true); },
     [](TKitStringGrid& g, const QString& d) { g.LoadFromXLS(d + u"/r.xlsx"_qs); }, false},
};

TEST(GridCoordinatesReaders, LoadingIntoAGridWithAHiddenColumnFillsTheShownColumns) {
  for (const auto& t : kRoundTrips) {
    for (bool saveHidden : {false, true}) {
      SCOPED_TRACE(std::string(t.Name) + (saveHidden ? " with SaveHiddenCells" : " without SaveHiddenCells"));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      auto g = NewGrid();
      g->SetColCount(4);
      g->SetRowCount(2);
      g->SetFixedCols(0);
      g->SetFixedRows(0);
      for (int c = 0; c < 4; ++c) {
        g->SetCells(c, 0, QString(QChar(u'A' + c)));
        g->SetCells(c, 1, QString(QChar(u'a' + c)));
      }
      g->HideColumn(1);
      g->SetSaveHiddenCells(saveHidden);
      t.Save(*g, dir.path());
      // Another grid of the same shape, its hidden column holding "kept".
      auto h = NewGrid();
      h->SetColCount(4);
      h->SetRowCount(2);
      h->SetFixedCols(0);
      h->SetFixedRows(0);
      h->SetCells(1, 0, u"kept"_qs);
      h->HideColumn(1);
      h->SetSaveHiddenCells(saveHidden);
      t.Load(*h, dir.path());
      QString shown;
      for (int c = 0; c < h->ColCount(); ++c) shown += h->Cells(h->RealColIndex(c), 0);
      EXPECT_EQ(shown, u"ACD"_qs);
      EXPECT_EQ(h->ColCount(), 3);
      EXPECT_EQ(h->Cells(1, 0), saveHidden && t.HonoursHidden ? u"B"_qs : u"kept"_qs);
    }
  }
}

// --- printing ----------------------------------------------------------------

TEST(GridCoordinatesPrint, AColumnRightOfAHiddenOnePrintsItsOwnCells) {
  auto g = NewGrid();
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g->SetCells(c, r, QStringLiteral("c%1").arg(c));
  // Real column 1 green, real column 2 blue, by real column.
  for (int r = 1; r < 4; ++r) {
    g->SetColors(1, r, 0x00C000);
    g->SetColors(2, r, 0xC00000);
  }
  g->SetColWidths(1, 60);
  g->SetColWidths(2, 200);  // the blue column is the wide one
  g->HideColumn(1);
  g->PrintSettings()->SetNoAutoSize(true);
  QImage image(700, 900, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image, 96);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    g->PrintPreview(&canvas, TRect(0, 0, 700, 900));
    canvas.SetHandle(nullptr);
  }
  DeleteDC(dc);
  ASSERT_TRUE(image.save(testsupport::TestOutputFolder() + "/grid-print-hidden-column.png"));
  EXPECT_EQ(probe::Count(image, probe::NearTo(qRgb(0, 192, 0), 30)), 0);  // the hidden column
  const QRect blue = probe::Box(image, probe::NearTo(qRgb(0, 0, 192), 30));
  ASSERT_FALSE(blue.isEmpty());
  EXPECT_GT(blue.width(), 120);  // printed at its own width
}

// --- the clipboard -------------------------------------------------------------

TEST(GridCoordinatesClipboard, TheRichTextOfACopyIsTheFirstShownCellsOwn) {
  const QString rtf = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 shown\\par}"_qs;
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetRowCount(1);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->Navigation()->SetAllowRTFClipboard(true);
  g->SetCells(0, 0, u"hidden"_qs);
  g->SetCells(1, 0, rtf);
  g->SetCells(2, 0, u"last"_qs);
  g->HideColumn(0);  // shows the rich text cell first
  g->SetSelection(TGridRect{0, 0, 1, 0});
  g->CopySelectionToClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(md, nullptr);
  ASSERT_TRUE(md->hasFormat(u"text/rtf"_qs));
  EXPECT_EQ(md->data(u"text/rtf"_qs), rtf.toLatin1());
}

}  // namespace gridcoordiotest

namespace gridcoordiotest {

// --- a range of columns with SaveHiddenCells ---------------------------------------

// Columns A..E in one row, B hidden (so C, D, E show as columns 1, 2, 3). A
// range of display columns saved (or read as the selection's text) with
// SaveHiddenCells gives the real columns it spans, the hidden ones among
// them included, and no shown column outside it.
TEST(GridCoordinatesWriters, ARangeWithSaveHiddenCellsWritesTheColumnsItSpans) {
  struct TWriter {
    const char* Name;
    std::function<QString(TKitStringGrid&, const TGridRect&, const QString& Dir)> Write;
  };
  const TWriter writers[] = {
      {"CSV",
       [](TKitStringGrid& g, const TGridRect& r, const QString& dir) {
         g.SaveToCSV(dir + u"/range.csv"_qs, r, true);
         return ReadAll(dir + u"/range.csv"_qs);
       }},
      {"binary stream",
       [](TKitStringGrid& g, const TGridRect& r, const QString&) {
         TMemoryStream ms;
         g.SaveRectToBinStream(TRect(r.Left, r.Top, r.Right, r.Bottom), &ms, true);
         ms.SetPosition(0);
         auto back = NewGrid();
         back->SetColCount(8);
         back->SetRowCount(2);
         back->LoadAtPointFromBinStream(TPoint(0, 0), &ms);
         QString all;
         for (int c = 0; c < back->ColCount(); ++c) all += back->Cells(c, 0) + u' ';
         return all;
       }},
  };
  const TWriter selection = {"selected text", [](TKitStringGrid& g, const TGridRect& r, const QString&) {
                                g.SetSelection(r);
                                return g.SelectedText();
                              }};
  struct TCase {
    int Left, Right;
    const char* Columns;  // the letters written
  };
  const TCase cases[] = {{2, 3, "DE"}, {0, 1, "ABC"}, {1, 2, "BCD"}, {0, 3, "ABCDE"}, {3, 3, "E"}};
  for (const TWriter& w : {writers[0], writers[1], selection})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(w.Name) + " " + std::to_string(c.Left) + ".." + std::to_string(c.Right));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      auto g = NewGrid();
      g->SetColCount(5);
      g->SetRowCount(1);
      g->SetFixedCols(0);
      g->SetFixedRows(0);
      for (int k = 0; k < 5; ++k) g->SetCells(k, 0, u'@' + QString(QChar(u'A' + k)) + u'0');
      g->HideColumn(1);
      g->SetSaveHiddenCells(true);
      const QString text = w.Write(*g, TGridRect{c.Left, 0, c.Right, 0}, dir.path());
      QString letters;
      for (QChar k : u"ABCDE"_qs)
        if (text.contains(u'@' + QString(k) + u'0')) letters += k;
      EXPECT_EQ(letters, QString::fromLatin1(c.Columns)) << text.toStdString();
    }
}

}  // namespace gridcoordiotest

namespace gridcoordiotest {

// --- a file read back into the grid it came from ---------------------------------------

// Rows A..F (each cell holds its row's letter) over four columns, B hidden;
// rows 1 to 3 form a node, contracted. With SaveHiddenCells a reader mirrors
// its writer: the file, which holds the node's rows, loads back into the
// rows it came from (no row twice, none lost once the node is expanded),
// and the node is contracted again.
TEST(GridCoordinatesReaders, AFileReadBackIntoItsGridWithAContractedNodeFillsTheSameRows) {
  for (const auto& t : kRoundTrips) {
    if (!t.HonoursHidden) continue;
    for (bool saveHidden : {false, true}) {
      SCOPED_TRACE(std::string(t.Name) + (saveHidden ? " with SaveHiddenCells" : " without SaveHiddenCells"));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      auto g = NewGrid();
      g->SetColCount(4);
      g->SetRowCount(6);
      g->SetFixedCols(0);
      g->SetFixedRows(0);
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, QString(QChar(u'A' + r)));
      g->AddNode(1, 3);
      g->ContractNode(1);
      g->HideColumn(1);
      g->SetSaveHiddenCells(saveHidden);
      t.Save(*g, dir.path());
      t.Load(*g, dir.path());
      EXPECT_EQ(g->RowCount(), 4);
      EXPECT_TRUE(g->IsHiddenRow(2));
      g->ExpandAll();
      QString rows;
      for (int r = 0; r < g->RowCount(); ++r) rows += g->Cells(0, r);
      EXPECT_EQ(rows, u"ABCDEF"_qs);
    }
  }
}

}  // namespace gridcoordiotest
