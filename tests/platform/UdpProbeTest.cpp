/*
 * Sends one datagram through UdpProbe::exchange and checks which answer is taken and how long it
 * waits. The call blocks, so a second thread plays the device and answers to the port the request
 * came from.
 */
#include "UdpProbe.h"
#include "LoopbackUdpSocket.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using platform::UdpProbe;

namespace {
const std::vector<std::uint8_t> request = {1, 2, 3};
}

TEST(UdpProbe, TakesTheAnswerOfTheProbedHostAndPort)
{
    LoopbackUdpSocket device;
    std::thread answer([&] {
        if (auto d = device.receive(2000ms)) {
            EXPECT_EQ(d->bytes, request);
            device.sendTo(d->fromPort, {9, 8});
        }
    });
    const auto got = UdpProbe::exchange("127.0.0.1", device.port(), request, 2000ms, 512);
    // Joined before the assertion, because leaving the test with a running thread object would end
    // the whole program.
    answer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (std::vector<std::uint8_t>{9, 8}));
}

TEST(UdpProbe, IgnoresAnswersFromAnotherSender)
{
    LoopbackUdpSocket device;
    LoopbackUdpSocket stranger;
    std::thread answer([&] {
        // The stranger shares the device's address and differs only in its port, so the port must
        // be compared as well.
        if (auto d = device.receive(2000ms))
            stranger.sendTo(d->fromPort, {7});
    });
    const auto start = std::chrono::steady_clock::now();
    const auto got = UdpProbe::exchange("127.0.0.1", device.port(), request, 150ms, 512);
    answer.join();
    EXPECT_FALSE(got);
    // The wrong answer must not cut the wait of 150 ms short; the limit leaves a little room for
    // the clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
}

TEST(UdpProbe, StrangerFirstThenTheDevice)
{
    LoopbackUdpSocket device;
    LoopbackUdpSocket stranger;
    std::thread answer([&] {
        if (auto d = device.receive(2000ms)) {
            // Sent first, so the probe has to drop this one and go on waiting within the same
            // call.
            stranger.sendTo(d->fromPort, {7});
            device.sendTo(d->fromPort, {1});
        }
    });
    const auto got = UdpProbe::exchange("127.0.0.1", device.port(), request, 2000ms, 512);
    answer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, std::vector<std::uint8_t>{1});
}

TEST(UdpProbe, NoAnswerOrNoAddressGivesNothing)
{
    LoopbackUdpSocket silent;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(UdpProbe::exchange("127.0.0.1", silent.port(), request, 50ms, 512));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 45ms);
    // The upper bound shows that silence ends with the timeout and does not hang.
    EXPECT_LT(waited, 1000ms);
    EXPECT_TRUE(silent.receive(100ms)); // it was sent
    // An empty host and a host name both give no result, just as silence does.
    EXPECT_FALSE(UdpProbe::exchange("", silent.port(), request, 50ms, 512));
    EXPECT_FALSE(UdpProbe::exchange("no.such.host", silent.port(), request, 50ms, 512));
}
