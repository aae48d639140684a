// The impression path across threads: the simulated network delivers each impression once on the calling
// (main) thread and once on a worker thread, and the worker's delivery only posts to the queue that the
// main thread drains while workers may still be running. Built on its own under the thread sanitizer in CI
// (tests/quenmar/tsan/CMakeLists.txt) and as part of the framework tests.
#include "quenmar/ads/ImpressionQueue.h"
#include "quenmar/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Quenmar;

TEST(ImpressionThreads, WorkerDeliveriesOnlyPostAndTheMainThreadDrainsThemAll) {
    constexpr int SHOWS = 200;
    SimulatedAdNetwork network;
    AdScript& script = network.Defaults(AdFormat::INTERSTITIAL);
    script.loadSeconds = 0;
    script.showSeconds = 0;
    script.impression.networkName = "worker";
    network.LoadPlugins(AdFormat::INTERSTITIAL,
                        {std::make_shared<AdUnit>("unit", AdFormat::INTERSTITIAL, RuntimePlatform::EDITOR)});

    ImpressionQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();
    int mainDeliveries = 0, emptyMainRecords = 0;
    network.impressionTracked.Add([&](const std::string&, const AdImpressionData& data) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++mainDeliveries;
        emptyMainRecords += data.IsEmpty() ? 1 : 0;
    });
    network.impressionTrackedBackground.Add(
        [&](const std::string& adUnit, const AdImpressionData& data) { queue.Post(adUnit, data); });

    std::vector<ImpressionQueue::Item> drained;
    for (int i = 0; i < SHOWS; ++i) {
        network.RequestInterstitial("unit");
        network.Tick(0.01f); // answers the load and closes the last ad, joining earlier workers
        ASSERT_TRUE(network.IsInterstitialReady("unit"));
        network.ShowInterstitial("unit");
        // Drains while this show's worker may still be posting.
        for (auto& item : queue.Take())
            drained.push_back(std::move(item));
    }
    network.FlushWorkers();
    for (auto& item : queue.Take())
        drained.push_back(std::move(item));

    EXPECT_EQ(mainDeliveries, SHOWS);
    EXPECT_EQ(emptyMainRecords, SHOWS);
    ASSERT_EQ(drained.size(), size_t(SHOWS));
    for (const auto& [adUnit, data] : drained) {
        EXPECT_EQ(adUnit, "unit");
        EXPECT_EQ(data.networkName, "worker");
    }
}
