#pragma once

#include "ImageList.h"

#include <QPixmap>

// The pictures of the main window, drawn by the program: the image lists at
// the indices the windows and packages use, the background tile and the
// edition logos of the client area.
namespace AppImages {

// Indices of the project image lists (tool bars, menus).
enum ProjectImage : int {
    ImageProjectNew = 0,
    ImageProjectOpen = 1,
    ImageProjectSave = 2,
    ImageProjectSaveAs = 3,
    ImageProjectView = 4,
    ImageHelpContents = 5,
    ImageExit = 6,
    ImageLoadFromDevice = 7, // safe parameter mode
    ImageSaveToDevice = 8,
    ImageDeviceInfo = 9,
    ImageProductInfo = 10,
    ImageStandardValues = 11,
    ImageNewDevice = 12,
    ImageNewLoomnet = 13,
    ImageNewDaisyChain = 14,
    ImageNewSubProject = 15,
    ImageDelete = 16,
    ImageCommunication = 17,
    ImageTarnelNewDevice = 18,
    ImageCopy = 19,
    ImagePaste = 20,
    ImageDataSheet = 21,
    ImageImport = 22,
    ImageExport = 23,
    ImageLanguage = 24,
    ImageToolbar = 25,
    ImageMinimize = 26,
    ImageHelpIndex = 27,
    ImageAbout = 28,
    ImageTerminal = 29,
    ImageViewer = 30,
    ImageLoadUnsafe = 31, // unsafe parameter mode
    ImageSaveUnsafe = 32,
    ImageZirnNewDevice = 33,
    ImageZirnLoad = 34,
    ImageZirnSave = 35,
    ImageZirnInfo = 36,
    ImageZirnLoadUnsafe = 37,
    ImageZirnSaveUnsafe = 38,
    ProjectImageCount
};

gui::ImageList projectImages(int size);
// Tab images of the device tools: 0 terminal, 1 tree configuration,
// 2 graphic configuration, 3 firmware download, 4 value viewer.
gui::ImageList pageControlImages(int size);
// The terminal's images, at its actions' indices; 6 marks a user command.
gui::ImageList terminalImages(int size);
gui::ImageList treeConfigImages(int size);
gui::ImageList assistantImages(int size);
gui::ImageList projectTreeImages();
// The general images, the state marks of parameter views: 0 a value out of
// its limits, 1 a value that differs from its standard.
gui::ImageList generalImages();

QPixmap backgroundTile();
// The logo of an edition's client area ("Tarnel" or "Quilby").
QPixmap editionLogo(const QString &name);
// The about box's background of an edition (802 by 452).
QPixmap aboutBackground(const QString &name);

} // namespace AppImages
