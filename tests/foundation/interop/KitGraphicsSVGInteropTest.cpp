// The SVG engine against outside programs, on icons nobody here drew: a
// fixed sample of Debian's Adwaita icon theme drawn by the engine on both
// back-ends at 16, 32 and 256 pixels and compared with rsvg-convert's
// pictures; the hand-written cases of svg-cases/ and a corpus of Adwaita
// and Breeze icons drawn at a whole multiple of their own size; and the
// documents the engine saves read back by xmllint and drawn again by
// rsvg-convert. The sheets svg-cases.png and svg-corpus-misses.png show per
// document rsvg-convert's picture, then GDI+'s, then GDI's. The tests skip only when the theme or a
// program is missing (scripts/install-deps installs adwaita-icon-theme,
// librsvg2-bin and libxml2-utils). The comparison sheets go to
// test-output/ next to the binary: per icon rsvg-convert's picture, then
// the engine's with the GDI+ back-end, then with the GDI one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "tests/foundation/interop/SvgCases.h"
#include "tests/support/TestSupport.h"
#include "tools/svg/SvgIconCompare.h"

namespace {

const QString kIconFolder = QStringLiteral("/usr/share/icons/Adwaita/scalable");

QStringList IconFiles() {
  QStringList files;
  QDirIterator it(kIconFolder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// Every thirteenth icon: about fifty, spread over the whole theme.
QStringList Sample() {
  const QStringList files = IconFiles();
  QStringList sample;
  for (qsizetype i = 0; i < files.size(); i += 13) sample << files[i];
  return sample;
}

bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

QString OutputFolder() { return testsupport::TestOutputFolder(); }

struct TRun {
  int ExitCode = -1;
  QByteArray Out, Err;
};

TRun RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  TRun r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    r.Err = "did not finish";
    return r;
  }
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

struct TSampleIcon {
  QString File;
  bool Opacity = false;  // the file uses opacity attributes
  QImage Reference, Native, Gdi;
  svgcompare::TDifference NativeDifference, GdiDifference;
};

// Rows of pictures: rsvg-convert's, GDI+, GDI for each icon, APerRow icons
// to a row, on a grey ground so white icon parts show.
QImage Sheet(const std::vector<const TSampleIcon*>& AIcons, int ASize, int APerRow) {
  const int gap = 4, cell = 3 * ASize + 4 * gap;
  const int rows = (int(AIcons.size()) + APerRow - 1) / APerRow;
  QImage sheet(std::max(1, std::min(APerRow, int(AIcons.size()))) * cell, std::max(1, rows) * (ASize + gap) + gap,
               QImage::Format_RGB32);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  QPainter p(&sheet);
  for (size_t i = 0; i < AIcons.size(); ++i) {
    const int x = int(i) % APerRow * cell + gap, y = int(i) / APerRow * (ASize + gap) + gap;
    p.drawImage(x, y, AIcons[i]->Reference);
    p.drawImage(x + ASize + gap, y, AIcons[i]->Native);
    p.drawImage(x + 2 * (ASize + gap), y, AIcons[i]->Gdi);
  }
  return sheet;
}

struct TSizeCase {
  int Size;
  // Per-pixel tolerance and share of pixels allowed beyond it: the GDI+
  // back-end anti-aliases as rsvg does; the GDI one does not, so its edge
  // pixels differ by up to half the range, and at small sizes edges are
  // most of an icon.
  int NativeTolerance;
  double NativeShare;
  int GdiTolerance;
  double GdiShare;
  // Least share of the sample within those limits (measured on the theme
  // installed by scripts/install-deps; see docs/PERFORMANCE.md).
  double NativeMinimum, GdiMinimum;
};
void PrintTo(const TSizeCase& c, std::ostream* os) { *os << c.Size << " px"; }

}  // namespace

class KitSVGAdwaita : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(KitSVGAdwaita, SampleMatchesRsvgConvert) {
  const TSizeCase c = GetParam();
  const QStringList sample = Sample();
  if (sample.size() < 40) GTEST_SKIP() << "adwaita-icon-theme is not installed (scripts/install-deps installs it)";
  if (!Have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";

  std::vector<TSampleIcon> icons;
  for (const QString& file : sample) {
    SCOPED_TRACE(file.toStdString());
    TSampleIcon icon;
    icon.File = file;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Icons with opacity attributes are counted apart (the engine read
    // only the element's own opacity before it read fill-opacity and
    // stroke-opacity; they match now as well).
    icon.Opacity = f.readAll().contains("opacity");
    icon.Reference = svgcompare::RenderReference(file, c.Size);
    ASSERT_FALSE(icon.Reference.isNull());
    QString error;
    icon.Native = svgcompare::RenderOurs(file, c.Size, true, &error);
    ASSERT_FALSE(icon.Native.isNull()) << error.toStdString();
    icon.Gdi = svgcompare::RenderOurs(file, c.Size, false, &error);
    ASSERT_FALSE(icon.Gdi.isNull()) << error.toStdString();
    icon.NativeDifference = svgcompare::Compare(icon.Native, icon.Reference, c.NativeTolerance);
    icon.GdiDifference = svgcompare::Compare(icon.Gdi, icon.Reference, c.GdiTolerance);
    icons.push_back(std::move(icon));
  }

  int native = 0, gdi = 0, plain = 0, plainNative = 0;
  QStringList plainMisses;
  for (const TSampleIcon& icon : icons) {
    const bool nativeMatches = icon.NativeDifference.BadShare <= c.NativeShare;
    native += nativeMatches;
    gdi += icon.GdiDifference.BadShare <= c.GdiShare;
    if (!icon.Opacity) {
      ++plain;
      plainNative += nativeMatches;
      if (!nativeMatches)
        plainMisses << QStringLiteral("%1 (%2 of the pixels)")
                           .arg(QFileInfo(icon.File).completeBaseName())
                           .arg(icon.NativeDifference.BadShare, 0, 'f', 3);
    }
  }
  const int n = int(icons.size());
  RecordProperty("native_within", native);
  RecordProperty("gdi_within", gdi);
  RecordProperty("sample", n);
  std::printf("  %d px: GDI+ %d of %d, GDI %d of %d, plain icons on GDI+ %d of %d\n", c.Size, native, n, gdi, n,
              plainNative, plain);

  // The sheets: all icons at the small sizes, the ten worst on GDI+ at 256.
  std::vector<const TSampleIcon*> shown;
  for (const TSampleIcon& icon : icons) shown.push_back(&icon);
  std::stable_sort(shown.begin(), shown.end(), [](const TSampleIcon* a, const TSampleIcon* b) {
    return a->NativeDifference.BadShare > b->NativeDifference.BadShare;
  });
  if (c.Size >= 128) shown.resize(std::min<size_t>(shown.size(), 10));
  EXPECT_TRUE(Sheet(shown, c.Size, c.Size >= 128 ? 2 : 8)
                  .save(OutputFolder() + QStringLiteral("/svg-adwaita-%1.png").arg(c.Size), "PNG"));

  EXPECT_GE(plain, 30);
  // Every icon without opacity attributes draws as rsvg-convert draws it on
  // the anti-aliasing back-end.
  EXPECT_EQ(plainNative, plain) << plainMisses.join(QStringLiteral(", ")).toStdString();
  EXPECT_GE(double(native) / n, c.NativeMinimum) << native << " of " << n;
  EXPECT_GE(double(gdi) / n, c.GdiMinimum) << gdi << " of " << n;
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitSVGAdwaita,
                         ::testing::Values(TSizeCase{16, 64, 0.02, 128, 0.10, 0.65, 0.60},
                                           TSizeCase{32, 64, 0.02, 128, 0.05, 0.65, 0.65},
                                           TSizeCase{256, 64, 0.02, 64, 0.02, 0.65, 0.65}),
                         [](const ::testing::TestParamInfo<TSizeCase>& info) {
                           return QStringLiteral("Px%1").arg(info.param.Size).toStdString();
                         });

// What the engine saves is the document it read: xmllint reads it, its
// canonical form equals the original's, and rsvg-convert draws it exactly
// as it draws the original.
TEST(KitSVGInterop, SavedDocumentsReadBackInXmllintAndRsvg) {
  const QStringList sample = Sample();
  if (sample.size() < 40) GTEST_SKIP() << "adwaita-icon-theme is not installed (scripts/install-deps installs it)";
  if (!Have("xmllint")) GTEST_SKIP() << "xmllint is not installed (scripts/install-deps installs libxml2-utils)";
  if (!Have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";
  testsupport::TempDir dir;
  int checked = 0;
  for (const QString& file : sample) {
    SCOPED_TRACE(file.toStdString());
    TKitGraphicsSVGImport doc;
    doc.LoadFromFile(file);
    const QString saved = dir.File(QFileInfo(file).fileName());
    doc.SaveToFile(saved);
    const TRun lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), saved});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Err.toStdString();
    const TRun original = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--c14n"), file});
    const TRun copy = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--c14n"), saved});
    ASSERT_EQ(original.ExitCode, 0) << original.Err.toStdString();
    ASSERT_EQ(copy.ExitCode, 0) << copy.Err.toStdString();
    EXPECT_EQ(copy.Out, original.Out);
    const QImage before = svgcompare::RenderReference(file, 32), after = svgcompare::RenderReference(saved, 32);
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(svgcompare::Compare(after, before, 0).Max, 0);
    // And the engine reads its own output into the same document.
    TKitGraphicsSVGImport again;
    again.LoadFromFile(saved);
    EXPECT_EQ(again.ElementCount(), doc.ElementCount());
    EXPECT_EQ(again.ViewRect().Right, doc.ViewRect().Right);
    ++checked;
  }
  EXPECT_GE(checked, 40);
}

// A document with an internal DTD subset and entities: saved as written
// (the declarations kept, nothing fetched), and xmllint reads the copy.
TEST(KitSVGInterop, DocumentsWithADtdSaveWellFormed) {
  if (!Have("xmllint")) GTEST_SKIP() << "xmllint is not installed (scripts/install-deps installs libxml2-utils)";
  testsupport::TempDir dir;
  TKitGraphicsSVGImport doc;
  doc.LoadFromText(QStringLiteral(
      "<?xml version='1.0'?>\n"
      "<!DOCTYPE svg [<!ENTITY red \"#ff0000\">]>\n"
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 10 10'>"
      "<rect width='5' height='5' fill='&red;'/><text x='1' y='9'>&#233;t&#233;</text></svg>"));
  ASSERT_EQ(doc.ElementCount(), 2);
  EXPECT_EQ(doc.ElementList()[0]->FillColor(), TColor(0x0000FF));
  const QString saved = dir.File(QStringLiteral("dtd.svg"));
  doc.SaveToFile(saved);
  const QByteArray bytes = testsupport::ReadBytes(saved);
  EXPECT_TRUE(bytes.contains("<!ENTITY red")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("&red;")) << "the reference kept as written";
  const TRun lint =
      RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--valid"),
                                      QStringLiteral("--noent"), saved});
  // --valid reports the missing element declarations, but the document
  // must be well-formed: no error of the parser itself.
  EXPECT_FALSE(lint.Err.contains("parser error")) << lint.Err.toStdString();
  const TRun plain = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noent"), saved});
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
  EXPECT_TRUE(plain.Out.contains("fill=\"#ff0000\"")) << plain.Out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(plain.Out).contains(QStringLiteral("été")));
}

// ---------------------------------------------------------------------------
// Documents at their own size: the hand-written cases of each rule the
// engine draws, and a corpus of icons from Debian's themes.

namespace {

// Every document compared, rsvg-convert's pictures made three at a time.
std::vector<svgcompare::TDocumentResult> CompareAll(const std::vector<std::pair<QString, QString>>& AFiles,
                                                    int AMinSide) {
  std::vector<svgcompare::TDocumentResult> results(AFiles.size());
  // The references first, in parallel (separate processes).
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i)
    workers.emplace_back([&] {
      for (size_t k = next++; k < AFiles.size(); k = next++) {
        svgcompare::TDocumentResult& r = results[k];
        r.Feature = AFiles[k].first;
        r.File = AFiles[k].second;
        const QImage natural = svgcompare::RenderReferenceZoomed(r.File, 1);
        if (natural.isNull()) {
          r.ReferenceFailed = true;
          continue;
        }
        const int side = std::max(natural.width(), natural.height());
        r.Zoom = std::clamp((AMinSide + side - 1) / side, 1, 8);
        r.Reference = r.Zoom == 1 ? natural : svgcompare::RenderReferenceZoomed(r.File, r.Zoom);
        r.ReferenceFailed = r.Reference.isNull();
      }
    });
  for (std::thread& t : workers) t.join();
  // Then the engine's, on this thread.
  for (svgcompare::TDocumentResult& r : results) {
    if (r.ReferenceFailed) continue;
    const int w = r.Reference.width(), h = r.Reference.height();
    r.Native = svgcompare::RenderOursSized(r.File, w, h, true, &r.LoadError);
    r.Gdi = svgcompare::RenderOursSized(r.File, w, h, false, &r.LoadError);
    r.NativeDifference = svgcompare::Compare(r.Native, r.Reference, 64);
    r.GdiDifference = svgcompare::Compare(r.Gdi, r.Reference, 64);
  }
  return results;
}

// One row per document: rsvg-convert's picture, the GDI+ back-end's, the
// GDI back-end's, each scaled to ARowHeight pixels high, on grey.
QImage ResultSheet(const std::vector<const svgcompare::TDocumentResult*>& ARows, int ARowHeight, int APerRow) {
  const int gap = 4;
  int cellWidth = 0;
  for (const auto* r : ARows)
    cellWidth =
        std::max(cellWidth, 3 * (r->Reference.width() * ARowHeight / std::max(1, r->Reference.height())) + 4 * gap);
  const int rows = (int(ARows.size()) + APerRow - 1) / APerRow;
  QImage sheet(std::max(1, std::min(APerRow, int(ARows.size())) * cellWidth),
               std::max(1, rows * (ARowHeight + gap) + gap), QImage::Format_RGB32);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  QPainter p(&sheet);
  for (size_t i = 0; i < ARows.size(); ++i) {
    const auto* r = ARows[i];
    const int x0 = int(i) % APerRow * cellWidth + gap, y = int(i) / APerRow * (ARowHeight + gap) + gap;
    const int w = r->Reference.width() * ARowHeight / std::max(1, r->Reference.height());
    const QImage pictures[] = {r->Reference, r->Native, r->Gdi};
    for (int k = 0; k < 3; ++k)
      if (!pictures[k].isNull()) p.drawImage(QRect(x0 + k * (w + gap), y, w, ARowHeight), pictures[k]);
  }
  return sheet;
}

struct TShare {
  int Documents = 0, Native = 0, Gdi = 0;
};

std::map<QString, TShare> Shares(const std::vector<svgcompare::TDocumentResult>& AResults, int AGdiTolerance,
                                 double AGdiShare) {
  std::map<QString, TShare> shares;
  for (const auto& r : AResults) {
    if (r.ReferenceFailed) continue;
    TShare& s = shares[r.Feature];
    ++s.Documents;
    s.Native += r.NativeMatches(0.02);
    s.Gdi += svgcompare::Compare(r.Gdi, r.Reference, AGdiTolerance).BadShare <= AGdiShare;
  }
  return shares;
}

void PrintShares(const std::map<QString, TShare>& AShares) {
  for (const auto& [feature, s] : AShares)
    std::printf("  %-10s %3d documents: GDI+ %3d (%5.1f %%), GDI %3d (%5.1f %%)\n", qPrintable(feature), s.Documents,
                s.Native, 100.0 * s.Native / std::max(1, s.Documents), s.Gdi, 100.0 * s.Gdi / std::max(1, s.Documents));
}

}  // namespace

// Every hand-written case (tests/foundation/interop/svg-cases, one or more
// per rule: units, stroke widths and the pixel grid, gradients, paint
// references, colour forms and opacities, path data, fill and clip rules,
// images, the root's aspect ratio) draws as rsvg-convert draws it: on
// GDI+ within 2 % of the pixels beyond 64, on GDI (no anti-aliasing: its
// edge pixels differ by up to half the range) within 5 % beyond 128.
TEST(KitSVGCases, EveryHandWrittenCaseDrawsAsRsvgConvertDoes) {
  if (!Have("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";
  std::vector<std::pair<QString, QString>> files;
  for (const QString& f : svgcompare::SvgFilesIn(SvgCasesFolder()))
    files.emplace_back(svgcompare::CaseFeature(f), f);
  ASSERT_GE(files.size(), 15u);
  const auto results = CompareAll(files, 128);
  std::vector<const svgcompare::TDocumentResult*> rows;
  for (const auto& r : results) {
    SCOPED_TRACE(r.File.toStdString());
    rows.push_back(&r);
    ASSERT_FALSE(r.ReferenceFailed);
    EXPECT_TRUE(r.LoadError.isEmpty()) << r.LoadError.toStdString();
    EXPECT_LE(r.NativeDifference.BadShare, 0.02) << "GDI+";
    EXPECT_LE(svgcompare::Compare(r.Gdi, r.Reference, 128).BadShare, 0.05) << "GDI";
  }
  PrintShares(Shares(results, 128, 0.05));
  EXPECT_TRUE(ResultSheet(rows, 96, 3).save(OutputFolder() + QStringLiteral("/svg-cases.png"), "PNG"));
}

// The corpus (svgcompare::CorpusFiles: every fourth Adwaita icon, every
// twenty-fifth Breeze icon): the GDI+ back-end draws at least 95 % of the
// documents rsvg-convert draws as it does (at most 2 % of the pixels beyond
// 64), and the GDI back-end, by the same measure, within 5 points of it.
TEST(KitSVGCorpus, IconThemesDrawAsRsvgConvertDraws) {
  if (!Have("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";
  const auto files = svgcompare::CorpusFiles();
  if (files.size() < 200) GTEST_SKIP() << "the icon themes are not installed (scripts/install-deps installs them)";
  const auto results = CompareAll(files, 128);
  const auto shares = Shares(results, 64, 0.02);
  PrintShares(shares);
  TShare all;
  std::vector<const svgcompare::TDocumentResult*> misses;
  for (const auto& [feature, s] : shares) {
    all.Documents += s.Documents;
    all.Native += s.Native;
    all.Gdi += s.Gdi;
  }
  for (const auto& r : results)
    if (!r.ReferenceFailed && !r.NativeMatches(0.02)) misses.push_back(&r);
  const double native = 100.0 * all.Native / std::max(1, all.Documents);
  const double gdi = 100.0 * all.Gdi / std::max(1, all.Documents);
  std::printf("  all        %3d documents: GDI+ %5.1f %%, GDI %5.1f %%\n", all.Documents, native, gdi);
  RecordProperty("documents", all.Documents);
  RecordProperty("gdiplus_percent", QString::number(native, 'f', 1).toStdString());
  RecordProperty("gdi_percent", QString::number(gdi, 'f', 1).toStdString());
  EXPECT_TRUE(ResultSheet(misses, 96, 2).save(OutputFolder() + QStringLiteral("/svg-corpus-misses.png"), "PNG"));
  EXPECT_GE(all.Documents, 300);
  EXPECT_GE(native, 95.0);
  EXPECT_GE(gdi, native - 5.0);
}
