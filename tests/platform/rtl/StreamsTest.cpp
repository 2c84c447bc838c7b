/*
 * Exercises the run-time's stream classes through their public calls: an in-memory stream for
 * reading, writing, seeking, resizing and scalar layout, a bytes stream and a string stream with
 * the same behaviour, file streams under each open mode, and a program resource stream. Contents
 * and FileBytes turn a stream or a file into a byte array, so each test can compare results with
 * expected bytes. MessageOf runs a lambda and returns the exception's class and message as text
 * (the expected strings show "Class: message"), so failures are checked as plain strings.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Encoding.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::MessageOf;

using rtltest::Bytes;

// Reads straight from Memory() for Size() bytes, so the stream's position is not moved and the
// result is a separate copy.
TBytes Contents(TCustomMemoryStream& stream) {
  return TBytes(static_cast<const char*>(stream.Memory()), static_cast<qsizetype>(stream.Size()));
}

// A failed open is recorded as a test failure naming the path, and the test goes on; readAll on
// the unopened file then gives an empty array.
TBytes FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST(TMemoryStreamTest, ReadWriteSeekAndSize) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("hello world", 11), 11);
  EXPECT_EQ(stream.Position(), 11);
  EXPECT_EQ(stream.Size(), 11);
  // After writing 11 bytes, both position and size are 11; seeking 5 back from the end lands on 6,
  // so the 16-byte read below gets only the 5 bytes of "world".
  EXPECT_EQ(stream.Seek(-5, soEnd), 6);
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 16), 5);  // short read answers what it got
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  // From the end, 11 - 6 = 5, so the comma overwrites the space and the size stays 11.
  EXPECT_EQ(stream.Seek(-6, soCurrent), 5);
  stream.Write(",", 1);
  stream.SetPosition(0);
  stream.ReadBuffer(buffer, 11);
  EXPECT_EQ(QByteArray(buffer, 11), "hello,world");
  // ReadBuffer raises when fewer bytes remain than were asked for, unlike Read, which returns a
  // short count.
  EXPECT_EQ(MessageOf([&] { stream.ReadBuffer(buffer, 1); }), "EReadError: Stream read error");
  // A negative position is accepted, but Read and Write then move no bytes and return 0.
  stream.SetPosition(-3);
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Write("x", 1), 0);
}

TEST(TMemoryStreamTest, GapsAndGrowthAreZeroFilled) {
  TMemoryStream stream;
  stream.Write("ab", 2);
  // Setting the position past the end and then writing zero-fills the gap, so bytes 2 to 4 become
  // 0.
  stream.SetPosition(5);
  stream.Write("z", 1);
  EXPECT_EQ(Contents(stream), Bytes({'a', 'b', 0, 0, 0, 'z'}));
  // Growing keeps the position at 6, and the new bytes are zero.
  stream.SetSize(8);
  EXPECT_EQ(Contents(stream), Bytes({'a', 'b', 0, 0, 0, 'z', 0, 0}));
  EXPECT_EQ(stream.Position(), 6);
  stream.SetSize(3);  // the position was beyond: moves to the end
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(Contents(stream), Bytes({'a', 'b', 0}));
  // A negative size is treated as 0 and empties the stream.
  stream.SetSize(-1);
  EXPECT_EQ(stream.Size(), 0);
  stream.Write("q", 1);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(TMemoryStreamTest, ScalarsAreLittleEndian) {
  TMemoryStream stream;
  // Five values are written back to back: 4 + 2 + 1 + 2 + 8 = 17 bytes, with no padding between
  // them.
  stream.WriteData(int32_t{0x01020304});
  stream.WriteData(uint16_t{0xBEEF});
  stream.WriteData(true);
  // A QChar takes two bytes, one UTF-16 code unit.
  stream.WriteData(QChar(u'é'));
  stream.WriteData(1.5);
  EXPECT_EQ(Contents(stream), Bytes({0x04, 0x03, 0x02, 0x01, 0xEF, 0xBE, 0x01, 0xE9, 0x00, 0, 0, 0, 0, 0, 0,
                                     0xF8, 0x3F}));
  stream.SetPosition(0);
  int32_t i = 0;
  uint16_t w = 0;
  bool b = false;
  QChar c;
  double d = 0;
  EXPECT_EQ(stream.ReadData(i), 4);
  EXPECT_EQ(stream.ReadData(w), 2);
  EXPECT_EQ(stream.ReadData(b), 1);
  EXPECT_EQ(stream.ReadData(c), 2);
  EXPECT_EQ(stream.ReadData(d), 8);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_TRUE(b);
  EXPECT_EQ(c, QChar(u'é'));
  EXPECT_EQ(d, 1.5);
  // Only 2 of the 8 bytes an int64 needs are left. ReadData reports the 2 bytes it got but does
  // not assign the variable, so 99 stays.
  stream.SetPosition(stream.Size() - 2);
  int64_t unchanged = 99;
  EXPECT_EQ(stream.ReadData(unchanged), 2);
  EXPECT_EQ(unchanged, 99);
}

TEST(TMemoryStreamTest, CopyFrom) {
  TBytesStream source(TBytes("0123456789"));
  TMemoryStream target;
  source.SetPosition(7);
  // With a count of 0 the source's position of 7 is ignored; it is rewound and all 10 bytes are
  // copied.
  EXPECT_EQ(target.CopyFrom(&source, 0), 10);  // 0: all of it, from the start
  EXPECT_EQ(Contents(target), TBytes("0123456789"));
  source.SetPosition(2);
  // A non-zero count copies from the source's current position, 2, so "234" is appended at the
  // target's position 10, giving 13 bytes.
  EXPECT_EQ(target.CopyFrom(&source, 3), 3);
  EXPECT_EQ(Contents(target), TBytes("0123456789234"));
  // Asking for 50 bytes when only 5 remain in the source raises a read error.
  EXPECT_EQ(MessageOf([&] { target.CopyFrom(&source, 50); }), "EReadError: Stream read error");
}

TEST(TMemoryStreamTest, LoadAndSaveThroughStreamsAndFiles) {
  testsupport::TempDir dir;
  TMemoryStream stream;
  stream.Write("payload", 7);
  stream.SaveToFile(dir.File("out.bin"));
  EXPECT_EQ(FileBytes(dir.File("out.bin")), "payload");

  TMemoryStream loaded;
  loaded.LoadFromFile(dir.File("out.bin"));
  EXPECT_EQ(Contents(loaded), "payload");
  EXPECT_EQ(loaded.Position(), 0);

  TMemoryStream copy;
  copy.Write("previous contents", 17);
  stream.SetPosition(3);
  // LoadFromStream replaces the old 17 bytes with all 7 of the source, copying from its start even
  // though its position is 3.
  copy.LoadFromStream(&stream);
  EXPECT_EQ(Contents(copy), "payload");
  TMemoryStream sink;
  copy.SaveToStream(&sink);
  EXPECT_EQ(Contents(sink), "payload");
}

TEST(TBytesStreamTest, BytesAreExactlyTheContents) {
  TBytesStream stream(TBytes("abc"));
  char first = 0;
  stream.ReadBuffer(&first, 1);
  EXPECT_EQ(first, 'a');
  stream.Seek(0, soEnd);
  stream.Write("def", 3);
  // Bytes() returns a copy. Writing through the stream or through the Memory() pointer changes the
  // stream afterwards, but not this snapshot.
  const TBytes snapshot = stream.Bytes();
  EXPECT_EQ(snapshot, "abcdef");
  stream.SetPosition(0);
  stream.Write("X", 1);
  static_cast<char*>(stream.Memory())[1] = 'Y';
  EXPECT_EQ(snapshot, "abcdef");  // an earlier copy does not change
  EXPECT_EQ(stream.Bytes(), "XYcdef");
}

TEST(TStringStreamTest, EncodesItsString) {
  // Built without an encoding, the stream uses TEncoding::Default() and holds the encoded bytes at
  // position 0.
  TStringStream ansi(QString::fromUtf8("né"));
  EXPECT_EQ(ansi.Encoding(), TEncoding::Default());
  EXPECT_EQ(ansi.Bytes(), Bytes({'n', 0xE9}));
  EXPECT_EQ(ansi.Position(), 0);

  TStringStream utf8(QString::fromUtf8("né"), TEncoding::UTF8());
  // In UTF-8, "n" takes one byte and "é" takes two, so the size is 3.
  EXPECT_EQ(utf8.Size(), 3);
  utf8.Seek(0, soEnd);
  utf8.WriteString(QString::fromUtf8("€!"));
  EXPECT_EQ(utf8.DataString(), QString::fromUtf8("né€!"));
  // ReadString counts bytes, not characters: 2 bytes from position 1 make the "é". Asking for 100
  // takes what remains, and at the end it returns an empty string.
  utf8.SetPosition(1);
  EXPECT_EQ(utf8.ReadString(2), QString::fromUtf8("é"));
  EXPECT_EQ(utf8.ReadString(100), QString::fromUtf8("€!"));
  EXPECT_EQ(utf8.ReadString(1), "");
}

TEST(TFileStreamTest, CreateOpenReadWriteAndTruncate) {
  testsupport::TempDir dir;
  const QString path = dir.File("data.bin");
  {
    TFileStream created(path, fmCreate | fmShareExclusive);
    EXPECT_EQ(created.FileName(), path);
    created.WriteBuffer("0123456789", 10);
    created.SetPosition(2);
    char two[2];
    created.ReadBuffer(two, 2);  // fmCreate opens for reading too
    EXPECT_EQ(QByteArray(two, 2), "23");
  }
  {
    TFileStream reader(path, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(reader.Size(), 10);
    EXPECT_EQ(reader.Seek(-3, soEnd), 7);
    char tail[8] = {};
    EXPECT_EQ(reader.Read(tail, 8), 3);
    EXPECT_STREQ(tail, "789");
    EXPECT_EQ(MessageOf([&] { reader.WriteBuffer("x", 1); }), "EWriteError: Stream write error");
  }
  {
    TFileStream writer(path, fmOpenReadWrite | fmShareDenyWrite);
    writer.SetPosition(4);
    writer.WriteBuffer("ab", 2);
    // Growing a file stream leaves its position at the new end, 8, even though the write left it
    // at 6; a memory stream kept its position when it grew.
    writer.SetSize(8);
    EXPECT_EQ(writer.Position(), 8);
  }
  EXPECT_EQ(FileBytes(path), "0123ab67");
  {
    // fmCreate on an existing file truncates it to empty.
    TFileStream truncating(path, fmCreate);
    EXPECT_EQ(truncating.Size(), 0);
  }
  testsupport::WriteBytes(path, "kept");
  // A stream opened write-only reads nothing, and it overwrites in place without truncating, so
  // only the first byte of "kept" changes.
  TFileStream writeOnly(path, fmOpenWrite);
  char c;
  EXPECT_EQ(writeOnly.Read(&c, 1), 0);
  writeOnly.WriteBuffer("K", 1);
  EXPECT_EQ(FileBytes(path), "Kept");
}

TEST(TFileStreamTest, OpenFailuresNameTheFileAndTheReason) {
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File("exists.txt"), "x");
  struct Case {
    QString file;
    Word mode;
    QString expected;
  };
  const Case cases[] = {
      {"missing.txt", fmOpenRead, "EFOpenError: Cannot open file \"%1\". No such file or directory"},
      {"missing.txt", fmOpenReadWrite, "EFOpenError: Cannot open file \"%1\". No such file or directory"},
      {"no/such/dir.txt", fmCreate, "EFCreateError: Cannot create file \"%1\". No such file or directory"},
      {"exists.txt", fmCreate | fmExclusive, "EFCreateError: Cannot create file \"%1\". File exists"},
      {".", fmOpenWrite, "EFOpenError: Cannot open file \"%1\". Is a directory"},
  };
  for (const Case& c : cases) {
    const QString path = dir.File(c.file);
    // Each expected message takes the file's absolute path through arg, so the check does not
    // depend on the working directory.
    EXPECT_EQ(MessageOf([&] { TFileStream stream(path, c.mode); }), c.expected.arg(QFileInfo(path).absoluteFilePath()));
  }
  // The create with fmExclusive fails because the file exists, and the file's contents are left as
  // they were.
  EXPECT_EQ(FileBytes(dir.File("exists.txt")), "x");  // not truncated by the refused create
}

TEST(TResourceStreamTest, ReadsProgramResourcesByUpperCaseName) {
  TResourceStream stream(0, "Greeting", "RCDATA");
  TMemoryStream copy;
  // A count of 0 copies the whole resource from its start.
  copy.CopyFrom(&stream, 0);
  EXPECT_EQ(Contents(copy), "Hello from a resource\n");
  EXPECT_EQ(MessageOf([&] { stream.WriteBuffer("x", 1); }),
            "EStreamError: Can't write to a read-only resource stream");
  // A missing resource raises in the constructor, so no stream object is made.
  EXPECT_EQ(MessageOf([&] { TResourceStream missing(0, "Missing", "RCDATA"); }),
            "EResNotFound: Resource Missing not found");
}

}  // namespace
