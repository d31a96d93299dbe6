#include "Services/JobManager/JobManager.h"

#include "Core/Platform/Common/Cpu.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the test jobs record; each job's data holds a pointer to it.
struct Record {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<bool> gate{true};  // jobs of kind "gated" wait while false
    std::atomic<int> firstStageFinished{0};
    std::atomic<int> badOrder{0};
};

struct JobData {
    Record* record;
    int stage;  // 0 for the first stage
    int sleepMs;
    bool gated;
    std::atomic<int> runs;
};
static_assert(sizeof(JobData) <= sizeof(JmJob::data));

JobData* Data(JmJob* job) {
    return reinterpret_cast<JobData*>(job->data);
}

void TestJobProc(JmJob* job) {
    JobData* data = Data(job);
    Record* record = data->record;
    record->started.fetch_add(1);
    data->runs.fetch_add(1);
    // A later-stage job must find the first stage's three jobs finished.
    if (data->stage > 0 && record->firstStageFinished.load() != 3)
        record->badOrder.fetch_add(1);
    while (data->gated && !record->gate.load())
        std::this_thread::sleep_for(1ms);
    if (data->sleepMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(data->sleepMs));
    if (data->stage == 0)
        record->firstStageFinished.fetch_add(1);
    record->finished.fetch_add(1);
}

JmJob* MakeJob(Record* record, int stage, int sleepMs = 0, bool gated = false) {
    JmJob* job = JmJobAlloc();
    JmJobSetProc(job, TestJobProc);
    job->queued = 0;
    JobData* data = Data(job);
    data->record = record;
    data->stage = stage;
    data->sleepMs = sleepMs;
    data->gated = gated;
    new (&data->runs) std::atomic<int>(0);
    return job;
}

// Runs fn on a helper thread; false when it has not returned within the time
// (the process then cannot end cleanly, so the caller stops it).
bool FinishesWithin(std::function<void()> fn, std::chrono::milliseconds limit) {
    auto done = std::async(std::launch::async, std::move(fn));
    if (done.wait_for(limit) == std::future_status::ready)
        return true;
    std::fprintf(stderr, "JobManagerTest: wait did not return\n");
    std::fflush(stderr);
    std::_Exit(1);
}

JmSetupData MakeSetup(uint32_t threads, uint32_t jobs = 1280, uint32_t groups = 1024, uint32_t spin = 0) {
    JmSetupData setup;
    JmGetDefaultSetup(&setup);
    setup.threadCount = threads;
    setup.jobCount = jobs;
    setup.groupCount = groups;
    setup.spin = spin;
    return setup;
}

class JobManagerTest : public ::testing::Test {
protected:
    void Start(const JmSetupData& setup) {
        JmStartup(&setup);
        m_started = true;
    }
    void SetUp() override {}
    void TearDown() override {
        for (JmJob* job : m_jobs)
            JmJobFree(job);
        if (m_started)
            JmShutdown();
    }
    JmJob* Job(Record* record, int stage, int sleepMs = 0, bool gated = false) {
        m_jobs.push_back(MakeJob(record, stage, sleepMs, gated));
        return m_jobs.back();
    }

    std::vector<JmJob*> m_jobs;
    bool m_started = false;
};

TEST(JobManagerSetupTest, DefaultThreadCountFollowsCoresAndLogicalProcessors) {
    struct Case {
        uint32_t cores, logical, expected;
    };
    const Case cases[] = {{4, 8, 4}, {4, 4, 3}, {1, 1, 1}, {2, 2, 1}, {1, 2, 1}, {8, 16, 8}, {0, 0, 1}, {0, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(JmCalcDefaultThreadCount(c.cores, c.logical), c.expected) << c.cores << "/" << c.logical;
}

TEST(JobManagerSetupTest, DefaultSetup) {
    JmSetupData setup;
    std::memset(&setup, 0xcc, sizeof(setup));
    JmGetDefaultSetup(&setup);
    uint32_t logical = 0;
    const uint32_t cores = CpuCountCores(&logical);
    EXPECT_EQ(setup.size, 28u);
    EXPECT_EQ(setup.jobCount, 1280u);
    EXPECT_EQ(setup.groupCount, 1024u);
    EXPECT_EQ(setup.threadCount, JmCalcDefaultThreadCount(cores, logical));
    EXPECT_EQ(setup.stackSize, 8192u);
    EXPECT_EQ(setup.priority, JM_THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(setup.spin, 0u);
}

TEST(JobManagerSetupTest, MisuseAsserts) {
    JmSetupData setup = MakeSetup(1);
    setup.size = 24;
    EXPECT_DEATH(JmStartup(&setup), "setup->size == sizeof\\(JmSetupData\\)");
    EXPECT_DEATH(JmGroupCreate(), "s_threadsCount != 0");
    EXPECT_DEATH(JmGetDefaultSetup(nullptr), "Fatal error \\(0\\): setup\r");
    JmJob job = {};
    EXPECT_DEATH(JmGroupAddJob(nullptr, &job), "Fatal error \\(0\\): group\r");
    EXPECT_DEATH(JmGroupAddStage(nullptr), "Fatal error \\(0\\): group\r");
    EXPECT_DEATH(JmGroupWait(nullptr), "Fatal error \\(0\\): group\r");
    setup.size = sizeof(JmSetupData);
    EXPECT_DEATH(
        {
            JmStartup(&setup);
            JmGroupAddJob(JmGroupCreate(), nullptr);
        },
        "Fatal error \\(0\\): job\r");
    // Destroying no group does nothing.
    EXPECT_EXIT(
        {
            JmGroupDestroy(nullptr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Names of the process's threads.
std::multiset<std::string> ThreadNames() {
    std::multiset<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            char name[32] = {};
            if (std::fgets(name, sizeof(name), file))
                names.insert(std::string(name, strcspn(name, "\n")));
            std::fclose(file);
        }
    }
    closedir(dir);
    return names;
}

TEST_F(JobManagerTest, WorkersAreNamedAndEndAtShutdown) {
    Start(MakeSetup(3));
    std::multiset<std::string> names = ThreadNames();
    EXPECT_EQ(names.count("JobWorker_0"), 1u);
    EXPECT_EQ(names.count("JobWorker_1"), 1u);
    EXPECT_EQ(names.count("JobWorker_2"), 1u);
    EXPECT_EQ(names.count("JobWorker_3"), 0u);
    JmShutdown();
    m_started = false;
    // A joined thread can still be listed for a moment while the kernel
    // finishes its exit.
    auto workerLeft = [] {
        for (const std::string& name : ThreadNames()) {
            if (name.rfind("JobWorker", 0) == 0)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 2000 && workerLeft(); ++i)
        ThreadSleep(10);
    for (const std::string& name : ThreadNames())
        EXPECT_NE(name.rfind("JobWorker", 0), 0u) << name;
}

TEST_F(JobManagerTest, LaterStageStartsOnlyAfterEarlierStageFinished) {
    Start(MakeSetup(4));
    for (int round = 0; round < 3; ++round) {
        Record record;
        JmGroup* group = JmGroupCreate();
        for (int i = 0; i < 3; ++i)
            JmGroupAddJob(group, Job(&record, 0, 10 + 5 * i));
        JmGroupAddStage(group);
        for (int i = 0; i < 2; ++i)
            JmGroupAddJob(group, Job(&record, 1));
        ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 10s));
        EXPECT_EQ(record.finished.load(), 5);
        EXPECT_EQ(record.badOrder.load(), 0);
        JmGroupDestroy(group);
    }
}

TEST_F(JobManagerTest, ManyStagesRunInOrder) {
    Start(MakeSetup(4));
    // Each stage's jobs check that every job of the stage before has finished.
    struct StageRecord {
        std::atomic<int> finished[6];
        std::atomic<int> bad{0};
    };
    static StageRecord stages;
    for (auto& f : stages.finished)
        f = 0;
    constexpr int PER_STAGE = 7;
    auto proc = [](JmJob* job) {
        const int stage = *reinterpret_cast<int*>(job->data);
        if (stage > 0 && stages.finished[stage - 1].load() != PER_STAGE)
            stages.bad.fetch_add(1);
        std::this_thread::sleep_for(1ms);
        stages.finished[stage].fetch_add(1);
    };
    JmGroup* group = JmGroupCreate();
    for (int stage = 0; stage < 6; ++stage) {
        for (int i = 0; i < PER_STAGE; ++i) {
            JmJob* job = JmJobAlloc();
            m_jobs.push_back(job);
            JmJobSetProc(job, proc);
            job->queued = 0;
            *reinterpret_cast<int*>(job->data) = stage;
            JmGroupAddJob(group, job);
        }
        JmGroupAddStage(group);
        JmGroupAddStage(group);  // the second one has no jobs to close: nothing
    }
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 10s));
    for (auto& f : stages.finished)
        EXPECT_EQ(f.load(), PER_STAGE);
    EXPECT_EQ(stages.bad.load(), 0);
    JmGroupDestroy(group);
}

TEST_F(JobManagerTest, EmptyGroupWaitReturnsAtOnceAndGroupIsReusable) {
    Start(MakeSetup(2));
    JmGroup* group = JmGroupCreate();
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    JmGroupAddStage(group);  // no jobs: nothing to close
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));

    Record record;
    for (int i = 0; i < 4; ++i)
        JmGroupAddJob(group, Job(&record, 0));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    EXPECT_EQ(record.finished.load(), 4);

    // Again, with a stage, after the reset.
    for (int i = 0; i < 3; ++i)
        JmGroupAddJob(group, Job(&record, 0, 2));
    JmGroupAddStage(group);
    JmGroupAddJob(group, Job(&record, 1));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    EXPECT_EQ(record.finished.load(), 8);
    JmGroupDestroy(group);
}

// The last stage opened by JmGroupAddStage stays empty.
TEST_F(JobManagerTest, EmptyLastStageAfterEarlierStagesFinished) {
    Start(MakeSetup(2));
    Record record;
    JmGroup* group = JmGroupCreate();
    JmGroupAddJob(group, Job(&record, 0));
    JmGroupAddStage(group);
    // Let the first stage finish and start the open, empty one.
    while (record.finished.load() != 1)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));

    // And with a stage in between that had jobs.
    JmGroupAddJob(group, Job(&record, 0));
    JmGroupAddStage(group);
    JmGroupAddJob(group, Job(&record, 5));
    JmGroupAddStage(group);
    while (record.finished.load() != 3)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    JmGroupDestroy(group);
}

TEST_F(JobManagerTest, EmptyLastStageWhileEarlierStageStillRuns) {
    Start(MakeSetup(2));
    Record record;
    record.gate = false;
    JmGroup* group = JmGroupCreate();
    JmGroupAddJob(group, Job(&record, 0, 0, true));
    JmGroupAddStage(group);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        JmGroupWait(group);
        returned = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned.load());
    record.gate = true;
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!returned.load() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    if (!returned.load()) {
        std::fprintf(stderr, "JobManagerTest: wait did not return\n");
        std::_Exit(1);
    }
    waiter.join();
    EXPECT_EQ(record.finished.load(), 1);
    JmGroupDestroy(group);
}

TEST_F(JobManagerTest, JobAddedToRunningStageIsQueuedAtOnce) {
    Start(MakeSetup(2));
    Record record;
    record.gate = false;
    JmGroup* group = JmGroupCreate();
    JmGroupAddJob(group, Job(&record, 0, 0, true));
    while (record.started.load() != 1)
        std::this_thread::sleep_for(1ms);
    // The first job still runs; the second one starts beside it.
    JmGroupAddJob(group, Job(&record, 0));
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (record.finished.load() != 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(record.finished.load(), 1);
    record.gate = true;
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    EXPECT_EQ(record.finished.load(), 2);
    JmGroupDestroy(group);
}

TEST_F(JobManagerTest, QueueingAJobTwiceRunsItOnce) {
    Start(MakeSetup(2));
    Record record;
    record.gate = false;
    JmGroup* group = JmGroupCreate();
    JmGroupAddJob(group, Job(&record, 0, 0, true));
    JmGroupAddStage(group);
    JmJob* job = Job(&record, 0);
    JmGroupAddJob(group, job);  // in a stage that has not started
    JmJobQueue(job);
    JmJobQueue(job);
    while (Data(job)->runs.load() != 1)
        std::this_thread::sleep_for(1ms);
    record.gate = true;  // the first stage ends and starts the second
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    EXPECT_EQ(Data(job)->runs.load(), 1);
    EXPECT_EQ(record.finished.load(), 2);
    JmGroupDestroy(group);
}

// Jobs added to a stage while the stage before it finishes are queued both by
// the adder and by the finishing worker; each runs once.
TEST_F(JobManagerTest, JobsAddedWhileTheirStageStartsRunOnce) {
    Start(MakeSetup(4));
    for (int round = 0; round < 200; ++round) {
        Record record;
        JmGroup* group = JmGroupCreate();
        JmGroupAddJob(group, Job(&record, 0));
        JmGroupAddStage(group);
        std::vector<JmJob*> later;
        for (int i = 0; i < 16; ++i) {
            later.push_back(Job(&record, 0));
            JmGroupAddJob(group, later.back());
        }
        ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
        for (JmJob* job : later)
            ASSERT_EQ(Data(job)->runs.load(), 1) << "round " << round;
        EXPECT_EQ(record.finished.load(), 17);
        JmGroupDestroy(group);
        for (JmJob* job : m_jobs)
            JmJobFree(job);
        m_jobs.clear();
    }
}

// More jobs than pooled records and queue nodes, more groups than pooled
// groups: the extra records come from the heap and go back to it.
TEST_F(JobManagerTest, PoolsOverflowToTheHeap) {
    Start(MakeSetup(3, 4, 2));
    Record record;
    std::vector<JmGroup*> groups;
    for (int g = 0; g < 4; ++g) {
        JmGroup* group = JmGroupCreate();
        groups.push_back(group);
        for (int i = 0; i < 20; ++i)
            JmGroupAddJob(group, Job(&record, 0));
        JmGroupAddStage(group);
        for (int i = 0; i < 20; ++i)
            JmGroupAddJob(group, Job(&record, 0));
    }
    for (JmGroup* group : groups)
        ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 10s));
    EXPECT_EQ(record.finished.load(), 160);
    for (JmJob* job : m_jobs)
        EXPECT_EQ(Data(job)->runs.load(), 1);
    for (JmGroup* group : groups)
        JmGroupDestroy(group);
}

// Several threads fill and wait on groups at once, with tiny pools: stages
// start while their jobs are still being added, workers that start a stage
// queue more jobs than there are queue nodes, and records come and go from the
// heap. Every job runs once, after the stage before it, and each wait returns
// only when all of its jobs have finished.
TEST_F(JobManagerTest, ManyThreadsFillStagedGroupsWithTinyPools) {
    Start(MakeSetup(3, 6, 2));
    constexpr int STAGES = 4;
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 150;
    struct Counts {
        std::atomic<int> finished[STAGES];
        int perStage[STAGES];
        std::atomic<int> bad{0};
    };
    struct StageJob {
        Counts* counts;
        int stage;
        std::atomic<int> runs;
    };
    static_assert(sizeof(StageJob) <= sizeof(JmJob::data));
    auto proc = [](JmJob* job) {
        StageJob* data = reinterpret_cast<StageJob*>(job->data);
        Counts* counts = data->counts;
        if (data->runs.fetch_add(1) != 0 ||
            (data->stage > 0 && counts->finished[data->stage - 1].load() != counts->perStage[data->stage - 1]))
            counts->bad.fetch_add(1);
        counts->finished[data->stage].fetch_add(1);
    };
    std::atomic<int> failures{0};
    auto fill = [&](int thread) {
        for (int round = 0; round < ROUNDS; ++round) {
            Counts counts;
            for (int stage = 0; stage < STAGES; ++stage) {
                counts.finished[stage] = 0;
                // A short first stage ends while the next one is filled.
                counts.perStage[stage] = stage == 0 ? 1 : 4 + (round + thread + stage) % 13;
            }
            std::vector<JmJob*> jobs;
            JmGroup* group = JmGroupCreate();
            for (int stage = 0; stage < STAGES; ++stage) {
                for (int i = 0; i < counts.perStage[stage]; ++i) {
                    JmJob* job = JmJobAlloc();
                    JmJobSetProc(job, proc);
                    job->queued = 0;
                    StageJob* data = reinterpret_cast<StageJob*>(job->data);
                    data->counts = &counts;
                    data->stage = stage;
                    new (&data->runs) std::atomic<int>(0);
                    jobs.push_back(job);
                    JmGroupAddJob(group, job);
                }
                JmGroupAddStage(group);
            }
            JmGroupWait(group);
            bool good = counts.bad.load() == 0;
            for (int stage = 0; stage < STAGES; ++stage)
                good = good && counts.finished[stage].load() == counts.perStage[stage];
            for (JmJob* job : jobs)
                good = good && reinterpret_cast<StageJob*>(job->data)->runs.load() == 1;
            if (!good)
                failures.fetch_add(1);
            JmGroupDestroy(group);
            for (JmJob* job : jobs)
                JmJobFree(job);
        }
    };
    ASSERT_TRUE(FinishesWithin(
        [&] {
            std::vector<std::thread> threads;
            for (int t = 0; t < THREADS; ++t)
                threads.emplace_back(fill, t);
            for (std::thread& thread : threads)
                thread.join();
        },
        30s));
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(JobManagerTest, SpinningWorkers) {
    Start(MakeSetup(2, 1280, 1024, 1));
    Record record;
    JmGroup* group = JmGroupCreate();
    for (int i = 0; i < 3; ++i)
        JmGroupAddJob(group, Job(&record, 0, 2));
    JmGroupAddStage(group);
    for (int i = 0; i < 2; ++i)
        JmGroupAddJob(group, Job(&record, 1));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 5s));
    EXPECT_EQ(record.finished.load(), 5);
    EXPECT_EQ(record.badOrder.load(), 0);
    JmGroupDestroy(group);
}

// A freed pool record is the next one handed out; a group made on the heap
// once the group pool is empty starts with its done signal clear, so that its
// wait returns only when its job has finished.
TEST_F(JobManagerTest, PoolRecordsComeBackAndHeapGroupsWaitForTheirJobs) {
    Start(MakeSetup(2, 2, 1));
    JmJob* pooled = JmJobAlloc();
    JmJob* other = JmJobAlloc();
    JmJob* heap = JmJobAlloc();
    JmJobFree(heap);
    JmJobFree(pooled);
    EXPECT_EQ(JmJobAlloc(), pooled);
    JmJobFree(pooled);
    JmJobFree(other);

    JmGroup* first = JmGroupCreate();
    JmGroup* second = JmGroupCreate();  // from the heap
    Record record;
    JmGroupAddJob(second, Job(&record, 0, 100));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(second); }, 5s));
    EXPECT_EQ(record.finished.load(), 1);
    // The wait cleared the done signal: the group waits again.
    JmGroupAddJob(second, Job(&record, 0, 100));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(second); }, 5s));
    EXPECT_EQ(record.finished.load(), 2);
    // Destroying a group waits for its jobs.
    JmGroupAddJob(second, Job(&record, 0, 100));
    ASSERT_TRUE(FinishesWithin([&] { JmGroupDestroy(second); }, 5s));
    EXPECT_EQ(record.finished.load(), 3);
    JmGroupDestroy(first);
}

// A stage is added only behind one that has jobs, also in a group used
// again after its wait.
TEST_F(JobManagerTest, AStageWithoutJobsIsNotAddedTwice) {
    Start(MakeSetup(2));
    Record record;
    JmGroup* group = JmGroupCreate();
    JmGroupAddStage(group);
    EXPECT_EQ(JmGroupStageCount(group), 1u);
    JmGroupAddJob(group, Job(&record, 0));
    JmGroupAddStage(group);
    JmGroupAddStage(group);
    EXPECT_EQ(JmGroupStageCount(group), 2u);
    JmGroupWait(group);
    EXPECT_EQ(JmGroupStageCount(group), 1u);
    JmGroupAddStage(group);
    EXPECT_EQ(JmGroupStageCount(group), 1u);
    JmGroupDestroy(group);
}

// Jobs queued together each find an idle worker: three jobs that wait for
// one another to start all finish only when they run side by side.
void MeetingJobProc(JmJob* job) {
    Record* record = Data(job)->record;
    record->started.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (record->started.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    if (record->started.load() >= 3)
        record->finished.fetch_add(1);
}

TEST_F(JobManagerTest, JobsQueuedTogetherRunSideBySide) {
    Start(MakeSetup(3));
    // The workers go idle first, so that the three wakes can fold into one.
    std::this_thread::sleep_for(50ms);
    Record record;
    JmGroup* group = JmGroupCreate();
    for (int i = 0; i < 3; ++i) {
        JmJob* job = Job(&record, 0);
        JmJobSetProc(job, MeetingJobProc);
        JmGroupAddJob(group, job);
    }
    ASSERT_TRUE(FinishesWithin([&] { JmGroupWait(group); }, 20s));
    EXPECT_EQ(record.finished.load(), 3);
    JmGroupDestroy(group);
}

// The wake signal is made at start-up and kept across a shutdown and a
// restart of the workers.
TEST_F(JobManagerTest, TheWakeSignalIsMadeAtStartUp) {
    TestSupport::ExpectStartUpBuilds(
        [] { return TestSupport::StartUpEntryWaits("Services.JobManager.WakeSignal"); },
        [this] {
            bool ok = TestSupport::StartUpEntryRan("Services.JobManager.WakeSignal");
            for (int pass = 0; pass < 2; ++pass) {
                Start(MakeSetup(2));
                Record record;
                JmGroup* group = JmGroupCreate();
                JmGroupAddJob(group, Job(&record, 0));
                JmGroupWait(group);
                ok = ok && record.finished.load() == 1;
                JmGroupDestroy(group);
                for (JmJob* job : m_jobs)
                    JmJobFree(job);
                m_jobs.clear();
                JmShutdown();
                m_started = false;
            }
            return ok;
        });
}

TEST_F(JobManagerTest, RestartAfterShutdown) {
    for (int pass = 0; pass < 2; ++pass) {
        Start(MakeSetup(2));
        Record record;
        JmGroup* group = JmGroupCreate();
        JmGroupAddJob(group, Job(&record, 0));
        JmGroupWait(group);
        EXPECT_EQ(record.finished.load(), 1);
        JmGroupDestroy(group);
        for (JmJob* job : m_jobs)
            JmJobFree(job);
        m_jobs.clear();
        JmShutdown();
        m_started = false;
    }
}

}  // namespace
