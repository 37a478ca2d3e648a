/*
 * Builds the window's pictures from a symbol name, a colour and a pixel size instead of loading
 * image files. The list builders turn such pairs into icons through gui::paintedIcon and collect
 * them in a gui::ImageList, where the position is the meaning: callers pick a picture by number,
 * so inserting or reordering an entry shifts the ones after it. Lists without gaps go through
 * listOf or the switch in projectImage; lists with marks at fixed numbers add those with set
 * afterwards. The pixmap functions paint directly with QPainter, and aboutBackground reuses
 * editionLogo.
 */
#include "AppImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <iterator>

namespace AppImages {

namespace {

// The recipe of one icon. The symbol is a plain pointer and is not owned, so it has to point at
// text that outlives the call, as the string literals here do.
struct Drawn {
    const char *symbol;
    QColor color;
};

// The colours carry meaning across the lists: the project list, for instance, has the normal load
// and save arrows in green and the unsafe ones in red. Changing a value here recolours every list
// that uses it.
const QColor blue(40, 96, 168);
const QColor green(46, 139, 87);
const QColor red(196, 52, 48);
const QColor grey(96, 104, 112);
const QColor orange(214, 120, 24);
const QColor violet(112, 72, 160);

// Maps a ProjectImage number to its recipe. Each enumerator below ProjectImageCount has a case; a
// new one without a case would fall to the default and get an empty symbol in grey, but would
// still take up its place, so the later numbers stay right.
Drawn projectImage(int index)
{
    switch (index) {
    case ImageProjectNew:
        return {"page", blue};
    case ImageProjectOpen:
        return {"folder", orange};
    case ImageProjectSave:
        return {"disk", blue};
    case ImageProjectSaveAs:
        return {"...", blue};
    case ImageProjectView:
        return {"info", grey};
    case ImageHelpContents:
        return {"question", violet};
    case ImageExit:
        return {"door", red};
    case ImageLoadFromDevice:
        return {"arrow-down", green};
    case ImageSaveToDevice:
        return {"arrow-up", green};
    case ImageDeviceInfo:
        return {"info", green};
    case ImageProductInfo:
        return {"page", violet};
    case ImageStandardValues:
        return {"STD", green};
    case ImageNewDevice:
        return {"device", blue};
    case ImageNewLoomnet:
        return {"network", blue};
    case ImageNewDaisyChain:
        return {"chain", blue};
    case ImageNewSubProject:
        return {"tree", blue};
    case ImageDelete:
        return {"cross", red};
    case ImageCommunication:
        return {"lamp", orange};
    case ImageTarnelNewDevice:
        return {"device", orange};
    case ImageCopy:
        return {"C", grey};
    case ImagePaste:
        return {"V", grey};
    case ImageDataSheet:
        return {"page", grey};
    case ImageImport:
        return {"arrow-right", grey};
    case ImageExport:
        return {"arrow-left", grey};
    case ImageLanguage:
        return {"Aa", violet};
    case ImageToolbar:
        return {"TB", grey};
    case ImageMinimize:
        return {"_", grey};
    case ImageHelpIndex:
        return {"?", violet};
    case ImageAbout:
        return {"info", violet};
    case ImageTerminal:
        return {"terminal", grey};
    case ImageViewer:
        return {"chart", blue};
    // The same arrows as the normal load and save, told apart by the red colour alone.
    case ImageLoadUnsafe:
        return {"arrow-down", red};
    case ImageSaveUnsafe:
        return {"arrow-up", red};
    case ImageZirnNewDevice:
        return {"device", violet};
    case ImageZirnLoad:
        return {"arrow-down", violet};
    case ImageZirnSave:
        return {"arrow-up", violet};
    case ImageZirnInfo:
        return {"info", violet};
    // These two give the same pictures as ImageLoadUnsafe and ImageSaveUnsafe; the violet of the
    // other Zirn entries gives way to the warning colour.
    case ImageZirnLoadUnsafe:
        return {"arrow-down", red};
    case ImageZirnSaveUnsafe:
        return {"arrow-up", red};
    default:
        return {"", grey};
    }
}

// The position in the vector becomes the index in the list: the first entry is 0. The symbols are
// read as Latin-1, so a symbol outside that range would not come out as written.
gui::ImageList listOf(const std::vector<Drawn> &images, int size)
{
    gui::ImageList list(size);
    for (const Drawn &d : images)
        list.add(gui::paintedIcon(QString::fromLatin1(d.symbol), d.color, size));
    return list;
}

} // namespace

gui::ImageList projectImages(int size)
{
    gui::ImageList list(size);
    // Runs through the numbers in rising order because add takes no index: picture i has to be the
    // one added after i others.
    for (int i = 0; i < ProjectImageCount; ++i) {
        const Drawn d = projectImage(i);
        list.add(gui::paintedIcon(QString::fromLatin1(d.symbol), d.color, size));
    }
    return list;
}

gui::ImageList pageControlImages(int size)
{
    return listOf({{"terminal", grey}, {"tree", green}, {"device", blue}, {"chip", orange}, {"chart", blue}},
                  size);
}

gui::ImageList terminalImages(int size)
{
    // At the indices of the terminal's actions: 0 load, 1 save as, 2 print,
    // 3 clear, 4 options, 5 define user commands, 6 user command, 12 send file;
    // 7 to 11 the device packages' presets: factory default, reset, version,
    // activation, deactivation.
    gui::ImageList list = listOf({{"folder", orange},
                                  {"disk", blue},
                                  {"page", grey},
                                  {"cross", red},
                                  {"...", grey},
                                  {"plus", violet},
                                  {"U", violet}},
                                 size);
    // listOf has filled 0 to 6, so these presets start at 7. They are placed by number, which
    // keeps them right whatever their order here.
    list.set(7, gui::paintedIcon(QStringLiteral("F"), red, size));
    list.set(8, gui::paintedIcon(QStringLiteral("H"), orange, size));
    list.set(9, gui::paintedIcon(QStringLiteral("V"), blue, size));
    list.set(10, gui::paintedIcon(QStringLiteral("+"), green, size));
    list.set(11, gui::paintedIcon(QStringLiteral("-"), red, size));
    list.set(12, gui::paintedIcon(QStringLiteral("arrow-right"), green, size));
    // 16 and 17 the start and stop of the value display of the positioning
    // packages, 18 and 19 of their measurement.
    const std::pair<int, std::pair<const char *, QColor>> presets[] = {
        {16, {"D+", green}}, {17, {"D-", red}}, {18, {"M+", green}}, {19, {"M-", red}}};
    // Nothing is placed at 13 to 15 in this function, which is why these marks name their index
    // instead of being added in a row.
    for (const auto &[index, mark] : presets)
        list.set(index, gui::paintedIcon(QString::fromLatin1(mark.first), mark.second, size));
    return list;
}

gui::ImageList treeConfigImages(int size)
{
    return listOf(
        {{"tree", green}, {"page", blue}, {"arrow-down", green}, {"arrow-up", green}, {"STD", green}}, size);
}

gui::ImageList assistantImages(int size)
{
    return listOf({{"device", blue}, {"arrow-down", green}, {"arrow-up", green}, {"info", violet}}, size);
}

gui::ImageList projectTreeImages()
{
    // 0 project, 2 Loomnet group, 3 daisy chain; 4 to 28 the device families
    // of the tree's picture table, each a tile with a short mark of its own.
    // A picture the table gives to several types names what they share: 5
    // the positioning systems of the 3x line (Quilby 3x and 4x, Tarnel 34 and
    // 37), 10 the Hubbo modules but the Hubbo 30, which has 11.
    gui::ImageList list = listOf({{"P", blue}, {"device", blue}, {"network", blue}, {"chain", blue}}, 16);
    // The first mark belongs to index 4, so mark n stands for index n + 4: "3x" at position 1 is
    // picture 5, "H" at position 6 is picture 10 and "H30" is picture 11.
    static const char *const marks[] = {"Q2",  "3x",  "Q8",  "Z1",  "Z8",  "Q1",  "H",   "H30", "D",
                                        "T",   "Q90", "Q9C", "T8",  "Zn",  "D2",  "Z12", "Z32", "Z62",
                                        "Z82", "Zr",  "Zs",  "Z61", "Z81", "G",   "F"};
    // Indices 4 to 28 are 28 - 4 + 1 = 25 pictures. A mark added or dropped without changing the
    // loop stops the build here instead of reading past the table.
    static_assert(std::size(marks) == 25);
    // Odd indices are green and even ones orange, so tiles with neighbouring numbers differ in
    // colour too: 10 is orange, 11 green.
    for (int index = 4; index <= 28; ++index)
        list.set(index, gui::paintedIcon(QString::fromLatin1(marks[index - 4]), index % 2 ? green : orange, 16));
    return list;
}

gui::ImageList generalImages()
{
    return listOf({{"!", red}, {"*", orange}}, 16);
}

QPixmap backgroundTile()
{
    QPixmap tile(64, 64);
    tile.fill(QColor(214, 220, 228));
    QPainter p(&tile);
    p.setPen(QColor(202, 209, 218));
    // Diagonals from the lower left to the upper right, 16 pixels apart. The start at -64 lets
    // lines that begin left of the tile cross its upper left half. As 64 is a multiple of 16, the
    // lines meet those of the next tile on every side; a spacing such as 15 would show seams.
    for (int i = -64; i < 64; i += 16)
        p.drawLine(i, 64, i + 64, 0);
    return tile;
}

QPixmap editionLogo(const QString &name)
{
    QPixmap logo(420, 120);
    // A new pixmap has undefined contents, so it must be cleared before painting. Transparent lets
    // the gradient of aboutBackground show around the logo.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // The comparison is exact and case-sensitive; a name other than "Tarnel" takes the blue
    // accent. The name itself is drawn as passed in, so a long one has just the 328 pixels right
    // of the tile.
    const QColor accent = name == QLatin1String("Tarnel") ? QColor(214, 120, 24) : QColor(40, 96, 168);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 24, 72, 72), 14, 14);
    // The white bar is centred in the coloured tile: both have their middle at x = 40 and y = 60.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(20, 52, 40, 16));
    QFont font = p.font();
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(60, 68, 80));
    p.drawText(QRectF(92, 10, 328, 60), Qt::AlignLeft | Qt::AlignVCenter, name);
    font.setPixelSize(22);
    font.setBold(false);
    // The painter keeps its own copy of the font, so the changed size and weight take effect only
    // once it is set again.
    p.setFont(font);
    p.drawText(QRectF(94, 66, 328, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Configuration Tool"));
    return logo;
}

QPixmap aboutBackground(const QString &name)
{
    QPixmap picture(802, 452);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, 452);
    gradient.setColorAt(0, QColor(250, 251, 253));
    gradient.setColorAt(1, QColor(206, 214, 226));
    // The gradient covers the whole pixmap, so no separate fill is needed before it.
    p.fillRect(picture.rect(), gradient);
    p.drawPixmap(40, 30, editionLogo(name));
    return picture;
}

} // namespace AppImages
