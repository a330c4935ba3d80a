#include <cstdint>

// Five of the six required exports: LogicalRead is missing.
extern "C" {
void* OpenDevice(char)
{
    return nullptr;
}
int32_t InitDevice(void*)
{
    return 2;
}
int32_t CloseDevice(void*)
{
    return 2;
}
int32_t ReadCIDRegister(void*, uint8_t*)
{
    return 4;
}
int32_t CheckDeviceStatus(void*)
{
    return 6;
}
}
