#pragma once

#include <QString>
#include <QStringList>

// The system calls the sources make only through Uninterrupted::call, in the rooms that own them:
// those a signal may cut short (EINTR: the waits, the reads and writes of a slow device, the locks
// and opens that block; on a share any call that asks the server), and those that look at or
// change a file, a folder or a device. close() and closedir() are not among them: the descriptor is
// gone whatever they answer, and a second close may take another thread's.
namespace SystemCallNames {

const QStringList &all();
// Those of files, folders and disks: opening, reading, writing, syncing, looks, changes, locks.
const QStringList &disk();

// Names that functions of the sources or of Qt share (a port's read(), a sender's send(), a
// dialog's accept(), QObject::connect): in the text, a bare one may be theirs, and only the global
// "::" tells the system's.
bool shared(const QString &name);

// The call of the list that a symbol an object refers to stands for, however the C library's
// headers name it for large files, checked buffers or its older versions ("open64", "__read_chk",
// "__open_2", "__xstat64"); empty for every other symbol.
QString callOf(const QString &symbol);

} // namespace SystemCallNames
