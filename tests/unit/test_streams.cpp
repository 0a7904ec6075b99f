/*
 * Checks byte and text streams over small files in one temporary directory, and a block of bytes
 * held in memory. Binary reads and the block share a rule: bytes outside the data count as zero,
 * so a read yields a value instead of an error, and EOF() tells where a stream ended. Text is
 * split at CR, LF or CRLF when read, while written lines end in CR. Openers report failure by a
 * null result, so the tests check a stream before using it.
 */
#include "TestFiles.h"
#include "platform/files/FolderItem.h"
#include "platform/streams/BinaryStream.h"
#include "platform/streams/MemoryBlock.h"
#include "platform/streams/TextInputStream.h"
#include "platform/streams/TextOutputStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <sys/stat.h>

class TestStreams : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so they can rely on the
    // directory.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    void binaryReads_data();
    void binaryReads();
    void binaryReadPastEnd();
    void memoryBlock_data();
    void memoryBlock();
    void lineSplitting_data();
    void lineSplitting();
    void writeAndReadBack();
    void createTruncates();
    void openFailures();

private:
    // The rows of a table reuse one file name, so the bytes of the row before must be replaced.
    FolderItemPtr fileWith(const QString& name, const QByteArray& bytes) {
        return writeTestFile(m_tmp, name, bytes);
    }

    // Shared by all tests and deleted with its contents when the test object goes.
    QTemporaryDir m_tmp;
};

// Positions index the six bytes 01 02 03 04 05 06. From 3, little endian, the 16-bit read takes 04
// 05 and gives 0x0504; the 32-bit read then finds 06 and three missing bytes, which gives 0x06.
void TestStreams::binaryReads_data() {
    QTest::addColumn<bool>("little");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<uint>("u16");
    QTest::addColumn<uint>("u32"); // read right after the 16-bit value
    QTest::newRow("big endian") << false << qint64(0) << 0x0102u << 0x03040506u;
    QTest::newRow("little endian") << true << qint64(0) << 0x0201u << 0x06050403u;
    QTest::newRow("big, running off the end") << false << qint64(4) << 0x0506u << 0u;
    QTest::newRow("little, running off the end") << true << qint64(3) << 0x0504u << 0x06u;
    QTest::newRow("beyond the end") << false << qint64(100) << 0u << 0u;
}

void TestStreams::binaryReads() {
    QFETCH(bool, little);
    QFETCH(qint64, position);
    QFETCH(uint, u16);
    QFETCH(uint, u32);
    const auto stream = OpenAsBinaryFile(fileWith("six.bin", QByteArray::fromHex("010203040506")));
    QVERIFY(stream);
    QCOMPARE(stream->Length(), qint64(6));
    QVERIFY(!stream->LittleEndian); // big endian unless told
    stream->LittleEndian = little;
    stream->setPosition(position);
    QCOMPARE(uint(stream->ReadUInt16()), u16);
    QCOMPARE(uint(stream->ReadUInt32()), u32);
    // The two reads move the position by their full 2 + 4 bytes even where the file has fewer:
    // starting at 100 it ends at 106.
    QCOMPARE(stream->Position(), position + 6);
    QVERIFY(stream->EOF());
}

void TestStreams::binaryReadPastEnd() {
    const auto stream = OpenAsBinaryFile(fileWith("three.bin", "abc"));
    QVERIFY(stream);
    QVERIFY(!stream->EOF());
    QCOMPARE(stream->Read(2), QByteArray("ab"));
    // One byte is left of the three, so three zeros fill up the request.
    QCOMPARE(stream->Read(4), QByteArray("c\0\0\0", 4)); // always the bytes asked for
    QVERIFY(stream->EOF());
    // A negative position becomes 0, which also takes the stream back from its end.
    stream->setPosition(-3);
    QCOMPARE(stream->Position(), qint64(0));
    // Asking for zero or fewer bytes gives nothing and leaves the position alone: the next read
    // still starts at "a".
    QCOMPARE(stream->Read(0), QByteArray());
    QCOMPARE(stream->Read(-1), QByteArray());
    QCOMPARE(stream->Read(3), QByteArray("abc"));

    const auto empty = OpenAsBinaryFile(fileWith("empty.bin", QByteArray()));
    QVERIFY(empty && empty->EOF());
    QCOMPARE(empty->ReadUInt32(), 0u);
}

// Missing bytes are zero in their own place, not dropped. Big endian at 3 reads D4 E5 00 00, so
// the real bytes stay on top: 0xD4E50000. Little endian at 4 reads E5 00 00 00, which is 0xE5.
void TestStreams::memoryBlock_data() {
    QTest::addColumn<bool>("little");
    QTest::addColumn<int>("offset");
    QTest::addColumn<uint>("byte");
    QTest::addColumn<uint>("u16");
    QTest::addColumn<uint>("u32");
    // The block holds A1 B2 C3 D4 E5.
    QTest::newRow("big, inside") << false << 0 << 0xA1u << 0xA1B2u << 0xA1B2C3D4u;
    QTest::newRow("little, inside") << true << 1 << 0xB2u << 0xC3B2u << 0xE5D4C3B2u;
    QTest::newRow("big, over the end") << false << 3 << 0xD4u << 0xD4E5u << 0xD4E50000u;
    QTest::newRow("little, over the end") << true << 4 << 0xE5u << 0x00E5u << 0x000000E5u;
    QTest::newRow("at the end") << false << 5 << 0u << 0u << 0u;
    // Offset -1 is one missing byte followed by A1 B2 C3, so a value that straddles the start
    // still takes in the bytes that exist.
    QTest::newRow("before the start") << false << -1 << 0u << 0x00A1u << 0x00A1B2C3u;
    // At the limits of int, adding a byte index to the offset or the width to it could overflow;
    // the answer must still be zero.
    QTest::newRow("far before") << true << INT_MIN << 0u << 0u << 0u;
    QTest::newRow("far after") << true << INT_MAX << 0u << 0u << 0u;
}

void TestStreams::memoryBlock() {
    QFETCH(bool, little);
    QFETCH(int, offset);
    QFETCH(uint, byte);
    QFETCH(uint, u16);
    QFETCH(uint, u32);
    MemoryBlock block(QByteArray::fromHex("A1B2C3D4E5"));
    QCOMPARE(block.size(), 5);
    block.LittleEndian = little;
    QCOMPARE(uint(block.Byte(offset)), byte);
    QCOMPARE(uint(block.UInt16Value(offset)), u16);
    QCOMPARE(uint(block.UInt32Value(offset)), u32);
}

void TestStreams::lineSplitting_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR, LF and CRLF")
        << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("final line end") << QByteArray("x\r\n") << QStringList{"x"};
    // Four ends in five bytes: LF, CR, CRLF, LF. The CR before the LF pairs with it, the CR before
    // that stands alone.
    QTest::newRow("empty lines") << QByteArray("\n\r\r\n\n") << QStringList{"", "", "", ""};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The mark is dropped, otherwise the first key would begin with an invisible character.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfk=v\r") << QStringList{"k=v"};
    QTest::newRow("UTF-8") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\r\xc3\xa9")
                           << QStringList{"日本", "é"};
    // No bytes means no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestStreams::lineSplitting() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const auto in = OpenAsTextFile(fileWith("lines.txt", bytes));
    QVERIFY(in);
    QStringList read;
    // The size limit lets one line too many through, so a reader that never reports its end fails
    // the comparison below instead of looping forever.
    while (!in->EOF() && read.size() <= lines.size())
        read << in->ReadLine();
    QCOMPARE(read, lines);
    // Reading on past the end gives an empty string.
    QCOMPARE(in->ReadLine(), QString());
}

// Writes through the text stream, checks the raw bytes with QFile, then reads them back through
// the reader, so an error made alike in both directions would still show.
void TestStreams::writeAndReadBack() {
    const FolderItemPtr file = FolderItem::fromPath(m_tmp.filePath("prefs.txt"));
    auto out = CreateTextFile(file);
    QVERIFY(out);
    out->WriteLine("日本語");
    out->Write("key=");
    out->Write("value");
    QVERIFY(out->ok());
    // Closed before the file is read, so that nothing written is still waiting in a buffer.
    QVERIFY(out->close());

    QFile raw(m_tmp.filePath("prefs.txt"));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.readAll(), QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\rkey=value"));

    auto in = OpenAsTextFile(file);
    QVERIFY(in);
    QCOMPARE(in->ReadLine(), QString("日本語"));
    // ReadAll() gives what ReadLine() left over, without the line end it consumed.
    QCOMPARE(in->ReadAll(), QString("key=value"));
    QVERIFY(in->EOF());
    in->close();
    // A closed reader counts as ended, so a loop on EOF() stops.
    QVERIFY(in->EOF());

    // Writing after close is a failure that ok() reports.
    out->Write("late");
    QVERIFY(!out->ok());
}

// Without truncation the five new bytes would overwrite only the start and the length would stay
// 10000.
void TestStreams::createTruncates() {
    const FolderItemPtr file = fileWith("long.txt", QByteArray(10000, 'z'));
    {
        auto out = TextOutputStream::Create(file);
        QVERIFY(out);
        out->Write("short");
    } // closed, and flushed, by its destructor
    QCOMPARE(file->Length(), qint64(5));
}

// A plain open of a FIFO waits for the other end, and no one opens it here: an opener that did so
// would hang the test.
void TestStreams::openFailures() {
    const QString fifo = m_tmp.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const FolderItemPtr pipe = FolderItem::fromPath(fifo);
    const FolderItemPtr missing = FolderItem::fromPath(m_tmp.filePath("missing"));
    const FolderItemPtr folder = FolderItem::fromPath(m_tmp.path());

    // None of these may block on the FIFO.
    QVERIFY(!OpenAsBinaryFile(pipe));
    QVERIFY(!OpenAsTextFile(pipe));
    QVERIFY(!CreateTextFile(pipe));
    QVERIFY(!OpenAsBinaryFile(missing));
    QVERIFY(!OpenAsTextFile(missing));
    QVERIFY(!OpenAsBinaryFile(folder));
    QVERIFY(!CreateTextFile(folder));
    // Parent folders are not created on the way.
    QVERIFY(!CreateTextFile(FolderItem::fromPath(m_tmp.filePath("no/such/folder.txt"))));
    QVERIFY(!OpenAsBinaryFile(nullptr));
    QVERIFY(!OpenAsTextFile(nullptr));
    QVERIFY(!CreateTextFile(nullptr));
}

QTEST_GUILESS_MAIN(TestStreams)
#include "test_streams.moc"
