#include "SimulatedTarnel8.h"
#include "ViewerLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The tool's end of the pseudo-terminal, raw.
class ToolEnd {
public:
    explicit ToolEnd(const std::string &path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        termios t{};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        tcsetattr(m_fd, TCSANOW, &t);
    }
    ~ToolEnd() { ::close(m_fd); }
    void send(const std::string &body)
    {
        const std::string bytes = "\x02" + body + "\r\n";
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The frame bodies received within the time.
    std::vector<std::string> frames(std::chrono::milliseconds within)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                char buffer[512];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                if (n > 0)
                    m_bytes.append(buffer, static_cast<std::size_t>(n));
            }
        }
        std::vector<std::string> bodies;
        std::size_t at = 0;
        while (true) {
            const std::size_t start = m_bytes.find('\x02', at);
            const std::size_t stop = m_bytes.find("\r\n", start);
            if (start == std::string::npos || stop == std::string::npos)
                break;
            bodies.push_back(m_bytes.substr(start + 1, stop - start - 1));
            at = stop + 2;
        }
        m_bytes.erase(0, at);
        return bodies;
    }

private:
    int m_fd;
    std::string m_bytes;
};

} // namespace

TEST(SimulatedMeasurement, StreamsValueLinesAndAnswersTheViewersRequests)
{
    SimulatedTarnel8 device;
    device.measurement()->setOptions({8, 1, "04", "02"});
    ToolEnd tool(device.portPath());

    tool.send("PR00512015");
    tool.send("PR00386001");
    tool.send("PR00617001");
    tool.send("PR00730015");
    const auto replies = tool.frames(std::chrono::milliseconds(150));
    ASSERT_EQ(replies.size(), 4u);
    using tarnel::viewer::classify;
    using K = tarnel::viewer::Received::Kind;
    EXPECT_EQ(tarnel::viewer::parseValueFormat(classify(replies[0]).data, {}),
              (tarnel::viewer::ValueFormat{8, 1}));
    EXPECT_EQ(tarnel::viewer::positionUnit(classify(replies[1]).data), "cm");
    EXPECT_EQ(tarnel::viewer::velocityUnit(classify(replies[2]).data), "0.1 mm/s");
    EXPECT_EQ(classify(replies[3]).kind, K::Other);

    tool.send("MMT0010");
    const auto lines = tool.frames(std::chrono::milliseconds(200));
    EXPECT_GE(lines.size(), 8u);
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto sample = tarnel::viewer::parseMeasurementLine(lines[i], 8);
        ASSERT_TRUE(sample.has_value()) << lines[i];
        EXPECT_FLOAT_EQ(sample->position, 1000.0F + 5.0F * static_cast<float>(i));
        EXPECT_FLOAT_EQ(sample->velocity, 5.0F);
    }

    tool.send("MM-");
    tool.frames(std::chrono::milliseconds(30)); // lines already on the way
    EXPECT_TRUE(tool.frames(std::chrono::milliseconds(100)).empty());
    EXPECT_FALSE(device.measurement()->streaming());
}
