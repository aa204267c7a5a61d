/*
 * Checks the store's text helpers on fixed inputs, with the clock stopped by StoreTestBase. The
 * helpers covered are leading-number reading, UTC+8 date conversion, quick day and clock parsing
 * compared with Qt's own parsers, XML output, file-name sanitising and the choice of a free file
 * path.
 */
#include "StoreTestBase.h"

using StoreHelpersTest = StoreTestBase;

TEST_F(StoreHelpersTest, StoredNumbersReadTheirLeadingInteger)
{
    // Leading whitespace is skipped and reading stops at the first non-digit, so " 12abc" gives
    // 12.
    EXPECT_EQ(GlobalFunctions::intValue(" 12abc"), 12);
    EXPECT_EQ(GlobalFunctions::intValue("-5"), -5);
    EXPECT_EQ(GlobalFunctions::intValue("+7"), 7);
    EXPECT_EQ(GlobalFunctions::intValue("abc"), 0);
    EXPECT_EQ(GlobalFunctions::intValue(""), 0);
    // Out-of-range values clamp instead of wrapping: 99999999999 is above 2147483647, so it reads
    // as INT_MAX.
    EXPECT_EQ(GlobalFunctions::intValue("99999999999"), INT_MAX);
    EXPECT_EQ(GlobalFunctions::intValue("-99999999999"), INT_MIN);
}

// Points read straight from a parsed file read as the text reader reads them.
TEST_F(StoreHelpersTest, StoredPointsReadTheirLeadingNumberFromTextAndFromFileBytesAlike)
{
    const struct
    {
        const char *text;
        float value;
    } cases[] = {{" 7.5", 7.5f}, {"-2", -2.0f}, {"+3.25pts", 3.25f}, {"1e2", 100.0f}, {"4e", 4.0f},
                 {".5", 0.5f},   {"5.", 5.0f},  {"abc", 0.0f},       {"", 0.0f},       {"\t\n12", 12.0f}};
    // Each case goes through both the QString reader and the UTF-8 byte reader, so the two must
    // agree. "4e" gives 4 because an exponent with no digits is dropped.
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(GlobalFunctions::floatValue(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_FLOAT_EQ(GlobalFunctions::floatValueOfUtf8(c.text), c.value) << c.text;
    }
}

TEST_F(StoreHelpersTest, StoredDatesAreReadInUtcPlus8)
{
    // A stored stamp has no zone and is read as UTC+8, so 10:45:32 there is 02:45:32 UTC.
    const QDateTime moment = GlobalFunctions::dateFromStoredTimeStamp("2012-03-23T10:45:32");
    EXPECT_EQ(moment.offsetFromUtc(), 8 * 3600);
    EXPECT_EQ(moment.toUTC(), QDateTime(QDate(2012, 3, 23), QTime(2, 45, 32), Qt::UTC));
    // A bare day means midnight at UTC+8, which is 16:00 UTC on the day before.
    EXPECT_EQ(GlobalFunctions::dateFromStoredDay("2012-03-23").toUTC(), QDateTime(QDate(2012, 3, 22), QTime(16, 0), Qt::UTC));
    // A UTC moment is printed in UTC+8 with its +0800 offset, and reading that text back gives the
    // zoneless stored form.
    EXPECT_EQ(GlobalFunctions::standardDateText(moment.toUTC()), "2012-03-23 10:45:32 +0800");
    EXPECT_EQ(GlobalFunctions::timeStampFromStandardText("2012-03-23 10:45:32 +0800"), "2012-03-23T10:45:32");
    EXPECT_FALSE(GlobalFunctions::dateFromStoredDay("junk").isValid());
    // The current time comes from the clock the fixture stopped at 2012-03-23 14:07:09.
    EXPECT_EQ(GlobalFunctions::currentTimeDesp(), "2012-03-23T14:07:09");
}

// The quick reading of a stored day and clock takes what the date parser takes, and no more.
TEST_F(StoreHelpersTest, StoredDaysAndClocksReadAsTheParserReadsThem)
{
    // The list mixes valid days with rejects: a non-leap 29 February, month 13 or 00, a one-digit
    // month, wrong separators and a trailing space. Rejections must match QDate::fromString as
    // well as accepted values.
    for (const char *day : {"2012-03-23", "2012-02-29", "2011-02-29", "2012-13-01", "2012-00-10", "0000-01-01",
                            "2012-3-23", "2012/03/23", "2012-03-2x", "+012-03-23", "2012-03-23 ", "", "junk"})
        EXPECT_EQ(GlobalFunctions::storedDay(QString::fromLatin1(day)),
                  QDate::fromString(QString::fromLatin1(day), QStringLiteral("yyyy-MM-dd")))
            << day;
    // Arabic-Indic digits are no ASCII digits.
    EXPECT_EQ(GlobalFunctions::storedDay(QStringLiteral("2012-03-\u0662\u0663")),
              QDate::fromString(QStringLiteral("2012-03-\u0662\u0663"), QStringLiteral("yyyy-MM-dd")));
    // The clocks probe the edges: hour 24, minute or second 60, a one-digit hour and a signed
    // hour.
    for (const char *clock : {"14:07:09", "00:00:00", "23:59:59", "24:00:00", "12:60:00", "12:00:60", "9:07:09",
                              "14-07-09", "14:07:0x", "-1:07:09", ""})
        EXPECT_EQ(GlobalFunctions::storedClock(QString::fromLatin1(clock)),
                  QTime::fromString(QString::fromLatin1(clock), QStringLiteral("HH:mm:ss")))
            << clock;
}

TEST_F(StoreHelpersTest, SerialisedFormAndSafeNames)
{
    pugi::xml_document doc;
    pugi::xml_node root = GlobalFunctions::createRoot(doc, "Subjects", false);
    GlobalFunctions::appendTextChild(root, "Empty", "");
    GlobalFunctions::appendTextChild(root, "Text", "a & <b> \"c\"");
    // An empty element is written as an open and close pair, not self-closed. &, < and > are
    // escaped, while double quotes stay as they are.
    EXPECT_EQ(GlobalFunctions::xmlData(doc), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                        "<Subjects><Empty></Empty><Text>a &amp; &lt;b&gt; \"c\"</Text></Subjects>"));
    // Slash, backslash and NUL each become an underscore.
    EXPECT_EQ(GlobalFunctions::safeFileName(QStringLiteral("a/b\\c") + QChar(0)), "a_b_c_");
    writeFile("f/x.xml", "x");
    writeFile("f/x (2).xml", "x");
    // With x.xml and x (2).xml taken, the next free name is x (3).xml.
    EXPECT_EQ(GlobalFunctions::freeFilePath(home() + "f", "x", ".xml", nullptr), home() + "f/x (3).xml");
}
