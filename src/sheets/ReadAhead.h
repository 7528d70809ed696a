#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace granwise {

// Produces rows on a thread of its own, a few batches ahead of the one who takes them, so that
// reading a workbook and what is done with its rows run on two cores. Rows are exchanged, not
// copied: next() swaps the caller's row with the produced one, and the caller's goes back to
// the producing thread to be filled again, so that a row's room is reused and what the
// producer allocated is freed by the producer. An exception of the producer comes out of
// next() once the rows before it are taken.
//
// A row may have a last step (checking it, say) that either side can do: the producer does it
// while the caller is behind, its batches queuing up, and leaves it to the caller while the
// caller waits for rows. So the step goes to whichever core has time, whether reading or
// taking the rows is the slower. The step must give a row the same result on either side.
template<typename Row>
class ReadAhead {
public:
    // Fills `row` and returns true, or returns false at the end; runs on the producing thread.
    using Producer = std::function<bool(Row &row)>;
    // What a row weighs (its cells, say): a batch ends at kBatchRows rows or at `batchWeight`.
    using Weight = std::function<qsizetype(const Row &row)>;
    // The last step of a produced row. Each side calls a copy of its own, so that what the step
    // keeps between rows is never shared between the two threads.
    using Finish = std::function<void(Row &row)>;

    ReadAhead(Producer produce, Weight weight, qsizetype batchWeight, const Finish &finish = {})
        : m_produce(std::move(produce)), m_weight(std::move(weight)), m_batchWeight(batchWeight),
          m_producerFinish(finish), m_callerFinish(finish)
    {
        m_thread = std::thread([this] { produceAll(); });
    }

    ~ReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    bool next(Row &row)
    {
        if (m_position == m_batch.count) {
            std::unique_lock lock(m_mutex);
            if (!m_batch.rows.empty())
                m_spare.push_back(std::move(m_batch));
            m_batch = {};
            m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
            if (m_ready.empty()) {
                if (m_error)
                    std::rethrow_exception(std::exchange(m_error, nullptr));
                return false;
            }
            m_batch = std::move(m_ready.front());
            m_ready.pop_front();
            m_position = 0;
            const bool resume = m_ready.size() == kResumeAt; // where a waiting producer goes on
            lock.unlock();
            if (resume)
                m_changed.notify_all();
        }
        Row &produced = m_batch.rows[m_position++];
        if (!m_batch.finished && m_callerFinish)
            m_callerFinish(produced);
        std::swap(row, produced);
        return true;
    }

private:
    // Rows of a batch past `count` are room kept from an earlier use.
    struct Batch {
        std::vector<Row> rows;
        size_t count = 0;
        bool finished = false; // the producer did its rows' last step
    };
    static constexpr size_t kBatchRows = 256;
    static constexpr size_t kBatchesAhead = 8;
    // The producer finishes its rows while at least so many batches wait for the caller.
    static constexpr size_t kCallerBehind = kBatchesAhead / 2;
    // A producer the full number of batches ahead waits until the caller has taken half of
    // them, and each side wakes the other only when that one waits for it: not at every batch.
    static constexpr size_t kResumeAt = kBatchesAhead / 2;

    void produceAll()
    {
        try {
            Batch batch;
            qsizetype weight = 0;
            bool finishing = false; // whether the caller was behind when the last batch went
            for (;;) {
                if (batch.count == batch.rows.size())
                    batch.rows.emplace_back();
                Row &row = batch.rows[batch.count];
                const bool more = m_produce(row);
                if (more) {
                    if (finishing && m_producerFinish)
                        m_producerFinish(row);
                    weight += m_weight(row);
                    ++batch.count;
                }
                if (batch.count == kBatchRows || weight >= m_batchWeight || (!more && batch.count > 0)) {
                    std::unique_lock lock(m_mutex);
                    if (m_ready.size() >= kBatchesAhead)
                        m_changed.wait(lock, [this] { return m_ready.size() <= kResumeAt || m_stopped; });
                    if (m_stopped)
                        return;
                    batch.finished = finishing;
                    m_ready.push_back(std::move(batch));
                    finishing = m_ready.size() >= kCallerBehind;
                    const bool callerWaits = m_ready.size() == 1; // it may wait only for a first one
                    batch = {};
                    if (!m_spare.empty()) {
                        batch = std::move(m_spare.back());
                        m_spare.pop_back();
                        batch.count = 0;
                    }
                    weight = 0;
                    lock.unlock();
                    if (callerWaits)
                        m_changed.notify_all();
                }
                if (!more)
                    break;
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    Producer m_produce;
    Weight m_weight;
    const qsizetype m_batchWeight;
    Finish m_producerFinish;
    Finish m_callerFinish;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;  // guarded by m_mutex, as are the spares and the flags below
    std::vector<Batch> m_spare; // batches taken by the caller, for their room
    bool m_finished = false;
    bool m_stopped = false;
    std::exception_ptr m_error;

    Batch m_batch; // the caller's own
    size_t m_position = 0;
    std::thread m_thread;
};

} // namespace granwise
