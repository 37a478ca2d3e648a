#pragma once

#include "ImageList.h"

#include <QWidget>

#include <cstdint>

class CfgQuilbyDevice;
class QLabel;
class QTimer;

// The transfer animation: a small window on top of the others while the
// parameters go to the device or come from it, with the PC on the left, the
// device's picture on the right and a row of ones and zeros travelling
// between them, towards the device when storing and towards the PC when
// loading. Made, shown and deleted by one transfer; never reused.
//
//     TKommunikationAVIForm animation;
//     animation.AnimateCommunicationLabel->setProperty("Tag", TKommunikationAVIForm::tagLoad);
//     animation.device = device;
//     animation.show();          // FormShow: caption, picture, first paint
//     ... the dialogue processes window messages, the timer moves the row ...
//
// Window thread only.
class TKommunikationAVIForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int tagStore = 1;
    static constexpr int tagLoad = 2;
    static constexpr int frameCount = 20;
    static constexpr int noPicture = -1;

    explicit TKommunikationAVIForm(QWidget *owner = nullptr);
    ~TKommunikationAVIForm() override;

    // The row of ones and zeros of an animation step (0 to 19), 53 characters.
    static const char *frame(int step);
    // The step after this one in the direction of the tag: store counts up,
    // load down, each wrapping around.
    static int nextStep(int tag, int step);
    // The index in BigDeviceImageList of the device type's picture; only
    // device classes 1 and 2 have one, else noPicture.
    static int devicePictureIndex(std::uint32_t deviceType);

    // The direction, read when shown and at every tick.
    int tag() const;

    QLabel *Image1 = nullptr;
    QLabel *PCImage = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *QuilbyImage = nullptr;
    // Its "Tag" property selects the direction: tagStore or tagLoad.
    QLabel *AnimateCommunicationLabel = nullptr;
    gui::ImageList BigDeviceImageList{80};
    QTimer *AnimateTimer = nullptr;

    int step = 0;
    CfgQuilbyDevice *device = nullptr; // not owned

    void AnimateTimerTimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
};
