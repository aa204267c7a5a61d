/*
 * Checks the byte frames SetupFrames builds for each keypad family's setup, how it reads their
 * answers, and how KeyTestList maps pages and rows to ids and numbers registered names. Expected
 * frames are written as hex text so each byte can be compared. Answers are built with two helpers:
 * smallFrame gives the Arvel layout, carrying every byte as data. longFrame gives the Corvel
 * layout, with a command byte and a two-byte address ahead of the data. The answer readers are
 * tested against both layouts, because some accept only one of them.
 */
#include "core/keypad/KeyTestList.h"
#include "core/keypad/SetupFrames.h"

#include <gtest/gtest.h>

namespace {

// The text is parsed as hexadecimal. Adjacent string literals join before the call, so a frame can
// be written in labelled pieces, as the Brevel and registration expectations are.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

DataOfFrame smallFrame(const char *bytes)
{
    // No command or address is set here; the whole byte run, including the first byte, becomes the
    // frame's data.
    DataOfFrame f = DataOfFrame::DataOfFrameArvel();
    const QByteArray b = hex(bytes);
    // setData takes unsigned bytes and a length, so the QByteArray's storage is reinterpreted and
    // its size is narrowed to int.
    f.setData(reinterpret_cast<const uint8_t *>(b.constData()), int(b.size()));
    return f;
}

DataOfFrame longFrame(uint8_t cmd, int address, const QByteArray &data)
{
    DataOfFrame f = DataOfFrame::DataOfFrameCorvel();
    f.setCmd(cmd);
    // The address goes low byte first: 37 gives 0x25, 0x00 and 0xEF01 gives 0x01, 0xEF.
    f.setAddr(uint8_t(address & 0xFF), uint8_t(address >> 8));
    f.setData(reinterpret_cast<const uint8_t *>(data.constData()), int(data.size()));
    return f;
}

} // namespace

TEST(SetupFrames, LargeFamilyChannelFramesAtTheEndsOfTheRange)
{
    EXPECT_EQ(SetupFrames::getChannel(), hex("F200008072"));
    // Channels 0 through 39 give a frame; 40 and -1, just outside, give an empty array instead of
    // a frame.
    EXPECT_EQ(SetupFrames::setChannel(0), hex("F200018172"));
    EXPECT_EQ(SetupFrames::setChannel(7), hex("F2000F817C"));
    EXPECT_EQ(SetupFrames::setChannel(23), hex("F2002F815C"));
    EXPECT_EQ(SetupFrames::setChannel(39), hex("F2004F813C"));
    EXPECT_TRUE(SetupFrames::setChannel(40).isEmpty());
    EXPECT_TRUE(SetupFrames::setChannel(-1).isEmpty());
    EXPECT_EQ(SetupFrames::sameChannelQuery(), hex("F400C00236"));
    // channelAnswer reads only a frame whose command is 0xF3, giving data byte 0x11 as 17; the
    // same data under 0xF2 is -1.
    EXPECT_EQ(SetupFrames::channelAnswer(longFrame(0xF3, 0, hex("11"))), 17);
    EXPECT_EQ(SetupFrames::channelAnswer(longFrame(0xF2, 0, hex("11"))), -1);
    // channelSetAnswer reads a 0xF2 frame's data byte (0x0C gives 12), and an empty default frame
    // gives -1.
    EXPECT_EQ(SetupFrames::channelSetAnswer(longFrame(0xF2, 0, hex("0C"))), 12);
    EXPECT_EQ(SetupFrames::channelSetAnswer(DataOfFrame()), -1);
}

TEST(SetupFrames, ArvelFramesAndAnswers)
{
    // Student ids start at 1 (1 and 400 give frames) and id 0 gives an empty array.
    EXPECT_EQ(SetupFrames::arvelStudentId(37), hex("6582E7"));
    EXPECT_EQ(SetupFrames::arvelStudentId(400), hex("6099F9"));
    EXPECT_EQ(SetupFrames::arvelStudentId(1), hex("6180E1"));
    EXPECT_TRUE(SetupFrames::arvelStudentId(0).isEmpty());
    EXPECT_EQ(SetupFrames::arvelTeacherId(), hex("6080E0"));
    // The channel range here runs to 49, so 50 gives an empty array.
    EXPECT_EQ(SetupFrames::arvelSetChannel(23), hex("5E80DEB8B8B8B8B8B8B2B3"));
    EXPECT_EQ(SetupFrames::arvelSetChannel(49), hex("5E80DEB8B8B8B8B8B8B4B9"));
    EXPECT_TRUE(SetupFrames::arvelSetChannel(50).isEmpty());
    EXPECT_EQ(SetupFrames::arvelGetChannel(), hex("590059"));
    EXPECT_EQ(SetupFrames::arvelGetBand(), hex("59A0F9"));
    EXPECT_EQ(SetupFrames::arvelSetBand(2), hex("59B259"));
    // Band 2 gives a frame, band 4 an empty array.
    EXPECT_TRUE(SetupFrames::arvelSetBand(4).isEmpty());

    // Id 37 is confirmed as 42 05; id 400 as 59 00, which on the student page is no channel answer.
    EXPECT_TRUE(SetupFrames::isArvelIdConfirmation(smallFrame("420547"), 37));
    EXPECT_FALSE(SetupFrames::isArvelIdConfirmation(smallFrame("420644"), 37));
    // The confirmation expected for id 400 is the same three bytes that arvelGetChannel sends.
    EXPECT_TRUE(SetupFrames::isArvelIdConfirmation(smallFrame("590059"), 400));
    EXPECT_TRUE(SetupFrames::isArvelTeacherIdConfirmation(smallFrame("400040")));
    EXPECT_EQ(SetupFrames::arvelChannelAnswer(smallFrame("592E77")), 23);
    // An answer whose first byte is 0x7A reads as a channel just as one beginning 0x59 does.
    EXPECT_EQ(SetupFrames::arvelChannelAnswer(smallFrame("7A2E54")), 23);
    EXPECT_EQ(SetupFrames::arvelChannelAnswer(smallFrame("59623B")), 49);
    EXPECT_EQ(SetupFrames::arvelChannelAnswer(smallFrame("59A1F8")), -1); // band 1, answered late
    EXPECT_EQ(SetupFrames::arvelChannelAnswer(smallFrame("7A87FD")), -1); // the set's success
    EXPECT_EQ(SetupFrames::arvelBandAnswer(smallFrame("59A2FB")), 2);
    // A channel answer is not taken for a band answer.
    EXPECT_EQ(SetupFrames::arvelBandAnswer(smallFrame("592E77")), -1);
    EXPECT_TRUE(SetupFrames::isArvelChannelSetAnswer(smallFrame("7A87FD")));
    // The same command and data in a long frame is not a set answer: the layout counts as well as
    // the bytes.
    EXPECT_FALSE(SetupFrames::isArvelChannelSetAnswer(longFrame(0x7A, 0, hex("87"))));
}

TEST(SetupFrames, BrevelIdWriteAndConfirmation)
{
    // Id 37 appears as 25 00 and the second argument 0xBEEF as EF BE, both low byte first.
    EXPECT_EQ(SetupFrames::brevelStudentId(37, 0xBEEF), hex("FE010007" "00F52500EFBEE0" "99"));
    // 1000 is 0x03E8, so its two bytes at offset 6 read E8 03.
    EXPECT_EQ(SetupFrames::brevelStudentId(1000, 0).mid(6, 2), hex("E803"));
    EXPECT_TRUE(SetupFrames::isBrevelIdConfirmation(longFrame(0xFC, 37, hex("00")), 37));
    EXPECT_FALSE(SetupFrames::isBrevelIdConfirmation(longFrame(0xFC, 38, hex("00")), 37));
    // A confirmation from address 0 is refused even when id 0 was asked for.
    EXPECT_FALSE(SetupFrames::isBrevelIdConfirmation(longFrame(0xFC, 0, hex("00")), 0));
}

TEST(SetupFrames, RegistrationReplyFitsWithALongName)
{
    EXPECT_EQ(SetupFrames::pcState(4), hex("F5000001" "04" "F0"));
    // Id 5 goes at bytes 1 and 2 as 05 00. The length byte 05 counts the two number bytes plus the
    // three name bytes. The number 2 follows as 02 00, then the name.
    EXPECT_EQ(SetupFrames::registrationReply(5, 2, "Bob"), hex("F6050005" "0200" "426F62" "BB"));
    // 64 bytes of name: cut so that the frame can carry a check byte; a two-byte character that
    // would straddle the cut goes whole.
    const QByteArray ascii(64, 'n');
    // 0x0102 goes out as 02 01 and 300 (0x012C) as 2C 01. The 64-byte name is cut to
    // kMaxRegistrationNameBytes, so the frame holds four header bytes, two number bytes, the name
    // and one check byte.
    const QByteArray reply = SetupFrames::registrationReply(0x0102, 300, ascii);
    ASSERT_FALSE(reply.isEmpty());
    EXPECT_EQ(quint8(reply[3]), 2 + SetupFrames::kMaxRegistrationNameBytes);
    EXPECT_EQ(reply.size(), 4 + 2 + SetupFrames::kMaxRegistrationNameBytes + 1);
    EXPECT_EQ(reply.mid(1, 2), hex("0201"));
    EXPECT_EQ(reply.mid(4, 2), hex("2C01"));
    // 57 'a' plus the two-byte é make 59 bytes, and 56 'a' plus é make 58 that are kept whole. So
    // the limit these cases fix is 58, and a cut at 58 of the first name would split é, which is
    // dropped.
    const QString accented = QString(57, QLatin1Char('a')) + QString(QChar(0x00E9)) + QStringLiteral("zz");
    EXPECT_EQ(SetupFrames::registrationNameBytes(accented.toUtf8()), QByteArray(57, 'a'));
    const QString fits = QString(56, QLatin1Char('a')) + QString(QChar(0x00E9));
    EXPECT_EQ(SetupFrames::registrationNameBytes(fits.toUtf8()), fits.toUtf8());

    EXPECT_EQ(SetupFrames::registeredName(longFrame(0xFD, 7, QByteArray("Ann"))), "Ann");
    // From address 0xEF01 the name is "Teacher" whatever the data holds.
    EXPECT_EQ(SetupFrames::registeredName(longFrame(0xFD, 0xEF01, QByteArray("x"))), "Teacher");
    // A NUL byte ends the name, so the bytes after it are dropped.
    EXPECT_EQ(SetupFrames::registeredName(longFrame(0xFD, 7, QByteArray("Ann\0\xff", 5))), "Ann");
    // A UTF-8 name the keypad cut inside a letter at its 64 bytes keeps the letters that came whole.
    const QByteArray thai = QStringLiteral("สมชาย").toUtf8();
    // Each Thai letter is three UTF-8 bytes, 15 for the five. For cut 1 the frame is 48 'a', the
    // 15 bytes and one lead byte, 64 in all. The one or two bytes of the broken letter are
    // dropped.
    for (int cut = 1; cut < 3; ++cut) {
        const QByteArray whole = QByteArray(64 - thai.size() - cut, 'a') + thai;
        EXPECT_EQ(SetupFrames::registeredName(longFrame(0xFD, 7, whole + thai.left(cut))), whole) << cut;
    }
    // Any other name keeps every byte, to go back as it came.
    const QByteArray latin1("Jos\xe9 \x8a", 6);
    // None of these is a valid UTF-8 name cut at 64 bytes. Some are Latin-1. "Ren\xc3" and the
    // 63-byte name end broken short of 64. The 64-byte one starting 0xE9 is no UTF-8 from its
    // first byte. The last one is 64 bytes ending in a whole é.
    const QByteArray kept[] = {latin1, "Ren\xe9", "M\xfcller J\xfc", "Ren\xc3", QByteArray(61, 'a') + "\xe0\xb8",
                               "\xe9" + QByteArray(62, 'a') + "\xc3", QByteArray(62, 'a') + "\xc3\xa9"};
    for (const QByteArray &name : kept)
        EXPECT_EQ(SetupFrames::registeredName(longFrame(0xFD, 7, name)), name) << name.toHex().constData();
    // The Latin-1 bytes are written into the reply unchanged, starting after the two number bytes.
    EXPECT_EQ(SetupFrames::registrationReply(7, 1, latin1).mid(6, 6), latin1);
}

// Page p, table t, row r shows id 100(p-1) + 25(t-1) + r + 1.
TEST(KeyTestList, PagesTablesAndRowsMapToIds)
{
    EXPECT_EQ(KeyTestList::idAt(1, 1, 0), 1);
    EXPECT_EQ(KeyTestList::idAt(1, 4, 24), 100);
    EXPECT_EQ(KeyTestList::idAt(2, 1, 0), 101);
    // Page 2, table 3, row 4 gives 100 + 50 + 4 + 1 = 155.
    EXPECT_EQ(KeyTestList::idAt(2, 3, 4), 155);
    EXPECT_EQ(KeyTestList::idAt(4, 4, 24), 400);
    EXPECT_EQ(KeyTestList::pageOfId(100), 1);
    EXPECT_EQ(KeyTestList::pageOfId(101), 2);
    EXPECT_EQ(KeyTestList::pageOfId(400), 4);
}

TEST(KeyTestList, KeypadIdsAreBoundedByTheList)
{
    // Family 1's list is fixed at 400 ids on four pages of 100.
    KeyTestList arvel(1);
    EXPECT_FALSE(arvel.isRegistration());
    EXPECT_EQ(arvel.pageCount(), 4);
    EXPECT_TRUE(arvel.setEntry(400, QStringLiteral("A")));
    EXPECT_EQ(arvel.entryText(400), QStringLiteral("A"));
    // Small-family ids reach 415 and Brevel ids are 16 bits: no entry, nothing written.
    EXPECT_FALSE(arvel.setEntry(401, QStringLiteral("B")));
    EXPECT_FALSE(arvel.setEntry(415, QStringLiteral("B")));
    EXPECT_FALSE(arvel.setEntry(0, QStringLiteral("B")));
    EXPECT_FALSE(arvel.setEntry(65535, QStringLiteral("B")));
    // Refused ids add no entry, so the count stays at 400.
    EXPECT_EQ(arvel.entryCount(), 400);
    EXPECT_EQ(arvel.entryText(401), QString());
    arvel.reset();
    EXPECT_EQ(arvel.entryText(400), QString());
    // reset clears the texts but keeps all 400 entries.
    EXPECT_EQ(arvel.entryCount(), 400);

    EXPECT_EQ(KeyTestList::keyText('G'), QStringLiteral("Rush Quiz"));
    EXPECT_EQ(KeyTestList::keyText('A'), QStringLiteral("A"));
    EXPECT_EQ(KeyTestList::teacherKeyName(0x80), QStringLiteral("Previous"));
    EXPECT_EQ(KeyTestList::teacherKeyName(0x86), QStringLiteral("Stop"));
    // Teacher keys are named from 0x80 to 0x89; 0x7F and 0x8A, just outside that range, have no
    // name.
    EXPECT_EQ(KeyTestList::teacherKeyName(0x89), QStringLiteral("F2"));
    EXPECT_EQ(KeyTestList::teacherKeyName(0x8A), QString());
    EXPECT_EQ(KeyTestList::teacherKeyName(0x7F), QString());
}

TEST(KeyTestList, RegistrationNumbersByName)
{
    // Family 3 registers names instead: it starts with no entries and one page.
    KeyTestList dravel(3);
    EXPECT_TRUE(dravel.isRegistration());
    EXPECT_EQ(dravel.entryCount(), 0);
    EXPECT_EQ(dravel.pageCount(), 1);
    EXPECT_EQ(dravel.registerName("Ann"), 1);
    EXPECT_EQ(dravel.registerName("Bob"), 2);
    // A name heard again gets its first number back; a new name gets the next number.
    EXPECT_EQ(dravel.registerName("Ann"), 1);
    EXPECT_EQ(dravel.registerName("ann"), 3); // names are compared exactly
    // Bytes that are no UTF-8 show as one replacement character each, and are names of their own.
    EXPECT_EQ(dravel.registerName("\x8a"), 4);
    EXPECT_EQ(dravel.registerName("\x8b"), 5);
    EXPECT_EQ(dravel.entryText(5), QString(QChar::ReplacementCharacter));
    // Names 6 to 100 fill the first page exactly; the 101st opens a second, so a page holds 100.
    for (int i = 6; i <= 100; ++i)
        dravel.registerName(QByteArray("K") + QByteArray::number(i));
    EXPECT_EQ(dravel.pageCount(), 1);
    EXPECT_EQ(dravel.registerName("the 101st"), 101);
    EXPECT_EQ(dravel.pageCount(), 2);
    dravel.reset();
    EXPECT_EQ(dravel.entryCount(), 0);
    // After reset the numbering starts again at 1.
    EXPECT_EQ(dravel.registerName("Bob"), 1);
}
