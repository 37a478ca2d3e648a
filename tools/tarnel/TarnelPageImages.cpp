#include "TarnelPageImages.h"

#include "ImageList.h"

namespace tarnel {

namespace {

struct Picture {
    int index;
    const char *symbol;
    QColor colour;
};

QIcon pick(const Picture *pictures, std::size_t count, int index, int size)
{
    for (std::size_t i = 0; i < count; ++i)
        if (pictures[i].index == index)
            return gui::paintedIcon(QString::fromUtf8(pictures[i].symbol), pictures[i].colour, size);
    return {};
}

const QColor off(128, 128, 128);
const QColor on(0, 128, 0);
const QColor function(0, 90, 170);
const QColor error(200, 40, 40);
const QColor fine(40, 140, 60);
const QColor tape(150, 90, 20);
const QColor limit(120, 60, 160);
const QColor bus(40, 110, 170);

} // namespace

QIcon sensorModeImage(int index)
{
    static const Picture pictures[] = {{0, "cross", off}, {1, "arrow-right", on}};
    return pick(pictures, std::size(pictures), index, 32);
}

QIcon sensorFunctionImage(int index)
{
    static const Picture pictures[] = {
        {0, "-", off},       {1, "P", function},      {2, "S", function},
        {3, "E", function},  {4, "\u25B6", function}, {5, "\u25A0", function},
        {6, "L1", function}, {7, "L2", function},     {8, "V1", function},
        {9, "V2", function}, {10, "V3", function},    {11, "\u25B6\u25A0", function},
    };
    return pick(pictures, std::size(pictures), index, 32);
}

QIcon switchFunctionImage(int index)
{
    // 0 to 7: the limit events by switch mode, reached and left: limit 1 switching below 0 and 1, above
    // 2 and 3; limit 2 above 4 and 5, below 6 and 7. The arrow is the way the value crosses the limit.
    // 12, 13: the fieldbus edges; 14 to 17: the velocity events.
    static const Picture pictures[] = {
        {0, "1\u2193", limit}, {1, "1\u2191", limit},  {2, "1\u2191", limit}, {3, "1\u2193", limit},
        {4, "2\u2191", limit}, {5, "2\u2193", limit},  {6, "2\u2193", limit}, {7, "2\u2191", limit},
        {8, "R!", error},      {9, "R", fine},         {10, "E!", error},     {11, "E", fine},
        {12, "F\u2191", bus},  {13, "F\u2193", bus},   {14, "V!", error},     {15, "V", fine},
        {16, "V\u2713", fine}, {17, "V\u2717", error}, {18, "T", tape},
    };
    return pick(pictures, std::size(pictures), index, 24);
}

QIcon outputHeaderImage(int index)
{
    static const QColor module(70, 70, 70);
    static const Picture pictures[] = {
        {0, "-", off},        {1, "1", module},    {2, "2", module},   {3, "3", module},
        {4, "4", module},     {5, "5", module},    {6, "6", module},   {7, "7", module},
        {8, "8", module},     {9, "9", module},    {10, "10", module}, {11, "P", function},
        {12, "E!", error},    {13, "B!", error},   {14, "D", fine},    {15, "P\u2212", function},
        {16, "P+", function}, {17, "L1", limit},   {18, "L2", limit},  {19, "PH", function},
        {20, "?", bus},       {21, "V", function}, {22, "V!", error},  {23, "V1", limit},
        {24, "V2", limit},    {25, "V3", limit},   {26, "V4", limit},  {27, "\u2194", tape},
    };
    return pick(pictures, std::size(pictures), index, 25);
}

QIcon sensorInputImage()
{
    return gui::paintedIcon(QStringLiteral("chip"), QColor(60, 60, 60), 16);
}

QIcon switchPortImage()
{
    return gui::paintedIcon(QStringLiteral("chip"), QColor(60, 60, 60), 16);
}

} // namespace tarnel
