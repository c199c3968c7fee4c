#include "app/subsystem_keys.h"

bool interpretMeasureKey(unsigned)
{
    return false;
}
