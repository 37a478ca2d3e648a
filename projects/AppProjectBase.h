#pragma once

#include "KelBase.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// The root of a project: the edition it belongs to, who created it and when,
// and its revision history. The edition classes add the top-level project
// nodes. The project file's payload is the text writeToStream writes; its
// texts are Latin-1 bytes, kept as they are.
//
// Every text the project keeps for the file has a double quote replaced by a
// single quote where it is set, as quoted texts of the file have no escape.
class AppProjectBase : public KelBase {
public:
    class EX_InvalidProjectStream : public std::logic_error {
    public:
        EX_InvalidProjectStream() : std::logic_error("stream error") {}
    };
    class EX_InvalidProjectID : public std::logic_error {
    public:
        EX_InvalidProjectID() : std::logic_error("invalid project id") {}
    };
    class EX_InvalidProjectType : public std::logic_error {
    public:
        EX_InvalidProjectType() : std::logic_error("invalid project type") {}
    };
    class EX_InvalidProjectVersion : public std::logic_error {
    public:
        EX_InvalidProjectVersion() : std::logic_error("invalid project version") {}
    };

    // One revision entry.
    class ProjectModification {
    public:
        ProjectModification(std::string user, std::string date, std::string time, std::string revision,
                            std::string description);
        explicit ProjectModification(std::istream &stream);

        // One line: { "user" date time revision "description" }
        void writeToStream(std::ostream &stream) const;
        void readFromStream(std::istream &stream);
        // Date and time of the present moment (KelSystemInfo::calendarTime).
        bool setDateTimeNow();

        std::string getUser() const { return m_user; }
        std::string getDate() const { return m_date; }
        std::string getTime() const { return m_time; }
        std::string getRevision() const { return m_revision; }
        std::string getDescription() const { return m_description; }

    private:
        std::string m_user;
        std::string m_date;
        std::string m_time;
        std::string m_revision;
        std::string m_description;
    };

    static constexpr std::uint32_t newProjectType = 0xFFFFFFFF;
    static constexpr std::uint32_t formatVersion = 0x00010001;

    // Date and time as the project keeps them: "18.Dec.2026" (a blank before
    // days 1 to 9) and "10:15:42", local time.
    static void dateTimeNow(std::string &date, std::string &time);

    ~AppProjectBase() override;

    // The project text. Throws EX_InvalidProjectStream for a failed stream
    // or any failure of the edition content.
    void writeToStream(std::ostream &stream);
    // Checks id, type and version in this order, then reads the rest. Throws
    // one of the four exceptions.
    void readFromStream(std::istream &stream);
    virtual void writeProjects(std::ostream &stream) = 0;
    virtual void readProjects(std::istream &stream) = 0;

    // Stamps the newest revision entry with the present moment; nothing when
    // the list is empty (a file may hold none).
    bool stampLastModification();

    std::uint32_t getProjectId() const { return m_projectId; }
    std::uint32_t getProjectType() const { return m_projectType; }
    std::uint32_t getProjectVersion() const { return m_projectVersion; }
    std::string getUser() const { return m_user; }
    std::string getDate() const { return m_date; }
    std::string getTime() const { return m_time; }
    std::string getRevision() const { return m_revision; }
    std::string getDescription() const { return m_description; }
    std::size_t getModificationCount() const { return m_modifications.size(); }
    // A copy of the entry; an index at or past the end gives the newest. With
    // no entry at all it is the creation entry of the header.
    ProjectModification getModification(std::size_t index) const;
    void addModification(const ProjectModification &modification);

protected:
    AppProjectBase(std::uint32_t projectId, std::uint32_t projectType, std::uint32_t projectVersion,
                   std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3,
                   std::string user, std::string description);

private:
    std::uint32_t m_projectId;
    std::uint32_t m_projectType;
    std::uint32_t m_projectVersion;
    std::uint32_t m_reserved1;
    std::uint32_t m_reserved2;
    std::uint32_t m_reserved3;
    std::string m_user;
    std::string m_date;
    std::string m_time;
    std::string m_revision;
    std::string m_description;
    std::vector<ProjectModification> m_modifications;
};
