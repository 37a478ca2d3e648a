// Every 16-bit device-type code through each layer's lookup of the device
// row: the project tree's picture and text, the device document, the device
// properties entry, the package that serves it, the transfer animation's
// device picture, and every entry of the
// new-device dialogs of the three editions. The expected values are the
// tables the layers were written from, kept here on their own.
#include "DeviceCatalog.h"
#include "DeviceToolPackageTable.h"
#include "ProjectTreeModel.h"
#include "TKommunikationAVIForm.h"

#include <QtTest>

#include <map>
#include <optional>
#include <string>
#include <vector>

using devicecatalog::Family;
using devicecatalog::Language;

namespace {

// The walk over all codes reads one row per known code, and the package test at the end reuses the
// rows for their package names. A code without a row is held to the values of unknown, so leaving
// a row out is itself an expectation. A row may still carry the question-mark text: 0x0450 has
// picture 5 but neither a name nor a document.
struct TypeFacts {
    // -1 stands for no picture. The number holds for device classes 0x01000000 to 0x03000000; for
    // class 0 and 0x04000000 the walk expects -1 whatever stands here.
    int picture;
    // Compared character for character, so the blanks count: " Tarnel 34 " has one on each side, "
    // Hubbo 30" one in front and "Tarnel 8" none outside.
    const char *treeText;
    const char *document; // null: none
    const char *suffixes; // German, English, French suffix, "|"-separated
    // -1 means no entry, and propertiesFiles is then empty. 0 is a real entry, the one of 0x0A00,
    // so a test for zero would not tell the two apart.
    int propertiesEntry;
    // These patterns are not the ones of versionFiles below. Entry 26 expects TARNEL34*.std here,
    // while the new-device pattern for the same device is TARNEL34V*.std; for Hubbo 21 it is the
    // other way round.
    const char *propertiesFiles;
    // Several codes may share a package: 0x0B00 and 0x0C00 both expect hubbo30.bpl. Codes without
    // a row expect project.bpl.
    const char *package;
};

// clang-format off
const std::map<int, TypeFacts> expected = {
    {0x0080, {16, " Quilby 8 ",      "Quilby8_",          "de|en|fr", -1, "", "project.bpl"}},
    {0x0081, {16, "Tarnel 8",        "Tarnel8",           "||",       28, ".\\parastd\\tarnel8\\TARNEL8*.std",    "tarnel8.bpl"}},
    {0x0210, {4,  " Quilby 21 ",     "Quilby21_22",       "||",       -1, "", "project.bpl"}},
    {0x0220, {4,  " Quilby 22 ",     "Quilby21_22",       "||",       -1, "", "project.bpl"}},
    {0x0310, {5,  " Quilby 31 ",     "Quilby31_32",       "|en|fr",   -1, "", "project.bpl"}},
    {0x0320, {5,  " Quilby 32 ",     "Quilby31_32",       "|en|fr",   -1, "", "project.bpl"}},
    {0x0340, {5,  " Quilby 34 ",     "Quilby34",          "||",       -1, "", "project.bpl"}},
    {0x0341, {5,  " Tarnel 34 ",     "Tarnel34",          "||",       26, ".\\parastd\\tarnel34\\TARNEL34*.std",  "tarnel34.bpl"}},
    {0x0371, {5,  " Tarnel 37 ",     "Tarnel37",          "||",       27, ".\\parastd\\tarnel37\\TARNEL37*.std",  "tarnel37.bpl"}},
    {0x0400, {5,  " Quilby 40 ",     "Quilby40",          "||",       -1, "", "project.bpl"}},
    {0x0410, {5,  " Quilby 41 ",     "Quilby40",          "||",       -1, "", "project.bpl"}},
    {0x0450, {5,  " ???? ",          nullptr,             "||",       -1, "", "project.bpl"}},
    {0x0800, {6,  " Quilby 80 ",     "Quilby80",          "||",       -1, "", "project.bpl"}},
    {0x0900, {14, " Quilby 90 ",     "Quilby90",          "||",       -1, "", "project.bpl"}},
    {0x0901, {15, " Quilby 90CAX ",  "Quilby90CAX",       "||",       -1, "", "project.bpl"}},
    {0x0A00, {10, " Hubbo 21 ",      "Hubbo21_",          "de|en|fr",  0, ".\\parastd\\hubbo21\\HUBBO21V*.std",   "hubbo21.bpl"}},
    {0x0A01, {10, "Hubbo 21.100.2",  "Hubbo21_100_2_",    "de|en|fr", -1, "", "hubbo21.bpl"}},
    {0x0B00, {11, " Hubbo 30",       "Hubbo30_31_",       "d|e|f",     1, ".\\parastd\\hubbo30\\HUBBO30V*.std",   "hubbo30.bpl"}},
    {0x0C00, {10, " Hubbo 31 ",      "Hubbo30_31_",       "d|e|f",     2, ".\\parastd\\hubbo31\\HUBBO31*.std",    "hubbo30.bpl"}},
    {0x0D00, {10, " Hubbo 200i ",    "Hubbo200_",         "de|en|fr", -1, "", "project.bpl"}},
    {0x0D08, {10, " Hubbo 208i ",    "TD_Hubbo_208i_",    "de|en|fr",  3, ".\\parastd\\hubbo208\\HUBBO208*.std",  "hubbo208.bpl"}},
    {0x1080, {7,  " ???? ",          nullptr,             "||",       -1, "", "project.bpl"}},
    {0x1112, {19, "Zirnak 12",       "TD_Zirnak_System_", "de|en|fr", -1, "", "project.bpl"}},
    {0x1132, {20, "Zirnak 32",       "TD_Zirnak_System_", "de|en|fr", -1, "", "project.bpl"}},
    {0x1162, {21, "Zirnak 62",       "TD_Zirnak_System_", "de|en|fr", -1, "", "project.bpl"}},
    {0x1182, {22, "Zirnak 82",       "Zirnak82",          "||",       -1, "", "project.bpl"}},
    {0x1232, {20, "Zirnol 32",       "Zirnol32",          "||",       -1, "", "project.bpl"}},
    {0x1361, {25, "Zirnet 61",       "TD_Zirnet_System_", "de|en|fr", -1, "", "project.bpl"}},
    {0x1380, {8,  " ???? ",          nullptr,             "||",       -1, "", "project.bpl"}},
    {0x1381, {26, "Zirnet 81",       "TD_Zirnet_System_", "de|en|fr", -1, "", "project.bpl"}},
    {0x1480, {9,  " Quilby 148 ",    "Quilby148",         "||",       -1, "", "project.bpl"}},
    {0x1481, {9,  " ???? ",          nullptr,             "||",       -1, "", "project.bpl"}},
    {0x1901, {5,  " Gimsa 90 SSI ",  "Gimsa90",           "||",       -1, "", "project.bpl"}},
    {0x1902, {5,  " Gimsa 90 PB ",   "Gimsa90",           "||",       -1, "", "project.bpl"}},
    {0x3200, {18, " Dremo 200 ",     "Dremo200",          "||",       29, ".\\parastd\\dremo200\\DREMO200*.std",  "dremo200.bpl"}},
    {0x7540, {28, " Fennik 754",     "TD_Fennik754B_",    "de|en|fr", -1, "", "fennik754.bpl"}},
};
// clang-format on

const TypeFacts unknown{-1, " ???? ", nullptr, "||", -1, "", "project.bpl"};

// The transfer animation's device picture by code; every other code has none.
// clang-format off
const std::map<int, int> transferPictures = {
    {0x0210, 0}, {0x0220, 0},
    {0x0310, 1}, {0x0320, 1}, {0x0340, 1}, {0x0341, 1}, {0x0371, 1}, {0x0400, 1}, {0x0410, 1}, {0x0450, 1},
    {0x0800, 2}, {0x1080, 3}, {0x1380, 4}, {0x1480, 5}, {0x1481, 5}, {0x0B00, 6},
    {0x0A00, 7}, {0x0A01, 7}, {0x0C00, 7},
    {0x0900, 8}, {0x0901, 9}, {0x0080, 10}, {0x0081, 10}, {0x1901, 11}, {0x1902, 11}, {0x2070, 16}, {0x0D08, 19},
};
// clang-format on

// The new-device dialogs: per edition its family lists, each with the codes
// of its type list and the device class.
struct FamilyList {
    // The position of a list within its edition is the family number passed to the catalog, so
    // Hubbo is family 2 in edition 2 but family 1 in editions 1 and 5.
    Family family;
    // Sits in the top byte of the 32-bit device value and leaves the low 16 bits free for the
    // code.
    std::uint32_t deviceClass;
    // The index is the type number of the dialog, so the order matters: in edition 5 Hubbo type 3
    // is 0xA01 and type 4 is 0xD08, while in editions 1 and 2 type 3 is already 0xD08.
    std::vector<std::int16_t> codes;
};
// Keyed by edition number. Inserting a family or a code in the middle of a list shifts the numbers
// of everything behind it, and the dialog test then expects the shifted numbers.
const std::map<int, std::vector<FamilyList>> editions = {
    {2,
     {{Family::Tarnel, 0x01000000, {0x341, 0x371, 0x81}},
      {Family::Dremo, 0x01000000, {0x3200}},
      {Family::Hubbo, 0x02000000, {0xA00, 0xB00, 0xC00, 0xD08}}}},
    {5,
     {{Family::Zirn, 0x03000000, {0x1112, 0x1132, 0x1162, 0x1232, 0x1361, 0x1381}},
      {Family::Hubbo, 0x02000000, {0xA00, 0xB00, 0xC00, 0xA01, 0xD08}}}},
    {1,
     {{Family::Quilby,
       0x01000000,
       {0x80, 0x210, 0x220, 0x310, 0x320, 0x340, 0x400, 0x410, 0x800, 0x900, 0x901}},
      {Family::Hubbo, 0x02000000, {0xA00, 0xB00, 0xC00, 0xD08}},
      {Family::Misc, 0x04000000, {0x7540}}}},
};

// The version files of a group's type entry; the Hubbo entry 3 depends on the edition.
std::string versionFiles(unsigned char edition, Family family, int entry)
{
    // Built once, on the first call, because the dialog test asks 240 times: 5 editions, 6
    // families and 8 entries. Hubbo entries 3 and 4 give the same files here.
    static const std::map<std::pair<Family, int>, std::string> files = {
        {{Family::Hubbo, 0}, ".\\parastd\\hubbo21\\HUBBO21*.std"},
        {{Family::Hubbo, 1}, ".\\parastd\\hubbo30\\HUBBO30*.std"},
        {{Family::Hubbo, 2}, ".\\parastd\\hubbo31\\HUBBO31*.std"},
        {{Family::Hubbo, 3}, ".\\parastd\\HUBBO208\\HUBBO208*.std"},
        {{Family::Hubbo, 4}, ".\\parastd\\HUBBO208\\HUBBO208*.std"},
        {{Family::Tarnel, 0}, ".\\parastd\\tarnel34\\TARNEL34V*.std"},
        {{Family::Tarnel, 1}, ".\\parastd\\tarnel37\\TARNEL37V*.std"},
        {{Family::Tarnel, 2}, ".\\parastd\\tarnel8\\TARNEL8V*.std"},
        {{Family::Dremo, 0}, ".\\parastd\\dremo200\\DREMO200V*.std"},
    };
    // This must come before the table lookup, which also holds a Hubbo entry 3 and would answer
    // with the HUBBO208 files. It mirrors the type list of edition 5, where 0xA01 takes place 3
    // and pushes 0xD08 to 4.
    if (edition == 5 && family == Family::Hubbo && entry == 3)
        return ".\\parastd\\HUBBO21_100_2\\HUBBO21*.std";
    // The family is looked up whether or not the edition lists it, so the Tarnel files are
    // expected in edition 5 too.
    const auto it = files.find({family, entry});
    // A pair that is not in the table gives an empty string. That is the expected answer for entry
    // -1, for entries past the end and for Quilby, Zirn and Misc as a whole.
    return it == files.end() ? std::string() : it->second;
}

// Makes the failure text that names the code under test, such as 0x0080 for 128.
QString hex(int code)
{
    // The mask keeps negative codes to four digits: -32768 becomes 0x8000 and not an eight-digit
    // number.
    return QStringLiteral("0x%1").arg(code & 0xFFFF, 4, 16, QLatin1Char('0'));
}

} // namespace

// The catalog, tree, package table and animation are asked through plain calls, so no window is
// built and the three tests can run in any order.
class DeviceRowWalkTest : public QObject {
    Q_OBJECT

private slots:
    // Runs through all 65536 codes, known or not, so a lookup that answers for a neighbouring code
    // fails here as well. The first mismatch ends the test and reports its code.
    void everyCodeGivesEachLayerItsValue()
    {
        // The order German, English, French is shared by this array, the folders and the suffixes
        // of TypeFacts; one index l reads all three.
        const Language languages[] = {Language::German, Language::English, Language::French};
        const char *folders[] = {"DE", "ENG", "FR"};
        // The counter is an int because a 16-bit one could not go past 32767, and the loop would
        // not end.
        for (int value = -32768; value <= 32767; ++value) {
            const auto code = static_cast<std::int16_t>(value);
            // The unsigned form serves as map key and is joined with the device class. A negative
            // code would be sign-extended instead: -1 joined with 0x01000000 gives 0xFFFFFFFF and
            // the class is lost.
            const auto low = static_cast<std::uint16_t>(code);
            const auto found = expected.find(low);
            // Both branches are existing objects, so the reference binds to the row itself and
            // nothing is copied per code.
            const TypeFacts &facts = found == expected.end() ? unknown : found->second;
            const QByteArray where = hex(value).toLatin1();

            // The picture only for device classes 1 to 3.
            for (std::uint32_t deviceClass : {0x01000000u, 0x02000000u, 0x03000000u})
                QVERIFY2(ProjectTreeModel::devicePicture(deviceClass | low) == facts.picture, where);
            // Zirnak code 0x1112 has picture 19 in the table, yet under class 0x04000000 it must
            // give -1.
            for (std::uint32_t deviceClass : {0u, 0x04000000u})
                QVERIFY2(ProjectTreeModel::devicePicture(deviceClass | low) == -1, where);
            QVERIFY2(ProjectTreeModel::deviceTypeDisplayName(code) == facts.treeText, where);

            // The split keeps empty parts, so "||" still yields three suffixes, all empty.
            // "|en|fr" gives none for German and leads to Quilby31_32.pdf beside
            // Quilby31_32en.pdf.
            const QStringList suffixes = QString::fromLatin1(facts.suffixes).split('|');
            for (int l = 0; l < 3; ++l) {
                // For 0x0B00 in German this grows to .\HelpFiles\DE\Hubbo30_31_d.pdf. A code
                // without a document still gets a path, the folder followed by a bare .pdf, and
                // documentPath must return exactly that.
                std::string path = std::string(".\\HelpFiles\\") + folders[l] + "\\";
                if (facts.document)
                    path += facts.document + suffixes[l].toStdString();
                path += ".pdf";
                QVERIFY2(devicecatalog::documentPath(code, languages[l]) == path, where);
            }

            // The properties entry only for device classes 1 and 2.
            for (std::uint32_t deviceClass : {0x01000000u, 0x02000000u}) {
                // Entry number and file pattern come from one call and must agree; a code without
                // an entry gives -1 and an empty pattern.
                const devicecatalog::InfoEntry info = devicecatalog::infoEntry(deviceClass | low);
                QVERIFY2(info.typeEntry == facts.propertiesEntry, where);
                QVERIFY2(info.pattern == facts.propertiesFiles, where);
            }
            // Class 0x03000000 has no properties entry for any code, not even for 0x0A00, which
            // gives 0 under the two classes above.
            QVERIFY2(devicecatalog::infoEntry(0x03000000u | low).typeEntry == -1, where);

            // The std::string around one side makes == compare the characters; two bare char
            // pointers would compare addresses.
            QVERIFY2(std::string(deviceToolPackageFor(0x01000000u | low).packageFileName) == facts.package,
                     where);

            // The transfer picture only for device classes 1 and 2.
            const auto transfer = transferPictures.find(low);
            // The pictures have a table of their own because the codes differ from the rows above:
            // 0x2070 has picture 16 here but no TypeFacts row.
            const int picture = transfer == transferPictures.end() ? TKommunikationAVIForm::noPicture
                                                                   : transfer->second;
            for (std::uint32_t deviceClass : {0x01000000u, 0x02000000u})
                QVERIFY2(TKommunikationAVIForm::devicePictureIndex(deviceClass | low) == picture, where);
            // Narrower than the tree, which does show pictures for class 0x03000000.
            for (std::uint32_t deviceClass : {0u, 0x03000000u, 0x04000000u})
                QVERIFY2(TKommunikationAVIForm::devicePictureIndex(deviceClass | low) ==
                             TKommunikationAVIForm::noPicture,
                         where);
        }
    }

    // Asks the catalog by the numbers a dialog delivers, edition, family and type, and compares
    // with the lists. Numbers just outside each list are asked too and must give no value instead
    // of a neighbouring entry.
    void everyNewDeviceEntryGivesItsTypeAndFiles()
    {
        // Used for the file patterns below, which take the family itself and not its position in
        // an edition.
        const Family families[] = {Family::Quilby, Family::Hubbo, Family::Tarnel,
                                   Family::Dremo,  Family::Zirn,  Family::Misc};
        // 0 and 3 are editions of their own that show the Quilby dialog.
        for (int edition : {0, 1, 2, 3, 5}) {
            const std::vector<FamilyList> &lists = editions.at(edition == 2 || edition == 5 ? edition : 1);
            // Starts one before the first family and ends one behind the last.
            for (int family = -1; family <= int(lists.size()); ++family) {
                const bool known = family >= 0 && family < int(lists.size());
                const QByteArray where =
                    QStringLiteral("edition %1 family %2").arg(edition).arg(family).toLatin1();
                // A family number outside the list must give an empty optional. The list is only
                // indexed when known holds, so -1 does not reach the vector.
                QVERIFY2(devicecatalog::familyOf(edition, family) ==
                             (known ? std::optional<Family>(lists[family].family) : std::nullopt),
                         where);
                // The longest list has 11 codes, numbered 0 to 10, so 11 and 12 lie past the end
                // of every list.
                for (int type = -1; type <= 12; ++type) {
                    const auto kind = devicecatalog::newDeviceKind(edition, family, type);
                    const bool listed = known && type >= 0 && type < int(lists[family].codes.size());
                    // Checked before the value is read: an unlisted type must be empty, and a
                    // listed one must be filled before kind is dereferenced below.
                    QVERIFY2(kind.has_value() == listed, where + " type " + QByteArray::number(type));
                    if (listed) {
                        QVERIFY2(kind->code == lists[family].codes[type],
                                 where + " type " + QByteArray::number(type));
                        QVERIFY2(kind->deviceClass == lists[family].deviceClass, where);
                    }
                }
            }
            for (Family family : families)
                for (int entry = -1; entry <= 6; ++entry)
                    QVERIFY2(devicecatalog::newDevicePattern(edition, family, entry) ==
                                 versionFiles(edition, family, entry),
                             QStringLiteral("edition %1 family %2 entry %3")
                                 .arg(edition)
                                 .arg(int(family))
                                 .arg(entry)
                                 .toLatin1());
        }
    }

    // Finds each package through a code that uses it and compares the complete entry, so that a
    // lookup leading to the right file but the wrong command or text is noticed.
    void everyPackageKeepsItsCommandsAndTexts()
    {
        struct Package {
            const char *file;
            const char *command;
            // Empty for fennik754.bpl, which also expects an empty key suffix and line mark.
            const char *exported;
            DeviceToolBlockKind kind;
            const char *keySuffix;
            const char *lineMark;
        };
        const Package packages[] = {
            {"tarnel8.bpl", "CreateTarnel8ToolsExecute", "_CreateTarnel8Tools", DeviceToolBlockKind::Tarnel8,
             "\\Tarnel8", "Tarnel ->"},
            {"tarnel34.bpl", "CreateTarnel34ToolsExecute", "_CreateTarnel34Tools",
             DeviceToolBlockKind::Tarnel34, "\\Tarnel34", "Tarnel ->"},
            {"tarnel37.bpl", "CreateTarnel37ToolsExecute", "_CreateTarnel37Tools",
             DeviceToolBlockKind::Tarnel37, "\\Tarnel37", "Tarnel ->"},
            {"hubbo21.bpl", "CreateHubbo21ToolsExecute", "_CreateHubbo21Tools", DeviceToolBlockKind::Hubbo21,
             "\\Hubbo21", "Hubbo ->"},
            {"hubbo30.bpl", "CreateHubbo30ToolsExecute", "_CreateHubbo30Tools", DeviceToolBlockKind::Hubbo30,
             "\\Hubbo30", "Hubbo ->"},
            {"hubbo208.bpl", "CreateHubbo208ToolsExecute", "_CreateHubbo208Tools",
             DeviceToolBlockKind::Hubbo208, "\\Hubbo208", "Hubbo ->"},
            {"dremo200.bpl", "CreateDremo200ToolsExecute", "_CreateDremo200Tools",
             DeviceToolBlockKind::Dremo200, "\\Dremo200", "Dremo ->"},
            {"fennik754.bpl", "CreateFennik754ToolsExecute", "", DeviceToolBlockKind::Fennik754, "", ""},
            {"project.bpl", "CreateProjectToolsExecute", "_CreateProjectTools", DeviceToolBlockKind::Project,
             "", "Tarnel ->"},
        };
        for (const Package &package : packages) {
            // Stays null if no row names the package, which the check after the search reports by
            // file name.
            const DeviceToolPackageEntry *entry = nullptr;
            // There is no break, so the last matching code wins: hubbo30.bpl is looked up by
            // 0x0C00, not 0x0B00. The code is passed without a device class, unlike in the walk,
            // and must still find its package.
            for (const auto &[code, facts] : expected)
                if (std::string(facts.package) == package.file)
                    entry = &deviceToolPackageFor(code);
            // The project package has its own accessor, and its result replaces the entry found by
            // code.
            if (std::string(package.file) == "project.bpl")
                entry = &projectToolPackage();
            // Must precede the comparisons, which dereference the entry.
            QVERIFY2(entry, package.file);
            QCOMPARE(entry->packageFileName, package.file);
            QCOMPARE(entry->createCommand, package.command);
            QCOMPARE(entry->createExport, package.exported);
            QVERIFY(entry->kind == package.kind);
            QCOMPARE(entry->terminalKeySuffix, package.keySuffix);
            QCOMPARE(entry->receivedLineMark, package.lineMark);
        }
    }
};

// Supplies main, which runs the private slots. The .moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(DeviceRowWalkTest)
#include "DeviceRowWalkTest.moc"
