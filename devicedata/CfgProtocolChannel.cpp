#include "CfgProtocolChannel.h"

#include "KelSingleInstance.h"
#include "PtkInterface.h"
#include "PtkItfQuilbyFrame.h"

void CfgProtocolChannel::teardown()
{
    try {
        if (!KelSingleInstance<PtkInterface>::instanceExists())
            return;
        PtkInterface *itf = nullptr;
        {
            KelSingleInstance<PtkInterface>::User user;
            itf = user.get();
        }
        itf->close();
        std::unique_ptr<ComSerialItf> serial(itf->getSerialInterface());
        // The registration owned the interface; deleting it unregisters it.
        delete itf;
    } catch (...) {
    }
}

PtkItfQuilbyFrame *CfgProtocolChannel::install(std::unique_ptr<ComSerialItf> serial,
                                               ComSerialItf::ErrorCallback onError,
                                               const PtkQuilbyFrame::FramingParameter &framing)
{
    auto itf = std::make_unique<PtkItfQuilbyFrame>(serial.get(), nullptr, onError, framing);
    // From here on the registration owns both; teardown frees them.
    serial.release();
    return itf.release();
}
