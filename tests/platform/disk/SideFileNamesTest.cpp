#include "platform/disk/SideFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// A disk that says the first so many names beside a file are taken, as a broken share may say of
// every name: the looks at those names are answered here, every other look by the disk.
constexpr char kMarker[] = "Taken.xml.";
std::atomic<int> g_takenAnswers{0};
std::atomic<int> g_looks{0};
} // namespace

// The look at a name made by chance asks what is there, in the folder held open (fstatat).
extern "C" int fstatat(int fd, const char *name, struct stat *st, int flags) noexcept
{
    if (std::strstr(name, kMarker)) {
        ++g_looks;
        if (g_takenAnswers.load() > 0) {
            --g_takenAnswers;
            std::memset(st, 0, sizeof *st);
            st->st_mode = S_IFREG | 0644;
            return 0;
        }
    }
    return int(::syscall(SYS_newfstatat, fd, name, st, flags));
}

// A free name is looked for at most kMostNameTries times: a disk that says every name is taken
// is not asked for ever, and the last name tried is given, whose making then fails and says so.
TEST(SideFileNames, ASearchForAFreeNameEndsAfterItsTries)
{
    constexpr int kMost = SideFiles::kMostNameTries;
    const struct
    {
        int taken; // names the disk says are taken before it says one is free
        int looks; // names looked at
    } rows[] = {{0, 1}, {5, 6}, {kMost - 1, kMost}, {kMost, kMost}, {kMost + 10, kMost}};
    QTemporaryDir dir;
    const QString path = QFileInfo(dir.path()).canonicalFilePath() + "/Taken.xml";
    for (const auto &row : rows) {
        g_looks = 0;
        g_takenAnswers = row.taken;
        const QString name = SideFiles::nameBeside(path, SideFiles::Kind::Temporary);
        g_takenAnswers = 0;
        EXPECT_EQ(g_looks.load(), row.looks) << row.taken << " taken";
        EXPECT_TRUE(SideFiles::isBeside(name, path, SideFiles::Kind::Temporary)) << name.toStdString();
    }
}
