/*
 * Gives a PtkMsgQuilbyFrame a type of its own, with unchanged content.
 */
#pragma once

#include "PtkMsgQuilbyFrame.h"

class PtkMsgQuilbyFrameOutputMessage : public PtkMsgQuilbyFrame {
public:
    using PtkMsgQuilbyFrame::PtkMsgQuilbyFrame;
};
