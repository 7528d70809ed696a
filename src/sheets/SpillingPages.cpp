/*
 * Implements SpillingPages. begin() allocates each page and, past the resident count, writes the
 * page just filled to a temporary file, created on the first spill. File offsets count from the
 * first spilled page. page() returns memory pages directly and reads later pages into a few
 * least-recently-used buffers. read() copies bytes in place from memory or the file.
 */
#include "SpillingPages.h"

#include "store/Error.h"
#include "store/SystemErrorText.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace granwise::sheets {

using namespace Qt::StringLiterals;

SpillingPages::SpillingPages(qint64 pageSize, size_t residentPages, size_t recentPages)
    : m_pageSize(pageSize), m_residentPages(residentPages), m_recentPages(std::max<size_t>(recentPages, 1))
{
}

SpillingPages::~SpillingPages() = default;
SpillingPages::SpillingPages(SpillingPages &&) noexcept = default;
SpillingPages &SpillingPages::operator=(SpillingPages &&) noexcept = default;

char *SpillingPages::begin()
{
    // With residentPages 2: the third begin() sees 2 pages and spills nothing. The fourth sees 3
    // and spills page 2, which goes to file offset 0.
    if (m_pages.size() > m_residentPages)
        spill(m_pages.size() - 1); // the page just filled
    m_pages.emplace_back(new char[size_t(m_pageSize)]);
    return m_pages.back().get();
}

void SpillingPages::spill(size_t index)
{
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/granwise-strings-XXXXXX"_s);
        if (!m_file->open())
            throw Error(u"无法创建临时文件：%1"_s.arg(m_file->errorString()));
    }
    const char *bytes = m_pages[index].get();
    for (qint64 done = 0; done < m_pageSize;) {
        // pwrite at an explicit offset leaves the file position alone. The loop continues after
        // short writes and retries after EINTR.
        const ssize_t n = ::pwrite(m_file->handle(), bytes + done, size_t(m_pageSize - done), fileOffset(index) + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as a full disk.
        if (n <= 0)
            throw Error(u"无法写入临时文件：%1"_s.arg(systemErrorText(n < 0 ? errno : ENOSPC)));
        done += n;
    }
    // Freeing the buffer leaves a null slot, which is what marks a page as spilled.
    m_pages[index].reset();
}

// Straight from the file, one call a read: a string left behind is a few bytes, and a buffered
// read would fetch a buffer's worth for each.
void SpillingPages::readFromFile(qint64 offset, char *out, qint64 size) const
{
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(m_file->handle(), out + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of zero bytes means the file ended before all the bytes were read.
        if (n <= 0)
            throw Error(u"无法读取临时文件：%1"_s.arg(n < 0 ? systemErrorText(errno)
                                                              : u"文件比写入的短"_s));
        done += n;
    }
}

const char *SpillingPages::page(size_t index) const
{
    if (const char *bytes = m_pages[index].get())
        return bytes;
    Recent *oldest = nullptr;
    // Looks for the page among the recent buffers, noting the least recently used one as the
    // buffer to reuse.
    for (Recent &r : m_recent) {
        if (r.page == qint64(index)) {
            r.lastUse = ++m_uses;
            return r.bytes.get();
        }
        if (!oldest || r.lastUse < oldest->lastUse)
            oldest = &r;
    }
    // A page below the furthest one read back is never loaded whole and never evicts a buffer; the
    // caller reads its bytes with read().
    if (qint64(index) < m_furthestRead)
        return nullptr; // left behind: its bytes are read where they are wanted
    // Grows up to m_recentPages buffers before reusing the oldest one.
    if (m_recent.size() < m_recentPages) {
        m_recent.emplace_back();
        oldest = &m_recent.back();
        oldest->bytes.reset(new char[size_t(m_pageSize)]);
    }
    readFromFile(fileOffset(index), oldest->bytes.get(), m_pageSize);
    oldest->page = qint64(index);
    oldest->lastUse = ++m_uses;
    // Only reached for an index not below m_furthestRead, so this value never decreases.
    m_furthestRead = qint64(index);
    return oldest->bytes.get();
}

void SpillingPages::read(size_t index, qint64 offset, char *out, qint64 size) const
{
    // offset plus size must lie within the page; neither path checks it.
    if (const char *bytes = m_pages[index].get())
        std::memcpy(out, bytes + offset, size_t(size));
    else
        readFromFile(fileOffset(index) + offset, out, size);
}

} // namespace granwise::sheets
