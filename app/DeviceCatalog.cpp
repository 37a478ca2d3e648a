/*
 * Answers the device dialogs' questions from the rows of CfgDeviceTypeTable and builds the paths
 * of documents and parameter files. An edition number is first reduced to one of three table
 * columns, and the family and type indices of a list box are then looked up in that column, so the
 * orders here must match the orders of the dialogs' lists. newDevicePattern and infoEntry give a
 * file pattern, findFiles turns it into names and versionOfFile cuts those down to the version
 * shown. The code holds no state, and a failed lookup gives an empty result instead of an
 * exception.
 */
#include "DeviceCatalog.h"

#include "CfgDeviceTypeTable.h"
#include "DataFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace devicecatalog {

namespace {

// The two editions with a column of their own; other numbers share the OtherEditions column.
constexpr unsigned char tarnelEdition = 2;
constexpr unsigned char zirnEdition = 5;

// The device class sits in the top byte of a 32-bit device type, the code in the low 16 bits.
// infoEntry takes the two apart with matching masks.
constexpr std::uint32_t class1 = 0x01000000;
constexpr std::uint32_t class2 = 0x02000000;
constexpr std::uint32_t class3 = 0x03000000;
constexpr std::uint32_t class4 = 0x04000000;

using Row = CfgDeviceType;

Row::Edition editionColumn(unsigned char edition)
{
    return edition == tarnelEdition ? Row::TarnelEdition
           : edition == zirnEdition ? Row::ZirnEdition
                                    : Row::OtherEditions;
}

// The row at the family and type index of an edition's new-device dialog.
const Row *newDeviceRow(Row::Edition edition, int family, int type)
{
    // Returns the first row that matches. A negative family marks a row that the edition's dialog
    // does not show; without the test for it, a lookup with family -1, which is what a list box
    // without a selection gives, would hit such rows.
    for (const Row &row : CfgDeviceTypeTable::all()) {
        const Row::NewDeviceEntry &entry = row.shown.newDevice[edition];
        if (entry.family >= 0 && entry.family == family && entry.type == type)
            return &row;
    }
    return nullptr;
}

// The arrays list the families in the order of each edition's family list: index 1 is Dremo for
// Tarnel but Hubbo for Zirn and the others. An index outside the list gives no family.
std::optional<Family> familyAt(Row::Edition edition, int familyIndex)
{
    static constexpr Family tarnel[] = {Family::Tarnel, Family::Dremo, Family::Hubbo};
    static constexpr Family zirn[] = {Family::Zirn, Family::Hubbo};
    static constexpr Family other[] = {Family::Quilby, Family::Hubbo, Family::Misc};
    // Generic because the arrays have different lengths, which std::size needs to see. The
    // negative test comes first, as the cast would turn -1 into a huge number.
    const auto at = [familyIndex](const auto &list) -> std::optional<Family> {
        if (familyIndex < 0 || static_cast<std::size_t>(familyIndex) >= std::size(list))
            return std::nullopt;
        return list[familyIndex];
    };
    switch (edition) {
    case Row::TarnelEdition:
        return at(tarnel);
    case Row::ZirnEdition:
        return at(zirn);
    default:
        return at(other);
    }
}

// Quilby, Tarnel and Dremo share class 1 through the default.
std::uint32_t classOf(Family family)
{
    switch (family) {
    case Family::Hubbo:
        return class2;
    case Family::Zirn:
        return class3;
    case Family::Misc:
        return class4;
    default:
        return class1;
    }
}

// Changes A to Z alone and does not depend on the locale. Other bytes, such as Latin-1 umlauts,
// stay as they are and so compare by exact case.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text;
}

bool lessNoCase(const std::string &a, const std::string &b)
{
    const std::string la = lowered(a);
    const std::string lb = lowered(b);
    // Names that differ only in case, such as "a.std" and "A.std", can exist side by side; the
    // second comparison gives them a fixed order.
    return la != lb ? la < lb : a < b;
}

// "PREFIX*SUFFIX" against a name, without regard to case.
bool matches(const std::string &pattern, const std::string &name)
{
    const std::string p = lowered(pattern);
    const std::string n = lowered(name);
    // The first star is the wildcard; a later one would be part of the tail and have to match
    // literally. Without a star the whole name has to be equal.
    const std::size_t star = p.find('*');
    if (star == std::string::npos)
        return p == n;
    const std::string head = p.substr(0, star);
    const std::string tail = p.substr(star + 1);
    // The length test keeps head and tail from sharing characters: "AB*BC" must not match "ABC".
    // It also has to come first, because the subtraction below would wrap around for a name
    // shorter than the tail.
    return n.size() >= head.size() + tail.size() && n.compare(0, head.size(), head) == 0 &&
           n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
}

const char *twoLetter(Language language)
{
    switch (language) {
    case Language::English:
        return "en";
    case Language::French:
        return "fr";
    default:
        return "de";
    }
}

const char *oneLetter(Language language)
{
    switch (language) {
    case Language::English:
        return "e";
    case Language::French:
        return "f";
    default:
        return "d";
    }
}

const char *languageFolder(Language language)
{
    switch (language) {
    case Language::English:
        return "ENG\\";
    case Language::French:
        return "FR\\";
    default:
        return "DE\\";
    }
}

} // namespace

// Needs both lookups: the row gives the code and the family gives the class. Family index 1 in the
// Tarnel edition is Dremo, so the class is 0x01000000 and the code comes from the row found at
// that family and type.
std::optional<DeviceKind> newDeviceKind(unsigned char edition, int family, int type)
{
    const Row::Edition column = editionColumn(edition);
    const Row *row = newDeviceRow(column, family, type);
    const std::optional<Family> group = familyAt(column, family);
    if (!row || !group)
        return std::nullopt;
    return DeviceKind{classOf(*group), row->code};
}

std::optional<Family> familyOf(unsigned char edition, int familyIndex)
{
    return familyAt(editionColumn(edition), familyIndex);
}

std::string newDevicePattern(unsigned char edition, Family family, int typeEntry)
{
    // The edition's own entry first: the Hubbo list differs by edition. A
    // group the edition's dialog lacks offers the files of the edition that
    // has it.
    const Row::Edition own = editionColumn(edition);
    // The own column turns up a second time later in the order, which costs a repeated search but
    // cannot change the result, as it found nothing the first time.
    const Row::Edition order[] = {own, Row::TarnelEdition, Row::ZirnEdition, Row::OtherEditions};
    // The first row that fits ends the search. If it has no files the answer is empty, and the
    // remaining columns are not tried.
    for (const Row::Edition column : order) {
        for (const Row &row : CfgDeviceTypeTable::all()) {
            const Row::NewDeviceEntry &entry = row.shown.newDevice[column];
            if (entry.type == typeEntry && entry.family >= 0 && familyAt(column, entry.family) == family)
                return row.shown.newDeviceFiles ? row.shown.newDeviceFiles : std::string();
        }
    }
    return {};
}

InfoEntry infoEntry(std::uint32_t deviceType)
{
    const std::uint32_t deviceClass = deviceType & 0xFF000000u;
    if (deviceClass != class1 && deviceClass != class2)
        return {};
    // The code is kept as a signed 16-bit number, so codes from 0x8000 on become negative: 0x8001
    // is looked up as -32767. Bits 16 to 23 play no part in the lookup.
    const Row *row = CfgDeviceTypeTable::find(static_cast<std::int16_t>(deviceType & 0xFFFFu));
    if (!row || row->shown.propertiesEntry < 0)
        return {};
    return {row->shown.propertiesEntry, row->shown.propertiesFiles ? row->shown.propertiesFiles : ""};
}

std::vector<std::string> findFiles(const std::string &pattern)
{
    // Both kinds of slash are accepted. ".\parastd\AB*.std" splits into the folder ".\parastd" and
    // the name pattern "AB*.std"; a pattern without a slash is searched for in ".".
    const std::size_t cut = pattern.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut);
    const std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path dir = platform::resolveDataPath(folder);
    // The forms with an error code do not throw: a folder that cannot be opened gives an iterator
    // equal to the end, and an error while reading on ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (matches(namePattern, name) && it->is_regular_file(error))
            names.push_back(name);
    }
    // The directory delivers its entries in no fixed order, and the version lists of the dialogs
    // rely on the sorted one.
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

std::string versionOfFile(const std::string &fileName)
{
    // Lowering does not change the length, so the position found in the lowered copy also fits the
    // original: "V105.STD" is cut at 4 and gives "V105", with its case kept.
    const std::size_t at = lowered(fileName).find(".std");
    return at == std::string::npos ? fileName : fileName.substr(0, at);
}

std::string documentPath(std::optional<std::int16_t> code, Language language)
{
    std::string path = std::string(".\\HelpFiles\\") + languageFolder(language);
    // No code, an unknown code and a row without a document all skip this block, which leaves just
    // the language folder and ".pdf".
    if (const Row *row = code ? CfgDeviceTypeTable::find(*code) : nullptr; row && row->shown.document) {
        using Suffix = Row::DocumentSuffix;
        path += row->shown.document;
        const Suffix suffix = row->shown.documentSuffix;
        // TwoLetterNotGerman adds nothing for German; for French, a document "X" with this suffix
        // kind becomes "Xfr.pdf".
        if (suffix == Suffix::TwoLetter ||
            (suffix == Suffix::TwoLetterNotGerman && language != Language::German))
            path += twoLetter(language);
        else if (suffix == Suffix::OneLetter)
            path += oneLetter(language);
    }
    return path + ".pdf";
}

std::string defaultPagePath(Language language)
{
    return std::string(".\\HelpFiles\\html\\default_") + twoLetter(language) + ".html";
}

std::string manualPath(unsigned char edition, Language language)
{
    const char *suffix = language == Language::English  ? "_eng.pdf"
                         : language == Language::French ? "_fr.pdf"
                                                        : "_de.pdf";
    // Only the Zirn edition has its own manual; the Tarnel edition shares the quilby one.
    return std::string(".\\HelpFiles\\readme_") + (edition == zirnEdition ? "zirnak" : "quilby") + suffix;
}

std::string modbusPath(Language language)
{
    if (language == Language::German)
        return ".\\HelpFiles\\DE\\TD_Tarnel8RTUModbus_de.pdf";
    return ".\\HelpFiles\\ENG\\TB_Tarnel8RTUModbus_en.pdf";
}

} // namespace devicecatalog
