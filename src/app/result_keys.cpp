#include "app/subsystem_keys.h"

void writeResultsCommand()
{
}
