/*
 * Runs headless when "--script" appears anywhere among the arguments, otherwise the Qt program. A
 * build without Qt exits with 1.
 */
#include <cstring>

#include "platform/headless/headless_runner.h"

#ifdef OCHRE_WITH_QT
int runQtProgram(int argc, char** argv);
#endif

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--script") == 0)
            return runHeadless(argc, argv);
#ifdef OCHRE_WITH_QT
    return runQtProgram(argc, argv);
#else
    return 1;
#endif
}
