#include "platform/disk/AtomicFile.h"
#include "platform/disk/FolderHandle.h"
#include "platform/base/Uninterrupted.h"
#include "support/TracedRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

// A call cut short kMostInARow times in a row ends with EINTR; fewer, and its own answer comes
// back, as does any other error at once. A call that answers with a pointer (a listing's next
// entry) is cut short when it answers null with EINTR; null without an error is its end.
TEST(Uninterrupted, ACallCutShortIsMadeAgainUntilItAnswersButNotForEver)
{
    constexpr int kMost = Uninterrupted::kMostInARow;
    const struct
    {
        int interruptions; // answers of EINTR before the call's own
        int otherError;    // the call's own answer: 0 for a success, else this error
        long expected;     // what call() answers
        int expectedErrno; // with this errno where it fails
        int calls;         // how many times the call was made
    } rows[] = {
        {0, 0, 7, 0, 1},
        {1, 0, 7, 0, 2},
        {kMost - 1, 0, 7, 0, kMost},
        {kMost, 0, -1, EINTR, kMost},
        // A stream of signals without end: still kMost calls, never more.
        {kMost + 50, 0, -1, EINTR, kMost},
        {0, EIO, -1, EIO, 1},
        {3, ENOSPC, -1, ENOSPC, 4},
    };
    for (const auto &row : rows) {
        int calls = 0;
        const long answer = Uninterrupted::call([&]() -> long {
            if (++calls <= row.interruptions) {
                errno = EINTR;
                return -1;
            }
            if (row.otherError != 0) {
                errno = row.otherError;
                return -1;
            }
            return 7;
        });
        const int error = errno;
        const std::string what = "after " + std::to_string(row.interruptions) + " interruptions";
        EXPECT_EQ(answer, row.expected) << what;
        if (row.expected < 0) {
            EXPECT_EQ(error, row.expectedErrno) << what;
        }
        EXPECT_EQ(calls, row.calls) << what;
    }

    static int entry = 0;
    const struct
    {
        int interruptions;
        bool atEnd; // null without an error after the interruptions, else an entry
        int calls;
    } listings[] = {{0, true, 1}, {2, true, 3}, {2, false, 3}, {kMost + 1, false, kMost}};
    for (const auto &row : listings) {
        int calls = 0;
        errno = EBADF; // left from an earlier call: no interruption
        const int *answer = Uninterrupted::call([&]() -> const int * {
            if (++calls <= row.interruptions) {
                errno = EINTR;
                return nullptr;
            }
            return row.atEnd ? nullptr : &entry;
        });
        const bool cutShort = row.interruptions >= kMost;
        EXPECT_EQ(answer, row.atEnd || cutShort ? nullptr : &entry) << row.interruptions;
        EXPECT_EQ(errno, cutShort ? EINTR : 0) << row.interruptions;
        EXPECT_EQ(calls, row.calls) << row.interruptions;
    }
}

// Each system call the disk's steps make, cut short by a signal every other time (the 1st, 3rd,
// 5th ... time), as on a network share where signals arrive mid-call: every step still does what
// it does, and none fails.
TEST(Uninterrupted, EveryStepOnTheDiskGoesOnWhenEachOfItsCallsIsCutShortEveryOtherTime)
{
    if (const QString root = TracedRun::childFolder(); !root.isEmpty()) {
        QString why;
        const FolderHandle folder = FolderHandle::open(root, false, &why);
        ASSERT_TRUE(folder.isOpen()) << why.toStdString();
        EXPECT_TRUE(AtomicFile::write(folder, "Week.xml", "first", &why)) << why.toStdString();
        EXPECT_TRUE(AtomicFile::write(folder, "Week.xml", "second", &why)) << why.toStdString();
        const FolderHandle sub = folder.makeFolder("Sub", &why);
        ASSERT_TRUE(sub.isOpen()) << why.toStdString();
        EXPECT_TRUE(AtomicFile::write(sub, "Day.xml", "third", &why)) << why.toStdString();
        EXPECT_EQ(folder.readFile("Week.xml", 100, &why).value_or("(unread)"), "second") << why.toStdString();
        EXPECT_EQ(sub.readFile("Day.xml", 100, &why).value_or("(unread)"), "third") << why.toStdString();
        QStringList names;
        for (const FolderHandle::Name &n : folder.names(&why).value_or(QList<FolderHandle::Name>()))
            names << n.name;
        names.sort();
        EXPECT_EQ(names, (QStringList{"Sub", "Week.xml"})) << why.toStdString();
        EXPECT_EQ(folder.entries(&why).value_or(QList<FolderHandle::Entry>()).size(), 2) << why.toStdString();
        EXPECT_TRUE(folder.linkOrCopyTo("Week.xml", sub, "Copy.xml", &why)) << why.toStdString();
        EXPECT_TRUE(sub.moveTo("Copy.xml", folder, "Moved.xml", &why)) << why.toStdString();
        EXPECT_TRUE(folder.moveOver("Moved.xml", folder, "Over.xml", &why)) << why.toStdString();
        EXPECT_TRUE(folder.removeFile("Over.xml", &why)) << why.toStdString();
        EXPECT_TRUE(folder.sync(&why)) << why.toStdString();
        return;
    }
    for (const char *call : {"openat", "newfstatat", "read", "renameat", "renameat2", "linkat", "unlinkat", "mkdirat",
                             "getdents64", "fsync"}) {
        QTemporaryDir home;
        const QString root = QFileInfo(home.path()).canonicalFilePath();
        const TracedRun::Outcome run = TracedRun::runCurrentTest(
            root,
            {"-e", QStringLiteral("trace=%1").arg(call), "-P", root, "-P", root + "/Sub", "-P", root + "/Week.xml", "-P",
             root + "/Sub/Day.xml", "-e", QStringLiteral("inject=%1:error=EINTR:when=1+2").arg(call)},
            true);
        EXPECT_TRUE(run.passed) << call << ":\n" << run.output.toStdString();
        EXPECT_TRUE(TracedRun::injected(run.trace)) << call << " was never cut short";
    }
}
