#pragma once

#include "SystemCallNames.h"
#include "SystemCallObjects.h"

// The rooms that make system calls, each with the calls it may make and why; no other room's
// objects may refer to one. A call a room needs and does not own goes through a function of the
// room that owns it, added there where none does it.
inline const QList<SystemCallObjects::Owner> &systemCallOwners()
{
    static const QList<SystemCallObjects::Owner> owners{
        {"platform/base", {"read", "write"}, "the pipe that carries a signal that ends the program to the event loop"},
        {"platform/disk", SystemCallNames::disk(),
         "the one way to the disk: the folder held open, its files, listings, locks and swaps"},
        {"platform/serial",
         {"open", "read", "write", "poll", "ioctl", "tcgetattr", "tcsetattr", "tcflush", "fcntl", "fstat", "stat"},
         "the receiver's port: a device opened, set, read and written"},
        {"core/store", {"read", "lstat", "statvfs"},
         "the XML reader reads the descriptor the disk's room opened; the start's notes look at what they name; the free "
         "room on the data's disk"},
        {"core/keypad", {"poll", "lstat", "stat"}, "the wait for answers naps on the port; a port is known by its link and node"},
        {"core/roster", {"access"}, "an import or export asks whether the folder a teacher chose may be read or written"},
        {"core/app", {"pread", "pwrite", "fcntl", "fstat", "stat", "fsync"},
         "backup and restore read and write their archives through descriptors the disk's room opened, and know the data "
         "folder and the archive by device and inode"},
    };
    return owners;
}
