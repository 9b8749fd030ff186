// A module whose version block is damaged: its root claims more bytes than the block holds.
#include "platform/win/module_services.h"

__attribute__((section(".kx.version"), used, aligned(4))) static const unsigned char kDamagedBlock[] = {
    0x40, 0x01, 0x34, 0x00, 0x00, 0x00, 'V', 0, 'S', 0, '_', 0, 'V', 0, 'E', 0, 'R', 0, 'S', 0,
    'I',  0,    'O',  0,    'N',  0,    '_', 0, 'I', 0, 'N', 0, 'F', 0, 'O', 0, 0,   0, 0,   0};

extern "C" __attribute__((visibility("default"))) const void* damaged_module_instance() { return KX_THIS_MODULE; }
