#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the firmware download dialog makes of each event the boot library
// reports while it loads files, writes, verifies and resets a device: the
// state line, the device state, the version grid, the progress, the flash
// monitor's drawing and the flash-data grid, the checks of the file against
// the device and the questions, with the answer the library reads back.
// Qt-free: the dialog owns one BootProgress, shows its state after each
// event and answers the questions and boxes through a BootProgressHost.
namespace boot {

// The version grid: columns 0 to 5 (0 the row names), rows 0 to 5 (0 the
// heads); rows 1 to 4 are name, version, date and checksum.
struct VersionGrid {
    static constexpr int columns = 6;
    static constexpr int rows = 6;
    std::array<std::array<std::string, rows>, columns> cells{};
    std::string &at(int column, int row)
    {
        return cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    const std::string &at(int column, int row) const
    {
        return cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    // Empties rows 1 to 4 of the columns.
    void clearColumns(int first, int last);
};

// A shape on the flash monitor, in the picture's pixels. A rectangle's
// right and bottom edge (x2, y2) lie outside it.
struct Drawing {
    enum class Shape { Line, Rectangle };
    enum class Colour { Red, Green, Teal, Blue };
    Shape shape;
    Colour colour;
    int x1;
    int y1;
    int x2;
    int y2;
    bool operator==(const Drawing &) const = default;
};
// The blank monitor the run starts and ends with.
Drawing blankMonitor();

// The flash-data grid: 33 columns (0 the address, 1 to 16 the bytes in
// hexadecimal, 17 to 32 the same bytes as characters).
inline constexpr int flashColumns = 33;
using FlashRow = std::array<std::string, flashColumns>;

// The dialog's settings the reactions read.
struct BootProgressOptions {
    std::int16_t typeCode = 0;
    int deviceItem = -1;
    bool flashBox = true;        // the hidden "BootDisplayFlashBox", checked
    bool displayRead = false;    // "Display Read"
    bool factoryDefault = false; // "Factory Default"
};

// What a reaction needs of the window: message boxes with the flag values
// of gui::messageBox, the result boxes and the screen cursor.
class BootProgressHost {
public:
    virtual ~BootProgressHost() = default;
    // True for Yes.
    virtual bool question(const std::string &title, const std::string &text, int flags) = 0;
    virtual void box(const std::string &title, const std::string &text, int flags) = 0;
    virtual void showResult(std::uint8_t code) = 0;
    virtual void busyCursor(bool busy) = 0;
};

// What the dialog repaints after an event.
enum class Repaint { None, Form, StateLine, StateLineAndForm };

// A BOOT_EVENT code; the library passes it with its text and two numbers.
struct BootEvent {
    std::uint8_t code = 0;
    const char *text = nullptr; // control blocks (71, 91) are 44 bytes, others zero-terminated
    std::uint32_t position = 0;
    std::uint32_t total = 0;
};

class BootProgress {
public:
    // The dialog's state the events change.
    struct State {
        VersionGrid grid;
        std::string stateLine;
        int deviceState = -1; // item of "Device state": normal, user, primary boot
        int progress = 0;
        bool drawing = false; // red block lines only while set
        bool cancel = false;  // Cancel was clicked
        // The run went past the point where the device's flash changes (a
        // primary boot's erase kernel, or writing let go ahead); a verification
        // began. Both cleared at the start of a run.
        bool deviceChanged = false;
        bool verifying = false;
        int callbackCount = 0;
        std::array<std::string, 3> flashHeads{};
        std::vector<FlashRow> flashRows = std::vector<FlashRow>(2);
    };

    // What one event changed.
    struct Reaction {
        Repaint repaint = Repaint::None;
        std::vector<Drawing> drawings;
        bool gridChanged = false;
        bool progressChanged = false;
        bool flashRowsChanged = false;
        bool deviceStateChanged = false;
    };

    BootProgressOptions options;
    State state;

    // One call of the library's callback: the cancel answer first, the
    // event's reaction, then the call count (messages every 52nd call).
    Reaction handle(const BootEvent &event, std::uint8_t &answer, BootProgressHost &host);

    // The pieces of the reactions, for the tests and the dialog.
    void versionReply(std::uint8_t code, const std::string &reply);
    void controlBlock(std::uint8_t code, const char *block);
    // Event 6: the line (while drawing) and the progress.
    std::optional<Drawing> blockWritten(std::uint32_t position, std::uint32_t total);
    // Event 81: the green line; fills the flash rows when "Display Read" is
    // checked; true when device and file data differ.
    bool verifyLine(const std::string &text, std::uint32_t position, Drawing &line);
    // Events 72 and 77 before the application is written: 0, 62 or 63.
    std::uint8_t fileVersusDevice() const;
    // File and device the same (column 3, else column 2, against column 1).
    bool identical() const;
    // The Dremo 200's check at event 94.
    bool identicalDremo() const;

private:
    void setProgress(std::uint32_t numerator, std::uint32_t divisor, Reaction &reaction);
};

// The two halves of a verify line ("US0" reply "$$" expected bytes):
// device and file data, upper-cased.
struct VerifyHalves {
    std::string device;
    std::string file;
};
VerifyHalves verifyHalves(const std::string &text);

// The state-line text of an event with a plain state-line reaction: its
// language key and English words; none for events that react otherwise.
struct StateText {
    const char *key;     // null: the line becomes empty
    const char *english; // null: no English words
};
std::optional<StateText> stateText(std::uint8_t code);

} // namespace boot
