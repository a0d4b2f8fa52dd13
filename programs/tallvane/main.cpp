// Start-up of tallvane: one copy per session, under the product caption.
#include "core/forms/captionprogram.h"
#include "platform/forms/singleinstance.h"

int main(int argc, char **argv)
{
    return core::CaptionProgramMain(argc, argv, platform::InstanceName::Tallvane);
}
