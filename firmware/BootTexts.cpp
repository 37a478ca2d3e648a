/*
 * Maps result codes and device states to language keys and fetches their texts through the
 * language reader. A lookup first asks whether the reader exists; without one it gives English
 * words, an empty string or no value, depending on the function. resultBox builds on resultKeys
 * and deviceStateText on languageText, so the dialog receives finished strings and treats an empty
 * one as nothing to show.
 */
#include "BootTexts.h"

#include "KelSingleInstance.h"
#include "LangReader.h"

namespace boot {

// The title follows the kind of error and not a closed number range: 38 to 40 have the init title,
// 41 to 46 the boot title, and 60 the init title again. A new code needs both keys.
ResultKeys resultKeys(std::uint8_t code)
{
    constexpr const char *boot = "b_error_boot";
    constexpr const char *init = "b_error_init";
    switch (code) {
    case 1:
        return {boot, "b_error_boot_inv_com_name"};
    case 2:
        return {boot, "b_error_boot_inv_baud_rate"};
    case 3:
        return {boot, "b_error_boot_inv_databits"};
    case 4:
        return {boot, "b_error_boot_inv_start_stop"};
    case 5:
        return {boot, "b_error_boot_inv_parity"};
    case 6:
        return {boot, "b_error_boot_inv_com_handle"};
    case 7:
        return {boot, "b_error_boot_inv_transmit"};
    case 8:
        return {boot, "b_error_boot_inv_receive"};
    case 9:
        return {boot, "b_error_boot_inv_purge_com"};
    case 10:
        return {boot, "b_error_boot_inv_message_check_sum"};
    case 20:
        return {init, "b_error_init_bad_record_type"};
    case 21:
        return {init, "b_error_init_unknow_quilby_type"};
    case 22:
        return {init, "b_error_init_cannot_open_kernel_file"};
    case 23:
        return {init, "b_error_init_cannot_open_file"};
    case 24:
        return {init, "b_error_init_cannot_open_config_file"};
    case 25:
        return {init, "b_error_init_cannot_open_eraze_file"};
    case 26:
        return {init, "b_error_init_cannot_open_write_file"};
    case 27:
        return {init, "b_error_init_cannot_open_read_file"};
    case 28:
        return {init, "b_error_init_cannot_open_info_file"};
    case 30:
        return {init, "b_error_init_invalid_decoder_file"};
    case 31:
        return {init, "b_error_init_invalid_kernel_file"};
    case 32:
        return {init, "b_error_init_invalid_erase_file"};
    case 33:
        return {init, "b_error_init_invalid_config_file"};
    case 34:
        return {init, "b_error_init_invalid_write_file"};
    case 35:
        return {init, "b_error_init_invalid_read_file"};
    case 36:
        return {init, "b_error_init_invalid_info_file"};
    case 38:
        return {init, "b_error_init_bad_decoder_check_sum"};
    case 39:
        return {init, "b_error_init_bad_bootloader_check_sum"};
    case 40:
        return {init, "b_error_init_bad_record_string_check_sum"};
    case 41:
        return {boot, "b_error_boot_cannot_sync_with_quilby"};
    case 42:
        return {boot, "b_error_boot_cannot_receive_sync_address"};
    case 43:
        return {boot, "b_error_boot_kernel_faild"};
    case 44:
        return {boot, "b_error_boot_flash_not_errazed"};
    case 45:
        return {boot, "b_error_boot_quilby_not_response"};
    case 46:
        return {boot, "b_error_boot_cannot_find_quilby"};
    case 60:
        return {init, "b_error_init_proc_was_canceled"};
    case 61:
        return {"b_error_verify", "b_error_verify_not_identical"};
    case 62:
        return {"b_error", "b_error_tarnel_kernel_required"};
    case 63:
        return {"b_error", "b_error_main_revision_incompatible"};
    // Gaps such as 11 to 19, 29 and 37 end here, and so does 255, which the dialog returns for a
    // call it could not make. 0 would end here too, so the run control tests for success before it
    // asks for a box.
    default:
        return {init, "b_error_init_unknow_error"};
    }
}

ResultBox resultBox(std::uint8_t code)
{
    if (KelSingleInstance<LangReader>::instanceExists()) {
        const ResultKeys keys = resultKeys(code);
        return {getLangText(section, keys.title), getLangText(section, keys.message)};
    }
    // This one result can be reported without a reader; the others give two empty strings.
    if (code == 63)
        return {"Boot Error",
                "The selected firmware revision is not compatible to the hardware version of the "
                "connected device.\n\nPlease select another firmware revision."};
    return {};
}

std::string deviceStateText(DeviceLeft left)
{
    // The chain ends in the boot-loader text, so a new DeviceLeft value without a comparison of
    // its own would be described as InBootLoader.
    const char *key = left == DeviceLeft::Unchanged                 ? "b_device_unchanged"
                      : left == DeviceLeft::PartlyWritten           ? "b_device_partly_written"
                      : left == DeviceLeft::PartlyWrittenLoaderLeft ? "b_device_partly_written_loader_left"
                                                                    : "b_device_in_boot_loader";
    // A missing reader becomes an empty string, which showRunResult leaves out of its box.
    return languageText(key).value_or(std::string());
}

std::string text(const Text &entry, const char *inSection)
{
    if (KelSingleInstance<LangReader>::instanceExists())
        return getLangText(inSection, entry.key);
    // A std::string must not be built from a null pointer, so a missing English text becomes an
    // empty one.
    return entry.english ? entry.english : "";
}

// Keeps two cases apart: no reader gives no value, while a reader's text is handed on even when it
// is empty. endRun relies on this when it tests the title and then dereferences the message
// untested.
std::optional<std::string> languageText(const char *key, const char *inSection)
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return std::nullopt;
    return getLangText(inSection, key);
}

} // namespace boot
