#include "sheets/ReadAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace granwise {
namespace {

struct NumberRow {
    int value = 0;
    long long square = 0;
    int finishedTimes = 0;
    std::thread::id finishedBy;
    bool scratchOfItsThread = false; // the step's kept state belonged to the thread running it
};

// What reading the numbers gave: how many rows each side finished, and whether every row was
// finished once, rightly, by a step whose kept state was its own thread's.
struct Outcome {
    int rows = 0;
    int byProducer = 0;
    int byCaller = 0;
    bool eachOnceAndRight = true;
    bool scratchNeverShared = true;
};

// Reads 0..count-1 through a ReadAhead whose last step squares the number, the producer or the
// caller pausing after each row.
Outcome readNumbers(int count, std::chrono::microseconds producerPause, std::chrono::microseconds callerPause)
{
    std::thread::id producerThread;
    int produced = 0;
    ReadAhead<NumberRow> ahead(
        [&](NumberRow &row) {
            if (produced == count)
                return false;
            producerThread = std::this_thread::get_id();
            row = NumberRow{produced++};
            std::this_thread::sleep_for(producerPause);
            return true;
        },
        [](const NumberRow &) { return qsizetype(1); }, 1 << 20,
        [owner = std::thread::id()](NumberRow &row) mutable {
            if (owner == std::thread::id())
                owner = std::this_thread::get_id();
            row.scratchOfItsThread = owner == std::this_thread::get_id();
            row.square = static_cast<long long>(row.value) * row.value;
            ++row.finishedTimes;
            row.finishedBy = std::this_thread::get_id();
        });
    Outcome outcome;
    NumberRow row;
    while (ahead.next(row)) {
        outcome.eachOnceAndRight = outcome.eachOnceAndRight && row.value == outcome.rows &&
                                   row.finishedTimes == 1 && row.square == static_cast<long long>(row.value) * row.value;
        outcome.scratchNeverShared = outcome.scratchNeverShared && row.scratchOfItsThread;
        (row.finishedBy == std::this_thread::get_id() ? outcome.byCaller : outcome.byProducer) += 1;
        ++outcome.rows;
        std::this_thread::sleep_for(callerPause);
    }
    EXPECT_NE(producerThread, std::this_thread::get_id());
    return outcome;
}

TEST(ReadAhead, TheLastStepOfEachRowIsDoneOnceBySideWithTime)
{
    using std::chrono::microseconds;
    // The caller slower: batches queue up and the producer takes the step over.
    const Outcome slowCaller = readNumbers(3000, microseconds(0), microseconds(50));
    EXPECT_EQ(slowCaller.rows, 3000);
    EXPECT_TRUE(slowCaller.eachOnceAndRight);
    EXPECT_TRUE(slowCaller.scratchNeverShared);
    EXPECT_GT(slowCaller.byProducer, 0);
    EXPECT_GT(slowCaller.byCaller, 0); // the first batches go before any queue up

    // The producer slower: the caller seldom falls behind and does the steps itself.
    const Outcome slowProducer = readNumbers(1500, microseconds(100), microseconds(0));
    EXPECT_EQ(slowProducer.rows, 1500);
    EXPECT_TRUE(slowProducer.eachOnceAndRight);
    EXPECT_TRUE(slowProducer.scratchNeverShared);
    EXPECT_GT(slowProducer.byCaller, slowProducer.rows / 2);
}

} // namespace
} // namespace granwise
