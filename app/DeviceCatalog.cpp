#include "DeviceCatalog.h"

#include "DataFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace devicecatalog {

namespace {

constexpr unsigned char tarnelEdition = 2;
constexpr unsigned char zirnEdition = 5;

constexpr std::uint32_t class1 = 0x01000000;
constexpr std::uint32_t class2 = 0x02000000;
constexpr std::uint32_t class3 = 0x03000000;
constexpr std::uint32_t class4 = 0x04000000;

template <std::size_t N>
std::optional<DeviceKind> pick(const std::int16_t (&codes)[N], int type, std::uint32_t deviceClass)
{
    if (type < 0 || static_cast<std::size_t>(type) >= N)
        return std::nullopt;
    return DeviceKind{deviceClass, codes[type]};
}

constexpr std::int16_t tarnelCodes[] = {0x341, 0x371, 0x81};
constexpr std::int16_t dremoCodes[] = {0x3200};
constexpr std::int16_t hubboCodes[] = {0xA00, 0xB00, 0xC00, 0xD08};
constexpr std::int16_t hubboZirnCodes[] = {0xA00, 0xB00, 0xC00, 0xA01, 0xD08};
constexpr std::int16_t zirnCodes[] = {0x1112, 0x1132, 0x1162, 0x1232, 0x1361, 0x1381};
constexpr std::int16_t quilbyCodes[] = {0x80,  0x210, 0x220, 0x310, 0x320, 0x340,
                                        0x400, 0x410, 0x800, 0x900, 0x901};
constexpr std::int16_t miscCodes[] = {0x7540};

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
    return la != lb ? la < lb : a < b;
}

// "PREFIX*SUFFIX" against a name, without regard to case.
bool matches(const std::string &pattern, const std::string &name)
{
    const std::string p = lowered(pattern);
    const std::string n = lowered(name);
    const std::size_t star = p.find('*');
    if (star == std::string::npos)
        return p == n;
    const std::string head = p.substr(0, star);
    const std::string tail = p.substr(star + 1);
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

enum class Suffix { None, TwoLetter, OneLetter, TwoLetterNotGerman };

struct Document {
    std::int16_t code;
    const char *name;
    Suffix suffix;
};

constexpr Document documents[] = {
    {0x0080, "Quilby8_", Suffix::TwoLetter},
    {0x0081, "Tarnel8", Suffix::None},
    {0x0210, "Quilby21_22", Suffix::None},
    {0x0220, "Quilby21_22", Suffix::None},
    {0x0310, "Quilby31_32", Suffix::TwoLetterNotGerman},
    {0x0320, "Quilby31_32", Suffix::TwoLetterNotGerman},
    {0x0340, "Quilby34", Suffix::None},
    {0x0341, "Tarnel34", Suffix::None},
    {0x0371, "Tarnel37", Suffix::None},
    {0x0400, "Quilby40", Suffix::None},
    {0x0410, "Quilby40", Suffix::None},
    {0x0800, "Quilby80", Suffix::None},
    {0x0900, "Quilby90", Suffix::None},
    {0x0901, "Quilby90CAX", Suffix::None},
    {0x0A00, "Hubbo21_", Suffix::TwoLetter},
    {0x0A01, "Hubbo21_100_2_", Suffix::TwoLetter},
    {0x0B00, "Hubbo30_31_", Suffix::OneLetter},
    {0x0C00, "Hubbo30_31_", Suffix::OneLetter},
    {0x0D00, "Hubbo200_", Suffix::TwoLetter},
    {0x0D08, "TD_Hubbo_208i_", Suffix::TwoLetter},
    {0x1112, "TD_Zirnak_System_", Suffix::TwoLetter},
    {0x1132, "TD_Zirnak_System_", Suffix::TwoLetter},
    {0x1162, "TD_Zirnak_System_", Suffix::TwoLetter},
    {0x1182, "Zirnak82", Suffix::None},
    {0x1232, "Zirnol32", Suffix::None},
    {0x1361, "TD_Zirnet_System_", Suffix::TwoLetter},
    {0x1381, "TD_Zirnet_System_", Suffix::TwoLetter},
    {0x1480, "Quilby148", Suffix::None},
    {0x1901, "Gimsa90", Suffix::None},
    {0x1902, "Gimsa90", Suffix::None},
    {0x3200, "Dremo200", Suffix::None},
    {0x7540, "TD_Fennik754B_", Suffix::TwoLetter},
};

} // namespace

std::optional<DeviceKind> newDeviceKind(unsigned char edition, int family, int type)
{
    if (edition == tarnelEdition) {
        switch (family) {
        case 0:
            return pick(tarnelCodes, type, class1);
        case 1:
            return pick(dremoCodes, type, class1);
        case 2:
            return pick(hubboCodes, type, class2);
        default:
            return std::nullopt;
        }
    }
    if (edition == zirnEdition) {
        switch (family) {
        case 0:
            return pick(zirnCodes, type, class3);
        case 1:
            return pick(hubboZirnCodes, type, class2);
        default:
            return std::nullopt;
        }
    }
    switch (family) {
    case 0:
        return pick(quilbyCodes, type, class1);
    case 1:
        return pick(hubboCodes, type, class2);
    case 2:
        return pick(miscCodes, type, class4);
    default:
        return std::nullopt;
    }
}

std::optional<Family> familyOf(unsigned char edition, int familyIndex)
{
    static constexpr Family tarnel[] = {Family::Tarnel, Family::Dremo, Family::Hubbo};
    static constexpr Family zirn[] = {Family::Zirn, Family::Hubbo};
    static constexpr Family quilby[] = {Family::Quilby, Family::Hubbo, Family::Misc};
    const auto at = [familyIndex](const auto &list) -> std::optional<Family> {
        if (familyIndex < 0 || static_cast<std::size_t>(familyIndex) >= std::size(list))
            return std::nullopt;
        return list[familyIndex];
    };
    if (edition == tarnelEdition)
        return at(tarnel);
    if (edition == zirnEdition)
        return at(zirn);
    return at(quilby);
}

std::string newDevicePattern(unsigned char edition, Family family, int typeEntry)
{
    switch (family) {
    case Family::Hubbo:
        switch (typeEntry) {
        case 0:
            return ".\\parastd\\hubbo21\\HUBBO21*.std";
        case 1:
            return ".\\parastd\\hubbo30\\HUBBO30*.std";
        case 2:
            return ".\\parastd\\hubbo31\\HUBBO31*.std";
        case 3:
            return edition == zirnEdition ? ".\\parastd\\HUBBO21_100_2\\HUBBO21*.std"
                                          : ".\\parastd\\HUBBO208\\HUBBO208*.std";
        case 4:
            return ".\\parastd\\HUBBO208\\HUBBO208*.std";
        default:
            return {};
        }
    case Family::Tarnel:
        switch (typeEntry) {
        case 0:
            return ".\\parastd\\tarnel34\\TARNEL34V*.std";
        case 1:
            return ".\\parastd\\tarnel37\\TARNEL37V*.std";
        case 2:
            return ".\\parastd\\tarnel8\\TARNEL8V*.std";
        default:
            return {};
        }
    case Family::Dremo:
        return typeEntry == 0 ? ".\\parastd\\dremo200\\DREMO200V*.std" : std::string();
    default:
        return {};
    }
}

InfoEntry infoEntry(std::uint32_t deviceType)
{
    const std::uint32_t deviceClass = deviceType & 0xFF000000u;
    if (deviceClass != class1 && deviceClass != class2)
        return {};
    switch (deviceType & 0xFFFFu) {
    case 0x0081:
        return {28, ".\\parastd\\tarnel8\\TARNEL8*.std"};
    case 0x0341:
        return {26, ".\\parastd\\tarnel34\\TARNEL34*.std"};
    case 0x0371:
        return {27, ".\\parastd\\tarnel37\\TARNEL37*.std"};
    case 0x0A00:
        return {0, ".\\parastd\\hubbo21\\HUBBO21V*.std"};
    case 0x0B00:
        return {1, ".\\parastd\\hubbo30\\HUBBO30V*.std"};
    case 0x0C00:
        return {2, ".\\parastd\\hubbo31\\HUBBO31*.std"};
    case 0x0D08:
        return {3, ".\\parastd\\hubbo208\\HUBBO208*.std"};
    case 0x3200:
        return {29, ".\\parastd\\dremo200\\DREMO200*.std"};
    default:
        return {};
    }
}

std::vector<std::string> findFiles(const std::string &pattern)
{
    const std::size_t cut = pattern.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut);
    const std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path dir = platform::resolveDataPath(folder);
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (matches(namePattern, name) && it->is_regular_file(error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

std::string versionOfFile(const std::string &fileName)
{
    const std::size_t at = lowered(fileName).find(".std");
    return at == std::string::npos ? fileName : fileName.substr(0, at);
}

std::string documentPath(std::optional<std::int16_t> code, Language language)
{
    std::string path = std::string(".\\HelpFiles\\") + languageFolder(language);
    if (code) {
        for (const Document &document : documents) {
            if (document.code != *code)
                continue;
            path += document.name;
            if (document.suffix == Suffix::TwoLetter ||
                (document.suffix == Suffix::TwoLetterNotGerman && language != Language::German))
                path += twoLetter(language);
            else if (document.suffix == Suffix::OneLetter)
                path += oneLetter(language);
            break;
        }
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
    return std::string(".\\HelpFiles\\readme_") + (edition == zirnEdition ? "zirnak" : "quilby") + suffix;
}

std::string modbusPath(Language language)
{
    if (language == Language::German)
        return ".\\HelpFiles\\DE\\TD_Tarnel8RTUModbus_de.pdf";
    return ".\\HelpFiles\\ENG\\TB_Tarnel8RTUModbus_en.pdf";
}

} // namespace devicecatalog
