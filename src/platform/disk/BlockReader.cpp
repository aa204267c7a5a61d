/*
 * Serves reads of a descriptor through four cached blocks of fixed size, never past the size given
 * at construction. read and readAt share one loop: bytes in a cached block are copied from it.
 * With no cached block, a request of a whole block or more goes to the file directly, and a
 * smaller one first fills the least recently used block. readFile repeats pread until it has all
 * the bytes, reaches the end of the file or gets an error.
 */
#include "BlockReader.h"

#include "platform/base/Uninterrupted.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <stdio.h>
#include <unistd.h>

BlockReader::BlockReader(int fd, quint64 size) : m_fd(fd), m_size(size) {}

BlockReader::~BlockReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

quint64 BlockReader::read(void *into, quint64 n)
{
    const quint64 got = readAt(m_position, into, n);
    m_position += got;
    return got;
}

quint64 BlockReader::readAt(quint64 offset, void *into, quint64 n)
{
    char *out = static_cast<char *>(into);
    quint64 done = 0;
    while (done < n && offset + done < m_size) {
        const quint64 at = offset + done;
        const quint64 wanted = std::min(n - done, m_size - at);
        Block *block = blockHolding(at);
        // With 16 KiB blocks, a 40 KiB read at an uncached offset bypasses the cache; a 100-byte
        // read fills a block.
        if (!block && wanted >= quint64(kBlockSize)) {
            const quint64 got = readFile(at, out + done, wanted);
            done += got;
            if (got < wanted)
                break;
            continue;
        }
        if (!block && !(block = fill(at)))
            break;
        // A block starting at 16384 with length 16384 gives at most 12768 bytes for at 20000; the
        // loop moves on to the next block.
        const quint64 k = std::min(wanted, block->start + block->length - at);
        std::memcpy(out + done, block->bytes.get() + (at - block->start), size_t(k));
        done += k;
    }
    return done;
}

bool BlockReader::seek(qint64 offset, int whence)
{
    quint64 base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m_position; break;
    case SEEK_END: base = m_size; break;
    default: return false;
    }
    if (offset >= 0) {
        m_position = base + quint64(offset);
        return true;
    }
    const quint64 back = quint64(-(offset + 1)) + 1; // -offset, for the most negative offset too
    if (back > base)
        return false;
    m_position = base - back;
    return true;
}

BlockReader::Block *BlockReader::blockHolding(quint64 offset)
{
    for (Block &block : m_blocks) {
        if (block.length && offset >= block.start && offset - block.start < block.length) {
            block.used = ++m_uses;
            return &block;
        }
    }
    return nullptr;
}

BlockReader::Block *BlockReader::fill(quint64 offset)
{
    // Unused blocks have used 0, so they are filled before any block is evicted.
    Block *block = &m_blocks.front();
    for (Block &candidate : m_blocks)
        if (candidate.used < block->used)
            block = &candidate;
    if (!block->bytes)
        block->bytes = std::make_unique<char[]>(size_t(kBlockSize));
    // Aligns down, e.g. offset 40000 starts a block at 32768.
    block->start = offset - offset % quint64(kBlockSize);
    block->length = readFile(block->start, block->bytes.get(), std::min(quint64(kBlockSize), m_size - block->start));
    block->used = ++m_uses;
    // A file cut shorter since it was opened ends sooner.
    return offset - block->start < block->length ? block : nullptr;
}

quint64 BlockReader::readFile(quint64 offset, char *into, quint64 n)
{
    quint64 got = 0;
    while (got < n) {
        const ssize_t k = Uninterrupted::call([&] { return ::pread(m_fd, into + got, size_t(n - got), off_t(offset + got)); });
        // Zero means end of file and stops without an error; a negative result keeps errno first.
        if (k < 0)
            m_error = errno;
        if (k <= 0)
            break;
        got += quint64(k);
    }
    return got;
}
