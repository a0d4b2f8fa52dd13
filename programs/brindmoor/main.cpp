// Start-up of brindmoor: one copy per session, under the product caption.
#include "core/captionprogram.h"
#include "platform/singleinstance.h"

int main(int argc, char **argv)
{
    return core::CaptionProgramMain(argc, argv, platform::InstanceName::Brindmoor);
}
