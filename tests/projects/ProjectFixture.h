#pragma once

#include "AppEditionProject.h"
#include "CfgProtocolChannel.h"
#include "DataFolder.h"
#include "KelSystemInfo.h"
#include "SerialPort.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

// A data folder without standard files, no serial port behind COM1 (the
// port of a new device), UTC and a clock fixed at 18 Dec 2026 10:15:42.
class ProjectFixture : public ::testing::Test {
protected:
    static constexpr std::time_t created = 1797588942; // 2026-12-18 10:15:42 UTC

    // The clock is fixed before the members of a derived fixture are made.
    ProjectFixture()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        KelSystemInfo::setFixedCalendarTime(created);
    }

    void SetUp() override
    {
        platform::setDataFolder(m_data.path());
        platform::setComPortPath(1, m_data.file("no-such-port"));
    }
    void TearDown() override
    {
        CfgProtocolChannel::teardown();
        platform::setComPortPath(1, "");
        platform::setDataFolder({});
        KelSystemInfo::setFixedCalendarTime(std::nullopt);
    }

    static std::string textOf(AppProjectBase &project)
    {
        std::ostringstream out;
        project.writeToStream(out);
        return out.str();
    }
    template <class Edition> static std::unique_ptr<Edition> read(const std::string &text)
    {
        std::istringstream in(text);
        return std::make_unique<Edition>(in);
    }

    const TempFolder &data() const { return m_data; }

private:
    TempFolder m_data;
};
