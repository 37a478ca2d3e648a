// The telnet client's line handling over loopback: a network reader sends the
// input (its welcome line first) in the pieces the first byte gives, then
// ends its side of the connection; the TCP line client's read loop splits the bytes, the telnet
// client turns each line into a message in its ring. The messages must be
// those the line splitter gives for the same bytes, treated as the client
// treats a line (the text after the last CR, leading LF, CR and ">" gone,
// empty lines dropped), the newest ring-full of them, in order.
#include "FuzzSupport.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetClient.h"
#include "PtkTelnetTrace.h"
#include "SimulatedNetworkReader.h"
#include "TelnetLineSplitter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct Peer {
    Peer()
    {
        PtkTelnetTrace::setSink([](PtkTelnetTrace::File, const std::string &) {});
        reader.setWelcome("W");
        client.setPort(reader.tcpPort());
        client.setProbePort(reader.udpPort());
        client.setProbeWait(2000ms);
        client.setSendPauses(0ms, 0ms);
        client.setQueueMode();
    }
    SimulatedNetworkReader reader;
    PtkTelnetClient client;
};

Peer &peer()
{
    static Peer p;
    return p;
}

std::vector<std::string> expectedMessages(const std::string &bytes)
{
    platform::TelnetLineSplitter splitter;
    std::vector<std::string> messages;
    for (std::string line : splitter.feed(bytes)) {
        if (const auto cr = line.rfind('\r'); cr != std::string::npos)
            line.erase(0, cr + 1);
        const auto first = line.find_first_not_of("\n\r>");
        line.erase(0, first == std::string::npos ? line.size() : first);
        if (!line.empty())
            messages.push_back(line);
    }
    if (messages.size() > PtkTelnetClient::ringSize)
        messages.erase(messages.begin(), messages.end() - PtkTelnetClient::ringSize);
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    Peer &p = peer();
    const std::string bytes = asText(data + 1, size - 1);
    // At most 64 pieces: each is sent on its own, with a pause for the reader.
    const std::size_t piece = std::max<std::size_t>(1 + data[0] * 37u, bytes.size() / 64 + 1);

    p.reader.clearRecords();
    const int connections = p.reader.connectionCount();
    if (!p.client.connect("127.0.0.1") || !p.reader.waitForConnections(connections + 1, 2000ms)) {
        std::fprintf(stderr, "no connection\n");
        std::abort();
    }
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
        p.reader.sendRaw(bytes.substr(pos, piece));
        std::this_thread::sleep_for(20us);
    }
    p.reader.finishSending();
    // Every line is queued before the client sees the end of the connection.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (p.client.isConnected()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the end of the connection was not seen\n");
            std::abort();
        }
        std::this_thread::sleep_for(100us);
    }
    p.client.SetReceiveTimeOut(0);
    std::vector<std::string> messages;
    while (auto message = p.client.getMessage())
        messages.push_back(message->getText());
    const std::vector<std::string> expected = expectedMessages("W\r\n>" + bytes);
    if (messages != expected) {
        std::fprintf(stderr, "%zu messages, %zu expected\n", messages.size(), expected.size());
        for (std::size_t i = 0; i < std::max(messages.size(), expected.size()); ++i)
            std::fprintf(stderr, "  [%zu] %zu / %zu bytes\n", i, i < messages.size() ? messages[i].size() : 0,
                         i < expected.size() ? expected[i].size() : 0);
        std::abort();
    }
    return 0;
}
