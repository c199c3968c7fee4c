#include "app/subsystem_keys.h"

bool interpretImageOperationKey(unsigned)
{
    return false;
}
