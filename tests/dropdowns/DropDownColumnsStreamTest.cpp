// The columns and items of the grid drop-down and of the multi-column
// drop-down through the component stream: every property of a column and
// of an item is written and read back, and what is written is byte for byte
// the stored form kept in tests/dropdowns/data (so streams written by
// earlier builds stay readable and nothing changes what is stored).
//
// TF_WRITE_COLUMN_STREAMS=1 in the environment rewrites the stored forms.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "tests/dropdowns/DropDownTestFolders.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/dropdowns/StreamTestSupport.h"

using namespace droptest;

namespace {

QString DataPath(const char* Name) { return DropDownDataFolder() + u'/' + QString::fromLatin1(Name); }

QByteArray ReadHex(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QByteArray::fromHex(f.readAll().simplified().replace(' ', ""));
}

void WriteHex(const QString& Path, const QByteArray& Data) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const QByteArray hex = Data.toHex();
  for (int i = 0; i < hex.size(); i += 64) f.write(hex.mid(i, 64) + '\n');
}

QByteArray WriteCollection(TCollection* Collection) {
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteCollection(Collection);
  }
  return droptest::StreamBytes(stream);
}

void ReadCollection(const QByteArray& Data, TCollection* Collection) {
  TMemoryStream stream;
  stream.Write(Data.constData(), Data.size());
  stream.SetPosition(0);
  TReader reader(&stream);
  ASSERT_EQ(reader.ReadValue(), vaCollection);
  reader.ReadCollection(Collection);
}

QString FontText(const TFont* F) {
  QString styles;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    styles += F->Style().Contains(s) ? u'1' : u'0';
  return QStringLiteral("%1/%2/%3/%4").arg(F->Name()).arg(F->Size()).arg(F->Color()).arg(styles);
}

// Every stored property of a column or an item, as plain text.
template <class TColumn>
QString ColumnText(const TColumn* C) {
  return QStringLiteral("w%1 c%2 a%3 e%4 f[%5] t%6 h[%7] ww%8 as%9")
      .arg(C->Width())
      .arg(C->Color())
      .arg(int(C->Alignment()))
      .arg(C->Ellipsis())
      .arg(FontText(C->Font()))
      .arg(int(C->ColumnType()))
      .arg(C->Header())
      .arg(C->Wordwrap())
      .arg(C->AutoSize());
}

template <class TItem>
QString ItemText(const TItem* I) {
  QString text = QStringLiteral("i%1 [%2]").arg(I->ImageIndex()).arg(I->Text()->Text());
  if constexpr (requires { I->Tag(); }) text += QStringLiteral(" tag%1").arg(I->Tag());
  return text;
}

template <class TColumns, class TItems>
QStringList Dump(TColumns* Columns, TItems* Items) {
  QStringList out;
  for (int i = 0; i < Columns->Count(); ++i) out << ColumnText(Columns->Items(i));
  for (int i = 0; i < Items->Count(); ++i) out << ItemText(Items->Items(i));
  return out;
}

// Columns: one left at every default, one with every property changed, one
// image column. Items: one empty, one with texts and an image, one whose
// texts hold line breaks, quotes and non-Latin letters.
template <class TDrop, class TColumnTypeEnum>
void Fill(TDrop* D, TColumnTypeEnum ImageType) {
  D->Columns()->Add();
  auto* changed = D->Columns()->Add();
  changed->SetWidth(133);
  changed->SetColor(0x00336699);
  changed->SetAlignment(taRightJustify);
  changed->SetEllipsis(true);
  changed->Font()->SetName(QStringLiteral("DejaVu Serif"));
  changed->Font()->SetSize(13);
  changed->Font()->SetColor(0x000000FF);
  changed->Font()->SetStyle({fsBold, fsItalic});
  changed->SetHeader(QStringLiteral("Größe \"x\""));
  changed->SetWordwrap(true);
  changed->SetAutoSize(true);
  auto* image = D->Columns()->Add();
  image->SetColumnType(ImageType);
  image->SetWidth(24);
  image->SetAlignment(taCenter);

  D->Items()->Add();
  auto* full = D->Items()->Add();
  full->SetImageIndex(4);
  full->Text()->Add(QStringLiteral("Berlin"));
  full->Text()->Add(QStringLiteral("Germany"));
  auto* odd = D->Items()->Add();
  odd->SetImageIndex(0);
  odd->Text()->Add(QStringLiteral("two\nlines"));
  odd->Text()->Add(QString());
  odd->Text()->Add(QStringLiteral("\"Zoë\" & <ß>"));
}

class DropDownColumnsStreamTest : public DropDownFormTest {};

}  // namespace

TEST_F(DropDownColumnsStreamTest, ColumnsAndItemsKeepTheirStoredForm) {
  struct TCase {
    const char* Name;
    // Builds a filled drop-down and one empty one, writes the filled one's
    // columns and items, reads them into the empty one and dumps both.
    std::function<void(QByteArray& Columns, QByteArray& Items, QStringList& Source, QStringList& Read,
                       const QByteArray& StoredColumns, const QByteArray& StoredItems, QStringList& Stored)>
        Run;
  };
  auto gridCase = [this](QByteArray& Columns, QByteArray& Items, QStringList& Source, QStringList& Read,
                         const QByteArray& StoredColumns, const QByteArray& StoredItems, QStringList& Stored) {
    auto* source = new TKitGridDropDown(Form.get());
    Fill(source, kitgriddropdown::ctImage);
    Columns = WriteCollection(source->Columns());
    Items = WriteCollection(source->Items());
    Source = Dump(source->Columns(), source->Items());
    auto* copy = new TKitGridDropDown(Form.get());
    ReadCollection(Columns, copy->Columns());
    ReadCollection(Items, copy->Items());
    Read = Dump(copy->Columns(), copy->Items());
    auto* stored = new TKitGridDropDown(Form.get());
    if (!StoredColumns.isEmpty()) ReadCollection(StoredColumns, stored->Columns());
    if (!StoredItems.isEmpty()) ReadCollection(StoredItems, stored->Items());
    Stored = Dump(stored->Columns(), stored->Items());
  };
  auto multiCase = [this](QByteArray& Columns, QByteArray& Items, QStringList& Source, QStringList& Read,
                          const QByteArray& StoredColumns, const QByteArray& StoredItems, QStringList& Stored) {
    auto* source = new TKitMultiColumnDropDown(Form.get());
    Fill(source, KitMultiColumnDropDown::ctImage);
    source->Items()->Items(1)->SetTag(77);
    source->Items()->Items(2)->SetTag(-5);
    Columns = WriteCollection(source->Columns());
    Items = WriteCollection(source->Items());
    Source = Dump(source->Columns(), source->Items());
    auto* copy = new TKitMultiColumnDropDown(Form.get());
    ReadCollection(Columns, copy->Columns());
    ReadCollection(Items, copy->Items());
    Read = Dump(copy->Columns(), copy->Items());
    auto* stored = new TKitMultiColumnDropDown(Form.get());
    if (!StoredColumns.isEmpty()) ReadCollection(StoredColumns, stored->Columns());
    if (!StoredItems.isEmpty()) ReadCollection(StoredItems, stored->Items());
    Stored = Dump(stored->Columns(), stored->Items());
  };
  const TCase cases[] = {{"griddropdown", gridCase}, {"multicolumn", multiCase}};
  const bool rewrite = qEnvironmentVariableIntValue("TF_WRITE_COLUMN_STREAMS") == 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString columnsPath = DataPath(c.Name) + QStringLiteral("-columns.hex");
    const QString itemsPath = DataPath(c.Name) + QStringLiteral("-items.hex");
    const QByteArray storedColumns = ReadHex(columnsPath);
    const QByteArray storedItems = ReadHex(itemsPath);
    QByteArray columns, items;
    QStringList source, read, stored;
    c.Run(columns, items, source, read, storedColumns, storedItems, stored);
    ASSERT_EQ(source.size(), 6);
    // Read back whole.
    EXPECT_EQ(read, source);
    if (rewrite) {
      WriteHex(columnsPath, columns);
      WriteHex(itemsPath, items);
      continue;
    }
    // Written exactly as before, and the stored form reads back whole.
    ASSERT_FALSE(storedColumns.isEmpty()) << columnsPath.toStdString();
    ASSERT_FALSE(storedItems.isEmpty()) << itemsPath.toStdString();
    EXPECT_EQ(columns.toHex(), storedColumns.toHex());
    EXPECT_EQ(items.toHex(), storedItems.toHex());
    EXPECT_EQ(stored, source);
  }
}
