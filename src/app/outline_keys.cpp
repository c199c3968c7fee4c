#include "app/subsystem_keys.h"

void interpretBackspace(unsigned)
{
}

void clearPolygonsCommand()
{
}
