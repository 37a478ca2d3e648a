/*
 * Turns a failure message built from fixed phrases and variable parts into the user's language.
 * causeText walks the message from left to right; at each position it asks standsAt about the
 * phrases of longestFirst, and either puts in the text of the phrase found or copies a single
 * character. The phrase table and its sorted copy are built at first use and then only read.
 */
#include "CauseText.h"

#include "KelSingleInstance.h"
#include "LangReader.h"

#include <algorithm>
#include <cctype>

namespace gui {

namespace {

bool isWordCharacter(char c)
{
    // The cast matters for bytes from 0x80 up, as in a UTF-8 path: std::isalnum is undefined for a
    // negative char.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The phrases by falling length, so that "permission denied (...)" wins
// over "permission denied" and "not a device path" over "not a device".
const std::vector<KnownCause> &longestFirst()
{
    static const std::vector<KnownCause> sorted = [] {
        std::vector<KnownCause> causes = knownCauses();
        // Two different phrases of the same length can't both match at one position, so only the
        // order between lengths affects the result.
        std::stable_sort(causes.begin(), causes.end(), [](const KnownCause &a, const KnownCause &b) {
            return std::char_traits<char>::length(a.phrase) > std::char_traits<char>::length(b.phrase);
        });
        return causes;
    }();
    return sorted;
}

// Whether the phrase stands at the position as words of their own.
bool standsAt(const std::string &text, std::size_t at, const std::string &phrase)
{
    // compare cuts the range at the end of the text, so a phrase longer than the rest is simply
    // unequal. The position must not lie beyond the text; the loop in causeText keeps it below the
    // size.
    if (text.compare(at, phrase.size(), phrase) != 0)
        return false;
    // Refuses "in use" inside "login use", where a "g" stands before it. A phrase that starts with
    // a bracket needs no such border.
    if (isWordCharacter(phrase.front()) && at > 0 && isWordCharacter(text[at - 1]))
        return false;
    const std::size_t end = at + phrase.size();
    return !(isWordCharacter(phrase.back()) && end < text.size() && isWordCharacter(text[end]));
}

} // namespace

const std::vector<KnownCause> &knownCauses()
{
    // The order of the entries has no effect, since longestFirst sorts them. A phrase matches only
    // with the same case and spelling as the reported words, and it must not be empty, because
    // standsAt looks at its first and last character.
    static const std::vector<KnownCause> causes = {
        // The steps the exceptions name before their reason.
        {"error while storing the config-data: ", ""},
        {"error while loading the config-data: ", ""},
        {"Error while storing: ", ""},
        {"Error while loading: ", ""},
        // Ports and files.
        {"device gone", "cause.device_gone"},
        {"in use", "cause.in_use"},
        {"not present", "cause.not_present"},
        {"permission denied (is the user in group dialout?)", "cause.permission_denied_dialout"},
        {"permission denied", "cause.permission_denied"},
        {"no such file or folder", "cause.no_such_file"},
        {"no such port", "cause.no_such_port"},
        {"(the group [SerialPorts] of the settings file maps a COM port to a device path)",
         "cause.serial_ports_hint"},
        {"not a device path", "cause.not_a_device_path"},
        {"not a device", "cause.not_a_device"},
        {"the same device as", "cause.same_device_as"},
        {"the line is not used", "cause.line_not_used"},
        {"no COM number free", "cause.no_com_number"},
        {"number for this run only", "cause.number_this_run"},
        {"New COM numbers hold for this run only", "cause.numbers_this_run"},
        {"the settings cannot be written", "cause.settings_not_written"},
        // The device's answers.
        {"Device is not connected", "cause.device_not_connected"},
        {"Can not send command", "cause.cannot_send_command"},
        {"Received config-data is invalid", "cause.received_data_invalid"},
        {"Can not create standard parameter file", "cause.cannot_create_std_file"},
        {"received no result", "cause.no_result"},
        {"received wrong number of bytes", "cause.wrong_byte_count"},
        {"received invalid data", "cause.invalid_data"},
        {"no correect bcc received", "cause.bad_bcc"},
        {"error in command group", "cause.command_group_error"},
        {"no command group receive", "cause.no_command_group"},
        {"Config-data should be confirmed.", "cause.should_be_confirmed"},
        {"Non-EX_Base-error occured", "cause.unexpected_error"},
        {"cannot load from connected Skarn", "cause.cannot_load_connected"},
        // Project files and folders.
        {"bad checksum: the file is damaged or is no project file", "cause.bad_checksum"},
        {"the project text is cut off or damaged", "cause.project_text_damaged"},
        {"no project file of this program", "cause.no_project_file"},
        {"a project file of an unknown type", "cause.unknown_project_type"},
        {"a project file of an unknown version", "cause.unknown_project_version"},
        {"no such folder", "cause.no_such_folder"},
        {"is no folder", "cause.is_no_folder"},
    };
    return causes;
}

std::string causeText(const std::string &cause)
{
    // Leaves before any phrase is handled, so without a reader even the step names with an empty
    // key stay in the message.
    if (!KelSingleInstance<LangReader>::instanceExists())
        return cause;
    std::string result;
    std::size_t at = 0;
    while (at < cause.size()) {
        const KnownCause *found = nullptr;
        for (const KnownCause &known : longestFirst())
            if (standsAt(cause, at, known.phrase)) {
                found = &known;
                break;
            }
        // The borders of a word are tested in the original message and not in the result, so a
        // text already put in can't change later matches.
        if (!found) {
            result += cause[at++];
            continue;
        }
        if (*found->key != '\0') {
            const std::string text = getLangText("EXCEPTIONS", found->key);
            // A file without the key shows the reported words, never the key.
            result += text.empty() || text == found->key ? std::string(found->phrase) : text;
        }
        // Moves on by the length of the reported phrase, not of its translation. In "COM1
        // (/dev/pts/2): device gone" the first 19 characters are copied one by one, the phrase
        // matches at 19, and its 11 characters bring the position to 30, the end.
        at += std::char_traits<char>::length(found->phrase);
    }
    return result;
}

} // namespace gui
